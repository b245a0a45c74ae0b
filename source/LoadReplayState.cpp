/*
 * Builds the menu of saved replays and starts the chosen one. create() reads the folder once into
 * two parallel lists, the labels shown and the file names behind them, and fills a song-to-week
 * table. changeSelection() moves the cursor and reloads the chosen file for its details. On
 * ACCEPT, update() loads the file again, checks version and chart, fills the shared play session
 * and switches to the play screen. The session must be complete before the switch, because the
 * level name is built from its week.
 */
#include "LoadReplayState.h"

#include <algorithm>
#include <filesystem>

#include "Alphabet.h"
#include "Controls.h"
#include "CoolUtil.h"
#include "Highscore.h"
#include "LoadingState.h"
#include "OptionsMenu.h"
#include "Paths.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "Replay.h"
#include "ResultsScreen.h"
#include "Song.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGroup.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"

namespace {
constexpr const char* kNoReplays = "No Replays...";

// The size test comes first because the subtraction is unsigned: for "a.txt" (5) and ".velkReplay"
// (11) it would wrap to a huge offset and compare() would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

LoadReplayState::LoadReplayState() = default;

// Uses the error_code overloads, so a folder that is absent or can't be opened gives an empty list
// instead of an exception. An error partway ends the loop and keeps the names found so far.
std::vector<std::string> LoadReplayState::replayFiles() {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(Replay::folder(), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // is_regular_file() follows links, so a link to a regular file would pass it; that is why
        // is_symlink() is asked as well.
        std::error_code fec;
        // Only regular files: folders, links to elsewhere and devices are no replays.
        if (!it->is_regular_file(fec) || it->is_symlink(fec)) continue;
        std::string name = it->path().filename().string();
        if (endsWith(name, ".velkReplay")) names.push_back(name);
    }
    // Directory iteration has no defined order; sorting gives the rows the same order on each
    // visit.
    std::sort(names.begin(), names.end());
    return names;
}

void LoadReplayState::addSong(const std::string& songName, int weekNum, const std::string& songCharacter) {
    songs.emplace_back(songName, weekNum, songCharacter);
}

// Pairs each song with a character. A one-entry list serves every song, since k then stays 0; a
// longer list is walked in step, and its last entry covers songs beyond its end. Without a list
// the character is "bf". A list that is passed must hold at least one entry, because back() is the
// fallback.
void LoadReplayState::addWeek(const std::vector<std::string>& list, int weekNum,
                              std::optional<std::vector<std::string>> songCharacters) {
    std::vector<std::string> chars = songCharacters ? *songCharacters : std::vector<std::string>{"bf"};
    size_t k = 0;
    for (const std::string& song : list) {
        addSong(song, weekNum, k < chars.size() ? chars[k] : chars.back());
        if (chars.size() > 1) ++k;
    }
}

// The match is exact, including case and hyphens, and the last match wins. "Roses" gives 6; a song
// outside the table gives 0.
int LoadReplayState::getWeekNumbFromSong(const std::string& songName) const {
    int week = 0;
    for (const SongMetadata& s : songs)
        if (s.songName == songName) week = s.week;
    return week;
}

void LoadReplayState::create() {
    auto menuBG = std::make_shared<FlxSprite>();
    menuBG->loadGraphic(Paths::image("menuDesat"));
    menuBG->color = FlxColor(0xFFEA71FD);
    menuBG->setGraphicSize(static_cast<int>(menuBG->width * 1.1));
    // The hitbox has to follow the scaling before centring, since screenCenter() works from width
    // and height. An image 1280 wide is centred as 1408.
    menuBG->updateHitbox();
    menuBG->screenCenter();
    menuBG->antialiasing = true;

    controlsStrings = replayFiles();
    std::string listing;
    for (const auto& n : controlsStrings) listing += (listing.empty() ? "" : ",") + n;
    TRACE("[" + listing + "]");

    addWeek({"Bopeebo", "Fresh", "Dadbattle"}, 1, std::vector<std::string>{"dad"});
    addWeek({"Spookeez", "South", "Monster"}, 2, std::vector<std::string>{"spooky"});
    addWeek({"Pico", "Philly", "Blammed"}, 3, std::vector<std::string>{"pico"});
    addWeek({"Satin-Panties", "High", "Milf"}, 4, std::vector<std::string>{"mom"});
    addWeek({"Cocoa", "Eggnog", "Winter-Horrorland"}, 5,
            std::vector<std::string>{"parents-christmas", "parents-christmas", "monster-christmas"});
    addWeek({"Senpai", "Roses", "Thorns"}, 6, std::vector<std::string>{"senpai", "senpai", "spirit"});

    // Turns each file name into its label in place and keeps the original in actualNames at the
    // same index. The label is the part before the first "time" plus the difficulty in capitals:
    // "x-time5.velkReplay" with a difficulty named "Hard" becomes "x- HARD". A name without "time"
    // is kept whole, and an unknown difficulty adds just the space.
    for (size_t i = 0; i < controlsStrings.size(); ++i) {
        const std::string name = controlsStrings[i];
        actualNames.push_back(name);
        auto rep = Replay::LoadReplay(name);
        const size_t at = name.find("time");
        const auto diff = CoolUtil::difficultyFromInt(rep->replay.songDiff);
        controlsStrings[i] = (at == std::string::npos ? name : name.substr(0, at)) + " " +
                             (diff ? eng::text::toUpper(*diff) : std::string());
    }
    // The placeholder keeps the list from being empty, so the wrap-around and the index in
    // update() have a row to land on. actualNames stays empty, which is how the placeholder is
    // told from a file.
    if (controlsStrings.empty()) controlsStrings.push_back(kNoReplays);

    add(menuBG);
    grpControls = std::make_shared<FlxTypedGroup<Alphabet>>();
    add(grpControls);
    for (size_t i = 0; i < controlsStrings.size(); ++i) {
        // Rows start 70 pixels apart, so row 2 begins at 170.
        auto row = std::make_shared<Alphabet>(0, 30 + 70.0 * double(i), controlsStrings[i], true, false);
        row->isMenuItem = true;
        row->targetY = double(i);
        grpControls->add(row);
    }

    versionShit = std::make_shared<FlxText>(
        5, FlxG::height - 34, 0,
        "Replay Loader (ESCAPE TO GO BACK)\nNOTICE!!!! Replays are in a beta stage, and they are probably not 100% "
        "correct. expect misses and other stuff that isn't there!\n",
        12);
    versionShit->scrollFactor = {0, 0};
    versionShit->setFormat("VCR OSD Mono", 16, FlxColor::WHITE, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE,
                           FlxColor::BLACK);
    add(versionShit);

    poggerDetails = std::make_shared<FlxText>(5, 34, 0, "Replay Details - \nnone", 12);
    poggerDetails->scrollFactor = {0, 0};
    poggerDetails->setFormat("VCR OSD Mono", 16, FlxColor::WHITE, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE,
                             FlxColor::BLACK);
    add(poggerDetails);

    // Runs last because it writes to poggerDetails and walks grpControls, which must both exist by
    // now. A change of 0 fills in the details of the first row, and also plays the scroll sound.
    changeSelection(0);
    MusicBeatState::create();
}

// Moves the cursor, wrapping at both ends: with 3 rows, -1 from row 0 gives 2, and +1 from row 2
// gives 0. A step beyond either end lands on the opposite end whatever its size.
void LoadReplayState::changeSelection(int change) {
    FlxG::sound->play(Paths::sound("scrollMenu"), 0.4);
    const int count = int(controlsStrings.size());
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    // An empty list has no file: its details are those of an unreadable one.
    const std::string name = curSelected < int(actualNames.size()) ? actualNames[size_t(curSelected)] : std::string();
    auto rep = Replay::LoadReplay(name);
    const ReplayRecord& r = rep->replay;
    if (!rep->readable) {
        poggerDetails->setText("Replay Details - \nUnreadable replay file (not useable!)\n");
    } else {
        // The version is just reported here; the same comparison in update() decides whether the
        // replay may start.
        poggerDetails->setText("Replay Details - \nDate Created: " + r.timestamp + "\nSong: " + r.songName +
                               "\nReplay Version: " + r.replayGameVer + " (" +
                               (r.replayGameVer == Replay::version ? "Latest" : "OUTDATED not useable!") + ")\n");
    }

    // targetY is the distance from the cursor: with row 1 chosen, rows 0, 1 and 2 get -1, 0 and 1,
    // and the one at 0 is drawn fully opaque. Null members are skipped without using up a number.
    int k = 0;
    for (auto& item : grpControls->members) {
        if (!item) continue;
        item->targetY = k - curSelected;
        item->alpha = item->targetY == 0 ? 1 : 0.6;
        ++k;
    }
}

void LoadReplayState::update(double elapsed) {
    MusicBeatState::update(elapsed);
    auto c = controls();
    if (!c) return;
    if (c->get_BACK()) {
        FlxG::switchState(std::make_shared<OptionsMenu>());
        // Leaves at once, so a direction or ACCEPT pressed in the same update can't act after the
        // switch was requested.
        return;
    }
    if (c->get_UP_P()) changeSelection(-1);
    if (c->get_DOWN_P()) changeSelection(1);
    // Comes after the direction keys, so ACCEPT in the same update takes the newly chosen row.
    if (c->get_ACCEPT() && controlsStrings[size_t(curSelected)] != kNoReplays &&
        curSelected < int(actualNames.size())) {
        const std::string name = actualNames[size_t(curSelected)];
        TRACE("loading " + name);
        auto rep = Replay::LoadReplay(name);
        // Stored before the checks below; each refusal has to clear both fields again, or the
        // session would still announce a replay.
        playSession().rep = rep;
        playSession().loadRep = true;
        const ReplayRecord& r = rep->replay;
        if (rep->readable && r.replayGameVer == Replay::version) {
            const std::string chart = Highscore::formatSong(ResultsScreen::chartKey(r.songName, true), r.songDiff);
            eng::Value song = Song::loadFromJson(chart, r.songName);
            if (song.isNull()) {
                TRACE("the chart " + chart + " of the replay " + name + " could not be loaded");
                FlxG::sound->play(Paths::sound("cancelMenu"));
                playSession().rep = nullptr;
                playSession().loadRep = false;
                return;
            }
            playSession().SONG = song;
            playSession().isStoryMode = false;
            playSession().storyDifficulty = r.songDiff;
            // Must be set before getNextState(), which names the asset level after it: "Roses"
            // leads to "week6".
            playSession().storyWeek = getWeekNumbFromSong(r.songName);
            FlxG::switchState(LoadingState::getNextState(std::make_shared<PlayState>()));
        } else {
            // Another version, or a file that could not be read: refused, the screen stays.
            TRACE("the replay " + name + " is unreadable or of another version");
            playSession().rep = nullptr;
            playSession().loadRep = false;
        }
    }
}

// Members listed here are reachable by name through reflection; songs and the two text fields are
// left out.
ECLASS_REGISTER(LoadReplayState, .constructor<>()
                                     .field("curSelected", &LoadReplayState::curSelected)
                                     .field("controlsStrings", &LoadReplayState::controlsStrings)
                                     .field("actualNames", &LoadReplayState::actualNames)
                                     .method("changeSelection", &LoadReplayState::changeSelection))
