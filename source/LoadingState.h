#pragma once
// The level loader (getNextState / loadAndSwitchState: set the asset level of the story week,
// stop the music on request, hand the target back) and the loading screen that would wait for
// a song's audio and libraries (created only by name).
#include <memory>
#include <string>
#include <vector>

#include "MusicBeatState.h"
#include "assets/AssetLibrary.h"
#include "assets/Future.h"
#include "core/Worker.h"

class FlxSprite;
class MultiCallback;

class LoadingState : public MusicBeatState {
    ECLASS(LoadingState, MusicBeatState)
public:
    static constexpr double MIN_TIME = 1.0;

    LoadingState() = default;
    explicit LoadingState(std::shared_ptr<FlxState> target, bool stopMusic = false);
    ~LoadingState() override;

    std::shared_ptr<FlxState> target;
    bool stopMusic = false;
    std::shared_ptr<MultiCallback> callbacks;
    std::shared_ptr<FlxSprite> logo;
    std::shared_ptr<FlxSprite> gfDance;
    bool danceLeft = false;

    static std::shared_ptr<FlxState> getNextState(std::shared_ptr<FlxState> target, bool stopMusic = false);
    static void loadAndSwitchState(std::shared_ptr<FlxState> target, bool stopMusic = false);
    static std::string getSongPath();
    static std::string getVocalPath();
    static lime::Future<std::shared_ptr<lime::AssetLibrary>> initSongsManifest();

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;
    void destroy() override;

    // The start step, run when the songs library is ready.
    void onSongsReady();
    void checkLibrary(const std::string& library);
    void checkLoadSong(const std::string& path);
    void onLoad();

private:
    // Song decoders still running; joined when the screen goes so none outlives it.
    std::vector<eng::Worker> songLoaders_;
    void joinSongLoaders();
};
