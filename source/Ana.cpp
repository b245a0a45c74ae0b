/*
 * Builds a press record from its values and registers its fields, so code working by name can
 * create one and access each part.
 */
#include "Ana.h"

#include <utility>

#include "core/Reflection.h"

// The by-name constructor below must keep this parameter order.
Ana::Ana(double hitTime, eng::Value nearestNote, bool hit, std::string hitJudge, int key)
    : hitTime(hitTime), nearestNote(std::move(nearestNote)), hit(hit), hitJudge(std::move(hitJudge)), key(key) {}

ECLASS_REGISTER(Ana, .constructor<double, eng::Value, bool, std::string, int>()
                         .field("hitTime", &Ana::hitTime)
                         .field("nearestNote", &Ana::nearestNote)
                         .field("hit", &Ana::hit)
                         .field("hitJudge", &Ana::hitJudge)
                         .field("key", &Ana::key))
