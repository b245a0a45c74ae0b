#pragma once
// Conversions of the Control, KeyboardScheme and Device enums to and from runtime values, for the
// by-name registrations of the classes that take or hold them. A Control also reads from its name.
#include <algorithm>

#include "Controls.h"
#include "core/Reflection.h"

namespace eng {
template <>
struct ValueConv<Control> {
    static Control from(const Value& v) {
        if (auto c = controlFromValue(v)) return *c;
        if (v.isString())
            if (auto c = controlFromName(v.asString())) return *c;
        return static_cast<Control>(std::clamp<int64_t>(v.asInt(0), 0, 8));
    }
    static Value to(Control c) { return toEnumValue(c); }
};
template <>
struct ValueConv<KeyboardScheme> {
    static KeyboardScheme from(const Value& v) { return keyboardSchemeFromValue(v).value_or(KeyboardScheme::none()); }
    static Value to(const KeyboardScheme& s) { return toEnumValue(s); }
};
template <>
struct ValueConv<Device> {
    static Device from(const Value& v) { return deviceFromValue(v).value_or(Device::keys()); }
    static Value to(const Device& d) { return toEnumValue(d); }
};
}  // namespace eng
