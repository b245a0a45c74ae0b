// The main object, the save defaults, the caching screen and its hand-over to the title screen.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <thread>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "Caching.h"
#include "Conductor.h"
#include "KeyBinds.h"
#include "Main.h"
#include "Paths.h"
#include "PlaySession.h"
#include "StartupFixture.h"
#include "StartupSupport.h"
#include "TitleState.h"
#include "VelkEngineData.h"
#include "assets/Image.h"
#include "audio/SoundData.h"
#include "core/FileSystem.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "assets/OpenFLAssets.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGraphic.h"
#include "gfx/BitmapData.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"
#include "gfx/Renderer.h"
#include "gfx/Stage.h"
#include "gfx/Texture.h"
#include "gfx/TextField.h"
#include "gfx/Window.h"
#include "input/FlxGamepad.h"
#include "input/FlxGamepadManager.h"
#include "support/TestSupport.h"

namespace {

using startup_test::WorkingDir;

TEST(ZoomFit, Table) {
    struct Case {
        int w, h;
        double zoom;
        int gw, gh;
    };
    const Case cases[] = {
        {1280, 720, 1, 1280, 720},       {1920, 1080, 1.5, 1280, 720}, {1280, 800, 1, 1280, 800},
        {1000, 720, 0.78125, 1280, 922}, {640, 720, 0.5, 1280, 1440},  {0, 720, 1, 1280, 720},
        {1280, 0, 1, 1280, 720},         {0, 0, 1, 1280, 720},
    };
    for (const Case& c : cases) {
        Main::Fit f = Main::fitToStage(c.w, c.h, 1280, 720);
        EXPECT_DOUBLE_EQ(f.zoom, c.zoom) << c.w << "x" << c.h;
        EXPECT_EQ(f.width, c.gw) << c.w << "x" << c.h;
        EXPECT_EQ(f.height, c.gh) << c.w << "x" << c.h;
    }
}

// A window of the given size with a Main on it (its game on a stepped clock).
class StartupGame : public startup_test::MainOnWindowTest {
protected:
    void TearDown() override {
        MainOnWindowTest::TearDown();
        Main::watermarks = true;
        Caching::handOffBytesPerFrame = budgetBefore_;
    }
    // The cache ids of the pack's character pictures.
    static std::vector<std::string> characterPictureIds() {
        std::vector<std::string> ids;
        for (auto& n : eng::fs::listFolder("assets/shared/images/characters").names)
            if (n.size() > 4 && n.ends_with(".png"))
                ids.push_back(Paths::image("characters/" + n.substr(0, n.size() - 4), "shared"));
        return ids;
    }
    // Starts the program and waits until the caching screen's worker has decoded everything (its
    // last hand-off follows the count); null when the screen is not there or the worker did not finish.
    std::shared_ptr<Caching> startAndAwaitDecoding(std::shared_ptr<Main>& m) {
        m = start();
        m->game->step(1000.0 / 120);
        auto c = std::dynamic_pointer_cast<Caching>(m->game->currentState());
        if (!c) return nullptr;
        for (int i = 0; i < 60000 && !(c->toBeDone > 0 && c->done == c->toBeDone); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (c->done != c->toBeDone) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return c;
    }
    std::size_t budgetBefore_ = Caching::handOffBytesPerFrame;
    std::shared_ptr<Main> start() {
        Main::main();
        auto m = Main::current();
        EXPECT_NE(m, nullptr);
        return m;
    }
    // Steps frames until the title screen is installed (the worker runs in real time).
    bool stepToTitle(Main& m, const std::function<void()>& perFrame = {}) {
        for (int i = 0; i < 20000; ++i) {
            m.game->step(1000.0 / 120);
            if (perFrame) perFrame();
            if (std::dynamic_pointer_cast<TitleState>(m.game->currentState())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

TEST_F(StartupGame, MainBuildsTheGameOnTheStage) {
    auto m = start();
    ASSERT_TRUE(m->game);
    EXPECT_DOUBLE_EQ(m->zoom, 1);
    EXPECT_EQ(m->gameWidth, 1280);
    EXPECT_EQ(m->gameHeight, 720);
    EXPECT_EQ(FlxG::width, 1280);
    EXPECT_EQ(m->initialState, &Caching::staticClassInfo());
    EXPECT_TRUE(std::dynamic_pointer_cast<Caching>(m->game->requestedState()));
    // The counter stands above the game, hidden (the engine's slot holds no `fps`).
    ASSERT_TRUE(m->fpsCounter);
    EXPECT_EQ(m->getChildIndex(m->fpsCounter.get()), m->getChildIndex(m->game.get()) + 1);
    EXPECT_FALSE(m->fpsCounter->visible);
    EXPECT_EQ(m->getFPS(), 0);
    m->toggleFPS(true);
    EXPECT_TRUE(m->fpsCounter->visible);
    EXPECT_EQ(m->fpsCounter->x, 10);
    EXPECT_EQ(m->fpsCounter->y, 3);
    EXPECT_EQ(m->fpsCounter->textColor(), 0xFFFFFFu);
    m->changeFPSColor(0xFFFF0000);
    EXPECT_EQ(m->fpsCounter->textColor(), 0xFF0000u);
    // By name: the nine fields in order, and an operation bound to the instance.
    auto names = Main::staticClassInfo().fieldNames();
    std::vector<std::string> own(names.begin(), names.begin() + 9);
    EXPECT_EQ(own, (std::vector<std::string>{"gameWidth", "gameHeight", "initialState", "zoom", "framerate",
                                             "skipSplash", "startFullscreen", "game", "fpsCounter"}));
    // The game's rate paces the run loop from the first screen on: the stage runs at 120, not its own 60.
    ASSERT_NE(m->stage(), nullptr);
    EXPECT_DOUBLE_EQ(m->stage()->frameRate(), 120);
    EXPECT_DOUBLE_EQ(m->getFPSCap(), 120);
    EXPECT_DOUBLE_EQ(eng::getProperty(*m, "getFPSCap").call({}).asFloat(), 120);
    m->game->step(1000.0 / 120);
    EXPECT_TRUE(std::dynamic_pointer_cast<Caching>(m->game->currentState()));
    EXPECT_DOUBLE_EQ(m->stage()->frameRate(), 120) << "the caching screen runs below the game's rate";
}

TEST_F(StartupGame, ZoomWrittenByNameSkipsTheFit) {
    window_ = eng::gfx::createHeadlessWindow(1000, 720);
    ASSERT_TRUE(window_);
    auto m = std::make_shared<Main>();
    eng::setProperty(*m, "zoom", 2.0);
    eng::setProperty(*m, "gameWidth", 500);
    openfl::Lib::current()->addChild(m);
    EXPECT_DOUBLE_EQ(m->zoom, 2);
    EXPECT_EQ(FlxG::width, 500);
    EXPECT_EQ(FlxG::height, 720);
}

TEST_F(StartupGame, FrameCapRule) {
    auto m = start();
    m->setFPSCap(144);
    EXPECT_DOUBLE_EQ(m->getFPSCap(), 144);
    for (double bad : {0.0, -5.0, 0.5, double(NAN), double(INFINITY)}) {
        m->setFPSCap(bad);
        EXPECT_DOUBLE_EQ(m->getFPSCap(), 144) << bad;
    }
    m->setFPSCap(60);
    EXPECT_DOUBLE_EQ(m->getFPSCap(), 60);
}

TEST_F(StartupGame, SaveDefaultsOnAnEmptySlot) {
    auto m = start();
    FlxG::save = std::make_shared<FlxSave>();
    m->setFPSCap(60);
    VelkEngineData::initSave();
    // The slot a first start must hold, typed out here so that a wrong default, kind or order in the code
    // fails: the keys in the order written (the two judgement-position keys before `changedHit`).
    using T = eng::Value::Type;
    struct Expected {
        const char* key;
        eng::Value value;
        T kind;
    };
    const Expected expected[] = {
        {"newInput", true, T::Bool},     {"downscroll", false, T::Bool},
        {"dfjk", false, T::Bool},        {"accuracyDisplay", true, T::Bool},
        {"offset", 0, T::Int},           {"songPosition", false, T::Bool},
        {"fps", false, T::Bool},         {"changedHitX", -1, T::Int},
        {"changedHitY", -1, T::Int},     {"changedHit", false, T::Bool},
        {"fpsRain", false, T::Bool},     {"fpsCap", 120, T::Int},
        {"scrollSpeed", 1, T::Int},      {"npsDisplay", false, T::Bool},
        {"frames", 10, T::Int},          {"accuracyMod", 1, T::Int},
        {"watermark", true, T::Bool},    {"ghost", true, T::Bool},
        {"distractions", true, T::Bool}, {"flashing", true, T::Bool},
        {"resetButton", false, T::Bool}, {"botplay", false, T::Bool},
        {"cpuStrums", false, T::Bool},   {"strumline", false, T::Bool},
        {"customStrumLine", 0, T::Int},  {"camzoom", true, T::Bool},
        {"scoreScreen", true, T::Bool},  {"inputShow", false, T::Bool},
        {"optimize", false, T::Bool},
    };
    ASSERT_EQ(std::size(expected), 29u);
    // Besides the defaults, only the stored key names that the bindings repair are written, after them.
    std::vector<std::string> written;
    bool bindsSeen = false;
    for (const std::string& k : FlxG::save->data.asRecord()->keys()) {
        if (k.ends_with("Bind")) {
            bindsSeen = true;
            continue;
        }
        EXPECT_FALSE(bindsSeen) << k << " written after the key names";
        written.push_back(k);
    }
    std::vector<std::string> keys;
    for (const Expected& e : expected) keys.push_back(e.key);
    EXPECT_EQ(written, keys);
    for (const Expected& e : expected) {
        const eng::Value v = FlxG::save->get(e.key);
        EXPECT_EQ(v.type(), e.kind) << e.key << " = " << v.toString();
        EXPECT_TRUE(eng::Value::deepEquals(v, e.value)) << e.key << " = " << v.toString();
    }
    EXPECT_DOUBLE_EQ(m->getFPSCap(), 120);
    EXPECT_TRUE(Main::watermarks);
    EXPECT_FALSE(m->fpsCounter->visible);
}

TEST_F(StartupGame, SaveDefaultsKeepWhatTheSlotHolds) {
    auto m = start();
    FlxG::save = std::make_shared<FlxSave>();
    FlxG::save->set("downscroll", true);
    FlxG::save->set("offset", 0);
    FlxG::save->set("ghost", false);
    FlxG::save->set("scrollSpeed", eng::Value());  // null counts as missing
    FlxG::save->set("watermark", false);
    FlxG::save->set("fps", true);
    VelkEngineData::initSave();
    EXPECT_TRUE(FlxG::save->get("downscroll").asBool());
    EXPECT_FALSE(FlxG::save->get("ghost").asBool());
    EXPECT_EQ(FlxG::save->get("scrollSpeed").asInt(), 1);
    EXPECT_FALSE(Main::watermarks);
    // A saved option takes effect: the counter follows the slot's `fps` once it is bound.
    EXPECT_TRUE(m->fpsCounter->visible);
}

TEST_F(StartupGame, JudgementPositionKeysGoWithChangedHit) {
    start();
    FlxG::save = std::make_shared<FlxSave>();
    FlxG::save->set("changedHit", true);
    VelkEngineData::initSave();
    EXPECT_FALSE(FlxG::save->has("changedHitX"));
    EXPECT_FALSE(FlxG::save->has("changedHitY"));

    FlxG::save = std::make_shared<FlxSave>();
    FlxG::save->set("changedHitX", 300);
    VelkEngineData::initSave();
    EXPECT_EQ(FlxG::save->get("changedHitX").asInt(), -1);
    EXPECT_EQ(FlxG::save->get("changedHitY").asInt(), -1);
    EXPECT_FALSE(FlxG::save->get("changedHit").asBool());
}

TEST_F(StartupGame, FrameCapRangeOfTheSlot) {
    auto m = start();
    struct Case {
        eng::Value stored;
        eng::Value expected;
        double stage;
    };
    const Case cases[] = {
        {290, 120, 120},       {285, 285, 285},    {59, 120, 120},   {60, 60, 60},
        {144.5, 144.5, 144.5}, {"fast", 120, 120}, {true, 120, 120},
    };
    for (const Case& c : cases) {
        FlxG::save = std::make_shared<FlxSave>();
        FlxG::save->set("fpsCap", c.stored);
        VelkEngineData::initSave();
        EXPECT_TRUE(eng::Value::deepEquals(FlxG::save->get("fpsCap"), c.expected)) << c.stored.toString();
        EXPECT_DOUBLE_EQ(m->getFPSCap(), c.stage) << c.stored.toString();
    }
}

TEST_F(StartupGame, GamepadModeFollowsTheLastActiveGamepadOnEveryCall) {
    start();
    FlxG::save = std::make_shared<FlxSave>();
    FlxG::gamepads->lastActive = std::make_shared<FlxGamepad>(0);
    VelkEngineData::initSave();
    EXPECT_TRUE(KeyBinds::gamepad);
    auto before = FlxG::save->data.asRecord()->keys();
    FlxG::gamepads->lastActive = nullptr;
    VelkEngineData::initSave();
    EXPECT_FALSE(KeyBinds::gamepad);
    EXPECT_EQ(FlxG::save->data.asRecord()->keys(), before);
}

// The caching screen on the generated pack: the worker's trace lines in order, the progress shown
// each frame, every item in the caches before the title screen is installed.
TEST_F(StartupGame, CachingHandsOverToTheTitleScreen) {
    WorkingDir wd(testing_support::packDir());
    startup_test::registerDefaultPack();
    int images = 0;
    for (auto& n : eng::fs::listFolder("assets/shared/images/characters").names)
        images += n.size() > 4 && n.ends_with(".png");
    int songs = int(eng::fs::listFolder("assets/songs").names.size());
    ASSERT_GT(images, 0);
    ASSERT_GT(songs, 0);

    eng::TraceCapture capture;
    auto m = start();
    std::vector<double> alphas;
    std::string lastText;
    bool sawTitleBeforeDone = false;
    bool shot = false;
    ASSERT_TRUE(stepToTitle(*m, [&] {
        auto c = std::dynamic_pointer_cast<Caching>(m->game->currentState());
        if (!c) return;
        alphas.push_back(c->velkLogo->alpha);
        if (!shot && c->done * 2 > c->toBeDone && c->toBeDone > 0) {
            shot = m->game->savePNG((testing_support::outputDir() / "caching-screen.png").string());
        }
        if (c->toBeDone > 0 && c->done < c->toBeDone && c->done > 0) {
            lastText = c->text->text();
            if (lastText.rfind("Loading... (", 0) != 0) sawTitleBeforeDone = true;
        }
    }));
    EXPECT_FALSE(sawTitleBeforeDone) << lastText;
    for (size_t i = 1; i < alphas.size(); ++i) ASSERT_LE(alphas[i - 1], alphas[i]);

    std::vector<std::string> caching;
    for (const auto& l : capture.lines())
        if (l.rfind("Caching.cpp:", 0) == 0) caching.push_back(l.substr(l.find(": ") + 2));
    const int total = images + songs;
    ASSERT_EQ(caching.size(), size_t(5 + total));
    EXPECT_EQ(caching[0], "starting caching..");
    EXPECT_EQ(caching[1], "caching images...");
    EXPECT_EQ(caching[2], "caching music...");
    EXPECT_EQ(caching[3], "LOADING: " + std::to_string(total) + " OBJECTS.");
    EXPECT_EQ(caching[4], "cached BOYFRIEND");  // sorted by name
    for (int i = 0; i < total; ++i) EXPECT_EQ(caching[4 + i].rfind("cached ", 0), 0u);
    EXPECT_EQ(caching.back(), "Finished caching...");

    // The sounds stay cached; the character images leave the image cache at the switch.
    EXPECT_TRUE(eng::audio::isCached(Paths::inst("Tutorial")));
    EXPECT_TRUE(eng::audio::isCached(Paths::voices("Tutorial")));
    EXPECT_FALSE(FlxG::bitmap.checkCache("shared:assets/shared/images/characters/BOYFRIEND.png"));
    // The title screen bound the game's slot and applied its defaults.
    EXPECT_EQ(FlxG::save->name, "brevok");
    EXPECT_TRUE(FlxG::save->has("fpsCap"));
}

// The decoded pictures reach their bitmaps and textures a frame's budget at a time, never in one
// frame. The main thread waits, drawing nothing, until the worker has decoded everything, then each
// frame may finish one picture at most (the budget here is one byte: each frame sends the least it
// may).
TEST_F(StartupGame, CachingSpreadsTheImageUploadsOverFrames) {
    WorkingDir wd(testing_support::packDir());
    startup_test::registerDefaultPack();
    const std::vector<std::string> ids = characterPictureIds();
    ASSERT_GT(ids.size(), 2u);
    Caching::handOffBytesPerFrame = 1;

    std::shared_ptr<Main> m;
    ASSERT_TRUE(startAndAwaitDecoding(m)) << "no caching screen, or its worker did not finish";

    auto cachedNow = [&] {
        return std::count_if(ids.begin(), ids.end(), [](const std::string& id) { return FlxG::bitmap.checkCache(id); });
    };
    std::vector<long> perFrame;
    long before = cachedNow();
    EXPECT_EQ(before, 0);
    for (int i = 0; i < 1000 && !std::dynamic_pointer_cast<TitleState>(m->game->currentState()); ++i) {
        m->game->step(1000.0 / 120);
        if (!std::dynamic_pointer_cast<Caching>(m->game->currentState())) break;
        long now = cachedNow();
        perFrame.push_back(now - before);
        before = now;
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<TitleState>(m->game->currentState()));
    EXPECT_EQ(before, long(ids.size())) << "every picture was cached before the switch";
    EXPECT_LE(*std::max_element(perFrame.begin(), perFrame.end()), 1) << "at most one upload per frame";
}

// The textures go up within the frame's budget of bytes, a large picture over several frames, and a
// picture enters the image cache only whole: each cached picture's texture is the one an ordinary
// load of the file makes (the same layout and texels, read back). The worker decodes everything
// first, so every frame has more to send than its budget.
TEST_F(StartupGame, CachingSendsABudgetOfTextureBytesAFrameAndTheSamePictures) {
    WorkingDir wd(testing_support::packDir());
    startup_test::registerDefaultPack();
    const std::vector<std::string> ids = characterPictureIds();
    ASSERT_GT(ids.size(), 2u);
    Caching::handOffBytesPerFrame = std::size_t(2) << 20;

    std::shared_ptr<Main> m;
    ASSERT_TRUE(startAndAwaitDecoding(m)) << "no caching screen, or its worker did not finish";

    std::map<std::string, std::shared_ptr<eng::gfx::Texture>> cached;
    std::vector<uint64_t> sentPerFrame;
    for (int i = 0; i < 2000 && !std::dynamic_pointer_cast<TitleState>(m->game->currentState()); ++i) {
        const uint64_t before = eng::gfx::Texture::uploadedBytes();
        m->game->step(1000.0 / 120);
        if (!std::dynamic_pointer_cast<Caching>(m->game->currentState())) break;
        sentPerFrame.push_back(eng::gfx::Texture::uploadedBytes() - before);
        for (const std::string& id : ids)
            if (!cached.count(id) && FlxG::bitmap.checkCache(id)) {
                auto bitmap = FlxG::bitmap.get(id)->bitmap();
                EXPECT_FALSE(bitmap->pixelsResident()) << id << ": held once, on the GPU";
                cached[id] = bitmap->texture();
                ASSERT_TRUE(cached[id]) << id;
            }
    }
    ASSERT_TRUE(std::dynamic_pointer_cast<TitleState>(m->game->currentState()));
    ASSERT_EQ(cached.size(), ids.size()) << "every picture was cached before the switch";
    uint64_t total = 0;
    for (uint64_t n : sentPerFrame) {
        EXPECT_LE(n, Caching::handOffBytesPerFrame);
        total += n;
    }
    EXPECT_GT(total, 8 * Caching::handOffBytesPerFrame) << "the pictures needed many frames";

    for (const std::string& id : ids) {
        auto bytes = openfl::Assets::getBytes(id);
        ASSERT_TRUE(bytes) << id;
        auto ordinary = openfl::BitmapData::fromBytes(bytes->data(), bytes->size());
        ASSERT_TRUE(ordinary) << id;
        auto want = ordinary->texture();
        auto& got = cached[id];
        ASSERT_TRUE(want) << id;
        ASSERT_EQ(got->packed(), want->packed()) << id;
        ASSERT_EQ(got->storedWidth(), want->storedWidth()) << id;
        ASSERT_EQ(got->storedHeight(), want->storedHeight()) << id;
        EXPECT_EQ(got->inkCells(), want->inkCells()) << id;
        EXPECT_EQ(got->opaque(), want->opaque()) << id;
        auto texels = [](eng::gfx::Texture& t) {
            t.makeDense();
            std::vector<uint8_t> out(size_t(t.width()) * size_t(t.height()) * 4);
            glBindTexture(GL_TEXTURE_2D, t.glId());
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
            return out;
        };
        EXPECT_TRUE(texels(*got) == texels(*want)) << id << ": the same texels as an ordinary load";
    }
}

// The title screen drawn with the renderer's shortcuts and without them gives the same pixels, frame
// after frame; with them, its pictures take the plain program, its 1:1 pictures nearest sampling and
// leave out their transparent cells, and its opaque black background becomes a clear.
TEST_F(StartupGame, TitleLooksTheSameWithAndWithoutTheRenderersShortcuts) {
    WorkingDir wd(testing_support::packDir());
    startup_test::registerDefaultPack();
    auto m = start();
    ASSERT_TRUE(stepToTitle(*m));
    auto title = std::dynamic_pointer_cast<TitleState>(m->game->currentState());
    ASSERT_TRUE(title);
    for (int i = 0; i < 130; ++i) m->game->step(1000.0 / 120);  // past the first second
    title->skipIntro();                                         // the logos, the dancer, "press enter"
    for (int i = 0; i < 60; ++i) m->game->step(1000.0 / 120);
    eng::gfx::Renderer& r = window_->renderer();
    const eng::gfx::RenderShortcuts saved = r.shortcuts();
    auto shot = [&](const eng::gfx::RenderShortcuts& s, eng::gfx::RenderStats& stats) {
        r.setShortcuts(s);
        r.beginFrame(window_->drawableWidth(), window_->drawableHeight());
        window_->stage().renderFrame(r);
        eng::Image img = r.readPixels();
        stats = r.frameStats();
        r.endFrame();
        return img;
    };
    eng::gfx::RenderStats taken{}, sum{};
    for (int frame = 0; frame < 4; ++frame) {
        eng::gfx::RenderStats off{};
        const eng::Image with = shot(eng::gfx::RenderShortcuts{}, taken);
        const eng::Image without = shot(eng::gfx::RenderShortcuts{false, false, false, false, false}, off);
        ASSERT_EQ(with.width, 1280);
        ASSERT_EQ(with.rgba.size(), without.rgba.size());
        size_t differing = 0;
        for (size_t i = 0; i < with.rgba.size(); i += 4)
            differing += !std::equal(with.rgba.begin() + ptrdiff_t(i), with.rgba.begin() + ptrdiff_t(i) + 4,
                                     without.rgba.begin() + ptrdiff_t(i));
        EXPECT_EQ(differing, 0u) << "frame " << frame;
        EXPECT_EQ(off.plainDraws + off.unblendedDraws + off.nearestQuads + off.clearedQuads + off.splitQuads, 0);
        if (frame == 0) {
            EXPECT_TRUE(eng::gfx::savePNG(with, (testing_support::outputDir() / "title-shortcuts.png").string()));
        }
        sum.plainDraws += taken.plainDraws;
        sum.nearestQuads += taken.nearestQuads;
        sum.clearedQuads += taken.clearedQuads;
        sum.splitQuads += taken.splitQuads;
        for (int i = 0; i < 37; ++i) m->game->step(1000.0 / 120);
    }
    r.setShortcuts(saved);
    EXPECT_GT(sum.plainDraws, 0);
    EXPECT_GT(sum.nearestQuads, 0);
    EXPECT_GE(sum.clearedQuads, 4) << "the black background, every frame";
    EXPECT_GT(sum.splitQuads, 0) << "the vignette's clear middle is left out";
}

TEST_F(StartupGame, UnlistableFoldersAndMissingLinesStillReachTheTitle) {
    WorkingDir wd(testing_support::tempDir("nothing-here"));
    eng::TraceCapture capture;
    auto m = start();
    ASSERT_TRUE(stepToTitle(*m));
    int cannotList = 0;
    bool loading0 = false, noLines = false;
    for (const auto& l : capture.lines()) {
        cannotList += l.find("cannot list") != std::string::npos;
        loading0 = loading0 || l.ends_with("LOADING: 0 OBJECTS.");
        noLines = noLines || l.find("no loading lines") != std::string::npos;
    }
    EXPECT_EQ(cannotList, 2);
    EXPECT_TRUE(loading0);
    EXPECT_TRUE(noLines);
}

TEST(LoadingLines, SplitRule) {
    using E = std::vector<std::vector<std::string>>;
    EXPECT_EQ(Caching::parseFunnyLines("a--b\nc--d"), (E{{"a", "b"}, {"c", "d"}}));
    EXPECT_EQ(Caching::parseFunnyLines("a--pisscry\r\nb--c\r\n"), (E{{"a", "pisscry\r"}, {"b", "c\r"}, {""}}));
    EXPECT_EQ(Caching::parseFunnyLines("x--y--z"), (E{{"x", "y", "z"}}));
    EXPECT_EQ(Caching::parseFunnyLines(""), (E{{""}}));
}

TEST_F(StartupGame, SlotValuesOfTheWrongTypeDoNotBreakTheDefaults) {
    auto m = start();
    FlxG::save = std::make_shared<FlxSave>();
    FlxG::save->set("frames", "many");
    FlxG::save->set("fps", "yes");
    FlxG::save->set("watermark", eng::rec({}));
    VelkEngineData::initSave();
    EXPECT_TRUE(eng::Value::deepEquals(FlxG::save->get("frames"), 10));
    EXPECT_TRUE(eng::Value::deepEquals(FlxG::save->get("fps"), false));
    EXPECT_TRUE(eng::Value::deepEquals(FlxG::save->get("watermark"), true));
    EXPECT_TRUE(Main::watermarks);
    EXPECT_DOUBLE_EQ(m->getFPSCap(), 120);
}

// A copied or edited slot may hold anything under a setting's key. A value of the wrong kind or
// outside the range the options menu keeps is replaced by its default with one trace line that names
// the key and stays short; usable values and the slot's other entries stay as they are.
TEST_F(StartupGame, UnusableSlotValuesFallBackToTheirDefaults) {
    start();
    struct Row {
        const char* key;
        eng::Value stored;
        eng::Value after;  // the stored value itself when it is usable
    };
    const std::string huge(8 << 20, 'W');
    const Row rows[] = {
        {"frames", -7, 10},                    // a negative safe zone: no note could be hit
        {"frames", 0, 10},                     // below the menu's 1
        {"frames", 21, 10},                    // above its 20
        {"frames", 7.5, 10},                   // frames are whole
        {"frames", "many", 10},                // not a number
        {"frames", 1, 1},                      // the bounds themselves stay
        {"frames", 20, 20},                    //
        {"frames", 12.0, 12.0},                // a whole real is a whole number
        {"scrollSpeed", -1e308, 1},            // notes would run away from the receptors
        {"scrollSpeed", 4.5, 1},               //
        {"scrollSpeed", double(INFINITY), 1},  //
        {"scrollSpeed", true, 1},              // a Boolean is not a speed
        {"scrollSpeed", 3.5, 3.5},             //
        {"fpsCap", 290, 120},                  // the start-up cap rule, now with a trace line
        {"fpsCap", double(NAN), 120},          //
        {"accuracyMod", 2, 1},                 // the menu keeps 0 or 1
        {"accuracyMod", 0, 0},                 //
        {"offset", "5", 0},                    // text is not an offset
        {"offset", eng::rec({}), 0},           //
        {"offset", -12.5, -12.5},              // the menu does not bound the offset
        {"customStrumLine", 1e300, 0},         // whole numbers fit an integer
        {"fps", "yes", false},                 // text is not a Boolean
        {"downscroll", eng::Value::list({}), false},
        {"ghost", 0, 0},                      // a number reads as a Boolean (0 off)
        {"camzoom", eng::Value(huge), true},  // an 8 MiB text never reaches the log
    };
    for (const Row& r : rows) {
        const std::string shown = r.stored.isString() ? r.stored.asString().substr(0, 20) : r.stored.toString();
        SCOPED_TRACE(std::string(r.key) + " = " + shown);
        FlxG::save = std::make_shared<FlxSave>();
        FlxG::save->set("songScores", eng::rec({{"Tutorial", 12345}}));  // not a setting: kept
        FlxG::save->set("upBind", "I");
        FlxG::save->set("downscroll", true);  // a usable setting beside the bad one: kept
        FlxG::save->set(r.key, r.stored);
        eng::TraceCapture capture;
        VelkEngineData::initSave();
        EXPECT_TRUE(eng::Value::deepEquals(FlxG::save->get(r.key), r.after)) << FlxG::save->get(r.key).toString();
        EXPECT_EQ(FlxG::save->get(r.key).type(), r.after.type());
        int lines = 0;
        size_t longest = 0;
        for (const auto& l : capture.lines()) {
            longest = std::max(longest, l.size());
            lines += l.find(std::string("save value ") + r.key + ":") != std::string::npos;
        }
        const bool usable = eng::Value::deepEquals(r.stored, r.after);
        EXPECT_EQ(lines, usable ? 0 : 1);
        EXPECT_LT(longest, 300u) << "a trace line carries the stored value";
        EXPECT_EQ(FlxG::save->get("songScores").get("Tutorial").asInt(), 12345);
        EXPECT_EQ(FlxG::save->get("upBind").asString(), "I");
        if (std::string(r.key) != "downscroll") {
            EXPECT_TRUE(FlxG::save->get("downscroll").asBool());
        }
    }

    // What the fallback buys in play: the hit window is that of 10 frames again.
    FlxG::save = std::make_shared<FlxSave>();
    FlxG::save->set("frames", -7);
    VelkEngineData::initSave();
    EXPECT_EQ(Conductor::safeFrames, 10);
    EXPECT_DOUBLE_EQ(Conductor::safeZoneOffset, 166);
}

// The judgement position is looked at only while `changedHit` is present, and then kept when usable.
TEST_F(StartupGame, UnusableJudgementPositionFallsBackWithChangedHit) {
    start();
    FlxG::save = std::make_shared<FlxSave>();
    FlxG::save->set("changedHit", true);
    FlxG::save->set("changedHitX", "left");
    FlxG::save->set("changedHitY", 250);
    VelkEngineData::initSave();
    EXPECT_TRUE(eng::Value::deepEquals(FlxG::save->get("changedHitX"), -1));
    EXPECT_TRUE(eng::Value::deepEquals(FlxG::save->get("changedHitY"), 250));
    EXPECT_TRUE(FlxG::save->get("changedHit").asBool());
}

// The per-frame progress rule on a screen whose counters are set by hand.
TEST_F(StartupGame, ProgressTextsAndAlpha) {
    start();
    struct Case {
        int done, total;
        std::vector<std::string> line;
        std::string text;
        double alpha;
        bool emote, amogus;
    };
    const std::string unchanged = "Loading...";
    const Case cases[] = {
        {1, 3, {"A", "B"}, "Loading... (33%) A", 0.3333, false, false},
        {2, 3, {"A", "B"}, "Loading... (67%) A", 0.6667, false, false},
        {3, 3, {"A", "B"}, unchanged, 0, false, false},
        {1, 8, {"A", "B"}, "Loading... (13%) A", 0.125, false, false},
        {44, 50, {"A", "B"}, "Loading... (88%) A", 0.88, false, false},
        {45, 50, {"A", "B"}, "Loading... (90%) B", 0.9, false, false},
        {45, 50, {"A", "pisscry"}, "Loading... (90%) ", 0.9, true, false},
        {45, 50, {"A", "Quossel"}, "Loading... (90%) Quossel", 0.9, false, true},
        {45, 50, {"A", "pisscry\r"}, "Loading... (90%) pisscry\r", 0.9, false, false},
        {46, 50, {"A", "B", "C"}, "Loading... (92%) B", 0.92, false, false},
        {46, 50, {"A"}, "Loading... (92%) ", 0.92, false, false},
        {0, 0, {"A", "B"}, unchanged, 0, false, false},
    };
    for (const Case& c : cases) {
        playSession().AMOGUS = false;
        auto s = std::make_shared<Caching>();
        s->velkLogo = std::make_shared<FlxSprite>();
        s->loadQzv = std::make_shared<FlxSprite>();
        s->funnyEmote = std::make_shared<FlxSprite>();
        s->funnyEmote->visible = false;
        s->text = std::make_shared<FlxText>(0, 0, 0, unchanged);
        for (auto* sp : {s->velkLogo.get(), s->loadQzv.get(), static_cast<FlxSprite*>(s->text.get())}) sp->alpha = 0;
        s->curFunny = c.line;
        s->toBeDone = c.total;
        s->done = c.done;
        s->update(0);
        std::string label = std::to_string(c.done) + "/" + std::to_string(c.total);
        EXPECT_EQ(s->text->text(), c.text) << label;
        EXPECT_NEAR(s->velkLogo->alpha, c.alpha, 1e-9) << label;
        EXPECT_NEAR(s->text->alpha, c.alpha, 1e-9) << label;
        EXPECT_NEAR(s->loadQzv->alpha, c.alpha, 1e-9) << label;
        EXPECT_EQ(s->funnyEmote->visible, c.emote) << label;
        EXPECT_EQ(playSession().AMOGUS, c.amogus) << label;
    }
}

}  // namespace
