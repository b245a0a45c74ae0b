/*
 * Hands an address to one process-wide callback shared by both functions or, while that callback
 * is empty, to SDL.
 */
#include "gfx/Navigate.h"

#include <SDL.h>

#include "core/Trace.h"

namespace openfl {

namespace {
std::function<void(const std::string&, const std::string&)>& opener() {
    // Constructed on first use, so setURLOpener works even when called from another file's static
    // initialiser.
    static std::function<void(const std::string&, const std::string&)> fn;
    return fn;
}
}  // namespace

void navigateToURL(const std::string& url, const std::string& target) {
    if (opener()) {
        opener()(url, target);
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) TRACE("could not open " + url + ": " + SDL_GetError());
}

void setURLOpener(std::function<void(const std::string&, const std::string&)> fn) { opener() = std::move(fn); }

}  // namespace openfl
