// Key and gamepad name tables.
#include <algorithm>
#include <cctype>
#include <string>

#include "input/FlxGamepadInputID.h"
#include "input/FlxKey.h"

namespace {

// Builds the name and code lists for keyboard keys and gamepad inputs and searches them in both
// directions. Each list is built on the first call of its table() and then shared for the rest of
// the run. fromString() upper-cases the name and looks for an exact match, while toString() looks
// for the code; both scan the same list, so an entry added to a builder works both ways. The
// numbers are written out here and must agree with the constants in FlxKey and FlxGamepadInputID.
std::string upper(std::string_view s) {
    std::string u(s);
    // The lambda takes an unsigned char because std::toupper is undefined for negative values
    // other than EOF, and a plain char holding a non-ASCII byte can be negative.
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return u;
}

int lookup(const std::vector<std::pair<std::string, int>>& t, std::string_view name) {
    std::string u = upper(name);
    for (auto& [n, c] : t)
        if (n == u) return c;
    // Equals NONE in both code sets. The names "NONE" and "" have no entry, so they end here too.
    return -1;
}

std::optional<std::string> reverse(const std::vector<std::pair<std::string, int>>& t, int code) {
    // The first entry with the code wins: a second name for the same code could be read by
    // fromString() but would not be returned here.
    for (auto& [n, c] : t)
        if (c == code) return n;
    return std::nullopt;
}

std::vector<std::pair<std::string, int>> buildKeys() {
    std::vector<std::pair<std::string, int>> t;
    t.emplace_back("ANY", -2);
    for (char c = 'A'; c <= 'Z'; ++c) t.emplace_back(std::string(1, c), c);
    const char* digits[] = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
    // The index is the digit itself, so the order of the array matters: "THREE" sits at 3 and gets
    // 48 + 3 = 51. The number pad loop below reuses the array, giving "NUMPADTHREE" 96 + 3 = 99.
    for (int i = 0; i < 10; ++i) t.emplace_back(digits[i], 48 + i);
    const std::pair<const char*, int> misc[] = {
        {"PAGEUP", 33},      {"PAGEDOWN", 34},     {"HOME", 36},       {"END", 35},      {"INSERT", 45},
        {"ESCAPE", 27},      {"MINUS", 189},       {"PLUS", 187},      {"DELETE", 46},   {"BACKSPACE", 8},
        {"LBRACKET", 219},   {"RBRACKET", 221},    {"BACKSLASH", 220}, {"CAPSLOCK", 20}, {"SEMICOLON", 186},
        {"QUOTE", 222},      {"ENTER", 13},        {"SHIFT", 16},      {"COMMA", 188},   {"PERIOD", 190},
        {"SLASH", 191},      {"GRAVEACCENT", 192}, {"CONTROL", 17},    {"ALT", 18},      {"SPACE", 32},
        {"UP", 38},          {"DOWN", 40},         {"LEFT", 37},       {"RIGHT", 39},    {"TAB", 9},
        {"PRINTSCREEN", 301}};
    for (auto& [n, c] : misc) t.emplace_back(n, c);
    // Counts from 1, so F1 gets 111 + 1 = 112 and F12 gets 123.
    for (int i = 1; i <= 12; ++i) t.emplace_back("F" + std::to_string(i), 111 + i);
    for (int i = 0; i < 10; ++i) t.emplace_back(std::string("NUMPAD") + digits[i], 96 + i);
    t.emplace_back("NUMPADMINUS", 109);
    t.emplace_back("NUMPADPLUS", 107);
    t.emplace_back("NUMPADPERIOD", 110);
    t.emplace_back("NUMPADMULTIPLY", 106);
    return t;
}

std::vector<std::pair<std::string, int>> buildPad() {
    // Codes 22 to 25 have no entry, so toString() gives nullopt for them although a gamepad's
    // state array has room for them.
    return {{"ANY", -2},
            {"A", 0},
            {"B", 1},
            {"X", 2},
            {"Y", 3},
            {"LEFT_SHOULDER", 4},
            {"RIGHT_SHOULDER", 5},
            {"BACK", 6},
            {"START", 7},
            {"LEFT_STICK_CLICK", 8},
            {"RIGHT_STICK_CLICK", 9},
            {"GUIDE", 10},
            {"DPAD_UP", 11},
            {"DPAD_DOWN", 12},
            {"DPAD_LEFT", 13},
            {"DPAD_RIGHT", 14},
            {"LEFT_TRIGGER_BUTTON", 15},
            {"RIGHT_TRIGGER_BUTTON", 16},
            {"LEFT_TRIGGER", 17},
            {"RIGHT_TRIGGER", 18},
            {"LEFT_ANALOG_STICK", 19},
            {"RIGHT_ANALOG_STICK", 20},
            {"DPAD", 21},
            {"TILT_PITCH", 26},
            {"TILT_ROLL", 27},
            {"POINTER_X", 28},
            {"POINTER_Y", 29},
            {"EXTRA_0", 30},
            {"EXTRA_1", 31},
            {"EXTRA_2", 32},
            {"EXTRA_3", 33},
            {"LEFT_STICK_DIGITAL_UP", 34},
            {"LEFT_STICK_DIGITAL_RIGHT", 35},
            {"LEFT_STICK_DIGITAL_DOWN", 36},
            {"LEFT_STICK_DIGITAL_LEFT", 37},
            {"RIGHT_STICK_DIGITAL_UP", 38},
            {"RIGHT_STICK_DIGITAL_RIGHT", 39},
            {"RIGHT_STICK_DIGITAL_DOWN", 40},
            {"RIGHT_STICK_DIGITAL_LEFT", 41}};
}

}  // namespace

const std::vector<std::pair<std::string, int>>& FlxKey::table() {
    static const auto t = buildKeys();
    return t;
}
int FlxKey::fromString(std::string_view name) { return lookup(table(), name); }
std::optional<std::string> FlxKey::toString(int code) { return reverse(table(), code); }

const std::vector<std::pair<std::string, int>>& FlxGamepadInputID::table() {
    static const auto t = buildPad();
    return t;
}
int FlxGamepadInputID::fromString(std::string_view name) { return lookup(table(), name); }
std::optional<std::string> FlxGamepadInputID::toString(int code) { return reverse(table(), code); }
