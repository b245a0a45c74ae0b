// The free-play menu: the song list, its rows and icons, best scores, difficulty and the preview.
//
// [SECTION] The song list
// [SECTION] Creation
// [SECTION] Per frame
// [SECTION] Selection
// [SECTION] By-name access
#include "FreeplayState.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Alphabet.h"
#include "Controls.h"
#include "CoolUtil.h"
#include "Discord.h"
#include "HealthIcon.h"
#include "Highscore.h"
#include "LoadingState.h"
#include "MainMenuState.h"
#include "OptionsMenu.h"
#include "Paths.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "Song.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGroup.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"
#include "input/FlxGamepad.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxGamepadManager.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"

// Static, so the value survives the switch to the next state; update() only ever raises it.
bool FreeplayState::isChallenge = false;

// [SECTION] The song list
FreeplayState::FreeplayState() : MusicBeatState(nullptr, nullptr) {}

// Reads lines of the form name:character:week. "Bopeebo:dad:1" gives all three, while a bare
// "Bopeebo" gives week 0 and no character.
std::vector<SongMetadata> FreeplayState::parseSongList(const std::vector<std::string>& lines) {
    std::vector<SongMetadata> out;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        std::vector<std::string> fields;
        size_t p = 0;
        for (;;) {
            size_t c = line.find(':', p);
            // Empty fields are kept so that later ones stay in place: in "Song::3" the week is
            // still 3 and the character is an empty string, not nullopt. Fields after the third
            // are ignored.
            fields.push_back(line.substr(p, c == std::string::npos ? std::string::npos : c - p));
            if (c == std::string::npos) break;
            p = c + 1;
        }
        std::optional<std::string> character;
        if (fields.size() > 1) character = fields[1];
        int week = 0;
        if (fields.size() > 2) {
            // An integer prefix as the week (a script engine's parseInt); anything else is 0.
            const std::string& w = fields[2];
            size_t i = 0;
            while (i < w.size() && std::isspace(static_cast<unsigned char>(w[i]))) ++i;
            // start includes the sign, digits does not, so the length limit below counts digits
            // alone. Nine digits always fit an int: "1234567890" becomes 123456789 instead of
            // making stoi throw.
            size_t start = i;
            if (i < w.size() && (w[i] == '-' || w[i] == '+')) ++i;
            size_t digits = i;
            while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i])) && i - digits < 9) ++i;
            // A lone sign or plain text has no digits; stoi would throw on it, so the week stays
            // 0. "12abc" gives 12.
            if (i > digits) week = std::stoi(w.substr(start, i - start));
        }
        out.emplace_back(fields[0], week, character);
    }
    return out;
}

std::string FreeplayState::scoreKey(const std::string& songName) {
    std::string key = songName;
    // Runs first because the two special names below are compared in their hyphenated form: "Dad
    // Battle" becomes "Dad-Battle", then "Dadbattle". Score lookups and chart loading both go
    // through this key, so a change here affects both.
    std::replace(key.begin(), key.end(), ' ', '-');
    if (key == "Dad-Battle") key = "Dadbattle";
    if (key == "Philly-Nice") key = "Philly";
    return key;
}

void FreeplayState::addSong(const std::string& songName, int weekNum, const std::optional<std::string>& songCharacter) {
    // Extends songs only. create() replaces that list and builds rows and icons from it, and
    // changeSelection() indexes iconArray by song position, so a song added afterwards also needs
    // its row and icon.
    songs.emplace_back(songName, weekNum, songCharacter);
}

void FreeplayState::addWeek(const std::vector<std::string>& songList, int weekNum,
                            std::optional<std::vector<std::string>> songCharacters) {
    // Without a list each song gets "dad".
    std::vector<std::string> chars = songCharacters ? *songCharacters : std::vector<std::string>{"dad"};
    size_t num = 0;
    for (const std::string& song : songList) {
        addSong(song, weekNum, num < chars.size() ? std::optional<std::string>(chars[num]) : std::nullopt);
        // A single character is shared by the whole week, so the index stays at 0. Otherwise they
        // pair up in order: with three songs and two characters, the third song gets none.
        if (chars.size() != 1) ++num;
    }
}

