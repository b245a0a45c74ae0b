#pragma once
// A line of text in the bitmap font: a sprite group of glyphs, laid out at once, typed glyph by
// glyph on a timer, or as a menu entry that glides toward its row.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "AlphaCharacter.h"
#include "flixel/FlxSpriteGroup.h"

class FlxTimer;

class Alphabet : public FlxSpriteGroup {
    ECLASS(Alphabet, FlxSprite)
public:
    Alphabet(double x = 0, double y = 0, const std::string& text = "", bool bold = false, bool typed = false,
             bool shouldMove = false);
    ~Alphabet() override;

    // A row laid out at once (not typed) shows at most this many letters of its text (the rest is
    // cut, with one trace line): a row starts at x >= 0 on the 1280-px window, so any alphabet
    // whose letters are at least 10 px wide fills it (the pack's bold letters are 36 to 80 px).
    static constexpr std::size_t kMaxRowChars = 128;

    double delay = 0.05;
    bool paused = false;
    double targetY = 0;
    bool isMenuItem = false;
    std::string text;
    std::string _finalText;
    std::string _curText;
    double widthOfWords = 1280;
    double yMulti = 1;
    std::shared_ptr<AlphaCharacter> lastSprite;
    bool xPosResetted = false;
    bool lastWasSpace = false;
    std::list<std::shared_ptr<AlphaCharacter>> listOAlphabets;
    std::vector<std::string> splitWords;
    bool isBold = false;
    double pastX = 0;
    double pastY = 0;
    std::string personTalking = "gf";

    void reType(const std::string& newText);
    void addText();
    void doSplitWords();
    void startTypedText();
    void update(double elapsed) override;
    void destroy() override;

    // The typing timer (null when none runs).
    const std::shared_ptr<FlxTimer>& typingTimer() const { return timer_; }

private:
    void typeStep();
    void stopTyping();

    std::shared_ptr<FlxTimer> timer_;
    // State of the running typing.
    int typeIndex_ = 0;
    double typeX_ = 0;
    int typeRow_ = 0;
};
