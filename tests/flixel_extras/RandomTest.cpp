// Seedable random generator: reproducible sequences, inclusive integer ranges, chances, picks.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/Trace.h"
#include "flixel/FlxRandom.h"

namespace {

TEST(FlxRandom, SameSeedGivesSameSequenceAndSeedCanBeReplayed) {
    // The third generator has another seed, which catches a generator that ignores its seed and
    // would pass the equality check alone.
    FlxRandom a(12345), b(12345), c(54321);
    std::vector<double> seqA, seqB, seqC;
    for (int i = 0; i < 50; ++i) {
        seqA.push_back(a.real(0, 10));
        seqB.push_back(b.real(0, 10));
        seqC.push_back(c.real(0, 10));
    }
    EXPECT_EQ(seqA, seqB);
    EXPECT_NE(seqA, seqC);

    // Restarting from the initial seed, or resuming from a saved current seed, replays exactly.
    a.setInitialSeed(12345);
    // Fifty numbers have been drawn by now, so this holds only if setting the initial seed also
    // rewinds the current state.
    EXPECT_EQ(a.real(0, 10), seqA[0]);
    // The seed must be saved before the draw, because drawing moves it on.
    const auto saved = a.currentSeed();
    const auto next = a.integer(0, 1000);
    a.setCurrentSeed(saved);
    EXPECT_EQ(a.integer(0, 1000), next);
}

TEST(FlxRandom, DegenerateSeedsStillProduceASequence) {
    // 0 and MODULUS both leave remainder 0, and -7 is negative; each must be brought into
    // 1..MODULUS-1.
    for (std::int32_t seed : {0, FlxRandom::MODULUS, -7}) {
        FlxRandom r(seed);
        EXPECT_GE(r.initialSeed(), 1);
        EXPECT_LT(r.initialSeed(), FlxRandom::MODULUS);
        std::set<std::int32_t> seen;
        for (int i = 0; i < 20; ++i) seen.insert(r.integer(0, 1000000));
        // A few repeats among 20 draws are tolerated, while a stuck generator would give a single
        // value.
        EXPECT_GT(seen.size(), 15u) << "seed " << seed;
    }
}

TEST(FlxRandom, IntegerCoversBothEndsAndNothingElse) {
    struct Case {
        std::int32_t min, max;
    };
    const Case cases[] = {{1, 4}, {0, 0}, {-3, 3}, {4, 1} /* swapped bounds */};
    FlxRandom r(99);
    for (const auto& c : cases) {
        const auto lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        std::set<std::int32_t> seen;
        // The widest case has 7 values, so 2000 draws are ample to meet each one. The fixed seed
        // makes the outcome repeatable.
        for (int i = 0; i < 2000; ++i) {
            const auto v = r.integer(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(hi - lo + 1)) << c.min << ".." << c.max;
    }
    // The widest range must not overflow.
    const auto v = r.integer(INT32_MIN, INT32_MAX);
    (void)v;
}

TEST(FlxRandom, RealStaysInHalfOpenRange) {
    FlxRandom r(7);
    for (int i = 0; i < 5000; ++i) {
        const double v = r.real(0.04, 0.09);
        ASSERT_GE(v, 0.04);
        ASSERT_LT(v, 0.09);
    }
    // With equal bounds the half-open range is empty, yet the bound itself must come back.
    EXPECT_EQ(r.real(2.5, 2.5), 2.5);
}

TEST(FlxRandom, ChanceInPercent) {
    FlxRandom r(3);
    int hits40 = 0;
    for (int i = 0; i < 10000; ++i) {
        EXPECT_FALSE(r.chance(0));
        EXPECT_TRUE(r.chance(100));
        hits40 += r.chance(40) ? 1 : 0;
    }
    // The standard deviation of the share over 10000 draws is about 0.005, so 0.03 leaves room for
    // roughly six of them.
    EXPECT_NEAR(hits40 / 10000.0, 0.4, 0.03);
}

TEST(FlxRandom, GetObjectPicksEveryElementAndSurvivesAnEmptyList) {
    FlxRandom r(11);
    const std::vector<std::string> lines{"a", "b", "c"};
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) seen.insert(r.getObject(lines));
    EXPECT_EQ(seen.size(), 3u);

    eng::TraceCapture capture;
    // With no element to pick, the call must return an empty string and leave a trace message
    // instead of indexing the list.
    EXPECT_EQ(r.getObject(std::vector<std::string>{}), "");
    EXPECT_TRUE(capture.contains("empty"));
}

}  // namespace
