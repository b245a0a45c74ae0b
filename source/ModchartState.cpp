#include "ModchartState.h"

#include "core/Reflection.h"

std::shared_ptr<ModchartState> ModchartState::createModchartState() { return nullptr; }

void ModchartState::executeState(const std::string&, const std::vector<eng::Value>&) {}

void ModchartState::setVar(const std::string&, const eng::Value&) {}

eng::Value ModchartState::getVar(const std::string&, const std::string&) { return eng::Value(); }

void ModchartState::die() {}

ECLASS_REGISTER(ModchartState,
    .method("executeState", &ModchartState::executeState)
    .method("setVar", &ModchartState::setVar)
    .method("getVar", &ModchartState::getVar)
    .method("die", &ModchartState::die))
