/*
 * Builds asset identifiers as plain strings from a key, a kind and an optional library. Most
 * kind-specific helpers add a folder and an extension and hand the result to getPath, which either
 * goes straight to the named library or probes the current level and then "shared" before settling
 * on the default path. Song audio, fonts and the explicit library helpers skip that search. The
 * only state that steers the search is currentLevel, so the same key can resolve differently after
 * a level change. The registration at the end exposes these functions by name and repeats their
 * default arguments.
 */
#include "Paths.h"

#include "PlaySession.h"
#include "assets/OpenFLAssets.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxG.h"
#include "flixel/FlxRandom.h"

// Holds no leading dot; the functions that use it put the "." in themselves.
const std::string Paths::SOUND_EXT = "ogg";
std::optional<std::string> Paths::currentLevel;

namespace {

// The asset library's existence test for a type name ("TEXT", "IMAGE", "SOUND", "MUSIC").
bool existsAs(const std::string& id, const std::string& type) {
    // A type name the asset library does not know is checked as BINARY instead of being refused.
    auto t = eng::assetTypeFromName(type);
    return openfl::Assets::exists(id, t ? t : std::optional<eng::AssetType>(eng::AssetType::BINARY));
}

}  // namespace

// Lower-cases the name because it becomes part of an identifier: "Week1" leads to
// "week1:assets/week1/...".
void Paths::setCurrentLevel(const std::string& name) { currentLevel = eng::text::toLower(name); }

// A named library is final: no existence test and no fallback. Without one, and with currentLevel
// "week2", "images/a.png" is tried as "week2:assets/week2/images/a.png", then
// "shared:assets/shared/images/a.png", and ends as "assets/images/a.png". That last path is
// returned untested, so a result does not prove that the asset exists. With currentLevel null the
// two probes, "shared" included, are skipped.
std::string Paths::getPath(const std::string& file, const std::string& type, const Lib& library) {
    if (library) return getLibraryPath(file, *library);
    if (currentLevel) {
        std::string levelPath = getLibraryPathForce(file, *currentLevel);
        if (existsAs(levelPath, type)) return levelPath;
        std::string sharedPath = getLibraryPathForce(file, "shared");
        if (existsAs(sharedPath, type)) return sharedPath;
    }
    return getPreloadPath(file);
}

// "preload" and "default" both mean the unprefixed default library; other names get the "lib:"
// form.
std::string Paths::getLibraryPath(const std::string& file, const std::string& library) {
    if (library == "preload" || library == "default") return getPreloadPath(file);
    return getLibraryPathForce(file, library);
}

// Applies the prefix even to "preload" and "default"; callers that want those mapped to the
// default library go through getLibraryPath.
std::string Paths::getLibraryPathForce(const std::string& file, const std::string& library) {
    return library + ":assets/" + library + "/" + file;
}

std::string Paths::getPreloadPath(const std::string& file) { return "assets/" + file; }

std::string Paths::file(const std::string& file, const std::string& type, const Lib& library) {
    return getPath(file, type, library);
}

std::string Paths::lua(const std::string& key, const Lib& library) {
    return getPath("data/" + key + ".lua", "TEXT", library);
}

std::string Paths::luaImage(const std::string& key, const Lib& library) {
    return getPath("data/" + key + ".png", "IMAGE", library);
}

std::string Paths::txt(const std::string& key, const Lib& library) {
    return getPath("data/" + key + ".txt", "TEXT", library);
}

std::string Paths::xml(const std::string& key, const Lib& library) {
    return getPath("data/" + key + ".xml", "TEXT", library);
}

std::string Paths::json(const std::string& key, const Lib& library) {
    return getPath("data/" + key + ".json", "TEXT", library);
}

std::string Paths::sound(const std::string& key, const Lib& library) {
    return getPath("sounds/" + key + "." + SOUND_EXT, "SOUND", library);
}

// The number is drawn anew on each call, so a caller that needs the same sound twice must keep the
// returned string. With key "hit", 1 and 3, a draw of 2 gives the key "hit2".
std::string Paths::soundRandom(const std::string& key, int min, int max, const Lib& library) {
    return sound(key + std::to_string(FlxG::random->integer(min, max)), library);
}

std::string Paths::music(const std::string& key, const Lib& library) {
    return getPath("music/" + key + "." + SOUND_EXT, "MUSIC", library);
}

// The aliases are compared after the spaces and case are normalised, so "Dad Battle" becomes
// "dad-battle" and then "dadbattle", and "Philly Nice" ends as "philly".
std::string Paths::chartFolder(const std::string& song) {
    std::string folder = eng::text::toLower(eng::text::replace(song, " ", "-"));
    if (folder == "dad-battle") return "dadbattle";
    if (folder == "philly-nice") return "philly";
    return folder;
}

std::string Paths::songFolder(const std::string& song) {
    std::string folder = chartFolder(song);
    // The prefix goes on after the aliases have been applied, with no separator: "Dad Battle" at
    // difficulty 3 gives "erectdadbattle". Adding it earlier would stop the aliases from matching.
    if (playSession().storyDifficulty == 3) folder = "erect" + folder;
    return folder;
}

// Always points into the "songs" library without a search, so currentLevel has no effect. It
// shares songFolder with inst, which keeps both tracks of a song in one folder at a given
// difficulty.
std::string Paths::voices(const std::string& song) {
    return "songs:assets/songs/" + songFolder(song) + "/Voices." + SOUND_EXT;
}

std::string Paths::inst(const std::string& song) {
    return "songs:assets/songs/" + songFolder(song) + "/Inst." + SOUND_EXT;
}

std::string Paths::image(const std::string& key, const Lib& library) {
    return getPath("images/" + key + ".png", "IMAGE", library);
}

