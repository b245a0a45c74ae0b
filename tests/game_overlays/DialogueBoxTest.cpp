// The school dialogue box over a screen with the play screen's cameras: the line format, typed text,
// the two portraits, advancing and closing with ACCEPT, the per-song looks, music and sounds, and the
// drawn picture.
#include <algorithm>
#include <cstdint>

#include "DialogueBox.h"
#include "OverlaysSupport.h"
#include "Paths.h"
#include "PlaySession.h"
#include "flixel/FlxAnimation.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTypeText.h"
#include "gfx/Text.h"

#include "support/Footprint.h"

using namespace overlays_test;

namespace {

class DialogueBoxTest : public OverlaysTest {
protected:
    void SetUp() override {
        OverlaysTest::SetUp();
        Paths::setCurrentLevel("week6");
    }
    void TearDown() override {
        box.reset();
        playSession().SONG = nullptr;
        OverlaysTest::TearDown();
    }
    static void setSong(const char* title) {
        eng::Value song = eng::Value::record();
        song.set("song", title);
        playSession().SONG = song;
    }
    void build(const char* title, std::vector<std::string> lines) {
        setSong(title);
        box = std::make_shared<DialogueBox>(false, std::move(lines));
        box->scrollFactor.set(0, 0);
        box->cameras = {screen->camHUD};
        box->finishThing = [this] { ++finished; };
    }
    // Adds the box and runs it until its first line has started.
    void openBox() {
        screen->add(box);
        for (int i = 0; i < 120 && !box->dialogueStarted; ++i) step();
        ASSERT_TRUE(box->dialogueStarted);
    }
    static bool soundPlayed(const std::string& id) {
        for (auto& s : FlxG::sound->list)
            if (s && s->id() == id) return true;
        return false;
    }

    std::shared_ptr<DialogueBox> box;
    int finished = 0;
};

TEST_F(DialogueBoxTest, CleanDialogSplitsSpeakerAndText) {
    struct Row {
        const char* line;
        const char* speaker;
        const char* text;
    };
    const Row rows[] = {
        {":dad:Hello: there ", "dad", "Hello: there"},  // further colons belong to the text
        {":bf:Hi", "bf", "Hi"},
        {":gf:Hey", "gf", "Hey"},
        {"", "", ""},
        {"abcdef", "", "cdef"},               // no ":" at all: no speaker, the first two characters go
        {"x:ab:cd", "ab", ":cd"},             // the piece after the first ":" is the speaker
        {":longspeaker", "longspeaker", ""},  // shorter than its prefix: the cut stops at the end
        {":a", "a", ""},
        {"::", "", ""},
    };
    setSong("senpai");
    auto b = std::make_shared<DialogueBox>(false, std::vector<std::string>{});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        b->dialogueList = {r.line};
        b->cleanDialog();
        EXPECT_EQ(b->curCharacter, r.speaker);
        EXPECT_EQ(b->dialogueList[0], r.text);
    }
}

