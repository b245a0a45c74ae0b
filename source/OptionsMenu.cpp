/*
 * Runs the options screen in two levels: a list of categories, and the entries of the one chosen.
 * `isCat`, `currentSelectedCat` and `curSelected` say where the user is, and row i on screen
 * stands for element i of the list being shown. A change of level therefore sets these fields,
 * rebuilds the rows, and ends with changeSelection(0), which renews the description, the bottom
 * line and the highlighting. Each update takes back, up and down, left and right, reset and accept
 * in that order, then offers the save slot for writing. Left and right step the selected entry if
 * it accepts values, and the note offset otherwise.
 */
#include "OptionsMenu.h"

#include "Alphabet.h"
#include "Controls.h"
#include "FreeplayState.h"
#include "HelperFunctions.h"
#include "MainMenuState.h"
#include "Paths.h"
#include "PlayerSettings.h"
#include "core/FlxSave.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "flixel/FlxEase.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGroup.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTween.h"
#include "input/FlxGamepad.h"
#include "input/FlxGamepadInputID.h"
#include "input/FlxGamepadManager.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"

// Weak, so that entries can reach the open menu without keeping it alive after the state is
// dropped.
std::weak_ptr<OptionsMenu> OptionsMenu::instance;
// Shared by the whole class, so code that touches it tests for null: it is empty before the first
// create() and after destroy().
std::shared_ptr<FlxText> OptionsMenu::versionShit;

namespace {

// Without a save object or a stored key the offset is 0.
double savedOffset() { return FlxG::save ? FlxG::save->get("offset").asFloat(0) : 0; }

// With no save object the change is dropped; unlike the entries' own writes, this does not create
// one.
void setOffset(double v) {
    if (FlxG::save) FlxG::save->set("offset", v);
}

// Wraps the entries in a shared list, the form a category holds. The order given here is the order
// of the rows.
std::shared_ptr<OptionList> list(std::initializer_list<std::shared_ptr<Option>> entries) {
    return std::make_shared<OptionList>(entries);
}

}  // namespace

// [SECTION] Construction: the category lists, built afresh for every visit

OptionsMenu::OptionsMenu(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)) {
    using O = Option;
    // May be null when there is no first player. The key-binding entry only stores the pointer, so
    // the menu can still be built.
    auto controls = PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
    // O::make computes each row text while the entry is built, so the settings must be loaded
    // before this constructor runs. Later changes reach a row text only through the entry's own
    // press().
    options = {
        std::make_shared<OptionCategory>(
            "Gameplay",
            list({O::make<DFJKOption>(controls), O::make<DownscrollOption>("Change the layout of the strumline."),
                  O::make<GhostTapOption>("Ghost Tapping is when you tap a direction and it doesn't give you a miss."),
                  O::make<Judgement>("Customize your Hit Timings (LEFT or RIGHT)"),
                  O::make<FPSCapOption>("Cap your FPS"),
                  O::make<ScrollSpeedOption>("Change your scroll speed (1 = Chart dependent)"),
                  O::make<AccuracyDOption>(
                      "Change how accuracy is calculated. (Accurate = Simple, Complex = Milisecond Based)"),
                  O::make<ResetButtonOption>("Toggle pressing R to gameover."),
                  O::make<CustomizeGameplay>("Drag'n'Drop Gameplay Modules around to your preference")})),
        std::make_shared<OptionCategory>(
            "Appearance",
            list({O::make<NewBF>("Allows you to have a cooler mic B)"),
                  O::make<PissArrow>("Changes the arrow splashes"),
                  O::make<Deuteranopia>("Applies deuteranopia/red-green filters to view the game"),
                  O::make<Protanopia>("Applies protanopia/blue-green filters to view the game"),
                  O::make<Tritanopia>("Applies tritanopia/blue-yellow filters to view the game"),
                  O::make<DistractionsAndEffectsOption>("Toggle stage distractions that can hinder your gameplay."),
                  O::make<CamZoomOption>("Toggle the camera zoom in-game."),
                  O::make<RainbowFPSOption>("Make the FPS Counter Rainbow"),
                  O::make<AccuracyOption>("Display accuracy information."),
                  O::make<NPSDisplayOption>("Shows your current Notes Per Second."),
                  O::make<SongPositionOption>("Show the songs current position (as a bar)"),
                  O::make<CpuStrums>("CPU's strumline lights up when a note hits it.")})),
        std::make_shared<OptionCategory>(
            "Misc",
            list({O::make<FPSOption>("Toggle the FPS Counter"), O::make<ReplayOption>("View replays"),
                  O::make<FlashingLightsOption>("Toggle flashing lights that can cause epileptic seizures and strain."),
                  O::make<WatermarkOption>("Enable and disable all watermarks from the engine."),
                  O::make<ScoreScreen>("Show the score screen after the end of a song"),
                  O::make<ShowInput>("Display every single input in the score screen."),
                  O::make<Optimization>("No backgrounds, no characters, centered notes, no player 2."),
                  O::make<BotPlay>("Showcase your charts and mods with autoplay.")})),
    };
    // Built in both modes, because the mode is not final until create() reads the flag again.
    challenges = {
        std::make_shared<OptionCategory>("Challenges",
                                         list({O::make<ContShake>("World will shake violently"),
                                               O::make<HellPer>("You don't sick a note? You fucking die."),
                                               O::make<Degen>("Your health will slowly degenerate over time."),
                                               O::make<Sorry>("We'll add more soon!")})),
    };
    // A first value only, so that categories() has an answer before create().
    chalMode = FreeplayState::isChallenge;
}

