// play_record: plays songs of the generated pack through the real screens on a stepped clock and
// writes what happened as plain text, so two builds can be compared with diff.
//
//   play_record [OUT]      (run from a copy of the pack, as the game runs from its pack folder;
//                           scripts/record-play.sh makes one)
//
// Runs, in order: two whole songs in bot play started from free play (Bopeebo with its script on
// the default stage, Pico on the philly stage); a scripted play of Roses (school stage) with
// pressed keys, early, late and missed notes and holds, whose replay the game saves; that replay
// loaded from the replay list and played back. Each run records the judged notes, the counters
// whenever they change, the totals at the end and FNV-1a hashes of the read-back picture every
// 4 s of song time and on the screens after the song. Headless: offscreen GL, loopback audio
// rendered with the frames, injected keys, a seeded random generator.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Boyfriend.h"
#include "Character.h"
#include "Discord.h"
#include "FreeplayState.h"
#include "Highscore.h"
#include "LoadReplayState.h"
#include "Note.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "PlayStateChangeables.h"
#include "PlayerSettings.h"
#include "Replay.h"
#include "ResultsScreen.h"
#include "VelkEngineData.h"
#include "audio/AudioOutput.h"
#include "core/FlxSave.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxGroup.h"
#include "flixel/FlxRandom.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "flixel/FlxTimer.h"
#include "flixel/FlxTransitionableState.h"
#include "flixel/FlxTween.h"
#include "core/Reflection.h"
#include "game_common/GameTestSupport.h"
#include "gfx/Window.h"
#include "input/FlxKey.h"
#include "input/Input.h"
#include "support/SteppedGame.h"

namespace {

constexpr int kFps = 50;
constexpr double kFrameMs = 1000.0 / kFps;
constexpr double kMarkEveryMs = 4000;
constexpr uint32_t kSeed = 20240517;

FILE* out = stdout;

void line(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::vfprintf(out, fmt, args);
    va_end(args);
    std::fputc('\n', out);
}

uint64_t fnv1a(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::unique_ptr<FlxGame> game;

uint64_t frameHash() {
    const std::vector<uint8_t> px = game->readPixels();
    return fnv1a(px.data(), px.size());
}

std::string screenName() {
    if (!FlxG::state) return "none";
    std::string name = FlxG::state->classInfo().name();
    if (FlxG::state->subState) name += "+" + FlxG::state->subState->classInfo().name();
    return name;
}

void frame() { game->step(kFrameMs); }
void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}
// One frame with the key down, one with it up.
void press(int key) {
    eng::input::injectKey(key, true);
    frame();
    eng::input::injectKey(key, false);
    frame();
}
int arrow(int lane) {
    const int codes[] = {FlxKey::LEFT, FlxKey::DOWN, FlxKey::UP, FlxKey::RIGHT};
    return codes[lane & 3];
}

template <class S>
std::shared_ptr<S> stepUntil(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (auto s = std::dynamic_pointer_cast<S>(FlxG::state)) return s;
        frame();
    }
    return std::dynamic_pointer_cast<S>(FlxG::state);
}
// Switches to `screen` and steps until it is the current one.
template <class S>
std::shared_ptr<S> switchTo(std::shared_ptr<S> screen) {
    FlxG::switchState(screen);
    for (int i = 0; i < kFps * 5 && FlxG::state != screen; ++i) frame();
    if (FlxG::state == screen) return screen;
    line("could not switch to %s (screen %s)", screen->classInfo().name().c_str(), screenName().c_str());
    return nullptr;
}
// Presses DOWN until the list's selection is `row`, at most once round the list.
template <class S>
bool selectRow(const S& list, int row, size_t rows) {
    for (size_t i = 0; i <= rows && list.curSelected != row; ++i) press(FlxKey::DOWN);
    return list.curSelected == row;
}

