#pragma once
// The one current background-video handler of the program (statics only).
#include <memory>
#include <string>

#include "core/Object.h"
#include "core/Value.h"

class WebmHandler;
class VideoHandler;

class GlobalVideo : public eng::Object {
    ECLASS(GlobalVideo, eng::Object)
public:
    // The stream-video handler (nothing in the game sets it) and the WebM handler.
    static std::shared_ptr<VideoHandler> video;
    static std::shared_ptr<WebmHandler> webm;
    static bool isWebm;
    static bool isAndroid;
    // Alphas that WebmHandler::alpha and unalpha give the video.
    static double daAlpha1;
    static double daAlpha2;

    // The current handler: the WebM one once stored, else the stream-video one (or none).
    static std::shared_ptr<WebmHandler> get();
    static std::shared_ptr<WebmHandler> getWebm();
    static void setWebm(std::shared_ptr<WebmHandler> handler);
    static std::shared_ptr<VideoHandler> getVid();
    static void setVid(std::shared_ptr<VideoHandler> handler);

    // Whether a video name (a path under "assets/videos/", without ".webm") stays inside that
    // folder: subfolders are fine; a ".." part, an absolute path and a drive, scheme or stream
    // prefix (any ':') are not.
    static bool staysInVideoFolder(const std::string& name);

    // The letterbox of the game's frame (GameDimensions) inside the stage: index 0 offset x,
    // 1 offset y, 2 width, 3 height; null for any other index.
    static eng::Value calc(int index);
    static eng::Value calc(int index, double stageWidth, double stageHeight);
};
