// The waiting notes are made only when they are reached, and each is made as it would have been
// when the chart was read; passed notes are freed; a head's previous note is found when asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Conductor.h"
#include "NoteQueue.h"
#include "PlaySession.h"
#include "PlaySetupSupport.h"
#include "core/Reflection.h"

namespace {

using eng::Value;

Value section(bool mustHit, std::initializer_list<Value> entries) {
    return eng::rec({{"sectionNotes", eng::lst(entries)}, {"mustHitSection", mustHit}, {"lengthInSteps", 16}});
}

// Holds listed before the notes inside their span (so a note's previous entry can come later in
// time), overlapping holds, a chord, both sides and lanes beyond 3. At 100 BPM a step is 150 ms.
Value mixedChart(const std::string& style) {
    Value chart = play_test::makeChart("Queue Case", 100);
    chart.set("noteStyle", style);
    chart.set("notes", eng::lst({section(true, {eng::lst({4000, 4, 600}), eng::lst({4300, 1, 0}),
                                                eng::lst({4300, 2, 300}), eng::lst({4100, 0, 0})}),
                                 section(false, {eng::lst({4900, 0, 450}), eng::lst({4900, 5, 0}),
                                                 eng::lst({6000, 3, 150}), eng::lst({4200, 6, 0})})}));
    return chart;
}

// The notes the chart becomes, made the plain way: each in chart order, a piece joining the entry
// made before it, then all sorted stably by time.
std::vector<std::shared_ptr<Note>> notesMadeAtOnce(const Value& chart) {
    std::vector<std::shared_ptr<Note>> out;
    for (const Value& sec : *chart.get("notes").asList()) {
        const bool mustHit = sec.get("mustHitSection").asBool();
        for (const Value& e : *sec.get("sectionNotes").asList()) {
            const double time = e.asList()->at(0).asFloat(), lane = e.asList()->at(1).asFloat();
            const double sustain = e.asList()->at(2).asFloat();
            const bool player = lane > 3 ? !mustHit : mustHit;
            auto head = std::make_shared<Note>(time, int(lane) % 4, out.empty() ? nullptr : out.back());
            head->sustainLength = sustain;
            head->scrollFactor.set(0, 0);
            out.push_back(head);
            for (int k = 0; k < int(std::floor(sustain / Conductor::stepCrochet)); ++k) {
                auto piece =
                    std::make_shared<Note>(time + Conductor::stepCrochet * (k + 1), int(lane) % 4, out.back(), true);
                piece->scrollFactor.set(0, 0);
                piece->mustPress = player;
                if (player) piece->x += 640;
                out.push_back(piece);
            }
            head->mustPress = player;
            if (player) head->x += 640;
        }
    }
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a->strumTime < b->strumTime; });
    return out;
}

template <class List>
long indexOf(const List& list, const std::shared_ptr<Note>& n) {
    auto it = std::find(list.begin(), list.end(), n);
    return it == list.end() ? -1 : long(it - list.begin());
}

class NoteQueueTest : public play_test::PlayScreenTest {
protected:
    void TearDown() override {
        Note::swagWidth = 160 * 0.7;
        PlayScreenTest::TearDown();
    }
};

TEST_F(NoteQueueTest, WaitingNotesAreMadeAsWhenTheChartWasRead) {
    struct Look {
        const char* style;
        bool downscroll;
    };
    for (Look look : {Look{"normal", false}, Look{"pixel", true}}) {
        SCOPED_TRACE(look.style);
        save->set("downscroll", look.downscroll);
        const Value chart = mixedChart(look.style);
        auto ps = play(chart);
        ASSERT_TRUE(ps);
        const auto expected = notesMadeAtOnce(chart);
        ASSERT_EQ(ps->unspawnNotes.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ps->unspawnNotes.timeAt(i), expected[i]->strumTime);

        // What making a note reads changes before the notes are reached: they keep the look of
        // the moment the chart was read.
        Conductor::changeBPM(180);
        Note::swagWidth = 50;
        save->set("downscroll", !look.downscroll);
        playSession().curStage = "school";

        const Value listed = eng::getProperty(*ps, "unspawnNotes");  // as a script reads it: all made
        ASSERT_TRUE(listed.isList());
        ASSERT_EQ(listed.asList()->size(), expected.size());
        std::vector<std::shared_ptr<Note>> made;
        for (auto& v : *listed.asList()) made.push_back(v.asObjectOf<Note>());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            const Note& want = *expected[i];
            const auto got = listed.asList()->at(i).asObjectOf<Note>();
            ASSERT_TRUE(got);
            EXPECT_EQ(got, ps->unspawnNotes[i]);
            EXPECT_EQ(got->strumTime, want.strumTime);
            EXPECT_EQ(got->noteData, want.noteData);
            EXPECT_EQ(got->mustPress, want.mustPress);
            EXPECT_EQ(got->isSustainNote, want.isSustainNote);
            EXPECT_EQ(got->sustainLength, want.sustainLength);
            EXPECT_DOUBLE_EQ(got->x, want.x);
            EXPECT_DOUBLE_EQ(got->y, want.y);
            EXPECT_DOUBLE_EQ(got->width, want.width);
            EXPECT_DOUBLE_EQ(got->height, want.height);
            EXPECT_DOUBLE_EQ(got->scale.x, want.scale.x);
            EXPECT_DOUBLE_EQ(got->scale.y, want.scale.y);
            EXPECT_DOUBLE_EQ(got->offset.y, want.offset.y);
            EXPECT_DOUBLE_EQ(got->alpha, want.alpha);
            EXPECT_EQ(got->flipY, want.flipY);
            EXPECT_EQ(got->antialiasing, want.antialiasing);
            EXPECT_EQ(got->scrollFactor.x, 0);
            EXPECT_EQ(got->animation.name(), want.animation.name());
            EXPECT_EQ(got->animation.frameIndex(), want.animation.frameIndex());
            // The same previous note, by its place in the list (a note with none is its own).
            EXPECT_EQ(indexOf(made, got->getPrevNote()), indexOf(expected, want.getPrevNote()));
        }
        playSession().curStage = "stage";
    }
}

