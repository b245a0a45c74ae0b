#pragma once
// By-name access to the game's classes.
//
// [SECTION] Registering a class (one list per class, in its .cpp)
//
//   ECLASS_REGISTER(Song,
//       .constructor<std::string, eng::Value, double>()        // created by name with these args
//       .field("song", &Song::song)                            // fields in declared order
//       .field("notes", &Song::notes)
//       .property("alpha", &Song::getAlpha, &Song::setAlpha)   // writes go through the setter
//       .fieldWithSetter("speed", &Song::speed, &Song::set_speed)  // setter on property writes,
//                                                              // the field alone on plain writes
//       .method("dance", &Song::dance, {eng::Value(false)})     // trailing defaults
//       .staticField("COPYCAT", &Section::COPYCAT)             // readable and writable by name
//       .staticReadOnly("difficultyArray", &CoolUtil::difficultyArray)
//       .staticMethod("loadFromJson", &Song::loadFromJson))
//
// The class's base comes from ECLASS(Cls, Base) in its header, so the base's members follow the
// class's own ones and unknown names go on to the base. ECLASS_REGISTER_AS(Cls, "name", ...) gives
// the class a registered name other than its C++ name.
//
// [SECTION] Lists and writes
//   fieldNames() lists the fields and properties, methodNames() the methods, memberNames() both as
//   declared. setProperty writes with property semantics (a setter runs); setField is a plain field
//   write, which changes the field alone where the class registered one (fieldWithSetter, or the
//   plain writer of propertyFn) and is the same as setProperty elsewhere.
//
// [SECTION] Argument rules
//   An argument left out or passed as null takes its declared default (the `defaults` list gives
//   the defaults of the trailing parameters); without a default it takes the zero value of its type.
//   Extra arguments are ignored. Values convert tolerantly (Value::asInt and friends); an object
//   argument of the wrong class arrives as nullptr.
//
// [SECTION] Creation
//   create(args) runs the registered constructor (or the default constructor when none is
//   registered). createEmpty() makes an instance without running the registered constructor: the
//   default constructor, which must leave every field at its zero value, or the factory given with
//   .empty(fn).
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "core/Object.h"
#include "core/Value.h"

namespace eng {

// [SECTION] Conversions between C++ types and Value

template <class T, class = void>
struct ValueConv;

template <>
struct ValueConv<Value> {
    static Value from(const Value& v) { return v; }
    static Value to(const Value& v) { return v; }
};
template <>
struct ValueConv<bool> {
    static bool from(const Value& v) { return v.asBool(); }
    static Value to(bool b) { return Value(b); }
};
template <class T>
struct ValueConv<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    // Out-of-range integers wrap like a 32-bit script integer would.
    static T from(const Value& v) { return static_cast<T>(v.asInt(0)); }
    static Value to(T i) { return Value(static_cast<int64_t>(i)); }
};
template <class T>
struct ValueConv<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static T from(const Value& v) { return static_cast<T>(v.asFloat(0.0)); }
    static Value to(T f) { return Value(static_cast<double>(f)); }
};
template <>
struct ValueConv<std::string> {
    // Null stays the empty text; other kinds become their text.
    static std::string from(const Value& v) { return v.isNull() ? std::string() : v.asString(); }
    static Value to(const std::string& s) { return Value(s); }
};
template <class T>
struct ValueConv<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static std::shared_ptr<T> from(const Value& v) { return v.asObjectOf<T>(); }
    static Value to(const std::shared_ptr<T>& p) { return p ? Value(std::static_pointer_cast<Object>(p)) : Value(); }
};
template <class T>
struct ValueConv<std::vector<T>> {
    static std::vector<T> from(const Value& v) {
        std::vector<T> out;
        if (const List* l = v.asList()) {
            out.reserve(l->size());
            for (const Value& e : *l) out.push_back(ValueConv<T>::from(e));
        }
        return out;
    }
    static Value to(const std::vector<T>& items) {
        List out;
        out.reserve(items.size());
        for (const T& e : items) out.push_back(ValueConv<T>::to(e));
        return Value::list(std::move(out));
    }
};
template <class T>
struct ValueConv<std::deque<T>> {
    static std::deque<T> from(const Value& v) {
        std::deque<T> out;
        if (const List* l = v.asList())
            for (const Value& e : *l) out.push_back(ValueConv<T>::from(e));
        return out;
    }
    static Value to(const std::deque<T>& items) {
        List out;
        out.reserve(items.size());
        for (const T& e : items) out.push_back(ValueConv<T>::to(e));
        return Value::list(std::move(out));
    }
};
template <>
struct ValueConv<Function> {
    static Function from(const Value& v) {
        const Function* f = v.asFunction();
        return f ? *f : Function();
    }
    static Value to(const Function& f) { return f ? Value::function(f) : Value(); }
};

