// The title screen on a stepped clock: its start-up duties, the intro's beat table, confirming,
// the version fetch's failure path into the main menu, and a later visit without the intro.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/TestSupport.h"
#include "Alphabet.h"
#include "Conductor.h"
#include "FrontEndSupport.h"
#include "audio/AudioOutput.h"
#include "PlayerSettings.h"
#include "core/FlxSave.h"
#include "core/Trace.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxGroup.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "flixel/FlxSprite.h"

namespace {

using frontend_test::FrontEndTest;

// Null entries are skipped, so an index into the result matches the index in textGroup->members
// only while the group has no holes. The beat tests lean on this when they read a line's text here
// and its y from the group.
std::vector<std::string> lineTexts(const TitleState& t) {
    std::vector<std::string> out;
    for (auto& l : t.textGroup->members)
        if (l) out.push_back(l->text);
    return out;
}

// Gives the index of the first line that contains part, or SIZE_MAX when none does. Assert against
// SIZE_MAX before using the result: as an index it would read out of bounds, and in a "comes
// before" check a missing second line would pass as the later one.
size_t indexOf(const std::vector<std::string>& lines, const std::string& part) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(part) != std::string::npos) return i;
    return SIZE_MAX;
}

// Compares pointers among the state's direct members, so an object that sits inside a nested group
// is not found.
bool inState(const FlxState& s, const std::shared_ptr<FlxBasic>& m) {
    for (auto& x : s.members)
        if (x == m) return true;
    return false;
}

class TitleTest : public FrontEndTest {};

// The title's song clock follows the music's playback, which on the default output runs with the
// wall clock: on a slow machine a beat of the music can come before the one a test calls. The
// loopback output plays only what a test renders, so there the clock stays at the music's start.
class TitleOnLoopback : public TitleTest {
protected:
    // The loopback output is opened before the base set-up, so music started from there on already
    // plays on it. A failed ASSERT leaves this function before the base set-up runs, and the test
    // body is then skipped.
    void SetUp() override {
        eng::audio::closeOutput();
        ASSERT_TRUE(eng::audio::openOutput(eng::audio::OutputKind::Loopback));
        TitleTest::SetUp();
    }
    // The reverse of SetUp: the game goes down while its output is still open, then the output is
    // closed so that the next test does not inherit the loopback.
    void TearDown() override {
        TitleTest::TearDown();
        eng::audio::closeOutput();
    }
};

TEST_F(TitleTest, StartUpDutiesInOrder) {
    namespace fs = std::filesystem;
    // Removed first, so that finding the folder after one frame proves that the start-up made it.
    // Resetting player1 below serves the same end.
    fs::remove_all(fs::current_path() / "assets" / "replays");
    // A save slot that records a finished week: the list in memory is repaired, never replaced.
    StoryMenuState::weekUnlocked = {false, false};
    PlayerSettings::player1.reset();
    // The capture has to exist before the first frame, because the order of the start-up messages
    // is checked from it.
    eng::TraceCapture trace;
    // The state is built here and handed out by the factory, so the test holds the same object
    // that the game runs.
    auto title = std::make_shared<TitleState>();
    game_ = testing_support::makeSteppedGame([title] { return title; }, 1280, 720);
    {
        // The slot is written and flushed before the first frame, since the title reads it there.
        // The erase drops what an earlier test stored, and the block ends this FlxSave before the
        // title binds its own.
        FlxSave s;
        s.bind("brevok");
        s.erase();
        s.set("weekUnlocked",
              eng::ValueConv<std::vector<bool>>::to({true, true, true, true, true, true, true, true, true, true}));
        s.flush();
    }
    frames(1);

    EXPECT_TRUE(fs::is_directory(fs::current_path() / "assets" / "replays"));
    ASSERT_NE(PlayerSettings::player1, nullptr);
    EXPECT_TRUE(FlxG::save->isBound());
    EXPECT_TRUE(FlxG::save->get("ghost").asBool()) << "defaults filled";
    EXPECT_EQ(FlxG::save->get("fpsCap").asInt(), 120);
    // The ten saved entries are not taken over. The two in memory, {false, false}, get their first
    // entry opened and a third one added: {true, false, false}.
    EXPECT_EQ(StoryMenuState::weekUnlocked, (std::vector<bool>{true, false, false}));
    const auto lines = trace.lines();
    const size_t loaded = indexOf(lines, " assets (DEFAULT)");
    const size_t presence = indexOf(lines, "Discord Client initialized");
    // Both asserts must come before the comparison: a missing presence line would be SIZE_MAX and
    // count as later than any index, and lines[loaded] needs a real index.
    ASSERT_NE(loaded, SIZE_MAX);
    ASSERT_NE(presence, SIZE_MAX);
    EXPECT_LT(loaded, presence);
    EXPECT_NE(lines[loaded].find("Loaded "), std::string::npos);
    EXPECT_TRUE(DiscordClient::running());
    EXPECT_FALSE(title->curWacky.empty()) << "a line pair of the intro text";

    // Nothing is built in the first second, and ENTER does nothing.
    EXPECT_EQ(title->logoBl, nullptr);
    // ENTER is tried while logoBl is still null; a press that was kept for later would show as a
    // skipped intro after the wait below.
    press(FlxKey::ENTER);
    EXPECT_FALSE(title->transitioning);
    seconds(1);
    ASSERT_NE(title->logoBl, nullptr);
    EXPECT_TRUE(TitleState::initialized);
    EXPECT_FALSE(title->skippedIntro);
    // The intro runs at half the 102 that the title has once the intro is over, so its beats last
    // twice as long.
    EXPECT_DOUBLE_EQ(Conductor::bpm, 51);
    ASSERT_NE(FlxG::sound->music, nullptr);
    EXPECT_TRUE(FlxG::sound->music->playing());
    EXPECT_TRUE(inState(*title, title->credGroup));
}

