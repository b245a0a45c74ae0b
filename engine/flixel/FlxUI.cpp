// [SECTION] UI event bus
// [SECTION] Look: framed boxes
// [SECTION] Mouse rules shared by the widgets
// [SECTION] Reflection
#include "flixel/FlxUI.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/Reflection.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGraphic.h"
#include "flixel/FlxState.h"
#include "flixel/FlxUIDropDownMenu.h"
#include "flixel/FlxUIGroup.h"
#include "flixel/FlxUIState.h"
#include "flixel/FlxUIStyle.h"
#include "flixel/FlxUIText.h"
#include "gfx/BitmapData.h"
#include "input/FlxMouse.h"

// [SECTION] UI event bus

FlxUIState* FlxUI::eventTarget() {
    FlxState* s = FlxG::state.get();
    FlxUIState* target = dynamic_cast<FlxUIState*>(s);
    // Walk down the open sub-states; the deepest UI screen gets the event.
    for (int depth = 0; s && s->subState && depth < 64; ++depth) {
        s = s->subState.get();
        // A sub-state of another kind leaves the last UI screen found above it as the target.
        if (auto* ui = dynamic_cast<FlxUIState*>(s)) target = ui;
    }
    return target;
}

void FlxUI::event(const std::string& name, eng::Object* sender, const eng::Value& data,
                  const std::vector<eng::Value>& params) {
    auto keepState = FlxG::state;  // the hook may switch screens; the old one stays alive for the call
    FlxUIState* target = eventTarget();
    if (!target) return;
    // The target may be a sub-state that the hook closes, so it gets its own owning reference
    // besides the one on the root state.
    auto keepTarget = target->weak_from_this().lock();
    target->getEvent(name, sender, data, params);
}

// [SECTION] Look: framed boxes

namespace flxui {

// Builds one bitmap with count boxes stacked vertically, each w by h, or reuses the cached one.
// The key holds the clamped sizes and all the colors, so equal looks share one graphic. fills must
// hold at least count entries, and at least one even for a count of 0, because count is clamped to
// 1..8 before it is read.
std::shared_ptr<FlxGraphic> framedBoxes(int w, int h, const uint32_t* fills, int count, uint32_t frame) {
    w = std::clamp(w, 1, 4096);
    h = std::clamp(h, 1, 4096);
    count = std::clamp(count, 1, 8);
    std::string key = "flxui-box-" + std::to_string(w) + "x" + std::to_string(h);
    char hex[16];
    for (int i = 0; i < count; ++i) {
        std::snprintf(hex, sizeof hex, "-%08X", unsigned(fills[i]));
        key += hex;
    }
    std::snprintf(hex, sizeof hex, "-f%08X", unsigned(frame));
    key += hex;
    if (auto cached = FlxG::bitmap.get(key)) return cached;
    auto bmp = std::make_shared<openfl::BitmapData>(w, h * count, true, frame);
    for (int i = 0; i < count; ++i) {
        // The bitmap starts filled with the frame color, and painting the inside leaves a 1 pixel
        // border. For 12 by 12 boxes, box 1 is filled from y 13, 10 by 10. Boxes 2 pixels wide or
        // high, or less, stay all frame.
        if (w > 2 && h > 2) bmp->fillRect({1.0, double(i * h + 1), double(w - 2), double(h - 2)}, fills[i]);
    }
    return FlxG::bitmap.add(bmp, false, key);
}

void makeFramedBox(FlxSprite& sprite, int w, int h, uint32_t fill, uint32_t frame) {
    sprite.loadGraphic(framedBoxes(w, h, &fill, 1, frame));
}

// [SECTION] Mouse rules shared by the widgets

namespace {
// Open menus in the order they were opened. Weak references let a menu be freed without
// unregistering first.
std::vector<std::weak_ptr<FlxUIDropDownMenu>>& openMenus() {
    static std::vector<std::weak_ptr<FlxUIDropDownMenu>> menus;
    return menus;
}
}  // namespace

void setMenuOpen(const std::shared_ptr<FlxUIDropDownMenu>& menu, bool open) {
    auto& menus = openMenus();
    // Drops expired entries and any earlier entry of this menu, so a menu is listed once at most
    // and reopening it moves it to the end, which menuUnderMouse checks first.
    std::erase_if(menus, [&](const std::weak_ptr<FlxUIDropDownMenu>& w) {
        auto m = w.lock();
        return !m || m == menu;
    });
    if (open && menu) menus.push_back(menu);
}

std::shared_ptr<FlxUIDropDownMenu> menuUnderMouse() {
    auto& menus = openMenus();
    // Latest opened first: it draws on top when lists overlap.
    for (auto it = menus.rbegin(); it != menus.rend(); ++it) {
        auto m = it->lock();
        if (m && !m->isDestroyed() && m->exists && m->visible && m->isOpen() && m->listUnderMouse()) return m;
    }
    return nullptr;
}

// An open list under the mouse hides whatever lies beneath it: the widget counts as hovered only
// if it belongs to that menu. Of two overlapping lists, the one opened later wins.
bool mouseOver(const FlxObject& object) {
    if (!FlxG::mouse || !object.exists) return false;
    if (!FlxG::mouseOverlaps(object)) return false;
    auto menu = menuUnderMouse();
    return !menu || menu->ownsWidget(&object);
}

// Call once per frame with the widget's own pressedOnMe flag, after checking that FlxG::mouse is
// set. A click needs both press and release over the widget: pressing elsewhere and releasing here
// gives false, and so does dragging off before the release.
bool trackClick(bool over, bool& pressedOnMe) {
    if (FlxG::mouse->justPressed() && over) pressedOnMe = true;
    bool clicked = false;
    if (FlxG::mouse->justReleased()) {
        clicked = pressedOnMe && over;
        pressedOnMe = false;
    } else if (!FlxG::mouse->pressed()) {
        // With the button up and no release seen this frame, an old press is forgotten so that it
        // can't pair with a later release.
        pressedOnMe = false;
    }
    return clicked;
}

namespace {
// Used only as an identity to compare: it is never dereferenced here and doesn't keep the owner
// alive.
const void* gModalOwner = nullptr;
}

const void* modalOwner() { return gModalOwner; }
void setModalOwner(const void* owner) { gModalOwner = owner; }

}  // namespace flxui

// [SECTION] Reflection

ECLASS_REGISTER(FlxUIGroup, .construct([](std::vector<eng::Value>&) { return std::make_shared<FlxUIGroup>(); })
                                .field("name", &FlxUIGroup::name)
                                .field("broadcastToFlxUI", &FlxUIGroup::broadcastToFlxUI))
ECLASS_REGISTER(FlxUI, .construct([](std::vector<eng::Value>&) { return std::make_shared<FlxUI>(); }))
ECLASS_REGISTER(FlxUIText, .construct([](std::vector<eng::Value>&) {
                               return std::make_shared<FlxUIText>();
                           }).field("name", &FlxUIText::name))
