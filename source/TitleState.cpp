// The title screen: the start-up duties, the intro and its beat table, confirmation and the version fetch.
//
// [SECTION] Creation: the start-up duties
// [SECTION] Per frame
// [SECTION] Intro
// [SECTION] Intro text lines
// [SECTION] Credit sprites
// [SECTION] By-name access
#include "TitleState.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "Alphabet.h"
#include "Conductor.h"
#include "CoolUtil.h"
#include "Discord.h"
#include "FreeplayState.h"
#include "Highscore.h"
#include "HttpsGet.h"
#include "MainMenuState.h"
#include "NGio.h"
#include "Paths.h"
#include "PlayerSettings.h"
#include "StoryMenuState.h"
#include "VelkEngineData.h"
#include "assets/LimeAssets.h"
#include "assets/OpenFLAssets.h"
#include "assets/Polymod.h"
#include "audio/Channel.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/FileSystem.h"
#include "core/FlxSave.h"
#include "core/MainThreadQueue.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGraphic.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxGroup.h"
#include "flixel/FlxRandom.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxTimer.h"
#include "flixel/FlxTransitionableState.h"
#include "gfx/Window.h"
#include "input/FlxGamepad.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxGamepadManager.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"
#include "input/FlxMouse.h"

namespace fs = std::filesystem;

// Runs the title screen in stages: create() does the start-up work and a one-second timer then
// calls startIntro(), which builds the sprites. From there beatHit() steps through the credit
// lines until skipIntro() uncovers the title. A confirm key then calls leave(), whose two-second
// timer starts the version request, and the main menu opens when that request ends. The flags
// initialized, skippedIntro and transitioning gate these stages. initialized is static, so on a
// later visit startIntro() leaves the music and default transitions alone and goes straight to the
// title.
bool TitleState::initialized = false;
std::string TitleState::versionURL = "https://velk-engine.example/version.txt";
double TitleState::versionTimeoutSeconds = 5.0;

namespace {
// Score-service medals unlocked on confirmation (only when logged in, which never happens).
constexpr int kTitleMedal = 60960;
constexpr int kFridayMedal = 61034;
constexpr uint32_t kPurple = 0x8E32F9;

// Builds a sprite from a Sparrow atlas without any animation. Callers add their own by prefix or
// index before playing one.
std::shared_ptr<FlxSprite> atlasSprite(double x, double y, const std::string& atlas) {
    auto s = std::make_shared<FlxSprite>(x, y);
    s->setFrames(Paths::getSparrowAtlas(atlas));
    s->antialiasing = true;
    return s;
}

// Scales the graphic to `width` whole pixels (height in proportion) and updates the hitbox.
void scaleToWidth(FlxSprite& s, double width) {
    s.setGraphicSize(static_cast<int>(width));
    s.updateHitbox();
}
}  // namespace

TitleState::TitleState(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)) {}

// [SECTION] Creation: the start-up duties
void TitleState::create() {
    // Comes before the asset list and the intro text are read, so that files replaced by a mod can
    // already take effect there.
    Polymod::init("mods", {"introMod"});

    // The error_code overloads keep a file system failure from throwing out of create(). Each call
    // overwrites ec, so the trace below reports the last call that ran: the existence check if the
    // folder is there, otherwise its creation.
    std::error_code ec;
    fs::path replays = fs::current_path(ec) / "assets" / "replays";
    if (!fs::exists(replays, ec)) fs::create_directories(replays, ec);
    if (ec) TRACE("could not create " + replays.string() + ": " + ec.message());

    TRACE("Loaded " + std::to_string(lime::Assets::list("default").size()) + " assets (DEFAULT)");

    PlayerSettings::init();

    // One presence thread and one exit listener per process.
    DiscordClient::initialize();
    static bool exitListenerAdded = false;
    if (!exitListenerAdded) {
        exitListenerAdded = true;
        lime::Application::current().addExitListener([](int) { DiscordClient::shutdown(); });
    }

    auto intro = getIntroTextShit();
    // The list is empty only when the text file can't be loaded, since parseIntroText() returns at
    // least one entry. In that case curWacky keeps the value it had, and no pick is made from an
    // empty list.
    if (!intro.empty()) curWacky = FlxG::random->getObject(intro);

    MusicBeatState::create();

    // The save object has to exist before bind(), and the weekUnlocked lookup below reads from the
    // bound save.
    if (!FlxG::save) FlxG::save = std::make_shared<FlxSave>();
    FlxG::save->bind("brevok");
    VelkEngineData::initSave();
    Highscore::load();

    // Week unlocks: the saved list is only a sign that a week was finished; the list in memory stays.
    if (!FlxG::save->get("weekUnlocked").isNull()) {
        auto& weeks = StoryMenuState::weekUnlocked;
        // A list of fewer than four weeks gains an open week at the front and its other entries
        // move up by one: {true, false, true} becomes {true, true, false, true}. The list is
        // static, so the change outlasts this screen, and one with four or more entries isn't
        // lengthened.
        if (weeks.size() < 4) weeks.insert(weeks.begin(), true);
        if (weeks.empty()) weeks.push_back(true);
        if (!weeks[0]) weeks[0] = true;
    }

    // The timer may fire after the screen is gone, so it holds a weak pointer and does nothing if
    // the lock fails. shared_from_this() needs the screen to be owned by a shared_ptr already, so
    // a TitleState can't live on the stack.
    std::weak_ptr<TitleState> self = std::static_pointer_cast<TitleState>(shared_from_this());
    auto timer = std::make_shared<FlxTimer>();
    timer->start(1, [self](FlxTimer&) {
        if (auto s = self.lock()) s->startIntro();
    });
}

