/*
 * Builds a cartoon figure from overlapping cairo shapes, where paint order alone decides what
 * hides what. drawFigure turns the pose numbers into joint positions, then paints prop, back arm,
 * legs, torso, head and front arm in that order. drawHead works in its own translated and tilted
 * coordinates and is shared with drawHeadOnly, so head sizes are multiples of the head radius.
 * Shapes are designed facing +x, and a left-facing look is mirrored once at the outermost level.
 * When a tint or fade is needed, the figure is first collected in a cairo group and composited as
 * one image. poseKey turns a pose into text and draws nothing.
 */
#include "Figure.h"

#include <cmath>
#include <cstdio>

namespace art {

namespace {

const Rgba kInk{0.06, 0.05, 0.09, 1};

double rad(double deg) { return deg * M_PI / 180.0; }

struct Pt {
    double x, y;
};

// Sine feeds x and cosine feeds y because the angle is measured from the downward axis, not from
// +x. For example, a length of 26 at 90 degrees from (0, 0) ends at (26, 0), and at 0 degrees it
// ends at (0, 26).
Pt along(Pt p, double angleDeg, double len) {
    // 0 = straight down, +90 = towards +x, 180 = straight up.
    return {p.x + std::sin(rad(angleDeg)) * len, p.y + std::cos(rad(angleDeg)) * len};
}

// Forward kinematics: the forearm angle is the shoulder angle plus the elbow bend, so e is
// relative to the upper arm. With the default front pose of 20 and 25 degrees the upper arm points
// at 20 and the forearm at 45, each half of armLen long. Back arms use their own shade factors and
// never carry the microphone.
void drawArm(cairo_t* cr, const Look& lk, Pt shoulder, double a, double e, bool front, const Pose& ps) {
    Pt elbow = along(shoulder, a, lk.armLen * 0.5);
    Pt hand = along(elbow, a + e, lk.armLen * 0.5);
    Rgba sleeve = front ? lk.shirt : shade(lk.shirt, 0.85);
    limb(cr, {shoulder.x, shoulder.y, elbow.x, elbow.y}, lk.limbW * 1.15, sleeve, lk.outline);
    limb(cr, {elbow.x, elbow.y, hand.x, hand.y}, lk.limbW * 0.9, front ? lk.skin : shade(lk.skin, 0.9), lk.outline);
    if (front && lk.holdsMic) {
        // Microphone held in the fist, pointing along the forearm.
        double fa = rad(a + e);
        // fa uses the same convention as along(), so the stick runs from 7 units behind the hand
        // to 17 units past it, and the ball sits on the far end.
        Pt tip{hand.x + std::sin(fa) * 17, hand.y + std::cos(fa) * 17};
        limb(cr, {hand.x - std::sin(fa) * 7, hand.y - std::cos(fa) * 7, tip.x, tip.y}, 8, lk.mic, lk.outline * 0.7);
        ellipsePath(cr, tip.x, tip.y, 9, 9);
        fillStroke(cr, shade(lk.mic, 1.5), lk.outline * 0.7);
    }
    // The hand is painted last so that it covers the wrist joint and the middle of the microphone
    // stick, which makes the stick look gripped.
    ellipsePath(cr, hand.x, hand.y, lk.limbW * 0.62, lk.limbW * 0.62);
    fillStroke(cr, front ? lk.skin : shade(lk.skin, 0.9), lk.outline * 0.8);
}

// The leg stops 4 units above the foot point so its end is hidden by the shoe. The shoe reaches
// from 9 units behind the foot point to 15 ahead of it, which makes the toe point towards +x.
void drawLeg(cairo_t* cr, const Look& lk, Pt hip, Pt knee, Pt foot, bool front) {
    Rgba c = front ? lk.pants : shade(lk.pants, 0.8);
    limb(cr, {hip.x, hip.y, knee.x, knee.y, foot.x, foot.y - 4}, lk.limbW * 1.25, c, lk.outline);
    roundRect(cr, foot.x - 9, foot.y - 10, 24, 12, 5);
    fillStroke(cr, front ? lk.shoes : shade(lk.shoes, 0.8), lk.outline * 0.8);
}

// The box stands on y = 0 and rises to -seatH. It must be drawn before drawFigure applies the
// pose's displacement and rotation, so it stays on the ground while the figure shakes, jumps or
// turns. CarSpeaker has its own box colour; the other props share one.
void drawSpeaker(cairo_t* cr, const Look& lk) {
    double h = lk.seatH, w = 130;
    Rgba box = lk.prop == Prop::CarSpeaker ? hex(0x6A2A3A) : hex(0x3A3A48);
    roundRect(cr, -w / 2, -h, w, h, 8);
    fillStroke(cr, box, lk.outline);
    for (int i = 0; i < 2; ++i) {
        // The two cones sit a quarter of the width either side of the centre: with w = 130, x is
        // -32.5 for i = 0 and 32.5 for i = 1.
        double cx = -w / 4 + i * w / 2, cy = -h * 0.45;
        ellipsePath(cr, cx, cy, w * 0.19, w * 0.19);
        fillStroke(cr, hex(0x1A1A22), lk.outline * 0.7);
        ellipsePath(cr, cx, cy, w * 0.08, w * 0.08);
        fillStroke(cr, hex(0x8888A0), lk.outline * 0.5);
    }
    // This top plate spans y from -h - 6 to -h + 2. The seated hip height in drawFigure, -seatH -
    // 4, falls inside it, so the two offsets belong together.
    roundRect(cr, -w / 2 + 10, -h - 6, w - 20, 8, 3);
    fillStroke(cr, shade(box, 1.3), lk.outline * 0.6);
}

// Closed, Dead and Glow replace the whole eye and return early. Normal, Wide, Angry and Sad share
// the white and pupil below, and Angry and Sad then add a brow.
void drawEye(cairo_t* cr, const Look& lk, const Pose& ps, double x, double y, double r, bool near) {
    double lw = lk.outline * 0.6;
    switch (ps.eyes) {
        case Eyes::Closed:
            // cairo_arc joins its start to an existing current point with a straight line, so the
            // path is cleared first. With y growing downwards, angles between pi and 2 pi are the
            // upper half of the circle, so the lid bulges upwards.
            cairo_new_path(cr);
            cairo_arc(cr, x, y + r * 0.3, r * 0.8, M_PI * 1.1, M_PI * 1.9);
            cairo_set_line_width(cr, lw * 1.3);
            setColor(cr, kInk);
            cairo_stroke(cr);
            return;
        case Eyes::Dead:
            cairo_set_line_width(cr, lw * 1.3);
            setColor(cr, kInk);
            cairo_move_to(cr, x - r * 0.7, y - r * 0.7);
            cairo_line_to(cr, x + r * 0.7, y + r * 0.7);
            cairo_move_to(cr, x + r * 0.7, y - r * 0.7);
            cairo_line_to(cr, x - r * 0.7, y + r * 0.7);
            cairo_stroke(cr);
            return;
        case Eyes::Glow:
            ellipsePath(cr, x, y, r * 0.8, r * 1.0);
            fillStroke(cr, lk.glow, lw);
            return;
        default: break;
    }
    // Wide enlarges the white but shrinks the pupil, from 0.5 r to 0.35 r, which gives the
    // startled look.
    double ry = ps.eyes == Eyes::Wide ? r * 1.35 : r * 1.1;
    double rx = ps.eyes == Eyes::Wide ? r * 0.95 : r * 0.75;
    ellipsePath(cr, x, y, rx, ry);
    fillStroke(cr, hex(0xFFFFFF), lw);
    double pr = ps.eyes == Eyes::Wide ? r * 0.35 : r * 0.5;
    // Gaze moves the pupil by up to 35% of the white's radii when it is within -1..1. It is not
    // clamped here, so larger values push the pupil out over the outline.
    ellipsePath(cr, x + ps.gazeX * rx * 0.35, y + ps.gazeY * ry * 0.35, pr, pr * 1.2);
    setColor(cr, lk.eye);
    cairo_fill(cr);
    if (ps.eyes == Eyes::Angry || ps.eyes == Eyes::Sad) {
        // Brow: angry slopes down towards the nose, sad slopes up.
        double s = ps.eyes == Eyes::Angry ? 1 : -1;
        cairo_move_to(cr, x - rx * 1.1, y - ry * 1.2 - s * r * 0.4);
        cairo_line_to(cr, x + rx * 1.1, y - ry * 1.2 + s * r * 0.4);
        cairo_set_line_width(cr, lw * 1.6);
        setColor(cr, kInk);
        cairo_stroke(cr);
    }
}

// The path is cleared up front because the Smile and Frown cases begin with an arc, which would
// otherwise be connected to a leftover point. Smile uses angles below pi, the lower part of a
// circle in y-down space, and Frown uses angles above pi, the upper part.
void drawMouth(cairo_t* cr, const Look& lk, const Pose& ps, double x, double y, double r) {
    double lw = lk.outline * 0.6;
    cairo_new_path(cr);
    switch (ps.mouth) {
        case Mouth::Smile:
            cairo_arc(cr, x, y - r * 0.3, r * 0.55, M_PI * 0.15, M_PI * 0.85);
            cairo_set_line_width(cr, lw * 1.2);
            setColor(cr, kInk);
            cairo_stroke(cr);
            break;
        case Mouth::Grin:
            cairo_move_to(cr, x - r * 0.6, y - r * 0.2);
            cairo_curve_to(cr, x - r * 0.3, y + r * 0.5, x + r * 0.3, y + r * 0.5, x + r * 0.6, y - r * 0.2);
            cairo_close_path(cr);
            fillStroke(cr, hex(0xFFFFFF), lw);
            break;
        case Mouth::Frown:
            cairo_arc(cr, x, y + r * 0.5, r * 0.5, M_PI * 1.2, M_PI * 1.8);
            cairo_set_line_width(cr, lw * 1.2);
            setColor(cr, kInk);
            cairo_stroke(cr);
            break;
        case Mouth::Flat:
            cairo_move_to(cr, x - r * 0.4, y);
            cairo_line_to(cr, x + r * 0.4, y);
            cairo_set_line_width(cr, lw * 1.2);
            setColor(cr, kInk);
            cairo_stroke(cr);
            break;
        case Mouth::Open:
        case Mouth::Wide: {
            // Open and Wide are the same mouth at two sizes; k scales the opening, the tongue and
            // the tongue's offset together so the tongue keeps its place inside.
            double k = ps.mouth == Mouth::Wide ? 1.4 : 1.0;
            ellipsePath(cr, x, y, r * 0.42 * k, r * 0.5 * k);
            fillStroke(cr, hex(0x5A1020), lw);
            ellipsePath(cr, x, y + r * 0.28 * k, r * 0.25 * k, r * 0.16 * k);
            setColor(cr, hex(0xF06070));
            cairo_fill(cr);
            break;
        }
    }
}

// Only lays down the outline; the caller fills and strokes it. Coordinates are relative to the
// head centre, and Round takes the default case.
void headPath(cairo_t* cr, const Look& lk, double r) {
    switch (lk.head) {
        case HeadShape::Skull: ellipsePath(cr, r * 0.1, 0, r * 0.95, r * 1.2); break;
        case HeadShape::Pumpkin: ellipsePath(cr, 0, 0, r * 1.15, r * 0.95); break;
        case HeadShape::Ghost:
            cairo_move_to(cr, -r, r * 0.4);
            cairo_curve_to(cr, -r * 1.1, -r * 1.4, r * 1.1, -r * 1.4, r, r * 0.4);
            // Draws the ragged hem from right to left in four teeth, each r / 2 wide. The tips
            // alternate between 1.1 r and 0.9 r, and the last tooth ends at x = -r, directly below
            // the starting point, so closing the path adds just a short edge.
            for (int i = 0; i < 4; ++i) {
                double x0 = r - i * r * 0.5;
                cairo_line_to(cr, x0 - r * 0.25, r * (i % 2 ? 0.9 : 1.1));
                cairo_line_to(cr, x0 - r * 0.5, r * 0.5);
            }
            cairo_close_path(cr);
            break;
        default: ellipsePath(cr, 0, 0, r, r * 0.98);
    }
}

// Paints what must lie behind the head, so it has to run before the skull is filled. Long and
// Slick share one shape and differ in length; the hood's back is a disc larger than the head,
// whose front edge is added later by drawHairFront.
void drawHairBack(cairo_t* cr, const Look& lk, const Pose& ps, double r) {
    if (lk.hairStyle == Hair::Long || lk.hairStyle == Hair::Slick) {
        double len = lk.hairStyle == Hair::Long ? r * 2.6 : r * 1.25;
        // Swing moves the lower points while the roots stay put, so the hair appears to blow from
        // the scalp. Positive values push the ends towards -x: with r = 38 and hairSwing = 1, sw
        // is 34.2 and the rear corner shifts by about 48 units.
        double sw = ps.hairSwing * r * 0.9;
        cairo_move_to(cr, -r * 0.9, -r * 0.6);
        cairo_curve_to(cr, -r * 1.5, r * 0.4, -r * 1.4 - sw, len * 0.7, -r * 1.0 - sw * 1.4, len);
        cairo_line_to(cr, r * 0.2 - sw * 1.2, len * 0.85);
        cairo_curve_to(cr, r * 0.6, r * 0.8, r * 0.9, r * 0.2, r * 0.8, -r * 0.6);
        cairo_close_path(cr);
        fillStroke(cr, shade(lk.hair, 0.85), lk.outline);
    }
    if (lk.hatStyle == Hat::Hood) {
        ellipsePath(cr, -r * 0.1, -r * 0.05, r * 1.3, r * 1.3);
        fillStroke(cr, shade(lk.hat, 0.8), lk.outline);
    }
}

// Runs after the face so that fringes and brims overlap it. Hair is painted before the hat,
// letting the hat cover the crown of whichever style is combined with it.
void drawHairFront(cairo_t* cr, const Look& lk, const Pose& ps, double r) {
    double lw = lk.outline;
    switch (lk.hairStyle) {
        case Hair::Spiky:
            cairo_move_to(cr, -r * 0.95, -r * 0.1);
            for (int i = 0; i < 5; ++i) {
                // Each spike takes 0.16 pi of arc, with its tip halfway and its valley at the end.
                // The tips run from 1.03 pi to 1.67 pi, from the back of the head over the crown,
                // and the valleys lie at 0.95 r, inside a round head, so no gap shows between hair
                // and scalp.
                double a0 = M_PI * (0.95 + i * 0.16);
                double a1 = a0 + M_PI * 0.08;
                cairo_line_to(cr, std::cos(a1) * r * 1.55 - r * 0.25, std::sin(a1) * r * 1.45);
                cairo_line_to(cr, std::cos(a0 + M_PI * 0.16) * r * 0.95, std::sin(a0 + M_PI * 0.16) * r * 0.95);
            }
            cairo_line_to(cr, r * 0.6, -r * 0.55);
            cairo_curve_to(cr, r * 0.2, -r * 0.2, -r * 0.4, -r * 0.2, -r * 0.95, -r * 0.1);
            fillStroke(cr, lk.hair, lw);
            break;
        case Hair::Long:
        case Hair::Slick:
            cairo_move_to(cr, -r * 1.0, r * 0.1);
            cairo_curve_to(cr, -r * 1.1, -r * 1.3, r * 1.1, -r * 1.35, r * 1.0, -r * 0.2);
            cairo_curve_to(cr, r * 0.6, -r * 0.6, r * 0.1, -r * 0.35, -r * 0.1, -r * 0.7);
            cairo_curve_to(cr, -r * 0.3, -r * 0.3, -r * 0.6, -r * 0.2, -r * 1.0, r * 0.1);
            fillStroke(cr, lk.hair, lw);
            break;
        case Hair::Bowl:
            cairo_move_to(cr, -r * 1.05, r * 0.2);
            cairo_curve_to(cr, -r * 1.2, -r * 1.4, r * 1.2, -r * 1.4, r * 1.05, -r * 0.1);
            cairo_line_to(cr, r * 0.7, -r * 0.35);
            cairo_line_to(cr, r * 0.45, -r * 0.15);
            cairo_line_to(cr, r * 0.2, -r * 0.4);
            cairo_line_to(cr, -r * 0.2, -r * 0.3);
            cairo_line_to(cr, -r * 0.7, r * 0.3);
            cairo_close_path(cr);
            fillStroke(cr, lk.hair, lw);
            break;
        case Hair::Tufts:
            cairo_move_to(cr, -r * 1.0, 0);
            cairo_line_to(cr, -r * 1.5, -r * 0.6);
            cairo_line_to(cr, -r * 0.9, -r * 0.8);
            cairo_line_to(cr, -r * 1.1, -r * 1.4);
            cairo_line_to(cr, -r * 0.3, -r * 1.1);
            cairo_line_to(cr, 0, -r * 1.6);
            cairo_line_to(cr, r * 0.4, -r * 1.05);
            cairo_line_to(cr, r * 1.2, -r * 1.1);
            cairo_line_to(cr, r * 0.9, -r * 0.5);
            cairo_curve_to(cr, r * 0.3, -r * 0.6, -r * 0.5, -r * 0.5, -r * 1.0, 0);
            fillStroke(cr, lk.hair, lw);
            break;
        case Hair::Wild:
            cairo_move_to(cr, -r * 1.1, r * 0.5);
            for (int i = 0; i <= 8; ++i) {
                // Nine points sweep from 0.9 pi to 2.1 pi, slightly below centre on both sides.
                // Even points reach 1.6 r and odd ones 1.25 r, so the outline starts and ends on a
                // long spike.
                double a = M_PI * (0.9 + i * 0.15);
                double rr = (i % 2 ? 1.25 : 1.6) * r;
                cairo_line_to(cr, std::cos(a) * rr, std::sin(a) * rr);
            }
            cairo_curve_to(cr, r * 0.6, -r * 0.5, -r * 0.4, -r * 0.5, -r * 1.1, r * 0.5);
            fillStroke(cr, lk.hair, lw);
            break;
        case Hair::None: break;
    }
    switch (lk.hatStyle) {
        case Hat::Cap:
            cairo_move_to(cr, -r * 0.95, -r * 0.35);
            cairo_curve_to(cr, -r * 0.9, -r * 1.35, r * 0.9, -r * 1.35, r * 0.95, -r * 0.35);
            cairo_close_path(cr);
            fillStroke(cr, lk.hat, lw);
            roundRect(cr, r * 0.3, -r * 0.5, r * 1.05, r * 0.25, r * 0.1);
            fillStroke(cr, lk.hat2, lw * 0.8);
            ellipsePath(cr, -r * 0.1, -r * 0.9, r * 0.25, r * 0.18);
            fillStroke(cr, lk.hat2, lw * 0.6);
            break;
        case Hat::Santa:
            cairo_move_to(cr, -r * 0.95, -r * 0.5);
            cairo_curve_to(cr, -r * 0.7, -r * 1.9, r * 0.3, -r * 1.9, r * 1.3, -r * 1.3);
            cairo_line_to(cr, r * 0.95, -r * 0.5);
            cairo_close_path(cr);
            fillStroke(cr, lk.hat, lw);
            roundRect(cr, -r * 1.05, -r * 0.7, r * 2.1, r * 0.35, r * 0.17);
            fillStroke(cr, lk.hat2, lw * 0.8);
            ellipsePath(cr, r * 1.35, -r * 1.3, r * 0.25, r * 0.25);
            fillStroke(cr, lk.hat2, lw * 0.8);
            break;
        case Hat::Beanie:
            cairo_move_to(cr, -r * 0.98, -r * 0.3);
            cairo_curve_to(cr, -r * 1.0, -r * 1.5, r * 1.0, -r * 1.5, r * 0.98, -r * 0.3);
            cairo_close_path(cr);
            fillStroke(cr, lk.hat, lw);
            roundRect(cr, -r * 1.02, -r * 0.5, r * 2.04, r * 0.3, r * 0.1);
            fillStroke(cr, lk.hat2, lw * 0.8);
            break;
        case Hat::Headband:
            roundRect(cr, -r * 1.0, -r * 0.62, r * 2.0, r * 0.22, r * 0.08);
            fillStroke(cr, lk.hat, lw * 0.8);
            // The loose tail hangs behind the head, and its free end rises or falls by up to 6
            // units with the hair swing.
            limb(cr, {-r * 1.0, -r * 0.5, -r * 1.6, -r * 0.2 + ps.hairSwing * 6}, 5, lk.hat, lw * 0.5);
            break;
        case Hat::Bow:
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, -r * 0.2, -r * 0.95);
                cairo_line_to(cr, -r * 0.2 + s * r * 0.6, -r * 1.3);
                cairo_line_to(cr, -r * 0.2 + s * r * 0.6, -r * 0.6);
                cairo_close_path(cr);
                fillStroke(cr, lk.hat, lw * 0.8);
            }
            ellipsePath(cr, -r * 0.2, -r * 0.95, r * 0.15, r * 0.15);
            fillStroke(cr, shade(lk.hat, 0.8), lw * 0.6);
            break;
        // The front rim leaves the face open; the disc from drawHairBack fills in the area behind
        // the head.
        case Hat::Hood:
            cairo_move_to(cr, -r * 1.2, r * 0.4);
            cairo_curve_to(cr, -r * 1.3, -r * 1.5, r * 1.2, -r * 1.6, r * 1.15, -r * 0.2);
            cairo_curve_to(cr, r * 0.5, -r * 0.95, -r * 0.6, -r * 0.9, -r * 0.75, r * 0.4);
            cairo_close_path(cr);
            fillStroke(cr, lk.hat, lw);
            break;
        case Hat::Antenna:
            for (int s = 0; s < 2; ++s) {
                // For s = 0 the stalk runs from -0.3 r to -0.8 r, and for s = 1 from 0.3 r to 0.8
                // r. The swing term is added to both, so the tips sway the same way instead of
                // spreading.
                double bx = -r * 0.3 + s * r * 0.6;
                double tx = bx - r * 0.5 + s * r * 1.0 + ps.hairSwing * 8;
                limb(cr, {bx, -r * 0.85, tx, -r * 1.7}, 4, shade(lk.skin, 0.8), lw * 0.5);
                ellipsePath(cr, tx, -r * 1.7, r * 0.17, r * 0.17);
                fillStroke(cr, lk.hat, lw * 0.6);
            }
            break;
        case Hat::Horns:
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, s * r * 0.35 - r * 0.2, -r * 0.8);
                cairo_curve_to(cr, s * r * 0.7, -r * 1.3, s * r * 0.9, -r * 1.5, s * r * 0.8, -r * 1.9);
                cairo_curve_to(cr, s * r * 0.5, -r * 1.4, s * r * 0.3, -r * 1.2, s * r * 0.05, -r * 0.95);
                cairo_close_path(cr);
                fillStroke(cr, lk.hat, lw * 0.8);
            }
            break;
        case Hat::None: break;
    }
}