// [SECTION] What the record reads of the play screen. Where the play keeps a value (a static of
// the screen, a member, a record of the session) is known here only.
struct Totals {
    int sicks, goods, bads, shits, misses, score, combo, highestCombo;
    double health, accuracy;
    bool operator==(const Totals&) const = default;
};

Totals totalsOf(const PlayState& play) {
    return {playSession().sicks,  playSession().goods, playSession().bads, playSession().shits,
            playSession().misses, play.songScore,      play.combo,         playSession().highestCombo,
            play.health,          play.accuracy};
}

// The player's notes on screen.
std::vector<std::shared_ptr<Note>> playerNotes(const PlayState& play) {
    std::vector<std::shared_ptr<Note>> out;
    if (play.notes)
        for (auto& n : play.notes->members)
            if (n && n->mustPress) out.push_back(n);
    return out;
}

bool songEnding(const PlayState& play) { return play.endingSong; }

const eng::Value& chartOf(const PlayState&) { return playSession().SONG; }

void describe(const PlayState& play) {
    const eng::Value& song = chartOf(play);
    line("song \"%s\" stage %s player1 %s player2 %s gf %s speed %.3f bpm %.3f", song.get("song").asString().c_str(),
         playSession().curStage.c_str(), playSession().boyfriend ? playSession().boyfriend->curCharacter.c_str() : "-",
         playSession().dad ? playSession().dad->curCharacter.c_str() : "-",
         playSession().gf ? playSession().gf->curCharacter.c_str() : "-", song.get("speed").asFloat(),
         song.get("bpm").asFloat());
    line("notes to play %zu, bot play %d, script %d", play.unspawnNotes.size(), int(PlayStateChangeables::botPlay),
         int(bool(playSession().luaModchart)));
}

// The name of the replay file the last play saved ("" or "na" when none).
std::string savedReplayName() { return playSession().rep ? playSession().rep->path : ""; }

// What the play screens leave in statics, dropped before the game object goes.
void releasePlayStatics() {
    playSession().luaModchart = nullptr;
    playSession().rep = nullptr;
    playSession().instance = nullptr;
    playSession().boyfriend = nullptr;
    playSession().dad = nullptr;
    playSession().gf = nullptr;
    playSession().strumLineNotes = playSession().playerStrums = playSession().cpuStrums = nullptr;
    playSession().songPosBG = nullptr;
    playSession().songPosBar = nullptr;
}

// [SECTION] Runs
// A key press or release at a song time.
struct KeyEvent {
    double at;
    int lane;
    bool down;
};

// Watches one play screen frame by frame and writes what it judged.
class PlayWatch {
public:
    explicit PlayWatch(std::shared_ptr<PlayState> play) : play_(std::move(play)) {}

    // Steps to the song's end (the results overlay, or another screen), pressing `keys` on time.
    bool playToEnd(std::vector<KeyEvent> keys) {
        std::stable_sort(keys.begin(), keys.end(), [](const KeyEvent& a, const KeyEvent& b) { return a.at < b.at; });
        size_t next = 0;
        const int limit = int(10 * 60 * kFps);  // ten minutes of song
        for (int i = 0; i < limit; ++i) {
            // A key is judged as it arrives (the play screen listens to the stage's key events),
            // at the song time between two frames.
            if (next < keys.size() && Conductor::songPosition + 1e-6 >= keys[next].at) {
                snapshot();
                for (; next < keys.size() && Conductor::songPosition + 1e-6 >= keys[next].at; ++next)
                    eng::input::injectKey(arrow(keys[next].lane), keys[next].down);
                compare();
            }
            snapshot();
            frame();
            if (FlxG::state != play_ || play_->subState) {
                compare();
                return true;
            }
            compare();
            if (!songEnding(*play_) && Conductor::songPosition + 1e-6 >= mark_) {
                line("frame %.0f at %.3f %016llx", mark_, Conductor::songPosition, (unsigned long long)frameHash());
                while (mark_ <= Conductor::songPosition + 1e-6) mark_ += kMarkEveryMs;
            }
        }
        line("song end not reached after %d frames", limit);
        return false;
    }

