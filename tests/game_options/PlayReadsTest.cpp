// Every setting of the options menu that the play screen reads, changed in the menu with injected
// keys and seen in the next play screen: each case opens a play screen before the change (the
// default) and one after it, and reads the same thing from both.
#include <SDL.h>

#include "Boyfriend.h"
#include "Conductor.h"
#include "GameOverSubstate.h"
#include "KeyBinds.h"
#include "OptionsSupport.h"
#include "PlaySession.h"
#include "PlayStateChangeables.h"
#include "ResultsScreen.h"
#include "audio/AudioOutput.h"
#include "game_play_setup/PlaySetupSupport.h"
#include "flixel/FlxBar.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxText.h"
#include "flixel/FlxGraphic.h"
#include "flixel/FlxSprite.h"
#include "gfx/Filters.h"
#include "gfx/TextField.h"
#include "input/Input.h"

using options_test::OptionsTest;

namespace {

template <class T>
bool isMember(const PlayState& ps, const std::shared_ptr<T>& obj) {
    if (!obj) return false;
    for (const auto& m : ps.members)
        if (m.get() == static_cast<const FlxBasic*>(obj.get())) return true;
    return false;
}

template <class T>
int membersBefore(const PlayState& ps, const std::shared_ptr<T>& obj) {
    int n = 0;
    for (const auto& m : ps.members) {
        if (m.get() == static_cast<const FlxBasic*>(obj.get())) return n;
        ++n;
    }
    return -1;
}

struct PlayCase {
    const char* key;
    int cat, row;
    int keyCode;  // ENTER presses the entry, RIGHT steps a value entry
    std::string before, after;
    // What the play screen shows of the setting, as text.
    std::function<std::string(PlayState&, Main&)> seen;
    std::function<void()> prepare = {};
    std::string stage = "stage";
    int frames = 2;
    // The music on the loopback output, rendered as the clock steps, so beats fall where the chart says.
    bool loopback = false;
};

std::string yes(bool b) { return b ? "yes" : "no"; }

// Steps the play until the song clock passes `ms` (the clock runs without music); true when `seen`
// held after some update on the way. Each drawn frame runs two updates, to spare drawing time.
bool stepUntil(double ms, const std::function<bool()>& seen) {
    bool any = false;
    for (int i = 0; i < 1200 && Conductor::songPosition < ms; ++i) {
        FlxG::game->step(2 * options_test::kFrameMs);
        if (seen()) any = true;
    }
    return any;
}

// As stepUntil, with the loopback output rendered ahead of each frame: the music keeps the pace of
// the stepped clock, so the clock never jumps to catch up with it and no beat is skipped.
bool stepRenderedUntil(double ms, const std::function<bool()>& seen) {
    bool any = false;
    for (int i = 0; i < 1200 && Conductor::songPosition < ms; ++i) {
        eng::audio::renderMs(2 * options_test::kFrameMs);
        FlxG::game->step(2 * options_test::kFrameMs);
        if (seen()) any = true;
    }
    return any;
}

// Misses from one press of the virtual gamepad's d-pad left (lane 0) while no note is near: the
// press is read in gamepad mode, where an empty lane is a miss unless ghost tapping is on.
int emptyPadPressMisses() {
    eng::input::initSdlInput();
    eng::input::VirtualGamepad pad;
    if (!pad.attached()) return -1;
    eng::input::pumpSdlEvents();
    PlayerSettings::player1->controls->loadKeyBinds();
    KeyBinds::gamepad = true;
    const int before = playSession().misses;
    for (bool down : {true, false}) {
        pad.setButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, down);
        eng::input::pumpSdlEvents();
        FlxG::game->step(options_test::kFrameMs);
    }
    KeyBinds::gamepad = false;
    return playSession().misses - before;
}

std::string animOf(const FlxSprite& s) { return s.animation.curAnim() ? s.animation.curAnim()->name : ""; }

