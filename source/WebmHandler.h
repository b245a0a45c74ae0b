#pragma once
// One background video: wraps a WebM player and turns its events into flags that the play screen
// polls. Screens reach it through GlobalVideo and call its members by name.
//
// A video that cannot be opened leaves the handler uninitialised (with a trace line); every member
// that touches the player then does nothing, and the game goes on without the video. The player
// made by makePlayer stays, so updatePlayer can still open the next video (the song's own video
// plays when the placeholder did not open).
//
// Background videos play without sound (the player is opened with sound off).
#include <memory>
#include <string>

#include "core/Object.h"

namespace webm {
class WebmPlayer;
class WebmIo;
}  // namespace webm

class WebmHandler : public eng::Object {
    ECLASS(WebmHandler, eng::Object)
public:
    WebmHandler() = default;

    std::shared_ptr<webm::WebmPlayer> webm;
    std::string vidPath;
    std::shared_ptr<webm::WebmIo> io;
    bool initialized = false;
    // Set by the player's events; never cleared.
    bool stopped = false;
    bool restarted = false;
    bool played = false;
    bool ended = false;
    bool paused = false;

    // Keeps a non-empty path; an empty one changes nothing.
    void source(const std::string& path);
    // Builds the player over vidPath (hidden, listened to); initialized when the file opened.
    void makePlayer();
    // Re-opens the player on vidPath (once makePlayer has made it, whether or not its file opened);
    // initialized says whether this file opened.
    void updatePlayer();
    virtual void play();
    void stop();
    void restart();
    // Places the player by the stage's letterbox (GlobalVideo::calc).
    void update(double elapsed);
    void hide();
    void show();
    void alpha();
    void unalpha();
    void pause();
    void resume();
    void togglePause();
    void clearPause();
    void onPlay();
    void onStop();
    void onRestart();
    void onEnd();

protected:
    // The player and the open file, or nothing (with a trace line) when vidPath does not open.
    bool open();
    bool live() const;
    // Whether the player is opened with sound.
    virtual bool withSound() const { return false; }
    // Adds the listeners that turn the player's events into the flags.
    void listen();
};
