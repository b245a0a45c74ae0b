#pragma once
// eng::Value: the one dynamic value for everything the game reads or writes by name
// (chart records, save-slot data, script values, reflection).
//
// [SECTION] Kinds
//   Null, Bool, Int (64-bit, kept apart from Float), Float (double), String (immutable, shared),
//   List (shared, reference semantics), Record (insertion-ordered, shared, reference semantics),
//   Object (std::shared_ptr<eng::Object>), Function (callable), Enum (tagged value).
//   Null, Bool, Int and Float never allocate. Copying a List or Record value shares its storage,
//   as a script list or object would; use deepCopy() for an independent copy.
// [SECTION] Conversions (tolerant; never undefined behaviour)
//   asBool:   Bool as is; Null false; Int/Float true when non-zero (NaN false); String true when
//             non-empty; any other kind true.
//   asInt:    Int as is; Float truncated toward zero when it fits (NaN, infinities and overflow give
//             the fallback); Bool 0/1; String parsed as a decimal or "0x" integer (leading blanks
//             allowed, trailing text ignored); anything else the fallback.
//   asFloat:  Int/Float as numbers; Bool 0/1; String parsed locale-independently; else fallback.
//   toString: the text rules: integers in decimal, reals in "%.15g" (100.0 gives "100"), "NaN",
//             "Infinity", "-Infinity", "null", "true"/"false"; lists "[a,b]"; records "{ a : 1, b : x }";
//             enums "Ctor" or "Ctor(a,b)"; objects their class name; functions "<function>".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/Error.h"

namespace eng {

class Object;
class Value;
class Record;
struct EnumValue;
struct EnumInfo;

using List = std::vector<Value>;
// Arguments are passed as a mutable vector so a callee may pad missing optional arguments.
using Function = std::function<Value(std::vector<Value>& args)>;

// Checked real-to-integer conversion: truncates toward zero; nullopt for NaN, infinities and
// values outside the target range.
std::optional<int64_t> realToInt64(double v);
std::optional<int32_t> realToInt32(double v);
inline int64_t realToInt64Or(double v, int64_t fallback) { return realToInt64(v).value_or(fallback); }

// Number texts per the text rules.
std::string formatInt(int64_t v);
std::string formatReal(double v);  // "%.15g", "NaN", "Infinity", "-Infinity"

class Value {
public:
    enum class Type : uint8_t { Null, Bool, Int, Float, String, List, Record, Object, Function, Enum };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) Value(T i)
        : v_(static_cast<int64_t>(i)) {}
    Value(double f) : v_(f) {}
    Value(float f) : v_(static_cast<double>(f)) {}
    Value(const char* s);
    Value(std::string_view s);
    Value(const std::string& s);
    Value(std::string&& s);
    Value(std::shared_ptr<Object> obj);
    template <class T>
    requires(std::is_base_of_v<Object, T> && !std::is_same_v<T, Object>) Value(std::shared_ptr<T> obj)
        : Value(std::static_pointer_cast<Object>(std::move(obj))) {}

    // Factories for the shared kinds.
    static Value list(List items = {});
    static Value record();
    static Value function(Function fn);
    static Value fromEnum(std::shared_ptr<const EnumValue> e);

    Type type() const { return static_cast<Type>(v_.index()); }
    const char* typeName() const;  // "null", "Bool", "Int", "Float", "String", "Array", "Record", ...
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    bool isFloat() const { return type() == Type::Float; }
    bool isNumber() const { return isInt() || isFloat(); }
    bool isString() const { return type() == Type::String; }
    bool isList() const { return type() == Type::List; }
    bool isRecord() const { return type() == Type::Record; }
    bool isObject() const { return type() == Type::Object; }
    bool isFunction() const { return type() == Type::Function; }
    bool isEnum() const { return type() == Type::Enum; }

    bool asBool() const;
    int64_t asInt(int64_t fallback = 0) const;
    double asFloat(double fallback = 0.0) const;
    // The text of a String; toString() of any other kind.
    std::string asString() const;
    std::string toString() const;

    // Direct access; nullptr / empty when the kind differs.
    const std::string& str() const;                   // empty text unless String
    List* asList() const;                             // the shared list storage
    Record* asRecord() const;                         // the shared record storage
    const std::shared_ptr<Object>& asObject() const;  // null unless Object
    template <class T>
    std::shared_ptr<T> asObjectOf() const {
        return std::dynamic_pointer_cast<T>(asObject());
    }
    const Function* asFunction() const;
    const EnumValue* asEnum() const;
    std::shared_ptr<const EnumValue> enumPtr() const;

    // Calls a Function value; throws eng::Error when this is not one.
    Value call(std::vector<Value> args = {}) const;

    // Member access on Records (and reflected Objects through the registry):
    // get gives null when absent; set is ignored unless this is a Record or Object.
    Value get(std::string_view key) const;
    bool has(std::string_view key) const;
    void set(std::string_view key, Value v) const;

    // Equality as a script sees it: numbers by value (1 == 1.0), texts by content, Null == Null,
    // Bools by value, enums by constructor and arguments, lists/records/objects/functions by identity.
    friend bool operator==(const Value& a, const Value& b);
    // Structural equality: lists and records compared member by member (record order ignored),
    // Int and Float kept apart. Used for round-trip checks.
    static bool deepEquals(const Value& a, const Value& b);
    // Independent copy of nested lists and records (objects, functions and enums are shared).
    Value deepCopy() const;

private:
    using Storage = std::variant<std::monostate, bool, int64_t, double, std::shared_ptr<const std::string>,
                                 std::shared_ptr<List>, std::shared_ptr<Record>, std::shared_ptr<Object>,
                                 std::shared_ptr<const Function>, std::shared_ptr<const EnumValue>>;
    Storage v_;
};

// Insertion-ordered record of named values. has() tells an absent member from a null one.
class Record {
public:
    using Entry = std::pair<std::string, Value>;

    bool has(std::string_view key) const { return indexOf(key) >= 0; }
    Value get(std::string_view key) const;  // null when absent
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    // Replaces the value in place when present (keeping the member's position), else appends.
    void set(std::string_view key, Value v);
    bool remove(std::string_view key);
    void clear();
    std::vector<std::string> keys() const;
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::ptrdiff_t indexOf(std::string_view key) const;

    std::vector<Entry> entries_;
    // Built only once the record grows past a few members; small records search linearly.
    std::unordered_map<std::string, size_t, Hash, std::equal_to<>> index_;
};

// Record builder for code and tests: rec({{"a", 1}, {"b", "x"}}).
Value rec(std::initializer_list<std::pair<std::string_view, Value>> members);
// List builder: lst({1, 2.5, "x"}).
Value lst(std::initializer_list<Value> items);

}  // namespace eng
