// The story menu: weeks, characters, tracks, difficulty and the week start.
//
// [SECTION] Week table and names
// [SECTION] Creation
// [SECTION] Per frame
// [SECTION] Selection
// [SECTION] Starting a week
// [SECTION] By-name access
#include "StoryMenuState.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "Controls.h"
#include "Discord.h"
#include "Highscore.h"
#include "LoadingState.h"
#include "MainMenuState.h"
#include "MenuCharacter.h"
#include "MenuItem.h"
#include "Paths.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "Song.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGroup.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTimer.h"
#include "flixel/FlxTransitionableState.h"
#include "flixel/FlxTween.h"
#include "input/FlxGamepad.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxGamepadManager.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"

// [SECTION] Week table and names
std::vector<bool> StoryMenuState::weekUnlocked(9, true);
// Opened by startWeek for week 8 unless the environment variable read there replaces it.
std::string StoryMenuState::downloadURL = "https://vsquorvex.example/download";

namespace {
// The lambda takes unsigned char because std::toupper is undefined for negative values, which
// plain char can hold for bytes above 127.
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}
}  // namespace

StoryMenuState::StoryMenuState(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)) {
    // weekData, weekCharacters and weekNames are all indexed by curWeek without a range check, so
    // they must keep the same number of rows, nine here. The last row holds four lines of
    // announcement text instead of song titles; startWeek treats index 8 separately and never
    // loads a chart from it.
    weekData = {{"Tutorial"},
                {"Bopeebo", "Fresh", "Dad Battle"},
                {"Spookeez", "South", "Monster"},
                {"Pico", "Philly Nice", "Blammed"},
                {"Satin Panties", "High", "Milf"},
                {"Cocoa", "Eggnog", "Winter Horrorland"},
                {"Senpai", "Roses", "Thorns"},
                {"Vembri", "Overload", "BSOD"},
                {"New modes, songs,", "Story, features,", "characters", "and way more"}};
    // The columns are the left, middle and right figure, matching the order in which create fills
    // grpWeekCharacters.
    weekCharacters = {{"", "bf", "gf"},       {"dad", "bf", "gf"},     {"spooky", "bf", "gf"},
                      {"pico", "bf", "gf"},   {"mom", "bf", "gf"},     {"parents-christmas", "bf", "gf"},
                      {"senpai", "bf", "gf"}, {"quorvex", "bf", "gf"}, {"", "bf", "gf"}};
    weekNames = {"",
                 "Daddy Dearest",
                 "Spooky Month",
                 "PICO",
                 "MOMMY MUST MURDER",
                 "RED SNOW",
                 "Hating Simulator ft. Tervashi",
                 "Pellodine",
                 "WOAAHHH"};
    // Same position and size as the yellow band in create, so it covers that band completely when
    // visible.
    quorvexBG = std::make_shared<FlxSprite>(0, 56);
    quorvexBG->makeGraphic(FlxG::width, 400, 0xFF8E32F9);
}

// An index outside weekUnlocked counts as locked. The table can be replaced by name with a shorter
// one, so it is checked against its own size and not against weekData.
bool StoryMenuState::weekIsOpen(int week) {
    return week >= 0 && static_cast<size_t>(week) < weekUnlocked.size() && weekUnlocked[static_cast<size_t>(week)];
}

// Blanks become dashes first, and the two aliases are compared in that dashed form, so the order
// matters: "Dad Battle" turns into "Dad-Battle", then "Dadbattle", and formatSong adds the
// difficulty. "Satin Panties" has no alias and stays "Satin-Panties".
std::string StoryMenuState::chartName(const std::string& song, int difficulty) {
    std::string name = song;
    std::replace(name.begin(), name.end(), ' ', '-');
    if (name == "Dad-Battle") name = "Dadbattle";
    if (name == "Philly-Nice") name = "Philly";
    return Highscore::formatSong(name, difficulty);
}

