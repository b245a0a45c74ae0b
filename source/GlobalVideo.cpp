/*
 * Keeps the program-wide video handlers in statics and works out where a picture with the game's
 * proportions sits inside the stage. Storing a handler through setWebm also raises the flag that
 * get reads, so get answers with the WebM handler from then on; setVid leaves that flag alone. The
 * one-argument calc picks the stage size and hands it to the three-argument one, which does the
 * arithmetic. The check on video names works on the text alone and touches none of the shared
 * state.
 */
#include "GlobalVideo.h"

#include <cmath>

#include "Main.h"
#include "VideoHandler.h"
#include "WebmHandler.h"
#include "core/Reflection.h"
#include "gfx/Stage.h"

std::shared_ptr<VideoHandler> GlobalVideo::video;
std::shared_ptr<WebmHandler> GlobalVideo::webm;
bool GlobalVideo::isWebm = false;
bool GlobalVideo::isAndroid = false;
double GlobalVideo::daAlpha1 = 0.2;
double GlobalVideo::daAlpha2 = 1;

// Returning video here relies on a VideoHandler pointer converting to a WebmHandler pointer, so
// this file needs the full definition of VideoHandler.
std::shared_ptr<WebmHandler> GlobalVideo::get() {
    if (isWebm) return webm;
    return video;
}

std::shared_ptr<WebmHandler> GlobalVideo::getWebm() { return webm; }

// The flag goes up even for a null handler; get then returns null although video may be set.
void GlobalVideo::setWebm(std::shared_ptr<WebmHandler> handler) {
    webm = std::move(handler);
    isWebm = true;
}

std::shared_ptr<VideoHandler> GlobalVideo::getVid() { return video; }

void GlobalVideo::setVid(std::shared_ptr<VideoHandler> handler) { video = std::move(handler); }

bool GlobalVideo::staysInVideoFolder(const std::string& name) {
    // A colon marks a drive ("C:"), a scheme ("file:") or a stream on the game's platform.
    if (name.find(':') != std::string::npos) return false;
    if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return false;
    // Both slashes separate folders there; no part may climb out.
    std::size_t start = 0;
    // Each part is compared whole: "a/../b" fails at its second part, while "..a/b" passes. An
    // empty name passes too.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

eng::Value GlobalVideo::calc(int index) {
    // Without a stage, the game's own frame size stands in for it.
    openfl::Stage* stage = openfl::Lib::stage();
    double w = stage ? stage->stageWidth() : GameDimensions::width;
    double h = stage ? stage->stageHeight() : GameDimensions::height;
    return calc(index, w, h);
}

// Fits the frame by height and by width, then cuts whichever fit is larger than the stage. With a
// 1000 x 500 frame on a 1600 x 500 stage, fitWidth is 1000 and offsetX 300; fitHeight is 800, more
// than 500, so it becomes 500 with offsetY 0.
eng::Value GlobalVideo::calc(int index, double stageWidth, double stageHeight) {
    const double gw = GameDimensions::width, gh = GameDimensions::height;
    double fitWidth = stageHeight * (gw / gh);
    double fitHeight = stageWidth * (gh / gw);
    // The offsets come from the untruncated fits.
    double offsetX = (stageWidth - fitWidth) / 2;
    double offsetY = (stageHeight - fitHeight) / 2;
    fitWidth = std::trunc(fitWidth);
    fitHeight = std::trunc(fitHeight);
    if (fitHeight > stageHeight) {
        offsetY = 0;
        fitHeight = stageHeight;
    }
    if (fitWidth > stageWidth) {
        offsetX = 0;
        fitWidth = stageWidth;
    }
    switch (index) {
        case 0: return eng::Value(offsetX);
        case 1: return eng::Value(offsetY);
        case 2: return eng::Value(fitWidth);
        case 3: return eng::Value(fitHeight);
        default: return eng::Value();
    }
}

// calc is overloaded, so the cast is needed to choose the one-argument form; the other form is not
// registered by name.
ECLASS_REGISTER(GlobalVideo, .noConstructor()
                                 .staticField("video", &GlobalVideo::video)
                                 .staticField("webm", &GlobalVideo::webm)
                                 .staticField("isWebm", &GlobalVideo::isWebm)
                                 .staticField("isAndroid", &GlobalVideo::isAndroid)
                                 .staticField("daAlpha1", &GlobalVideo::daAlpha1)
                                 .staticField("daAlpha2", &GlobalVideo::daAlpha2)
                                 .staticMethod("get", &GlobalVideo::get)
                                 .staticMethod("getWebm", &GlobalVideo::getWebm)
                                 .staticMethod("setWebm", &GlobalVideo::setWebm)
                                 .staticMethod("getVid", &GlobalVideo::getVid)
                                 .staticMethod("setVid", &GlobalVideo::setVid)
                                 .staticMethod("calc", static_cast<eng::Value (*)(int)>(&GlobalVideo::calc)))
