/*
 * Lays out a box, a mark and a label as children of one group and turns mouse clicks on the box or
 * label into a checked state. update feeds the hover result to flxui::trackClick, and a completed
 * click goes through setChecked, then the callback, then the UI event bus. The mark's visibility
 * mirrors the checked state, so both change together in setChecked.
 */
#include "flixel/FlxUICheckBox.h"

#include <cmath>

#include "core/Reflection.h"
#include "flixel/FlxG.h"
#include "flixel/FlxUI.h"
#include "flixel/FlxUIStyle.h"
#include "flixel/FlxUIText.h"
#include "input/FlxMouse.h"

FlxUICheckBox::FlxUICheckBox(double px, double py, std::shared_ptr<FlxSprite> box, std::shared_ptr<FlxSprite> check,
                             const std::string& labelText, int labelWidth, std::vector<eng::Value> prm,
                             std::function<void()> cb)
    : FlxUIGroup(px, py), callback(std::move(cb)), params(std::move(prm)) {
    box_ = box ? std::move(box) : std::make_shared<FlxSprite>();
    if (!box) flxui::makeFramedBox(*box_, BOX_SIZE, BOX_SIZE, 0xFFFFFFFF);
    mark_ = check ? std::move(check) : std::make_shared<FlxSprite>();
    if (!check) mark_->makeGraphic(BOX_SIZE - 6, BOX_SIZE - 6, FlxColor(flxui::kLabelDark));
    box_->setPosition(0, 0);
    // Centers the mark in the box, rounded down to whole pixels so it isn't drawn between them.
    mark_->setPosition(std::floor((box_->width - mark_->width) / 2), std::floor((box_->height - mark_->height) / 2));
    double lw = labelWidth > 0 ? labelWidth : 0;
    label_ = std::make_shared<FlxUIText>(box_->width + 4, 0, lw, labelText, 8);
    label_->y = std::floor((box_->height - label_->height) / 2);
    add(box_);
    add(mark_);
    add(label_);
    mark_->visible = false;
}

void FlxUICheckBox::setChecked(bool v) {
    checked_ = v;
    if (mark_) mark_->visible = v;
}

const std::string& FlxUICheckBox::text() const { return label_->text(); }

void FlxUICheckBox::setText(const std::string& t) { label_->setText(t); }

bool FlxUICheckBox::mouseOver() const { return flxui::mouseOver(*box_) || flxui::mouseOver(*label_); }

void FlxUICheckBox::update(double elapsed) {
    FlxUIGroup::update(elapsed);
    if (!FlxG::mouse || !visible) {
        // A press made before the box was hidden must not complete a click once it is shown again.
        pressedOnMe_ = false;
        return;
    }
    bool over = mouseOver();
    const bool clicked = flxui::trackClick(over, pressedOnMe_);
    if (!clicked) return;
    // Keeps the box alive to the end of update, since the callback may drop the last other
    // reference to it.
    auto self = weak_from_this().lock();
    setChecked(!checked_);
    // The copy lets the handler reassign callback while it is running.
    auto fn = callback;
    if (fn) fn();
    // checked_ is read after the callback, so the event carries any change the callback made with
    // setChecked.
    if (broadcastToFlxUI) FlxUI::event(CLICK_EVENT, this, eng::Value(checked_), params);
}

ECLASS_REGISTER(FlxUICheckBox, .construct([](std::vector<eng::Value>&) {
                                   return std::make_shared<FlxUICheckBox>();
                               }).property("checked", &FlxUICheckBox::checked, &FlxUICheckBox::setChecked))
