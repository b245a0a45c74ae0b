/*
 * Turns a string into glyph sprites along two paths that share splitWords, lastSprite,
 * lastWasSpace and listOAlphabets. addText lays out the row in one call, while startTypedText
 * starts a timer whose ticks each run typeStep for one byte. Both place a glyph by the width of
 * the one before it, which is why reType clears lastSprite before laying out again. The timer
 * callback holds a plain pointer to this object, so the timer has to be stopped before the object
 * goes.
 */
#include "Alphabet.h"

#include "Paths.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "flixel/FlxRandom.h"
#include "flixel/FlxTimer.h"

namespace {

// One string per byte, so an index into the result is also an index into the text; typeStep relies
// on this when it reads _finalText and splitWords at the same position.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    out.reserve(text.size());
    for (char c : text) out.emplace_back(1, c);
    return out;
}

// The empty check matters because find("") returns 0, which would count as a match.
bool isLetter(const std::string& c) {
    return !c.empty() && AlphaCharacter::alphabet.find(eng::text::toLower(c)) != std::string::npos;
}
bool inSet(const std::string& set, const std::string& c) { return !c.empty() && set.find(c) != std::string::npos; }

}  // namespace

// The fields are set before the layout because startTypedText reads text and addText reads
// _finalText and isBold. pastX and pastY keep the starting place for reType.
Alphabet::Alphabet(double x, double y, const std::string& text_, bool bold, bool typed, bool /*shouldMove*/)
    : FlxSpriteGroup(x, y) {
    pastX = x;
    pastY = y;
    text = text_;
    _finalText = text_;
    isBold = bold;
    if (text.empty()) return;
    if (typed)
        startTypedText();
    else
        addText();
}

Alphabet::~Alphabet() { stopTyping(); }

void Alphabet::destroy() {
    stopTyping();
    FlxSpriteGroup::destroy();
}

// Can be called repeatedly: the second call finds no timer and returns. startTypedText uses it
// too, so a restart never leaves two timers typing.
void Alphabet::stopTyping() {
    if (!timer_) return;
    // The timer may still sit in its manager; cancelling and dropping the callback makes sure no
    // later tick reaches this text.
    timer_->destroy();
    timer_.reset();
}

// The glyphs leave the group before the list that names them is cleared. The position goes back to
// pastX and pastY because update may have moved a menu entry away from it.
void Alphabet::reType(const std::string& newText) {
    for (const auto& glyph : listOAlphabets) remove(glyph);
    _finalText = text = newText;
    lastSprite = nullptr;
    updateHitbox();
    listOAlphabets.clear();
    x = pastX;
    y = pastY;
    addText();
}

void Alphabet::doSplitWords() { splitWords = characters(_finalText); }

void Alphabet::addText() {
    // A row of text from a data file (a song name, an intro line, a list entry) can be any length;
    // what is past the window's width is never seen, and each letter is a sprite.
    size_t end = 0;
    // Only letters count toward the limit, while end counts bytes. With 130 letters and no spaces,
    // end stops at 128 and the last two are dropped; "ab cd" runs to end 5 and stays whole.
    for (size_t letters = 0; end < _finalText.size() && letters < kMaxRowChars; ++end)
        if (isLetter(std::string(1, _finalText[end]))) ++letters;
    if (end < _finalText.size()) {
        TRACE("a text row of " + std::to_string(_finalText.size()) + " bytes is cut to its first " +
              std::to_string(kMaxRowChars) + " letters: \"" + _finalText.substr(0, 32) + "...\"");
        // Only splitWords is shortened; _finalText keeps the full text.
        splitWords = characters(_finalText.substr(0, end));
    } else {
        doSplitWords();
    }
    // The glyphs are placed as if added one by one (a member's x includes the group's), then
    // added in one pass.
    std::vector<std::shared_ptr<FlxSprite>> glyphs;
    double xPos = 0;
    for (const std::string& character : splitWords) {
        // This is a flag, not a count, so several spaces or hyphens in a row still give a single
        // 40 px gap.
        if (character == " " || character == "-") lastWasSpace = true;
        if (!isLetter(character)) continue;
        // With the group at x 0, a 40 px wide glyph at 0 puts the next one at 40, or at 80 after a
        // space.
        if (lastSprite) xPos = (glyphs.empty() ? lastSprite->x : lastSprite->x + x) + lastSprite->width;
        if (lastWasSpace) {
            xPos += 40;
            lastWasSpace = false;
        }
        auto glyph = std::make_shared<AlphaCharacter>(xPos, 0);
        listOAlphabets.push_back(glyph);
        if (isBold)
            glyph->createBold(character);
        else
            glyph->createLetter(character);
        glyphs.push_back(glyph);
        lastSprite = glyph;
    }
    addAll(glyphs);
}

