#include "ResultsScreen.h"

#include "core/Reflection.h"

ECLASS_REGISTER(ResultsScreen, )
