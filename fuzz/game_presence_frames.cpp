// Fuzzes the presence client's frames: a stand-in client on "discord-ipc-0" takes the handshake and
// answers with the input's bytes (any frames: opcode and length words, then JSON or anything), then
// closes. The presence thread reads them, answers pings, reports errors, refuses frames too long,
// and ends by reporting the lost connection; it never waits on a frame the input cut short.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "Discord.h"
#include "FuzzSupport.h"
#include "core/Trace.h"

namespace {

std::mutex gMutex;
std::condition_variable gChanged;
int gDisconnects = 0;

int listenSocket() {
    namespace fs = std::filesystem;
    const fs::path& dir = fuzz_support::processFolder("fuzz-presence");
    DiscordClient::ipcDirectory = dir.string();
    const std::string path = (dir / "discord-ipc-0").string();
    ::unlink(path.c_str());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path)) std::abort();
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0)
        std::abort();
    return fd;
}

// Waits until `fd` is readable, for at most `ms`; libFuzzer's timer signal interrupts a poll now and then.
bool readable(int fd, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, int(std::max<int64_t>(left, 0)));
        if (r > 0) return true;
        if (r == 0 || errno != EINTR || left <= 0) return false;
    }
}

int acceptOne(int listener) {
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

bool readAll(int fd, char* dst, size_t n) {
    for (size_t got = 0; got < n;) {
        if (!readable(fd, 5000)) return false;
        const ssize_t r = ::recv(fd, dst + got, n - got, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += size_t(r);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int listener = [] {
        eng::setTraceSink([](const std::string& line) {
            if (line.find("Disconnected!") == std::string::npos) return;
            std::lock_guard<std::mutex> lock(gMutex);
            ++gDisconnects;
            gChanged.notify_all();
        });
        // Short rounds: a close that arrives after a round's reads is seen in the next round.
        DiscordClient::callbackInterval = 0.01;
        return listenSocket();
    }();
    const int before = [] {
        std::lock_guard<std::mutex> lock(gMutex);
        return gDisconnects;
    }();
    DiscordClient::initialize();
    if (!readable(listener, 5000)) std::abort();  // the thread connects at once
    const int fd = acceptOne(listener);
    if (fd < 0) std::abort();
    // The handshake: opcode 0 and its JSON.
    char head[8];
    if (!readAll(fd, head, 8)) std::abort();
    uint32_t len = 0;
    for (int i = 0; i < 4; ++i) len |= uint32_t(uint8_t(head[4 + i])) << (8 * i);
    std::string hello(len, '\0');
    if (head[0] != 0 || len > 4096 || !readAll(fd, hello.data(), len)) std::abort();
    for (size_t sent = 0; sent < size;) {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the thread dropped the connection early (a frame too long)
        sent += size_t(n);
    }
    ::close(fd);
    {
        // Whatever the frames were, the closed connection is reported, well within the thread's
        // read time-out (a frame cut short by the close must not be waited for).
        std::unique_lock<std::mutex> lock(gMutex);
        if (!gChanged.wait_for(lock, std::chrono::seconds(2), [&] { return gDisconnects > before; })) std::abort();
    }
    DiscordClient::shutdown();
    // Connections the thread made again after the drop, never accepted: closed so that the next
    // input's thread is the one accepted.
    for (;;) {
        pollfd q{listener, POLLIN, 0};
        const int r = ::poll(&q, 1, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r != 1) break;
        const int stale = acceptOne(listener);
        if (stale < 0) break;
        ::close(stale);
    }
    return 0;
}