const std::vector<PlayCase>& cases() {
    static const std::vector<PlayCase> list = {
        {"downscroll", 0, 1, FlxKey::ENTER, "50 no", "555 yes",
         [](PlayState& ps, Main&) {
             return eng::formatReal(ps.strumLine->y) + " " + yes(PlayStateChangeables::useDownscroll);
         }},
        // The count-in is running: lane 0's first note is seconds away.
        {"ghost", 0, 2, FlxKey::ENTER, "0", "1",
         [](PlayState&, Main&) { return std::to_string(emptyPadPressMisses()); }},
        {"frames", 0, 3, FlxKey::RIGHT, "10 10 166", "11 11 183",
         [](PlayState&, Main&) {
             return std::to_string(Conductor::safeFrames) + " " + std::to_string(PlayStateChangeables::safeFrames) +
                    " " + eng::formatReal(Conductor::safeZoneOffset);
         }},
        {"fpsCap", 0, 4, FlxKey::RIGHT, "120", "130",
         [](PlayState&, Main& m) { return eng::formatReal(m.getFPSCap()); }},
        {"scrollSpeed", 0, 5, FlxKey::RIGHT, "1", "1.1",
         [](PlayState&, Main&) { return eng::formatReal(PlayStateChangeables::scrollSpeed); }},
        // A miss takes a hit off the total in the complex mode only.
        {"accuracyMod", 0, 6, FlxKey::ENTER, "-1", "0",
         [](PlayState& ps, Main&) {
             const double before = ps.totalNotesHit;
             ps.noteMiss(0, nullptr);
             return eng::formatReal(ps.totalNotesHit - before);
         }},
        {"resetButton", 0, 7, FlxKey::ENTER, "no", "yes",
         [](PlayState& ps, Main&) {
             eng::input::injectKey(FlxKey::R, true);
             FlxG::game->step(options_test::kFrameMs);
             eng::input::injectKey(FlxKey::R, false);
             FlxG::game->step(options_test::kFrameMs);
             return yes(std::dynamic_pointer_cast<GameOverSubstate>(ps.subState) != nullptr);
         }},
        {"quorvexmic", 1, 0, FlxKey::ENTER, "no", "yes",
         [](PlayState&, Main&) {
             auto g = playSession().boyfriend ? playSession().boyfriend->graphic() : nullptr;
             return yes(g && g->key.find("bfPurple") != std::string::npos);
         },
         [] { FlxG::save->set("qzvweekComplete", true); }},
        {"filter1", 1, 2, FlxKey::ENTER, "0", "1 Deuteranopia",
         [](PlayState& ps, Main&) {
             std::string out = std::to_string(ps.filters->size());
             for (const auto& [name, f] : *ps.filterMap)
                 if (!ps.filters->empty() && (*ps.filters)[0] == f) out += " " + name;
             return out;
         }},
        {"filter2", 1, 3, FlxKey::ENTER, "0", "1 Protanopia",
         [](PlayState& ps, Main&) {
             std::string out = std::to_string(ps.filters->size());
             for (const auto& [name, f] : *ps.filterMap)
                 if (!ps.filters->empty() && (*ps.filters)[0] == f) out += " " + name;
             return out;
         }},
        {"filter3", 1, 4, FlxKey::ENTER, "0", "1 Tritanopia",
         [](PlayState& ps, Main&) {
             std::string out = std::to_string(ps.filters->size());
             for (const auto& [name, f] : *ps.filterMap)
                 if (!ps.filters->empty() && (*ps.filters)[0] == f) out += " " + name;
             return out;
         }},
        // The Philly stage has two more props with distractions on.
        {"distractions",
         1,
         5,
         FlxKey::ENTER,
         "6",
         "4",
         [](PlayState& ps, Main&) { return std::to_string(membersBefore(ps, ps.fuzzy)); },
         {},
         "philly"},
        // Beat 4 (2 s) zooms the camera in, once the opponent's note at 1 s has switched the zooming on.
        {"camzoom",
         1,
         6,
         FlxKey::ENTER,
         "yes",
         "no",
         [](PlayState& ps, Main&) {
             return yes(stepRenderedUntil(
                 2300, [&ps] { return FlxG::camera && FlxG::camera->zoom() > ps.defaultCamZoom + 0.005; }));
         },
         {},
         "stage",
         2,
         true},
        {"fpsRain",
         1,
         7,
         FlxKey::ENTER,
         "white",
         "coloured",
         [](PlayState&, Main& m) { return m.fpsCounter->textColor() == 0xFFFFFFu ? "white" : "coloured"; },
         {},
         "stage",
         30},
        // The opponent's note at 1000 ms lights its receptor.
        {"cpuStrums", 1, 11, FlxKey::ENTER, "no", "yes",
         [](PlayState&, Main&) {
             return yes(stepUntil(1150, [] {
                 // A silent track keeps wall-clock time, which fast stepped frames outrun (the clock
                 // is then pulled back to it): without it the song clock runs on the frame time alone.
                 if (FlxG::sound && FlxG::sound->music) {
                     FlxG::sound->music->stop();
                     FlxG::sound->music = nullptr;
                 }
                 if (!playSession().cpuStrums) return false;
                 for (const auto& r : playSession().cpuStrums->members)
                     if (r && animOf(*r) == "confirm") return true;
                 return false;
             }));
         }},
        // Bot play hits the player's note at 100 ms as "sick"; a splash joins the screen.
        {"canSplash", 1, 1, FlxKey::ENTER, "no", "yes",
         [](PlayState& ps, Main&) {
             return yes(stepUntil(400, [&ps] {
                 for (const auto& m : ps.members)
                     if (auto sp = std::dynamic_pointer_cast<FlxSprite>(m); sp && animOf(*sp).rfind("piss", 0) == 0)
                         return true;
                 return false;
             }));
         },
         [] { FlxG::save->set("botplay", true); }},
        // At the song's end the results screen opens over the play screen, or free play follows.
        {"scoreScreen", 2, 4, FlxKey::ENTER, "results", "free play",
         [](PlayState& ps, Main&) {
             ps.endSong();
             FlxG::game->step(options_test::kFrameMs);
             FlxG::game->step(options_test::kFrameMs);
             if (std::dynamic_pointer_cast<ResultsScreen>(ps.subState)) return std::string("results");
             if (std::dynamic_pointer_cast<FreeplayState>(FlxG::state)) return std::string("free play");
             return std::string("other");
         }},
        {"accuracyDisplay", 1, 8, FlxKey::ENTER, "yes", "no",
         [](PlayState& ps, Main&) { return yes(ps.scoreTxt->text().find("Accuracy:") != std::string::npos); }},
        {"npsDisplay", 1, 9, FlxKey::ENTER, "no", "yes",
         [](PlayState& ps, Main&) { return yes(ps.scoreTxt->text().find("NPS: ") != std::string::npos); }},
        {"songPosition", 1, 10, FlxKey::ENTER, "no", "yes",
         [](PlayState& ps, Main&) {
             return yes(isMember(ps, playSession().songPosBG) && isMember(ps, playSession().songPosBar));
         }},
        {"fps", 2, 0, FlxKey::ENTER, "no", "yes", [](PlayState&, Main& m) { return yes(m.fpsCounter->visible); }},
        {"watermark", 2, 3, FlxKey::ENTER, "yes", "no",
         [](PlayState& ps, Main&) { return yes(ps.velkEngineWatermark->text().find(" | VE ") != std::string::npos); }},
        {"optimize", 2, 6, FlxKey::ENTER, "no yes", "yes no",
         [](PlayState& ps, Main&) {
             return yes(PlayStateChangeables::Optimize) + " " +
                    yes(playSession().dad && isMember(ps, playSession().dad));
         }},
        {"botplay", 2, 7, FlxKey::ENTER, "no no", "yes yes",
         [](PlayState& ps, Main&) {
             return yes(PlayStateChangeables::botPlay) + " " + yes(isMember(ps, ps.botPlayState));
         }},
    };
    return list;
}