// [SECTION] Creation
void StoryMenuState::create() {
    DiscordClient::changePresence("In the Story Mode Menu", std::nullopt);
    // The band was drawn at construction, before the switch that clears the unused graphics.
    quorvexBG->makeGraphic(FlxG::width, 400, 0xFF8E32F9);
    // Hidden until update has looked at curWeek.
    quorvexBG->visible = false;
    colorFilters.install();
    transIn = FlxTransitionableState::defaultTransIn;
    transOut = FlxTransitionableState::defaultTransOut;

    // Restarts the menu music only when a music object exists but has stopped; music that is still
    // playing carries on without a break.
    if (FlxG::sound->music && !FlxG::sound->music->playing()) FlxG::sound->playMusic(Paths::music("freakyMenu"));

    persistentUpdate = persistentDraw = true;

    // The number is a placeholder; update overwrites the text on its first run.
    scoreText = std::make_shared<FlxText>(10, 10, 0, "SCORE: 49324858", 36);
    scoreText->setFormat("VCR OSD Mono", 32);

    txtWeekTitle = std::make_shared<FlxText>(FlxG::width * 0.7, 10, 0, "", 32);
    txtWeekTitle->setFormat("VCR OSD Mono", 32, FlxColor::WHITE, FlxTextAlign::RIGHT);
    txtWeekTitle->alpha = 0.7;

    const std::string rankText = Paths::font("vcr.ttf");
    auto ui = Paths::getSparrowAtlas("campaign_menu_UI_assets");

    // Created early because the week items are placed below it, but added to the screen much later
    // so that it covers items scrolling up behind it.
    auto yellowBG = std::make_shared<FlxSprite>(0, 56);
    yellowBG->makeGraphic(FlxG::width, 400, 0xFFF9CF51);

    // Added first, so the black bar and the bands are drawn over the week titles.
    grpWeekText = std::make_shared<FlxTypedGroup<MenuItem>>();
    add(grpWeekText);

    auto blackBar = std::make_shared<FlxSprite>(0, 0);
    blackBar->makeGraphic(FlxG::width, 56, FlxColor::BLACK);
    add(blackBar);

    grpWeekCharacters = std::make_shared<FlxTypedGroup<MenuCharacter>>();
    grpLocks = std::make_shared<FlxTypedGroup<FlxSprite>>();
    add(grpLocks);

    TRACE("Line 70");
    for (size_t i = 0; i < weekData.size(); ++i) {
        // The first item starts at 56 + 400 + 10 = 466. With items 100 high, the one at index 2 is
        // moved down by 2 * 120 to 706.
        auto weekThing = std::make_shared<MenuItem>(0, yellowBG->y + yellowBG->height + 10, static_cast<int>(i));
        weekThing->y += (weekThing->height + 20) * static_cast<double>(i);
        // targetY is the item's distance in rows from the chosen week; changeWeek later recomputes
        // it as the index minus curWeek.
        weekThing->targetY = static_cast<double>(i);
        grpWeekText->add(weekThing);
        weekThing->screenCenter(FlxAxes::X);
        weekThing->antialiasing = true;
        if (!weekIsOpen(static_cast<int>(i))) {
            // Stands 10 pixels right of the centred title, so it has to come after screenCenter.
            // Its y is filled in by update, which follows the moving title.
            auto lock = std::make_shared<FlxSprite>(weekThing->width + 10 + weekThing->x);
            lock->setFrames(ui);
            lock->animation.addByPrefix("lock", "lock");
            lock->animation.play("lock");
            // Carries the week index, since the lock's position in grpLocks differs from it as
            // soon as an earlier week is open.
            lock->ID = static_cast<int>(i);
            lock->antialiasing = true;
            grpLocks->add(lock);
        }
    }

    TRACE("Line 96");
    // The order is fixed: updateText pairs these with the columns of weekCharacters, and
    // selectWeek animates index 0 as the left figure and index 1 as the middle one.
    grpWeekCharacters->add(std::make_shared<MenuCharacter>(0, 100, 0.5, false));
    grpWeekCharacters->add(std::make_shared<MenuCharacter>(450, 25, 0.9, true));
    grpWeekCharacters->add(std::make_shared<MenuCharacter>(850, 100, 0.5, true));

    difficultySelectors = std::make_shared<FlxTypedGroup<FlxSprite>>();
    add(difficultySelectors);

    TRACE("Line 124");
    // An empty week list puts the arrows at the origin instead of reading a missing first item.
    auto first = grpWeekText->members.empty() ? nullptr : grpWeekText->members[0];
    leftArrow = std::make_shared<FlxSprite>(first ? first->x + first->width + 10 : 0, first ? first->y + 10 : 0);
    leftArrow->setFrames(ui);
    leftArrow->animation.addByPrefix("idle", "arrow left");
    leftArrow->animation.addByPrefix("press", "arrow push left");
    leftArrow->animation.play("idle");
    difficultySelectors->add(leftArrow);

    sprDifficulty = std::make_shared<FlxSprite>(leftArrow->x + 130, leftArrow->y);
    sprDifficulty->setFrames(ui);
    sprDifficulty->animation.addByPrefix("easy", "EASY");
    sprDifficulty->animation.addByPrefix("normal", "NORMAL");
    sprDifficulty->animation.addByPrefix("hard", "HARD");
    sprDifficulty->animation.addByPrefix("rage", "RAGE");
    sprDifficulty->animation.play("easy");
    // A change of 0 applies the current difficulty to the new sprite. It needs leftArrow and
    // sprDifficulty to exist, and it must run before rightArrow is placed, because that position
    // uses the label's width.
    changeDifficulty(0);
    difficultySelectors->add(sprDifficulty);

    rightArrow = std::make_shared<FlxSprite>(sprDifficulty->x + sprDifficulty->width + 50, leftArrow->y);
    rightArrow->setFrames(ui);
    rightArrow->animation.addByPrefix("idle", "arrow right");
    rightArrow->animation.addByPrefix("press", "arrow push right", 24, false);
    rightArrow->animation.play("idle");
    difficultySelectors->add(rightArrow);

    TRACE("Line 150");
    // Everything added from here on lies over the week titles, with the figures in front of both
    // bands.
    add(yellowBG);
    add(quorvexBG);
    add(grpWeekCharacters);

    txtTracklist = std::make_shared<FlxText>(FlxG::width * 0.05, yellowBG->x + yellowBG->height + 100, 0, "Tracks", 32);
    txtTracklist->setAlignment(FlxTextAlign::CENTER);
    txtTracklist->setFont(rankText);
    txtTracklist->color = 0xFFE55777;
    add(txtTracklist);
    add(scoreText);
    add(txtWeekTitle);

    // Needs the figures and the track list created above, as it writes to both.
    updateText();
    MusicBeatState::create();
    TRACE("Line 165");
}