// The rows and the accept key both take their list from here, so an index on screen always refers
// to the list of the present mode. Changing `chalMode` without calling showCategories() would
// break that match.
const std::vector<std::shared_ptr<OptionCategory>>& OptionsMenu::categories() const {
    return chalMode ? challenges : options;
}

// [SECTION] Create

void OptionsMenu::create() {
    // shared_from_this() needs an owning shared_ptr, which does not exist yet during construction,
    // so the instance is published here.
    instance = std::static_pointer_cast<OptionsMenu>(shared_from_this());
    // Free play builds this screen first and sets the flag after, in the same frame (so that a song
    // started in that frame can still win): the flag as it stands now decides the mode.
    chalMode = FreeplayState::isChallenge;

    auto menuBG = std::make_shared<FlxSprite>(0, 0);
    menuBG->loadGraphic(Paths::image("menuDesat"));
    // Picks the tint by mode, so it has to follow the reading of the flag above.
    menuBG->color = FlxColor(chalMode ? 0xFFBC3823u : 0xFFEA71FDu);
    // Drawn a tenth larger than the image, for example 1100 wide for 1000. The hitbox is updated
    // before centring because the centring works from the object's size, which the scaling alone
    // leaves at the old value.
    menuBG->setGraphicSize(static_cast<int>(menuBG->width * 1.1));
    menuBG->updateHitbox();
    menuBG->screenCenter();
    menuBG->antialiasing = true;
    add(menuBG);

    // Installed once here and then driven by update() every frame, even while input is off.
    colorFilters.addFilter("Grayscale");
    colorFilters.install();

    // The group joins the scene before the border and the text, so the rows are drawn beneath
    // them. Later lists only replace its members, which keeps that order.
    grpControls = std::make_shared<FlxTypedGroup<Alphabet>>();
    add(grpControls);
    showCategories();

    // A placeholder that stays until the first changeSelection(); it must be set before the line
    // below is composed.
    currentDescription = "none";

    // Starts 40 pixels below the screen and is raised by the tween: at a height of 720 it moves
    // from 760 to 702.
    versionShit =
        std::make_shared<FlxText>(5, FlxG::height + 40, 0,
                                  kOffsetPrefix + eng::formatReal(HelperFunctions::truncateFloat(savedOffset(), 2)) +
                                      kDescriptionSep + currentDescription,
                                  12);
    versionShit->scrollFactor = {0, 0};
    versionShit->setFormat("VCR OSD Mono", 16, FlxColor::WHITE, FlxTextAlign::LEFT, FlxTextBorderStyle::OUTLINE,
                           FlxColor::BLACK);

    blackBorder = std::make_shared<FlxSprite>(-30, FlxG::height + 40);
    // Measured from the text, so it comes after setFormat() has fixed the font and size. The extra
    // 900 pixels leave room for longer descriptions, since the border is not resized when the text
    // changes.
    blackBorder->makeGraphic(static_cast<int>(versionShit->width + 900), static_cast<int>(versionShit->height + 600),
                             FlxColor::BLACK);
    blackBorder->alpha = 0.5;
    // Added before the text, so the half-transparent black lies behind the letters.
    add(blackBorder);
    add(versionShit);

    TweenOptions ease;
    ease.ease = FlxEase::elasticInOut;
    // Both tweens share target, duration and easing, so the text and its border move as one.
    FlxTween::tween(versionShit, {{"y", double(FlxG::height - 18)}}, 2, ease);
    FlxTween::tween(blackBorder, {{"y", double(FlxG::height - 18)}}, 2, ease);

    MusicBeatState::create();
}

