// The key-binding screen over a minimal options screen, driven by injected keys and a virtual gamepad on a
// stepped clock: the list and help line, moving with wrap-around, editing, duplicates, refused and keypad
// names, Escape while waiting, reset, leaving, the start-up lock-out of START, and the drawn picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <set>
#include <thread>

#include "GameInputSupport.h"
#include "KeyBindMenu.h"
#include "OptionsMenu.h"
#include "assets/LimeAssets.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/MainThreadQueue.h"
#include "core/Reflection.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"
#include "gfx/Window.h"
#include "input/FlxGamepadManager.h"
#include "support/SteppedGame.h"

using namespace game_input_test;

namespace {

// The options screen under test: a coloured backdrop, so the key-binding screen's darkening shows.
class TestOptions : public OptionsMenu {
public:
    void create() override {
        OptionsMenu::create();
        auto bg = std::make_shared<FlxSprite>(0, 0);
        bg->makeGraphic(FlxG::width, FlxG::height, 0xFF4080C0u);
        add(bg);
    }
};

void loadDefaultLibrary() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    const auto manifest = testing_support::packDir() / "manifest" / "default.json";
    if (!std::filesystem::exists(manifest)) return;
    lime::Assets::setLibraryPath("default", manifest.string());
    lime::Assets::loadLibrary("default");
    for (int i = 0; i < 20000 && lime::Assets::pendingLoads() > 0; ++i) {
        eng::MainThreadQueue::instance().drainOnMainThread();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

const std::string kDefaultList =
    "\n\n> LEFT: A / LEFT ARROW\n  DOWN: S / DOWN ARROW\n  UP: W / UP ARROW\n  RIGHT: D / RIGHT ARROW\n";

class KeyBindMenuTest : public GameInputTest {
protected:
    void SetUp() override {
        GameInputTest::SetUp();
        loadDefaultLibrary();
        window = eng::gfx::createHeadlessWindow(1280, 720);
        game = testing_support::makeSteppedGame([] { return std::make_shared<TestOptions>(); }, 1280, 720);
        step();
        useFreshSaveSlot();  // the game bound the engine's own slot; bindings go to a fresh one
        PlayerSettings::init();
        options = std::dynamic_pointer_cast<OptionsMenu>(FlxG::state);
        ASSERT_TRUE(options);
        ASSERT_EQ(OptionsMenu::instance.lock(), options);
    }
    void TearDown() override {
        pad.reset();
        eng::input::pumpSdlEvents();
        eng::input::gamepads().closeAll();
        menu.reset();
        options.reset();
        game.reset();
        window.reset();
        FlxG::save.reset();
        GameInputTest::TearDown();
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            eng::input::pumpSdlEvents();
            game->step(1000.0 / 120);
        }
    }
    // A key pressed for one frame (released at the next).
    void press(int key) {
        down(key);
        step();
        up(key);
    }
    void padPress(int sdlButton) {
        pad->setButton(sdlButton, true);
        step();
        pad->setButton(sdlButton, false);
    }
    void open() {
        menu = std::make_shared<KeyBindMenu>();
        options->openSubState(menu);
        step();
        ASSERT_EQ(options->subState, menu);
        // The options screen beneath writes the slot while it runs; from here on, a file on disk is
        // what the key-binding screen wrote.
        std::filesystem::remove(FlxG::save->filePath());
    }
    void attachPad() {
        ASSERT_TRUE(eng::input::initSdlInput());
        pad = std::make_unique<eng::input::VirtualGamepad>();
        ASSERT_TRUE(pad->attached());
        step();
    }
    // Starts an edit of the selected slot with ENTER: "input" for one update, then "waiting".
    void beginEdit() {
        press(FlxKey::ENTER);
        EXPECT_EQ(menu->state, "input");
        step();
        ASSERT_EQ(menu->state, "waiting");
    }
    // Sounds started since the last call of quiet().
    static void quiet() { FlxG::sound->destroySounds(true); }
    static int sounds(const std::string& name) {
        int n = 0;
        for (auto& s : FlxG::sound->list)
            if (s && s->id().find(name) != std::string::npos) ++n;
        return n;
    }
    static std::string saved(const char* key) { return FlxG::save->get(key).toString(); }
    static bool flushed() { return std::filesystem::exists(FlxG::save->filePath()); }
    std::vector<std::string> slots(const std::vector<KeyBindMenu::Slot>& list) {
        std::vector<std::string> out;
        for (auto& s : list) out.push_back(s ? *s : "null");
        return out;
    }
    using V = std::vector<std::string>;

    std::shared_ptr<lime::Window> window;
    std::unique_ptr<FlxGame> game;
    std::shared_ptr<OptionsMenu> options;
    std::shared_ptr<KeyBindMenu> menu;
    std::unique_ptr<eng::input::VirtualGamepad> pad;
};

}  // namespace