TEST_F(TitleOnLoopback, IntroBeatTableThenConfirmFetchAndMainMenu) {
    auto title = start(std::make_shared<TitleState>());
    seconds(1.1);
    ASSERT_NE(title->logoBl, nullptr);
    shot("title_intro_start");

    // Plays a beat without letting time pass. curBeat is set first because beatHit works from it,
    // and the results can be read straight after the call.
    auto beat = [&](int b) {
        title->curBeat = b;
        title->beatHit();
    };
    beat(1);
    auto lines = lineTexts(*title);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Qzx by");
    // Rows are 60 apart from 200 down: row 5 is at 200 + 5 * 60 = 500, and row 3 in beat 7 is at
    // 380.
    EXPECT_DOUBLE_EQ(title->textGroup->members[0]->y, 200);
    EXPECT_DOUBLE_EQ(title->textGroup->members[5]->y, 500);
    // A true danceLeft goes together with the "danceRight" animation; the flag does not name the
    // animation that is playing.
    EXPECT_TRUE(title->danceLeft);
    EXPECT_EQ(title->gfDance->animation.curAnim()->name, "danceRight");

    beat(2);
    // The six lines of beat 1 are gone. Of the two that replace them the first is empty, so the
    // visible text is at index 1.
    lines = lineTexts(*title);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "Vs Quorvex By");
    EXPECT_DOUBLE_EQ(title->textGroup->members[1]->y, 260) << "one row below the empty first line";
    // The mask drops the alpha byte, so only the colour of the line's first letter is compared.
    EXPECT_EQ(title->textGroup->members[1]->members()[0]->color.argb & 0xFFFFFF, 0x8E32F9u);

    beat(3);
    // Beat 3 adds two lines to the two of beat 2 instead of replacing them.
    EXPECT_EQ(lineTexts(*title).size(), 4u);
    EXPECT_TRUE(title->zuqAnim->visible && title->oskAnim->visible && title->ymlAnim->visible);
    // The three words are centred by their own heights and then shifted, so this value serves
    // zuqAnim only; the other two work theirs out from their own sprites.
    const double centreY = (FlxG::height - title->zuqAnim->height) / 2;
    EXPECT_DOUBLE_EQ(title->zuqAnim->y, centreY + 55);
    EXPECT_DOUBLE_EQ(title->oskAnim->y, (FlxG::height - title->oskAnim->height) / 2 - 5);
    EXPECT_DOUBLE_EQ(title->ymlAnim->y, (FlxG::height - title->ymlAnim->height) / 2 + 122);
    frames(2);
    shot("title_intro_credits");

    beat(4);
    EXPECT_TRUE(lineTexts(*title).empty());
    EXPECT_FALSE(title->zuqAnim->visible || title->oskAnim->visible || title->ymlAnim->visible ||
                 title->ngSpr->visible);
    title->deleteCoolText();  // on an empty list: nothing
    // Beats 5 to 7 build up one list without clearing it: four lines from three beats, read once
    // at the end.
    beat(5);
    beat(6);
    beat(7);
    EXPECT_EQ(lineTexts(*title), (std::vector<std::string>{"Mirtol", "Night", "Brevok", "Vs Quorvex"}));
    EXPECT_DOUBLE_EQ(title->textGroup->members[0]->y, 200);
    EXPECT_DOUBLE_EQ(title->textGroup->members[3]->y, 380);
    // Beat 8 ends the intro by itself, with no key pressed: the credits leave the state and the
    // tempo doubles from 51 to 102.
    beat(8);
    EXPECT_TRUE(title->skippedIntro);
    EXPECT_DOUBLE_EQ(Conductor::bpm, 102);
    EXPECT_FALSE(inState(*title, title->credGroup));
    EXPECT_FALSE(inState(*title, title->ngSpr));
    EXPECT_TRUE(title->vigEw->visible);
    EXPECT_EQ(FlxG::camera->flashColorForDraw().argb & 0xFFFFFF, 0x8E32F9u);
    // Lets the purple flash fade before the picture is saved.
    frames(70);
    shot("title_screen");

    // Started after the intro, so it holds only what confirming and the version fetch write.
    eng::TraceCapture trace;
    press(FlxKey::ENTER);
    EXPECT_TRUE(title->transitioning);
    EXPECT_TRUE(MainMenuState::firstStart);
    EXPECT_TRUE(title->logoBlx->visible);
    EXPECT_FALSE(title->logoBl->visible);
    EXPECT_EQ(title->titleText->animation.curAnim()->name, "press");
    EXPECT_EQ(FlxG::camera->flashColorForDraw().argb, 0xFFFFFFFFu);
    press(FlxKey::ENTER);  // ignored
    // Together the two waits make 1.8 + 1.2 = 3.0 s. The first ends before the two-second mark,
    // where the menu must not be open yet; the second goes past 2 + 0.7 = 2.7 s, where it must be.
    seconds(1.8);
    EXPECT_EQ(current<MainMenuState>(), nullptr);
    // Two seconds after confirming, the fetch fails and the main menu opens after the 0.7 s fade.
    seconds(1.2);
    ASSERT_NE(current<MainMenuState>(), nullptr) << "the failed fetch still opens the main menu";
    // The address itself is refused, so this failure needs no server and no network.
    EXPECT_TRUE(trace.contains("error: not an https address"));
    int menus = 0;
    // Adds 1 for a match and 0 otherwise. A second ENTER that was not ignored could request the
    // menu twice and raise the count.
    for (const auto& p : presences) menus += p == "In the Menus";
    EXPECT_EQ(menus, 1) << "the main menu is requested once";
}