void OptionsMenu::destroy() {
    // The line goes with its screen; the next screen's create makes its own.
    versionShit.reset();
    MusicBeatState::destroy();
}

// [SECTION] Rows and the selection

void OptionsMenu::showRows(const std::vector<std::string>& texts) {
    // Replaces all rows. `curSelected` is left alone and may point past the new list, so callers
    // reset it and then call changeSelection(0).
    grpControls->clear();
    for (size_t i = 0; i < texts.size(); ++i) {
        // Rows begin 70 pixels apart at 30, 100, 170 and so on. The targetY set here counts from
        // the first row; changeSelection() makes it count from the selected one.
        auto row = std::make_shared<Alphabet>(0, 30 + 70.0 * double(i), texts[i], true, false);
        row->isMenuItem = true;
        row->targetY = double(i);
        grpControls->add(row);
    }
}

// Takes the names from the list of the present mode, so `chalMode` must be settled before the
// call.
void OptionsMenu::showCategories() {
    std::vector<std::string> names;
    for (const auto& cat : categories()) names.push_back(cat->getName());
    showRows(names);
}

// Gives null on the category level and for an index outside the entries, as in an empty category,
// so callers need just one null test.
std::shared_ptr<Option> OptionsMenu::selectedOption() const {
    if (!isCat || !currentSelectedCat) return nullptr;
    OptionList& entries = currentSelectedCat->getOptions();
    if (curSelected < 0 || curSelected >= int(entries.size())) return nullptr;
    return entries[size_t(curSelected)];
}

std::string OptionsMenu::bottomLine() {
    auto opt = selectedOption();
    // The getAccept() test is what keeps getValue() from throwing for toggles and screen openers.
    // Those entries, and the category level, show the note offset instead.
    if (opt && opt->getAccept()) return opt->getValue() + kDescriptionSep + currentDescription;
    return kOffsetPrefix + eng::formatReal(HelperFunctions::truncateFloat(savedOffset(), 2)) + kDescriptionSep +
           currentDescription;
}

void OptionsMenu::changeSelection(int change) {
    FlxG::sound->play(Paths::sound("scrollMenu"), 0.4);

    // The count comes from the rows on screen, so the rows must be rebuilt before this is called
    // for a new list.
    const int count = grpControls ? grpControls->length() : 0;
    curSelected += change;
    // Wraps at both ends: with nine rows, -1 becomes 8 and 9 becomes 0. With no rows the index
    // ends at -1 or 0, and selectedOption() turns either into null.
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    auto opt = selectedOption();
    // Set before bottomLine(), which reads it.
    currentDescription = isCat ? (opt ? opt->getDescription() : std::string()) : "Please select a category";
    if (versionShit) versionShit->setText(bottomLine());

    int i = 0;
    // Positions are relative to the selection: with row 2 selected, the rows get -2, -1, 0, 1 and
    // so on, and the one at 0 is fully opaque. Empty slots are skipped without being counted. A
    // change of 0 thus serves to highlight freshly built rows.
    for (auto& row : grpControls->members) {
        if (!row) continue;
        row->targetY = double(i - curSelected);
        row->alpha = row->targetY == 0 ? 1 : 0.6;
        ++i;
    }
}

