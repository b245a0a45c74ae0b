#pragma once
// FlxTypeText: a text that types itself one character at a time, with a typing sound.
//
//   box->resetText("Hello: there");
//   box->start(0.04, true);
//   ... box->text() shows the part typed so far.
//
// With a field width the final text is broken into lines before typing starts, so a word never
// jumps to the next line while it is being typed. Each typed step plays one sound of `sounds`
// (picked by FlxG::random when there are several), stopping the others first. Typing advances in
// update(), by whole delays: a long frame types several characters.
//
// A text longer than kMaxChars characters is cut there (with a trace line): each typed step lays out
// and draws everything typed so far, so an unbounded text would make every step slower than the
// last, and a few MiB would freeze the first frame. The bound is many times what a text box shows.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flixel/FlxText.h"

class FlxSound;

class FlxTypeText : public FlxText {
    ECLASS(FlxTypeText, FlxText)
public:
    FlxTypeText(double x = 0, double y = 0, int width = 0, const std::string& text = "", int size = 8,
                bool embeddedFont = true);
    ~FlxTypeText() override;

    static constexpr std::size_t kMaxChars = 1024;

    // Seconds per character.
    double delay = 0.05;
    bool paused = false;
    std::vector<std::shared_ptr<FlxSound>> sounds;
    std::function<void()> completeCallback;

    // The text to type next; shows nothing until start().
    void resetText(const std::string& text);
    // Starts typing. delay < 0 keeps the current delay; forceRestart types again from the first
    // character.
    void start(double delay = -1, bool forceRestart = false, std::function<void()> onComplete = {});
    // Shows the whole text at once (and completes).
    void skip();
    bool typing() const { return typing_; }
    const std::string& finalText() const { return finalText_; }

    void update(double elapsed) override;
    void destroy() override;

private:
    void showTyped();
    void finishTyping();
    // UTF-8 aware: the byte length of the first `chars` characters.
    std::size_t bytesFor(std::size_t chars) const;
    std::size_t charCount() const;
    // `text` cut to kMaxChars characters.
    static std::string bounded(const std::string& text);

    std::string finalText_;
    std::size_t length_ = 0;  // characters shown
    double timer_ = 0;
    bool typing_ = false;
};
