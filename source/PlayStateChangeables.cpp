/*
 * Gives the static play settings their storage and registers each one under its own name with no
 * constructor, so access by name reads and writes the same variables as C++ code; false and zero
 * stand until something assigns them.
 */
#include "PlayStateChangeables.h"

#include "core/Reflection.h"

bool PlayStateChangeables::useDownscroll = false;
int PlayStateChangeables::safeFrames = 0;
double PlayStateChangeables::scrollSpeed = 0;
bool PlayStateChangeables::botPlay = false;
bool PlayStateChangeables::Optimize = false;

ECLASS_REGISTER(PlayStateChangeables, .noConstructor()
                                          .staticField("useDownscroll", &PlayStateChangeables::useDownscroll)
                                          .staticField("safeFrames", &PlayStateChangeables::safeFrames)
                                          .staticField("scrollSpeed", &PlayStateChangeables::scrollSpeed)
                                          .staticField("botPlay", &PlayStateChangeables::botPlay)
                                          .staticField("Optimize", &PlayStateChangeables::Optimize))
