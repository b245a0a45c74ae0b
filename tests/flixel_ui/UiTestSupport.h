#pragma once
// A UI screen on a stepped-clock game with injected mouse, key and text events, recording UI events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxUIState.h"
#include "gfx/Window.h"
#include "input/FlxKey.h"
#include "input/Input.h"
#include "support/TestSupport.h"
#include "support/SteppedGame.h"

namespace ui_test {

struct Event {
    std::string id;
    eng::Object* sender = nullptr;
    eng::Value data;
};

// Records every UI event; `onEvent` lets a test react inside the hook, as a screen does.
struct UiScreen : FlxUIState {
    std::vector<Event> events;
    std::function<void(const Event&)> onEvent;
    void getEvent(const std::string& id, eng::Object* sender, const eng::Value& data,
                  const std::vector<eng::Value>&) override {
        events.push_back({id, sender, data});
        if (onEvent) onEvent(events.back());
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (auto& e : events) out.push_back(e.id);
        return out;
    }
};

constexpr int W = 640, H = 480;
constexpr double kFrame = 1000.0 / 60.0;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = eng::gfx::createHeadlessWindow(W, H);  // may be null: the widgets' logic runs without it
        screen = std::make_shared<UiScreen>();
        game_ = testing_support::makeSteppedGame([this] { return screen; }, W, H, 60);
        frame();
    }
    void TearDown() override {
        eng::input::injectMouseButton(1, false);
        frame();
        game_.reset();
        window_.reset();
    }
    void frame() { game_->step(kFrame); }
    void moveTo(double x, double y) {
        eng::input::injectMouseMove(x, y);
        frame();
    }
    // Press and release at a point, one frame each.
    void click(double x, double y) {
        eng::input::injectMouseMove(x, y);
        eng::input::injectMouseButton(1, true);
        frame();
        eng::input::injectMouseButton(1, false);
        frame();
    }
    void press(double x, double y) {
        eng::input::injectMouseMove(x, y);
        eng::input::injectMouseButton(1, true);
        frame();
    }
    void release(double x, double y) {
        eng::input::injectMouseMove(x, y);
        eng::input::injectMouseButton(1, false);
        frame();
    }
    void key(int code) {
        eng::input::injectKey(code, true);
        eng::input::injectKey(code, false);
        frame();
    }
    void type(const std::string& utf8) {
        eng::input::injectText(utf8);
        frame();
    }
    bool hasGl() const { return window_ != nullptr; }

    std::shared_ptr<UiScreen> screen;
    std::shared_ptr<lime::Window> window_;
    std::unique_ptr<FlxGame> game_;
};

}  // namespace ui_test
