// [SECTION] Construction and text
// [SECTION] Editing
// [SECTION] Keyboard hook-up
// [SECTION] Focus and caret placement
// [SECTION] Drawing
#include "flixel/FlxUIInputText.h"

#include <algorithm>
#include <cmath>

#include "core/Reflection.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxG.h"
#include "flixel/FlxUI.h"
#include "flixel/FlxUIStyle.h"
#include "gfx/Text.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"
#include "input/FlxMouse.h"
#include "input/Input.h"

namespace {

// UTF-8 continuation bytes have the bit pattern 10xxxxxx, so masking with 0xC0 leaves exactly 0x80
// for them and for no other byte.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Keeps well-formed UTF-8 sequences of printable characters; drops control characters and stray bytes.
std::string cleanTyped(const std::string& in) {
    std::string out;
    size_t i = 0;
    while (i < in.size()) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so C3 starts a two-byte
        // sequence. A length of 0 means the byte cannot start a character.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > in.size()) {
            ++i;
            continue;
        }
        bool ok = true;
        // After a bad continuation only the lead byte is skipped, so the bytes behind it get their
        // own chance: C3 41 drops C3 and keeps the letter A.
        for (size_t k = 1; k < len; ++k) ok = ok && isContinuation(static_cast<unsigned char>(in[i + k]));
        if (!ok) {
            ++i;
            continue;
        }
        if (len == 1 && (c < 0x20 || c == 0x7F)) {
            ++i;
            continue;
        }
        out.append(in, i, len);
        i += len;
    }
    return out;
}

// Steps back one whole character. In the bytes 61 C3 A9, going back from 3 passes the continuation
// byte at 2 and stops at 1. An index at or below 0 gives 0.
int prevBoundary(const std::string& s, int i) {
    if (i <= 0) return 0;
    --i;
    while (i > 0 && isContinuation(static_cast<unsigned char>(s[size_t(i)]))) --i;
    return i;
}

// Mirror of prevBoundary: in the bytes 61 C3 A9, going forward from 1 skips index 2 and returns 3.
// At or past the end it returns the size, so loops using it must stop there themselves.
int nextBoundary(const std::string& s, int i) {
    int n = int(s.size());
    if (i >= n) return n;
    ++i;
    while (i < n && isContinuation(static_cast<unsigned char>(s[size_t(i)]))) ++i;
    return i;
}

}  // namespace

// [SECTION] Construction and text

FlxUIInputText::FlxUIInputText(double px, double py, double w, const std::string& t, int sz, FlxColor textColor,
                               FlxColor bg)
    : FlxText(px, py, 0, "", sz), backgroundColor(bg) {
    color = textColor;
    // A width that is not finite or is below 1 falls back to 150; others are cut to a whole number
    // of at most 4096, so the int casts in fitBox lose nothing.
    fieldW_ = std::isfinite(w) && w >= 1 ? std::floor(std::min(w, 4096.0)) : 150;
    FlxText::setText(t);
    caret_ = int(text().size());
    // The keyboard is not hooked here: weak_from_this() is still empty during construction, so
    // update() calls listen() later.
    back_ = std::make_shared<FlxSprite>();
    caretBar_ = std::make_shared<FlxSprite>();
    fitBox();
}

FlxUIInputText::~FlxUIInputText() { unlisten(); }

// Runs after each text change and again in update() and draw(), because the base class sizes the
// object to its text. The pictures are rebuilt only when their size no longer matches, which keeps
// the repeated calls cheap.
void FlxUIInputText::fitBox() {
    // The rendered text sets width/height; the field keeps its own width and one line's height.
    double h = std::max(1.0, height);
    width = fieldW_;
    height = h;
    if (back_ && (back_->width != fieldW_ || back_->height != h))
        flxui::makeFramedBox(*back_, int(fieldW_), int(h), backgroundColor.argb);
    if (caretBar_ && caretBar_->height != std::max(1.0, h - 4))
        caretBar_->makeGraphic(1, int(std::max(1.0, h - 4)), FlxColor::WHITE);
}

void FlxUIInputText::setText(const std::string& t) {
    FlxText::setText(t);
    // Runs after the new text is in place so the old caret is checked against it: a caret at 5 in
    // "hello" becomes 2 when the text turns into "hi".
    setCaretIndex(caret_);
    fitBox();
}

// Clamped on reading too, so the insert and erase positions taken from it stay inside the text
// even if caret_ lies past a text that has become shorter.
int FlxUIInputText::caretIndex() const { return std::clamp(caret_, 0, int(text().size())); }