TEST_F(KeyBindMenuTest, OpensWithDefaultsBlocksOptionsAndDrawsListAndHelpLine) {
    open();
    EXPECT_EQ(slots(menu->keys), (V{"A", "S", "W", "D"}));
    EXPECT_EQ(slots(menu->gpKeys), (V{"DPAD_LEFT", "DPAD_DOWN", "DPAD_UP", "DPAD_RIGHT"}));
    EXPECT_EQ(menu->keyTextDisplay->text(), kDefaultList);
    EXPECT_EQ(menu->infoText->text(), KeyBindMenu::modeLine(false));
    EXPECT_NE(menu->infoText->text().find("Escape to save and leave"), std::string::npos);
    EXPECT_NE(menu->infoText->text().find("Backspace to reset the keyboard keys"), std::string::npos);
    EXPECT_FALSE(options->acceptInput);
    EXPECT_FALSE(flushed()) << "nothing is written until the first change";
    EXPECT_EQ(menu->members.front(), menu->blackBox) << "the backdrop lies lowest";
    EXPECT_FALSE(menu->keyWarning);
    EXPECT_FALSE(menu->warningTween);

    if (!window) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
    step(180);  // the fades end after 1.4 s
    EXPECT_DOUBLE_EQ(menu->blackBox->alpha, 0.7);
    EXPECT_DOUBLE_EQ(menu->infoText->alpha, 1.0);
    const auto px = game->readPixels();
    ASSERT_EQ(px.size(), size_t(1280) * 720 * 4);
    game->savePNG((testing_support::outputDir() / "key-bind-menu.png").string());
    auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4]; };
    // The backdrop darkens the options screen to 30 %.
    EXPECT_NEAR(at(5, 5)[0], 0x40 * 0.3, 3);
    EXPECT_NEAR(at(5, 5)[2], 0xC0 * 0.3, 3);
    // White text in the list (centred on the screen) and in the help line (from y 580).
    auto whiteIn = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 1280; ++x)
                if (at(x, y)[0] > 200 && at(x, y)[1] > 200 && at(x, y)[2] > 200) ++n;
        return n;
    };
    EXPECT_GT(whiteIn(200, 560), 500) << "the slot list";
    EXPECT_GT(whiteIn(580, 700), 200) << "the help line";
    EXPECT_EQ(whiteIn(0, 100), 0);
}

TEST_F(KeyBindMenuTest, SelectionWrapsAroundAndTabSwitchesMode) {
    open();
    struct Row {
        int key;
        int selected;
    };
    const Row rows[] = {{FlxKey::UP, 3}, {FlxKey::UP, 2}, {FlxKey::DOWN, 3}, {FlxKey::DOWN, 0}, {FlxKey::DOWN, 1}};
    for (const Row& r : rows) {
        quiet();
        press(r.key);
        EXPECT_EQ(menu->curSelected, r.selected);
        EXPECT_EQ(sounds("scrollMenu"), 1);
    }
    EXPECT_EQ(menu->keyTextDisplay->text(),
              "\n\n  LEFT: A / LEFT ARROW\n> DOWN: S / DOWN ARROW\n  UP: W / UP ARROW\n  RIGHT: D / RIGHT ARROW\n");
    press(FlxKey::TAB);
    EXPECT_TRUE(KeyBinds::gamepad);
    EXPECT_EQ(menu->infoText->text(), KeyBindMenu::modeLine(true));
    EXPECT_EQ(menu->keyTextDisplay->text(),
              "\n\n  LEFT: DPAD_LEFT\n> DOWN: DPAD_DOWN\n  UP: DPAD_UP\n  RIGHT: DPAD_RIGHT\n");
    press(FlxKey::ESCAPE);
    step(150);
    EXPECT_FALSE(options->subState);
    EXPECT_TRUE(KeyBinds::gamepad) << "the mode stays after the screen closes";
}