std::string Paths::font(const std::string& key) { return "assets/fonts/" + key; }

// The picture and its frame description are resolved by two separate searches, one as IMAGE and
// one as TEXT, so with no library named each takes the first place that holds it.
std::shared_ptr<FlxAtlasFrames> Paths::getSparrowAtlas(const std::string& key, const Lib& library) {
    return FlxAtlasFrames::fromSparrowAssets(image(key, library), file("images/" + key + ".xml", "TEXT", library));
}

std::shared_ptr<FlxAtlasFrames> Paths::getPackerAtlas(const std::string& key, const Lib& library) {
    return FlxAtlasFrames::fromPackerAssets(image(key, library), file("images/" + key + ".txt", "TEXT", library));
}

namespace {

using eng::Value;

// A missing or null argument becomes "no library", which makes getPath search.
Paths::Lib libArg(const std::vector<Value>& args, size_t i) {
    if (i >= args.size() || args[i].isNull()) return std::nullopt;
    return args[i].asString();
}
// A missing or null argument yields the fallback, so short argument lists from by-name callers do
// not read past the end.
std::string textArg(const std::vector<Value>& args, size_t i, const std::string& fallback = "") {
    if (i >= args.size() || args[i].isNull()) return fallback;
    return args[i].asString();
}
// A by-name wrapper for a (key, library) operation.
template <std::string (*F)(const std::string&, const Paths::Lib&)>
eng::Function keyLib() {
    // F is a template argument, so the lambda captures nothing. Only functions with exactly this
    // (key, library) signature fit; the others need their own lambda below.
    return [](std::vector<Value>& a) { return Value(F(textArg(a, 0), libArg(a, 1))); };
}

}  // namespace

// SOUND_EXT is not reachable by name; currentLevel is the one writable static.
ECLASS_REGISTER(Paths,
                .noConstructor()
                    .staticProperty(
                        "currentLevel", [] { return Paths::currentLevel ? Value(*Paths::currentLevel) : Value(); },
                        [](const Value& v) {
                            // Null clears the level, after which getPath goes directly to the
                            // default library. Text is stored as given, without the lower-casing
                            // that setCurrentLevel does.
                            if (v.isNull())
                                Paths::currentLevel.reset();
                            else
                                Paths::currentLevel = v.asString();
                        })
                    .staticMethod("setCurrentLevel",
                                  [](std::vector<Value>& a) {
                                      Paths::setCurrentLevel(textArg(a, 0));
                                      return Value();
                                  })
                    .staticMethod("getPath",
                                  [](std::vector<Value>& a) {
                                      return Value(Paths::getPath(textArg(a, 0), textArg(a, 1), libArg(a, 2)));
                                  })
                    .staticMethod("getLibraryPath",
                                  [](std::vector<Value>& a) {
                                      // C++ default arguments do not apply to a by-name call, so
                                      // "preload" is repeated here and must match the header.
                                      return Value(Paths::getLibraryPath(textArg(a, 0), textArg(a, 1, "preload")));
                                  })
                    .staticMethod("getLibraryPathForce",
                                  [](std::vector<Value>& a) {
                                      return Value(Paths::getLibraryPathForce(textArg(a, 0), textArg(a, 1)));
                                  })
                    .staticMethod("getPreloadPath",
                                  [](std::vector<Value>& a) { return Value(Paths::getPreloadPath(textArg(a, 0))); })
                    .staticMethod("file",
                                  [](std::vector<Value>& a) {
                                      // Repeats the header's "TEXT" default for a call that passes
                                      // only the file.
                                      return Value(Paths::file(textArg(a, 0), textArg(a, 1, "TEXT"), libArg(a, 2)));
                                  })
                    .staticMethod("lua", keyLib<&Paths::lua>())
                    .staticMethod("luaImage", keyLib<&Paths::luaImage>())
                    .staticMethod("txt", keyLib<&Paths::txt>())
                    .staticMethod("xml", keyLib<&Paths::xml>())
                    .staticMethod("json", keyLib<&Paths::json>())
                    .staticMethod("sound", keyLib<&Paths::sound>())
                    .staticMethod("soundRandom",
                                  [](std::vector<Value>& a) {
                                      // Bounds that are not passed count as 0, and the library is
                                      // the fourth argument.
                                      return Value(
                                          Paths::soundRandom(textArg(a, 0), a.size() > 1 ? int(a[1].asInt()) : 0,
                                                             a.size() > 2 ? int(a[2].asInt()) : 0, libArg(a, 3)));
                                  })
                    .staticMethod("music", keyLib<&Paths::music>())
                    .staticMethod("voices", [](std::vector<Value>& a) { return Value(Paths::voices(textArg(a, 0))); })
                    .staticMethod("inst", [](std::vector<Value>& a) { return Value(Paths::inst(textArg(a, 0))); })
                    .staticMethod("image", keyLib<&Paths::image>())
                    .staticMethod("font", [](std::vector<Value>& a) { return Value(Paths::font(textArg(a, 0))); })
                    .staticMethod("getSparrowAtlas",
                                  [](std::vector<Value>& a) {
                                      // The atlas is a shared object rather than text, so it goes
                                      // through the converter for its pointer type.
                                      return eng::ConvOf<std::shared_ptr<FlxAtlasFrames>>::to(
                                          Paths::getSparrowAtlas(textArg(a, 0), libArg(a, 1)));
                                  })
                    .staticMethod("getPackerAtlas", [](std::vector<Value>& a) {
                        return eng::ConvOf<std::shared_ptr<FlxAtlasFrames>>::to(
                            Paths::getPackerAtlas(textArg(a, 0), libArg(a, 1)));
                    }))
