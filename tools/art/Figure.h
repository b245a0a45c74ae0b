// Parametric cartoon figure: a look (colours, proportions, hair, hat, props) drawn in a pose
// (lean, crouch, arm angles, face, tint). Every character of the pack is one or two figures.
#pragma once

#include "Canvas.h"

#include <string>

namespace art {

enum class Hair { None, Spiky, Long, Slick, Bowl, Tufts, Wild };
enum class Hat { None, Cap, Santa, Beanie, Headband, Bow, Hood, Antenna, Horns };
enum class HeadShape { Round, Skull, Pumpkin, Ghost };
enum class Prop { None, Speaker, CarSpeaker, PixelSpeaker };
enum class Eyes { Normal, Closed, Wide, Dead, Angry, Sad, Glow };
enum class Mouth { Smile, Open, Wide, Frown, Flat, Grin };

struct Look {
    Rgba skin = hex(0xF6D2B0), hair = hex(0x31B0D1), hat = hex(0xE0303A), hat2 = hex(0xFFFFFF);
    Rgba shirt = hex(0xFFFFFF), shirt2 = hex(0xE0303A), pants = hex(0x2E5FB8), shoes = hex(0xE0303A);
    Rgba eye = hex(0x202030), glow = hex(0xFF3040), mic = hex(0x303038);
    Hair hairStyle = Hair::Spiky;
    Hat hatStyle = Hat::None;
    HeadShape head = HeadShape::Round;
    Prop prop = Prop::None;
    bool facingLeft = false;
    bool dress = false;    // skirt over the legs
    bool holdsMic = true;  // holds a microphone in the front hand
    bool shades = false;   // sunglasses
    bool earrings = false;
    double legLen = 50, torsoLen = 50, headR = 38, shoulderW = 52, hipW = 40, limbW = 16;
    double armLen = 52;
    double outline = 5;  // outline width in figure units
    double seatH = 0;    // > 0: sits at this height (on its prop)
};

struct Pose {
    double lean = 0;                  // torso top shift, -1..1 (towards +x)
    double crouch = 0;                // 0 standing .. 1 kneeling
    double lift = 0;                  // jump height in units
    double bob = 0;                   // beat squash, 0..1
    double headTilt = 0;              // radians
    double armF = 20, elbowF = 25;    // front (+x) arm angle from straight down, degrees; elbow bend
    double armB = -15, elbowB = -20;  // back (-x) arm
    double rot = 0;                   // whole-figure rotation around the feet, radians
    double dx = 0, dy = 0;            // shake / displacement in units
    double hairSwing = 0;             // long hair blowing, -1..1
    double gazeX = 1, gazeY = 0;
    Eyes eyes = Eyes::Normal;
    Mouth mouth = Mouth::Smile;
    Rgba tint{0, 0, 0, 0};  // overlay colour on the figure's opaque pixels
    double alpha = 1;
};

// Draws the figure with its feet at (0, 0) (y grows downwards, the figure stands above).
void drawFigure(cairo_t* cr, const Look& look, const Pose& pose);
// Draws only the head (with hair and hat) centred at the origin, for icons and portraits.
void drawHeadOnly(cairo_t* cr, const Look& look, const Pose& pose);
// Deterministic description of the pose (used to share identical frames in atlases).
std::string poseKey(const Pose& p);

}  // namespace art