// [SECTION] Creation
void FreeplayState::create() {
    // Comes before the loop below, which makes one row and one icon for each song.
    songs = parseSongList(CoolUtil::coolTextFile(Paths::getPath("data/freeplaySonglist.txt", "TEXT", std::nullopt)));

    colorFilters.install();

    DiscordClient::changePresence("In the Freeplay Menu", std::nullopt);

    auto bg = std::make_shared<FlxSprite>();
    bg->loadGraphic(Paths::image("menuBGBlue"));
    add(bg);

    grpSongs = std::make_shared<FlxTypedGroup<Alphabet>>();
    add(grpSongs);
    for (size_t i = 0; i < songs.size(); ++i) {
        auto songText =
            std::make_shared<Alphabet>(0, 30 + 70.0 * static_cast<double>(i), songs[i].songName, true, false);
        songText->isMenuItem = true;
        // Provisional; changeSelection() sets it again relative to the selected row.
        songText->targetY = static_cast<double>(i);
        grpSongs->add(songText);
        auto icon = songs[i].songCharacter ? std::make_shared<HealthIcon>(*songs[i].songCharacter)
                                           : std::make_shared<HealthIcon>();
        icon->sprTracker = songText;
        // Position i must match songs[i], as changeSelection() uses one index for both. The icon
        // is added to the state rather than to grpSongs, so that the group holds only rows and its
        // positions match the songs too.
        iconArray.push_back(icon);
        add(icon);
    }

    // Created before the bar and the labels because they take their positions from it, but added
    // last so that it is drawn over the bar.
    scoreText = std::make_shared<FlxText>(FlxG::width * 0.7, 5, 0, "", 32);
    scoreText->setFormat(Paths::font("vcr.ttf"), 32, FlxColor::WHITE, FlxTextAlign::RIGHT);

    auto scoreBG = std::make_shared<FlxSprite>(scoreText->x - 6, 0);
    scoreBG->makeGraphic(static_cast<int>(FlxG::width * 0.35), 66, FlxColor::BLACK);
    scoreBG->alpha = 0.6;
    add(scoreBG);

    diffText = std::make_shared<FlxText>(scoreText->x, scoreText->y + 36, 0, "", 24);
    diffText->setFont(scoreText->font());
    add(diffText);

    comboText = std::make_shared<FlxText>(diffText->x + 100, diffText->y, 0, "", 24);
    comboText->setFont(diffText->font());
    add(comboText);

    infoText = std::make_shared<FlxText>(diffText->x + 130, diffText->y, 0, "Press X for challenges", 20);
    infoText->setFont(scoreText->font());
    add(infoText);

    add(scoreText);

    // A change of 0 moves nothing but fills in the score, the highlight, the preview and the
    // difficulty label. Both calls need the rows, icons and texts made above.
    changeSelection(0);
    changeDiff(0);
    MusicBeatState::create();
}