template <class T>
using ConvOf = ValueConv<std::remove_cv_t<std::remove_reference_t<T>>>;

// [SECTION] Class descriptions

struct MemberInfo {
    enum class Kind { Field, Property, Method };
    std::string name;
    Kind kind = Kind::Field;
    std::function<Value(Object&)> get;                        // fields and properties
    std::function<void(Object&, const Value&)> set;           // empty: read-only
    std::function<void(Object&, const Value&)> setPlain;      // empty: a plain write is `set`
    std::function<Value(Object&, std::vector<Value>&)> call;  // methods
    int arity = -1;                                           // methods: the arguments declared, -1 when unknown
};

struct StaticInfo {
    std::string name;
    bool isMethod = false;
    std::function<Value()> get;
    std::function<void(const Value&)> set;  // empty: read-only
};

class ClassInfo {
public:
    const std::string& name() const { return name_; }
    // The reflected base class; nullptr for classes that derive from eng::Object directly.
    const ClassInfo* base() const { return base_; }
    const std::vector<MemberInfo>& ownMembers() const { return members_; }
    const std::vector<StaticInfo>& statics() const { return statics_; }

    // Field and property names, own ones first in declared order, then the base's (recursively).
    std::vector<std::string> fieldNames() const;
    // Method names in the same order.
    std::vector<std::string> methodNames() const;
    // Every member name (fields, properties and methods) in the same order.
    std::vector<std::string> memberNames() const;
    std::vector<std::string> staticNames() const;
    // Looks the name up in this class, then in its bases.
    const MemberInfo* findMember(std::string_view name) const;
    // Statics belong to their class only; bases are not searched.
    const StaticInfo* findStatic(std::string_view name) const;
    bool isSubclassOf(const ClassInfo& other) const;  // true for the class itself too

    // Throws eng::Error when the class cannot be created by name.
    std::shared_ptr<Object> create(std::vector<Value> args = {}) const;
    std::shared_ptr<Object> createEmpty() const;
    bool canCreate() const { return bool(construct_); }

    // Static access: null / false for an unknown or read-only name.
    Value getStatic(std::string_view name) const;
    bool setStatic(std::string_view name, const Value& v) const;

private:
    template <class C>
    friend class ClassBuilder;
    friend const ClassInfo& registerClass(std::unique_ptr<ClassInfo>);

    std::string name_;
    const ClassInfo* base_ = nullptr;
    std::vector<MemberInfo> members_;
    std::vector<StaticInfo> statics_;
    std::function<std::shared_ptr<Object>(std::vector<Value>&)> construct_;
    std::function<std::shared_ptr<Object>()> empty_;
};

// Adds the class to the registry (a second class of the same name throws eng::Error).
const ClassInfo& registerClass(std::unique_ptr<ClassInfo> info);
const ClassInfo* findClass(std::string_view name);
std::vector<std::string> classNames();

// [SECTION] By-name access