// A loopback server that accepts one connection and then says nothing until released.
class SilentServer {
public:
    // The port is left at 0 in the address, so the system picks a free one and getsockname reads
    // it back for url(). Tests running side by side therefore do not compete for a fixed port.
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // ASSERT macros cannot be used in a constructor, so a failed bind is recorded and the
        // constructor goes on.
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 4);
        thread_ = std::thread([this] {
            int c = -1;
            // Waits in steps of 20 ms instead of blocking in accept: if nobody connects, the loop
            // still sees released_ and the thread can be joined.
            while (!released_ && c < 0) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0) c = ::accept(fd_, nullptr, nullptr);
            }
            if (c >= 0) connected_ = true;
            while (!released_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The connection stays open, without a byte sent, until the release. Closing it is
            // what ends the client's wait.
            if (c >= 0) ::close(c);
        });
    }
    // The order matters: without the release the thread would never leave its loops and join would
    // hang, and the listening socket may be closed only once the thread has stopped polling it.
    ~SilentServer() {
        release();
        thread_.join();
        ::close(fd_);
    }
    // The https scheme gets past the check that refuses other addresses, so the request really
    // connects. The server never answers the TLS handshake, which keeps the request waiting.
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/version.txt"; }
    bool connected() const { return connected_; }
    // Closes the connection: the request then fails at once.
    void release() { released_ = true; }

private:
    int fd_ = -1;
    int port_ = 0;
    // Shared between two threads without a lock: the worker sets connected_ and the test reads it,
    // while released_ goes the other way.
    std::atomic<bool> connected_{false}, released_{false};
    std::thread thread_;
};

