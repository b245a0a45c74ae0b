#pragma once
// The one current background-video handler of the program (statics only).
#include <memory>

#include "core/Object.h"
#include "core/Value.h"

class WebmHandler;

class GlobalVideo : public eng::Object {
    ECLASS(GlobalVideo, eng::Object)
public:
    static std::shared_ptr<WebmHandler> webm;
    static bool isWebm;
    static bool isAndroid;
    // Alphas that WebmHandler::alpha and unalpha give the video.
    static double daAlpha1;
    static double daAlpha2;

    // The current handler: the WebM one once stored, else none.
    static std::shared_ptr<WebmHandler> get();
    static std::shared_ptr<WebmHandler> getWebm();
    static void setWebm(std::shared_ptr<WebmHandler> handler);

    // The letterbox of the game's frame (GameDimensions) inside the stage: index 0 offset x,
    // 1 offset y, 2 width, 3 height; null for any other index.
    static eng::Value calc(int index);
    static eng::Value calc(int index, double stageWidth, double stageHeight);
};
