#pragma once
// A list of listeners called in the order they were added. Listeners added or removed while the
// signal dispatches take effect from the next dispatch.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

template <typename... Args>
class FlxTypedSignal {
public:
    using Handler = std::function<void(Args...)>;
    using Handle = std::size_t;

    Handle add(Handler h) {
        Handle id = ++lastId_;
        entries_.push_back({id, std::move(h), false});
        return id;
    }
    // Called once, then removed.
    Handle addOnce(Handler h) {
        Handle id = ++lastId_;
        entries_.push_back({id, std::move(h), true});
        return id;
    }
    void remove(Handle id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->id == id) {
                entries_.erase(it);
                return;
            }
    }
    void removeAll() { entries_.clear(); }
    bool has(Handle id) const {
        for (auto& e : entries_)
            if (e.id == id) return true;
        return false;
    }
    std::size_t size() const { return entries_.size(); }

    void dispatch(Args... args) {
        auto snapshot = entries_;
        for (auto& e : snapshot) {
            if (!has(e.id)) continue;
            if (e.once) remove(e.id);
            if (e.fn) e.fn(args...);
        }
    }

private:
    struct Entry {
        Handle id;
        Handler fn;
        bool once;
    };
    std::vector<Entry> entries_;
    Handle lastId_ = 0;
};

using FlxSignal = FlxTypedSignal<>;
