// Notes: strum-time rounding, hit window and lateness edges, the opponent's notes, styles, lanes and
// the chain of hold pieces.
#include <gtest/gtest.h>

#include "Note.h"
#include "PlaySession.h"
#include "core/Reflection.h"
#include "game_common/GameTestSupport.h"

namespace {

// Builds notes directly and checks their state after construction or after an update at a chosen
// song time. The constructor settles rounding, style, lane and hold shape from the shared session
// and save, so tests change those before making a note. Hit and lateness flags come from update(),
// which at() calls after moving the global song position. A hold piece is made with the note
// before it, and doing so also reshapes that earlier piece.
class Notes : public game_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (!game_test::registerPack()) SKIP_OR_FAIL_UNDER_CI() << "no generated pack";
        playSession().SONG = eng::rec({{"song", "Test"}, {"speed", 2}, {"notes", eng::lst({})}});
    }
    // The position is set first because update() compares the note's time with it.
    static void at(double songPosition, Note& n) {
        Conductor::songPosition = songPosition;
        n.update(1.0 / 120);
    }
};

}  // namespace

TEST_F(Notes, StrumTimeIsRoundedInPlayOnly) {
    struct Case {
        double in;
        bool editor;
        double out;
    };
    // Halves round up, so 1234.5 becomes 1235 in play, while the editor keeps the fraction.
    // Negative times become 0 in both modes.
    const Case cases[] = {{1234.5, false, 1235}, {1234.5, true, 1234.5}, {1234.49, false, 1234},
                          {-3, false, 0},        {-3, true, 0},          {-0.4, false, 0}};
    for (const Case& c : cases) {
        auto n = std::make_shared<Note>(c.in, 0, nullptr, false, c.editor);
        EXPECT_EQ(n->strumTime, c.out) << c.in << (c.editor ? " in the editor" : "");
    }
}

TEST_F(Notes, HitWindowEdges) {
    struct Case {
        const char* what;
        int frames;
        bool sustain;
        double songPosition;
        bool canBeHit, tooLate;
    };
    // All notes sit at 1000, and 10 frames give a window of 166 ms, so hits lie strictly between
    // 834 and 1166. Hold pieces get half the window early (917) and one and a half late (1249).
    // Lateness fits another limit, window * window / 166: 41.5 for 5 frames (window 83) and about
    // 668 for 20 frames (window 333). So a note can be late yet hittable with a small window, and
    // neither with a large one.
    const Case cases[] = {
        {"early edge excluded", 10, false, 834, false, false},
        {"just inside early", 10, false, 834.01, true, false},
        {"just inside late", 10, false, 1165.99, true, false},
        {"late edge excluded", 10, false, 1166, false, false},
        {"past the window", 10, false, 1166.01, false, true},
        {"sustain early edge", 10, true, 917, false, false},
        {"sustain just inside early", 10, true, 917.01, true, false},
        {"sustain still hittable when late", 10, true, 1166.01, true, true},
        {"sustain just inside late, already late", 10, true, 1248.99, true, true},
        {"sustain late edge", 10, true, 1249, false, true},
        {"5 frames: late from 41.5 ms", 5, false, 1041.5, true, false},
        {"5 frames: still hittable when late", 5, false, 1041.6, true, true},
        {"20 frames: no longer hittable", 20, false, 1333.01, false, false},
        {"20 frames: not late yet", 20, false, 1668, false, false},
        {"20 frames: late", 20, false, 1668.1, false, true},
    };
    for (const Case& c : cases) {
        save->set("frames", c.frames);
        // The window is derived from the frames setting, so it has to be recalculated before the
        // note is updated.
        Conductor::recalculateTimings();
        auto n = std::make_shared<Note>(1000, 1, nullptr, c.sustain);
        // Without this the note would be treated as the opponent's, which is never hittable and
        // counts as hit on its own.
        n->mustPress = true;
        at(c.songPosition, *n);
        EXPECT_EQ(n->canBeHit, c.canBeHit) << c.what;
        EXPECT_EQ(n->tooLate, c.tooLate) << c.what;
        EXPECT_FALSE(n->wasGoodHit) << c.what;
    }
}

