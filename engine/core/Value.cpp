// eng::Value: the dynamic value of by-name access, saves and JSON.
//
// [SECTION] Numbers
// [SECTION] Construction
// [SECTION] Conversions
// [SECTION] Access
// [SECTION] Equality and copies
// [SECTION] Record
#include "core/Value.h"

#include <cmath>
#include <cstdio>

#include "core/Enum.h"
#include "core/Object.h"
#include "core/Reflection.h"
#include "core/Text.h"

namespace eng {

// [SECTION] Numbers

std::optional<int64_t> realToInt64(double v) {
    // NaN has to be caught here: both range comparisons below are false for it, and the cast would
    // be undefined.
    if (!std::isfinite(v)) return std::nullopt;
    double t = std::trunc(v);
    // 2^63 is exactly representable; every double below it in magnitude converts safely.
    if (t < -9223372036854775808.0 || t >= 9223372036854775808.0) return std::nullopt;
    return static_cast<int64_t>(t);
}

std::optional<int32_t> realToInt32(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    double t = std::trunc(v);
    // Both limits are exact as doubles. Truncating first lets 2147483647.9 through as 2147483647,
    // while 2147483648.0 gives nullopt.
    if (t < -2147483648.0 || t > 2147483647.0) return std::nullopt;
    return static_cast<int32_t>(t);
}

std::string formatInt(int64_t v) { return std::to_string(v); }

std::string formatReal(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[40];
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 prints as "0.3", but two close
    // doubles can print alike. A whole number has no point: 2.0 prints as "2", the same as the Int
    // 2.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// [SECTION] Construction

namespace {
// A static object lets str() return a reference even when the value holds no string; nullObject
// does the same for asObject().
const std::string& emptyText() {
    static const std::string e;
    return e;
}
const std::shared_ptr<Object>& nullObject() {
    static const std::shared_ptr<Object> n;
    return n;
}
}  // namespace

// A null pointer becomes the empty string, not a null value.
Value::Value(const char* s) : v_(std::make_shared<const std::string>(s ? s : "")) {}
Value::Value(std::string_view s) : v_(std::make_shared<const std::string>(s)) {}
Value::Value(const std::string& s) : v_(std::make_shared<const std::string>(s)) {}
Value::Value(std::string&& s) : v_(std::make_shared<const std::string>(std::move(s))) {}
Value::Value(std::shared_ptr<Object> obj) {
    // A null pointer is not stored, so a value of type Object has an object behind it and toString
    // can dereference it unchecked. function and fromEnum keep the same rule for their pointers.
    if (obj) v_ = std::move(obj);
}

Value Value::list(List items) {
    Value v;
    // The list sits behind a shared pointer and stays mutable through asList(), so a change is
    // seen by every value that holds the same pointer. deepCopy gives an independent one.
    v.v_ = std::make_shared<List>(std::move(items));
    return v;
}

Value Value::record() {
    Value v;
    v.v_ = std::make_shared<Record>();
    return v;
}

Value Value::function(Function fn) {
    Value v;
    if (fn) v.v_ = std::make_shared<const Function>(std::move(fn));
    return v;
}

Value Value::fromEnum(std::shared_ptr<const EnumValue> e) {
    Value v;
    if (e) v.v_ = std::move(e);
    return v;
}

const char* Value::typeName() const {
    switch (type()) {
        case Type::Null: return "null";
        case Type::Bool: return "Bool";
        case Type::Int: return "Int";
        case Type::Float: return "Float";
        case Type::String: return "String";
        case Type::List: return "Array";
        case Type::Record: return "Record";
        case Type::Object: return "Object";
        case Type::Function: return "Function";
        case Type::Enum: return "Enum";
    }
    return "?";
}

// [SECTION] Conversions

bool Value::asBool() const {
    switch (type()) {
        case Type::Null: return false;
        case Type::Bool: return std::get<bool>(v_);
        case Type::Int: return std::get<int64_t>(v_) != 0;
        case Type::Float: {
            double f = std::get<double>(v_);
            // NaN counts as false; without the test it would be true, because NaN != 0.0 holds.
            return !std::isnan(f) && f != 0.0;
        }
        // Only emptiness counts, so "0" and "false" are both true.
        case Type::String: return !str().empty();
        // Lists, records, objects, functions and enums are true, even an empty list.
        default: return true;
    }
}

int64_t Value::asInt(int64_t fallback) const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
        case Type::Int: return std::get<int64_t>(v_);
        // Drops the fraction toward zero: 3.9 gives 3 and -3.9 gives -3. NaN, infinities and reals
        // beyond int64_t give the fallback.
        case Type::Float: return realToInt64(std::get<double>(v_)).value_or(fallback);
        // A leading number is enough: "12abc" gives 12 and "3.9" gives 3.
        case Type::String: return text::parseInt(str()).value_or(fallback);
        default: return fallback;
    }
}

