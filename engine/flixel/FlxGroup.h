#pragma once
// Ordered member lists. Members update and draw in slot order. remove() without splice leaves an
// empty slot that the next add() reuses; with splice the slot goes and later members move up.
// Members may be added or removed while the group updates, draws or runs forEach: a removed member
// that was not reached yet is skipped, no member is visited twice, and none is skipped otherwise.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "flixel/FlxBasic.h"

enum class FlxSortOrder { ASCENDING = -1, DESCENDING = 1 };

template <typename T>
class FlxTypedGroup : public FlxBasic {
public:
    explicit FlxTypedGroup(int maxSize = 0) : maxSize(maxSize) { flixelType = FlxType::GROUP; }
    ~FlxTypedGroup() override = default;

    // Slots; removed members without splice leave nullptr.
    std::vector<std::shared_ptr<T>> members;
    // 0: unlimited.
    int maxSize = 0;

    // Number of non-empty slots.
    int length() const {
        int n = 0;
        for (auto& m : members)
            if (m) ++n;
        return n;
    }

    // Adds to the first empty slot, else at the end. A member already present is not added twice;
    // a full group (maxSize) adds nothing. Returns the object.
    std::shared_ptr<T> add(std::shared_ptr<T> object) {
        if (!object) return object;
        if (std::find(members.begin(), members.end(), object) != members.end()) return object;
        for (auto& slot : members) {
            if (!slot) {
                slot = object;
                ++mutations_;
                onMemberAdded(*object);
                return object;
            }
        }
        if (maxSize > 0 && int(members.size()) >= maxSize) return object;
        members.push_back(object);
        ++mutations_;
        onMemberAdded(*object);
        return object;
    }
    // Adds the objects in order as add() would, with one pass over the slots for all of them
    // (add() looks through every slot for each object).
    void addAll(const std::vector<std::shared_ptr<T>>& objects) {
        std::unordered_set<const T*> present;
        present.reserve(members.size() + objects.size());
        for (auto& m : members)
            if (m) present.insert(m.get());
        size_t slot = 0;  // no empty slot before this one
        for (const auto& object : objects) {
            if (!object || !present.insert(object.get()).second) continue;
            while (slot < members.size() && members[slot]) ++slot;
            if (slot < members.size()) {
                members[slot] = object;
            } else if (maxSize > 0 && int(members.size()) >= maxSize) {
                present.erase(object.get());
                continue;
            } else {
                members.push_back(object);
            }
            ++mutations_;
            onMemberAdded(*object);
        }
    }
    // Puts the object at slot `position` (an empty slot there is filled, otherwise the members from
    // there move down).
    std::shared_ptr<T> insert(int position, std::shared_ptr<T> object) {
        if (!object) return object;
        if (std::find(members.begin(), members.end(), object) != members.end()) return object;
        if (position < 0) position = 0;
        if (position < int(members.size()) && !members[size_t(position)]) {
            members[size_t(position)] = object;
        } else {
            if (maxSize > 0 && int(members.size()) >= maxSize) return object;
            if (position > int(members.size())) position = int(members.size());
            members.insert(members.begin() + position, object);
        }
        ++mutations_;
        onMemberAdded(*object);
        return object;
    }
    std::shared_ptr<T> remove(const std::shared_ptr<T>& object, bool splice = false) {
        auto it = std::find(members.begin(), members.end(), object);
        if (!object || it == members.end()) return object;
        if (splice)
            members.erase(it);
        else
            *it = nullptr;
        ++mutations_;
        return object;
    }
    // Replaces one member by another in its slot.
    std::shared_ptr<T> replace(const std::shared_ptr<T>& oldObject, std::shared_ptr<T> newObject) {
        auto it = std::find(members.begin(), members.end(), oldObject);
        if (!oldObject || it == members.end()) return nullptr;
        *it = newObject;
        ++mutations_;
        if (newObject) onMemberAdded(*newObject);
        return newObject;
    }
    bool contains(const std::shared_ptr<T>& object) const {
        return object && std::find(members.begin(), members.end(), object) != members.end();
    }
    // Empties the list (members are not destroyed).
    void clear() {
        members.clear();
        ++mutations_;
    }

    // Stable sort of the occupied slots; empty slots go to the end. cmp(order, a, b) < 0 puts a first.
    void sort(const std::function<int(FlxSortOrder, const std::shared_ptr<T>&, const std::shared_ptr<T>&)>& cmp,
              FlxSortOrder order = FlxSortOrder::ASCENDING) {
        std::stable_sort(members.begin(), members.end(), [&](const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
            if (!a || !b) return bool(a) && !b;
            return cmp(order, a, b) < 0;
        });
        ++mutations_;
    }

