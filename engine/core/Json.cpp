// JSON text to and from eng::Value (nlohmann/json underneath).
//
// [SECTION] Reading: SAX events straight into Values (no intermediate tree, bounded depth)
// [SECTION] Writing
#include "core/Json.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "core/Enum.h"
#include "core/Reflection.h"

namespace eng {

// [SECTION] Reading: SAX events straight into Values (no intermediate tree, bounded depth)

namespace {

// Receives the parser's events and assembles the value. stack_ holds the open containers,
// innermost last, and keys_ has one entry for each of them. For {"a":[1,2]} the record becomes the
// root and is pushed, "a" is stored in keys_, the list is attached under "a" and pushed, 1 and 2
// are appended to it, and two closes leave the stack empty. A callback that returns false stops
// the parse.
class ValueBuilder {
public:
    using json = nlohmann::json;

    explicit ValueBuilder(std::string* error) : error_(error) {}

    bool null() { return put(Value()); }
    bool boolean(bool b) { return put(Value(b)); }
    bool number_integer(json::number_integer_t i) { return put(Value(static_cast<int64_t>(i))); }
    // nlohmann reports integers without a minus sign here and negative ones through
    // number_integer. Those above INT64_MAX, such as 9223372036854775808, do not fit the integer
    // type and become reals, which may lose low digits.
    bool number_unsigned(json::number_unsigned_t u) {
        if (u > static_cast<json::number_unsigned_t>(INT64_MAX)) return put(Value(static_cast<double>(u)));
        return put(Value(static_cast<int64_t>(u)));
    }
    bool number_float(json::number_float_t f, const json::string_t&) { return put(Value(static_cast<double>(f))); }
    bool string(json::string_t& s) { return put(Value(std::move(s))); }
    // JSON text cannot produce this event, but the SAX interface requires the callback.
    bool binary(json::binary_t&) { return put(Value()); }
    bool start_object(std::size_t) { return open(Value::record()); }
    bool key(json::string_t& k) {
        // The member's value arrives in a later event, so the key waits in the innermost entry.
        // Nested containers have entries of their own and cannot overwrite it.
        keys_.back() = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Value::list()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        if (error_) {
            // nlohmann's message already names the position; keep it to one line.
            std::string what = ex.what();
            *error_ = "invalid JSON at byte " + std::to_string(position) + ": " + what;
        }
        return false;
    }

    // True once a root has arrived and each container opened has been closed again.
    bool done() const { return hasRoot_ && stack_.empty(); }
    Value take() { return std::move(root_); }

private:
    bool put(Value v) {
        // With no container open, the value is the root itself.
        if (stack_.empty()) {
            root_ = std::move(v);
            hasRoot_ = true;
            return true;
        }
        Value& top = stack_.back();
        if (List* l = top.asList())
            l->push_back(std::move(v));
        else
            top.asRecord()->set(keys_.back(), std::move(v));
        return true;
    }
    bool open(Value container) {
        // Refuses the container that would go past the limit before it is attached. Plain values
        // inside the deepest allowed container still pass.
        if (static_cast<int>(stack_.size()) >= kJsonMaxDepth) {
            if (error_) *error_ = "JSON nested deeper than " + std::to_string(kJsonMaxDepth) + " levels";
            return false;
        }
        // Attach first so the container keeps its place among its parent's members.
        if (!put(container)) return false;
        // Filled through this handle after a copy was attached to the parent, which relies on both
        // copies sharing one container.
        stack_.push_back(std::move(container));
        // Lists get an unused entry too, so close() can pop both vectors without asking which kind
        // is ending.
        keys_.emplace_back();
        return true;
    }
    bool close() {
        stack_.pop_back();
        keys_.pop_back();
        return true;
    }

    std::string* error_;
    std::vector<Value> stack_;
    std::vector<std::string> keys_;
    Value root_;
    bool hasRoot_ = false;
};

}  // namespace

std::optional<Value> parseJson(std::string_view text, std::string* error) {
    ValueBuilder builder(error);
    bool ok = false;
    try {
        // Parses strictly, so text left over after the first value is an error: "{} x" is refused.
        ok = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder);
    } catch (const std::exception& e) {
        if (error) *error = std::string("invalid JSON: ") + e.what();
        return std::nullopt;
    }
    if (!ok || !builder.done()) {
        // Keeps the more precise message the builder has already stored.
        if (error && error->empty()) *error = "invalid JSON";
        return std::nullopt;
    }
    return builder.take();
}