// [SECTION] Per frame
void StoryMenuState::update(double elapsed) {
    // Moves the shown score half of the remaining gap per frame, whatever the frame time: from 0
    // towards 1000 it shows 500, 750, 875.
    lerpScore = static_cast<int>(std::floor(lerpScore + (intendedScore - lerpScore) * 0.5));
    // Weeks 7 and 8 get this band; the others show the yellow one beneath it.
    quorvexBG->visible = curWeek >= 7;
    scoreText->setText("WEEK SCORE:" + std::to_string(lerpScore));

    colorFilters.update();

    txtWeekTitle->setText(upper(weekNames[static_cast<size_t>(curWeek)]));
    // Recomputed each frame because the text width changes with the week: 1280 wide with a 300
    // wide title gives x = 970.
    txtWeekTitle->x = FlxG::width - (txtWeekTitle->width + 10);

    difficultySelectors->visible = weekIsOpen(curWeek);

    // Locks hold no motion of their own and copy the height of the title they belong to. The ID is
    // checked against the group before it is used as an index.
    for (auto& lock : grpLocks->members)
        if (lock && lock->ID >= 0 && static_cast<size_t>(lock->ID) < grpWeekText->members.size())
            lock->y = grpWeekText->members[static_cast<size_t>(lock->ID)]->y;

    auto c = controls();
    // Once BACK has been accepted, no further input is handled while the state switch is pending.
    if (!movedBack) {
        // Blocks browsing after a week was chosen, so curWeek and curDifficulty cannot move
        // through these inputs before startWeek reads them.
        if (!selectedWeek) {
            if (auto pad = FlxG::gamepads ? FlxG::gamepads->lastActive : nullptr) {
                if (pad->justPressed(FlxGamepadInputID::DPAD_UP)) changeWeek(-1);
                if (pad->justPressed(FlxGamepadInputID::DPAD_DOWN)) changeWeek(1);
                rightArrow->animation.play(pad->pressed(FlxGamepadInputID::DPAD_RIGHT) ? "press" : "idle");
                leftArrow->animation.play(pad->pressed(FlxGamepadInputID::DPAD_LEFT) ? "press" : "idle");
                if (pad->justPressed(FlxGamepadInputID::DPAD_RIGHT)) changeDifficulty(1);
                if (pad->justPressed(FlxGamepadInputID::DPAD_LEFT)) changeDifficulty(-1);
            }
            if (FlxG::keys->justPressed(FlxKey::UP)) changeWeek(-1);
            if (FlxG::keys->justPressed(FlxKey::DOWN)) changeWeek(1);
            if (c) {
                rightArrow->animation.play(c->get_RIGHT() ? "press" : "idle");
                leftArrow->animation.play(c->get_LEFT() ? "press" : "idle");
                if (c->get_RIGHT_P()) changeDifficulty(1);
                if (c->get_LEFT_P()) changeDifficulty(-1);
            }
        }
        // Outside the selectedWeek test, so a repeated ACCEPT does reach selectWeek, which ignores
        // it while weekTimer_ is set.
        if (c && c->get_ACCEPT()) selectWeek();
    }

    // Tested after ACCEPT: if both arrive in one frame on an open week, selectedWeek is already
    // true and the week start wins.
    if (c && c->get_BACK() && !movedBack && !selectedWeek) {
        FlxG::sound->play(Paths::sound("cancelMenu"));
        movedBack = true;
        FlxG::switchState(std::make_shared<MainMenuState>());
    }

    MusicBeatState::update(elapsed);
}

