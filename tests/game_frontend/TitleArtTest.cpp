// The title screen's pictures in their places: the confirmed logo takes the bumping logo's place, the
// intro's credit words stand apart from each other and from the line above them, and the prompt
// stays clear of the dancer.
#include <string>

#include "Alphabet.h"
#include "FrontEndSupport.h"
#include "flixel/FlxGroup.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "flixel/FlxSprite.h"
#include "support/Footprint.h"

namespace {

using frontend_test::FrontEndTest;
using testing_support::Footprint;
using testing_support::footprint;

std::string box(const Footprint& f) {
    return "(" + std::to_string(f.left) + ", " + std::to_string(f.top) + ") .. (" + std::to_string(f.right) + ", " +
           std::to_string(f.bottom) + "), " + std::to_string(f.count) + " pixels";
}

class TitleArtTest : public FrontEndTest {
protected:
    std::shared_ptr<TitleState> title;
    void SetUp() override {
        FrontEndTest::SetUp();
        if (IsSkipped()) return;
        title = start(std::make_shared<TitleState>());
        seconds(1.1);
        ASSERT_NE(title->logoBl, nullptr);
    }
    // Saves the picture as the player sees it (a footprint leaves its last frame drawn without its object).
    void shotNow(const std::string& name) {
        game_->step(0);
        shot(name);
    }
    void beat(int b) {
        title->curBeat = b;
        title->beatHit();
    }
};

TEST_F(TitleArtTest, ConfirmedLogoShakesWhereTheLogoStood) {
    press(FlxKey::ENTER);  // ends the intro
    frames(60);
    const Footprint logo = footprint(*game_, *title->logoBl);
    ASSERT_FALSE(logo.empty());
    shotNow("title_before_confirm");
    press(FlxKey::ENTER);
    ASSERT_TRUE(title->transitioning);
    seconds(1.2);  // past the white flash
    shotNow("title_confirmed");
    for (int i = 0; i < 4; ++i, frames(1)) {
        const Footprint shake = footprint(*game_, *title->logoBlx);
        SCOPED_TRACE("logo " + box(logo) + ", confirmed " + box(shake));
        EXPECT_NEAR(shake.left, logo.left, 24);
        EXPECT_NEAR(shake.right, logo.right, 24);
        EXPECT_NEAR(shake.top, logo.top, 24);
        EXPECT_NEAR(shake.bottom, logo.bottom, 24);
        EXPECT_GT(shake.count, logo.count * 8 / 10) << "as much of a logo";
    }
}

TEST_F(TitleArtTest, CreditWordsStandApartBelowTheirLine) {
    // The beats are played by hand: the music (whose clock runs in real time) is held still so that
    // its own beat 4 cannot clear the lines while the test looks at them.
    if (FlxG::sound->music) FlxG::sound->music->pause();
    beat(2);
    beat(3);
    ASSERT_GE(title->textGroup->members.size(), 2u);
    auto line = title->textGroup->members[1];
    frames(1);
    shotNow("title_intro_credit_words");
    for (int f = 0; f < 12; ++f, frames(1)) {
        const Footprint by = footprint(*game_, *line);
        const Footprint osk = footprint(*game_, *title->oskAnim);
        const Footprint zuq = footprint(*game_, *title->zuqAnim, {title->oskAnim.get(), title->ymlAnim.get()});
        const Footprint yml = footprint(*game_, *title->ymlAnim);
        ASSERT_FALSE(by.empty() || osk.empty() || zuq.empty() || yml.empty())
            << by.count << " " << osk.count << " " << zuq.count << " " << yml.count;
        SCOPED_TRACE("frame " + std::to_string(f) + ": line " + box(by) + "; " + box(osk) + "; " + box(zuq) + "; " +
                     box(yml));
        // Top to bottom: the line, then the words in the order of their offsets (-5, +55, +122).
        EXPECT_LT(by.bottom, osk.top);
        EXPECT_LT(osk.bottom, zuq.top);
        EXPECT_LT(zuq.bottom, yml.top);
        EXPECT_LT(yml.bottom, FlxG::height);
        for (const Footprint* w : {&osk, &zuq, &yml}) EXPECT_TRUE(w->left > 0 && w->right < FlxG::width - 1);
    }
}

TEST_F(TitleArtTest, PromptStaysClearOfTheDancerAndTheLogo) {
    press(FlxKey::ENTER);
    seconds(0.6);  // past the purple flash
    for (int f = 0; f < 40; f += 4, frames(4)) {
        const Footprint dancer = footprint(*game_, *title->gfDance, {title->titleText.get(), title->logoBl.get()});
        const Footprint prompt = footprint(*game_, *title->titleText);
        const Footprint logo = footprint(*game_, *title->logoBl);
        ASSERT_FALSE(dancer.empty() || prompt.empty() || logo.empty())
            << dancer.count << " " << prompt.count << " " << logo.count;
        SCOPED_TRACE("dancer " + box(dancer) + ", prompt " + box(prompt) + ", logo " + box(logo));
        EXPECT_EQ(dancer.overlap(prompt), 0);
        EXPECT_EQ(dancer.overlap(logo), 0);
        EXPECT_TRUE(prompt.left > 0 && prompt.right < FlxG::width - 1 && prompt.bottom < FlxG::height - 1);
    }
    shotNow("title_screen_layout");
}

}  // namespace
