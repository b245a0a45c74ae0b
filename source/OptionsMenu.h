#pragma once
// OptionsMenu: the options screen. Only what the key-binding screen needs is here so far: the screen
// sets `instance` to itself when it is created, and reads its menu actions only while `acceptInput`.
#include <memory>

#include "flixel/FlxState.h"

class OptionsMenu : public FlxState {
    ECLASS(OptionsMenu, FlxState)
public:
    OptionsMenu() = default;

    // The open options screen (empty before the first create or once it is gone).
    static std::weak_ptr<OptionsMenu> instance;

    bool acceptInput = true;

    void create() override;
};
