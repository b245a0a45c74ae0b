// The by-name registry holds every class the game reaches by name. Classes register themselves
// from static initialisers, so an object file that nothing calls directly is kept only because the
// programs link the modules as whole archives (link_whole in cmake/Modules.cmake); a module or the
// game library left off that list loses its classes without a link error. This program is linked
// the way the game is and names no class below in code, so it sees what the game would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Reflection.h"

namespace {

struct Archive {
    const char* library;
    std::vector<std::string> classes;
};

const std::vector<Archive>& needed() {
    static const std::vector<Archive> v = {
        {"engine_core", {"FlxSave"}},
        {"engine_gfx",
         {"openfl.display.Bitmap", "openfl.display.DisplayObject", "openfl.display.DisplayObjectContainer",
          "openfl.display.FPS", "openfl.net.FileReference", "openfl.display.Shape", "openfl.display.Sprite",
          "openfl.display.Stage", "openfl.text.TextField"}},
        {"engine_input", {"FlxActionDigital", "FlxActionInput", "FlxActionSet"}},
        {"engine_flixel",
         {"FlxAnimation",
          "FlxAtlasFrames",
          "FlxBar",
          "FlxBasic",
          "FlxButton",
          "FlxCamera",
          "FlxFramesCollection",
          "FlxGame",
          "FlxGraphic",
          "FlxGraphicsShader",
          "FlxObject",
          "FlxShaderParameter",
          "FlxSprite",
          "FlxState",
          "FlxSubState",
          "FlxText",
          "FlxTileFrames",
          "FlxTimer",
          "FlxTrail",
          "FlxTransitionableState",
          "FlxTween",
          "FlxTypeText",
          "FlxUI",
          "FlxUIButton",
          "FlxUICheckBox",
          "FlxUIDropDownHeader",
          "FlxUIDropDownMenu",
          "FlxUIGroup",
          "FlxUIInputText",
          "FlxUINumericStepper",
          "FlxUIState",
          "FlxUITabMenu",
          "FlxUIText",
          "NumTween",
          "Transition",
          "TransitionData",
          "VarTween"}},
        {"game",
         {"AlphaCharacter", "Alphabet", "BackgroundDancer", "BackgroundGirls", "Boyfriend", "Caching", "Character",
          "Conductor", "Controls", "ConvertScore", "CoolUtil", "DialogueBox", "DiscordClient", "DocumentClass",
          "EtternaFunctions", "FreeplayState", "GameDimensions", "GameOverSubstate", "GitarooPause", "HealthIcon",
          "HelperFunctions", "Highscore", "KeyBindMenu", "KeyBinds", "LoadingState", "Main", "MainMenuState",
          "ManifestResources", "MenuCharacter", "MenuItem", "MultiCallback", "MusicBeatState", "MusicBeatSubstate",
          "NGio", "Note", "OFLSprite", "OptionsMenu", "Paths", "PauseSubState", "PlayState", "PlayStateChangeables",
          "PlayerSettings", "Ratings", "Section", "Song", "StoryMenuState", "TitleState", "VelkEngineData",
          "WiggleEffect", "WiggleShader",
          // The embedded fonts and texts, found by their generated asset names.
          "haxe.io.Bytes", "lime.text.Font", "__ASSET__assets_fonts_petitinho_ttf", "__ASSET__assets_fonts_pixel_otf",
          "__ASSET__assets_fonts_vcr_ttf", "__ASSET__assets_fonts_fonts_go_here_txt",
          "__ASSET__assets_fonts_petitinho_txt", "__ASSET__OPENFL__assets_fonts_petitinho_ttf",
          "__ASSET__OPENFL__assets_fonts_pixel_otf", "__ASSET__OPENFL__assets_fonts_vcr_ttf"}},
    };
    return v;
}

TEST(RegisteredClasses, EveryClassTheGameReachesByNameIsRegistered) {
    for (const Archive& a : needed()) {
        SCOPED_TRACE(a.library);
        std::vector<std::string> missing;
        for (const std::string& name : a.classes)
            if (!eng::findClass(name)) missing.push_back(name);
        EXPECT_TRUE(missing.empty()) << missing.size() << " of " << a.classes.size() << " classes of " << a.library
                                     << " are not registered (first: " << (missing.empty() ? "" : missing[0])
                                     << "); is the library linked as a whole archive?";
    }
}

// A registered class is usable by name: it knows its own name and its base chain ends in a
// registered root, so a half-linked class (its base's object file dropped) is caught too.
TEST(RegisteredClasses, BaseChainsAreRegistered) {
    for (const Archive& a : needed())
        for (const std::string& name : a.classes) {
            const eng::ClassInfo* c = eng::findClass(name);
            if (!c) continue;  // reported above
            EXPECT_EQ(c->name(), name);
            for (const eng::ClassInfo* b = c->base(); b; b = b->base())
                EXPECT_EQ(eng::findClass(b->name()), b) << name << " derives from unregistered " << b->name();
        }
}

}  // namespace
