/*
 * Binds a native byte-source handle to this object's read, seek and tell, and cuts that binding on
 * destruction.
 */
#include "webm/WebmIo.h"

#include "core/Reflection.h"

namespace webm {

decltype(&extension::hx_create_io) WebmIo::hx_create_io = &extension::hx_create_io;

WebmIo::~WebmIo() {
    if (io) extension::detachIo(*io);
}

void WebmIo::create() {
    // The lambdas hold a bare this and call virtual members, so a derived class's overrides serve
    // the demuxer.
    io = hx_create_io([this](int length) { return read(length); },
                      [this](double position, int origin) { return seek(position, origin); },
                      [this]() { return tell(); });
}

extension::Bytes WebmIo::read(int) { return {}; }

int WebmIo::seek(double, int) { return 0; }

double WebmIo::tell() { return 0; }

}  // namespace webm

ECLASS_REGISTER_AS(webm::WebmIo, "webm.WebmIo",
                   .noConstructor().method("create", &webm::WebmIo::create).method("tell", &webm::WebmIo::tell))
