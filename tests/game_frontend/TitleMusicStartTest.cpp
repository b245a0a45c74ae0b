// The menu music starts in the frame that builds the title: building the title's pictures takes
// a while, and the intro's beats follow the music, so a start left for the next frame would add
// that while to the black before the first intro line.
#include "FrontEndSupport.h"
#include "audio/AudioOutput.h"
#include "audio/Channel.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"

namespace {

using frontend_test::FrontEndTest;

class TitleMusicStart : public FrontEndTest {
protected:
    void SetUp() override {
        eng::audio::closeOutput();
        ASSERT_TRUE(eng::audio::openOutput(eng::audio::OutputKind::Loopback));
        FrontEndTest::SetUp();
    }
    void TearDown() override {
        FrontEndTest::TearDown();
        eng::audio::closeOutput();
    }
};

TEST_F(TitleMusicStart, MusicPlaysFromTheFrameThatBuildsTheTitle) {
    auto title = start(std::make_shared<TitleState>());
    for (int i = 0; i < 240 && !title->logoBl; ++i) frames(1);
    ASSERT_NE(title->logoBl, nullptr) << "the intro was built";
    ASSERT_NE(FlxG::sound->music, nullptr);
    EXPECT_EQ(eng::audio::pendingStartCount(), 0u) << "the music's start waits for the next frame";
    // Time passes on the output while the next frame is made: the music's clock runs with it.
    eng::audio::renderMs(200);
    EXPECT_NEAR(FlxG::sound->music->time(), 200, 30);
}

}  // namespace
