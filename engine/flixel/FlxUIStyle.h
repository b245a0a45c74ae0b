#pragma once
// Internal to the UI widgets: the engine's own flat look (framed boxes made once per size and colour and
// kept in the image cache) and the shared mouse rules. Not for game code.
#include <cstdint>
#include <memory>

class FlxGraphic;
class FlxObject;
class FlxSprite;
class FlxUIDropDownMenu;

namespace flxui {

// Colours (ARGB).
inline constexpr uint32_t kFrame = 0xFF2B2B2B;
inline constexpr uint32_t kButtonNormal = 0xFFDADADA;
inline constexpr uint32_t kButtonOver = 0xFFF4F4F4;
inline constexpr uint32_t kButtonDown = 0xFFA8A8A8;
inline constexpr uint32_t kLabelDark = 0xFF202020;
inline constexpr uint32_t kPanel = 0xFF3C3C44;
inline constexpr uint32_t kTabIdle = 0xFF9A9A9A;

// A w-by-(h * fills) picture of `fills` framed boxes stacked top to bottom (one frame per fill colour).
std::shared_ptr<FlxGraphic> framedBoxes(int w, int h, const uint32_t* fills, int fills_count, uint32_t frame = kFrame);
// One framed box on a sprite (replaces its picture; hit box = the box).
void makeFramedBox(FlxSprite& sprite, int w, int h, uint32_t fill, uint32_t frame = kFrame);

// The mouse over an object on its camera, unless an open drop-down list other than the one `object`
// belongs to lies under the mouse (that list takes the click).
bool mouseOver(const FlxObject& object);
// Click tracking of one widget per frame: a click is a press that starts over it and is released
// over it (a tap within one frame counts). Returns whether this frame completes a click.
bool trackClick(bool over, bool& pressedOnMe);
// Open drop-down menus (weak; closed or destroyed ones drop out).
void setMenuOpen(const std::shared_ptr<FlxUIDropDownMenu>& menu, bool open);
// The open menu whose list lies under the mouse, if any.
std::shared_ptr<FlxUIDropDownMenu> menuUnderMouse();

// The modal dialog that owns the keyboard now (null: none). While one is set, input fields whose
// `modalOwner` differs take no text and no keys.
const void* modalOwner();
void setModalOwner(const void* owner);

}  // namespace flxui