// [SECTION] Update

void OptionsMenu::update(double elapsed) {
    MusicBeatState::update(elapsed);

    colorFilters.update();

    // Gates all input of this screen; the filters above and the save at the end run regardless.
    if (acceptInput) {
        auto c = controls();
        FlxKeyboard* keys = FlxG::keys.get();
        const bool back = c && c->get_BACK();

        if (back && !isCat) {
            if (chalMode) {
                // The shared flag is cleared along with the local one, so the next visit opens the
                // ordinary options unless free play sets it again.
                chalMode = false;
                FreeplayState::isChallenge = false;
                FlxG::switchState(std::make_shared<FreeplayState>());
            } else {
                FlxG::switchState(std::make_shared<MainMenuState>());
            }
        } else if (back) {
            // The level is changed before changeSelection(0), so that it finds no selected entry
            // and asks for a category. The rows are rebuilt before it too, because it counts them.
            // The selection returns to the first category, not the one just left.
            isCat = false;
            currentSelectedCat = nullptr;
            showCategories();
            curSelected = 0;
            changeSelection(0);
        }

        // There may be no gamepad manager, or no pad used yet; the keyboard is handled below in
        // either case.
        if (auto pad = FlxG::gamepads ? FlxG::gamepads->lastActive : nullptr) {
            if (pad->justPressed(FlxGamepadInputID::DPAD_UP)) {
                FlxG::sound->play(Paths::sound("scrollMenu"));
                changeSelection(-1);
            }
            if (pad->justPressed(FlxGamepadInputID::DPAD_DOWN)) {
                FlxG::sound->play(Paths::sound("scrollMenu"));
                changeSelection(1);
            }
        }

        // Two separate tests: if both keys go down in one frame, the moves cancel out.
        if (keys && keys->justPressed(FlxKey::UP)) changeSelection(-1);
        if (keys && keys->justPressed(FlxKey::DOWN)) changeSelection(1);

        if (keys) {
            const bool shift = keys->pressed(FlxKey::SHIFT);
            // Fetched after the up and down keys, so a step goes to the entry selected in this
            // same frame.
            auto opt = selectedOption();
            if (opt && opt->getAccept()) {
                // Holding shift steps once per update for as long as the arrow is down; without it
                // each key press steps once. With the cap at 60 and a maximum of 285, holding
                // shift and right reaches the top in 23 updates. The return values are ignored
                // because the bottom line is rewritten below anyway.
                if (shift) {
                    if (keys->pressed(FlxKey::RIGHT)) opt->right();
                    if (keys->pressed(FlxKey::LEFT)) opt->left();
                } else {
                    if (keys->justPressed(FlxKey::RIGHT)) opt->right();
                    if (keys->justPressed(FlxKey::LEFT)) opt->left();
                }
            } else if (shift) {
                // Reached when no value entry is selected, which includes the category level.
                // Right takes precedence when both arrows are held.
                if (keys->pressed(FlxKey::RIGHT))
                    setOffset(savedOffset() + 0.1);
                else if (keys->pressed(FlxKey::LEFT))
                    setOffset(savedOffset() - 0.1);
            } else if (keys->justPressed(FlxKey::RIGHT)) {
                setOffset(savedOffset() + 0.1);
            } else if (keys->justPressed(FlxKey::LEFT)) {
                setOffset(savedOffset() - 0.1);
            }
        }

        // Rebuilt on every update with input on, so a step made above is shown in the same frame.
        if (versionShit) versionShit->setText(bottomLine());

        // Clears the note offset whichever row is selected; the entries' own values are not
        // touched.
        if (c && c->get_RESET()) setOffset(0);

        if (c && c->get_ACCEPT()) {
            if (isCat) {
                if (auto opt = selectedOption()) {
                    // True means the entry has already refreshed its `display`, so the row can be
                    // retyped from it. The index and null tests guard the row, which is looked up
                    // separately from the entry.
                    if (opt->press()) {
                        auto& rows = grpControls->members;
                        if (curSelected < int(rows.size()) && rows[size_t(curSelected)])
                            rows[size_t(curSelected)]->reType(opt->getDisplay());
                        TRACE(opt->getDisplay());
                    }
                }
                // Renews the bottom line and the highlighting after any press, including one that
                // returned false.
                changeSelection(0);
            } else if (curSelected >= 0 && curSelected < int(categories().size())) {
                // The shared pointer keeps the category alive while its entries are shown.
                currentSelectedCat = categories()[size_t(curSelected)];
                isCat = true;
                std::vector<std::string> texts;
                // Uses the text cached in each entry, which the last press() refreshed. A toggle
                // changed earlier in this visit therefore shows its new state when the category is
                // opened again.
                for (const auto& opt : currentSelectedCat->getOptions()) texts.push_back(opt->getDisplay());
                showRows(texts);
                // The index still refers to the category list here. It is reset before
                // changeSelection(0), so that the first entry supplies the description.
                curSelected = 0;
                changeSelection(0);
            }
        }
    }

    // Written only when the content changed since the last write; the settings on disk are the same
    // as with a write every frame.
    if (FlxG::save) FlxG::save->flushIfChanged();
}

