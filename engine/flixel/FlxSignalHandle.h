#pragma once
// FlxSignalHandle: a signal as a value read or written by name. Reading a signal held in a
// std::shared_ptr gives a handle with the methods add(listener) -> id, remove(id), removeAll() and
// dispatch(args...); writing a handle back stores the signal it wraps, so two names can share one
// signal, as an assignment in a script would. Main thread only, like the signals themselves.
//
//   .staticProperty("ngDataLoaded", [] { return FlxSignalHandle::value(NGio::ngDataLoaded); },
//                   [](const eng::Value& v) { NGio::ngDataLoaded = FlxSignalHandle::signalFrom<>(v); })
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "core/Reflection.h"
#include "flixel/FlxSignal.h"

class FlxSignalHandle : public eng::Object {
    ECLASS(FlxSignalHandle, eng::Object)
public:
    FlxSignalHandle() = default;

    // The by-name value of a signal: a handle, or null for a null signal.
    template <class... A>
    static eng::Value value(const std::shared_ptr<FlxTypedSignal<A...>>& signal);
    // The signal a written value stands for: the one a handle wraps when it carries the same
    // arguments, else null (a value of another kind stores null).
    template <class... A>
    static std::shared_ptr<FlxTypedSignal<A...>> signalFrom(const eng::Value& v);

    // A listener is a function value called with the dispatched arguments; a non-function adds
    // nothing and gives null.
    eng::Value add(const eng::Value& listener);
    void remove(int64_t id);
    void removeAll();
    void dispatch(std::vector<eng::Value>& args);

private:
    std::shared_ptr<void> signal_;
    const std::type_info* kind_ = nullptr;
    std::function<size_t(eng::Function)> add_;
    std::function<void(size_t)> remove_;
    std::function<void()> removeAll_;
    std::function<void(std::vector<eng::Value>&)> dispatch_;
};

template <class... A>
eng::Value FlxSignalHandle::value(const std::shared_ptr<FlxTypedSignal<A...>>& signal) {
    if (!signal) return eng::Value();
    auto h = std::make_shared<FlxSignalHandle>();
    h->signal_ = signal;
    h->kind_ = &typeid(FlxTypedSignal<A...>);
    FlxTypedSignal<A...>* s = signal.get();
    h->add_ = [s](eng::Function fn) {
        return s->add([fn](A... a) {
            std::vector<eng::Value> args = {eng::ConvOf<A>::to(a)...};
            fn(args);
        });
    };
    h->remove_ = [s](size_t id) { s->remove(id); };
    h->removeAll_ = [s] { s->removeAll(); };
    h->dispatch_ = [s](std::vector<eng::Value>& args) {
        args.resize(sizeof...(A));
        size_t i = 0;
        [[maybe_unused]] auto next = [&]() -> const eng::Value& { return args[i++]; };
        std::tuple<std::decay_t<A>...> typed{eng::ConvOf<A>::from(next())...};
        std::apply([s](auto&... a) { s->dispatch(a...); }, typed);
    };
    return eng::Value(std::static_pointer_cast<eng::Object>(h));
}

template <class... A>
std::shared_ptr<FlxTypedSignal<A...>> FlxSignalHandle::signalFrom(const eng::Value& v) {
    auto h = v.asObjectOf<FlxSignalHandle>();
    if (!h || !h->kind_ || *h->kind_ != typeid(FlxTypedSignal<A...>)) return nullptr;
    return std::static_pointer_cast<FlxTypedSignal<A...>>(h->signal_);
}
