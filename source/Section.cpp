/*
 * Builds a chart section of a given length and registers its fields for access by name.
 */
#include "Section.h"

#include "core/Reflection.h"

int Section::COPYCAT = 0;

// Sets mustHitSection true, while a default-constructed section has it false and length 0.
Section::Section(int length) : lengthInSteps(length), typeOfSection(0), mustHitSection(true) {}

ECLASS_REGISTER(Section, .constructor<int>({eng::Value(16)})
                             .field("sectionNotes", &Section::sectionNotes)
                             .field("lengthInSteps", &Section::lengthInSteps)
                             .field("typeOfSection", &Section::typeOfSection)
                             .field("mustHitSection", &Section::mustHitSection)
                             .staticField("COPYCAT", &Section::COPYCAT))
