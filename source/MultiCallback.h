#pragma once
// Hands out one callback per pending load and calls its own callback when all have fired.
// The handed-out functions hold the counter weakly: calling one after the counter is gone does
// nothing.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"

class MultiCallback : public eng::Object {
    ECLASS(MultiCallback, eng::Object)
public:
    MultiCallback() = default;
    explicit MultiCallback(std::function<void()> callback, std::optional<std::string> logId = std::nullopt);

    std::function<void()> callback;
    std::optional<std::string> logId;
    int length = 0;
    int numRemaining = 0;
    std::map<std::string, std::function<void()>> unfired;
    std::vector<std::string> fired;

    // A new pending callback under the key length + ":" + id. Call it on a shared_ptr-held counter.
    std::function<void()> add(const std::string& id = "untitled");
    std::vector<std::string> getFired() const { return fired; }
    std::vector<std::string> getUnfired() const;
    // A trace line logId + ": " + message, only when logId is set.
    void log(const std::string& message) const;

private:
    void fire(const std::string& key);
};