class PlayReads : public OptionsTest, public ::testing::WithParamInterface<PlayCase> {
protected:
    void TearDown() override {
        if (game_) {
            FlxG::switchState(std::make_shared<FlxState>());
            frames(1);
        }
        playSession().instance = nullptr;
        playSession().dad = playSession().gf = nullptr;
        playSession().boyfriend = nullptr;
        playSession().strumLineNotes = playSession().playerStrums = playSession().cpuStrums = nullptr;
        playSession().songPosBG = nullptr;
        playSession().songPosBar = nullptr;
        playSession().rep = nullptr;
        playSession().prevCamFollow = nullptr;
        playSession().luaModchart = nullptr;
        PlayStateChangeables::Optimize = false;
        PlayStateChangeables::useDownscroll = false;
        PlayStateChangeables::scrollSpeed = 1;
        PlayStateChangeables::safeFrames = 10;
        KeyBinds::gamepad = false;
        OptionsTest::TearDown();
        if (eng::audio::outputKind() == eng::audio::OutputKind::Loopback) eng::audio::closeOutput();
    }
    // A new play screen of the test chart, as free play opens one.
    std::string playAndSee(const PlayCase& c) {
        eng::Value song = play_test::makeChart("Bopeebo");
        song.set("stage", c.stage);
        playSession().SONG = song;
        playSession().isStoryMode = false;
        playSession().storyDifficulty = 1;
        playSession().storyWeek = 1;
        FlxG::switchState(std::make_shared<PlayState>());
        frames(c.frames);
        auto ps = current<PlayState>();
        if (!ps) return "no play screen";
        return c.seen(*ps, *main_);
    }
};

TEST_P(PlayReads, ChangedInTheMenuSeenInTheNextPlayScreen) {
    const PlayCase& c = GetParam();
    if (c.loopback) {
        eng::audio::closeOutput();
        ASSERT_TRUE(eng::audio::openOutput(eng::audio::OutputKind::Loopback));
    }
    openOptions(c.prepare);
    EXPECT_EQ(playAndSee(c), c.before) << "default";

    FlxG::switchState(std::make_shared<OptionsMenu>());
    frames(1);
    ASSERT_TRUE(current<OptionsMenu>());
    openRow(c.cat, c.row);
    const eng::Value was = saved(c.key);
    press(c.keyCode);
    EXPECT_FALSE(eng::Value::deepEquals(saved(c.key), was)) << "the entry wrote its key";
    EXPECT_EQ(playAndSee(c), c.after) << "changed";
}

INSTANTIATE_TEST_SUITE_P(Settings, PlayReads, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<PlayCase>& i) { return std::string(i.param.key); });

}  // namespace
