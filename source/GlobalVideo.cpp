#include "GlobalVideo.h"

#include "WebmHandler.h"
#include "core/Reflection.h"

std::shared_ptr<WebmHandler> GlobalVideo::webm;
bool GlobalVideo::isWebm = false;

std::shared_ptr<WebmHandler> GlobalVideo::get() { return isWebm ? webm : nullptr; }

std::shared_ptr<WebmHandler> GlobalVideo::getWebm() { return webm; }

void GlobalVideo::setWebm(std::shared_ptr<WebmHandler> handler) {
    webm = std::move(handler);
    isWebm = true;
}

ECLASS_REGISTER(GlobalVideo,
    .noConstructor()
    .staticField("webm", &GlobalVideo::webm)
    .staticField("isWebm", &GlobalVideo::isWebm)
    .staticMethod("get", &GlobalVideo::get)
    .staticMethod("getWebm", &GlobalVideo::getWebm)
    .staticMethod("setWebm", &GlobalVideo::setWebm))
