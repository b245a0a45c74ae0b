#pragma once
// A WebM video player: a display-list bitmap whose bitmap data receives the decoded frames. Only the
// parts the play screen's background video reaches are here so far; no decoding yet.
#include "gfx/DisplayObject.h"

namespace webm {

class WebmPlayer : public openfl::Bitmap {
    ECLASS(WebmPlayer, openfl::Bitmap)
public:
    WebmPlayer();

    // Most frames stepped in a row to catch up when the decoded frame lags behind.
    static int SKIP_STEP_LIMIT;

    void play() {}
    void stop() {}
    void restart() {}
    void changePlaying(bool) {}
    void removePause() {}
};

}  // namespace webm
