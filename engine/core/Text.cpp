/*
 * Helpers that produce text return new strings, so no result points into the caller's buffer.
 * isTrimSpace decides what counts as blank, both for the trims and for the blanks skipped before a
 * number. splitLines is built from trim and split. The two parsers read the longest number at the
 * start of the text and report failure as nullopt instead of throwing. No state is kept between
 * calls.
 */
#include "core/Text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace eng::text {

bool isTrimSpace(char c) {
    // Read as unsigned, the bytes of a multi-byte UTF-8 character are 128 or more, so trimming
    // never cuts into one.
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 9 && u <= 13) || u == 32;
}

std::string ltrim(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && isTrimSpace(s[b])) ++b;
    return std::string(s.substr(b));
}

std::string rtrim(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && isTrimSpace(s[e - 1])) --e;
    return std::string(s.substr(0, e));
}

std::string trim(std::string_view s) {
    // The second loop stops at b, so an all-blank text ends with b == e and gives an empty string.
    size_t b = 0, e = s.size();
    while (b < e && isTrimSpace(s[b])) ++b;
    while (e > b && isTrimSpace(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

std::vector<std::string> split(std::string_view s, std::string_view delim) {
    std::vector<std::string> out;
    if (delim.empty()) {
        // An empty text gives no pieces here, while the loop below would give one empty piece.
        for (char c : s) out.emplace_back(1, c);
        return out;
    }
    size_t start = 0;
    while (true) {
        size_t at = s.find(delim, start);
        if (at == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            return out;
        }
        out.emplace_back(s.substr(start, at - start));
        start = at + delim.size();
    }
}

std::vector<std::string> splitLines(std::string_view s) {
    std::vector<std::string> lines = split(trim(s), "\n");
    // Trimming each piece also drops the '\r' that CRLF line ends leave behind.
    for (std::string& l : lines) l = trim(l);
    return lines;
}

std::string replace(std::string_view s, std::string_view from, std::string_view to) {
    // find matches an empty from at every position without start moving on, so the loop below
    // would never end.
    if (from.empty()) return std::string(s);
    std::string out;
    size_t start = 0;
    while (true) {
        size_t at = s.find(from, start);
        if (at == std::string_view::npos) break;
        out.append(s.substr(start, at - start));
        out.append(to);
        // The search goes on behind the match in s, so inserted text is not searched again:
        // replacing "a" by "aa" in "aba" gives "aabaa".
        start = at + from.size();
    }
    out.append(s.substr(start));
    return out;
}

std::string toLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string toUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view s, std::string_view suffix) {
    // The size check must come first: with a longer suffix the subtraction would wrap and substr
    // would throw.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out.append(sep);
        out.append(parts[i]);
    }
    return out;
}

std::optional<int64_t> parseInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isTrimSpace(s[i])) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        neg = s[i] == '-';
        ++i;
    }
    int base = 10;
    // Needs at least one character after the 'x', so "0x" alone reads as decimal 0 with "x" as
    // trailing text.
    if (i + 2 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Accumulate as unsigned so the most negative value parses without overflow.
    uint64_t mag = 0;
    size_t digits = 0;
    for (; i < s.size(); ++i, ++digits) {
        char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        // Tests whether mag * base + d fits without computing it, since unsigned overflow would
        // wrap unnoticed.
        if (mag > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return std::nullopt;
        mag = mag * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    }
    if (digits == 0) return std::nullopt;
    if (neg) {
        if (mag > static_cast<uint64_t>(INT64_MAX) + 1) return std::nullopt;
        // The magnitude 2^63 has no positive int64_t to negate, so it is answered apart.
        return mag == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(mag);
    }
    if (mag > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(mag);
}

std::optional<double> parseFloat(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isTrimSpace(s[i])) ++i;
    // Find the longest prefix that looks like a number, then convert it with from_chars
    // (locale-independent; it takes no leading '+').
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        neg = s[i] == '-';
        ++i;
    }
    size_t numStart = i;
    size_t mant = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++mant;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++mant;
    }
    // mant counts digits on both sides of the point, so "5." and ".5" pass while "." and "-" fail.
    if (mant == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        size_t expDigits = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j, ++expDigits;
        // The exponent is taken only if it has digits: "2em" reads as 2.
        if (expDigits) i = j;
    }
    double v = 0;
    auto res = std::from_chars(s.data() + numStart, s.data() + i, v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small zero, as strtod would.
        std::string_view num = s.substr(numStart, i - numStart);
        bool tiny = num.find("e-") != std::string_view::npos || num.find("E-") != std::string_view::npos;
        v = tiny ? 0.0 : HUGE_VAL;
    } else if (res.ec != std::errc()) {
        return std::nullopt;
    }
    // The sign is applied last, so "-0" gives negative zero.
    return neg ? -v : v;
}

}  // namespace eng::text
