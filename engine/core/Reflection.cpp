/*
 * Keeps a process-wide table of class descriptions and uses it to read, write, call and create
 * objects by name. Descriptions arrive through registerClass; after that the by-name functions get
 * one from an object's classInfo() or from findClass, look up the entry, and run the std::function
 * stored in it. Member lookup climbs the base chain, while statics are searched in one class only.
 * The mutex guards the table alone: it is released before any getter, setter, method or
 * constructor runs, so these may look up classes themselves.
 */
#include "core/Reflection.h"

#include <map>
#include <mutex>

namespace eng {
namespace {

struct ClassRegistry {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classes;
};

// Built on first call, so a class registering during static initialisation finds the table ready
// whichever source file is initialised first.
ClassRegistry& registry() {
    static ClassRegistry r;
    return r;
}

}  // namespace

// [SECTION] Object

const ClassInfo& Object::staticClassInfo() {
    // The root: no members, not creatable by name, not listed in the registry.
    static const ClassInfo info;
    return info;
}

const ClassInfo& Object::classInfo() const { return staticClassInfo(); }

// [SECTION] ClassInfo

namespace {

// Member names of the class and its bases, own ones first; `methods` picks methods or the others.
std::vector<std::string> namesOf(const ClassInfo* c, std::optional<bool> methods) {
    // Names are not deduplicated: if a class and its base both register "x", it appears twice,
    // though findMember reaches only the derived one.
    std::vector<std::string> out;
    for (; c; c = c->base())
        for (const MemberInfo& m : c->ownMembers())
            if (!methods || (m.kind == MemberInfo::Kind::Method) == *methods) out.push_back(m.name);
    return out;
}

}  // namespace

std::vector<std::string> ClassInfo::fieldNames() const { return namesOf(this, false); }
std::vector<std::string> ClassInfo::methodNames() const { return namesOf(this, true); }
std::vector<std::string> ClassInfo::memberNames() const { return namesOf(this, std::nullopt); }

std::vector<std::string> ClassInfo::staticNames() const {
    std::vector<std::string> out;
    for (const StaticInfo& s : statics_) out.push_back(s.name);
    return out;
}

const MemberInfo* ClassInfo::findMember(std::string_view name) const {
    // The nearest class wins, so a derived entry hides a base entry of the same name, even one of
    // another kind.
    for (const ClassInfo* c = this; c; c = c->base_)
        for (const MemberInfo& m : c->members_)
            if (m.name == name) return &m;
    return nullptr;
}

const StaticInfo* ClassInfo::findStatic(std::string_view name) const {
    for (const StaticInfo& s : statics_)
        if (s.name == name) return &s;
    return nullptr;
}

bool ClassInfo::isSubclassOf(const ClassInfo& other) const {
    // Classes are compared by address, which works because each has a single ClassInfo.
    for (const ClassInfo* c = this; c; c = c->base_)
        if (c == &other) return true;
    return false;
}

std::shared_ptr<Object> ClassInfo::create(std::vector<Value> args) const {
    if (!construct_) throw Error("class " + name_ + " cannot be created by name");
    return construct_(args);
}

std::shared_ptr<Object> ClassInfo::createEmpty() const {
    if (!empty_) throw Error("class " + name_ + " cannot be created without its constructor");
    return empty_();
}

Value ClassInfo::getStatic(std::string_view name) const {
    const StaticInfo* s = findStatic(name);
    // A null result can mean an unknown name or a static whose value is null; findStatic tells
    // them apart.
    return s ? s->get() : Value();
}

bool ClassInfo::setStatic(std::string_view name, const Value& v) const {
    const StaticInfo* s = findStatic(name);
    if (!s || !s->set) return false;
    s->set(v);
    return true;
}

// [SECTION] Registry

const ClassInfo& registerClass(std::unique_ptr<ClassInfo> info) {
    ClassRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The name is copied and the reference taken before info is moved into the map. The move
    // transfers only the pointer, so the returned reference stays valid.
    std::string name = info->name_;
    if (r.classes.count(name)) throw Error("class " + name + " registered twice");
    const ClassInfo& ref = *info;
    r.classes.emplace(std::move(name), std::move(info));
    return ref;
}

const ClassInfo* findClass(std::string_view name) {
    ClassRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.classes.find(name);
    // The pointer can be used after the lock is released because entries are never erased or
    // replaced.
    return it == r.classes.end() ? nullptr : it->second.get();
}

std::vector<std::string> classNames() {
    ClassRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::string> out;
    // Names come out in the map's sorted order, not in order of registration.
    for (const auto& [k, v] : r.classes) out.push_back(k);
    return out;
}

// [SECTION] By-name access

Value getProperty(Object& obj, std::string_view name) {
    const MemberInfo* m = obj.classInfo().findMember(name);
    if (!m) return Value();
    if (m->kind != MemberInfo::Kind::Method) return m->get(obj);
    // Bound to the object; keeps it alive as a script closure would.
    std::shared_ptr<Object> self = obj.weak_from_this().lock();
    // Only method reads need shared ownership; fields and properties of an object on the stack can
    // still be read.
    if (!self) throw Error("method " + std::string(name) + " read from an object not held by shared_ptr");
    auto call = m->call;
    return Value::function([self, call](std::vector<Value>& args) { return call(*self, args); });
}

bool setProperty(Object& obj, std::string_view name, const Value& v) {
    const MemberInfo* m = obj.classInfo().findMember(name);
    // Methods are registered without a `set`, so this test rejects them along with read-only
    // members.
    if (!m || !m->set) return false;
    m->set(obj, v);
    return true;
}

bool setField(Object& obj, std::string_view name, const Value& v) {
    const MemberInfo* m = obj.classInfo().findMember(name);
    if (!m) return false;
    // The plain writer is tried first, so a member that has one can be written here even when its
    // `set` is empty and setProperty would return false.
    if (m->setPlain) {
        m->setPlain(obj, v);
        return true;
    }
    if (!m->set) return false;
    m->set(obj, v);
    return true;
}

void setFieldChecked(Object& obj, std::string_view name, const Value& v) {
    if (!setField(obj, name, v)) throw Error("Invalid field:" + std::string(name));
}

bool hasField(const Object& obj, std::string_view name) { return obj.classInfo().findMember(name) != nullptr; }

Value callMethod(Object& obj, std::string_view name, std::vector<Value> args) {
    const MemberInfo* m = obj.classInfo().findMember(name);
    if (!m) throw Error(obj.classInfo().name() + " has no member " + std::string(name));
    if (m->kind == MemberInfo::Kind::Method) return m->call(obj, args);
    // Not a method, so the member's current value is read, running its getter if it has one, and
    // called if it is a function.
    Value f = m->get(obj);
    if (!f.isFunction()) throw Error(obj.classInfo().name() + "." + std::string(name) + " is not callable");
    return f.call(std::move(args));
}

std::shared_ptr<Object> createInstance(std::string_view className, std::vector<Value> args) {
    const ClassInfo* c = findClass(className);
    return c ? c->create(std::move(args)) : nullptr;
}

std::shared_ptr<Object> createEmptyInstance(std::string_view className) {
    const ClassInfo* c = findClass(className);
    return c ? c->createEmpty() : nullptr;
}

std::optional<Value> getStatic(std::string_view className, std::string_view name) {
    const ClassInfo* c = findClass(className);
    if (!c) return std::nullopt;
    // A known class with an unknown static gives an optional holding a null Value, not nullopt.
    return c->getStatic(name);
}

bool setStatic(std::string_view className, std::string_view name, const Value& v) {
    const ClassInfo* c = findClass(className);
    return c && c->setStatic(name, v);
}

}  // namespace eng