TEST_F(Notes, LateNotesFadeAndStayLate) {
    auto n = std::make_shared<Note>(1000, 2);
    n->mustPress = true;
    at(1200, *n);
    ASSERT_TRUE(n->tooLate);
    EXPECT_DOUBLE_EQ(n->alpha, 0.3);
    // Moving the song back to the note's exact time shows that lateness is remembered and not
    // worked out afresh.
    at(1000, *n);
    EXPECT_TRUE(n->tooLate) << "never cleared";
    EXPECT_DOUBLE_EQ(n->alpha, 0.3);

    auto faint = std::make_shared<Note>(1000, 2);
    faint->mustPress = true;
    // Fading only lowers alpha to 0.3; a note already fainter than that must not become more
    // visible.
    faint->alpha = 0.1;
    at(1200, *faint);
    EXPECT_DOUBLE_EQ(faint->alpha, 0.1);

    auto hit = std::make_shared<Note>(1000, 2);
    hit->mustPress = true;
    hit->wasGoodHit = true;
    at(1200, *hit);
    EXPECT_FALSE(hit->tooLate) << "a hit note is never late";
}

TEST_F(Notes, OpponentNotesAreHitWhenTheirTimeComes) {
    auto n = std::make_shared<Note>(1000, 0);
    // The note's own time is included: at 999.9 nothing happens, at 1000 the note is hit.
    for (double t : {0.0, 999.9}) {
        at(t, *n);
        EXPECT_FALSE(n->wasGoodHit) << t;
        EXPECT_FALSE(n->canBeHit) << t;
    }
    at(1000, *n);
    EXPECT_TRUE(n->wasGoodHit);
    EXPECT_FALSE(n->canBeHit);
    at(5000, *n);
    EXPECT_FALSE(n->tooLate);
}

TEST_F(Notes, StyleFromTheChartOrTheWeek) {
    struct Case {
        eng::Value noteStyle;
        int week;
        bool pixel;
    };
    // A style in the chart wins over the week, so "normal" in week 6 is not pixel. Week 6 decides
    // only when the chart has no style. The comparison is case-sensitive and unknown styles fall
    // back to the normal look.
    const Case cases[] = {{eng::Value(), 6, true}, {"normal", 6, false},     {"weird", 6, false},
                          {"pixel", 0, true},      {eng::Value(), 0, false}, {"Pixel", 0, false}};
    for (const Case& c : cases) {
        // The field is removed, not left alone, because the session keeps the style of the
        // previous case.
        if (c.noteStyle.isNull())
            playSession().SONG.asRecord()->remove("noteStyle");
        else
            playSession().SONG.set("noteStyle", c.noteStyle);
        playSession().storyWeek = c.week;
        auto n = std::make_shared<Note>(0, 1);
        ASSERT_NE(n->frames(), nullptr) << c.noteStyle.toString();
        EXPECT_EQ(n->animation.name(), "blueScroll");
        if (c.pixel) {
            EXPECT_EQ(n->frameWidth, 17) << c.noteStyle.toString();
            EXPECT_DOUBLE_EQ(n->width, 17 * 6);
            EXPECT_FALSE(n->antialiasing);
        } else {
            EXPECT_NE(n->frameWidth, 17) << c.noteStyle.toString();
            // The width is cut to whole pixels before the scale is derived: a frame 157 wide would
            // become 109, not 109.9.
            EXPECT_DOUBLE_EQ(n->scale.x, std::trunc(n->frameWidth * 0.7) / n->frameWidth);
            EXPECT_TRUE(n->antialiasing);
        }
    }
}

TEST_F(Notes, LanePlacesAndAnimates) {
    const char* anims[] = {"purpleScroll", "blueScroll", "greenScroll", "redScroll"};
    for (int lane = 0; lane < 4; ++lane) {
        auto n = std::make_shared<Note>(0, lane);
        EXPECT_DOUBLE_EQ(n->x, 50 + 112 * lane);
        EXPECT_DOUBLE_EQ(n->y, -2000);
        EXPECT_EQ(n->animation.name(), anims[lane]);
    }
    // A lane outside 0 to 3 gets neither an offset nor an animation, but constructing it must
    // still work.
    auto outside = std::make_shared<Note>(0, 5);
    EXPECT_DOUBLE_EQ(outside->x, 50);
    EXPECT_EQ(outside->animation.name(), "");
}

