#pragma once
// A list of listeners called in the order they were added. Listeners added or removed while the
// signal dispatches take effect from the next dispatch.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <typename... Args>
class FlxTypedSignal {
public:
    using Handler = std::function<void(Args...)>;
    using Handle = std::size_t;

    Handle add(Handler h) {
        Handle id = ++lastId_;
        entries_.push_back({id, std::make_shared<const Handler>(std::move(h)), false});
        return id;
    }
    // Called once, then removed.
    Handle addOnce(Handler h) {
        Handle id = ++lastId_;
        entries_.push_back({id, std::make_shared<const Handler>(std::move(h)), true});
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

    // The outermost dispatch reuses its snapshot buffer (handlers are shared, not copied), so a
    // steady dispatch allocates nothing; a nested one takes its own.
    void dispatch(Args... args) {
        std::vector<Entry> local;
        auto& snapshot = depth_ == 0 ? snapshot_ : local;
        snapshot.assign(entries_.begin(), entries_.end());
        struct Done {
            std::vector<Entry>& list;
            int& depth;
            ~Done() {
                list.clear();
                --depth;
            }
        } done{snapshot, depth_};
        ++depth_;
        for (std::size_t i = 0; i < snapshot.size(); ++i) {
            const Entry& e = snapshot[i];
            if (!has(e.id)) continue;
            if (e.once) remove(e.id);
            if (e.fn && *e.fn) (*e.fn)(args...);
        }
    }

private:
    struct Entry {
        Handle id;
        std::shared_ptr<const Handler> fn;
        bool once;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> snapshot_;
    int depth_ = 0;
    Handle lastId_ = 0;
};

using FlxSignal = FlxTypedSignal<>;