// Moves the origin to the head centre and tilts around it, so hair, hat and face follow the head
// as one piece. The order inside is back hair, skull, markings, face, then front hair and hat.
void drawHead(cairo_t* cr, const Look& lk, const Pose& ps, Pt c) {
    double r = lk.headR;
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_rotate(cr, ps.headTilt);
    drawHairBack(cr, lk, ps, r);
    headPath(cr, lk, r);
    fillStroke(cr, lk.skin, lk.outline);
    if (lk.head == HeadShape::Pumpkin) {
        // The ribs bulge outwards with i: the outer two curve to either side, and for i = 0 all x
        // values are zero, giving a straight middle line.
        for (int i = -1; i <= 1; ++i) {
            cairo_move_to(cr, i * r * 0.45, -r * 0.9);
            cairo_curve_to(cr, i * r * 0.7, -r * 0.3, i * r * 0.7, r * 0.3, i * r * 0.45, r * 0.9);
            cairo_set_line_width(cr, lk.outline * 0.5);
            setColor(cr, shade(lk.skin, 0.7));
            cairo_stroke(cr);
        }
        limb(cr, {0, -r * 0.9, r * 0.15, -r * 1.3}, 6, hex(0x3C7A2A), lk.outline * 0.5);
    }
    if (lk.earrings) {
        ellipsePath(cr, -r * 0.2, r * 0.75, r * 0.2, r * 0.28);
        cairo_set_line_width(cr, 3);
        setColor(cr, hex(0xF2C230));
        cairo_stroke(cr);
    }
    // Face on the +x side.
    double er = r * 0.2;
    // The pumpkin test comes first, so a pumpkin keeps its glowing eyes even when shades are set.
    // Its expression is replaced on a copy of the pose, and only Dead survives as itself.
    if (lk.head == HeadShape::Pumpkin) {
        Pose p2 = ps;
        p2.eyes = ps.eyes == Eyes::Dead ? Eyes::Dead : Eyes::Glow;
        drawEye(cr, lk, p2, r * 0.15, -r * 0.15, er * 1.1, false);
        drawEye(cr, lk, p2, r * 0.65, -r * 0.15, er * 1.1, true);
    } else if (lk.shades) {
        roundRect(cr, r * 0.0, -r * 0.35, r * 0.95, r * 0.4, r * 0.12);
        fillStroke(cr, hex(0x101018), lk.outline * 0.6);
    } else {
        drawEye(cr, lk, ps, r * 0.2, -r * 0.1, er, false);
        // Both eyes lie at positive x for a three-quarter view, and the one nearer the face's edge
        // is drawn at 0.9 size.
        drawEye(cr, lk, ps, r * 0.68, -r * 0.1, er * 0.9, true);
    }
    Pose pm = ps;
    // A skull shows teeth instead of a plain smile line. The change is made on a copy, since the
    // caller's pose is const.
    if (lk.head == HeadShape::Skull && pm.mouth == Mouth::Smile) pm.mouth = Mouth::Grin;
    drawMouth(cr, lk, pm, r * 0.45, r * 0.5, r * 0.45);
    drawHairFront(cr, lk, ps, r);
    cairo_restore(cr);
}

}  // namespace