// The version request waits on a worker: while the server keeps silent the title keeps stepping and
// stays open, and when the request fails the main menu opens as on any failure.
TEST_F(TitleTest, FrameLoopKeepsSteppingWhileTheVersionFetchWaits) {
    SilentServer server;
    TitleState::versionURL = server.url();
    TitleState::versionTimeoutSeconds = 120;  // the wait ends when the test releases the server
    auto title = start(std::make_shared<TitleState>());
    seconds(1.1);
    press(FlxKey::ENTER);  // ends the intro
    press(FlxKey::ENTER);  // confirms
    ASSERT_TRUE(title->transitioning);
    eng::TraceCapture trace;
    int waited = 0;
    // Steps frames until the worker has really connected, with a bound of 2000 that ends a stuck
    // run. The count also shows that the request did not start too early.
    for (; waited < 2000 && !server.connected(); ++waited) frames(1);
    ASSERT_TRUE(server.connected()) << "the request never reached the server";
    EXPECT_GE(waited, 200) << "the request starts two seconds after confirming";

    // The server holds the connection and answers nothing; the frames go on meanwhile.
    for (int i = 0; i < 240; ++i) {
        frames(1);
        ASSERT_EQ(current<TitleState>(), title) << "left the title after " << i << " frames without an answer";
    }
    // Still pending and no error traced: the 240 frames above ran during a real wait, not after a
    // request that had already ended.
    EXPECT_TRUE(title->versionFetchPending());
    EXPECT_FALSE(trace.contains("error: ")) << "the request ended before the server answered";

    server.release();
    for (int i = 0; i < 6000 && !current<MainMenuState>(); ++i) {
        frames(1);
        // Stepped frames take almost no real time, so 6000 of them could pass before the worker
        // notices the closed connection. The sleep gives it real time, and only while the request
        // is pending.
        if (title->versionFetchPending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(current<MainMenuState>(), nullptr) << "the failed request opens the main menu";
    EXPECT_TRUE(trace.contains("error: "));
    // The timeout is static and outlives this test, so it is set back for the tests that follow.
    TitleState::versionTimeoutSeconds = 5;
}

TEST_F(TitleTest, EnterDuringTheIntroSkipsItAndASecondConfirms) {
    auto title = start(std::make_shared<TitleState>());
    seconds(1.1);
    // Puts credit lines on the screen first, so the skip happens in the middle of the intro.
    title->curBeat = 2;
    title->beatHit();
    press(FlxKey::ENTER);
    EXPECT_TRUE(title->skippedIntro);
    EXPECT_FALSE(title->transitioning);
    EXPECT_FALSE(inState(*title, title->credGroup));
    press(FlxKey::ENTER);
    EXPECT_TRUE(title->transitioning);
}

TEST_F(TitleTest, FlashingOffKeepsTheBannerIdle) {
    auto title = start(std::make_shared<TitleState>());
    FlxG::save->set("flashing", eng::Value(false));
    seconds(1.1);
    press(FlxKey::ENTER);
    press(FlxKey::ENTER);
    ASSERT_TRUE(title->transitioning);
    EXPECT_EQ(title->titleText->animation.curAnim()->name, "idle");
    // The setting holds back only the banner's "press" animation; the camera flash still runs.
    EXPECT_GT(FlxG::camera->flashAlpha(), 0);
}

TEST_F(TitleTest, LaterVisitSkipsTheIntroAndKeepsTheMusic) {
    auto first = start(std::make_shared<TitleState>());
    seconds(1.1);
    press(FlxKey::ENTER);
    // Kept to compare the music object itself: a restarted song would be a different object.
    auto music = FlxG::sound->music;
    ASSERT_TRUE(first->skippedIntro);
    // Back from the main menu (after the screen's out-transition).
    FlxG::switchState(std::make_shared<TitleState>());
    // The old title stays current until its out-transition ends, so frames run until it is
    // replaced. The loop can also stop at its bound, hence the two asserts after it.
    for (int i = 0; i < 240 && current<TitleState>() == first; ++i) frames(1);
    auto again = current<TitleState>();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, first);
    press(FlxKey::ENTER);
    EXPECT_FALSE(again->transitioning) << "no sprites yet";
    seconds(1);
    // Nothing was pressed since the sprites were built: the second title skips the intro by itself
    // and starts at 102, not at the intro's 51.
    EXPECT_TRUE(again->skippedIntro);
    EXPECT_FALSE(inState(*again, again->credGroup));
    EXPECT_EQ(FlxG::sound->music, music);
    EXPECT_DOUBLE_EQ(Conductor::bpm, 102);
}

TEST_F(TitleTest, PageDownOpensFreePlay) {
    start(std::make_shared<TitleState>());
    // Pressed without waiting for the first second, when ENTER still does nothing.
    press(FlxKey::PAGEDOWN);
    EXPECT_NE(current<FreeplayState>(), nullptr);
}

// Needs no running game, only the pack with the text file, so the state is built directly and its
// reader is called on its own.
TEST(TitleIntroText, LinesSplitOnDashPairsAndKeepCarriageReturns) {
    if (!game_test::registerPack()) SKIP_OR_FAIL_UNDER_CI() << "no generated pack";
    TitleState t;
    auto lines = t.getIntroTextShit();
    ASSERT_FALSE(lines.empty());
    for (const auto& l : lines) EXPECT_EQ(l.size(), 2u);
    EXPECT_EQ(lines[0], (std::vector<std::string>{"keep the beat", "keep the peace"}));
}

}  // namespace
