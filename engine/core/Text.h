#pragma once
// Text helpers shared by the engine and the game. All locale-independent.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::text {

// Trimming removes from both ends every character whose code is 9 to 13 or 32.
bool isTrimSpace(char c);
std::string trim(std::string_view s);
std::string ltrim(std::string_view s);
std::string rtrim(std::string_view s);

// Splits at every occurrence of delim, keeping empty pieces: "a::b" on ":" gives "a", "", "b";
// an empty text gives one empty piece. An empty delim splits into single characters.
std::vector<std::string> split(std::string_view s, std::string_view delim);
// The data-file line rule: trim the whole text, split at "\n", trim each piece.
// An empty or blank text yields one empty line.
std::vector<std::string> splitLines(std::string_view s);

std::string replace(std::string_view s, std::string_view from, std::string_view to);  // every occurrence
std::string toLower(std::string_view s);                                              // ASCII letters only
std::string toUpper(std::string_view s);
bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);
bool contains(std::string_view s, std::string_view part);
std::string join(const std::vector<std::string>& parts, std::string_view sep);

// Integer at the start of s (after blanks): optional sign, decimal digits or "0x" hex digits;
// trailing text ignored. nullopt when there are no digits or the number does not fit.
std::optional<int64_t> parseInt(std::string_view s);
// Real at the start of s (after blanks): sign, digits, fraction, exponent; trailing text ignored.
// nullopt when there is no number.
std::optional<double> parseFloat(std::string_view s);

}  // namespace eng::text

namespace eng {
// The helpers are also reachable as eng::trim, eng::split and so on.
using text::contains;
using text::endsWith;
using text::isTrimSpace;
using text::join;
using text::ltrim;
using text::parseFloat;
using text::parseInt;
using text::replace;
using text::rtrim;
using text::split;
using text::splitLines;
using text::startsWith;
using text::toLower;
using text::toUpper;
using text::trim;
}  // namespace eng
