#pragma once
// Easing curves for tweens: each maps the linear progress t in [0, 1] to an eased progress.
// Every curve returns exactly 0 at t <= 0 and exactly 1 at t >= 1, so a tween always starts and
// ends on its start and end values; elastic curves overshoot in between.
// "Out" curves are the mirror of "In" curves: out(t) = 1 - in(1 - t); "InOut" curves run the "In"
// half over [0, 0.5] and the "Out" half over [0.5, 1].

namespace FlxEase {

using EaseFunction = double (*)(double t);

double linear(double t);

double quadIn(double t);
double quadOut(double t);
double quadInOut(double t);

double cubeIn(double t);
double cubeOut(double t);
double cubeInOut(double t);

double quartIn(double t);
double quartOut(double t);
double quartInOut(double t);

double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);

double circIn(double t);
double circOut(double t);
double circInOut(double t);

double expoIn(double t);
double expoOut(double t);
double expoInOut(double t);

// Elastic curves: amplitude 1, period 0.4.
double elasticIn(double t);
double elasticOut(double t);
double elasticInOut(double t);

}  // namespace FlxEase