void FlxUIInputText::setCaretIndex(int index) {
    const std::string& s = text();
    // An index equal to the size is valid and means the caret is behind the last character; the
    // loop below does not read a byte there.
    int i = std::clamp(index, 0, int(s.size()));
    while (i > 0 && i < int(s.size()) && isContinuation(static_cast<unsigned char>(s[size_t(i)]))) --i;
    caret_ = i;
}

// [SECTION] Editing

void FlxUIInputText::typeText(const std::string& utf8) {
    if (!hasFocus) return;
    std::string add = cleanTyped(utf8);
    if (add.empty()) return;
    std::string s = text();
    int c = caretIndex();
    s.insert(size_t(c), add);
    FlxText::setText(s);
    // The caret advances by bytes, not characters: inserting one two-byte character at 1 puts it
    // at 3. Text, caret and box are all updated before edited(), so a callback sees the finished
    // state.
    caret_ = c + int(add.size());
    fitBox();
    edited("input");
}

void FlxUIInputText::pressKey(int code) {
    if (!hasFocus) return;
    std::string s = text();
    int c = caretIndex();
    switch (code) {
        case FlxKey::BACKSPACE: {
            // Nothing to remove before the start, so no callback or event is sent; DELETE at the
            // end of the text does the same.
            if (c == 0) return;
            int p = prevBoundary(s, c);
            s.erase(size_t(p), size_t(c - p));
            FlxText::setText(s);
            caret_ = p;
            fitBox();
            edited("backspace");
            return;
        }
        case FlxKey::DELETE: {
            if (c >= int(s.size())) return;
            int n = nextBoundary(s, c);
            s.erase(size_t(c), size_t(n - c));
            FlxText::setText(s);
            caret_ = c;
            fitBox();
            edited("delete");
            return;
        }
        // Caret moves change no text and therefore skip edited().
        case FlxKey::LEFT: caret_ = prevBoundary(s, c); return;
        case FlxKey::RIGHT: caret_ = nextBoundary(s, c); return;
        case FlxKey::HOME: caret_ = 0; return;
        case FlxKey::END: caret_ = int(s.size()); return;
        // ENTER leaves text, caret and focus as they are and only reports.
        case FlxKey::ENTER: edited("enter"); return;
        default: return;
    }
}

void FlxUIInputText::edited(const std::string& action) {
    // The callback may drop the last outside reference to this field; holding a shared_ptr keeps
    // the members used below alive until the function ends.
    auto self = weak_from_this().lock();
    // Called through a copy because the callback may replace `callback`, or clear it by destroying
    // the field, while it is still running. The isDestroyed() check afterwards then suppresses the
    // event.
    auto fn = callback;
    if (fn) fn(text(), action);
    if (broadcastToFlxUI && !isDestroyed())
        FlxUI::event(action == "enter" ? ENTER_EVENT : CHANGE_EVENT, this, eng::Value(text()), params);
}

// [SECTION] Keyboard hook-up

void FlxUIInputText::listen() {
    auto kb = FlxG::keys;
    if (!kb || (keyHandle_ && keyboard_.lock() == kb)) return;
    unlisten();
    std::weak_ptr<eng::Object> weak = weak_from_this();
    if (weak.expired()) return;  // not held by a shared_ptr: nothing can keep the listener safe
    // Events reach the field only while it is updated every frame (a hidden tab's field is not).
    auto live = [weak]() -> FlxUIInputText* {
        auto o = weak.lock();
        auto* f = static_cast<FlxUIInputText*>(o.get());
        // An event counts only if the field's last update belongs to the current input frame; a
        // field that has stopped updating goes deaf without having to unhook.
        if (!f || f->isDestroyed() || f->lastUpdateFrame_ < eng::input::frame()) return nullptr;
        if (flxui::modalOwner() && f->modalOwner != flxui::modalOwner()) return nullptr;
        return f;
    };
    keyHandle_ = kb->addKeyListener([weak, live](const FlxKeyEvent& ev) {
        // live() hands back a raw pointer and releases its own lock on return, so this reference
        // is what keeps the field alive while pressKey runs callbacks.
        auto keep = weak.lock();
        if (auto* f = live(); f && ev.down) f->pressKey(ev.keyCode);
    });
    textHandle_ = kb->addTextListener([weak, live](const std::string& utf8) {
        auto keep = weak.lock();
        if (auto* f = live()) f->typeText(utf8);
    });
    keyboard_ = kb;
}

void FlxUIInputText::unlisten() {
    // If the keyboard is already gone there is nothing to remove from, and only the handles are
    // reset. A handle of 0 means not registered.
    if (auto kb = keyboard_.lock()) {
        if (keyHandle_) kb->removeKeyListener(keyHandle_);
        if (textHandle_) kb->removeTextListener(textHandle_);
    }
    keyHandle_ = textHandle_ = 0;
    keyboard_.reset();
}