TEST_F(NoteQueueTest, NotesAreMadeWhenReachedAndFreedOncePassed) {
    // 120 player notes a quarter second apart from 1 s on: none is near when the song is set up.
    Value chart = play_test::makeChart("Queue Case", 100);
    eng::List entries;
    for (int i = 0; i < 120; ++i) entries.push_back(eng::lst({1000 + 250 * i, i % 4, 0}));
    chart.set(
        "notes",
        eng::lst({eng::rec(
            {{"sectionNotes", Value::list(std::move(entries))}, {"mustHitSection", true}, {"lengthInSteps", 16}})}));
    auto ps = play(chart);
    ASSERT_TRUE(ps);
    EXPECT_EQ(ps->unspawnNotes.size(), 120u);
    EXPECT_EQ(ps->unspawnNotes.made(), 0u);
    PlayStateChangeables::botPlay = true;
    auto frame = [&] {
        step(1, 1000.0 / 30);
        // The chart has no track: the song clock runs on the frames alone.
        if (ps->songStarted && FlxG::sound->music) {
            FlxG::sound->music->stop();
            FlxG::sound->music = nullptr;
        }
    };
    for (int i = 0; i < 300 && ps->notes->countLiving() == 0; ++i) frame();
    ASSERT_EQ(ps->notes->countLiving(), 1);
    EXPECT_EQ(ps->unspawnNotes.made(), 0u);  // the first note was made in the frame it spawned
    std::weak_ptr<Note> first = ps->notes->members.front();
    // Bot play hits it; once removed it is freed, though the notes after it in the chart remain.
    for (int i = 0; i < 300 && !first.expired(); ++i) frame();
    EXPECT_TRUE(first.expired());
    EXPECT_GT(ps->notes->countLiving(), 10);
    EXPECT_LT(ps->unspawnNotes.made(), 2u);
    // Played to the end (hit or passed), the notes alive beyond those in play and waiting made are at most the one
    // previous note of the oldest note in play: played notes do not pile up behind it.
    std::vector<std::weak_ptr<Note>> seen;
    size_t most = 0, beyond = 0;
    for (int i = 0; i < 2000 && (ps->unspawnNotes.size() > 0 || ps->notes->countLiving() > 0); ++i) {
        frame();
        ps->health = 1;  // hit or passed, the notes leave play all the same
        for (auto& n : ps->notes->members)
            if (n && std::none_of(seen.begin(), seen.end(), [&](auto& w) { return w.lock() == n; })) seen.push_back(n);
        size_t alive = 0;
        for (auto& w : seen) alive += !w.expired();
        most = std::max(most, alive);
        beyond = std::max(beyond, alive - size_t(ps->notes->countLiving()) - ps->unspawnNotes.made());
    }
    EXPECT_EQ(ps->unspawnNotes.size(), 0u);
    EXPECT_GT(seen.size(), 110u);  // the ones before came and went in the first part
    EXPECT_LE(beyond, 1u);
    std::printf("notes alive at most %zu of %zu; beyond those in play %zu\n", most, seen.size(), beyond);
    PlayStateChangeables::botPlay = false;
}