// [SECTION] Selection
void StoryMenuState::changeWeek(int change) {
    // Overshooting goes to the opposite end rather than by remainder. With nine weeks, 8 + 1 gives
    // 0 and 0 - 1 gives 8, but 7 + 5 also gives 0. This keeps curWeek a valid index for the week
    // tables.
    const int n = static_cast<int>(weekData.size());
    curWeek += change;
    if (curWeek >= n) curWeek = 0;
    if (curWeek < 0) curWeek = n - 1;
    for (size_t i = 0; i < grpWeekText->members.size(); ++i) {
        auto& item = grpWeekText->members[i];
        if (!item) continue;
        item->targetY = static_cast<double>(i) - curWeek;
        // A locked week stays dimmed even while it is the chosen one.
        item->alpha = (item->targetY == 0 && weekIsOpen(curWeek)) ? 1.0 : 0.6;
    }
    FlxG::sound->play(Paths::sound("scrollMenu"));
    updateText();
}

// Steps through 0 easy, 1 normal and 2 hard, wrapping at both ends: 2 + 1 gives 0 and 0 - 1 gives
// 2. The label, its horizontal offset and the target score all follow the new value.
void StoryMenuState::changeDifficulty(int change) {
    curDifficulty += change;
    if (curDifficulty < 0) curDifficulty = 2;
    if (curDifficulty > 2) curDifficulty = 0;
    sprDifficulty->offset.x = 0;
    switch (curDifficulty) {
        case 0:
            sprDifficulty->animation.play("easy");
            sprDifficulty->offset.x = 20;
            break;
        case 1:
            sprDifficulty->animation.play("normal");
            sprDifficulty->offset.x = 70;
            break;
        default:
            sprDifficulty->animation.play("hard");
            sprDifficulty->offset.x = 20;
            break;
    }
    // The label restarts transparent and 15 pixels above the arrow's y, then the tween fades it in
    // while lowering it to 15 pixels below, within 0.07 seconds.
    sprDifficulty->alpha = 0;
    sprDifficulty->y = leftArrow->y - 15;
    intendedScore = static_cast<int>(Highscore::getWeekScore(curWeek, curDifficulty));
    FlxTween::tween(sprDifficulty, {{"y", leftArrow->y + 15}, {"alpha", 1.0}}, 0.07);
}