TEST_F(Notes, HoldChainStretchesEveryPieceButTheLast) {
    save->set("scrollSpeed", 1);  // 1 means: the chart's speed (2)
    save->set("downscroll", true);
    auto head = std::make_shared<Note>(0, 3);
    auto p1 = std::make_shared<Note>(150, 3, head, true);
    auto p2 = std::make_shared<Note>(300, 3, p1, true);
    auto p3 = std::make_shared<Note>(450, 3, p2, true);
    EXPECT_EQ(head->animation.name(), "redScroll");
    EXPECT_EQ(p1->animation.name(), "redhold");
    EXPECT_EQ(p2->animation.name(), "redhold");
    EXPECT_EQ(p3->animation.name(), "redholdend");
    // The factor for setting 1 is 150 / 100 * 1.5 * 2 = 4.5. A piece is stretched when the next
    // one is attached to it, which is why p3, with no follower, serves as the unstretched
    // reference.
    const double stretch = 150.0 / 100 * 1.5 * 2;
    EXPECT_NEAR(p1->scale.y, p3->scale.y * stretch, 1e-9);
    EXPECT_NEAR(p2->scale.y, p3->scale.y * stretch, 1e-9);
    EXPECT_DOUBLE_EQ(head->scale.y, head->scale.x) << "the head note is not stretched";
    EXPECT_FALSE(head->flipY);
    for (auto& piece : {p1, p2, p3}) {
        EXPECT_TRUE(piece->flipY);
        EXPECT_DOUBLE_EQ(piece->alpha, 0.6);
        EXPECT_TRUE(piece->isSustainNote);
    }
    EXPECT_EQ(p2->getPrevNote(), p1);
    // The end piece is centred where the note was.
    EXPECT_NEAR(p3->x + p3->width / 2, head->x + head->width / 2, 1e-9);
}

TEST_F(Notes, HoldSpeedFromTheSetting) {
    struct Case {
        eng::Value setting;
        double speed;
    };
    // A setting of 1 stands for the chart's speed of 2 and other numbers are used as they are.
    // With no setting the speed is 0, which flattens the piece to nothing.
    const Case cases[] = {{1, 2}, {3, 3}, {0.5, 0.5}, {eng::Value(), 0}};
    for (const Case& c : cases) {
        if (c.setting.isNull())
            save->data.asRecord()->remove("scrollSpeed");
        else
            save->set("scrollSpeed", c.setting);
        auto head = std::make_shared<Note>(0, 0);
        auto p1 = std::make_shared<Note>(150, 0, head, true);
        // This must be read before p2 exists, since constructing p2 stretches p1. With setting 3
        // the factor is 1.5 * 1.5 * 3 = 6.75.
        const double before = p1->scale.y;
        auto p2 = std::make_shared<Note>(300, 0, p1, true);
        EXPECT_NEAR(p1->scale.y, before * 1.5 * 1.5 * c.speed, 1e-9) << c.setting.toString();
    }
}

TEST_F(Notes, SchoolStagesShiftHoldPieces) {
    auto head = std::make_shared<Note>(0, 0);
    auto plain = std::make_shared<Note>(150, 0, head, true);
    // The stage is looked at during construction, so the piece made earlier keeps its place and
    // serves as the reference.
    playSession().curStage = "schoolEvil";
    auto school = std::make_shared<Note>(150, 0, head, true);
    EXPECT_DOUBLE_EQ(school->x, plain->x + 30);
}

TEST_F(Notes, ALongChainOfPreviousNotesIsFreedWithoutDeepRecursion) {
    // Each note holds the one before it; freeing the last must not free the rest recursively.
    std::shared_ptr<Note> last;
    // A weak pointer watches the first note without keeping it alive; up to the reset, only the
    // chain of previous notes does that.
    std::weak_ptr<Note> first;
    for (int i = 0; i < 100000; ++i) {
        last = std::make_shared<Note>(i * 10.0, i % 4, last, i % 3 != 0);
        if (i == 0) first = last;
    }
    EXPECT_FALSE(first.expired());
    last.reset();
    EXPECT_TRUE(first.expired());
}

TEST_F(Notes, ByNameAccess) {
    // Only time and lane are passed, so the remaining constructor arguments take their defaults,
    // and 1000.4 is rounded to 1000 as in play.
    auto obj = eng::createInstance("Note", {1000.4, 2});
    auto n = std::dynamic_pointer_cast<Note>(obj);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->strumTime, 1000);
    EXPECT_EQ(eng::getProperty(*n, "prevNote").asObject(), obj) << "a lone note is its own previous note";
    EXPECT_EQ(eng::getProperty(*n, "rating").asString(), "shit");
    EXPECT_EQ(eng::getProperty(*n, "noteScore").asFloat(), 1);
    EXPECT_TRUE(eng::setProperty(*n, "modifiedByLua", true));
    EXPECT_TRUE(n->modifiedByLua);
    EXPECT_DOUBLE_EQ(eng::getStatic("Note", "swagWidth")->asFloat(), 112);
    EXPECT_EQ(eng::getStatic("Note", "RED_NOTE")->asInt(), 3);
    // The order of the names is checked too, not just their presence.
    const auto names = eng::findClass("Note")->fieldNames();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"strumTime", "mustPress", "noteData"}));
}