double Value::asFloat(double fallback) const {
    switch (type()) {
        case Type::Bool: return std::get<bool>(v_) ? 1.0 : 0.0;
        // Above 2^53 not every integer has its own double: 9007199254740993 becomes
        // 9007199254740992.
        case Type::Int: return static_cast<double>(std::get<int64_t>(v_));
        case Type::Float: return std::get<double>(v_);
        case Type::String: return text::parseFloat(str()).value_or(fallback);
        default: return fallback;
    }
}

std::string Value::asString() const { return isString() ? str() : toString(); }

namespace {

// Nested lists and records deeper than this print as "..." (also ends cycles).
constexpr int kMaxPrintDepth = 32;

// Works in a pair with Value::toString, which sends lists, records and enums here and gets the
// remaining types back through the default case. A new type must be handled in one of the two, or
// they would call each other without end. Strings are written without quotes or escapes, so a list
// of 1 and "a" prints as [1,a].
void appendText(std::string& out, const Value& v, int depth) {
    // The outermost value has depth 0, so 33 levels are printed and whatever lies at depth 33,
    // even a plain number, becomes "...".
    if (depth > kMaxPrintDepth) {
        out += "...";
        return;
    }
    switch (v.type()) {
        case Value::Type::List: {
            out += '[';
            bool first = true;
            for (const Value& e : *v.asList()) {
                if (!first) out += ',';
                first = false;
                appendText(out, e, depth + 1);
            }
            out += ']';
            return;
        }
        case Value::Type::Record: {
            const Record& r = *v.asRecord();
            if (r.empty()) {
                out += "{}";
                return;
            }
            out += "{ ";
            bool first = true;
            for (const auto& [k, e] : r) {
                if (!first) out += ", ";
                first = false;
                out += k;
                out += " : ";
                appendText(out, e, depth + 1);
            }
            out += " }";
            return;
        }
        case Value::Type::Enum: {
            const EnumValue* e = v.asEnum();
            // Prints the bare name, or the name with its arguments, as in name(1,2).
            out += e->name();
            if (!e->args.empty()) {
                out += '(';
                for (size_t i = 0; i < e->args.size(); ++i) {
                    if (i) out += ',';
                    appendText(out, e->args[i], depth + 1);
                }
                out += ')';
            }
            return;
        }
        default: out += v.toString();
    }
}

}  // namespace

std::string Value::toString() const {
    switch (type()) {
        case Type::Null: return "null";
        case Type::Bool: return std::get<bool>(v_) ? "true" : "false";
        case Type::Int: return formatInt(std::get<int64_t>(v_));
        case Type::Float: return formatReal(std::get<double>(v_));
        case Type::String: return str();
        case Type::Object: return asObject()->classInfo().name();
        case Type::Function: return "<function>";
        default: {
            std::string out;
            appendText(out, *this, 0);
            return out;
        }
    }
}

// [SECTION] Access

const std::string& Value::str() const {
    if (auto p = std::get_if<std::shared_ptr<const std::string>>(&v_)) return **p;
    return emptyText();
}

// A const Value still hands out a mutable list, since constness covers the pointer and not what it
// points to. The caller gets no ownership: the pointer is good only while some value holds the
// list.
List* Value::asList() const {
    if (auto p = std::get_if<std::shared_ptr<List>>(&v_)) return p->get();
    return nullptr;
}

Record* Value::asRecord() const {
    if (auto p = std::get_if<std::shared_ptr<Record>>(&v_)) return p->get();
    return nullptr;
}