// Refreshes what depends on curWeek: figures, track list and target score. The title text is left
// to update, which sets it each frame.
void StoryMenuState::updateText() {
    const auto& chars = weekCharacters[static_cast<size_t>(curWeek)];
    for (size_t i = 0; i < grpWeekCharacters->members.size() && i < chars.size(); ++i)
        if (grpWeekCharacters->members[i]) grpWeekCharacters->members[i]->setCharacter(chars[i]);

    // Week 1 reads TRACKS, a blank line, then BOPEEBO, FRESH and DAD BATTLE on lines of their own.
    std::string text = "Tracks\n";
    for (const auto& song : weekData[static_cast<size_t>(curWeek)]) text += "\n" + song;
    txtTracklist->setText(upper(text) + "\n");
    // Centred again after the text is set, because the width depends on the longest title. The
    // shift then moves it left by 35 percent of the screen, 448 pixels at a width of 1280.
    txtTracklist->screenCenter(FlxAxes::X);
    txtTracklist->x -= FlxG::width * 0.35;

    intendedScore = static_cast<int>(Highscore::getWeekScore(curWeek, curDifficulty));
}

// [SECTION] Starting a week
void StoryMenuState::selectWeek() {
    // ACCEPT on a locked week does nothing, not even a sound.
    if (!weekIsOpen(curWeek)) return;
    // The week starts once: a repeated ACCEPT while its timer runs changes nothing.
    if (weekTimer_) return;

    auto& item = grpWeekText->members[static_cast<size_t>(curWeek)];
    // Confirmation sound and animations play once per start; startWeek clears the flag if the
    // chart fails to load.
    if (!stopspamming) {
        FlxG::sound->play(Paths::sound("confirmMenu"));
        if (item) item->startFlashing();
        if (auto middle = grpWeekCharacters->members[1]) middle->animation.play("bfConfirm");
        // In this week the left figure gets an animation of its own as well.
        if (curWeek == 7) {
            TRACE("POINTTTTT!!!!!!!!!!!!!!");
            if (auto left = grpWeekCharacters->members[0]) left->animation.play("HEPOINT");
        }
        stopspamming = true;
    }

    const auto& playlist = weekData[static_cast<size_t>(curWeek)];
    // The session is prepared before the timer starts, so the playlist, difficulty and cleared
    // counters are in place when startWeek runs.
    playSession().storyPlaylist = playlist;
    playSession().isStoryMode = true;
    selectedWeek = true;
    playSession().storyDifficulty = curDifficulty;

    // The chained assignment clears all five counters; story totals start from zero with each
    // week.
    playSession().sicks = playSession().bads = playSession().shits = playSession().goods =
        playSession().campaignMisses = 0;
    playSession().highestCombo = 0;
    playSession().storyWeek = curWeek;
    playSession().campaignScore = 0;

    // The menu owns the timer and the timer owns this callback, so a shared pointer here would
    // form a cycle. With the weak one the callback does nothing if the menu is gone before the
    // second has passed.
    std::weak_ptr<StoryMenuState> self = std::static_pointer_cast<StoryMenuState>(shared_from_this());
    weekTimer_ = std::make_shared<FlxTimer>();
    weekTimer_->start(1, [self](FlxTimer&) {
        if (auto s = self.lock()) s->startWeek();
    });
}