std::vector<std::vector<std::string>> TitleState::getIntroTextShit() {
    auto text = openfl::Assets::getText(Paths::getPath("data/introText.txt", "TEXT", std::nullopt));
    if (!text) return {};
    return parseIntroText(*text);
}

// Splits the text into lines and each line into parts at "--", so "a--b\nc" gives {{"a", "b"},
// {"c"}}. Nothing is trimmed or dropped: a final newline adds an entry with one empty part, and
// "a----b" gives three parts with an empty one in the middle.
std::vector<std::vector<std::string>> TitleState::parseIntroText(const std::string& text) {
    std::vector<std::vector<std::string>> out;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::vector<std::string> parts;
        size_t p = 0;
        for (;;) {
            size_t d = line.find("--", p);
            parts.push_back(line.substr(p, d == std::string::npos ? std::string::npos : d - p));
            if (d == std::string::npos) break;
            // Steps over the two dashes. For "a--", p becomes 3, the length of the line; find()
            // then reports no match and substr(3) is still valid, giving an empty last part.
            p = d + 2;
        }
        out.push_back(std::move(parts));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// [SECTION] Per frame
void TitleState::update(double elapsed) {
    // Copies the music's clock before the base update at the end of this method. With no music
    // loaded the last position stays.
    if (FlxG::sound && FlxG::sound->music) Conductor::songPosition = FlxG::sound->music->time();

    if (FlxG::keys->justPressed(FlxKey::F))
        if (auto* w = lime::Application::current().window()) w->setFullscreen(!w->fullscreen());

    // Works at any moment, even during the intro or the wait after a confirmation, which is why
    // the later callbacks must cope with a screen that is no longer current.
    if (FlxG::keys->justPressed(FlxKey::PAGEDOWN)) FlxG::switchState(std::make_shared<FreeplayState>());

    bool confirm = FlxG::keys->justPressed(FlxKey::ENTER);
    if (FlxG::gamepads && FlxG::gamepads->lastActive &&
        FlxG::gamepads->lastActive->justPressed(FlxGamepadInputID::START))
        confirm = true;

    // This test must stay ahead of the skip below. A press during the intro finds skippedIntro
    // false here and then sets it through skipIntro(); in the reverse order the same press would
    // skip the intro and leave the title at once.
    if (confirm && !transitioning && skippedIntro) leave();
    if (confirm && !skippedIntro && initialized) skipIntro();

    MusicBeatState::update(elapsed);
}

// Plays the confirmation and schedules the exit. It uses titleText, logoBlx and logoBl without
// null checks, relying on update() to call it only once skippedIntro is set, which skipIntro()
// does after the sprites exist.
void TitleState::leave() {
    if (NGio::isLoggedIn) {
        NGio::unlockMedal(kTitleMedal);
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // tm_wday counts from Sunday as 0, so 5 is Friday in the player's local time.
        if (local.tm_wday == 5) NGio::unlockMedal(kFridayMedal);
    }
    if (FlxG::save->get("flashing").asBool()) titleText->animation.play("press");
    FlxG::camera->flash(FlxColor::WHITE, 1);
    FlxG::sound->play(Paths::sound("confirmMenu"), 0.7);
    logoBlx->animation.play("bump");
    // Swaps the two logos: logoBlx was built hidden in startIntro() and takes the place of logoBl
    // for the rest of this screen.
    logoBlx->visible = true;
    logoBl->visible = false;
    // Makes update() ignore further confirm presses, so only one exit timer is started.
    transitioning = true;
    MainMenuState::firstStart = true;

    std::weak_ptr<TitleState> self = std::static_pointer_cast<TitleState>(shared_from_this());
    auto timer = std::make_shared<FlxTimer>();
    timer->start(2, [self](FlxTimer&) {
        if (auto s = self.lock()) s->fetchVersionAndLeave();
    });
}

void TitleState::fetchVersionAndLeave() {
    if (versionFetch.joinable()) return;  // one request per confirmation
    // The address and the timeout are copied into the worker's closure, so the worker doesn't read
    // the statics while the main thread could be changing them.
    std::string url = versionURL;
    if (const char* v = std::getenv("VELK_VERSION_URL")) url = v;
    if (!HttpsGet::isHttpsAddress(url)) {
        // Nothing to wait for: the request fails at once, without the network.
        TRACE("error: " + HttpsGet::get(url).error);
        FlxG::switchState(std::make_shared<MainMenuState>());
        return;
    }
    // The request runs on a worker so that the frame loop keeps running while it waits; its result
    // comes back through the main-thread queue. A screen left meanwhile (free play) ignores it.
    std::weak_ptr<TitleState> self = std::static_pointer_cast<TitleState>(shared_from_this());
    HttpsGet::Options options;
    options.timeoutSeconds = versionTimeoutSeconds;
    // The worker carries the weak pointer along without locking it. Only the queued callback locks
    // it, so the worker's thread never becomes an owner of the screen that owns the worker.
    versionFetch = eng::Worker([self, url, options] {
        HttpsGet::Result r = HttpsGet::get(url, options);
        // A stop requested while the request was running discards the result, and nothing is
        // queued.
        if (eng::Worker::stopRequestedHere()) return;
        eng::MainThreadQueue::instance().post([self, r = std::move(r)] {
            auto s = self.lock();
            // Two cases end here: the screen has been destroyed, or it is still alive but another
            // state is current. Without the second test a late answer would pull the player out of
            // that other state into the main menu.
            if (!s || FlxG::state != s) return;
            // A failed request is only traced; the main menu opens either way.
            if (!r.ok) TRACE("error: " + r.error);
            FlxG::switchState(std::make_shared<MainMenuState>());
        });
    });
}

// [SECTION] Intro
void TitleState::setDefaultTransitions() {
    auto diamond = GraphicTransTileDiamond::graphic();
    // Both transitions share this graphic across state changes. The two flags keep it in the
    // graphics cache when a state is torn down or when no sprite is using it for a while.
    diamond->persist = true;
    diamond->destroyOnNoUse = false;
    TransitionTileData tiles{diamond, 32, 32};
    // Starts 200 pixels outside the top left corner and is 1.4 times the screen size. At 1280 by
    // 720 it is 1792 by 1008 and reaches to 1592 and 808, past both far edges. The margin comes
    // from the extra 0.4, so a side shorter than 500 pixels would no longer be covered.
    FlxRect region{-200, -200, FlxG::width * 1.4, FlxG::height * 1.4};
    FlxTransitionableState::defaultTransIn =
        std::make_shared<TransitionData>(TransitionType::FADE, FlxColor::BLACK, 1, FlxPoint{0, -1}, tiles, region);
    FlxTransitionableState::defaultTransOut =
        std::make_shared<TransitionData>(TransitionType::FADE, FlxColor::BLACK, 0.7, FlxPoint{0, 1}, tiles, region);
}

void TitleState::startIntro() {
    if (!initialized) {
        setDefaultTransitions();
        // This screen was constructed before the defaults were set, so it is given them by hand.
        transIn = FlxTransitionableState::defaultTransIn;
        transOut = FlxTransitionableState::defaultTransOut;

        // Starts silent because the fade below raises the volume from 0 to 0.7 over four seconds.
        // A later visit skips this block, so music that is already playing isn't restarted.
        FlxG::sound->playMusic(Paths::music("freakyMenu"), 0);
        // Started at once rather than with the next frame's sounds: building the pictures below
        // takes a noticeable while, and the intro's beats follow the music's clock, so a deferred
        // start added that while to the black before the first line.
        eng::audio::flushPendingStarts();
        if (FlxG::sound->music) FlxG::sound->music->fadeIn(4, 0, 0.7);
    }

    // At 51 beats per minute a beat lasts about 1.18 seconds, so beat 8, which ends the intro,
    // falls about 9.4 seconds into the music. skipIntro() doubles the rate to 102.
    Conductor::changeBPM(51);
    // Keeps this state updating while a substate, such as a transition, is open on top of it.
    persistentUpdate = true;

    auto bg = std::make_shared<FlxSprite>();
    bg->makeGraphic(FlxG::width, FlxG::height, FlxColor::BLACK);
    add(bg);

    vigEw = std::make_shared<FlxSprite>(0, 0);
    vigEw->loadGraphic(Paths::image("I_Tried"));
    vigEw->antialiasing = true;
    vigEw->updateHitbox();
    vigEw->visible = false;

    logoBl = atlasSprite(30, -40, "logoBumpin");
    logoBl->animation.addByPrefix("bump", "logo bumpin", 60, true);
    logoBl->animation.play("bump");
    logoBl->updateHitbox();

    logoBlx = atlasSprite(20, -100, "ShakeThing");
    logoBlx->animation.addByPrefix("bump", "cum", 60, true);
    logoBlx->updateHitbox();
    logoBlx->visible = false;

    gfDance = atlasSprite(FlxG::width * 0.4, 170, "gfDanceTitle");
    // The left swing begins on frame 30 and continues with 0 to 14; the right swing is 15 to 29.
    // Neither loops, so each holds its last frame until beatHit() starts the other.
    std::vector<int> left{30};
    for (int i = 0; i <= 14; ++i) left.push_back(i);
    std::vector<int> right;
    for (int i = 15; i <= 29; ++i) right.push_back(i);
    gfDance->animation.addByIndices("danceLeft", "gfDance", left, "", 24, false);
    gfDance->animation.addByIndices("danceRight", "gfDance", right, "", 24, false);

    add(vigEw);
    add(gfDance);
    add(logoBl);
    add(logoBlx);

    titleText = atlasSprite(100, FlxG::height * 0.8, "titleEnter");
    titleText->animation.addByPrefix("idle", "Press Enter to Begin", 24);
    titleText->animation.addByPrefix("press", "ENTER PRESSED", 24);
    titleText->animation.play("idle");
    titleText->updateHitbox();
    add(titleText);

    // The order of the add() calls is the drawing order. credGroup comes after the title's
    // sprites, so its black screen hides them until skipIntro() removes the group, and before the
    // credit sprites, which therefore show on top of the black.
    credGroup = std::make_shared<FlxTypedGroup<FlxBasic>>();
    add(credGroup);
    // Not added to the state: it only keeps track of the current text lines, which are drawn
    // through credGroup. Its length gives the next free row, and deleteCoolText() uses it to tell
    // the lines from the black screen.
    textGroup = std::make_shared<FlxTypedGroup<Alphabet>>();

    blackScreen = std::make_shared<FlxSprite>();
    blackScreen->makeGraphic(FlxG::width, FlxG::height, FlxColor::BLACK);
    credGroup->add(blackScreen);

    credTextShit = std::make_shared<Alphabet>(0, 0, "", true);
    credTextShit->screenCenter();
    credTextShit->visible = false;

    ngSpr = std::make_shared<FlxSprite>(0, FlxG::height * 0.52);
    ngSpr->loadGraphic(Paths::image("newgrounds_logo"));
    add(ngSpr);
    ngSpr->visible = false;
    // Scaling comes before centring because updateHitbox() changes the width that screenCenter()
    // works with.
    scaleToWidth(*ngSpr, ngSpr->width * 0.8);
    ngSpr->screenCenter(FlxAxes::X);
    ngSpr->antialiasing = true;

    // Builds one hidden credit sprite, scaled and centred across the screen. The height given here
    // is provisional, as the add...Sprite() methods set y again when the sprite is shown.
    auto credit = [&](const std::string& atlas, const std::string& prefix, bool looped, double scale) {
        auto s = atlasSprite(0, FlxG::height * 0.52, atlas);
        s->animation.addByPrefix("bump", prefix, 60, looped);
        add(s);
        s->visible = false;
        // Rounds down to whole pixels: a width of 333 at scale 0.8 is 266.4 and becomes 266.
        scaleToWidth(*s, std::floor(s->width * scale));
        s->screenCenter(FlxAxes::X);
        return s;
    };
    zuqAnim = credit("TextAdd", "zuq", false, 1.0);
    oskAnim = credit("druvelText", "druvel", true, 0.8);
    ymlAnim = credit("halvikText", "halvik", true, 0.8);

    if (FlxG::mouse) FlxG::mouse->setVisible(false);

    // Has to be the last step, since skipIntro() touches nearly everything built above. On the
    // first visit the flag is set only now; until then update() won't let a key press skip the
    // intro.
    if (initialized)
        skipIntro();
    else
        initialized = true;
}

void TitleState::beatHit() {
    MusicBeatState::beatHit();
    // Beats can arrive during the second before startIntro() has built anything, for instance when
    // the music is still playing on a later visit.
    if (!logoBl) return;
    logoBl->animation.play("bump");
    // The flag flips before it is read, and true selects "danceRight", so the two swings alternate
    // beat by beat.
    danceLeft = !danceLeft;
    gfDance->animation.play(danceLeft ? "danceRight" : "danceLeft");

    switch (curBeat) {
        case 1:
            createCoolText({"Qzx by"});
            addMoreText("Rhythm Base");
            addMoreText("Beat Makers");
            addMoreText("Pixel Crew");
            addMoreText("Sound Team");
            addMoreText("Velk Engine by Tobrin");
            break;
        case 2:
            deleteCoolText();
            createCoolText({""});
            addMoreTextGreen("Vs Quorvex By");
            break;
        case 3:
            addMoreText(" ");
            addMoreText(" ");
            addZuqSprite();
            addOskSprite();
            addYmlSprite();
            zuqAnim->visible = true;
            oskAnim->visible = true;
            ymlAnim->visible = true;
            break;
        case 4:
            // Clears the lines so that the next ones start again at the top row: "Mirtol" lands at
            // y 200, "Night" at 260, "Brevok" at 320 and "Vs Quorvex" at 380.
            deleteCoolText();
            zuqAnim->visible = false;
            oskAnim->visible = false;
            ymlAnim->visible = false;
            ngSpr->visible = false;
            break;
        case 5:
            addMoreText("Mirtol");
            addMoreText("Night");
            break;
        case 6: addMoreText("Brevok"); break;
        case 7: addMoreTextGreen("Vs Quorvex"); break;
        case 8:
            // The regular end of the intro when no key has cut it short. If one has, skipIntro()
            // returns at once.
            deleteCoolText();
            skipIntro();
            break;
        default: break;
    }
}

void TitleState::skipIntro() {
    // Reached from beat 8, from a confirm press and from startIntro(), so a repeat call must do
    // nothing. The logoBl test covers a later visit, where initialized is already true and a key
    // press can arrive before the sprites are built.
    if (skippedIntro || !logoBl) return;
    zuqAnim->visible = false;
    oskAnim->visible = false;
    ymlAnim->visible = false;
    vigEw->visible = true;
    Conductor::changeBPM(102);
    // ngSpr was added to the state directly, so removing credGroup alone wouldn't take it away.
    // The three credit sprites stay in the state and are only hidden.
    remove(ngSpr);
    FlxG::camera->flash(kPurple, 0.5);
    remove(credGroup);
    skippedIntro = true;
}

// [SECTION] Intro text lines
void TitleState::createCoolText(const std::vector<std::string>& textArray) {
    // Rows are counted from the array index and not from textGroup, so these lines start at y 200
    // whatever is already shown. Call it while no lines are up; addMoreText() then continues below
    // them.
    for (size_t i = 0; i < textArray.size(); ++i) {
        auto line = std::make_shared<Alphabet>(0, 0, textArray[i], true, false);
        line->screenCenter(FlxAxes::X);
        line->y += 200 + 60.0 * static_cast<double>(i);
        credGroup->add(line);
        textGroup->add(line);
    }
}

// Appends one centred line under the existing ones. The row comes from textGroup's length, so y
// must be worked out before the line joins the group: with three lines up, the new one goes to 200
// + 60 * 3 = 380.
void TitleState::addLine(const std::string& text, uint32_t color) {
    auto line = std::make_shared<Alphabet>(0, 0, text, true, false);
    line->screenCenter(FlxAxes::X);
    line->y += 200 + 60.0 * textGroup->length();
    // The glyphs carry the colour; the line itself too, so a reader of the line sees it.
    line->color = color;
    for (auto& glyph : line->members())
        if (glyph) glyph->color = color;
    credGroup->add(line);
    textGroup->add(line);
}

void TitleState::addMoreText(const std::string& text) { addLine(text, FlxColor::WHITE); }

// Uses kPurple, the same colour as the flash in skipIntro().
void TitleState::addMoreTextGreen(const std::string& text) { addLine(text, kPurple); }

void TitleState::addMoreTextCus(const std::string& text, uint32_t color) { addLine(text, color); }

void TitleState::deleteCoolText() {
    while (textGroup && textGroup->length() > 0) {
        std::shared_ptr<Alphabet> first;
        // Takes the first entry that isn't null, as a group's member list can contain empty slots.
        for (auto& m : textGroup->members)
            if (m) {
                first = m;
                break;
            }
        // Each line sits in both groups and has to leave both: credGroup so that it is no longer
        // drawn, textGroup so that the loop ends and the row count returns to 0.
        credGroup->remove(first, true);
        textGroup->remove(first, true);
    }
}

// [SECTION] Credit sprites
void TitleState::addZuqSprite() {
    // This method and the two after it restart the sprite's animation and place it relative to the
    // middle of the screen: 55 pixels below, 5 above and 122 below. Centring overwrites y first,
    // so a repeated call gives the same position and the offsets don't add up.
    zuqAnim->animation.play("bump");
    zuqAnim->screenCenter(FlxAxes::Y);
    zuqAnim->y += 55;
}

void TitleState::addOskSprite() {
    oskAnim->animation.play("bump");
    oskAnim->screenCenter(FlxAxes::Y);
    oskAnim->y -= 5;
}

void TitleState::addYmlSprite() {
    ymlAnim->animation.play("bump");
    ymlAnim->screenCenter(FlxAxes::Y);
    ymlAnim->y += 122;
}

// [SECTION] By-name access
ECLASS_REGISTER(TitleState, .constructor<std::shared_ptr<TransitionData>, std::shared_ptr<TransitionData>>()
                                .field("blackScreen", &TitleState::blackScreen)
                                .field("credGroup", &TitleState::credGroup)
                                .field("credTextShit", &TitleState::credTextShit)
                                .field("textGroup", &TitleState::textGroup)
                                .field("ngSpr", &TitleState::ngSpr)
                                .field("zuqAnim", &TitleState::zuqAnim)
                                .field("oskAnim", &TitleState::oskAnim)
                                .field("ymlAnim", &TitleState::ymlAnim)
                                .field("curWacky", &TitleState::curWacky)
                                .field("wackyImage", &TitleState::wackyImage)
                                .field("logoBl", &TitleState::logoBl)
                                .field("logoBlx", &TitleState::logoBlx)
                                .field("gfDance", &TitleState::gfDance)
                                .field("danceLeft", &TitleState::danceLeft)
                                .field("titleText", &TitleState::titleText)
                                .field("vigEw", &TitleState::vigEw)
                                .field("transitioning", &TitleState::transitioning)
                                .field("skippedIntro", &TitleState::skippedIntro)
                                .staticField("initialized", &TitleState::initialized)
                                .staticField("versionURL", &TitleState::versionURL)
                                .method("getIntroTextShit", &TitleState::getIntroTextShit)
                                .method("startIntro", &TitleState::startIntro)
                                .method("skipIntro", &TitleState::skipIntro)
                                .method("createCoolText", &TitleState::createCoolText)
                                .method("addMoreText", &TitleState::addMoreText)
                                .method("addMoreTextGreen", &TitleState::addMoreTextGreen)
                                .method("addMoreTextCus", &TitleState::addMoreTextCus)
                                .method("deleteCoolText", &TitleState::deleteCoolText)
                                .method("addZuqSprite", &TitleState::addZuqSprite)
                                .method("addOskSprite", &TitleState::addOskSprite)
                                .method("addYmlSprite", &TitleState::addYmlSprite))
