// The cast: looks of every character id and the pose of each animation kind.
#include "ArtJobs.h"

#include <cmath>

namespace art {

namespace {

// Snaps v to the nearest multiple of step: 0.36 at step 0.25 gives 0.25. Poses built from snapped
// values often come out equal on neighbouring frames, and the atlas stores frames with equal keys
// once.
double q(double v, double step) { return std::round(v / step) * step; }

Pose lerpPose(const Pose& a, const Pose& b, double t) {
    // Starting from b means that everything not interpolated below, such as mouth, eyes and gaze,
    // comes from b in full, however small t is.
    Pose p = b;
    auto L = [t](double x, double y) { return x + (y - x) * t; };
    p.lean = L(a.lean, b.lean);
    p.crouch = L(a.crouch, b.crouch);
    p.lift = L(a.lift, b.lift);
    p.headTilt = L(a.headTilt, b.headTilt);
    p.armF = L(a.armF, b.armF);
    p.elbowF = L(a.elbowF, b.elbowF);
    p.armB = L(a.armB, b.armB);
    p.elbowB = L(a.elbowB, b.elbowB);
    return p;
}

// Sing pose towards a direction in the figure's own space: +1 forward, -1 back, 0 up, 2 down.
Pose singPose(int dir) {
    // Each case sets only what differs from the default pose.
    Pose p;
    p.mouth = Mouth::Open;
    switch (dir) {
        case 1:
            p.armF = 95;
            p.elbowF = -8;
            p.lean = 0.5;
            p.gazeX = 1;
            p.headTilt = 0.05;
            break;
        case -1:
            p.armB = -105;
            p.elbowB = 8;
            p.armF = 35;
            p.lean = -0.6;
            p.gazeX = -1;
            p.headTilt = -0.12;
            break;
        case 0:
            p.armF = 165;
            p.elbowF = 8;
            p.armB = -35;
            p.lift = 5;
            p.headTilt = -0.2;
            p.gazeY = -1;
            p.mouth = Mouth::Wide;
            break;
        // Down (2) and every value not handled above end here.
        default:
            p.crouch = 0.55;
            p.armF = 35;
            p.elbowF = -30;
            p.armB = -30;
            p.headTilt = 0.22;
            p.gazeY = 1;
            p.lean = 0.2;
            break;
    }
    return p;
}

// Turns a screen direction into one relative to the figure, as singPose expects. For a figure
// facing left, SingL starts as -1 and flips to 1, forward; for one facing right it stays -1, back.
// Up returns early because mirroring does not change it, and down shares the default.
int localDir(Act a, bool facingLeft) {
    int s = 0;
    switch (a) {
        case Act::SingL:
        case Act::MissL: s = -1; break;
        case Act::SingR:
        case Act::MissR: s = 1; break;
        case Act::SingU:
        case Act::MissU: return 0;
        default: return 2;
    }
    return facingLeft ? -s : s;
}

// The clothes' colours: shirt, its trim, trousers (the legs, under a dress) and shoes.
void clothe(Look& l, uint32_t shirt, uint32_t trim, uint32_t pants, uint32_t shoes) {
    l.shirt = hex(shirt);
    l.shirt2 = hex(trim);
    l.pants = hex(pants);
    l.shoes = hex(shoes);
}

// The body's measures in figure units.
void proportions(Look& l, double legLen, double torsoLen, double headR, double shoulderW, double armLen) {
    l.legLen = legLen;
    l.torsoLen = torsoLen;
    l.headR = headR;
    l.shoulderW = shoulderW;
    l.armLen = armLen;
}

// Tells whether an animation holds its drawings for two frames. Both heldFrame and posePick ask
// here, so their frame counts agree. Animations of up to 4 frames are too short for it and show a
// drawing per frame.
bool onTwos(Act act, int n) {
    switch (act) {
        case Act::Idle:
        case Act::Dies:
        case Act::DeadConfirm:
        case Act::HairFall:
        case Act::Dance:
        case Act::SpookyDance: return n > 4;
        default: return false;
    }
}

// The frame whose drawing frame `i` of an `n`-frame animation shows. Long animations (deaths, the
// dances) hold each drawing for two frames, so their atlases store about half as many drawings.
int heldFrame(Act act, int i, int n) {
    if (!onTwos(act, n)) return i;
    // Holds each drawing for two frames from `first` on; a lone last frame of [first, end) keeps the
    // drawing before it.
    auto twos = [](int i, int first, int end) {
        // Integer division rounds the distance from `first` down to an even number, so frames 6
        // and 7 counted from 0 both give 6.
        int h = first + (i - first) / 2 * 2;
        // In a range of 15 frames from 0, frame 14 would stand alone, so it shows 12, which is
        // then held for three frames. The second test protects a range of one frame, which has no
        // earlier drawing.
        return h == end - 1 && h - 2 >= first ? h - 2 : h;
    };
    if (act != Act::Dance && act != Act::SpookyDance) return twos(i, 0, n);
    // Each side of the sway on its own; the extra frame after both sides restarts the first.
    const int half = act == Act::Dance ? 15 : 8;
    // In a dance of 31 frames this catches frame 30, which posePick treats as the start of the
    // left sway.
    if (i >= 2 * half) return i;
    // The upper bounds are cut to n for animations that end early: a spooky dance of 15 frames has
    // a second side of 8 to 14, where frame 14 falls back to 12.
    return i < half ? twos(i, 0, std::min(half, n)) : twos(i, half, std::min(2 * half, n));
}

}  // namespace

// The result depends on the arguments alone. That matters because the atlas asks for a pose once
// to build the key and again to draw, in separate callbacks, and frames with equal keys are drawn
// once.
Pose posePick(Act act, int i, int n, bool facingLeft) {
    Pose p;
    // Runs from 0 on the first frame to 1 on the last; a single frame stays at 0 instead of
    // dividing by zero.
    double t = n > 1 ? double(i) / (n - 1) : 0;
    if (onTwos(act, n) && act != Act::Dance && act != Act::SpookyDance) {
        // The n / 2 drawings, not the frames, spread over the animation (the last one at t = 1).
        const int m = n / 2;
        // Halving the held frame gives the drawing's index. With 14 frames there are 7 drawings,
        // and frames 12 and 13 both hold 12, index 6, so t = 6 / 6 = 1. Without this the held last
        // drawing would stop short of the final pose. The dances work out their own phase below.
        t = m > 1 ? double(heldFrame(act, i, n) / 2) / (m - 1) : 0;
    }
    switch (act) {
        case Act::Idle: {
            // Long idles ease out in three drawings, short ones (up to 4 frames) in quarter steps.
            double b = q((1 - t) * (1 - t), n > 4 ? 0.5 : 0.25);
            // With 12 frames the six drawings get b = 1, 0.5, 0.5, 0, 0, 0, so the idle starts on
            // its strongest pose and ends settled.
            p.bob = b;
            p.headTilt = q(b * 0.08, 0.02);
            p.armF = 20 + b * 8;
            p.armB = -15 - b * 6;
            p.mouth = Mouth::Smile;
            break;
        }
        case Act::SingL:
        case Act::SingR:
        case Act::SingU:
        case Act::SingD: {
            // The first two frames strike the full pose and the rest relax to 85 percent of it, so
            // a sing animation needs two drawings.
            double s = i < 2 ? 1.0 : 0.85;
            p = lerpPose(Pose{}, singPose(localDir(act, facingLeft)), s);
            // Sets the lift outright, because interpolation would drop it only to 85 percent and
            // the figure would hardly come down.
            if (act == Act::SingU) p.lift = i < 2 ? 5 : 3;
            break;
        }
        case Act::MissL:
        case Act::MissR:
        case Act::MissU:
        case Act::MissD: {
            // A miss is a weakened sing pose in the same direction. The changes below must follow
            // this assignment, which replaces the whole pose.
            p = lerpPose(Pose{}, singPose(localDir(act, facingLeft)), 0.6);
            p.crouch += 0.2;
            p.armF -= 20;
            p.headTilt += 0.15;
            p.eyes = Eyes::Sad;
            p.mouth = Mouth::Frown;
            // Cancels the lift that the upward sing pose brings in.
            p.lift = 0;
            p.tint = hex(0x4A2C90, 0.42);
            // Shakes 2 units either way during the first four frames, then stands still. Nothing
            // else here depends on i, so a miss of four frames needs only two drawings.
            p.dx = (i % 2 ? -2.0 : 2.0) * (i < 4 ? 1 : 0);
            break;
        }
        case Act::Hey:
        case Act::Cheer:
            p.armF = 150;
            p.elbowF = 10;
            p.armB = -150;
            p.elbowB = -10;
            p.eyes = Eyes::Closed;
            p.mouth = Mouth::Wide;
            // Two frames high, then lower; the rest of the pose is constant.
            p.lift = i < 2 ? 8 : 3;
            break;
        case Act::Hit:
            p.eyes = Eyes::Wide;
            p.mouth = Mouth::Open;
            p.lean = -0.5;
            p.armF = 110;
            p.elbowF = 50;
            p.armB = 60;
            p.elbowB = 40;
            p.dx = i % 2 ? -3 : 3;
            break;
        case Act::Scared:
            p.eyes = Eyes::Wide;
            p.mouth = Mouth::Frown;
            p.armF = 125;
            p.elbowF = 45;
            p.armB = 70;
            p.elbowB = 50;
            p.crouch = 0.15;
            p.dx = i % 2 ? -2.5 : 2.5;
            break;
        case Act::Dies: {
            // Shock, fall to the knees, then slump with the colour draining away.
            const int d = heldFrame(act, i, n) / 2;
            // The fall starts at t = 0.15 and is complete at 0.6, in quarter steps. In 20 frames,
            // frame 8 is drawing 4 of 0 to 9, so t = 0.444, the ramp gives 0.65 and fall becomes
            // 0.75.
            double fall = q(std::min(1.0, std::max(0.0, (t - 0.15) / 0.45)), 0.25);
            p.crouch = fall;
            p.eyes = t < 0.5 ? Eyes::Wide : Eyes::Dead;
            p.mouth = t < 0.5 ? Mouth::Open : Mouth::Flat;
            p.lean = t < 0.2 ? -0.5 : q(0.3 * fall, 0.05);
            p.headTilt = q(0.35 * fall, 0.05);
            p.armF = q(60 - 45 * fall, 5);
            p.elbowF = 20;
            p.armB = q(-60 + 40 * fall, 5);
            // The shock shakes the first two drawings, frames 0 to 3. Counting drawings instead of
            // frames keeps both frames of a pair equal.
            p.dx = d < 2 ? (d % 2 ? -3 : 3) : 0;
            // Stays clear through the first half, then steps to 0.25 and ends at 0.5.
            p.tint = hex(0x606878, q(std::max(0.0, t - 0.5), 0.25));
            break;
        }
        // Crouch, lean, arm angles, tint and the base head tilt repeat the values Dies reaches at
        // t = 1 (1, 0.3, 15 and -20, 0.5, 0.35), so the loop continues from the fallen figure.
        // Change them together.
        case Act::DeadLoop:
            p.crouch = 1;
            p.eyes = Eyes::Dead;
            p.mouth = Mouth::Flat;
            p.lean = 0.3;
            p.headTilt = 0.35 + (i % 2 ? 0.04 : 0);
            p.armF = 15;
            p.armB = -20;
            p.tint = hex(0x606878, 0.5);
            break;
        case Act::DeadConfirm:
            // Rises from the full crouch of the death loop to 0.4 while the white tint below fades
            // from 0.8 to nothing.
            p.crouch = 1 - q(t * 0.6, 0.1);
            p.eyes = Eyes::Closed;
            p.mouth = Mouth::Smile;
            p.lean = 0.1;
            p.armF = 120;
            p.armB = -120;
            p.tint = hex(0xFFFFFF, q(0.8 * (1 - t), 0.1));
            break;
        case Act::Dance:
        case Act::SpookyDance: {
            // Frames 0..half-1 sway to one side, half.. to the other (the last extra frame restarts the left
            // sway); each side on twos.
            int half = act == Act::Dance ? 15 : 8;
            // The second test gives the extra closing frame back to the left side.
            bool left = i < half || i >= 2 * half;
            int h = heldFrame(act, i, n);
            // Position within the current side, so both sides run through the same phases. The
            // extra frame counts as position 0.
            int k = h >= 2 * half ? 0 : (left ? h : h - half);
            // Half a sine wave: upright at the start of a side, furthest out in the middle, then
            // back. For Dance, k = 2 gives sin(pi * 2 / 14) = 0.43, snapped to 0.4, and k = 6
            // gives 0.97, snapped to 1.
            double ph = q(std::sin(M_PI * std::min(1.0, k / double(half - 1))), 0.2);
            double s = left ? -1 : 1;
            p.lean = s * 0.6 * ph;
            p.headTilt = s * 0.15 * ph;
            // The sign is opposite to the lean, so the hair trails the body.
            p.hairSwing = -s * 0.6 * ph;
            // As drawings are held in pairs, this picks the first drawing of each side, which also
            // closes the eyes below.
            p.bob = k < 2 ? 0.6 : 0;
            // Only one arm swings out per side: the front one up to 55 on the right sway, the back
            // one to -55 on the left.
            p.armF = 30 + 25 * ph * (left ? 0 : 1);
            p.armB = -30 - 25 * ph * (left ? 1 : 0);
            p.eyes = k < 2 ? Eyes::Closed : Eyes::Normal;
            p.mouth = Mouth::Smile;
            break;
        }
        case Act::Sad:
            p.eyes = Eyes::Sad;
            p.mouth = Mouth::Frown;
            // Nods every two frames: 0.24 on frames 0 and 1, 0.2 on 2 and 3, then again.
            p.headTilt = 0.2 + (i % 4 < 2 ? 0.04 : 0);
            p.armF = 10;
            p.armB = -10;
            p.tint = hex(0x4A2C90, 0.2);
            break;
        case Act::HairBlow:
            p.hairSwing = 1.0 + (i % 2) * 0.15;
            p.eyes = Eyes::Closed;
            p.armF = 140;
            p.elbowF = 40;
            break;
        case Act::HairFall:
            // A slow ease: four drawings.
            p.hairSwing = q(1 - t, 1 / 3.0);
            // Starts from the arm angles of HairBlow, so the fall can follow it, and lowers the
            // arm to 30, where the dance has it at rest. It moves in the same thirds as the hair;
            // finer steps here would add drawings.
            p.armF = 140 - 110 * q(t, 1 / 3.0);
            p.elbowF = 40;
            break;
    }
    return p;
}

// Builds a look from one of two bases: l, the capped player facing left, for the bf ids, and d for
// the others. Each branch changes only what differs from its base, and an id that matches no
// branch gets the plain bf look.
Look castLook(const std::string& id) {
    Look l;  // bf: blue hair, red cap, white shirt, blue jeans
    l.hatStyle = Hat::Cap;
    l.facingLeft = true;
    if (id == "bf" || id == "bf-pixel" || id == "bf-pixel-dead") return l;
    if (id == "bf-old") {
        l.hair = hex(0x38C0A0);
        l.shirt2 = hex(0x38C0A0);
        return l;
    }
    if (id == "bf-purple") {
        l.hair = hex(0x9B59D0);
        l.hat = hex(0x6A2CA8);
        l.mic = hex(0x9B59D0);
        l.shirt2 = hex(0x9B59D0);
        return l;
    }
    if (id == "bf-car") {
        l.shirt2 = hex(0x202028);
        l.shirt = hex(0xF0F0F8);
        return l;
    }
    if (id == "bf-christmas") {
        l.hatStyle = Hat::Beanie;
        l.hat = hex(0xD02830);
        l.shirt = hex(0xD02830);
        l.shirt2 = hex(0x2A9A40);
        return l;
    }
    // Base for the rest of the cast: bareheaded and facing right, unless a branch says otherwise.
    Look d;
    d.hatStyle = Hat::None;
    d.facingLeft = false;
    if (id == "dad" || id == "parents-dad") {
        d.skin = hex(0xEAD8EE);
        d.hair = hex(0x1A1226);
        d.hairStyle = Hair::Slick;
        clothe(d, 0x4A2E6E, 0xE8E0F0, 0x2E1E48, 0x18141C);
        proportions(d, 80, 78, 42, 62, 72);
        d.hipW = 42;
        d.limbW = 19;
        d.eye = hex(0xB01830);
        // Variants come after the shared settings because clothe has just written the shirt
        // colours they replace.
        if (id == "parents-dad") {
            d.shirt = hex(0xC02838);
            d.shirt2 = hex(0xFFFFFF);
            d.hatStyle = Hat::Santa;
            d.hat = hex(0xC02838);
        }
        return d;
    }
    if (id == "gf" || id == "gf-christmas" || id == "gf-car" || id == "gf-pixel") {
        d.skin = hex(0xF8D7C0);
        d.hair = hex(0xA8232F);
        d.hairStyle = Hair::Long;
        d.dress = true;
        // The trousers colour repeats the skin colour, so the legs under the dress look bare.
        // Change both together.
        clothe(d, 0xE03048, 0xB02038, 0xF8D7C0, 0x2A1A2A);
        d.holdsMic = false;
        d.prop = Prop::Speaker;
        d.seatH = 78;
        d.legLen = 52;
        if (id == "gf-christmas") {
            d.shirt = hex(0x2A9A48);
            d.hatStyle = Hat::Santa;
            d.hat = hex(0xD02830);
        }
        if (id == "gf-car") d.prop = Prop::CarSpeaker;
        return d;
    }
    if (id == "mom" || id == "mom-car" || id == "parents-mom") {
        d.skin = hex(0xF2CDB8);
        d.hair = hex(0x1A1420);
        d.hairStyle = Hair::Long;
        d.dress = true;
        d.earrings = true;
        clothe(d, 0xD8264A, 0xA81838, 0xF2CDB8, 0x181018);
        proportions(d, 88, 70, 38, 48, 66);
        d.hipW = 36;
        d.limbW = 15;
        if (id == "mom-car") d.shades = true;
        if (id == "parents-mom") {
            d.shirt = hex(0x2A8A48);
            d.shirt2 = hex(0x1A6A30);
            d.hatStyle = Hat::Bow;
            d.hat = hex(0xD02830);
        }
        return d;
    }
    if (id == "monster" || id == "monster-christmas") {
        d.skin = hex(0xD8D060);
        d.head = HeadShape::Skull;
        d.hairStyle = Hair::None;
        clothe(d, 0x3A2A4A, 0x5A3A6A, 0x26202E, 0x14101A);
        proportions(d, 88, 72, 38, 50, 86);
        d.hipW = 30;
        d.limbW = 12;
        d.eye = hex(0x20E040);
        if (id == "monster-christmas") {
            d.hatStyle = Hat::Santa;
            d.hat = hex(0xC02030);
        }
        return d;
    }
    if (id == "pico") {
        d.skin = hex(0xF4C8A0);
        d.hair = hex(0xF07A28);
        d.hairStyle = Hair::Tufts;
        // Overrides the base, so localDir mirrors his left and right as it does for the player.
        d.facingLeft = true;
        clothe(d, 0x3A9A4A, 0xF0F0F0, 0x303040, 0xF0F0F0);
        d.hatStyle = Hat::Headband;
        d.hat = hex(0xE03030);
        d.mic = hex(0xF07A28);
        return d;
    }
    // Both ids share one look; drawCast adds the anger to the pose.
    if (id == "senpai" || id == "senpai-angry") {
        d.skin = hex(0xF8DCC0);
        d.hair = hex(0xF0D060);
        d.hairStyle = Hair::Bowl;
        clothe(d, 0xF4F4FF, 0x3050A0, 0x404870, 0x5A3A2A);
        return d;
    }
    if (id == "spirit") {
        d.skin = hex(0xE03040);
        d.head = HeadShape::Ghost;
        d.hair = hex(0x701020);
        d.hairStyle = Hair::Wild;
        clothe(d, 0x701020, 0xA01830, 0x501018, 0x300810);
        d.glow = hex(0xFFFFFF);
        d.holdsMic = false;
        return d;
    }
    // The pair's own id also gets a look here, since buildCharacter asks for its facing; drawCast
    // draws the pair as pump and skid.
    if (id == "skid" || id == "spooky") {
        d.skin = hex(0xF08A20);
        d.head = HeadShape::Pumpkin;
        d.hairStyle = Hair::None;
        d.glow = hex(0xFFE040);
        clothe(d, 0x3A3040, 0x5A5060, 0x2A2A3A, 0x181818);
        proportions(d, 40, 40, 34, 38, 40);
        d.hipW = 28;
        return d;
    }
    if (id == "pump") {
        d.skin = hex(0xF4F0E8);
        d.head = HeadShape::Skull;
        d.hairStyle = Hair::None;
        clothe(d, 0xF08A20, 0x202020, 0x3A2A20, 0x181818);
        proportions(d, 40, 40, 34, 38, 40);
        d.hipW = 28;
        d.holdsMic = false;
        return d;
    }
    if (id == "quorvex" || id == "quorvexBroken" || id == "ragequorvex") {
        d.skin = hex(0x6FD8B8);
        d.hairStyle = Hair::None;
        d.hatStyle = Hat::Antenna;
        d.hat = hex(0xF0C040);
        clothe(d, 0x2A2F5A, 0xF0C040, 0x1E2040, 0xF0C040);
        proportions(d, 62, 60, 40, 50, 56);
        if (id == "ragequorvex") {
            d.skin = hex(0xE05050);
            d.eye = hex(0x300000);
        }
        return d;
    }
    if (id == "quorvex2") {
        d.skin = hex(0x8070E0);
        d.hairStyle = Hair::Wild;
        d.hair = hex(0x2A1850);
        d.hatStyle = Hat::Horns;
        d.hat = hex(0xF0E0A0);
        clothe(d, 0x14141E, 0xE03060, 0x24243A, 0xE03060);
        d.glow = hex(0xFF60A0);
        proportions(d, 64, 62, 40, 54, 60);
        return d;
    }
    if (id == "quossel") {
        d.skin = hex(0xC9A0F0);
        d.hairStyle = Hair::Long;
        d.hair = hex(0x6A3AA0);
        d.hatStyle = Hat::Bow;
        d.hat = hex(0xF070B0);
        d.dress = true;
        clothe(d, 0xF0A0D0, 0xD070B0, 0xC9A0F0, 0x6A3AA0);
        proportions(d, 46, 44, 38, 40, 44);
        return d;
    }
    if (id == "tankman") {
        d.skin = hex(0xF0D0B0);
        d.hairStyle = Hair::None;
        d.hatStyle = Hat::Beanie;
        d.hat = hex(0x50603A);
        d.hat2 = hex(0x3A4A2A);
        d.shades = true;
        d.shirt = hex(0x50603A);
        return d;
    }
    if (id == "face") {
        d.skin = hex(0xC8C8D0);
        d.hairStyle = Hair::None;
        return d;
    }
    return l;
}

// Draws a character with its feet at the caller's origin, splitting the pair ids into two figures.
// The atlas key holds the id, actor, position and the pose before the changes made here, so those
// changes must come out the same for frames with equal keys; otherwise frames that share a region
// would show the wrong drawing.
void drawCast(cairo_t* cr, const std::string& id, Act act, int frame, int count, int actor) {
    auto one = [&](const std::string& look, double x, bool acts) {
        Look lk = castLook(look);
        // A figure that is not acting takes the last frame of a four-frame idle, where t = 1 and b
        // = 0, so it stands settled and identical in every frame.
        Pose p = acts ? posePick(act, frame, count, lk.facingLeft) : posePick(Act::Idle, 3, 4, lk.facingLeft);
        if (id == "senpai-angry") {
            // Only normal eyes turn angry, so closed, wide or sad eyes keep the expression of
            // their act. The mouth and tint below follow the same rule, and a miss keeps its own
            // tint.
            p.eyes = p.eyes == Eyes::Normal ? Eyes::Angry : p.eyes;
            if (p.mouth == Mouth::Smile) p.mouth = Mouth::Flat;
            if (p.tint.a == 0) p.tint = hex(0xC02020, 0.18);
        }
        if (id == "spirit") p.eyes = Eyes::Glow;
        // The car's wind blows the hair back, the more the further she sways.
        if (id == "gf-car" && act == Act::Dance) p.hairSwing = 0.9 + 0.25 * std::abs(p.lean);
        if (id == "monster" || id == "monster-christmas") {
            if (p.mouth == Mouth::Smile) p.mouth = Mouth::Grin;
        }
        // Keeps the shift to this figure, so a second one is placed from the same origin.
        cairo_save(cr);
        cairo_translate(cr, x, 0);
        drawFigure(cr, lk, p);
        cairo_restore(cr);
    };
    if (id == "spooky") {
        // Drawn first, so the other figure covers it where they overlap.
        one("pump", -62, true);
        one("skid", 62, true);
    } else if (id == "parents-christmas") {
        // Actor 0 lets only the dad act, 1 only the mom, and -1 both, as in their shared idle.
        one("parents-mom", 80, actor != 0);
        one("parents-dad", -80, actor != 1);
    } else {
        one(id, 0, true);
    }
}

}  // namespace art
