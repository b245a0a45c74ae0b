#pragma once
// One chart section: its notes, length in steps and which side sings it.
#include "core/Object.h"
#include "core/Value.h"

class Section : public eng::Object {
    ECLASS(Section, eng::Object)
public:
    eng::Value sectionNotes = eng::Value::list();
    int lengthInSteps = 0;
    int typeOfSection = 0;
    bool mustHitSection = false;

    static int COPYCAT;

    Section() = default;
    explicit Section(int lengthInSteps);
};
