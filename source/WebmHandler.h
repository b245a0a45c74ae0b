#pragma once
// One background video: wraps a WebM player and turns its events into flags that the play screen
// polls. Screens reach it through GlobalVideo and call its members by name.
#include <memory>
#include <string>

#include "core/Object.h"

namespace webm {
class WebmPlayer;
}

class WebmHandler : public eng::Object {
    ECLASS(WebmHandler, eng::Object)
public:
    WebmHandler() = default;

    std::shared_ptr<webm::WebmPlayer> webm;
    std::string vidPath;
    bool initialized = false;
    bool stopped = false;
    bool restarted = false;
    bool played = false;
    bool ended = false;
    bool paused = false;

    // Keeps a non-empty path; an empty one changes nothing.
    void source(const std::string& path);
    void makePlayer();
    void updatePlayer();
    void play();
    void stop();
    void restart();
    void hide();
    void show();
    void pause();
    void resume();
    void clearPause();
};
