#pragma once
// A pending result with completion and error notices, for background loads.
// The producer completes it once (complete or fail); later calls are ignored. Handlers run on
// the thread that completes the future, or at once in onComplete/onError when it is already
// settled. The asset registry always settles its futures on the main thread.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lime {

template <class T>
class Future {
public:
    using CompleteHandler = std::function<void(const T&)>;
    using ErrorHandler = std::function<void(const std::string&)>;

    Future() : state_(std::make_shared<State>()) {}

    static Future withValue(T value) {
        Future f;
        f.complete(std::move(value));
        return f;
    }
    static Future withError(std::string error) {
        Future f;
        f.fail(std::move(error));
        return f;
    }

    bool isComplete() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->value.has_value();
    }
    bool isError() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->error.has_value();
    }
    bool isSettled() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->value || state_->error;
    }
    // The value once complete, else nullopt.
    std::optional<T> value() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->value;
    }
    // The error text once failed, else "".
    std::string error() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->error.value_or("");
    }

    const Future& onComplete(CompleteHandler handler) const {
        std::unique_lock<std::mutex> lock(state_->mutex);
        if (state_->value) {
            T v = *state_->value;
            lock.unlock();
            if (handler) handler(v);
        } else if (!state_->error) {
            state_->completeHandlers.push_back(std::move(handler));
        }
        return *this;
    }
    const Future& onError(ErrorHandler handler) const {
        std::unique_lock<std::mutex> lock(state_->mutex);
        if (state_->error) {
            std::string e = *state_->error;
            lock.unlock();
            if (handler) handler(e);
        } else if (!state_->value) {
            state_->errorHandlers.push_back(std::move(handler));
        }
        return *this;
    }

    // Producer side.
    void complete(T value) const {
        std::vector<CompleteHandler> handlers;
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            if (state_->value || state_->error) return;
            state_->value = std::move(value);
            handlers.swap(state_->completeHandlers);
            state_->errorHandlers.clear();
        }
        T v = *value_unlocked();
        for (auto& h : handlers)
            if (h) h(v);
    }
    void fail(std::string error) const {
        std::vector<ErrorHandler> handlers;
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            if (state_->value || state_->error) return;
            state_->error = std::move(error);
            handlers.swap(state_->errorHandlers);
            state_->completeHandlers.clear();
        }
        std::string e = *state_->error;
        for (auto& h : handlers)
            if (h) h(e);
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::optional<T> value;
        std::optional<std::string> error;
        std::vector<CompleteHandler> completeHandlers;
        std::vector<ErrorHandler> errorHandlers;
    };
    // Settled values never change again, so reading after settling needs no lock.
    const std::optional<T>& value_unlocked() const { return state_->value; }

    std::shared_ptr<State> state_;
};

}  // namespace lime
