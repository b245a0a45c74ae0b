#pragma once
// A play screen on a stepped clock at 100 updates a second (10 ms a frame), headless, with the
// generated pack, a chart written in the test and the keys injected as the platform delivers them.
// Whatever the screen's set-up did not build (receptors, characters, the notes group) the fixture
// adds, so the frame update, the note pass, the input and the judgement run as in a song.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Boyfriend.h"
#include "Character.h"
#include "KeyBinds.h"
#include "Note.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/Value.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxObject.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTimer.h"
#include "flixel/FlxTween.h"
#include "game_common/GameTestSupport.h"
#include "gfx/Events.h"
#include "gfx/Stage.h"
#include "gfx/Window.h"
#include "input/FlxKey.h"
#include "input/Input.h"
#include "support/SteppedGame.h"

namespace play_test {

constexpr double kFrameMs = 10;

// One chart section of 16 steps.
inline eng::Value section(bool mustHit, std::vector<eng::Value> notes = {}) {
    return eng::rec({{"sectionNotes", eng::Value::list(std::move(notes))},
                     {"lengthInSteps", 16},
                     {"typeOfSection", 0},
                     {"mustHitSection", mustHit},
                     {"bpm", 100},
                     {"changeBPM", false},
                     {"altAnim", false}});
}

inline eng::Value chart(const std::string& title, std::vector<eng::Value> sections) {
    return eng::rec({{"song", title},
                     {"notes", eng::Value::list(std::move(sections))},
                     {"bpm", 100},
                     {"needsVoices", false},
                     {"speed", 1},
                     {"player1", "bf"},
                     {"player2", "dad"},
                     {"gfVersion", "gf"},
                     {"stage", "stage"},
                     {"noteStyle", "normal"},
                     {"validScore", true}});
}

class PlayFixture : public game_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (!game_test::registerPack()) SKIP_OR_FAIL_UNDER_CI() << "no generated pack";
        window = eng::gfx::createHeadlessWindow(1280, 720);
        if (!window) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
        game = testing_support::makeSteppedGame([] { return std::make_shared<FlxState>(); }, 1280, 720, 100);
        game->step(kFrameMs);
        save = game_test::freshSave();
        settings();
        PlayerSettings::init();
        PlayerSettings::player1->controls->loadKeyBinds();
    }
    void TearDown() override {
        if (auto* stage = openfl::Lib::stage(); stage && listenerHandle)
            stage->removeEventListener(openfl::KeyboardEvent::KEY_DOWN, listenerHandle);
        play.reset();
        game.reset();
        window.reset();
        playSession().instance = nullptr;
        playSession().boyfriend = nullptr;
        playSession().dad = nullptr;
        playSession().gf = nullptr;
        playSession().strumLineNotes = playSession().playerStrums = playSession().cpuStrums = nullptr;
        playSession().isStoryMode = false;
        playSession().storyPlaylist.clear();
        playSession().offsetTesting = false;
        playSession().rep = nullptr;
        PlayStateChangeables::useDownscroll = false;
        PlayStateChangeables::scrollSpeed = 1;
        KeyBinds::gamepad = false;
        GameTest::TearDown();
    }
    // Settings of a plain play; tests change them before start().
    virtual void settings() {
        save->set("ghost", false);
        save->set("accuracyMod", 0);
        save->set("accuracyDisplay", true);
        save->set("npsDisplay", false);
        save->set("frames", 10);
        save->set("scrollSpeed", 1);
        save->set("downscroll", false);
        save->set("botplay", false);
        save->set("distractions", true);
        save->set("camzoom", true);
    }

    // Switches to a new play screen of the chart and puts it into the playing state at song time
    // `from` (no music: the clock advances by the frame time alone).
    void start(const eng::Value& song, double from = 0) {
        playSession().SONG = song;
        FlxG::switchState(std::make_shared<PlayState>());
        game->step(kFrameMs);
        play = std::dynamic_pointer_cast<PlayState>(FlxG::state);
        ASSERT_TRUE(play);
        complete();
        // The play's settings as the set-up copies them from the save slot.
        PlayStateChangeables::scrollSpeed = save->get("scrollSpeed").asFloat(1);
        PlayStateChangeables::useDownscroll = save->get("downscroll").asBool();
        PlayStateChangeables::botPlay = save->get("botplay").asBool();
        PlayStateChangeables::safeFrames = 10;
        Conductor::changeBPM(100);
        Conductor::mapBPMChanges(song);
        Conductor::safeFrames = 10;
        Conductor::safeZoneOffset = 166;
        Conductor::timeScale = 1;
        Conductor::songPosition = from;
        Conductor::lastSongPos = from;
        play->startingSong = false;
        play->startedCountdown = true;
        play->songStarted = true;
        play->generatedMusic = true;
        play->health = 1;
        playSession().sicks = playSession().goods = playSession().bads = playSession().shits = playSession().misses = 0;
        playSession().highestCombo = 0;
    }

    // Adds what the set-up leaves out in this build and stops the countdown and the music, so the
    // song clock is the frame clock.
    void complete() {
        auto& ps = *play;
        // Statics left by an earlier screen belong to a destroyed one.
        auto mine = [&](const std::shared_ptr<FlxBasic>& b) {
            return b && std::find(ps.members.begin(), ps.members.end(), b) != ps.members.end();
        };
        if (!mine(playSession().gf)) playSession().gf = nullptr;
        if (!mine(playSession().dad)) playSession().dad = nullptr;
        if (!mine(playSession().boyfriend)) playSession().boyfriend = nullptr;
        if (!mine(playSession().strumLineNotes)) playSession().strumLineNotes = nullptr;
        if (ps.startTimer) ps.startTimer->cancel();
        // The receptors end their fade-in as after the countdown.
        if (FlxTween::globalManager) FlxTween::globalManager->clear();
        if (playSession().strumLineNotes)
            for (auto& s : playSession().strumLineNotes->members)
                if (s) s->alpha = 1;
        // No music at all: a stopped track (the menu's, left by an earlier screen) would be
        // resumed by the step's resync and the clock would follow it.
        if (FlxG::sound->music) FlxG::sound->music->stop();
        FlxG::sound->music = nullptr;
        if (ps.vocals) ps.vocals->stop();
        if (!playSession().gf) {
            playSession().gf = std::make_shared<Character>(400, 130, "gf");
            ps.add(playSession().gf);
        }
        if (!playSession().dad) {
            playSession().dad = std::make_shared<Character>(100, 100, "dad");
            ps.add(playSession().dad);
        }
        if (!playSession().boyfriend) {
            playSession().boyfriend = std::make_shared<Boyfriend>(770, 450, "bf");
            ps.add(playSession().boyfriend);
        }
        if (!ps.strumLine) {
            ps.strumLine = std::make_shared<FlxSprite>(0, 50);
            ps.strumLine->makeGraphic(FlxG::width, 10);
            ps.strumLine->visible = false;
        }
        if (!playSession().strumLineNotes || playSession().strumLineNotes->members.empty()) {
            playSession().strumLineNotes = std::make_shared<FlxTypedGroup<FlxSprite>>();
            playSession().playerStrums = std::make_shared<FlxTypedGroup<FlxSprite>>();
            playSession().cpuStrums = std::make_shared<FlxTypedGroup<FlxSprite>>();
            for (int player = 0; player < 2; ++player) {
                for (int i = 0; i < 4; ++i) {
                    auto s = std::make_shared<FlxSprite>(50 + Note::swagWidth * i + (player ? FlxG::width / 2.0 : 0),
                                                         ps.strumLine->y);
                    s->makeGraphic(int(Note::swagWidth * 0.7), int(Note::swagWidth * 0.7), 0xFF404040u);
                    s->ID = i;
                    playSession().strumLineNotes->add(s);
                    (player ? playSession().playerStrums : playSession().cpuStrums)->add(s);
                }
            }
            ps.add(playSession().strumLineNotes);
        }
        if (!ps.notes) {
            ps.notes = std::make_shared<FlxTypedGroup<Note>>();
            ps.add(ps.notes);
        }
        if (!ps.camFollow) {
            ps.camFollow = std::make_shared<FlxObject>(0, 0, 1, 1);
            ps.add(ps.camFollow);
        }
        if (!ps.scoreTxt) {
            ps.scoreTxt = std::make_shared<FlxText>(FlxG::width / 2.0 - 235, 650, 0, "", 20);
            ps.originalX = ps.scoreTxt->x - 335;
            ps.add(ps.scoreTxt);
        }
        auto* stage = openfl::Lib::stage();
        if (stage && listenerHandle) stage->removeEventListener(openfl::KeyboardEvent::KEY_DOWN, listenerHandle);
        listenerHandle = 0;
        if (stage && !stage->hasEventListener(openfl::KeyboardEvent::KEY_DOWN)) {
            std::weak_ptr<PlayState> weak = play;
            listenerHandle = stage->addEventListener(openfl::KeyboardEvent::KEY_DOWN, [weak](openfl::Event& e) {
                if (auto p = weak.lock()) p->handleInput(static_cast<openfl::KeyboardEvent&>(e));
            });
        }
        // The tests place their own notes: drop the chart's, also those the first frame spawned.
        ps.unspawnNotes.clear();
        if (ps.notes) ps.notes->clear();
    }

    // A player's note (and its hold pieces, one per step of the sustain) in the spawn list.
    std::shared_ptr<Note> addNote(double time, int lane, double sustain = 0, bool mustPress = true) {
        auto head = std::make_shared<Note>(time, lane, nullptr);
        head->mustPress = mustPress;
        if (mustPress) head->x += FlxG::width / 2.0;
        head->sustainLength = sustain;
        play->unspawnNotes.push_back(head);
        auto prev = head;
        int pieces = int(std::floor(sustain / Conductor::stepCrochet));
        for (int k = 0; k < pieces; ++k) {
            auto piece =
                std::make_shared<Note>(time + Conductor::stepCrochet * k + Conductor::stepCrochet, lane, prev, true);
            piece->mustPress = mustPress;
            if (mustPress) piece->x += FlxG::width / 2.0;
            play->unspawnNotes.push_back(piece);
            prev = piece;
        }
        std::stable_sort(
            play->unspawnNotes.begin(), play->unspawnNotes.end(),
            [](const std::shared_ptr<Note>& a, const std::shared_ptr<Note>& b) { return a->strumTime < b->strumTime; });
        return head;
    }

    // The chart's notes in spawn order, as the set-up makes them (when it has not already).
    int fillFromChart() {
        int playerNotes = 0;
        if (!play->unspawnNotes.empty()) return -1;
        auto* secs = playSession().SONG.get("notes").asList();
        if (!secs) return 0;
        for (auto& sec : *secs) {
            bool mustHit = sec.get("mustHitSection").asBool();
            auto* ns = sec.get("sectionNotes").asList();
            if (!ns) continue;
            for (auto& n : *ns) {
                auto* l = n.asList();
                if (!l || l->size() < 3) continue;
                int raw = int((*l)[1].asInt());
                bool gotta = raw > 3 ? !mustHit : mustHit;
                addNote((*l)[0].asFloat(), raw % 4, (*l)[2].asFloat(), gotta);
                if (gotta) ++playerNotes;
            }
        }
        return playerNotes;
    }

    // Hides the stage, the characters and the HUD, so a picture shows the receptors, the notes and
    // whatever the play adds later (judgements, digits) on black.
    void onlyNotesAndReceptors() {
        for (auto& m : play->members)
            if (m && m != play->notes && m != playSession().strumLineNotes) m->visible = false;
    }

    void frame() { game->step(kFrameMs); }
    // Steps until the song clock has reached `ms` (the clock moves at the end of each frame).
    void runTo(double ms, const std::function<void()>& eachFrame = {}) {
        while (Conductor::songPosition + 1e-6 < ms) {
            frame();
            if (eachFrame) eachFrame();
        }
    }
    // Steps until the screen is a T (a switch may wait for the leaving transition).
    template <typename T>
    std::shared_ptr<T> screenAfterSwitch(int maxFrames = 300) {
        for (int i = 0; i < maxFrames; ++i) {
            frame();
            if (auto s = std::dynamic_pointer_cast<T>(FlxG::state)) return s;
        }
        return nullptr;
    }
    static void key(int code, bool down) { eng::input::injectKey(code, down); }
    static int arrow(int lane) {
        const int codes[] = {FlxKey::LEFT, FlxKey::DOWN, FlxKey::UP, FlxKey::RIGHT};
        return codes[lane & 3];
    }

    std::shared_ptr<lime::Window> window;
    std::unique_ptr<FlxGame> game;
    std::shared_ptr<PlayState> play;
    uint64_t listenerHandle = 0;
};

}  // namespace play_test