// [SECTION] Writing

namespace {

// Appends s as a JSON string, replacing every invalid UTF-8 sequence by U+FFFD.
void appendString(std::string& out, std::string_view s) {
    // Quotes, backslashes and control characters are escaped, valid UTF-8 is copied as it is, and
    // what remains is replaced. The output is therefore valid UTF-8 for any input bytes.
    static const char* hex = "0123456789abcdef";
    out += '"';
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out += hex[c >> 4];
                        out += hex[c & 15];
                    } else {
                        out += static_cast<char>(c);
                    }
            }
            ++i;
            continue;
        }
        // Multi-byte sequence: check length, continuation bytes, overlongs and surrogates.
        size_t len = 0;
        uint32_t cp = 0;
        // The ranges leave out 0xC0, 0xC1 and 0xF5 upwards, which never start a valid sequence, as
        // well as stray continuation bytes; for these len stays 0. The mask keeps the payload bits
        // of the lead byte.
        if (c >= 0xC2 && c <= 0xDF)
            len = 2, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            len = 3, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            len = 4, cp = c & 0x07;
        // The length test comes before the loop, so a sequence cut off at the end of the string is
        // refused without reading past it.
        bool valid = len != 0 && i + len <= s.size();
        for (size_t k = 1; valid && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) valid = false;
            // Each continuation byte adds six bits: C3 A9 starts with 3, and 3 * 64 + 0x29 gives
            // 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (valid) {
            // Catches what the lead byte alone cannot show: E0 80 80 decodes to 0 and is overlong,
            // ED A0 80 is the surrogate D800, and F4 90 80 80 is 0x110000, past the last code
            // point. Two-byte overlongs are already excluded by starting at 0xC2.
            if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                (cp >= 0xD800 && cp <= 0xDFFF))
                valid = false;
        }
        if (valid) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            // Steps one byte only, so a good character after a broken lead byte survives: E2 41
            // gives U+FFFD and then "A". A cut-off E2 82 gives two replacements.
            ++i;
        }
    }
    out += '"';
}

void appendPlainReal(std::string& out, double f) {
    char buf[400];
    double mag = std::fabs(f);
    std::to_chars_result res;
    // Negative zero compares equal to 0 as well, so it loses its sign.
    if (f == 0) {
        out += '0';
        return;
    }
    // Within this range the digits are written out: 2.0 gives "2" and 1e20 gives a 1 with twenty
    // zeros. Outside it to_chars picks the shorter form, so 1e21 gives "1e+21". Both forms use the
    // fewest digits that read back as the same double.
    if (mag >= 1e-6 && mag < 1e21)
        res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    else
        res = std::to_chars(buf, buf + sizeof buf, f);
    out.append(buf, static_cast<size_t>(res.ptr - buf));
}

