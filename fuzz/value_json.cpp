// Fuzzes the JSON reader and writer: any input parses or is refused with a message; whatever parses
// writes back to JSON that parses to the same value, and prints as text without trouble.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Json.h"
#include "core/Value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<eng::Value> v = eng::parseJson(text, &error);
    if (!v) {
        if (error.empty()) std::abort();
        return 0;
    }
    (void)v->toString();
    std::string compact = eng::toJson(*v);
    std::optional<eng::Value> back = eng::parseJson(compact);
    if (!back || !eng::Value::deepEquals(*v, *back)) std::abort();
    if (eng::toJson(*back) != compact) std::abort();
    std::optional<eng::Value> pretty = eng::parseJson(eng::toJson(*v, 2));
    if (!pretty || !eng::Value::deepEquals(*v, *pretty)) std::abort();
    return 0;
}