TEST_F(KeyBindMenuTest, EditingTable) {
    // Each row: the slot edited, the key pressed while waiting, then the four slots, whether the change was
    // saved, and whether the assignment sound played.
    struct Row {
        int slot;
        int key;
        V slots;
        bool saves;
        bool sound;
        V savedLDUR;
    };
    const Row rows[] = {
        {0, FlxKey::K, {"K", "S", "W", "D"}, true, true, {"K", "S", "W", "D"}},
        {0, FlxKey::S, {"S", "A", "W", "D"}, true, true, {"S", "A", "W", "D"}},  // the two slots swap
        {3, FlxKey::W, {"A", "S", "D", "W"}, true, true, {"A", "S", "D", "W"}},
        {2, FlxKey::W, {"A", "S", "W", "D"}, true, true, {"A", "S", "W", "D"}},      // its own key again
        {0, FlxKey::ENTER, {"A", "S", "W", "D"}, true, true, {"A", "S", "W", "D"}},  // ENTER: the default
        {0, FlxKey::SPACE, {"A", "S", "W", "D"}, false, false, {}},                  // refused names
        {1, FlxKey::BACKSPACE, {"A", "S", "W", "D"}, false, false, {}},
        {2, FlxKey::TAB, {"A", "S", "W", "D"}, false, false, {}},
        {0, FlxKey::NUMPADFOUR, {"A", "S", "W", "D"}, false, false, {}},  // keypad: refused too
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("slot " + std::to_string(r.slot) + " key " + FlxKey::toString(r.key).value_or("?"));
        useFreshSaveSlot();
        PlayerSettings::player1->controls->loadKeyBinds();
        open();
        for (int i = 0; i < r.slot; ++i) press(FlxKey::DOWN);
        beginEdit();
        EXPECT_EQ(menu->keys[static_cast<size_t>(r.slot)], "?");
        quiet();
        press(r.key);
        EXPECT_EQ(menu->state, "select");
        EXPECT_EQ(slots(menu->keys), r.slots);
        EXPECT_EQ(flushed(), r.saves);
        EXPECT_EQ(sounds("scrollMenu"), r.sound ? 1 : 0);
        if (r.saves) {
            FlxSave onDisk;
            onDisk.bind(FlxG::save->name);
            EXPECT_EQ((V{saved("leftBind"), saved("downBind"), saved("upBind"), saved("rightBind")}), r.savedLDUR);
            const char* keysLDUR[] = {"leftBind", "downBind", "upBind", "rightBind"};
            for (const char* k : keysLDUR) EXPECT_NE(onDisk.get(k).toString(), "?");
            // Player 1 plays with the new keys at once.
            const Control controls[] = {Control::LEFT, Control::DOWN, Control::UP, Control::RIGHT};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(PlayerSettings::player1->controls->getInputsFor(controls[i], Device::keys()).front(),
                          FlxKey::fromString(r.savedLDUR[static_cast<size_t>(i)]));
        }
        for (const char* k : {"leftBind", "downBind", "upBind", "rightBind"}) EXPECT_NE(saved(k), "?");
        menu->close();
        step();
        up(r.key);
        step();
    }
}

