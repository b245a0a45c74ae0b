/*
 * Drives one WebM player from a file path and records its events. A path kept by source is opened
 * by makePlayer on a new player, or by updatePlayer on the existing one; both store the result of
 * open() in initialized. The playback controls test that flag through live() before they touch the
 * player. Events come back the other way, through the listeners added by listen(), and only set
 * flags.
 */
#include "WebmHandler.h"

#include "GlobalVideo.h"
#include "core/Error.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "gfx/BitmapData.h"
#include "webm/WebmEvent.h"
#include "webm/WebmIoFile.h"
#include "webm/WebmPlayer.h"

// Both halves count: after a failed open the player exists but initialized is false, and the
// pointer test guards the dereference in each caller.
bool WebmHandler::live() const { return initialized && webm; }

void WebmHandler::source(const std::string& path) {
    if (!path.empty()) vidPath = path;
}

// Needs a player: callers make one or test for it first. On either failure io is left empty, so a
// non-empty io after this call means the player accepted the file.
bool WebmHandler::open() {
    // The previous file is let go before the next one opens.
    io.reset();
    std::shared_ptr<webm::WebmIo> file;
    try {
        file = std::make_shared<webm::WebmIoFile>(vidPath);
    } catch (const eng::Error& e) {
        TRACE(std::string("background video not played: ") + e.what());
        // The player is still called, with no source, because the earlier file was already
        // released above and no new one exists. Only eng::Error is handled here; other exceptions
        // pass to the caller.
        webm->fuck(nullptr, withSound());
        return false;
    }
    io = file;
    // Here the file itself could be opened but the player refused its content, so the handle just
    // stored is dropped again.
    if (!webm->fuck(io, withSound())) {
        TRACE("background video not played: " + vidPath + " is not a playable WebM video");
        io.reset();
        return false;
    }
    return true;
}

void WebmHandler::makePlayer() {
    webm = std::make_shared<webm::WebmPlayer>();
    initialized = false;
    // The result waits in a local until the player has its listeners and is hidden; until then
    // live() stays false. Listeners are added after the open, so an event raised during it sets no
    // flag.
    bool opened = open();
    listen();
    webm->visible = false;
    initialized = opened;
}

void WebmHandler::listen() {
    // The player keeps these listeners and the handler owns the player, so a shared pointer here
    // would form a cycle and neither would be freed. The lock keeps the handler alive during the
    // call, and an event arriving after its end is ignored.
    std::weak_ptr<eng::Object> self = weak_from_this();
    auto on = [self](void (WebmHandler::*member)()) {
        return [self, member](openfl::Event&) {
            if (auto h = std::static_pointer_cast<WebmHandler>(self.lock())) ((*h).*member)();
        };
    };
    webm->addEventListener(webm::WebmEvent::PLAY, on(&WebmHandler::onPlay));
    webm->addEventListener(webm::WebmEvent::COMPLETE, on(&WebmHandler::onEnd));
    webm->addEventListener(webm::WebmEvent::STOP, on(&WebmHandler::onStop));
    webm->addEventListener(webm::WebmEvent::RESTART, on(&WebmHandler::onRestart));
}

void WebmHandler::updatePlayer() {
    // The placeholder may not have opened: the song's video is opened all the same.
    if (!webm) return;
    // The player is reused with its listeners, so listen() must not run again here. Visibility,
    // paused and the event flags also carry over from the previous video.
    initialized = open();
}

void WebmHandler::play() {
    if (live()) webm->play();
}

void WebmHandler::stop() {
    if (live()) webm->stop();
}

void WebmHandler::restart() {
    if (live()) webm->restart();
}

void WebmHandler::update(double) {
    if (!live()) return;
    webm->x = GlobalVideo::calc(0).asFloat();
    webm->y = GlobalVideo::calc(1).asFloat();
    // A display object's width and height are set through its scale.
    if (webm->bitmapData && webm->bitmapData->width() > 0 && webm->bitmapData->height() > 0) {
        // The wanted size is divided by the bitmap's own size: a width of 960 for a 1280-pixel
        // bitmap gives a scale of 0.75. The test above prevents a division by zero, and without a
        // bitmap the old scale stays.
        webm->scaleX = GlobalVideo::calc(2).asFloat() / webm->bitmapData->width();
        webm->scaleY = GlobalVideo::calc(3).asFloat() / webm->bitmapData->height();
    }
}

void WebmHandler::hide() {
    if (live()) webm->visible = false;
}

void WebmHandler::show() {
    if (live()) webm->visible = true;
}

void WebmHandler::alpha() {
    if (live()) webm->alpha = GlobalVideo::daAlpha1;
}

void WebmHandler::unalpha() {
    if (live()) webm->alpha = GlobalVideo::daAlpha2;
}

// The flag changes only together with the player, so a pause asked for while no video is open is
// not remembered for the next one.
void WebmHandler::pause() {
    if (!live()) return;
    webm->changePlaying(false);
    paused = true;
}

void WebmHandler::resume() {
    if (!live()) return;
    webm->changePlaying(true);
    paused = false;
}

void WebmHandler::togglePause() {
    if (!live()) return;
    // The choice rests on the handler's own flag, not on the player's state, so code that calls
    // changePlaying directly would put the two out of step.
    if (paused) {
        webm->changePlaying(true);
        paused = false;
    } else {
        webm->changePlaying(false);
        paused = true;
    }
}

// Unlike resume, this does not go through changePlaying; it resets the flag and leaves the rest to
// the player's removePause.
void WebmHandler::clearPause() {
    if (!live()) return;
    paused = false;
    webm->removePause();
}

void WebmHandler::onPlay() { played = true; }

void WebmHandler::onStop() { stopped = true; }

void WebmHandler::onRestart() { restarted = true; }

void WebmHandler::onEnd() {
    TRACE("IT ENDED!");
    ended = true;
}

// These names are the interface for callers that go by name, so renaming one breaks them without a
// compile error. play is virtual, so the pointer registered here also reaches a subclass's
// override.
ECLASS_REGISTER(WebmHandler, .field("webm", &WebmHandler::webm)
                                 .field("vidPath", &WebmHandler::vidPath)
                                 .field("io", &WebmHandler::io)
                                 .field("initialized", &WebmHandler::initialized)
                                 .field("stopped", &WebmHandler::stopped)
                                 .field("restarted", &WebmHandler::restarted)
                                 .field("played", &WebmHandler::played)
                                 .field("ended", &WebmHandler::ended)
                                 .field("paused", &WebmHandler::paused)
                                 .method("source", &WebmHandler::source)
                                 .method("makePlayer", &WebmHandler::makePlayer)
                                 .method("updatePlayer", &WebmHandler::updatePlayer)
                                 .method("play", &WebmHandler::play)
                                 .method("stop", &WebmHandler::stop)
                                 .method("restart", &WebmHandler::restart)
                                 .method("update", &WebmHandler::update)
                                 .method("hide", &WebmHandler::hide)
                                 .method("show", &WebmHandler::show)
                                 .method("alpha", &WebmHandler::alpha)
                                 .method("unalpha", &WebmHandler::unalpha)
                                 .method("pause", &WebmHandler::pause)
                                 .method("resume", &WebmHandler::resume)
                                 .method("togglePause", &WebmHandler::togglePause)
                                 .method("clearPause", &WebmHandler::clearPause)
                                 .method("onPlay", &WebmHandler::onPlay)
                                 .method("onStop", &WebmHandler::onStop)
                                 .method("onRestart", &WebmHandler::onRestart)
                                 .method("onEnd", &WebmHandler::onEnd))