    void totals() {
        const Totals t = totalsOf(*play_);
        line(
            "end sicks %d goods %d bads %d shits %d misses %d score %d accuracy %.6f highestCombo %d combo %d "
            "health %.6f",
            t.sicks, t.goods, t.bads, t.shits, t.misses, t.score, t.accuracy, t.highestCombo, t.combo, t.health);
    }

private:
    void snapshot() { before_ = playerNotes(*play_); }
    // The player's notes that left the screen since the snapshot, then the counters when they changed.
    void compare() {
        std::set<const Note*> now;
        for (auto& n : playerNotes(*play_)) now.insert(n.get());
        for (auto& n : before_) {
            if (now.count(n.get())) continue;
            const char* what = n->wasGoodHit ? n->rating.c_str() : n->tooLate ? "miss" : "dropped";
            line("note %.3f strum %.3f lane %d %s %s offset %.3f", Conductor::songPosition, n->strumTime, n->noteData,
                 n->isSustainNote ? "hold" : "head", what, Conductor::songPosition - n->strumTime);
        }
        const Totals t = totalsOf(*play_);
        if (!(t == last_)) {
            line("count %.3f sick %d good %d bad %d shit %d miss %d score %d combo %d health %.6f accuracy %.6f",
                 Conductor::songPosition, t.sicks, t.goods, t.bads, t.shits, t.misses, t.score, t.combo, t.health,
                 t.accuracy);
            last_ = t;
        }
    }

    std::shared_ptr<PlayState> play_;
    std::vector<std::shared_ptr<Note>> before_;
    Totals last_{};
    double mark_ = -kMarkEveryMs;
};

// The screens after a song: the results overlay twice, then ACCEPT and the screen it leads to.
void afterSong() {
    line("after song: %s", screenName().c_str());
    frames(kFps / 2);
    line("screen %s +0.5s %016llx", screenName().c_str(), (unsigned long long)frameHash());
    frames(kFps * 3 / 2);
    line("screen %s +2s %016llx", screenName().c_str(), (unsigned long long)frameHash());
    press(FlxKey::ENTER);
    frames(kFps);
    line("screen %s after ACCEPT +1s %016llx", screenName().c_str(), (unsigned long long)frameHash());
}

// Starts a song from the free-play list as a player does: DOWN to its row, ENTER.
std::shared_ptr<PlayState> fromFreeplay(const std::string& title) {
    auto list = switchTo(std::make_shared<FreeplayState>());
    if (!list) return nullptr;
    frames(2);
    int row = -1;
    for (size_t i = 0; i < list->songs.size(); ++i)
        if (list->songs[i].songName == title) row = int(i);
    if (row < 0) {
        line("no song \"%s\" in the free-play list", title.c_str());
        return nullptr;
    }
    if (!selectRow(*list, row, list->songs.size())) {
        line("free play did not select \"%s\"", title.c_str());
        return nullptr;
    }
    press(FlxKey::ENTER);
    auto play = stepUntil<PlayState>(kFps * 5);
    if (!play) line("free play did not start \"%s\" (screen %s)", title.c_str(), screenName().c_str());
    return play;
}

// Each run starts from the same random state, so a change inside one run shows in that run only.
void reseed() { FlxG::random = std::make_shared<FlxRandom>(kSeed); }

void botRun(const std::string& title) {
    line("");
    line("== bot play: %s", title.c_str());
    FlxG::save->set("botplay", true);
    reseed();
    auto play = fromFreeplay(title);
    if (!play) return;
    describe(*play);
    PlayWatch watch(play);
    if (watch.playToEnd({})) watch.totals();
    afterSong();
}

