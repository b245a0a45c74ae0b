#pragma once
// The one current background-video handler of the program (statics only).
#include <memory>

#include "core/Object.h"

class WebmHandler;

class GlobalVideo : public eng::Object {
    ECLASS(GlobalVideo, eng::Object)
public:
    static std::shared_ptr<WebmHandler> webm;
    static bool isWebm;

    // The current handler: the WebM one once stored, else none.
    static std::shared_ptr<WebmHandler> get();
    static std::shared_ptr<WebmHandler> getWebm();
    static void setWebm(std::shared_ptr<WebmHandler> handler);
};
