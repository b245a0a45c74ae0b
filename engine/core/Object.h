#pragma once
// eng::Object: base of every engine and game object that is read or written by name.
// Objects are held by std::shared_ptr (create them with std::make_shared).
//
// A reflected class declares itself in its header with ECLASS and registers its members in its .cpp
// with ECLASS_REGISTER (see core/Reflection.h):
//
//   class Section : public eng::Object {
//       ECLASS(Section, eng::Object)
//   public:
//       eng::Value sectionNotes = eng::Value::list();
//       int lengthInSteps = 0;
//   };
#include <memory>

namespace eng {

class ClassInfo;

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
    virtual ~Object() = default;

    // The class of the object's dynamic type.
    virtual const ClassInfo& classInfo() const;
    static const ClassInfo& staticClassInfo();
};

}  // namespace eng

// Declares the reflection hooks of a class; put it first in the class body. Leaves access public.
#define ECLASS(Cls, BaseCls)                                                         \
public:                                                                              \
    using Self = Cls;                                                                \
    using Base = BaseCls;                                                            \
    static const ::eng::ClassInfo& staticClassInfo();                                \
    const ::eng::ClassInfo& classInfo() const override { return staticClassInfo(); } \
                                                                                     \
public:
