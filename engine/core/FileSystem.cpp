/*
 * Wraps std::filesystem and POSIX calls so that failures come back as results. Plain writes go
 * through a stream; durable ones go through a file descriptor, are synced, and are then renamed
 * into place with the folder synced as well. A process-wide counter records how many guarded
 * writes are open.
 */
#include "core/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace eng::fs {

namespace stdfs = std::filesystem;

Listing listFolder(const stdfs::path& folder) {
    Listing out;
    std::error_code ec;
    stdfs::directory_iterator it(folder, ec);
    if (ec) {
        out.error = ec.message();
        return out;
    }
    for (stdfs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        out.names.push_back(it->path().filename().string());
    }
    // A failed increment turns the iterator into the end iterator, so the loop just stops and the
    // error shows up here. The partial list is dropped, so names never holds half a folder.
    if (ec) {
        out.names.clear();
        out.error = ec.message();
        return out;
    }
    std::sort(out.names.begin(), out.names.end());
    out.ok = true;
    return out;
}

// A path that cannot be examined reads as absent, as in the two tests below.
bool exists(const stdfs::path& p) {
    std::error_code ec;
    return stdfs::exists(p, ec);
}

bool isFile(const stdfs::path& p) {
    std::error_code ec;
    return stdfs::is_regular_file(p, ec);
}

bool isFolder(const stdfs::path& p) {
    std::error_code ec;
    return stdfs::is_directory(p, ec);
}

bool createFolders(const stdfs::path& folder) {
    std::error_code ec;
    stdfs::create_directories(folder, ec);
    // create_directories returns false for a folder that was already there, so the result is
    // tested directly.
    return stdfs::is_directory(folder, ec);
}

std::optional<std::string> readText(const stdfs::path& file) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on Linux, so folders are refused first.
    if (stdfs::is_directory(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

bool writeText(const stdfs::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Pushes the buffer out before the state is tested; an error met only in the destructor would
    // be lost.
    out.flush();
    return bool(out);
}

namespace {
// A rename changes the folder's entries, so the folder needs its own sync for the new name to
// survive a power loss. Failures are ignored. A bare file name has an empty parent path, which
// means the current folder.
void syncFolder(const stdfs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
}  // namespace

bool writeTextSynced(const stdfs::path& file, std::string_view text) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = text.data();
    size_t left = text.size();
    bool ok = true;
    // write() may take fewer bytes than asked: if 4096 of 10000 go out, the next round starts at
    // byte 4096 with 5904 left. A signal before any byte was written just repeats the call.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    // Runs after a failed write too, so the descriptor is not leaked; close() can itself report a
    // late write error.
    if (::close(fd) != 0) ok = false;
    return ok;
}

bool renameFile(const stdfs::path& from, const stdfs::path& to) {
    std::error_code ec;
    stdfs::rename(from, to, ec);
    if (ec) return false;
    syncFolder(to.parent_path());
    return true;
}

bool writeTextAtomic(const stdfs::path& file, std::string_view text) {
    stdfs::path temp = file;
    // += extends the file name where /= would add a child. The temporary file thus shares the
    // target's folder, and the rename stays within one folder.
    temp += ".tmp";
    WriteInProgress writing;
    if (!writeTextSynced(temp, text) || !renameFile(temp, file)) {
        removeFile(temp);
        return false;
    }
    return true;
}

namespace {
// A count rather than a flag, since several threads may have writes open at once.
std::atomic<int> gWritesInProgress{0};
}  // namespace

WriteInProgress::WriteInProgress() { gWritesInProgress.fetch_add(1, std::memory_order_seq_cst); }
WriteInProgress::~WriteInProgress() { gWritesInProgress.fetch_sub(1, std::memory_order_seq_cst); }
bool WriteInProgress::any() { return gWritesInProgress.load(std::memory_order_seq_cst) > 0; }

// Also false when there was nothing to remove.
bool removeFile(const stdfs::path& file) {
    std::error_code ec;
    return stdfs::remove(file, ec);
}

}  // namespace eng::fs