TEST_F(DialogueBoxTest, TypesLinesSwitchesPortraitsAndEndsWithTheFade) {
    build("Senpai", {":dad:Hello: there ", ":bf:Hi", ":bf:Again", ":gf:Hey", "", ":bf:Bye"});
    ASSERT_TRUE(FlxG::sound->music);
    EXPECT_EQ(FlxG::sound->music->id(), Paths::music("Lunchbox"));
    EXPECT_TRUE(FlxG::sound->music->looped);
    EXPECT_FALSE(box->portraitLeft->visible);
    EXPECT_FALSE(box->portraitRight->visible);
    EXPECT_EQ(box->box->animation.name(), "normalOpen");
    openBox();
    EXPECT_TRUE(box->dialogueOpened);
    EXPECT_EQ(box->box->animation.name(), "normal");

    // Typing: one character per 0.04 s; the shadow copies the typed text a frame later.
    EXPECT_EQ(box->curCharacter, "dad");
    EXPECT_TRUE(box->portraitLeft->visible);
    EXPECT_EQ(box->portraitLeft->animation.name(), "enter");
    EXPECT_FALSE(box->portraitRight->visible);
    EXPECT_LT(box->swagDialogue->text().size(), 4u);
    stepSeconds(0.2);
    const std::string partial = box->swagDialogue->text();
    EXPECT_GE(partial.size(), 4u);
    EXPECT_LE(partial.size(), 7u);
    EXPECT_EQ(std::string("Hello: there").substr(0, partial.size()), partial);
    stepSeconds(0.6);
    EXPECT_EQ(box->swagDialogue->text(), "Hello: there");
    EXPECT_NEAR(FlxG::sound->music->volume(), 0.8, 1e-9) << "faded in over 1 s";
    step();
    EXPECT_EQ(box->dropText->text(), "Hello: there");
    EXPECT_TRUE(soundPlayed(Paths::sound("pixelText")));

    // ":bf:Hi": the left portrait goes, the right one enters.
    press(FlxKey::ENTER);
    EXPECT_TRUE(soundPlayed(Paths::sound("clickText")));
    EXPECT_EQ(box->curCharacter, "bf");
    EXPECT_FALSE(box->portraitLeft->visible);
    EXPECT_TRUE(box->portraitRight->visible);
    stepSeconds(1);
    ASSERT_TRUE(box->portraitRight->animation.finished());

    // A further "bf" line does not replay the entrance; ACCEPT during typing skips the rest.
    press(FlxKey::ENTER);
    EXPECT_EQ(box->dialogueList[0], "Again");
    EXPECT_TRUE(box->portraitRight->animation.finished()) << "enter is not replayed";
    press(FlxKey::ENTER);
    EXPECT_EQ(box->curCharacter, "gf");
    EXPECT_TRUE(box->portraitRight->visible) << "another speaker keeps the shown portrait";
    EXPECT_FALSE(box->portraitLeft->visible);
    EXPECT_NE(box->swagDialogue->text(), "Again") << "the rest of the skipped line is never shown";
    press(FlxKey::ENTER);
    EXPECT_EQ(box->dialogueList[0], "");
    EXPECT_TRUE(box->portraitRight->visible);
    stepSeconds(0.2);
    EXPECT_EQ(box->swagDialogue->text(), "");
    press(FlxKey::ENTER);
    ASSERT_EQ(box->dialogueList.size(), 1u);

    // The last line: ACCEPT starts the closing fade once; finishThing runs at 1.2 s.
    press(FlxKey::ENTER);
    EXPECT_TRUE(box->isEnding);
    EXPECT_TRUE(FlxG::sound->music->fading());
    press(FlxKey::ENTER);
    stepSeconds(1.05);
    EXPECT_EQ(finished, 0);
    EXPECT_NEAR(box->box->alpha, 0, 1e-9);
    EXPECT_FALSE(box->portraitRight->visible);
    EXPECT_EQ(box->dropText->alpha, box->swagDialogue->alpha);
    stepSeconds(0.2);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(box->alive);
    stepSeconds(2);
    EXPECT_EQ(finished, 1);
}

TEST_F(DialogueBoxTest, AcceptBeforeTheFirstLineDoesNothing) {
    build("senpai", {":dad:One"});
    screen->add(box);
    press(FlxKey::ENTER);
    EXPECT_FALSE(box->dialogueStarted);
    EXPECT_FALSE(box->isEnding);
    EXPECT_FALSE(soundPlayed(Paths::sound("clickText")));
}

TEST_F(DialogueBoxTest, RosesHidesTheLeftPortraitAndThornsRecolours) {
    build("Roses", {":dad:Angry", ":bf:Hm"});
    EXPECT_TRUE(soundPlayed(Paths::sound("ANGRY_TEXT_BOX")));
    EXPECT_FALSE(FlxG::sound->music && FlxG::sound->music->playing() &&
                 FlxG::sound->music->id() == Paths::music("Lunchbox"));
    openBox();
    EXPECT_EQ(box->curCharacter, "dad");
    step();
    EXPECT_FALSE(box->portraitLeft->visible) << "hidden again at the start of every update";

    screen->remove(box);
    build("Thorns", {":dad:Evil"});
    EXPECT_EQ(FlxG::sound->music->id(), Paths::music("LunchboxScary"));
    openBox();
    step();
    EXPECT_EQ(uint32_t(box->portraitLeft->color), 0xFF000000u);
    EXPECT_EQ(uint32_t(box->swagDialogue->color), 0xFFFFFFFFu);
    EXPECT_EQ(uint32_t(box->dropText->color), 0xFF000000u);
}

TEST_F(DialogueBoxTest, OtherSongsBuildNoBox) {
    build("Bopeebo", {":dad:x"});
    EXPECT_FALSE(box->portraitLeft);
    EXPECT_FALSE(box->swagDialogue);
    EXPECT_EQ(box->dialogueList.size(), 1u);
    screen->add(box);
    press(FlxKey::ENTER);
    step(30);
    EXPECT_FALSE(box->dialogueStarted);
}

