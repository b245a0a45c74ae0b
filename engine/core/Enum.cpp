/*
 * Keeps one process-wide table of enum types and builds enum values from it. Registration creates
 * each type once, along with the shared values for its constructors without arguments; the by-name
 * shorthands look the type up and pass on to its make functions. Values point back at their type
 * by raw pointer, so a registered type must never move or be removed. The mutex covers the table
 * only, as a type is not changed here once it is in.
 */
#include "core/Enum.h"

#include <map>
#include <mutex>

namespace eng {
namespace {

// The unique_ptr keeps each EnumInfo at a fixed address while the map grows, and std::less<> lets
// find() take a string_view without building a string.
struct EnumRegistry {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<EnumInfo>, std::less<>> types;
};

// Built on the first call, so registerEnum() also works from static initialisers in other source
// files, whatever order those run in.
EnumRegistry& registry() {
    static EnumRegistry r;
    return r;
}

}  // namespace

int EnumInfo::indexOf(std::string_view ctor) const {
    // If two constructors share a name, the lower index wins.
    for (size_t i = 0; i < constructors.size(); ++i)
        if (constructors[i].name == ctor) return static_cast<int>(i);
    return -1;
}

Value EnumInfo::make(std::string_view ctor, std::vector<Value> args) const {
    int i = indexOf(ctor);
    if (i < 0) throw Error("unknown constructor " + std::string(ctor) + " of enum " + name);
    return makeByIndex(i, std::move(args));
}

Value EnumInfo::makeByIndex(int index, std::vector<Value> args) const {
    // The sign test comes before the cast, since -1 as a size_t would be a huge index.
    if (index < 0 || static_cast<size_t>(index) >= constructors.size())
        throw Error("no constructor at index " + std::to_string(index) + " of enum " + name);
    const EnumConstructor& c = constructors[static_cast<size_t>(index)];
    if (args.size() != static_cast<size_t>(c.arity))
        throw Error("constructor " + name + "." + c.name + " takes " + std::to_string(c.arity) + " argument(s), got " +
                    std::to_string(args.size()));
    // Hands out the shared value, so two uses of the same constant hold the same EnumValue.
    if (c.arity == 0) return Value::fromEnum(constants[static_cast<size_t>(index)]);
    auto v = std::make_shared<EnumValue>();
    v->type = this;
    v->index = index;
    v->args = std::move(args);
    return Value::fromEnum(std::move(v));
}

const EnumInfo& registerEnum(std::string name, std::initializer_list<EnumConstructor> constructors) {
    EnumRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.types.find(name);
    if (it != r.types.end()) {
        const EnumInfo& existing = *it->second;
        // The count is compared first because the loop indexes existing.constructors by i.
        // Registering {A, B(2)} and later {A, B(1)} stops at B and throws.
        bool same = existing.constructors.size() == constructors.size();
        size_t i = 0;
        for (const EnumConstructor& c : constructors) {
            if (!same) break;
            same = existing.constructors[i].name == c.name && existing.constructors[i].arity == c.arity;
            ++i;
        }
        if (!same) throw Error("enum " + name + " registered twice with different constructors");
        return existing;
    }
    auto info = std::make_unique<EnumInfo>();
    info->name = name;
    info->constructors.assign(constructors.begin(), constructors.end());
    for (size_t i = 0; i < info->constructors.size(); ++i) {
        // Thrown before the type enters the table, so a refused enum leaves nothing behind.
        if (info->constructors[i].arity < 0) throw Error("negative arity in enum " + name);
        if (info->constructors[i].arity == 0) {
            auto v = std::make_shared<EnumValue>();
            v->type = info.get();
            v->index = static_cast<int>(i);
            info->constants.push_back(std::move(v));
        } else {
            // The null keeps constants in step with constructors: {Left, Right, Custom(2)} gives
            // [Left, Right, null].
            info->constants.push_back(nullptr);
        }
    }
    // Taken before the move below empties info; the object itself stays where it is.
    const EnumInfo& ref = *info;
    r.types.emplace(std::move(name), std::move(info));
    return ref;
}

const EnumInfo* findEnum(std::string_view name) {
    EnumRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.types.find(name);
    return it == r.types.end() ? nullptr : it->second.get();
}

std::vector<std::string> enumNames() {
    EnumRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::string> out;
    for (const auto& [k, v] : r.types) out.push_back(k);
    return out;
}

Value makeEnum(std::string_view enumName, std::string_view ctor, std::vector<Value> args) {
    const EnumInfo* e = findEnum(enumName);
    if (!e) throw Error("unknown enum " + std::string(enumName));
    return e->make(ctor, std::move(args));
}

Value makeEnumByIndex(std::string_view enumName, int index, std::vector<Value> args) {
    const EnumInfo* e = findEnum(enumName);
    if (!e) throw Error("unknown enum " + std::string(enumName));
    return e->makeByIndex(index, std::move(args));
}

}  // namespace eng