// A keypad key after an earlier swap: the slot keeps its name, so no key ends up on two directions (emptying
// it would let the repair after saving put "A" on down while left holds "S"... and then "S" twice).
TEST_F(KeyBindMenuTest, KeypadKeyAfterASwapKeepsOneKeyPerDirection) {
    open();
    beginEdit();
    press(FlxKey::S);  // left takes S, down takes left's A
    ASSERT_EQ(slots(menu->keys), (V{"S", "A", "W", "D"}));
    ASSERT_EQ(saved("downBind"), "A");
    for (int edited : {1, 0}) {
        while (menu->curSelected != edited) press(FlxKey::UP);
        beginEdit();
        quiet();
        press(FlxKey::NUMPADTWO);
        EXPECT_EQ(menu->state, "select");
        EXPECT_EQ(slots(menu->keys), (V{"S", "A", "W", "D"})) << "slot " << edited;
        EXPECT_EQ(sounds("scrollMenu"), 0);
        const V stored = {saved("leftBind"), saved("downBind"), saved("upBind"), saved("rightBind")};
        EXPECT_EQ(stored, (V{"S", "A", "W", "D"})) << "slot " << edited;
        EXPECT_EQ(menu->keyTextDisplay->text().find("null"), std::string::npos);
        // Player 1's four directions are on four different keys.
        std::set<int> keysInUse;
        for (Control c : {Control::LEFT, Control::DOWN, Control::UP, Control::RIGHT})
            keysInUse.insert(PlayerSettings::player1->controls->getInputsFor(c, Device::keys()).front());
        EXPECT_EQ(keysInUse.size(), 4u);
    }
}

// The key bound is the one just pressed, not the lowest-coded key held: ENTER (13) still down from starting the
// edit when K (75) goes down binds K.
TEST_F(KeyBindMenuTest, WaitingBindsTheKeyJustPressedWhileAnotherIsHeld) {
    open();
    down(FlxKey::ENTER);
    step();
    ASSERT_EQ(menu->state, "input");
    step();
    ASSERT_EQ(menu->state, "waiting");
    ASSERT_TRUE(eng::input::keyboard().pressed(FlxKey::ENTER));
    press(FlxKey::K);
    EXPECT_EQ(menu->state, "select");
    EXPECT_EQ(slots(menu->keys), (V{"K", "S", "W", "D"}));
    EXPECT_EQ(saved("leftBind"), "K");
    up(FlxKey::ENTER);
    step();

    // Two keys in one frame while SHIFT (16) is held: the first to go down wins, whatever its code.
    down(FlxKey::SHIFT);
    press(FlxKey::DOWN);
    beginEdit();
    down(FlxKey::Z);
    down(FlxKey::J);
    step();
    EXPECT_EQ(slots(menu->keys), (V{"K", "Z", "W", "D"}));
    up(FlxKey::Z);
    up(FlxKey::J);
    up(FlxKey::SHIFT);
    step();
}

TEST_F(KeyBindMenuTest, EscapeWhileWaitingRestoresAndSavesNothing) {
    open();
    press(FlxKey::DOWN);
    beginEdit();
    quiet();
    press(FlxKey::ESCAPE);
    EXPECT_EQ(menu->state, "select");
    EXPECT_EQ(slots(menu->keys), (V{"A", "S", "W", "D"}));
    EXPECT_EQ(sounds("confirmMenu"), 1);
    EXPECT_FALSE(flushed());
    EXPECT_EQ(options->subState, menu) << "the screen is not left";
    EXPECT_FALSE(options->acceptInput);
}

