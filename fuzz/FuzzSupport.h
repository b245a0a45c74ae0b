#pragma once
// Shared by the fuzz targets.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/Trace.h"

namespace fuzz_support {

// Bad input is reported with trace lines; keep them off the fuzzer's output.
inline void silenceTraces() {
    static const bool silenced = [] {
        eng::setTraceSink([](const std::string&) {});
        return true;
    }();
    (void)silenced;
}

// A size field, so that small inputs can stand for large ones (multi-MiB lines, charts of tens of
// thousands of notes) without libFuzzer having to grow them byte by byte. An input that starts with
// kRepeatMark is
//   kRepeatMark, count (3 bytes, big-endian), at (2 bytes), len (2 bytes), body
// and stands for body[0, at) + count times body[at, at + len) + the rest of the body (at and len are
// cut to the body). The result is at most `limit` bytes. Any other input stands for itself.
inline constexpr unsigned char kRepeatMark[2] = {0xFE, 0xFF};
inline constexpr size_t kRepeatHeader = 9;
inline constexpr size_t kMaxExpanded = size_t(16) << 20;

inline std::string expandInput(const uint8_t* data, size_t size, size_t limit = kMaxExpanded) {
    const char* text = reinterpret_cast<const char*>(data);
    if (size < kRepeatHeader || data[0] != kRepeatMark[0] || data[1] != kRepeatMark[1]) return std::string(text, size);
    const size_t count = size_t(data[2]) << 16 | size_t(data[3]) << 8 | data[4];
    const uint8_t* body = data + kRepeatHeader;
    const size_t bodySize = size - kRepeatHeader;
    const size_t at = std::min<size_t>(size_t(data[5]) << 8 | data[6], bodySize);
    const size_t len = std::min<size_t>(size_t(data[7]) << 8 | data[8], bodySize - at);
    std::string out(reinterpret_cast<const char*>(body), at);
    for (size_t i = 0; i < count && len > 0 && out.size() + len + (bodySize - at - len) <= limit; ++i)
        out.append(reinterpret_cast<const char*>(body + at), len);
    out.append(reinterpret_cast<const char*>(body + at + len), bodySize - at - len);
    return out;
}

// A folder of this process's own under the temporary folder, removed when the process ends.
inline const std::filesystem::path& processFolder(const std::string& name) {
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder{std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))};
    std::error_code ec;
    std::filesystem::create_directories(folder.path, ec);
    return folder.path;
}

// A folder made from an input, for the readers that list folders. Each line is one entry:
//   "d<path>"               a folder
//   "l<path>\t<target>"     a symbolic link to <target>
//   "f<path>\t<content>"    a file (also any line of another kind: the whole line is its path)
// Paths use "/" between parts; parents are made as needed. Parts "." and "..", absolute paths and
// link targets that leave the folder are skipped, so nothing outside `root` is made or reached.
// Entries the file system refuses (names too long, a file in the way) are skipped.
inline bool staysInside(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    size_t at = 0;
    while (at <= path.size()) {
        const size_t slash = std::min(path.find('/', at), path.size());
        const std::string_view part = path.substr(at, slash - at);
        if (part == "." || part == "..") return false;
        at = slash + 1;
    }
    return path.find('\0') == std::string_view::npos;
}

inline void makeTree(const std::filesystem::path& root, std::string_view text, size_t maxEntries = 64) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root, ec);
    size_t entries = 0;
    for (size_t at = 0; at < text.size() && entries < maxEntries; ++entries) {
        const size_t nl = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, nl - at);
        at = nl + 1;
        char kind = 'f';
        if (!line.empty() && (line[0] == 'd' || line[0] == 'l' || line[0] == 'f')) {
            kind = line[0];
            line.remove_prefix(1);
        }
        const size_t tab = line.find('\t');
        const std::string_view path = line.substr(0, tab);
        const std::string_view rest = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
        if (!staysInside(path)) continue;
        const fs::path where = root / std::string(path);
        fs::create_directories(where.parent_path(), ec);
        if (kind == 'd') {
            fs::create_directories(where, ec);
        } else if (kind == 'l') {
            if (staysInside(rest)) fs::create_symlink(std::string(rest), where, ec);
        } else if (!fs::exists(fs::symlink_status(where, ec))) {
            std::ofstream(where, std::ios::binary).write(rest.data(), std::streamsize(rest.size()));
        }
    }
}

}  // namespace fuzz_support
