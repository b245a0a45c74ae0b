// The frame cap that every screen applies from the save slot when it is created: a fresh save (the
// very first start, before the title screen fills in the defaults) keeps the game's own cap
// quietly; a stored cap that cannot be used is refused with a trace line.
#include <optional>

#include "MusicBeatState.h"
#include "OptionsSupport.h"
#include "core/Trace.h"

using options_test::OptionsTest;

namespace {

struct CapCase {
    const char* what;
    std::optional<eng::Value> stored;  // nothing: the key is absent
    double cap;
    bool traced;
};

class FrameCap : public OptionsTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(FrameCap, AScreenAppliesTheStoredCapAndTracesOnlyABadOne) {
    const CapCase& c = GetParam();
    eng::TraceCapture trace;
    start<MusicBeatState>([] { return std::make_shared<MusicBeatState>(); },
                          [&c] {
                              FlxG::save->erase();
                              if (c.stored) FlxG::save->set("fpsCap", *c.stored);
                          });
    ASSERT_TRUE(current<MusicBeatState>());
    frames(5);  // each frame reapplies the stored cap
    EXPECT_DOUBLE_EQ(main_->getFPSCap(), c.cap);
    int traced = 0;
    for (const auto& line : trace.lines()) traced += line.find("frame cap") != std::string::npos;
    EXPECT_EQ(traced, c.traced ? 1 : 0) << "one line for a bad value, none otherwise";
}

INSTANTIATE_TEST_SUITE_P(Stored, FrameCap,
                         ::testing::Values(CapCase{"fresh", std::nullopt, 120, false},
                                           CapCase{"valid", eng::Value(144), 144, false},
                                           CapCase{"zero", eng::Value(0), 120, true},
                                           CapCase{"negative", eng::Value(-5), 120, true}),
                         [](const ::testing::TestParamInfo<CapCase>& i) { return std::string(i.param.what); });

}  // namespace
