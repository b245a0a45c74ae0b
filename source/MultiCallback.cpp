/*
 * Counts pending callbacks and runs a final one when the count reaches zero. add stores a function
 * under a unique key; calling that function leads to fire, which moves the key from unfired to
 * fired and lowers the count. Add every callback before the first can fire, since a count that
 * touches zero early runs the final callback at that point. The registration at the end offers the
 * same state through reflection.
 */
#include "MultiCallback.h"

#include "core/Reflection.h"
#include "core/Trace.h"

MultiCallback::MultiCallback(std::function<void()> cb, std::optional<std::string> id)
    : callback(std::move(cb)), logId(std::move(id)) {}

std::function<void()> MultiCallback::add(const std::string& id) {
    // The number in front keeps keys apart when ids repeat: two adds of "song" on a new counter
    // give 0:song and 1:song. fire never lowers length, so numbers are not reused.
    std::string key = std::to_string(length) + ":" + id;
    ++length;
    ++numRemaining;
    std::weak_ptr<MultiCallback> self = std::static_pointer_cast<MultiCallback>(shared_from_this());
    std::function<void()> fn = [self, key] {
        // The lock keeps the counter alive until fire returns, even if the final callback drops
        // the last other reference.
        if (auto counter = self.lock()) counter->fire(key);
    };
    unfired[key] = fn;
    return fn;
}

void MultiCallback::fire(const std::string& key) {
    auto it = unfired.find(key);
    // Firing removes the key, so a second call of the same function ends here and cannot lower the
    // count twice.
    if (it == unfired.end()) {
        log("already fired " + key);
        return;
    }
    unfired.erase(it);
    fired.push_back(key);
    --numRemaining;
    log("fired " + key + ", " + std::to_string(numRemaining) + " remaining");
    // Checked after the key and count are updated, so the final callback sees the finished state.
    // With two pending, the first firing leaves 1 and the second leaves 0.
    if (numRemaining == 0) {
        log("all callbacks fired");
        if (callback) callback();
    }
}

std::vector<std::string> MultiCallback::getUnfired() const {
    std::vector<std::string> out;
    // Keys come out in text order, not order of adding: 10:a precedes 2:a.
    for (const auto& [key, fn] : unfired) out.push_back(key);
    return out;
}

void MultiCallback::log(const std::string& message) const {
    if (logId) TRACE(*logId + ": " + message);
}

namespace {
eng::Value fnValue(std::function<void()> f) {
    if (!f) return eng::Value();
    return eng::Value::function([f](std::vector<eng::Value>&) {
        f();
        return eng::Value();
    });
}
std::function<void()> fromValue(const eng::Value& v) {
    if (!v.isFunction()) return {};
    return [v] { v.call({}); };
}
}  // namespace

ECLASS_REGISTER(MultiCallback,
                .construct([](std::vector<eng::Value>& a) {
                    std::optional<std::string> id;
                    if (a.size() > 1 && !a[1].isNull()) id = a[1].asString();
                    return std::make_shared<MultiCallback>(a.empty() ? std::function<void()>() : fromValue(a[0]), id);
                })
                    .propertyFn(
                        "callback", [](MultiCallback& m) { return fnValue(m.callback); },
                        [](MultiCallback& m, const eng::Value& v) { m.callback = fromValue(v); })
                    .propertyFn(
                        "logId", [](MultiCallback& m) { return m.logId ? eng::Value(*m.logId) : eng::Value(); },
                        [](MultiCallback& m, const eng::Value& v) {
                            if (v.isNull())
                                m.logId.reset();
                            else
                                m.logId = v.asString();
                        })
                    .field("length", &MultiCallback::length)
                    .field("numRemaining", &MultiCallback::numRemaining)
                    .propertyFn(
                        "unfired",
                        [](MultiCallback& m) {
                            eng::Value r = eng::Value::record();
                            for (const auto& [k, f] : m.unfired) r.set(k, fnValue(f));
                            return r;
                        },
                        [](MultiCallback& m, const eng::Value& v) {
                            // Replaces the whole map but leaves length and numRemaining as they
                            // are. A value that is not a record empties the map.
                            m.unfired.clear();
                            if (const eng::Record* r = v.asRecord())
                                for (const std::string& k : r->keys()) m.unfired[k] = fromValue(r->get(k));
                        })
                    .field("fired", &MultiCallback::fired)
                    .method("add",
                            [](MultiCallback& m, std::vector<eng::Value>& a) {
                                return fnValue(m.add(a.empty() || a[0].isNull() ? "untitled" : a[0].asString()));
                            })
                    .method("getFired", &MultiCallback::getFired)
                    .method("getUnfired", &MultiCallback::getUnfired)
                    .method("log", [](MultiCallback& m, std::vector<eng::Value>& a) {
                        m.log(a.empty() ? "" : a[0].toString());
                        return eng::Value();
                    }))