// Transform order matters here. Mirroring comes first, so it also flips dx and the direction of
// rotation; the translation precedes the rotation, so the figure turns around its own displaced
// feet.
void drawFigure(cairo_t* cr, const Look& lk, const Pose& ps) {
    cairo_save(cr);
    // Body parts overlap, so fading them one by one would let hidden limbs show through. The group
    // also gives the tint a surface holding nothing but this figure. Plain poses skip it and draw
    // directly.
    bool grouped = ps.tint.a > 0 || ps.alpha < 1;
    if (grouped) cairo_push_group(cr);
    if (lk.facingLeft) cairo_scale(cr, -1, 1);
    if (lk.prop != Prop::None && lk.seatH > 0) drawSpeaker(cr, lk);
    cairo_translate(cr, ps.dx, ps.dy - ps.lift);
    cairo_rotate(cr, ps.rot);

    const bool seated = lk.seatH > 0;
    const double L = lk.legLen, T = lk.torsoLen;
    // Crouch shortens the standing hip height by up to 45%: with legLen 50 and crouch 1, the hip
    // is at -27.5 instead of -50. A seated hip is fixed by the seat and ignores both crouch and
    // bob.
    const double hipY = seated ? -lk.seatH - 4 : -L * (1 - ps.crouch * 0.45) + ps.bob * 3;
    const double torsoTopX = ps.lean * 14;
    // Bob also squashes the torso by up to 6%. With the default sizes, a standing figure at bob 1
    // has its hip at -47 and a torso of 47, so the top drops from -100 to -94.
    const double torsoTopY = hipY - T * (1 - ps.bob * 0.06) + ps.crouch * 6;
    Pt hipF{lk.hipW * 0.3, hipY}, hipB{-lk.hipW * 0.3, hipY};

    // Legs: standing legs bend forward at the knee when crouching; seated legs hang over the prop.
    Pt kneeF, kneeB, footF, footB;
    if (seated) {
        kneeF = {hipF.x + 22, hipY + 4};
        kneeB = {hipB.x + 18, hipY + 2};
        footF = {kneeF.x + 4, hipY + L * 0.55};
        footB = {kneeB.x - 2, hipY + L * 0.5};
    } else {
        // Feet stay planted at y = 0 whatever the crouch, and the knees sit halfway up with a
        // forward push. At crouch 1 and legLen 50 the front knee moves out 22.5 units and the back
        // one 15.75, which keeps the legs apart.
        footF = {lk.hipW * 0.55, 0};
        footB = {-lk.hipW * 0.55, 0};
        double kneeOut = ps.crouch * L * 0.45;
        kneeF = {(hipF.x + footF.x) / 2 + kneeOut, (hipY + 0) / 2};
        kneeB = {(hipB.x + footB.x) / 2 + kneeOut * 0.7, (hipY + 0) / 2};
    }

    Pt shF{torsoTopX + lk.shoulderW * 0.42, torsoTopY + 6};
    Pt shB{torsoTopX - lk.shoulderW * 0.42, torsoTopY + 6};

    // The back arm goes down first so the legs and torso cover it; the front arm is left until
    // after the head so a raised hand or microphone can pass in front of the face.
    drawArm(cr, lk, shB, ps.armB, ps.elbowB, false, ps);
    drawLeg(cr, lk, hipB, kneeB, footB, false);
    drawLeg(cr, lk, hipF, kneeF, footF, true);

    // Torso (and skirt).
    if (lk.dress) {
        cairo_move_to(cr, torsoTopX - lk.shoulderW * 0.45, torsoTopY);
        cairo_line_to(cr, torsoTopX + lk.shoulderW * 0.45, torsoTopY);
        // When seated, the front hem reaches 18 units further to cover the thighs, which then
        // point forwards.
        cairo_line_to(cr, lk.hipW * 0.9 + (seated ? 18 : 0), hipY + L * 0.35);
        cairo_line_to(cr, -lk.hipW * 0.9, hipY + L * 0.35);
        cairo_close_path(cr);
        fillStroke(cr, lk.shirt, lk.outline);
    } else {
        cairo_move_to(cr, torsoTopX - lk.shoulderW / 2, torsoTopY + 4);
        cairo_curve_to(cr, torsoTopX - lk.shoulderW / 2, torsoTopY - 6, torsoTopX + lk.shoulderW / 2, torsoTopY - 6,
                       torsoTopX + lk.shoulderW / 2, torsoTopY + 4);
        cairo_line_to(cr, lk.hipW / 2 + 2, hipY + 6);
        cairo_line_to(cr, -lk.hipW / 2 - 2, hipY + 6);
        cairo_close_path(cr);
        fillStroke(cr, lk.shirt, lk.outline);
        // A stripe of the accent colour across the chest.
        cairo_save(cr);
        // Repeats the torso outline with a straight top edge as a clip, so the deliberately
        // overwide stripe is cut to the body's slanted sides. The surrounding save and restore
        // remove the clip before the head is drawn.
        cairo_move_to(cr, torsoTopX - lk.shoulderW / 2, torsoTopY + 4);
        cairo_line_to(cr, torsoTopX + lk.shoulderW / 2, torsoTopY + 4);
        cairo_line_to(cr, lk.hipW / 2 + 2, hipY + 6);
        cairo_line_to(cr, -lk.hipW / 2 - 2, hipY + 6);
        cairo_close_path(cr);
        cairo_clip(cr);
        double sy = (torsoTopY + hipY) / 2;
        cairo_rectangle(cr, -200, sy - T * 0.1, 400, T * 0.16);
        setColor(cr, lk.shirt2);
        cairo_fill(cr);
        cairo_restore(cr);
    }

    // This is the head's centre, not its base. The 1.15 factor makes the head lead the lean: at
    // lean 1 the torso top shifts 14 units and the head 16.1. Lifting it by 0.85 of the radius
    // lets the chin overlap the collar.
    Pt neck{torsoTopX * 1.15, torsoTopY - lk.headR * 0.85};
    drawHead(cr, lk, ps, neck);
    drawArm(cr, lk, shF, ps.armF, ps.elbowF, true, ps);

    if (grouped) {
        if (ps.tint.a > 0) {
            // ATOP colours only where the group already has coverage, so the background stays
            // untinted and the silhouette keeps its soft edges. The tint's alpha sets how strongly
            // it covers the figure's own colours.
            cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
            setColor(cr, ps.tint);
            cairo_identity_matrix(cr);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
        // Popping the group restores the graphics state saved when it was pushed, so the
        // transforms and the matrix reset made inside it do not affect this final paint.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, ps.alpha);
    }
    cairo_restore(cr);
}

// Of the pose, this uses the face, gaze, head tilt, hair swing and tint. Lean, displacement,
// whole-figure rotation and alpha have no effect here.
void drawHeadOnly(cairo_t* cr, const Look& lk, const Pose& ps) {
    cairo_save(cr);
    bool grouped = ps.tint.a > 0;
    if (grouped) cairo_push_group(cr);
    if (lk.facingLeft) cairo_scale(cr, -1, 1);
    drawHead(cr, lk, ps, {0, 0});
    if (grouped) {
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        setColor(cr, ps.tint);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

// Numbers are rounded, so poses closer than the printed precision share a key: a lean of 0.101 and
// one of 0.104 both give 0.10. Any new Pose field that changes the drawing must be added here, or
// different frames would get equal keys. The look is not included, so a key identifies a frame
// only within one look.
std::string poseKey(const Pose& p) {
    char buf[512];
    std::snprintf(
        buf, sizeof buf,
        "%.2f/%.2f/%.1f/%.2f/%.3f/%.1f/%.1f/%.1f/%.1f/%.3f/%.1f/%.1f/%.2f/%.1f/%.1f/%d/%d/%.2f%.2f%.2f%.2f/%.2f",
        p.lean, p.crouch, p.lift, p.bob, p.headTilt, p.armF, p.elbowF, p.armB, p.elbowB, p.rot, p.dx, p.dy, p.hairSwing,
        p.gazeX, p.gazeY, int(p.eyes), int(p.mouth), p.tint.r, p.tint.g, p.tint.b, p.tint.a, p.alpha);
    return buf;
}

}  // namespace art
