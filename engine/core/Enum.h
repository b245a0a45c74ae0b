#pragma once
// Enums as tagged values: an enum type has constructors in a binding index order; a value is the
// constructor (name and index) plus its arguments. A constructor without arguments is one shared
// value per enum type. Code switches on index().
//
//   static const eng::EnumInfo& Dir = eng::registerEnum("Dir", {{"Left"}, {"Right"}, {"Custom", 2}});
//   eng::Value v = eng::makeEnum("Dir", "Custom", {1, 2});   // throws eng::Error on misuse
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

namespace eng {

struct EnumConstructor {
    std::string name;
    int arity = 0;
};

struct EnumInfo {
    std::string name;
    std::vector<EnumConstructor> constructors;  // in index order
    // One shared value per constructor without arguments (null for constructors with arguments).
    std::vector<std::shared_ptr<const EnumValue>> constants;

    int indexOf(std::string_view ctor) const;  // -1 when unknown
    // Builds a value; throws eng::Error for an unknown constructor or a wrong number of arguments.
    Value make(std::string_view ctor, std::vector<Value> args = {}) const;
    Value makeByIndex(int index, std::vector<Value> args = {}) const;
};

struct EnumValue {
    const EnumInfo* type = nullptr;
    int index = 0;
    std::vector<Value> args;

    const std::string& enumName() const { return type->name; }
    const std::string& name() const { return type->constructors[static_cast<size_t>(index)].name; }
};

// Registers (or returns the already registered) enum type. Registering the same name twice with
// different constructors throws eng::Error. The returned reference stays valid for the program.
const EnumInfo& registerEnum(std::string name, std::initializer_list<EnumConstructor> constructors);
const EnumInfo* findEnum(std::string_view name);
std::vector<std::string> enumNames();
// Shorthands over the registry; throw eng::Error for an unknown enum type too.
Value makeEnum(std::string_view enumName, std::string_view ctor, std::vector<Value> args = {});
Value makeEnumByIndex(std::string_view enumName, int index, std::vector<Value> args = {});

}  // namespace eng
