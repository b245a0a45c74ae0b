#pragma once
// FlxButton: a clickable box with a text label, drawn in the engine's own flat look (a light box with
// a dark frame; lighter under the mouse, darker while held).
//
//   auto save = std::make_shared<FlxButton>(110, 8, "Save", [this] { saveLevel(); });
//   panel->add(save);
//   auto next = std::make_shared<FlxButton>(save->x + save->width + 10, save->y, "Reload Audio", ...);
//
// Default size 80 by 20. A click is a left press that starts on the button and is released over it;
// onClick runs at the release (in the button's update). The mouse is tested through the button's
// camera and scroll factor, so buttons fixed to the screen work under a moving camera. `color` tints
// the box (the label keeps its own colour). Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "flixel/FlxSprite.h"

class FlxText;

class FlxButton : public FlxSprite {
    ECLASS(FlxButton, FlxSprite)
public:
    static constexpr int NORMAL = 0;
    static constexpr int HIGHLIGHT = 1;
    static constexpr int PRESSED = 2;
    static constexpr int DEFAULT_WIDTH = 80;
    static constexpr int DEFAULT_HEIGHT = 20;

    FlxButton(double x = 0, double y = 0, const std::string& text = "", std::function<void()> onClick = {});
    ~FlxButton() override;

    // The label, centred on the box; null after destroy().
    std::shared_ptr<FlxText> label;
    // Runs when the button is clicked.
    std::function<void()> onClick;
    // NORMAL, HIGHLIGHT (mouse over) or PRESSED (held after a press that started on it).
    int status = NORMAL;

    const std::string& text() const;
    void setText(const std::string& text);
    // New box size (at least 1 by 1); the label is re-centred and wraps at the new width.
    void resize(double width, double height);

    void update(double elapsed) override;
    void draw() override;
    void destroy() override;

protected:
    // Called at a click, after onClick (FlxUIButton sends its event here).
    virtual void onClicked() {}
    void placeLabel();
    void makeBox(int w, int h);

private:
    bool pressedOnMe_ = false;
};