// [SECTION] Focus and caret placement

double FlxUIInputText::caretX() const {
    int c = caretIndex();
    if (c == 0) return 0;
    eng::gfx::TextStyle style;
    style.font = font();
    style.size = size();
    // Measures just the text before the caret in the field's own font and size, so the bar stands
    // where that prefix ends.
    auto layout = eng::gfx::measureText(std::string_view(text()).substr(0, size_t(c)), style);
    return layout.lineWidths.empty() ? 0.0 : double(layout.lineWidths.back());
}

int FlxUIInputText::caretFromX(double localX) const {
    const std::string& s = text();
    eng::gfx::TextStyle style;
    style.font = font();
    style.size = size();
    int best = 0;
    // The search starts with boundary 0 as the best. With prefix widths 0, 6 and 12, a click at 8
    // has distances 8, 2 and 4, so index 1 wins. The strict comparison below gives a tie to the
    // earlier boundary.
    double bestDist = std::fabs(localX);
    for (int i = nextBoundary(s, 0); i <= int(s.size()) && i > 0; i = nextBoundary(s, i)) {
        auto layout = eng::gfx::measureText(std::string_view(s).substr(0, size_t(i)), style);
        double w = layout.lineWidths.empty() ? 0.0 : layout.lineWidths.back();
        if (std::fabs(localX - w) < bestDist) {
            bestDist = std::fabs(localX - w);
            best = i;
        }
        // Longer prefixes are no narrower: none comes nearer once one reaches the point (and a
        // text of megabytes is measured only up to where it was clicked).
        if (w >= localX || i == int(s.size())) break;
    }
    return best;
}

void FlxUIInputText::update(double elapsed) {
    FlxText::update(elapsed);
    fitBox();
    // Stamped on each update, before listen(), since the listeners compare this frame number with
    // the current one.
    lastUpdateFrame_ = eng::input::frame();
    listen();
    if (!FlxG::mouse || !FlxG::mouse->justPressed()) return;
    if (visible && flxui::mouseOver(*this)) {
        hasFocus = true;
        auto cam = camera();
        if (!cam) cam = FlxG::camera;
        double local = 0;
        // The mouse is converted to the camera's view before the field's screen position is taken
        // off: view x 130 with the field at 100 gives 28 after the gutter. Without a camera the
        // caret goes to the start.
        if (cam) {
            FlxPoint view = cam->gameToView(FlxPoint(FlxG::mouse->screenX, FlxG::mouse->screenY));
            local = view.x - getScreenPosition(cam.get()).x - 2;  // 2: the text's gutter
        }
        setCaretIndex(caretFromX(local));
    } else {
        hasFocus = false;
    }
}

// [SECTION] Drawing

void FlxUIInputText::draw() {
    // Regenerated first so that fitBox() works from the current text height. The box is then drawn
    // before the text and the caret bar last, so that each lies on top of the one before.
    regenGraphic();
    fitBox();
    // The box and the caret bar belong to no group, so position, scroll, cameras and alpha are
    // copied to them on each draw.
    auto place = [&](FlxSprite& s, double px, double py) {
        s.x = px;
        s.y = py;
        s.scrollFactor = scrollFactor;
        s.cameras = cameras;
        s.alpha = double(alpha);
    };
    place(*back_, x, y);
    back_->draw();
    // Text past the field's width is cut off.
    clipRect = FlxRect{0, 0, std::max(0.0, fieldW_ - 1), double(frameHeight)};
    FlxText::draw();
    if (hasFocus) {
        // The bar is held inside the box when the text is wider: in a field 30 wide the offset is
        // at most 2 + 26 = 28.
        place(*caretBar_, x + 2 + std::min(caretX(), fieldW_ - 4), y + 2);
        // The bar's picture is white, so tinting it gives exactly the text colour.
        caretBar_->color = color;
        caretBar_->draw();
    }
}

void FlxUIInputText::destroy() {
    // Makes a second call harmless. Listeners and callback go first, so no input or user code
    // reaches the field while its sprites are torn down.
    if (destroyed_) return;
    unlisten();
    hasFocus = false;
    callback = nullptr;
    if (back_) back_->destroy();
    if (caretBar_) caretBar_->destroy();
    FlxText::destroy();
}

ECLASS_REGISTER(FlxUIInputText, .construct([](std::vector<eng::Value>&) { return std::make_shared<FlxUIInputText>(); })
                                    .field("name", &FlxUIInputText::name)
                                    .field("hasFocus", &FlxUIInputText::hasFocus))
