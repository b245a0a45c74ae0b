#pragma once
// The stages as data: one row per stage, one prop row per sprite in drawing order. The play screen
// looks up the requested stage here and has StageBuilder build its props.
#include <optional>
#include <string>
#include <vector>

class StageData {
public:
    // How a prop row is built.
    enum class Kind {
        picture,  // one image as the whole graphic
        sparrow,  // an image with its sparrow frame list
        packer,   // an image with its packer frame list
        lights,   // a group of `count` pictures, asset key + index
        dancers,  // a group of `count` background dancers
        girls,    // the school's background crowd
        sound,    // a sound put in the engine's sound list (no sprite)
    };
    // The play screen's member a prop fills; `none` for a sprite only the stage holds.
    enum class Member {
        none,
        halloweenBG,
        phillyCityLights,
        phillyTrain,
        trainSound,
        limo,
        grpLimoDancers,
        fastCar,
        upperBoppers,
        bottomBoppers,
        santa,
        bgGirls,
    };
    // One axis of a position: `value`, added to the same axis of the earlier row named `from` when set.
    struct Coord {
        double value = 0;
        const char* from = nullptr;
    };
    struct Animation {
        const char* name;
        const char* prefix;  // atlas prefix; nullptr: frames 0 to `lastFrame` of the frame list
        double fps = 30;
        bool looped = true;
        int lastFrame = -1;
    };
    // What a sprite's width is sized from, before its hitbox is updated.
    enum class SizeFrom {
        none,
        frameWidth,  // the integer part of factor × its frame width, at once
        pixelZoom,   // the integer part of its width × the play screen's pixel zoom, at once
        stageWidth,  // the integer part of factor × the stage's base width, after all rows
    };
    struct Size {
        SizeFrom from = SizeFrom::none;
        double factor = 0;
    };
    struct Prop {
        Kind kind = Kind::picture;
        Member member = Member::none;
        const char* name = "";  // what the row is; later rows place themselves from it
        const char* asset = "";
        Coord x{}, y{};
        double scrollX = 1, scrollY = 1;
        std::vector<Animation> animations{};
        const char* play = nullptr;  // animation played once built
        bool antialiasing = false;
        bool still = false;  // not updated each frame
        bool hidden = false;
        Size size{};
        double scale = 1;           // both axes, hitbox left as it is
        bool distractions = false;  // added only with the "distractions" setting on (built in any case)
        bool added = true;          // false: built here, added by the play screen's set-up
        int count = 1;              // groups: members, each `stepX` right of the one before
        double stepX = 0;
        const char* scaredOnSong = nullptr;  // girls: scared at once in this song folder (with distractions)
    };

    const char* requested = "";       // the chart's stage id
    const char* curStage = "";        // the id the play screen keeps
    std::optional<double> camZoom{};  // unset: the play screen's zoom stays
    const char* library = nullptr;    // nullptr: the default library rules
    bool halloween = false;           // sets the play screen's halloween flags
    // The base width of `stageWidth` sizes: the integer part of `baseFactor` × the width of the row named `baseFrom`.
    const char* baseFrom = nullptr;
    double baseFactor = 0;
    std::vector<Prop> props{};

    // Every stage; the last row is the default stage.
    static const std::vector<StageData>& all();
    // The stage for a requested id; an id no stage knows gives the default stage.
    static const StageData& find(const std::string& requested);
};
