#pragma once
// Template bodies of FlxTypedSpriteGroup (included by FlxSpriteGroup.h).

template <typename T>
FlxTypedSpriteGroup<T>::FlxTypedSpriteGroup(double px, double py, int maxSize)
    : FlxSprite(px, py), group(std::make_shared<FlxTypedGroup<T>>(maxSize)) {
  flixelType = FlxType::SPRITEGROUP;
  lastX_ = px;
  lastY_ = py;
}

template <typename T>
FlxTypedSpriteGroup<T>::~FlxTypedSpriteGroup() = default;

template <typename T>
void FlxTypedSpriteGroup<T>::apply(T& m, double dx, double dy) {
  m.x += dx;
  m.y += dy;
}

template <typename T>
void FlxTypedSpriteGroup<T>::sync() {
  double dx = x - lastX_, dy = y - lastY_;
  bool alphaChanged = double(alpha) != lastAlpha_;
  bool scrollChanged = !(scrollFactor == lastScroll_);
  for (auto& m : group->members) {
    if (!m) continue;
    if (dx != 0 || dy != 0) apply(*m, dx, dy);
    if (alphaChanged) {
      // Members keep their own share of the group's alpha.
      double ratio = lastAlpha_ > 0 ? double(m->alpha) / lastAlpha_ : 1.0;
      m->alpha = ratio * double(alpha);
    }
    if (scrollChanged) m->scrollFactor = scrollFactor;
    if (!cameras.empty()) m->cameras = cameras;
  }
  lastX_ = x;
  lastY_ = y;
  lastAlpha_ = alpha;
  lastScroll_ = scrollFactor;
  updateBounds();
}

template <typename T>
void FlxTypedSpriteGroup<T>::updateBounds() {
  bool any = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (auto& m : group->members) {
    if (!m || !m->exists) continue;
    if (!any) {
      minX = m->x;
      minY = m->y;
      maxX = m->x + m->width;
      maxY = m->y + m->height;
      any = true;
      continue;
    }
    minX = std::min(minX, m->x);
    minY = std::min(minY, m->y);
    maxX = std::max(maxX, m->x + m->width);
    maxY = std::max(maxY, m->y + m->height);
  }
  width = any ? maxX - minX : 0;
  height = any ? maxY - minY : 0;
}

template <typename T>
std::shared_ptr<T> FlxTypedSpriteGroup<T>::add(std::shared_ptr<T> sprite) {
  if (!sprite) return sprite;
  sync();
  if (group->contains(sprite)) return sprite;
  sprite->x += x;
  sprite->y += y;
  sprite->alpha = double(sprite->alpha) * double(alpha);
  sprite->scrollFactor = scrollFactor;
  if (!cameras.empty()) sprite->cameras = cameras;
  group->add(sprite);
  updateBounds();
  return sprite;
}

template <typename T>
void FlxTypedSpriteGroup<T>::addAll(const std::vector<std::shared_ptr<T>>& sprites) {
  if (group->maxSize > 0) {
    // A full group still shifts the sprites it refuses, once per attempt: add() keeps that exact.
    for (const auto& sprite : sprites) add(sprite);
    return;
  }
  sync();
  std::unordered_set<const T*> present;
  present.reserve(group->members.size() + sprites.size());
  for (auto& m : group->members)
    if (m) present.insert(m.get());
  std::vector<std::shared_ptr<T>> fresh;
  fresh.reserve(sprites.size());
  for (const auto& sprite : sprites) {
    if (!sprite || !present.insert(sprite.get()).second) continue;
    sprite->x += x;
    sprite->y += y;
    sprite->alpha = double(sprite->alpha) * double(alpha);
    sprite->scrollFactor = scrollFactor;
    if (!cameras.empty()) sprite->cameras = cameras;
    fresh.push_back(sprite);
  }
  group->addAll(fresh);
  updateBounds();
}

template <typename T>
std::shared_ptr<T> FlxTypedSpriteGroup<T>::insert(int position, std::shared_ptr<T> sprite) {
  if (!sprite) return sprite;
  sync();
  if (group->contains(sprite)) return sprite;
  sprite->x += x;
  sprite->y += y;
  sprite->alpha = double(sprite->alpha) * double(alpha);
  sprite->scrollFactor = scrollFactor;
  if (!cameras.empty()) sprite->cameras = cameras;
  group->insert(position, sprite);
  updateBounds();
  return sprite;
}

template <typename T>
std::shared_ptr<T> FlxTypedSpriteGroup<T>::remove(const std::shared_ptr<T>& sprite, bool splice) {
  if (!sprite || !group->contains(sprite)) return sprite;
  sync();
  sprite->x -= x;
  sprite->y -= y;
  group->remove(sprite, splice);
  updateBounds();
  return sprite;
}

template <typename T>
void FlxTypedSpriteGroup<T>::update(double elapsed) {
  sync();
  // The group's own motion moves the members through sync on the next frame.
  FlxObject::update(elapsed);
  group->update(elapsed);
  sync();
}

template <typename T>
void FlxTypedSpriteGroup<T>::draw() {
  sync();
  group->draw();
}

template <typename T>
void FlxTypedSpriteGroup<T>::kill() {
  group->kill();
  FlxBasic::kill();
}

template <typename T>
void FlxTypedSpriteGroup<T>::revive() {
  group->revive();
  FlxBasic::revive();
}

template <typename T>
void FlxTypedSpriteGroup<T>::destroy() {
  if (destroyed_) return;
  group->destroy();
  FlxSprite::destroy();
}
