#include "ChartingState.h"

#include "core/Reflection.h"

ECLASS_REGISTER(ChartingState, )