void Alphabet::startTypedText() {
    _finalText = text;
    doSplitWords();
    typeIndex_ = 0;
    typeX_ = 0;
    typeRow_ = 0;
    stopTyping();
    // An empty text has nothing to type; an engine timer asked for zero ticks would never end.
    if (splitWords.empty()) return;
    timer_ = std::make_shared<FlxTimer>();
    // One tick per byte, blanks included: "Hi you" takes six ticks for five letters. Each tick
    // draws a new random delay, so the typing has an uneven rhythm.
    timer_->start(
        0.05,
        [this](FlxTimer& tmr) {
            typeStep();
            tmr.time = FlxG::random ? FlxG::random->real(0.04, 0.09) : 0.05;
        },
        static_cast<int>(splitWords.size()));
}

void Alphabet::typeStep() {
    const size_t i = static_cast<size_t>(typeIndex_);
    if (i < _finalText.size() && _finalText[i] == '\n') {
        // A line break moves later glyphs one row down and back to the left edge. xPosResetted
        // keeps the first glyph of the new row from being pushed right by the last glyph of the
        // old one.
        yMulti += 1;
        xPosResetted = true;
        typeX_ = 0;
        typeRow_ += 1;
    }
    // Past the end this is an empty string, which isLetter and inSet both reject, so no glyph is
    // made.
    const std::string character = i < splitWords.size() ? splitWords[i] : std::string();
    if (character == " ") lastWasSpace = true;

    const bool isNumber = inSet(AlphaCharacter::numbers, character);
    const bool isSymbol = inSet(AlphaCharacter::symbols, character);
    if (isLetter(character) || isNumber || isSymbol) {
        if (lastSprite && !xPosResetted) {
            // The hit box is refreshed first so that width fits the glyph's current frame. A 40 px
            // wide glyph at 0 puts the next at 43, or at 63 after a space.
            lastSprite->updateHitbox();
            typeX_ += lastSprite->width + 3;
        } else {
            xPosResetted = false;
        }
        if (lastWasSpace) {
            typeX_ += 20;
            lastWasSpace = false;
        }
        auto glyph = std::make_shared<AlphaCharacter>(typeX_, 55 * yMulti);
        listOAlphabets.push_back(glyph);
        glyph->row = typeRow_;
        if (isBold) {
            glyph->createBold(character);
        } else {
            if (isNumber)
                glyph->createNumber(character);
            else if (isSymbol)
                glyph->createSymbol(character);
            else
                glyph->createLetter(character);
            // Added to the glyph and not to typeX_, so the 90 px shift applies once to each glyph
            // instead of growing along the row.
            glyph->x += 90;
        }
        // About 40 percent of the typed glyphs make a sound.
        if (FlxG::random && FlxG::random->real(0, 100) < 40 && FlxG::sound)
            FlxG::sound->play(Paths::soundRandom("GF_", 1, 4));
        add(glyph);
        lastSprite = glyph;
    }
    ++typeIndex_;
}

void Alphabet::update(double elapsed) {
    if (isMenuItem) {
        const double targetYPos = targetY * 1.3 * 120 + FlxG::height * 0.48;
        // Each update covers 30 percent of the remaining distance, whatever elapsed is: a gap of
        // 100 px becomes 70, then 49. For targetY 1 and a height of 720 the goal is y 501.6 and x
        // 110.
        y = y + 0.3 * (targetYPos - y);
        const double targetXPos = targetY * 20 + 90;
        x = x + 0.3 * (targetXPos - x);
    }
    FlxSpriteGroup::update(elapsed);
}

// listOAlphabets has no setter, and its getter builds a new list on each read, so changing that
// list leaves the group's own unchanged.
ECLASS_REGISTER(Alphabet,
                .constructor<double, double, std::string, bool, bool, bool>({eng::Value(0), eng::Value(0),
                                                                             eng::Value(""), false, false, false})
                    .field("delay", &Alphabet::delay)
                    .field("paused", &Alphabet::paused)
                    .field("targetY", &Alphabet::targetY)
                    .field("isMenuItem", &Alphabet::isMenuItem)
                    .field("text", &Alphabet::text)
                    .field("_finalText", &Alphabet::_finalText)
                    .field("_curText", &Alphabet::_curText)
                    .field("widthOfWords", &Alphabet::widthOfWords)
                    .field("yMulti", &Alphabet::yMulti)
                    .field("lastSprite", &Alphabet::lastSprite)
                    .field("xPosResetted", &Alphabet::xPosResetted)
                    .field("lastWasSpace", &Alphabet::lastWasSpace)
                    .propertyFn(
                        "listOAlphabets",
                        [](Alphabet& a) {
                            eng::List out;
                            for (const auto& g : a.listOAlphabets) out.push_back(eng::Value(g));
                            return eng::Value::list(std::move(out));
                        },
                        nullptr)
                    .field("splitWords", &Alphabet::splitWords)
                    .field("isBold", &Alphabet::isBold)
                    .field("pastX", &Alphabet::pastX)
                    .field("pastY", &Alphabet::pastY)
                    .field("personTalking", &Alphabet::personTalking)
                    .method("reType", &Alphabet::reType)
                    .method("addText", &Alphabet::addText)
                    .method("doSplitWords", &Alphabet::doSplitWords)
                    .method("startTypedText", &Alphabet::startTypedText))
