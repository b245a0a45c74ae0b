#pragma once
// OptionsMenu: the options screen (a beat-aware screen). Only what the key-binding screen needs is here
// so far: the screen sets `instance` to itself when it is created, and reads its menu actions only while
// `acceptInput`.
#include <memory>

#include "MusicBeatState.h"

class OptionsMenu : public MusicBeatState {
    ECLASS(OptionsMenu, MusicBeatState)
public:
    OptionsMenu() = default;

    // The open options screen (empty before the first create or once it is gone).
    static std::weak_ptr<OptionsMenu> instance;

    bool acceptInput = true;

    void create() override;
};