const std::shared_ptr<Object>& Value::asObject() const {
    if (auto p = std::get_if<std::shared_ptr<Object>>(&v_)) return *p;
    return nullObject();
}

const Function* Value::asFunction() const {
    if (auto p = std::get_if<std::shared_ptr<const Function>>(&v_)) return p->get();
    return nullptr;
}

// The temporary shared pointer ends with this statement, but v_ still owns the enum, so the raw
// pointer stays valid as long as this value is unchanged.
const EnumValue* Value::asEnum() const { return enumPtr().get(); }

std::shared_ptr<const EnumValue> Value::enumPtr() const {
    if (auto p = std::get_if<std::shared_ptr<const EnumValue>>(&v_)) return *p;
    return nullptr;
}

Value Value::call(std::vector<Value> args) const {
    const Function* f = asFunction();
    // Null lands here too, so calling the result of a failed get throws instead of doing nothing.
    if (!f) throw Error(std::string("cannot call a value of type ") + typeName());
    return (*f)(args);
}

Value Value::get(std::string_view key) const {
    if (Record* r = asRecord()) return r->get(key);
    if (const auto& o = asObject()) return getProperty(*o, key);
    // Values without members answer null instead of throwing, so chained gets may run through a
    // missing step.
    return Value();
}

bool Value::has(std::string_view key) const {
    if (Record* r = asRecord()) return r->has(key);
    if (const auto& o = asObject()) return hasField(*o, key);
    return false;
}

// const because the write goes to the shared record or object and not to v_; other values holding
// the same one see it. On any other type the call does nothing.
void Value::set(std::string_view key, Value v) const {
    if (Record* r = asRecord())
        r->set(key, std::move(v));
    else if (const auto& o = asObject())
        setProperty(*o, key, v);
}

// [SECTION] Equality and copies

bool operator==(const Value& a, const Value& b) {
    using T = Value::Type;
    if (a.isNumber() && b.isNumber()) {
        // Two Ints compare as integers, exact over the whole range. A mixed pair goes through
        // double, so Int 2 equals Float 2.0, and large Ints may equal a Float they were rounded
        // to. NaN equals nothing, itself included.
        if (a.isInt() && b.isInt()) return std::get<int64_t>(a.v_) == std::get<int64_t>(b.v_);
        return a.asFloat() == b.asFloat();
    }
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case T::Null: return true;
        case T::Bool: return std::get<bool>(a.v_) == std::get<bool>(b.v_);
        case T::String: return a.str() == b.str();
        // Lists, records, objects and functions are equal only when they are the same instance:
        // two separately built lists holding 1 differ. deepEquals compares the contents of lists
        // and records.
        case T::List: return a.asList() == b.asList();
        case T::Record: return a.asRecord() == b.asRecord();
        case T::Object: return a.asObject() == b.asObject();
        case T::Function: return a.asFunction() == b.asFunction();
        case T::Enum: {
            const EnumValue* x = a.asEnum();
            const EnumValue* y = b.asEnum();
            if (x == y) return true;
            // Enums compare by content. The argument counts must match before the loop indexes
            // both vectors.
            if (x->type != y->type || x->index != y->index || x->args.size() != y->args.size()) return false;
            for (size_t i = 0; i < x->args.size(); ++i)
                if (!(x->args[i] == y->args[i])) return false;
            return true;
        }
        default: return false;
    }
}

