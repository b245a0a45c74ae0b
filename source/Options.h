#pragma once
// The entries of the options menu and their categories.
//
// Every entry derives from Option and is one of three kinds:
//   toggle        press() flips a Bool save key (or a static) and refreshes `display`; returns true.
//   screen opener press() opens another screen or sub-state and returns false.
//   value entry   acceptValues is true: LEFT/RIGHT call left()/right(), the menu shows getValue().
// An entry's row text is computed from the save slot while it is built. The base cannot call the
// most-derived updateDisplay() from its own constructor, so entries are built in two steps:
// Option::make<T>(args...) constructs and then runs init(), which sets `display`. updateDisplay()
// reads only the save slot and statics, never fields the derived constructor sets.
//
// Save keys are fields of FlxG::save; a missing Bool key reads as off. Nothing here flushes the
// slot: the options menu writes it when its content changed. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Controls;

class Option {
public:
    Option() = default;
    virtual ~Option() = default;
    Option(const Option&) = delete;
    Option& operator=(const Option&) = delete;

    // Builds an entry and runs its second construction step.
    template <class T, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        auto o = std::make_shared<T>(std::forward<Args>(args)...);
        o->init();
        return o;
    }
    // Second construction step: display = the most-derived updateDisplay().
    void init();

    // The five operations the menu drives. The base versions throw eng::Error("stub!").
    virtual std::string getValue();
    virtual bool press();
    virtual std::string updateDisplay();
    virtual bool left();
    virtual bool right();

    const std::string& getDisplay() const { return display; }
    bool getAccept() const { return acceptValues; }
    const std::string& getDescription() const { return description; }

    std::string description;
    std::string display;
    bool acceptValues = false;
};

using OptionList = std::vector<std::shared_ptr<Option>>;

// A named list of entries. The list is held by reference: getOptions() is the very list given.
class OptionCategory {
public:
    OptionCategory(std::string catName, std::shared_ptr<OptionList> options);

    const std::string& getName() const { return _name; }
    OptionList& getOptions() { return *_options; }
    const std::shared_ptr<OptionList>& optionList() const { return _options; }
    void addOption(std::shared_ptr<Option> opt);
    // Removes the first element equal to opt; nothing when it is absent.
    void removeOption(const std::shared_ptr<Option>& opt);

private:
    std::shared_ptr<OptionList> _options;
    std::string _name = "New Category";
};

// Display refresh rate the FPS cap offers: the current window's display mode; 60 when there is no
// window or the display reports 0 or less. Tests replace `source`.
struct DisplayRefreshRate {
    static std::function<int()> source;
    static int get();
};

// [SECTION] Gameplay

class DFJKOption : public Option {
public:
    explicit DFJKOption(std::shared_ptr<Controls> controls) : controls(std::move(controls)) {}
    bool press() override;
    std::string updateDisplay() override;
    std::shared_ptr<Controls> controls;
};

class DownscrollOption : public Option {
public:
    explicit DownscrollOption(std::string desc) { description = std::move(desc); }
    bool press() override;
    std::string updateDisplay() override;
};

class GhostTapOption : public Option {
public:
    explicit GhostTapOption(std::string desc) { description = std::move(desc); }
    bool press() override;
    std::string updateDisplay() override;
};

// The hit window in frames (1..20, the engine settings' range), saved as `frames` and applied to the
// song clock.
class Judgement : public Option {
public:
    explicit Judgement(std::string desc) {
        description = std::move(desc);
        acceptValues = true;
    }
    std::string getValue() override;
    bool press() override;
    std::string updateDisplay() override;
    bool left() override;
    bool right() override;
};

// The frame-rate cap, saved as `fpsCap`. Values stay within the range of the engine settings'
// table (60..285), the range start-up keeps: stepping stops at 285, and stepping below 60 selects
// the display's refresh rate (held within the range).
class FPSCapOption : public Option {
public:
    explicit FPSCapOption(std::string desc) {
        description = std::move(desc);
        acceptValues = true;
    }
    std::string getValue() override;
    bool press() override;
    std::string updateDisplay() override;
    bool left() override;
    bool right() override;
};

// The note speed multiplier (1..4, the engine settings' range, in steps of 0.1), saved as `scrollSpeed`.
class ScrollSpeedOption : public Option {
public:
    explicit ScrollSpeedOption(std::string desc) {
        description = std::move(desc);
        acceptValues = true;
    }
    std::string getValue() override;
    bool press() override;
    std::string updateDisplay() override;
    bool left() override;
    bool right() override;
};

class AccuracyDOption : public Option {
public:
    explicit AccuracyDOption(std::string desc) { description = std::move(desc); }
    bool press() override;
    std::string updateDisplay() override;
};

class ResetButtonOption : public Option {
public:
    explicit ResetButtonOption(std::string desc) { description = std::move(desc); }
    bool press() override;
    std::string updateDisplay() override;
};

class CustomizeGameplay : public Option {
public:
    explicit CustomizeGameplay(std::string desc) { description = std::move(desc); }
    bool press() override;
    std::string updateDisplay() override;
};

// [SECTION] Appearance

// The player's microphone sprite sheet; locked (and kept off) until the modification's week is done.
class NewBF : public Option {
public:
    explicit NewBF(std::string desc) { description = std::move(desc); }
    bool press() override;
    std::string updateDisplay() override;
};

#define VQ_DESCRIBED_OPTION(Name)                                          \
    class Name : public Option {                                           \
    public:                                                                \
        explicit Name(std::string desc) { description = std::move(desc); } \
        bool press() override;                                             \
        std::string updateDisplay() override;                              \
    };

VQ_DESCRIBED_OPTION(PissArrow)
VQ_DESCRIBED_OPTION(Deuteranopia)
VQ_DESCRIBED_OPTION(Protanopia)
VQ_DESCRIBED_OPTION(Tritanopia)
VQ_DESCRIBED_OPTION(Inverted)
VQ_DESCRIBED_OPTION(DistractionsAndEffectsOption)
VQ_DESCRIBED_OPTION(CamZoomOption)
VQ_DESCRIBED_OPTION(RainbowFPSOption)
VQ_DESCRIBED_OPTION(AccuracyOption)
VQ_DESCRIBED_OPTION(NPSDisplayOption)
VQ_DESCRIBED_OPTION(SongPositionOption)
VQ_DESCRIBED_OPTION(CpuStrums)

// Opens the key-binding sub-state, like DFJKOption.
class Colorblind : public Option {
public:
    Colorblind(std::string desc, std::shared_ptr<Controls> controls) : controls(std::move(controls)) {
        description = std::move(desc);
    }
    bool press() override;
    std::string updateDisplay() override;
    std::shared_ptr<Controls> controls;
};

// [SECTION] Misc

VQ_DESCRIBED_OPTION(FPSOption)
VQ_DESCRIBED_OPTION(ReplayOption)
VQ_DESCRIBED_OPTION(FlashingLightsOption)
VQ_DESCRIBED_OPTION(WatermarkOption)
VQ_DESCRIBED_OPTION(ScoreScreen)
VQ_DESCRIBED_OPTION(ShowInput)
VQ_DESCRIBED_OPTION(Optimization)
VQ_DESCRIBED_OPTION(BotPlay)

// [SECTION] Challenges (statics of PlayState, never saved)

VQ_DESCRIBED_OPTION(ContShake)
VQ_DESCRIBED_OPTION(HellPer)
VQ_DESCRIBED_OPTION(Degen)
VQ_DESCRIBED_OPTION(Sorry)
VQ_DESCRIBED_OPTION(RandomPiss)
VQ_DESCRIBED_OPTION(PPSpeed)
VQ_DESCRIBED_OPTION(NoArrows)
VQ_DESCRIBED_OPTION(KeyFuck)
VQ_DESCRIBED_OPTION(TestChal)
VQ_DESCRIBED_OPTION(Loop)
VQ_DESCRIBED_OPTION(DoubleArrows)

// Starts the offset test on the "Tutorial" chart.
VQ_DESCRIBED_OPTION(OffsetMenu)

#undef VQ_DESCRIBED_OPTION
