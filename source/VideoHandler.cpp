/*
 * Splits the set-up of a background video in two: init1 builds a hidden player without a file, and
 * init2 opens vidPath on it, shows it and starts it. Until that open succeeds initialized is
 * false, so the inherited controls do nothing.
 */
#include "VideoHandler.h"

#include "core/Reflection.h"
#include "core/Trace.h"
#include "gfx/Stage.h"
#include "webm/WebmPlayer.h"

void VideoHandler::init1() {
    webm = std::make_shared<webm::WebmPlayer>();
    initialized = false;
    isReady = false;
    netStream = webm;
    video = webm;
    listen();
    webm->visible = false;
}

void VideoHandler::init2() {
    // A player already made is kept, since a second init1 would replace it and lose the one
    // addOverlay put on the stage.
    if (!webm) init1();
    initialized = open();
    isReady = initialized;
    if (!isReady) {
        TRACE("Error loading video");
        return;
    }
    webm->visible = true;
    webm->restart();
}

void VideoHandler::addOverlay() {
    openfl::Stage* stage = openfl::Lib::stage();
    if (stage && video) stage->addChild(video);
}

void VideoHandler::play() { TRACE(vidPath); }

ECLASS_REGISTER(VideoHandler, .field("netStream", &VideoHandler::netStream)
                                  .field("video", &VideoHandler::video)
                                  .field("isReady", &VideoHandler::isReady)
                                  .field("ignoreShit", &VideoHandler::ignoreShit)
                                  .method("init1", &VideoHandler::init1)
                                  .method("init2", &VideoHandler::init2)
                                  .method("addOverlay", &VideoHandler::addOverlay))