// The keys of a play of the chart's player notes: by the note's place in the song, on time, early,
// late or missed; holds pressed near their time and held to the end or let go half-way.
std::vector<KeyEvent> script(const eng::Value& song) {
    struct Head {
        double time, sustain;
        int lane;
    };
    std::vector<Head> heads;
    if (auto* secs = song.get("notes").asList())
        for (auto& sec : *secs) {
            const bool mustHit = sec.get("mustHitSection").asBool();
            if (auto* ns = sec.get("sectionNotes").asList())
                for (auto& n : *ns) {
                    auto* e = n.asList();
                    if (!e || e->size() < 3) continue;
                    const int raw = int((*e)[1].asInt());
                    if ((raw > 3 ? !mustHit : mustHit))
                        heads.push_back({std::max(0.0, (*e)[0].asFloat()), (*e)[2].asFloat(), raw % 4});
                }
        }
    std::stable_sort(heads.begin(), heads.end(), [](const Head& a, const Head& b) { return a.time < b.time; });
    const double offsets[] = {0, -60, 100, NAN, 20, -150, 0, 70, -20, NAN};
    std::map<int, std::vector<std::pair<double, double>>> perLane;  // lane -> (down, up)
    int holds = 0;
    for (size_t k = 0; k < heads.size(); ++k) {
        const Head& h = heads[k];
        double off = offsets[k % 10];
        double up;
        if (h.sustain > 0) {
            off = std::isnan(off) ? 0 : std::clamp(off, -40.0, 40.0);
            up = h.time + (holds++ % 2 ? h.sustain / 2 : h.sustain);
        } else {
            if (std::isnan(off)) continue;
            up = h.time + off + 40;
        }
        perLane[h.lane].push_back({h.time + off, up});
    }
    std::vector<KeyEvent> keys;
    for (auto& [lane, spans] : perLane) {
        double free = -1e9;  // the lane's key is up from here on
        for (size_t i = 0; i < spans.size(); ++i) {
            const double down = spans[i].first;
            if (down < free + 2 * kFrameMs) continue;  // too close to the last release: this note is missed
            double up = spans[i].second;
            if (i + 1 < spans.size()) up = std::min(up, spans[i + 1].first - 2 * kFrameMs);
            up = std::max(up, down + kFrameMs);
            keys.push_back({down, lane, true});
            keys.push_back({up, lane, false});
            free = up;
        }
    }
    return keys;
}