// Reads a field or property; a method comes back as a function bound to the object. Null when the
// class and its bases do not know the name.
Value getProperty(Object& obj, std::string_view name);
// Writes a field, or a property through its setter. False when unknown, read-only or a method.
bool setProperty(Object& obj, std::string_view name, const Value& v);
// A plain field write: like setProperty, except that a member registered with a plain writer changes
// the field alone, without its setter.
bool setField(Object& obj, std::string_view name, const Value& v);
// setField as a script's field write sees it: throws eng::Error "Invalid field:" + name when no
// class in the chain has a writable member of that name (method names are not writable).
void setFieldChecked(Object& obj, std::string_view name, const Value& v);
bool hasField(const Object& obj, std::string_view name);
// Calls a method by name (or a field that holds a function). Throws eng::Error when the name
// holds nothing callable.
Value callMethod(Object& obj, std::string_view name, std::vector<Value> args = {});
// nullptr when no class has the name; throws eng::Error when it cannot be created.
std::shared_ptr<Object> createInstance(std::string_view className, std::vector<Value> args = {});
std::shared_ptr<Object> createEmptyInstance(std::string_view className);
// Statics by class name; nullopt when the class is unknown.
std::optional<Value> getStatic(std::string_view className, std::string_view name);
bool setStatic(std::string_view className, std::string_view name, const Value& v);

// [SECTION] Builder internals

namespace detail {

inline Value argOrDefault(const std::vector<Value>& args, size_t i, size_t arity, const std::vector<Value>& defaults) {
    if (i < args.size() && !args[i].isNull()) return args[i];
    // Defaults cover the trailing parameters.
    size_t firstDefault = arity >= defaults.size() ? arity - defaults.size() : 0;
    if (i >= firstDefault && i - firstDefault < defaults.size()) return defaults[i - firstDefault];
    return Value();
}

template <class R, class F, class... A, size_t... I>
Value invoke(F&& f, std::vector<Value>& args, const std::vector<Value>& defaults, std::index_sequence<I...>) {
    constexpr size_t n = sizeof...(A);
    if constexpr (std::is_void_v<R>) {
        f(ConvOf<A>::from(argOrDefault(args, I, n, defaults))...);
        return Value();
    } else {
        return ConvOf<R>::to(f(ConvOf<A>::from(argOrDefault(args, I, n, defaults))...));
    }
}

template <class C>
C& self(Object& o) {
    C* p = dynamic_cast<C*>(&o);
    if (!p) throw Error("object is not a " + C::staticClassInfo().name());
    return *p;
}

template <class T>
struct MemFn;
template <class R, class M, class... A>
struct MemFn<R (M::*)(A...)> {
    using Owner = M;
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <class R, class M, class... A>
struct MemFn<R (M::*)(A...) const> : MemFn<R (M::*)(A...)> {};

template <class T>
struct FreeFn;
template <class R, class... A>
struct FreeFn<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
};

}  // namespace detail