namespace {
// Differs from operator== in three ways: Int 1 and Float 1.0 are unequal because the types must
// match, NaN equals NaN, and lists and records are compared by content. The rest falls through to
// operator==, so enum arguments still follow its rules.
bool deepEq(const Value& a, const Value& b, int depth) {
    // Ends the recursion when two separate structures contain themselves; anything nested deeper
    // counts as unequal.
    if (depth > 1000) return false;
    if (a.type() != b.type()) return false;
    if (a.isFloat()) {
        double x = a.asFloat(), y = b.asFloat();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    if (const List* la = a.asList()) {
        const List* lb = b.asList();
        // Besides saving time, this settles a cyclic list compared with itself before it recurses.
        if (la == lb) return true;
        if (la->size() != lb->size()) return false;
        for (size_t i = 0; i < la->size(); ++i)
            if (!deepEq((*la)[i], (*lb)[i], depth + 1)) return false;
        return true;
    }
    if (const Record* ra = a.asRecord()) {
        const Record* rb = b.asRecord();
        if (ra == rb) return true;
        // Entry order does not matter. Keys are unique within a record, so equal sizes plus each
        // key of ra found in rb mean the key sets are the same.
        if (ra->size() != rb->size()) return false;
        for (const auto& [k, v] : *ra) {
            const Value* other = rb->find(k);
            if (!other || !deepEq(v, *other, depth + 1)) return false;
        }
        return true;
    }
    return a == b;
}

// Only lists and records are duplicated; the last line returns other values as they are, so
// objects, and lists inside enum arguments, stay shared. A list reachable by two paths becomes two
// separate lists in the copy.
Value deepCopyOf(const Value& v, int depth) {
    // Ends the copying of a cycle; whatever lies deeper is replaced by null.
    if (depth > 1000) return Value();
    if (const List* l = v.asList()) {
        List out;
        out.reserve(l->size());
        for (const Value& e : *l) out.push_back(deepCopyOf(e, depth + 1));
        return Value::list(std::move(out));
    }
    if (const Record* r = v.asRecord()) {
        Value out = Value::record();
        for (const auto& [k, e] : *r) out.asRecord()->set(k, deepCopyOf(e, depth + 1));
        return out;
    }
    return v;
}
}  // namespace

bool Value::deepEquals(const Value& a, const Value& b) { return deepEq(a, b, 0); }

Value Value::deepCopy() const { return deepCopyOf(*this, 0); }

// [SECTION] Record

namespace {
// Up to 8 entries are found by scanning; the ninth makes set build the index.
constexpr size_t kIndexThreshold = 8;
}

std::ptrdiff_t Record::indexOf(std::string_view key) const {
    // index_ is either empty or maps every key to its position in entries_. Each change to
    // entries_ must keep that true, because a key absent from a filled index is reported as
    // missing without a scan.
    if (!index_.empty()) {
        auto it = index_.find(key);
        return it == index_.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
    }
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].first == key) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

Value Record::get(std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : Value();
}

const Value* Record::find(std::string_view key) const {
    std::ptrdiff_t i = indexOf(key);
    // Points into entries_, so adding, removing or clearing entries can leave it dangling.
    return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)].second;
}

Value* Record::find(std::string_view key) {
    std::ptrdiff_t i = indexOf(key);
    return i < 0 ? nullptr : &entries_[static_cast<size_t>(i)].second;
}

void Record::set(std::string_view key, Value v) {
    // A known key keeps its place in the order, and its position in the index stays right.
    if (Value* existing = find(key)) {
        *existing = std::move(v);
        return;
    }
    entries_.emplace_back(std::string(key), std::move(v));
    if (!index_.empty()) {
        index_.emplace(entries_.back().first, entries_.size() - 1);
    } else if (entries_.size() > kIndexThreshold) {
        // Runs once on crossing the threshold and must enter the older entries too, not just the
        // new one.
        for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
    }
}

bool Record::remove(std::string_view key) {
    std::ptrdiff_t i = indexOf(key);
    if (i < 0) return false;
    entries_.erase(entries_.begin() + i);
    // The erase moved every later entry down by one, so the stored positions are stale and the
    // index is rebuilt. Going from 9 entries to 8 leaves it empty and lookups scan again.
    index_.clear();
    if (entries_.size() > kIndexThreshold)
        for (size_t j = 0; j < entries_.size(); ++j) index_.emplace(entries_[j].first, j);
    return true;
}

void Record::clear() {
    entries_.clear();
    // Must go together with the entries, or indexOf would return positions that no longer exist.
    index_.clear();
}

std::vector<std::string> Record::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

Value rec(std::initializer_list<std::pair<std::string_view, Value>> members) {
    Value v = Value::record();
    // Members go in through set, so a repeated key keeps its first place and takes the last value.
    for (const auto& [k, e] : members) v.asRecord()->set(k, e);
    return v;
}

Value lst(std::initializer_list<Value> items) { return Value::list(List(items)); }

}  // namespace eng
