/*
 * Serves the demuxer's read, seek and tell callbacks from a binary file stream. Stream failure
 * flags are cleared after use, so one failed call does not block the next.
 */
#include "webm/WebmIoFile.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "core/Error.h"
#include "core/Reflection.h"

namespace webm {

WebmIoFile::WebmIoFile(const std::string& path) {
    std::error_code ec;
    // With the error code overload a missing path does not throw here; the open below reports it.
    if (std::filesystem::is_directory(path, ec)) throw eng::Error("cannot open video " + path + ": is a folder");
    // Cleared so that an error left by an earlier call is not reported as the reason.
    errno = 0;
    fileInput = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*fileInput) {
        int err = errno;
        throw eng::Error("cannot open video " + path + ": " + (err ? std::strerror(err) : "unreadable"));
    }
    create();
}

extension::Bytes WebmIoFile::read(int length) {
    extension::Bytes out;
    if (length <= 0 || !fileInput) return out;
    out.resize(std::size_t(length));
    fileInput->read(reinterpret_cast<char*>(out.data()), length);
    // Trims to the bytes really read: asking for 4096 with 100 left returns 100.
    out.resize(std::size_t(fileInput->gcount()));
    // A short read at the end leaves the stream failed; later seeks must still work.
    if (!*fileInput) fileInput->clear();
    return out;
}

int WebmIoFile::seek(double position, int origin) {
    if (!fileInput || !std::isfinite(position)) return 0;
    // Truncates towards zero: 12.9 becomes 12 and -3.7 becomes -3.
    auto off = std::streamoff(std::trunc(position));
    std::ios::seekdir dir = origin == 0 ? std::ios::beg : origin == 2 ? std::ios::end : std::ios::cur;
    fileInput->clear();
    fileInput->seekg(off, dir);
    if (!*fileInput) fileInput->clear();
    return 0;
}

double WebmIoFile::tell() {
    if (!fileInput) return 0;
    auto p = fileInput->tellg();
    // tellg() gives -1 on failure, reported as position 0.
    if (p < 0) {
        fileInput->clear();
        return 0;
    }
    return double(p);
}

}  // namespace webm

ECLASS_REGISTER_AS(webm::WebmIoFile, "webm.WebmIoFile", .constructor<std::string>())
