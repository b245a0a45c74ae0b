/*
 * Types out a text by growing a prefix of it. resetText stores the bounded text and clears the
 * display, start sets the pace and the line breaks, and update turns elapsed time into whole
 * character steps until finishTyping runs the callback. Progress is kept as a character count,
 * while the string is cut by bytes, so each display goes through bytesFor. skip takes the same
 * showTyped and finishTyping path in one jump.
 */
#include "flixel/FlxTypeText.h"

#include <cmath>

#include "flixel/FlxSound.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "flixel/FlxRandom.h"
#include "gfx/Text.h"

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx. Counting the other bytes counts characters, and
// cutting just before one of them never splits a character.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

ECLASS_REGISTER(FlxTypeText, .field("delay", &FlxTypeText::delay)
                                 .field("paused", &FlxTypeText::paused)
                                 .method("resetText", &FlxTypeText::resetText)
                                 .method("skip", &FlxTypeText::skip)
                                 .method("start", [](FlxTypeText& t, std::vector<eng::Value>& a) {
                                     t.start(a.size() > 0 && !a[0].isNull() ? a[0].asFloat(-1) : -1,
                                             a.size() > 1 && a[1].asBool());
                                     return eng::Value();
                                 }))

FlxTypeText::FlxTypeText(double px, double py, int width, const std::string& text, int size, bool embeddedFont)
    : FlxText(px, py, width, "", size, embeddedFont), finalText_(bounded(text)) {}

std::string FlxTypeText::bounded(const std::string& text) {
    std::size_t i = 0, seen = 0;
    while (i < text.size()) {
        if (!isContinuation(static_cast<unsigned char>(text[i]))) {
            // Stops at the lead byte of the first character over the limit, so i is the byte
            // length of the kept part, including the last character's continuation bytes.
            if (seen == kMaxChars) break;
            ++seen;
        }
        ++i;
    }
    if (i == text.size()) return text;
    TRACE("a typed text of " + std::to_string(text.size()) + " bytes is cut to its first " + std::to_string(kMaxChars) +
          " characters");
    return text.substr(0, i);
}

FlxTypeText::~FlxTypeText() = default;

std::size_t FlxTypeText::charCount() const {
    std::size_t n = 0;
    for (unsigned char c : finalText_) n += isContinuation(c) ? 0 : 1;
    return n;
}

// For "aé" (3 bytes), 1 character gives 1 byte and 2 give 3; a count past the end gives the full
// length.
std::size_t FlxTypeText::bytesFor(std::size_t chars) const {
    std::size_t i = 0, seen = 0;
    while (i < finalText_.size()) {
        if (!isContinuation(static_cast<unsigned char>(finalText_[i]))) {
            if (seen == chars) break;
            ++seen;
        }
        ++i;
    }
    return i;
}

// Delay, sounds and completeCallback survive a reset; only the text and the typing progress are
// cleared.
void FlxTypeText::resetText(const std::string& text) {
    setText("");
    finalText_ = bounded(text);
    typing_ = false;
    paused = false;
    length_ = 0;
    timer_ = 0;
}

void FlxTypeText::start(double newDelay, bool forceRestart, std::function<void()> onComplete) {
    // Negative, NaN and infinite delays leave the current one in place. Zero is accepted and makes
    // update show everything in one step.
    if (newDelay >= 0 && std::isfinite(newDelay)) delay = newDelay;
    if (onComplete) completeCallback = std::move(onComplete);
    if (fieldWidth() > 0) {
        // Lay the whole text out once and type the broken lines, so words keep their line.
        eng::gfx::TextStyle style;
        style.font = font();
        style.size = size();
        style.wrapWidth = std::max(1, int(std::lround(fieldWidth())) - 4);
        const auto layout = eng::gfx::measureText(finalText_, style);
        std::string broken;
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            // The inserted line breaks become part of finalText_, so each one counts as a
            // character and takes a typing step.
            if (i) broken += '\n';
            broken += layout.lines[i];
        }
        if (!layout.lines.empty()) finalText_ = broken;
    }
    typing_ = true;
    paused = false;
    timer_ = 0;
    if (forceRestart) {
        length_ = 0;
        setText("");
    }
}

void FlxTypeText::skip() {
    if (!typing_) return;
    length_ = charCount();
    showTyped();
    finishTyping();
}

void FlxTypeText::showTyped() { setText(finalText_.substr(0, bytesFor(length_))); }

void FlxTypeText::finishTyping() {
    typing_ = false;
    if (completeCallback) {
        // Runs a copy, since the callback may replace or clear completeCallback while it executes.
        // typing_ is already false by then, so a start() made inside the callback stays in effect.
        auto cb = completeCallback;
        cb();
    }
}

void FlxTypeText::update(double elapsed) {
    if (typing_ && !paused && std::isfinite(elapsed) && elapsed > 0) {
        timer_ += elapsed;
        const std::size_t total = charCount();
        std::size_t steps = 0;
        if (delay > 0) {
            steps = std::size_t(timer_ / delay);
            // Keeps the unused fraction for the next frame: with a delay of 0.04, an elapsed 0.1
            // types 2 characters and leaves 0.02.
            timer_ -= double(steps) * delay;
        } else {
            steps = total;  // no delay: everything at once
        }
        if (steps > 0) {
            length_ = std::min(total, length_ + steps);
            showTyped();
            if (!sounds.empty()) {
                for (auto& s : sounds)
                    if (s) s->stop();
                auto pick = FlxG::random ? FlxG::random->getObject(sounds) : sounds.front();
                if (pick) pick->play(true);
            }
            if (length_ >= total) finishTyping();
        }
    }
    FlxText::update(elapsed);
}

void FlxTypeText::destroy() {
    typing_ = false;
    sounds.clear();
    completeCallback = nullptr;
    FlxText::destroy();
}