// Makes the state reachable by name. The filter names go through menu_filters accessors instead of
// plain fields, and changeSelection has a default argument of 0, so calling it by name without an
// argument just refreshes the current row.
ECLASS_REGISTER(
    OptionsMenu,
    .constructor<std::shared_ptr<TransitionData>, std::shared_ptr<TransitionData>>()
        .field("isCat", &OptionsMenu::isCat)
        .propertyFn("onlyonce1", &menu_filters::getOnce<OptionsMenu, 0>, &menu_filters::setOnce<OptionsMenu, 0>)
        .propertyFn("onlyonce2", &menu_filters::getOnce<OptionsMenu, 1>, &menu_filters::setOnce<OptionsMenu, 1>)
        .propertyFn("onlyonce3", &menu_filters::getOnce<OptionsMenu, 2>, &menu_filters::setOnce<OptionsMenu, 2>)
        .propertyFn("onlyonce4", &menu_filters::getOnce<OptionsMenu, 3>, &menu_filters::setOnce<OptionsMenu, 3>)
        .propertyFn("filters", &menu_filters::getFilters<OptionsMenu>, &menu_filters::setFilters<OptionsMenu>)
        .field("currentDescription", &OptionsMenu::currentDescription)
        .field("acceptInput", &OptionsMenu::acceptInput)
        .field("chalMode", &OptionsMenu::chalMode)
        .field("curSelected", &OptionsMenu::curSelected)
        .field("grpControls", &OptionsMenu::grpControls)
        .propertyFn("filterMap", &menu_filters::getFilterMap<OptionsMenu>, &menu_filters::setFilterMap<OptionsMenu>)
        .field("blackBorder", &OptionsMenu::blackBorder)
        .staticProperty(
            "instance",
            [] {
                // Readers get the live menu or a null value, not the weak pointer itself.
                // Assigning through the setter stores a weak reference again, so it does not keep
                // a menu alive.
                auto m = OptionsMenu::instance.lock();
                return m ? eng::Value(std::static_pointer_cast<eng::Object>(m)) : eng::Value();
            },
            [](const eng::Value& v) { OptionsMenu::instance = v.asObjectOf<OptionsMenu>(); })
        .staticField("versionShit", &OptionsMenu::versionShit)
        .method("changeSelection", &OptionsMenu::changeSelection, {eng::Value(0)}))
