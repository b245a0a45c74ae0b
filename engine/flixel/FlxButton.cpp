// [SECTION] Construction and look
// [SECTION] Mouse
// [SECTION] Drawing
#include "flixel/FlxButton.h"

#include <algorithm>
#include <cmath>

#include "core/Reflection.h"
#include "flixel/FlxG.h"
#include "flixel/FlxText.h"
#include "flixel/FlxUIButton.h"
#include "flixel/FlxUI.h"
#include "flixel/FlxUIStyle.h"
#include "input/FlxMouse.h"

// [SECTION] Construction and look

FlxButton::FlxButton(double px, double py, const std::string& text, std::function<void()> click)
    : FlxSprite(px, py), onClick(std::move(click)) {
    label = std::make_shared<FlxText>(px, py, DEFAULT_WIDTH, text, 8);
    label->setAlignment(FlxTextAlign::CENTER);
    label->color = FlxColor(flxui::kLabelDark);
    makeBox(DEFAULT_WIDTH, DEFAULT_HEIGHT);
}

FlxButton::~FlxButton() = default;

void FlxButton::makeBox(int w, int h) {
    static constexpr uint32_t fills[3] = {flxui::kButtonNormal, flxui::kButtonOver, flxui::kButtonDown};
    loadGraphic(flxui::framedBoxes(w, h, fills, 3), true, w, h);
    animation.setFrameIndex(status);
    if (label) label->setFieldWidth(w);
    placeLabel();
}

const std::string& FlxButton::text() const {
    static const std::string empty;
    return label ? label->text() : empty;
}

void FlxButton::setText(const std::string& t) {
    if (!label) return;
    label->setText(t);
    placeLabel();
}

void FlxButton::resize(double w, double h) {
    int iw = std::isfinite(w) ? int(std::clamp(w, 1.0, 4096.0)) : DEFAULT_WIDTH;
    int ih = std::isfinite(h) ? int(std::clamp(h, 1.0, 4096.0)) : DEFAULT_HEIGHT;
    makeBox(iw, ih);
}

void FlxButton::placeLabel() {
    if (!label) return;
    label->x = x;
    label->y = y + std::floor((height - label->height) / 2);
    label->scrollFactor = scrollFactor;
    label->cameras = cameras;
    label->alpha = double(alpha);
}

// [SECTION] Mouse

void FlxButton::update(double elapsed) {
    FlxSprite::update(elapsed);
    if (!FlxG::mouse || !visible) {
        status = NORMAL;
        pressedOnMe_ = false;
        animation.setFrameIndex(status);
        return;
    }
    bool over = flxui::mouseOver(*this);
    const bool clicked = flxui::trackClick(over, pressedOnMe_);
    status = pressedOnMe_ ? (over ? PRESSED : NORMAL) : (over ? HIGHLIGHT : NORMAL);
    animation.setFrameIndex(status);
    if (clicked) {
        // The handler may drop the last owner of this button (or of its screen); keep both for the call.
        auto self = weak_from_this().lock();
        auto fn = onClick;
        if (fn) fn();
        onClicked();
    }
}

// [SECTION] Drawing

void FlxButton::draw() {
    FlxSprite::draw();
    if (!label) return;
    placeLabel();
    label->draw();
}

void FlxButton::destroy() {
    if (destroyed_) return;
    if (label) label->destroy();
    label.reset();
    onClick = nullptr;
    FlxSprite::destroy();
}

void FlxUIButton::onClicked() {
    if (broadcastToFlxUI) FlxUI::event(CLICK_EVENT, this, eng::Value(), params);
}

ECLASS_REGISTER(FlxButton, .construct([](std::vector<eng::Value>&) {
                               return std::make_shared<FlxButton>();
                           }).field("status", &FlxButton::status))
ECLASS_REGISTER(FlxUIButton, .construct([](std::vector<eng::Value>&) { return std::make_shared<FlxUIButton>(); })
                                 .field("name", &FlxUIButton::name)
                                 .field("broadcastToFlxUI", &FlxUIButton::broadcastToFlxUI))