template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(std::string name) : info_(std::make_unique<ClassInfo>()) {
        info_->name_ = std::move(name);
        using B = typename C::Base;
        if constexpr (!std::is_same_v<B, Object>) info_->base_ = &B::staticClassInfo();
        if constexpr (std::is_default_constructible_v<C>) {
            info_->empty_ = [] { return std::static_pointer_cast<Object>(std::make_shared<C>()); };
            info_->construct_ = [](std::vector<Value>&) {
                return std::static_pointer_cast<Object>(std::make_shared<C>());
            };
        }
    }

    // A plain data member (of C or of one of its bases).
    template <class T, class M>
    ClassBuilder&& field(std::string name, T M::*ptr) && {
        static_assert(std::is_base_of_v<M, C>);
        MemberInfo m;
        m.name = std::move(name);
        m.kind = MemberInfo::Kind::Field;
        m.get = [ptr](Object& o) { return ConvOf<T>::to(detail::self<C>(o).*ptr); };
        if constexpr (!std::is_const_v<T>)
            m.set = [ptr](Object& o, const Value& v) { detail::self<C>(o).*ptr = ConvOf<T>::from(v); };
        info_->members_.push_back(std::move(m));
        return std::move(*this);
    }

    // A property with getter and setter member functions (setter may be nullptr: read-only).
    template <class G, class S>
    ClassBuilder&& property(std::string name, G getter, S setter) && {
        MemberInfo m;
        m.name = std::move(name);
        m.kind = MemberInfo::Kind::Property;
        using GR = typename detail::MemFn<G>::Ret;
        m.get = [getter](Object& o) { return ConvOf<GR>::to((detail::self<C>(o).*getter)()); };
        if constexpr (!std::is_null_pointer_v<S>) {
            using SA = std::tuple_element_t<0, typename detail::MemFn<S>::Args>;
            m.set = [setter](Object& o, const Value& v) { (detail::self<C>(o).*setter)(ConvOf<SA>::from(v)); };
        }
        info_->members_.push_back(std::move(m));
        return std::move(*this);
    }

    // A property from callables: get(C&) -> Value, set(C&, const Value&) (set may be empty), and
    // optionally the plain write of the field behind it (setField), which skips the setter.
    ClassBuilder&& propertyFn(std::string name, std::function<Value(C&)> get,
                              std::function<void(C&, const Value&)> set = {},
                              std::function<void(C&, const Value&)> plainSet = {}) && {
        MemberInfo m;
        m.name = std::move(name);
        m.kind = MemberInfo::Kind::Property;
        m.get = [get](Object& o) { return get(detail::self<C>(o)); };
        if (set) m.set = [set](Object& o, const Value& v) { set(detail::self<C>(o), v); };
        if (plainSet) m.setPlain = [plainSet](Object& o, const Value& v) { plainSet(detail::self<C>(o), v); };
        info_->members_.push_back(std::move(m));
        return std::move(*this);
    }

    // A data member with a setter: property writes call the setter (its result is ignored), plain
    // writes (setField) store into the member alone.
    template <class T, class M, class S>
    ClassBuilder&& fieldWithSetter(std::string name, T M::*ptr, S setter) && {
        static_assert(std::is_base_of_v<M, C>);
        using SA = std::tuple_element_t<0, typename detail::MemFn<S>::Args>;
        MemberInfo m;
        m.name = std::move(name);
        m.kind = MemberInfo::Kind::Property;
        m.get = [ptr](Object& o) { return ConvOf<T>::to(detail::self<C>(o).*ptr); };
        m.set = [setter](Object& o, const Value& v) { (detail::self<C>(o).*setter)(ConvOf<SA>::from(v)); };
        m.setPlain = [ptr](Object& o, const Value& v) { detail::self<C>(o).*ptr = ConvOf<T>::from(v); };
        info_->members_.push_back(std::move(m));
        return std::move(*this);
    }

    // A method: a member function pointer, or a callable Value(C&, std::vector<Value>&) (whose
    // arity `arity` states, as a callable's argument list does not show it).
    template <class F>
    ClassBuilder&& method(std::string name, F fn, std::vector<Value> defaults = {}) && {
        MemberInfo m;
        m.name = std::move(name);
        m.kind = MemberInfo::Kind::Method;
        if constexpr (std::is_member_function_pointer_v<F>) {
            using Info = detail::MemFn<F>;
            m.arity = int(std::tuple_size_v<typename Info::Args>);
            m.call = [fn, defaults](Object& o, std::vector<Value>& args) {
                C& c = detail::self<C>(o);
                return callMem<typename Info::Ret>(c, fn, args, defaults, (typename Info::Args*)nullptr);
            };
        } else {
            m.call = [fn](Object& o, std::vector<Value>& args) -> Value { return fn(detail::self<C>(o), args); };
        }
        info_->members_.push_back(std::move(m));
        return std::move(*this);
    }

    // The number of arguments of this class's method `name`, registered before.
    ClassBuilder&& arity(std::string_view name, int count) && {
        for (MemberInfo& m : info_->members_)
            if (m.kind == MemberInfo::Kind::Method && m.name == name) m.arity = count;
        return std::move(*this);
    }

    // A static variable, readable and writable by name.
    template <class T>
    ClassBuilder&& staticField(std::string name, T* ptr) && {
        StaticInfo s;
        s.name = std::move(name);
        s.get = [ptr] { return ConvOf<T>::to(*ptr); };
        if constexpr (!std::is_const_v<T>) s.set = [ptr](const Value& v) { *ptr = ConvOf<T>::from(v); };
        info_->statics_.push_back(std::move(s));
        return std::move(*this);
    }
    // A static variable readable, but not writable, by name.
    template <class T>
    ClassBuilder&& staticReadOnly(std::string name, T* ptr) && {
        StaticInfo s;
        s.name = std::move(name);
        s.get = [ptr] { return ConvOf<T>::to(*ptr); };
        info_->statics_.push_back(std::move(s));
        return std::move(*this);
    }
    // A static property from callables (set may be empty: read-only).
    ClassBuilder&& staticProperty(std::string name, std::function<Value()> get,
                                  std::function<void(const Value&)> set = {}) && {
        info_->statics_.push_back(StaticInfo{std::move(name), false, std::move(get), std::move(set)});
        return std::move(*this);
    }
    // A static function: a function pointer, or a callable Value(std::vector<Value>&).
    template <class F>
    ClassBuilder&& staticMethod(std::string name, F fn, std::vector<Value> defaults = {}) && {
        Function call;
        if constexpr (std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>>) {
            using Info = detail::FreeFn<F>;
            call = [fn, defaults](std::vector<Value>& args) {
                return callFree<typename Info::Ret>(fn, args, defaults, (typename Info::Args*)nullptr);
            };
        } else {
            call = Function(fn);
        }
        StaticInfo s;
        s.name = std::move(name);
        s.isMethod = true;
        s.get = [call] { return Value::function(call); };
        info_->statics_.push_back(std::move(s));
        return std::move(*this);
    }

    // Created by name with these constructor arguments (converted by the argument rules).
    template <class... A>
    ClassBuilder&& constructor(std::vector<Value> defaults = {}) && {
        info_->construct_ = [defaults](std::vector<Value>& args) {
            return makeWith<A...>(args, defaults, std::index_sequence_for<A...>{});
        };
        return std::move(*this);
    }
    // Created by name through a factory.
    ClassBuilder&& construct(std::function<std::shared_ptr<C>(std::vector<Value>&)> fn) && {
        info_->construct_ = [fn](std::vector<Value>& args) { return std::static_pointer_cast<Object>(fn(args)); };
        return std::move(*this);
    }
    // The instance made without running the constructor.
    ClassBuilder&& empty(std::function<std::shared_ptr<C>()> fn) && {
        info_->empty_ = [fn] { return std::static_pointer_cast<Object>(fn()); };
        return std::move(*this);
    }
    // Not creatable by name (classes of statics only).
    ClassBuilder&& noConstructor() && {
        info_->construct_ = nullptr;
        info_->empty_ = nullptr;
        return std::move(*this);
    }

    const ClassInfo& done() && { return registerClass(std::move(info_)); }