TEST_F(DialogueBoxTest, DrawnBoxWithBackdropPortraitAndText) {
    build("Senpai", {":bf:Beep bop"});
    openBox();
    stepSeconds(4.5);  // the backdrop's five steps (0.83 s each) are over
    EXPECT_NEAR(box->bgFade->alpha, 0.7, 1e-9);
    shot("dialogue_box.png");
    // The pale backdrop at 0.7 over the black game background.
    const Pixel corner = pixel(4, 4);
    EXPECT_NEAR(corner.r, 0xB3 * 0.7, 6);
    EXPECT_NEAR(corner.g, 0xDF * 0.7, 6);
    EXPECT_NEAR(corner.b, 0xD8 * 0.7, 6);
    EXPECT_EQ(box->swagDialogue->text(), "Beep bop");
    const std::vector<uint8_t> px = game->readPixels();
    auto count = [&](int x0, int x1, int y0, int y1, auto pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::size_t i = (std::size_t(y) * 1280 + std::size_t(x)) * 4;
                if (pred(int(px[i]), int(px[i + 1]), int(px[i + 2]))) ++n;
            }
        return n;
    };
    // The box body (its pale fill) around the text, the typed text's dark glyphs inside it.
    const Pixel fill = pixel(1000, 600);
    EXPECT_GT(fill.r, 230);
    EXPECT_GT(fill.g, 225);
    EXPECT_GT(fill.b, 220);
    EXPECT_GT(count(240, 520, 500, 545, [](int r, int g, int b) { return r < 90 && g < 60 && b < 60; }), 100)
        << "typed text drawn on the box";
    // The speaker's portrait above the box, on the right-hand portrait's side.
    const int backdrop = count(0, 640, 60, 300, [](int r, int g, int b) {
        return std::abs(r - 125) < 8 && std::abs(g - 156) < 8 && std::abs(b - 151) < 8;
    });
    EXPECT_LT(backdrop, 640 * 240 * 0.9) << "portrait drawn over the backdrop";
}

// Each speaker's portrait shows above the box, not behind it: hiding the box uncovers little of it.
TEST_F(DialogueBoxTest, PortraitsStandAboveTheBox) {
    build("Senpai", {":dad:Hello", ":bf:Beep bop"});
    openBox();
    stepSeconds(4.5);
    for (int line = 0; line < 2; ++line) {
        auto portrait = line == 0 ? box->portraitLeft : box->portraitRight;
        ASSERT_TRUE(portrait->visible) << "line " << line;
        stepSeconds(0.5);  // the portrait's entrance is over
        const testing_support::Footprint seen = testing_support::footprint(*game, *portrait);
        const testing_support::Footprint whole = testing_support::footprint(*game, *portrait, {box->box.get()});
        ASSERT_FALSE(whole.empty());
        EXPECT_GE(seen.count, whole.count * 95 / 100)
            << "line " << line << ": " << seen.count << " of " << whole.count << " portrait pixels show";
        if (line == 0) {
            game->step(0);
            shot("dialogue_box_portrait.png");
            press(FlxKey::ENTER);
            step();
        }
    }
}

}  // namespace

// A line of 4 MiB (of words, or one word without a space) types like a short one: no frame lays out
// more than 16 KiB of text, the typed text grows a character per 0.04 s, and ACCEPT moves on.
// The line is cut to the typing text's bound, with one trace line.
TEST_F(DialogueBoxTest, ALineOfMegabytesTypesWithoutAStall) {
    constexpr std::size_t kLine = std::size_t(4) << 20;
    for (const char* unit : {"la ", "x"}) {
        SCOPED_TRACE(unit);
        std::string text;
        text.reserve(kLine + 4);
        while (text.size() < kLine) text += unit;
        eng::TraceCapture trace;
        build("Senpai", {":dad:" + text, ":bf:Next"});
        screen->add(box);
        std::uint64_t worst = 0;
        auto measuredStep = [&] {
            const std::uint64_t before = eng::gfx::laidOutBytes();
            step();
            worst = std::max(worst, eng::gfx::laidOutBytes() - before);
        };
        for (int i = 0; i < 120 && !box->dialogueStarted; ++i) measuredStep();
        ASSERT_TRUE(box->dialogueStarted);
        const std::size_t first = box->swagDialogue->text().size();
        for (int i = 0; i < 60; ++i) measuredStep();  // one second: about 25 characters
        const std::size_t typed = box->swagDialogue->text().size();
        EXPECT_GE(typed, first + 20);
        EXPECT_LE(typed, first + 30);
        const std::string& whole = box->swagDialogue->finalText();
        EXPECT_EQ(box->swagDialogue->text(), whole.substr(0, typed));
        EXPECT_LT(worst, std::uint64_t(16) << 10) << "bytes laid out in one frame";
        // The kept text, broken into lines at the box's width: a space at each break became one.
        std::string kept = whole;
        kept.erase(std::remove(kept.begin(), kept.end(), '\n'), kept.end());
        EXPECT_LE(kept.size(), FlxTypeText::kMaxChars);
        EXPECT_GE(kept.size(), FlxTypeText::kMaxChars - 64);
        EXPECT_EQ(text.substr(0, 16), whole.substr(0, 16));
        int cuts = 0;
        for (const auto& l : trace.lines()) cuts += l.find("is cut to its first") != std::string::npos;
        EXPECT_EQ(cuts, 1);
        press(FlxKey::ENTER);
        EXPECT_EQ(box->dialogueList[0], "Next");
        screen->remove(box);
    }
}
