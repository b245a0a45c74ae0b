#pragma once
// Turns an asset key and kind into the identifier the asset libraries understand:
// "lib:assets/lib/file" for a named library, "assets/file" for the default one.
// A key with no library is searched in the current level, then "shared", then the default library.
#include <memory>
#include <optional>
#include <string>

#include "core/Object.h"

class FlxAtlasFrames;

class Paths : public eng::Object {
    ECLASS(Paths, eng::Object)
public:
    using Lib = std::optional<std::string>;

    static const std::string SOUND_EXT;
    // Searched first when a caller names no library; null until the level loader sets it.
    static std::optional<std::string> currentLevel;

    static void setCurrentLevel(const std::string& name);
    static std::string getPath(const std::string& file, const std::string& type, const Lib& library);
    static std::string getLibraryPath(const std::string& file, const std::string& library = "preload");
    static std::string getLibraryPathForce(const std::string& file, const std::string& library);
    static std::string getPreloadPath(const std::string& file);
    static std::string file(const std::string& file, const std::string& type = "TEXT", const Lib& library = {});
    static std::string lua(const std::string& key, const Lib& library = {});
    static std::string luaImage(const std::string& key, const Lib& library = {});
    static std::string txt(const std::string& key, const Lib& library = {});
    static std::string xml(const std::string& key, const Lib& library = {});
    static std::string json(const std::string& key, const Lib& library = {});
    static std::string sound(const std::string& key, const Lib& library = {});
    static std::string soundRandom(const std::string& key, int min, int max, const Lib& library = {});
    static std::string music(const std::string& key, const Lib& library = {});
    static std::string voices(const std::string& song);
    static std::string inst(const std::string& song);
    static std::string image(const std::string& key, const Lib& library = {});
    static std::string font(const std::string& key);
    static std::shared_ptr<FlxAtlasFrames> getSparrowAtlas(const std::string& key, const Lib& library = {});
    static std::shared_ptr<FlxAtlasFrames> getPackerAtlas(const std::string& key, const Lib& library = {});

    // The song-audio folder: spaces to "-", lower case, the two folder aliases, and "erect" in
    // front at story difficulty 3.
    static std::string songFolder(const std::string& song);
    // The chart folder rule: as songFolder without the difficulty prefix.
    static std::string chartFolder(const std::string& song);
};
