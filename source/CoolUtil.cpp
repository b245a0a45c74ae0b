/*
 * Looks up difficulty names, splits text into trimmed lines and builds number ranges. The
 * difficulty list is the one piece of shared state, and the registration at the end offers it and
 * the functions to by-name callers.
 */
#include "CoolUtil.h"

#include "assets/OpenFLAssets.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "core/Trace.h"

std::vector<std::string> CoolUtil::difficultyArray = {"Easy", "Normal", "Hard"};

std::optional<std::string> CoolUtil::difficultyFromInt(int difficulty) {
    // The sign is tested before the cast, since a negative index would become a huge size_t. With
    // three names, 2 gives "Hard" and 3 gives nullopt.
    if (difficulty < 0 || static_cast<size_t>(difficulty) >= difficultyArray.size()) return std::nullopt;
    return difficultyArray[static_cast<size_t>(difficulty)];
}

std::vector<std::string> CoolUtil::coolTextFile(const std::string& path) {
    std::optional<std::string> text = openfl::Assets::getText(path);
    if (!text) {
        TRACE("no text asset " + path);
        return {};
    }
    return eng::text::splitLines(*text);
}

std::vector<std::string> CoolUtil::coolStringFile(const std::string& text) { return eng::text::splitLines(text); }

// The exclusive end comes first: numberArray(5, 2) gives 2, 3, 4, and min >= max gives an empty
// list.
std::vector<int> CoolUtil::numberArray(int max, int min) {
    std::vector<int> out;
    for (int i = min; i < max; ++i) out.push_back(i);
    return out;
}

ECLASS_REGISTER(CoolUtil, .noConstructor()
                              .staticField("difficultyArray", &CoolUtil::difficultyArray)
                              .staticMethod("difficultyFromInt",
                                            [](std::vector<eng::Value>& a) {
                                                // A call without arguments counts as index 0.
                                                auto d = CoolUtil::difficultyFromInt(
                                                    a.empty() ? 0 : static_cast<int>(a[0].asInt()));
                                                return d ? eng::Value(*d) : eng::Value();
                                            })
                              .staticMethod("coolTextFile", &CoolUtil::coolTextFile)
                              .staticMethod("coolStringFile", &CoolUtil::coolStringFile)
                              .staticMethod("numberArray", &CoolUtil::numberArray, {eng::Value(0)}))