// [SECTION] Per frame
void FreeplayState::update(double elapsed) {
    MusicBeatState::update(elapsed);

    // Fades in the preview, which changeSelection() starts at volume 0: at 0.5 a second it takes
    // about 1.4 seconds to reach 0.7.
    if (FlxG::sound->music && FlxG::sound->music->volume() < 0.7)
        FlxG::sound->music->setVolume(FlxG::sound->music->volume() + 0.5 * FlxG::elapsed);

    // Closes 40% of the gap per frame, whatever the frame time: from 0 towards 1000 it shows 400,
    // 640, 784 and so on.
    lerpScore = static_cast<int>(std::floor(lerpScore + (intendedScore - lerpScore) * 0.4));
    colorFilters.update();
    // Without this snap a rising score would never arrive: at 998 of 1000 the step is 0.8, and
    // floor gives 998 again.
    if (std::abs(lerpScore - intendedScore) <= 10) lerpScore = intendedScore;
    scoreText->setText("PERSONAL BEST:" + std::to_string(lerpScore));

    const bool upP = FlxG::keys->justPressed(FlxKey::UP);
    const bool downP = FlxG::keys->justPressed(FlxKey::DOWN);
    auto c = controls();
    const bool accepted = c && c->get_ACCEPT();
    // With no song the list cannot move and nothing can start; BACK and X still work.
    const bool any = !songs.empty();

    if (any) {
        // Pad and keyboard are read independently, so pressing down on both in one frame moves two
        // rows.
        if (auto pad = FlxG::gamepads ? FlxG::gamepads->lastActive : nullptr) {
            if (pad->justPressed(FlxGamepadInputID::DPAD_UP)) changeSelection(-1);
            if (pad->justPressed(FlxGamepadInputID::DPAD_DOWN)) changeSelection(1);
            if (pad->justPressed(FlxGamepadInputID::DPAD_LEFT)) changeDiff(-1);
            if (pad->justPressed(FlxGamepadInputID::DPAD_RIGHT)) changeDiff(1);
        }
        if (upP) changeSelection(-1);
        if (downP) changeSelection(1);
        if (FlxG::keys->justPressed(FlxKey::LEFT)) changeDiff(-1);
        if (FlxG::keys->justPressed(FlxKey::RIGHT)) changeDiff(1);
    }

    // There is no return after the switch, so X or an accepted song in the same frame can still
    // make a later request.
    if (c && c->get_BACK()) FlxG::switchState(std::make_shared<MainMenuState>());

    const bool challenge = FlxG::keys->justPressed(FlxKey::X);
    if (challenge) FlxG::switchState(std::make_shared<OptionsMenu>());
    // Challenge mode only when the switch to the options menu is the request that takes effect:
    // a song started in the same frame replaces it.
    bool songStarted = false;

    if (accepted && any) {
        // The index is in range as long as changeSelection() has kept it within the list.
        const SongMetadata& s = songs[static_cast<size_t>(curSelected)];
        const std::string key = scoreKey(s.songName);
        TRACE(s.songName);
        const std::string chart = Highscore::formatSong(key, curDifficulty);
        TRACE(chart);
        // The chart name comes from the adjusted key, while the second argument is the name as
        // listed.
        eng::Value song = Song::loadFromJson(chart, s.songName);
        if (song.isNull()) {
            // The chart could not be read: say so and stay on the list.
            TRACE("could not load the chart " + chart);
            FlxG::sound->play(Paths::sound("cancelMenu"));
        } else {
            songStarted = true;
            // The session is filled before the next state is built, so that state can read the new
            // song from the start. After a failed load it keeps its earlier contents.
            playSession().SONG = song;
            playSession().isStoryMode = false;
            playSession().storyDifficulty = curDifficulty;
            playSession().storyWeek = s.week;
            TRACE("CUR WEEK" + std::to_string(playSession().storyWeek));
            FlxG::switchState(LoadingState::getNextState(std::make_shared<PlayState>(), false));
        }
    }
    // Decided last because only the load result tells whether a song took over: with X and ACCEPT
    // together and an unreadable chart, the flag is still set.
    if (challenge && !songStarted) isChallenge = true;
}

