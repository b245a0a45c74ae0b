/*
 * Registers the list of presses for access by name.
 */
#include "Analysis.h"

#include "Ana.h"
#include "core/Reflection.h"

ECLASS_REGISTER(Analysis, .field("anaArray", &Analysis::anaArray))