void appendReal(std::string& out, double f, bool plain) {
    // JSON has no NaN or infinity, so these read back as null.
    if (!std::isfinite(f)) {
        out += "null";
        return;
    }
    if (plain) {
        appendPlainReal(out, f);
        return;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    // 3.0 comes out of to_chars as "3" and gets ".0", as it would otherwise be read as an integer.
    // 100000.0 comes out as "1e+05", which already reads as a real.
    std::string_view num(buf, static_cast<size_t>(res.ptr - buf));
    out += num;
    // Keep a whole real a real when read back.
    if (num.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

// Walks a value recursively and appends its text to out. open_ holds the addresses of the
// containers on the current path, which is how cycles are noticed. A negative indent writes
// everything on one line.
class Writer {
public:
    Writer(int indent, char indentChar, bool plain) : indent_(indent), indentChar_(indentChar), plain_(plain) {}

    void write(const Value& v, int depth) {
        // Bounds the recursion, and with it the stack used, for deeply nested data; the top value
        // has depth 0.
        if (depth > kJsonMaxDepth) {
            out += "null";
            return;
        }
        switch (v.type()) {
            case Value::Type::Null: out += "null"; return;
            case Value::Type::Bool: out += v.asBool() ? "true" : "false"; return;
            case Value::Type::Int: out += formatInt(v.asInt()); return;
            case Value::Type::Float: appendReal(out, v.asFloat(), plain_); return;
            case Value::Type::String: appendString(out, v.str()); return;
            case Value::Type::Function: out += "null"; return;
            // Only the index is kept, so the type and arguments are lost: a constructor at index 2
            // with two arguments is written as 2 and reads back as an integer.
            case Value::Type::Enum: out += std::to_string(v.asEnum()->index); return;
            case Value::Type::List: {
                const void* id = v.asList();
                // On a repeat enter() has already written the null, so nothing more may be added
                // here.
                if (!enter(id)) return;
                const List& l = *v.asList();
                out += '[';
                for (size_t i = 0; i < l.size(); ++i) {
                    if (i) out += ',';
                    newline(depth + 1);
                    write(l[i], depth + 1);
                }
                // Puts the closing bracket on its own line, while an empty list stays "[]". With
                // indent 2, [1] becomes "[", two spaces and 1, then "]" on three lines.
                if (!l.empty()) newline(depth);
                out += ']';
                // Must match each successful enter(). Without it, a container that appears twice
                // side by side would be written as null the second time although there is no
                // cycle.
                leave(id);
                return;
            }
            case Value::Type::Record: {
                const void* id = v.asRecord();
                if (!enter(id)) return;
                const Record& r = *v.asRecord();
                out += '{';
                bool first = true;
                for (const auto& [k, e] : r) {
                    if (!first) out += ',';
                    first = false;
                    newline(depth + 1);
                    appendString(out, k);
                    out += indent_ >= 0 ? ": " : ":";
                    write(e, depth + 1);
                }
                if (!r.empty()) newline(depth);
                out += '}';
                leave(id);
                return;
            }
            case Value::Type::Object: {
                Object& o = *v.asObject();
                const void* id = &o;
                if (!enter(id)) return;
                out += '{';
                bool first = true;
                std::unordered_set<std::string> written;
                for (const std::string& name : o.classInfo().fieldNames()) {
                    // A name declared again in a base is the same member as seen from here.
                    if (!written.insert(name).second) continue;
                    const MemberInfo* m = o.classInfo().findMember(name);
                    // Methods are passed over before the comma is written, so they leave no stray
                    // separator.
                    if (!m || m->kind == MemberInfo::Kind::Method) continue;
                    if (!first) out += ',';
                    first = false;
                    newline(depth + 1);
                    appendString(out, name);
                    out += indent_ >= 0 ? ": " : ":";
                    write(m->get(o), depth + 1);
                }
                // Tests first and not the field list, as every listed name may have been skipped.
                if (!first) newline(depth);
                out += '}';
                leave(id);
                return;
            }
        }
    }

    std::string out;

private:
    // Returns true when the container is new on this path, and the caller must then call leave()
    // once its contents are written.
    bool enter(const void* id) {
        // A container that holds itself is written as null the second time.
        if (!open_.insert(id).second) {
            out += "null";
            return false;
        }
        return true;
    }
    void leave(const void* id) { open_.erase(id); }
    void newline(int depth) {
        // An indent of 0 still breaks lines but adds no padding.
        if (indent_ < 0) return;
        out += '\n';
        out.append(static_cast<size_t>(indent_) * static_cast<size_t>(depth), indentChar_);
    }

    int indent_;
    char indentChar_;
    bool plain_;
    std::unordered_set<const void*> open_;
};

}  // namespace

std::string toJson(const Value& v, int indent, char indentChar) {
    Writer w(indent, indentChar, false);
    w.write(v, 0);
    // out is a member of a local, which a plain return would copy; the move avoids that for large
    // texts.
    return std::move(w.out);
}

// With JsonNumbers::Plain a whole real loses its ".0", so 2.0 is written as "2" and reads back as
// an integer. The overload above keeps the distinction.
std::string toJson(const Value& v, int indent, char indentChar, JsonNumbers numbers) {
    Writer w(indent, indentChar, numbers == JsonNumbers::Plain);
    w.write(v, 0);
    return std::move(w.out);
}

}  // namespace eng