// [SECTION] Selection
void FreeplayState::changeSelection(int change) {
    // Played before the empty check, so it sounds even when there is nothing to select, and also
    // when create() makes its first call.
    FlxG::sound->play(Paths::sound("scrollMenu"), 0.4);
    if (songs.empty()) return;
    const int n = static_cast<int>(songs.size());
    curSelected += change;
    // Passing an end jumps to the other end and does not carry the remainder: with five songs, -1
    // from 0 gives 4, and so does -3 from 1.
    if (curSelected < 0) curSelected = n - 1;
    if (curSelected >= n) curSelected = 0;

    const std::string key = scoreKey(songs[static_cast<size_t>(curSelected)].songName);
    // Only the target is set; update() moves the displayed number towards it.
    intendedScore = static_cast<int>(Highscore::getScore(key, curDifficulty));
    combo = Highscore::getCombo(key, curDifficulty);

    // Starts silent because update() raises the volume. It is called even for a change of 0.
    FlxG::sound->playMusic(Paths::inst(songs[static_cast<size_t>(curSelected)].songName), 0);

    for (auto& icon : iconArray) icon->alpha = 0.6;
    // Relies on there being an icon for each song; the index is not checked.
    iconArray[static_cast<size_t>(curSelected)]->alpha = 1;

    for (size_t j = 0; j < grpSongs->members.size(); ++j) {
        auto& row = grpSongs->members[j];
        // Empty slots are skipped but still counted, so j stays the song's position.
        if (!row) continue;
        // Distance from the selection in rows: with row 2 selected, row 0 gets -2 and row 3 gets
        // 1. The values are whole numbers, so comparing with 0 is exact.
        row->targetY = static_cast<double>(j) - curSelected;
        row->alpha = row->targetY == 0 ? 1.0 : 0.6;
    }
}

void FreeplayState::changeDiff(int change) {
    curDifficulty += change;
    // Keeps the value within 0 to 2, wrapping at both ends.
    if (curDifficulty < 0) curDifficulty = 2;
    if (curDifficulty > 2) curDifficulty = 0;
    // Scores are stored per difficulty, so both values are looked up again. With no songs this is
    // skipped, but the label below still changes.
    if (!songs.empty()) {
        const std::string key = scoreKey(songs[static_cast<size_t>(curSelected)].songName);
        intendedScore = static_cast<int>(Highscore::getScore(key, curDifficulty));
        combo = Highscore::getCombo(key, curDifficulty);
    }
    std::string d = CoolUtil::difficultyFromInt(curDifficulty).value_or("");
    // The unsigned char parameter matters: toupper is undefined for negative values other than
    // EOF, which a plain char can hold.
    std::transform(d.begin(), d.end(), d.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    diffText->setText(d);
}

// [SECTION] By-name access
ECLASS_REGISTER(
    FreeplayState,
    .propertyFn("filters", &menu_filters::getFilters<FreeplayState>, &menu_filters::setFilters<FreeplayState>)
        .propertyFn("filterMap", &menu_filters::getFilterMap<FreeplayState>, &menu_filters::setFilterMap<FreeplayState>)
        .propertyFn("onlyonce1", &menu_filters::getOnce<FreeplayState, 0>, &menu_filters::setOnce<FreeplayState, 0>)
        .propertyFn("onlyonce2", &menu_filters::getOnce<FreeplayState, 1>, &menu_filters::setOnce<FreeplayState, 1>)
        .propertyFn("onlyonce3", &menu_filters::getOnce<FreeplayState, 2>, &menu_filters::setOnce<FreeplayState, 2>)
        .propertyFn("onlyonce4", &menu_filters::getOnce<FreeplayState, 3>, &menu_filters::setOnce<FreeplayState, 3>)
        .field("curSelected", &FreeplayState::curSelected)
        .field("curDifficulty", &FreeplayState::curDifficulty)
        .field("scoreText", &FreeplayState::scoreText)
        .field("diffText", &FreeplayState::diffText)
        .field("comboText", &FreeplayState::comboText)
        .field("infoText", &FreeplayState::infoText)
        .field("lerpScore", &FreeplayState::lerpScore)
        .field("intendedScore", &FreeplayState::intendedScore)
        .field("combo", &FreeplayState::combo)
        .field("grpSongs", &FreeplayState::grpSongs)
        .field("iconArray", &FreeplayState::iconArray)
        .staticField("isChallenge", &FreeplayState::isChallenge)
        .method("changeSelection", &FreeplayState::changeSelection, {eng::Value(0)})
        .method("changeDiff", &FreeplayState::changeDiff, {eng::Value(0)}))
