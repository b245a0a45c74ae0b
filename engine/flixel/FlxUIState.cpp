/*
 * Registers FlxUIState for reflection, built with no transitions by default.
 */
#include "flixel/FlxUIState.h"

#include "core/Reflection.h"

ECLASS_REGISTER(FlxUIState, .construct([](std::vector<eng::Value>&) { return std::make_shared<FlxUIState>(); }))
