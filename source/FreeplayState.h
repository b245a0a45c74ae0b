#pragma once
// Free play: the list of single songs from "data/freeplaySonglist.txt" with health icons, the best
// score and difficulty of the selection and a preview of its instrumental; ACCEPT plays the song
// outside story mode, X opens the options menu in challenge mode, BACK returns to the main menu.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MenuFilters.h"
#include "MusicBeatState.h"
#include "SongMetadata.h"

class Alphabet;
class FlxText;
class HealthIcon;
template <class T>
class FlxTypedGroup;

class FreeplayState : public MusicBeatState {
    ECLASS(FreeplayState, MusicBeatState)
public:
    FreeplayState();

    // Set by X; the options menu copies it when built and clears it when it returns here.
    static bool isChallenge;

    std::vector<SongMetadata> songs;
    MenuFilters colorFilters;
    int curSelected = 0;
    int curDifficulty = 1;
    std::shared_ptr<FlxText> scoreText;
    std::shared_ptr<FlxText> diffText;
    std::shared_ptr<FlxText> comboText;
    std::shared_ptr<FlxText> infoText;
    int lerpScore = 0;
    int intendedScore = 0;
    std::string combo;
    std::shared_ptr<FlxTypedGroup<Alphabet>> grpSongs;
    std::vector<std::shared_ptr<HealthIcon>> iconArray;

    void create() override;
    void update(double elapsed) override;
    void changeSelection(int change = 0);
    void changeDiff(int change = 0);
    void addSong(const std::string& songName, int weekNum, const std::optional<std::string>& songCharacter);
    void addWeek(const std::vector<std::string>& songList, int weekNum,
                 std::optional<std::vector<std::string>> songCharacters = std::nullopt);

    // The list file's lines as songs ("name:character:week"; empty lines skipped).
    static std::vector<SongMetadata> parseSongList(const std::vector<std::string>& lines);
    // Best-score key of a title: blanks as "-", then "Dad-Battle" -> "Dadbattle", "Philly-Nice" -> "Philly".
    static std::string scoreKey(const std::string& songName);
};