private:
    template <class R, class F, class... A>
    static Value callMem(C& c, F fn, std::vector<Value>& args, const std::vector<Value>& defaults, std::tuple<A...>*) {
        auto bound = [&c, fn](auto&&... a) -> decltype(auto) { return (c.*fn)(std::forward<decltype(a)>(a)...); };
        return detail::invoke<R, decltype(bound)&, A...>(bound, args, defaults, std::index_sequence_for<A...>{});
    }
    template <class R, class F, class... A>
    static Value callFree(F fn, std::vector<Value>& args, const std::vector<Value>& defaults, std::tuple<A...>*) {
        return detail::invoke<R, F&, A...>(fn, args, defaults, std::index_sequence_for<A...>{});
    }
    template <class... A, size_t... I>
    static std::shared_ptr<Object> makeWith(std::vector<Value>& args, const std::vector<Value>& defaults,
                                            std::index_sequence<I...>) {
        return std::make_shared<C>(ConvOf<A>::from(detail::argOrDefault(args, I, sizeof...(A), defaults))...);
    }

    std::unique_ptr<ClassInfo> info_;
};

}  // namespace eng

#define ECLASS_CONCAT_(a, b) a##b
#define ECLASS_CONCAT(a, b) ECLASS_CONCAT_(a, b)

// Defines Cls::staticClassInfo() from one member list and registers the class at start-up.
#define ECLASS_REGISTER_AS(Cls, Name, ...)                                                          \
    const ::eng::ClassInfo& Cls::staticClassInfo() {                                                \
        static const ::eng::ClassInfo& info = ::eng::ClassBuilder<Cls>(Name) __VA_ARGS__.done();    \
        return info;                                                                                \
    }                                                                                               \
    [[maybe_unused]] static const ::eng::ClassInfo& ECLASS_CONCAT(eclassRegistered_, __COUNTER__) = \
        Cls::staticClassInfo();

#define ECLASS_REGISTER(Cls, ...) ECLASS_REGISTER_AS(Cls, #Cls, __VA_ARGS__)
