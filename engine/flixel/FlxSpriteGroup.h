#pragma once
// A sprite that holds sprites: moving it moves its members, and its alpha, visibility, scroll
// factor and cameras pass on to them. Member positions are kept relative to the group: a change of
// the group's x/y/alpha is applied to the members on the next update/draw, or at once through the
// setters here.
#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "flixel/FlxGroup.h"
#include "flixel/FlxSprite.h"

template <typename T>
class FlxTypedSpriteGroup : public FlxSprite {
public:
    FlxTypedSpriteGroup(double x = 0, double y = 0, int maxSize = 0);
    ~FlxTypedSpriteGroup() override;

    // The members; use add/remove here so positions stay relative.
    std::shared_ptr<FlxTypedGroup<T>> group;
    std::vector<std::shared_ptr<T>>& members() { return group->members; }
    int length() const { return group->length(); }

    // The member's x/y are taken as relative to the group and shifted by the group's position.
    std::shared_ptr<T> add(std::shared_ptr<T> sprite);
    // Adds the sprites in order as add() would, with one pass over the members for all of them
    // (add() passes over the members for each sprite).
    void addAll(const std::vector<std::shared_ptr<T>>& sprites);
    std::shared_ptr<T> insert(int position, std::shared_ptr<T> sprite);
    std::shared_ptr<T> remove(const std::shared_ptr<T>& sprite, bool splice = false);
    void clear() { group->clear(); }
    void forEach(const std::function<void(const std::shared_ptr<T>&)>& fn) { group->forEach(fn); }
    void forEachAlive(const std::function<void(const std::shared_ptr<T>&)>& fn) { group->forEachAlive(fn); }

    // Applies changed group values (position, alpha, visibility, scroll factor, cameras) to members.
    // The group's width and height are the span of its existing members (0 when it has none), kept
    // current by add/insert/remove and sync, so centring and placing beside a group see its size.
    void sync();

    void update(double elapsed) override;
    void draw() override;
    void kill() override;
    void revive() override;
    void destroy() override;

private:
    void apply(T& m, double dx, double dy);
    void updateBounds();
    double lastX_ = 0, lastY_ = 0, lastAlpha_ = 1;
    FlxPoint lastScroll_{1, 1};
};

using FlxSpriteGroup = FlxTypedSpriteGroup<FlxSprite>;

#include "flixel/FlxSpriteGroup.inl"
