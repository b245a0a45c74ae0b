#pragma once
// webm.WebmIo: a byte source the demuxer reads and seeks through callbacks bound to this object.
// The base reads nothing; WebmIoFile reads a file.
#include <memory>

#include "core/Object.h"
#include "webm/ExtensionWebm.h"

namespace webm {

class WebmIo : public eng::Object {
    ECLASS(WebmIo, eng::Object)
public:
    WebmIo() = default;
    WebmIo(const WebmIo&) = delete;
    WebmIo& operator=(const WebmIo&) = delete;
    // The native handle outlives this object in the demuxer: its callbacks are cut here, so a
    // late read finds an empty source instead of a dead object.
    ~WebmIo() override;

    static decltype(&extension::hx_create_io) hx_create_io;

    // The native byte-source handle, made by create().
    std::shared_ptr<extension::Io> io;

    // io = a native byte source whose read, seek and tell call the members below.
    void create();
    // Up to `length` bytes from the current position.
    virtual extension::Bytes read(int length);
    // Moves to the position (truncated) counted from the start (origin 0), the end (2) or the
    // current position (any other origin). Returns 0.
    virtual int seek(double position, int origin);
    virtual double tell();
};

}  // namespace webm