    // Visits the members (not the empty slots); `recurse` is accepted for source compatibility.
    void forEach(const std::function<void(const std::shared_ptr<T>&)>& fn, bool recurse = false) {
        visit([&](const std::shared_ptr<T>& m) { fn(m); });
    }
    void forEachAlive(const std::function<void(const std::shared_ptr<T>&)>& fn) {
        visit([&](const std::shared_ptr<T>& m) {
            if (m->exists && m->alive) fn(m);
        });
    }
    void forEachExists(const std::function<void(const std::shared_ptr<T>&)>& fn) {
        visit([&](const std::shared_ptr<T>& m) {
            if (m->exists) fn(m);
        });
    }
    std::shared_ptr<T> getFirstAlive() const {
        for (auto& m : members)
            if (m && m->exists && m->alive) return m;
        return nullptr;
    }
    std::shared_ptr<T> getFirstAvailable() const {
        for (auto& m : members)
            if (m && !m->exists) return m;
        return nullptr;
    }
    std::shared_ptr<T> getFirstNull() const { return nullptr; }
    int countLiving() const {
        int n = 0;
        for (auto& m : members)
            if (m && m->exists && m->alive) ++n;
        return n;
    }
    int countDead() const {
        int n = 0;
        for (auto& m : members)
            if (m && !m->alive) ++n;
        return n;
    }

    void update(double elapsed) override {
        visit([&](const std::shared_ptr<T>& m) {
            if (m->exists && m->active) m->update(elapsed);
        });
    }
    // Members without cameras of their own draw on the group's cameras, when it has some.
    void draw() override {
        if (cameras.empty()) {
            visit([&](const std::shared_ptr<T>& m) {
                if (m->exists && m->visible) m->draw();
            });
            return;
        }
        // The lists are copied element-wise into kept buffers, so a steady frame allocates nothing.
        auto& defaults = flxdetail::defaultCameras();
        std::vector<std::shared_ptr<FlxCamera>> local;
        auto& saved = drawDepth_ == 0 ? savedCameras_ : local;
        ++drawDepth_;
        saved.assign(defaults.begin(), defaults.end());
        defaults.assign(cameras.begin(), cameras.end());
        visit([&](const std::shared_ptr<T>& m) {
            if (m->exists && m->visible) m->draw();
        });
        flxdetail::defaultCameras().assign(saved.begin(), saved.end());
        saved.clear();
        --drawDepth_;
    }
    void kill() override {
        visit([&](const std::shared_ptr<T>& m) {
            if (m->exists) m->kill();
        });
        FlxBasic::kill();
    }
    void revive() override {
        visit([&](const std::shared_ptr<T>& m) {
            if (!m->exists) m->revive();
        });
        FlxBasic::revive();
    }
    // Destroys every member and empties the list.
    void destroy() override {
        if (destroyed_) return;
        auto copy = members;
        members.clear();
        ++mutations_;
        for (auto& m : copy)
            if (m) m->destroy();
        FlxBasic::destroy();
    }

protected:
    virtual void onMemberAdded(T&) {}

    // Runs fn over a snapshot of the slots; when the list changed during the walk, members no longer
    // present are skipped.
    // The outermost walk keeps its snapshot buffer between walks (emptied after each), so it
    // allocates only when the group has grown; a nested walk of the same group takes its own.
    template <typename F>
    void visit(F&& fn) {
        if (members.empty()) return;
        std::vector<std::shared_ptr<T>> local;
        auto& snapshot = visitDepth_ == 0 ? snapshot_ : local;
        snapshot.assign(members.begin(), members.end());
        struct Done {
            std::vector<std::shared_ptr<T>>& list;
            int& depth;
            ~Done() {
                list.clear();
                --depth;
            }
        } done{snapshot, visitDepth_};
        ++visitDepth_;
        std::size_t stamp = mutations_;
        for (std::size_t i = 0; i < snapshot.size(); ++i) {
            const std::shared_ptr<T>& m = snapshot[i];
            if (!m) continue;
            if (mutations_ != stamp && std::find(members.begin(), members.end(), m) == members.end()) continue;
            fn(m);
        }
    }
    std::size_t mutations_ = 0;

private:
    std::vector<std::shared_ptr<T>> snapshot_;
    std::vector<std::shared_ptr<FlxCamera>> savedCameras_;
    int visitDepth_ = 0;
    int drawDepth_ = 0;
};

using FlxGroup = FlxTypedGroup<FlxBasic>;