// Runs one second after selectWeek. It either opens the download page, enters the play screen with
// the first chart, or hands control back to the menu when that chart cannot be read.
void StoryMenuState::startWeek() {
    if (curWeek == 8) {
        TRACE("cutscene!");
        std::string url = downloadURL;
        // A set variable wins over downloadURL, even when its value is empty.
        if (const char* v = std::getenv("VELK_DOWNLOAD_URL")) url = v;
        fancyOpenURL(url);
        FlxG::switchState(LoadingState::getNextState(std::make_shared<MainMenuState>(), true));
        return;
    }
    // Takes the first title, so every week that reaches this line needs at least one song in
    // weekData.
    const std::string& firstSong = weekData[static_cast<size_t>(curWeek)][0];
    const std::string chart = chartName(firstSong, curDifficulty);
    // The chart name has blanks and aliases resolved, while the folder is passed as the plain
    // title and resolved by loadFromJson.
    eng::Value song = Song::loadFromJson(chart, firstSong);
    if (song.isNull()) {
        // The chart could not be read: say so and give the menu back.
        TRACE("could not load the chart " + chart + " of week " + std::to_string(curWeek));
        FlxG::sound->play(Paths::sound("cancelMenu"));
        if (auto& item = grpWeekText->members[static_cast<size_t>(curWeek)]) {
            // Undoes the startFlashing call of selectWeek, so the title stops blinking once the
            // menu is usable again.
            item->isFlashing = false;
            item->flashingInt = 0;
        }
        // These three are released together: selectedWeek would keep browsing and BACK blocked,
        // stopspamming would mute the next confirmation, and a weekTimer_ left set would make
        // selectWeek return early.
        selectedWeek = false;
        stopspamming = false;
        weekTimer_.reset();
        return;
    }
    // Reached only with a chart that parsed, so the previous SONG stays in place after a failed
    // load.
    playSession().SONG = song;
    FlxG::switchState(LoadingState::getNextState(std::make_shared<PlayState>(), true));
}

// [SECTION] By-name access
ECLASS_REGISTER(
    StoryMenuState,
    .constructor<std::shared_ptr<TransitionData>, std::shared_ptr<TransitionData>>()
        .propertyFn("filters", &menu_filters::getFilters<StoryMenuState>, &menu_filters::setFilters<StoryMenuState>)
        .propertyFn("filterMap", &menu_filters::getFilterMap<StoryMenuState>,
                    &menu_filters::setFilterMap<StoryMenuState>)
        .propertyFn("onlyonce1", &menu_filters::getOnce<StoryMenuState, 0>, &menu_filters::setOnce<StoryMenuState, 0>)
        .propertyFn("onlyonce2", &menu_filters::getOnce<StoryMenuState, 1>, &menu_filters::setOnce<StoryMenuState, 1>)
        .propertyFn("onlyonce3", &menu_filters::getOnce<StoryMenuState, 2>, &menu_filters::setOnce<StoryMenuState, 2>)
        .propertyFn("onlyonce4", &menu_filters::getOnce<StoryMenuState, 3>, &menu_filters::setOnce<StoryMenuState, 3>)
        .field("scoreText", &StoryMenuState::scoreText)
        .field("weekData", &StoryMenuState::weekData)
        .field("curDifficulty", &StoryMenuState::curDifficulty)
        .field("weekCharacters", &StoryMenuState::weekCharacters)
        .field("weekNames", &StoryMenuState::weekNames)
        .field("txtWeekTitle", &StoryMenuState::txtWeekTitle)
        .field("curWeek", &StoryMenuState::curWeek)
        .field("txtTracklist", &StoryMenuState::txtTracklist)
        .field("grpWeekText", &StoryMenuState::grpWeekText)
        .field("grpWeekCharacters", &StoryMenuState::grpWeekCharacters)
        .field("grpLocks", &StoryMenuState::grpLocks)
        .field("difficultySelectors", &StoryMenuState::difficultySelectors)
        .field("sprDifficulty", &StoryMenuState::sprDifficulty)
        .field("leftArrow", &StoryMenuState::leftArrow)
        .field("rightArrow", &StoryMenuState::rightArrow)
        .field("quorvexBG", &StoryMenuState::quorvexBG)
        .field("movedBack", &StoryMenuState::movedBack)
        .field("selectedWeek", &StoryMenuState::selectedWeek)
        .field("stopspamming", &StoryMenuState::stopspamming)
        .field("lerpScore", &StoryMenuState::lerpScore)
        .field("intendedScore", &StoryMenuState::intendedScore)
        .staticField("weekUnlocked", &StoryMenuState::weekUnlocked)
        .staticField("downloadURL", &StoryMenuState::downloadURL)
        .method("changeWeek", &StoryMenuState::changeWeek, {eng::Value(0)})
        .method("changeDifficulty", &StoryMenuState::changeDifficulty, {eng::Value(0)})
        .method("updateText", &StoryMenuState::updateText)
        .method("selectWeek", &StoryMenuState::selectWeek))
