// A scripted play (early, late and missed notes, a chord, a sustain) is saved as a replay file,
// read back and played back by the bot: the judgements, score and accuracy come out the same, with
// the fixed accuracy weights and with the Wife3 weights alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>

#include "PlaySession.h"
#include "Replay.h"
#include "game_play_loop/PlayFixture.h"

using namespace play_test;

namespace {

// The parameter is the save key "accuracyMod": 0 fixed weights, 1 Wife3 weights of the offsets.
class Determinism : public PlayFixture, public ::testing::WithParamInterface<int> {
protected:
    void settings() override {
        PlayFixture::settings();
        save->set("accuracyMod", GetParam());
    }
    void SetUp() override {
        PlayFixture::SetUp();
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(testing_support::tempDir("determinism"));
        std::filesystem::create_directories("assets/replays");
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        playSession().loadRep = false;
        PlayFixture::TearDown();
    }
    void notes() {
        addNote(1000, 0);
        addNote(1400, 1);
        addNote(1800, 2);
        addNote(2200, 0);
        addNote(2200, 3);
        addNote(2600, 1, 450);
    }
    // The judgements in the order they were counted, frame by frame.
    std::vector<std::string> runCollecting(double to, const std::function<void()>& script) {
        std::vector<std::string> seen;
        int last[5] = {0, 0, 0, 0, 0};
        const char* names[5] = {"sick", "good", "bad", "shit", "miss"};
        runTo(to, [&] {
            if (script) script();
            int now[5] = {playSession().sicks, playSession().goods, playSession().bads, playSession().shits,
                          playSession().misses};
            for (int k = 0; k < 5; ++k)
                for (; last[k] < now[k]; ++last[k]) seen.push_back(names[k]);
        });
        return seen;
    }
    std::filesystem::path old_;
};

size_t hashOf(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    size_t h = 1469598103934665603ull;
    for (const auto& s : v)
        for (char c : s + ",") h = (h ^ uint8_t(c)) * 1099511628211ull;
    return h;
}

TEST_P(Determinism, SavedReplayPlaysBackWithTheSameJudgements) {
    eng::Value song = chart("Determinism", {section(true), section(true)});
    start(song, 0);
    notes();
    struct Press {
        double at;
        int lane;
        bool down;
    };
    // Early, late, a missed note, a chord, a held sustain.
    std::vector<Press> script = {{970, 0, true},  {975, 0, false}, {1460, 1, true},  {1465, 1, false},
                                 {2210, 0, true}, {2210, 3, true}, {2215, 0, false}, {2215, 3, false},
                                 {2600, 1, true}, {3100, 1, false}};
    size_t next = 0;
    auto live = runCollecting(3600, [&] {
        while (next < script.size() && Conductor::songPosition + 1e-6 >= script[next].at) {
            key(arrow(script[next].lane), script[next].down);
            ++next;
        }
    });
    ASSERT_FALSE(play->saveNotes.empty());
    const int score = play->songScore;
    const double accuracy = play->accuracy;
    const int counts[5] = {playSession().sicks, playSession().goods, playSession().bads, playSession().shits,
                           playSession().misses};
    EXPECT_GT(playSession().misses, 0);
    EXPECT_GT(playSession().sicks + playSession().goods + playSession().bads + playSession().shits, 2);

    if (!playSession().rep) playSession().rep = std::make_shared<Replay>("na");
    playSession().rep->SaveReplay(play->saveNotes, play->saveJudge, play->replayAna);
    const std::string path = playSession().rep->path;
    ASSERT_NE(path, "na");
    EXPECT_EQ(playSession().rep->replay.songJudgements, play->saveJudge);

    playSession().rep = Replay::LoadReplay(path);
    ASSERT_TRUE(playSession().rep->readable);
    // Sustain pieces are recorded (-1 at index 1) but counted in no judgement total.
    std::vector<std::string> recorded;
    for (size_t i = 0; i < playSession().rep->replay.songNotes.size(); ++i)
        if (playSession().rep->replay.songNotes[i].asList()->at(1).asFloat() != -1)
            recorded.push_back(playSession().rep->replay.songJudgements[i]);
    playSession().loadRep = true;
    start(song, 0);
    PlayStateChangeables::botPlay = true;
    notes();
    auto played = runCollecting(3600, {});

    EXPECT_EQ(played, live);
    EXPECT_EQ(hashOf(played), hashOf(recorded));
    EXPECT_EQ(play->songScore, score);
    EXPECT_DOUBLE_EQ(play->accuracy, accuracy);
    const int again[5] = {playSession().sicks, playSession().goods, playSession().bads, playSession().shits,
                          playSession().misses};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(again[k], counts[k]) << k;
    EXPECT_TRUE(play->saveNotes.empty());
    PlayStateChangeables::botPlay = false;
}

INSTANTIATE_TEST_SUITE_P(AccuracyModes, Determinism, ::testing::Values(0, 1));

}  // namespace
