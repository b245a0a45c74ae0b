#pragma once
// The script host of a song: runs the song's Lua script and hands it the play screen's events.
// All of its state is static, so at most one script runs at a time; an instance only gives the
// play screen something to hold.
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"

class ModchartState : public eng::Object {
    ECLASS(ModchartState, eng::Object)
public:
    ModchartState() = default;

    // Starts the song's script; null while no script can be run.
    static std::shared_ptr<ModchartState> createModchartState();

    void executeState(const std::string& name, const std::vector<eng::Value>& args);
    void setVar(const std::string& name, const eng::Value& value);
    eng::Value getVar(const std::string& name, const std::string& type);
    // Closes the script state.
    void die();
};