// The replay file with its date masked (the writer stamps the wall-clock time).
std::string maskedReplay(const std::string& name) {
    std::ifstream f(Replay::folder() + name, std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    return std::regex_replace(text.str(), std::regex(R"("timestamp":"[^"]*")"), R"("timestamp":"T")");
}

// A scripted play; returns the name of the replay file the game saved.
std::string scriptedRun(const std::string& title) {
    line("");
    line("== scripted play: %s", title.c_str());
    FlxG::save->set("botplay", false);
    reseed();
    auto play = fromFreeplay(title);
    if (!play) return "";
    describe(*play);
    auto keys = script(chartOf(*play));
    line("key events %zu", keys.size());
    PlayWatch watch(play);
    if (watch.playToEnd(keys)) watch.totals();
    const std::string name = savedReplayName();
    afterSong();
    if (name.empty() || name == "na") {
        line("no replay saved");
        return "";
    }
    const std::string text = maskedReplay(name);
    line(
        "replay file: %zu bytes, FNV-1a %016llx (the \"timestamp\" field masked; the file name holds the "
        "wall-clock time and is not recorded)",
        text.size(), (unsigned long long)fnv1a(text.data(), text.size()));
    auto rep = Replay::LoadReplay(name);
    const ReplayRecord& r = rep->replay;
    line("replay record: readable %d version %s song \"%s\" diff %d sf %d downscroll %d noteSpeed %.3f entries %zu",
         int(rep->readable), r.replayGameVer.c_str(), r.songName.c_str(), r.songDiff, r.sf, int(r.isDownscroll),
         r.noteSpeed, r.songNotes.size());
    for (size_t i = 0; i < r.songNotes.size(); ++i) {
        auto* e = r.songNotes[i].asList();
        if (!e || e->size() < 4) continue;
        line("entry %.3f %.3f %d %.3f %s", (*e)[0].asFloat(), (*e)[1].asFloat(), int((*e)[2].asInt()),
             (*e)[3].asFloat(), i < r.songJudgements.size() ? r.songJudgements[i].c_str() : "-");
    }
    return name;
}

// The replay list: DOWN to the file's row, ENTER; then the playback to its end.
void playbackRun(const std::string& name) {
    line("");
    line("== replay playback: the scripted play's replay, from the replay list");
    reseed();
    auto list = switchTo(std::make_shared<LoadReplayState>());
    if (!list) return;
    frames(2);
    auto at = std::find(list->actualNames.begin(), list->actualNames.end(), name);
    if (at == list->actualNames.end()) {
        line("the replay is not in the list");
        return;
    }
    if (!selectRow(*list, int(at - list->actualNames.begin()), list->actualNames.size())) {
        line("the replay list did not select the replay");
        return;
    }
    press(FlxKey::ENTER);
    auto play = stepUntil<PlayState>(kFps * 5);
    if (!play) {
        line("the replay list did not start the playback (screen %s)", screenName().c_str());
        return;
    }
    describe(*play);
    PlayWatch watch(play);
    if (watch.playToEnd({})) watch.totals();
    afterSong();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: play_record [OUT]   (from a copy of the pack folder)\n");
        return 2;
    }
    if (argc == 2 && !(out = std::fopen(argv[1], "w"))) {
        std::fprintf(stderr, "play_record: cannot write %s\n", argv[1]);
        return 2;
    }
    // The game's trace lines go to standard error, so standard output holds the record alone.
    eng::setTraceSink([](const std::string& s) { std::fprintf(stderr, "%s\n", s.c_str()); });
    if (!std::filesystem::is_directory("assets/data")) {
        std::fprintf(stderr, "play_record: run it from a copy of the pack (no assets/data here)\n");
        return 2;
    }
    if (!game_test::registerPack()) {
        std::fprintf(stderr, "play_record: no generated pack at %s\n", testing_support::packDir().c_str());
        return 2;
    }
    auto window = eng::gfx::createHeadlessWindow(1280, 720);
    if (!window || !eng::audio::openOutput(eng::audio::OutputKind::Loopback)) {
        std::fprintf(stderr, "play_record: no GL context or no loopback output\n");
        return 2;
    }
    std::filesystem::create_directories("assets/replays");
    DiscordClient::ipcDirectory = testing_support::tempDir("no-presence").string();
    FlxTransitionableState::defaultTransIn = nullptr;
    FlxTransitionableState::defaultTransOut = nullptr;

    game = testing_support::makeSteppedGame([] { return std::make_shared<FlxState>(); }, 1280, 720, kFps);
    // What the title screen sets up before any menu: the save slot with its defaults, the
    // players' controls, the best scores.
    game_test::freshSave();
    FlxG::save->bind("brevok");
    FlxG::save->erase();
    VelkEngineData::initSave();
    PlayerSettings::init();
    Highscore::load();
    reseed();
    // The song clock follows the instrumental, whose samples are mixed as the frames go by.
    auto render = FlxG::signals.postUpdate.add([] { eng::audio::renderMs(kFrameMs); });
    frame();

    line("# play record: %d updates a second, pictures 1280x720 hashed with FNV-1a every %.0f ms of song time", kFps,
         kMarkEveryMs);
    botRun("Bopeebo");
    botRun("Pico");
    const std::string replay = scriptedRun("Roses");
    if (!replay.empty()) playbackRun(replay);
    line("");
    line("== done");

    FlxG::signals.postUpdate.remove(render);
    FlxG::switchState(std::make_shared<FlxState>());
    frame();
    releasePlayStatics();
    FlxTimer::globalManager->clear();
    FlxTween::globalManager->clear();
    game.reset();
    window.reset();
    eng::audio::closeOutput();
    DiscordClient::shutdown();
    if (out != stdout) std::fclose(out);
    return 0;
}
