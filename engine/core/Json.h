#pragma once
// JSON in and out for eng::Value. Integers stay Int and reals stay Float (a whole real is written
// with ".0" so it reads back as a real); members keep their order; nothing is added or dropped.
#include <optional>
#include <string>
#include <string_view>

#include "core/Value.h"

namespace eng {

// Parses a complete JSON text (blanks around it allowed). On failure returns nullopt and, when
// error is given, sets it to a one-line description with the position. Nesting deeper than
// kJsonMaxDepth is refused. Integers beyond 64 bits become reals.
constexpr int kJsonMaxDepth = 512;
std::optional<Value> parseJson(std::string_view text, std::string* error = nullptr);

// Writes a value as JSON. indent < 0: compact ("{"a":1}"); otherwise one member per line indented
// by indent copies of indentChar. NaN and infinities become null; functions become null; enums
// their index; objects a record of their reflected fields. Invalid UTF-8 in texts is replaced by
// U+FFFD so the output always parses. Cycles and nesting deeper than kJsonMaxDepth become null.
std::string toJson(const Value& v, int indent = -1, char indentChar = ' ');

// How reals are written. Typed (the default): a whole real keeps ".0" so it reads back as a real.
// Plain: a whole real within +-1e21 is written as an integer ("100000", "-1"); any other real in
// the shortest form that reads back exactly, without an exponent from 1e-6 up to 1e21 and with
// one beyond. Plain output reads back as equal numbers (a whole real may come back as Int).
enum class JsonNumbers { Typed, Plain };
std::string toJson(const Value& v, int indent, char indentChar, JsonNumbers numbers);

}  // namespace eng