// A note's previous note lives while the note is in play, even when it was hit and left long
// before; one kept that way keeps nothing before it, so the played chart does not pile up.
TEST_F(NoteQueueTest, PreviousNoteLivesWhileTheNoteAfterItPlays) {
    // Player notes 5 s apart (farther than a note spawns ahead of its time), a hold in between.
    Value chart = play_test::makeChart("Queue Case", 100);
    chart.set("notes", eng::lst({section(true, {eng::lst({1000, 0, 0}), eng::lst({6000, 1, 300}),
                                                eng::lst({11000, 2, 0}), eng::lst({16000, 3, 0})})}));
    auto ps = play(chart);
    ASSERT_TRUE(ps);
    PlayStateChangeables::botPlay = true;
    std::vector<std::weak_ptr<Note>> seen;  // every note that came into play, in spawn order
    auto frame = [&] {
        step(1, 1000.0 / 30);
        if (ps->songStarted && FlxG::sound->music) {
            FlxG::sound->music->stop();
            FlxG::sound->music = nullptr;
        }
        for (auto& n : ps->notes->members) {
            if (!n) continue;
            bool known = false;
            for (auto& w : seen) known |= w.lock() == n;
            if (!known) seen.push_back(n);
        }
    };
    auto inPlay = [&](double time) -> std::shared_ptr<Note> {
        for (auto& n : ps->notes->members)
            if (n && n->alive && n->strumTime == time && !n->isSustainNote) return n;
        return nullptr;
    };
    struct Step {
        double head, prevTime;
        bool prevSustain;
    };
    // Each head, once in play, finds the note before it: the first note, then the hold's last piece.
    const Step steps[] = {{6000, 1000, false}, {11000, 6300, true}, {16000, 11000, false}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.head);
        std::shared_ptr<Note> head;
        for (int i = 0; i < 900 && !(head = inPlay(st.head)); ++i) frame();
        ASSERT_TRUE(head);
        ASSERT_LT(Conductor::songPosition, st.head - 1000);  // the note before it left play long ago
        const auto before = head->getPrevNote();
        ASSERT_TRUE(before);
        EXPECT_NE(before, head);
        EXPECT_EQ(before->strumTime, st.prevTime);
        EXPECT_EQ(before->isSustainNote, st.prevSustain);
        EXPECT_FALSE(before->alive);
        // Nothing older than the kept note lives: its own previous note is gone (asked for, the
        // kept note is its own).
        for (auto& w : seen) {
            if (auto n = w.lock(); n && n != before) {
                EXPECT_GE(n->strumTime, st.prevTime);
            }
        }
        EXPECT_EQ(before->getPrevNote(), before);
        head.reset();
    }
    PlayStateChangeables::botPlay = false;
}

TEST_F(NoteQueueTest, PreviousNoteOfAHeadIsFoundWhenAsked) {
    auto ps = play(mixedChart("normal"));
    ASSERT_TRUE(ps);
    // The head at 4100 ms was read after the hold at 4300 ms in lane 2: its previous note is that
    // hold's last piece (at 4600 ms). Asked for, it is made, with the head and piece it joins, and
    // it is the same note once the queue reaches it.
    size_t at = 0;
    while (ps->unspawnNotes.timeAt(at) != 4100) ++at;
    const auto head = ps->unspawnNotes[at];
    EXPECT_EQ(ps->unspawnNotes.made(), at + 1);
    const auto before = head->getPrevNote();
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->isSustainNote);
    EXPECT_EQ(before->strumTime, 4600);
    EXPECT_EQ(before->noteData, 2);
    EXPECT_EQ(ps->unspawnNotes.made(), at + 1 + 3);
    EXPECT_EQ(head->getPrevNote(), before);
    EXPECT_GE(indexOf(ps->unspawnNotes, before), long(at));
    EXPECT_EQ(ps->unspawnNotes.made(), ps->unspawnNotes.size());
    // Written by a script, the previous note is the one given.
    head->setPrevNote(head);
    EXPECT_EQ(head->getPrevNote(), head);
}

TEST_F(NoteQueueTest, ReadingTheChartAgainSortsItsNotesInAmongTheWaitingOnes) {
    const Value chart = mixedChart("normal");
    auto ps = play(chart);
    ASSERT_TRUE(ps);
    const size_t once = ps->unspawnNotes.size();
    const auto last = ps->unspawnNotes.back();
    ps->generateSong("Queue Case");
    ASSERT_EQ(ps->unspawnNotes.size(), 2 * once);
    EXPECT_EQ(ps->unspawnNotes.made(), 2 * once);
    double t = -1;
    for (const auto& n : ps->unspawnNotes) {
        ASSERT_TRUE(n);
        EXPECT_GE(n->strumTime, t);
        t = n->strumTime;
    }
    // The first entry of the second reading (the head at 4000 ms) follows the last waiting note,
    // as in a list that grows; the first reading's one is its own previous note.
    int heads = 0;
    for (const auto& n : ps->unspawnNotes) {
        if (n->strumTime != 4000 || n->isSustainNote) continue;
        ++heads;
        EXPECT_TRUE(n->getPrevNote() == last || n->getPrevNote() == n);
    }
    EXPECT_EQ(heads, 2);
}

}  // namespace
