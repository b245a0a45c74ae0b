#pragma once
// openfl::navigateToURL: opens a web address in the system's browser.
#include <functional>
#include <string>

namespace openfl {

// Opens `url` with the system's handler (SDL_OpenURL); `target` ("_blank", ...) is accepted for
// the display list's signature and has no effect on a desktop. Failures give a trace line.
void navigateToURL(const std::string& url, const std::string& target = "");

// Replaces the opener (tests record the addresses instead of starting a browser). An empty
// function restores the system opener.
void setURLOpener(std::function<void(const std::string& url, const std::string& target)> opener);

}  // namespace openfl
