/*
 * Forwards signal calls made by name to closures that value() fills in for one argument list; a
 * handle without them ignores the calls, and add gives null.
 */
#include "flixel/FlxSignalHandle.h"

eng::Value FlxSignalHandle::add(const eng::Value& listener) {
    const eng::Function* fn = listener.asFunction();
    if (!fn || !add_) return eng::Value();
    return eng::Value(static_cast<int64_t>(add_(*fn)));
}

void FlxSignalHandle::remove(int64_t id) {
    // Signal ids start at 1, so others are dropped here, before the cast could turn a negative
    // into a huge size_t.
    if (remove_ && id > 0) remove_(static_cast<size_t>(id));
}

void FlxSignalHandle::removeAll() {
    if (removeAll_) removeAll_();
}

void FlxSignalHandle::dispatch(std::vector<eng::Value>& args) {
    if (dispatch_) dispatch_(args);
}

ECLASS_REGISTER(FlxSignalHandle,
                .noConstructor()
                    .method("add", &FlxSignalHandle::add)
                    .method("remove", &FlxSignalHandle::remove)
                    .method("removeAll", &FlxSignalHandle::removeAll)
                    .method("dispatch", [](FlxSignalHandle& h, std::vector<eng::Value>& args) -> eng::Value {
                        h.dispatch(args);
                        return eng::Value();
                    }))
