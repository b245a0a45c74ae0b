#include "webm/WebmPlayer.h"

#include "core/Reflection.h"
#include "gfx/BitmapData.h"

namespace webm {

int WebmPlayer::SKIP_STEP_LIMIT = 0;

// The frame picture a player shows before any frame is decoded: a transparent 1280 by 720 picture.
WebmPlayer::WebmPlayer() : openfl::Bitmap(std::make_shared<openfl::BitmapData>(1280, 720, true, 0x00000000)) {}

}  // namespace webm

ECLASS_REGISTER_AS(webm::WebmPlayer, "webm.WebmPlayer",
    .staticField("SKIP_STEP_LIMIT", &webm::WebmPlayer::SKIP_STEP_LIMIT))