TEST_F(KeyBindMenuTest, BackspaceResetsKeyboardKeysAndLeaves) {
    open();
    beginEdit();
    press(FlxKey::K);
    press(FlxKey::TAB);
    menu->gpKeys[0] = "A";  // a changed gamepad name stays
    press(FlxKey::TAB);
    ASSERT_EQ(saved("leftBind"), "K");
    press(FlxKey::BACKSPACE);
    EXPECT_EQ(menu->state, "exiting");
    EXPECT_EQ(slots(menu->keys), (V{"A", "S", "W", "D"}));
    EXPECT_EQ(saved("leftBind"), "A");
    EXPECT_EQ(saved("gpleftBind"), "A");
    EXPECT_TRUE(options->acceptInput) << "input goes back to the options screen as the fade starts";
    press(FlxKey::ENTER);
    EXPECT_EQ(menu->state, "exiting") << "no more edits";
    step(120);
    EXPECT_EQ(options->subState, menu) << "still fading at 1 s";
    step(20);
    EXPECT_FALSE(options->subState) << "closed when the backdrop's 1.1 s fade ends";
}

TEST_F(KeyBindMenuTest, GamepadStartLockOutEditsAndTriggers) {
    attachPad();
    open();
    // START during the first 10 updates after opening does nothing.
    for (int i = 0; i < 4; ++i) {
        padPress(SDL_CONTROLLER_BUTTON_START);
        step();
        EXPECT_EQ(menu->state, "select") << "update " << menu->frames;
    }
    step(6);
    ASSERT_GT(menu->frames, 10);
    padPress(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(menu->curSelected, 3);
    step();
    padPress(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(menu->curSelected, 0);
    step();

    // In keyboard mode START edits the keyboard slot.
    padPress(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(menu->state, "input");
    step();
    EXPECT_EQ(menu->keys[0], "?");
    EXPECT_EQ(menu->gpKeys[0], "DPAD_LEFT");
    press(FlxKey::J);
    EXPECT_EQ(saved("leftBind"), "J");

    // Gamepad mode: a pressed button, then START for the default.
    press(FlxKey::TAB);
    padPress(SDL_CONTROLLER_BUTTON_START);
    step();
    ASSERT_EQ(menu->state, "waiting");
    EXPECT_EQ(menu->keys[0], "J") << "keyboard slots are not touched";
    padPress(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(menu->gpKeys[0], "LEFT_SHOULDER");
    EXPECT_EQ(saved("gpleftBind"), "LEFT_SHOULDER");
    EXPECT_EQ(PlayerSettings::player1->controls->getInputsFor(Control::LEFT, Device::gamepad(0)),
              std::vector<int>{FlxGamepadInputID::LEFT_SHOULDER});
    step();
    padPress(SDL_CONTROLLER_BUTTON_START);
    step();
    padPress(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(menu->gpKeys[0], "DPAD_LEFT");
    EXPECT_EQ(saved("gpleftBind"), "DPAD_LEFT");
    // Refused gamepad names put the previous name back.
    menu->tempKey = "DPAD_LEFT";
    EXPECT_FALSE(menu->addKeyGamepad("LEFT_TRIGGER"));
    EXPECT_EQ(menu->gpKeys[0], "DPAD_LEFT");
    EXPECT_TRUE(menu->addKeyGamepad("DPAD_DOWN"));
    EXPECT_EQ(slots(menu->gpKeys), (V{"DPAD_DOWN", "DPAD_LEFT", "DPAD_UP", "DPAD_RIGHT"})) << "swapped";

    // The right trigger resets the keyboard keys and leaves.
    step();
    pad->setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    step();
    EXPECT_EQ(menu->state, "exiting");
    EXPECT_EQ(saved("leftBind"), "A");
    EXPECT_TRUE(options->acceptInput);
}

// A trigger pull sets the trigger's button code and its trigger code; neither may be bound.
TEST_F(KeyBindMenuTest, TriggerPulledWhileWaitingIsRefused) {
    attachPad();
    open();
    press(FlxKey::TAB);
    ASSERT_TRUE(KeyBinds::gamepad);
    struct Pull {
        int axis;
        const char* buttonCode;
        const char* triggerCode;
    };
    const Pull pulls[] = {{SDL_CONTROLLER_AXIS_TRIGGERLEFT, "LEFT_TRIGGER_BUTTON", "LEFT_TRIGGER"},
                          {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, "RIGHT_TRIGGER_BUTTON", "RIGHT_TRIGGER"}};
    for (const Pull& p : pulls) {
        SCOPED_TRACE(p.triggerCode);
        beginEdit();
        ASSERT_EQ(menu->gpKeys[0], "?");
        pad->setAxis(p.axis, 32767);
        step();
        auto& gp = *eng::input::gamepads().lastActive;
        ASSERT_TRUE(gp.justPressed(FlxGamepadInputID::fromString(p.buttonCode)));
        ASSERT_TRUE(gp.justPressed(FlxGamepadInputID::fromString(p.triggerCode)));
        EXPECT_EQ(menu->state, "select");
        EXPECT_EQ(slots(menu->gpKeys), (V{"DPAD_LEFT", "DPAD_DOWN", "DPAD_UP", "DPAD_RIGHT"}));
        EXPECT_FALSE(flushed()) << "nothing saved";
        for (const char* name : {p.buttonCode, p.triggerCode}) {
            menu->tempKey = "DPAD_LEFT";
            EXPECT_FALSE(menu->addKeyGamepad(name)) << name;
            EXPECT_EQ(menu->gpKeys[0], "DPAD_LEFT") << name;
        }
        pad->setAxis(p.axis, 0);
        step();
        EXPECT_EQ(menu->state, "select") << "a held trigger does not leave";
    }
}

TEST_F(KeyBindMenuTest, LeftTriggerSavesAndLeaves) {
    attachPad();
    open();
    pad->setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    step();
    EXPECT_EQ(menu->state, "exiting");
    EXPECT_TRUE(flushed());
    EXPECT_TRUE(options->acceptInput);
    step(140);
    EXPECT_FALSE(options->subState);
}

TEST_F(KeyBindMenuTest, ByNameAccessAndBadValues) {
    useFreshSaveSlot();
    auto obj = eng::createInstance("KeyBindMenu");
    auto m = std::dynamic_pointer_cast<KeyBindMenu>(obj);
    ASSERT_TRUE(m);
    const auto names = eng::findClass("KeyBindMenu")->fieldNames();
    EXPECT_EQ(V(names.begin(), names.begin() + 15),
              (V{"keyTextDisplay", "keyWarning", "warningTween", "keyText", "defaultKeys", "defaultGpKeys",
                 "curSelected", "keys", "gpKeys", "tempKey", "blacklist", "blackBox", "infoText", "state", "frames"}));
    EXPECT_EQ(eng::getProperty(*m, "keys").asList()->size(), 4u);
    EXPECT_TRUE(eng::getProperty(*m, "keys").asList()->front().isNull()) << "an empty save slot";
    // Written by name with values the screen never makes: nothing breaks.
    eng::setProperty(*m, "keys", eng::Value("not a list"));
    eng::setProperty(*m, "curSelected", 17);
    eng::setProperty(*m, "state", "dancing");
    EXPECT_NO_THROW(eng::callMethod(*m, "addKey", {"K"}));
    EXPECT_NO_THROW(eng::callMethod(*m, "textUpdate"));
    EXPECT_NO_THROW(eng::callMethod(*m, "save"));
    EXPECT_TRUE(FlxG::save->get("upBind").isString()) << "repaired after saving an empty list";
    m->update(0.01);
    EXPECT_EQ(m->state, "select") << "an unknown state goes back to select";
    eng::callMethod(*m, "changeItem", {1});
    EXPECT_EQ(m->curSelected, 0);
}

TEST_F(KeyBindMenuTest, QuestionMarkFromTheSlotFileIsNeverSavedBack) {
    store("upBind", "?");
    open();
    EXPECT_EQ(slots(menu->keys), (V{"A", "S", "?", "D"}));
    beginEdit();
    press(FlxKey::K);
    EXPECT_EQ(saved("leftBind"), "K");
    EXPECT_EQ(saved("upBind"), "W") << "stored empty, then repaired";
    FlxSave onDisk;
    onDisk.bind(FlxG::save->name);
    EXPECT_TRUE(onDisk.get("upBind").isNull()) << "the repair reaches the disk with the next flush";
}
