#include "WebmHandler.h"

#include "core/Reflection.h"
#include "webm/WebmPlayer.h"

void WebmHandler::source(const std::string& path) {
    if (!path.empty()) vidPath = path;
}

void WebmHandler::makePlayer() {
    webm = std::make_shared<webm::WebmPlayer>();
    webm->visible = false;
    initialized = true;
}

void WebmHandler::updatePlayer() {}

void WebmHandler::play() {
    if (initialized) webm->play();
}

void WebmHandler::stop() {
    if (initialized) webm->stop();
}

void WebmHandler::restart() {
    if (initialized) webm->restart();
}

void WebmHandler::hide() {
    if (webm) webm->visible = false;
}

void WebmHandler::show() {
    if (webm) webm->visible = true;
}

void WebmHandler::pause() {
    if (webm) webm->changePlaying(false);
    paused = true;
}

void WebmHandler::resume() {
    if (webm) webm->changePlaying(true);
    paused = false;
}

void WebmHandler::clearPause() {
    paused = false;
    if (webm) webm->removePause();
}

ECLASS_REGISTER(WebmHandler,
    .field("webm", &WebmHandler::webm)
    .field("vidPath", &WebmHandler::vidPath)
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
    .method("hide", &WebmHandler::hide)
    .method("show", &WebmHandler::show)
    .method("pause", &WebmHandler::pause)
    .method("resume", &WebmHandler::resume)
    .method("clearPause", &WebmHandler::clearPause))
