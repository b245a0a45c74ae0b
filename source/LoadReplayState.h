#pragma once
// The replay list: the replay files of the replay folder, the details of the chosen one, and its
// playback in the play screen. BACK returns to the options menu.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MusicBeatState.h"
#include "SongMetadata.h"

class Alphabet;
class FlxText;
template <class T>
class FlxTypedGroup;

class LoadReplayState : public MusicBeatState {
    ECLASS(LoadReplayState, MusicBeatState)
public:
    LoadReplayState();

    int curSelected = 0;
    std::vector<SongMetadata> songs;
    std::vector<std::string> controlsStrings;
    std::vector<std::string> actualNames;
    std::shared_ptr<FlxTypedGroup<Alphabet>> grpControls;
    std::shared_ptr<FlxText> versionShit;
    std::shared_ptr<FlxText> poggerDetails;

    void create() override;
    void update(double elapsed) override;
    void addSong(const std::string& songName, int weekNum, const std::string& songCharacter);
    void addWeek(const std::vector<std::string>& songs, int weekNum,
                 std::optional<std::vector<std::string>> songCharacters);
    int getWeekNumbFromSong(const std::string& songName) const;
    void changeSelection(int change = 0);

    // The names of the regular ".velkReplay" files of the replay folder, in byte order.
    static std::vector<std::string> replayFiles();
};
