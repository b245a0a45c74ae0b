#pragma once
// webm.WebmEvent: the video player's events, told apart by their type.
#include <string>

#include "gfx/Events.h"

namespace webm {

class WebmEvent : public openfl::Event {
public:
    static constexpr const char* PLAY = "play";
    static constexpr const char* STOP = "stop";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* RESTART = "restart";

    explicit WebmEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : openfl::Event(std::move(type), bubbles, cancelable) {}
};

}  // namespace webm
