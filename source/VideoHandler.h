#pragma once
// The second background-video handler, with WebmHandler's members. There is no stream video on this
// platform, so it stands on the same WebM player: its "stream" and its "video" are that player, and
// the player's sound plays (a stream video carries its sound). Nothing in the game constructs one;
// GlobalVideo::setVid stores it, and GlobalVideo::get() gives it while no WebM handler is current.
#include "WebmHandler.h"

class VideoHandler : public WebmHandler {
    ECLASS(VideoHandler, WebmHandler)
public:
    VideoHandler() = default;

    // The playing stream and the display object that shows it: both the player, once init1 made it.
    std::shared_ptr<webm::WebmPlayer> netStream;
    std::shared_ptr<webm::WebmPlayer> video;
    // The stream opened vidPath (init2).
    bool isReady = false;
    // Read by nothing.
    bool ignoreShit = false;

    // Makes the player (hidden, listened to) without opening a file.
    void init1();
    // Opens vidPath and starts it; a file that does not open writes "Error loading video".
    void init2();
    // Puts the video on the stage, above the game.
    void addOverlay();
    // Only writes vidPath as a trace line.
    void play() override;

protected:
    bool withSound() const override { return true; }
};
