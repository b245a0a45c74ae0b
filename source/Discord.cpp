// DiscordClient: the presence thread and its IPC connection to a local Discord client.
//
// [SECTION] Shared state of the presence thread
// [SECTION] IPC connection
// [SECTION] The presence thread's body
// [SECTION] Static operations
#include "Discord.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/Json.h"
#include "core/MainThreadQueue.h"
#include "core/Reflection.h"
#include "core/Trace.h"
#include "core/Value.h"
#include "core/Worker.h"

using eng::Value;

// The presence thread reads this without a lock at each handshake, so change it only while that
// thread is not running.
std::string DiscordClient::applicationId = "814588678700924999";
// When not empty, takes precedence over the environment variables in socketDir(). The presence
// thread reads it without a lock too.
std::string DiscordClient::ipcDirectory;
// Seconds between two turns of the presence loop, and so roughly how long a new presence or a
// reconnect may wait. Atomic because the thread reads it again on each turn.
std::atomic<double> DiscordClient::callbackInterval{2.0};

// [SECTION] Shared state of the presence thread
namespace {
using Clock = std::chrono::steady_clock;

std::mutex gListenerMutex;
std::function<void(const DiscordPresence&)> gListener;

// The latest presence not yet sent; the main thread and the callbacks write, the thread sends.
std::mutex gSlotMutex;
std::optional<DiscordPresence> gSlot;

// gStop ends the presence thread's loop and wakes its wait. The thread itself (gWorker) is declared
// further down, after everything it touches, so it is joined before that state goes away.
std::atomic<bool> gStop{false};
std::mutex gWaitMutex;
std::condition_variable gWake;

// Runs on the main thread for changePresence() and on the presence thread for onReady(), and the
// listener is called on that same thread.
void handOver(const DiscordPresence& p) {
    {
        std::lock_guard<std::mutex> lock(gSlotMutex);
        // Replaces a presence that has not been sent yet: of three changes within one wait, just
        // the last goes out.
        gSlot = p;
    }
    std::function<void(const DiscordPresence&)> l;
    {
        std::lock_guard<std::mutex> lock(gListenerMutex);
        // Copied under the lock but called after it is released, so a listener may itself call
        // setPresenceListener() without a deadlock.
        l = gListener;
    }
    if (l) l(p);
}

// [SECTION] IPC connection
// A frame is (opcode, length) as two little-endian 32-bit words, then that many bytes of JSON.
// A frame is (opcode, length) as two little-endian 32-bit words, then that many bytes of JSON.
enum Op : uint32_t { HANDSHAKE = 0, FRAME = 1, CLOSE = 2, PING = 3, PONG = 4 };

constexpr auto kConnectTimeout = std::chrono::milliseconds(1000);
// These limits cover a whole operation, not one system call: the header and payload of a frame
// share a single read deadline.
constexpr auto kReadTimeout = std::chrono::milliseconds(3000);
constexpr auto kWriteTimeout = std::chrono::milliseconds(1000);
// Polls are cut into slices so a stop request is seen within this time.
constexpr int kSliceMs = 50;

// op is kept as received and may be a number outside Op; the presence loop skips frames it has no
// branch for.
struct Frame {
    uint32_t op = 0;
    std::string payload;
};

enum class IoResult { Ok, Timeout, Closed, Stopped, TooLarge };

// Owns one non-blocking socket, used by the presence thread. fd_ is -1 while closed, so close()
// can be called repeatedly.
class Connection {
public:
    ~Connection() { close(); }
    bool open() const { return fd_ >= 0; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    // Tries discord-ipc-0 .. -9 in the socket folder.
    bool connect() {
        close();
        for (int i = 0; i < 10 && !gStop; ++i) {
            std::string path = socketDir() + "/discord-ipc-" + std::to_string(i);
            sockaddr_un addr{};
            // The >= leaves room for the terminating zero, which the memcpy below copies along. A
            // path that does not fit is skipped.
            if (path.size() >= sizeof(addr.sun_path)) continue;
            addr.sun_family = AF_UNIX;
            std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
            // Non-blocking mode sends each wait through waitFor(), where a stop request is
            // noticed. SOCK_CLOEXEC keeps the descriptor out of programs the process starts.
            int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0) return false;
            int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
            // A pending connect has ended once the socket turns writable, but that holds for a
            // failure as well, so SO_ERROR decides.
            if (rc != 0 && errno == EINPROGRESS &&
                waitFor(fd, POLLOUT, Clock::now() + kConnectTimeout) == IoResult::Ok) {
                int err = 0;
                socklen_t len = sizeof(err);
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
                rc = err == 0 ? 0 : -1;
            }
            if (rc == 0) {
                fd_ = fd;
                return true;
            }
            ::close(fd);
        }
        return false;
    }

    IoResult write(uint32_t op, const std::string& json) {
        std::string buf(8, '\0');
        uint32_t len = static_cast<uint32_t>(json.size());
        // Shifting out single bytes gives little-endian order on any machine. Opcode 1 with 300
        // bytes of JSON becomes 01 00 00 00 2C 01 00 00.
        for (int i = 0; i < 4; ++i) {
            buf[i] = static_cast<char>((op >> (8 * i)) & 0xFF);
            buf[4 + i] = static_cast<char>((len >> (8 * i)) & 0xFF);
        }
        buf += json;
        auto deadline = Clock::now() + kWriteTimeout;
        size_t sent = 0;
        while (sent < buf.size()) {
            // send() may take just part of the buffer, hence the loop. MSG_NOSIGNAL turns a write
            // to a closed peer into an error; otherwise SIGPIPE would by default end the process.
            ssize_t n = ::send(fd_, buf.data() + sent, buf.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                IoResult w = waitFor(fd_, POLLOUT, deadline);
                if (w != IoResult::Ok) return w;
                continue;
            }
            return IoResult::Closed;
        }
        return IoResult::Ok;
    }

    // Reads one frame. `wait` false: returns Timeout at once when nothing is waiting.
    IoResult read(Frame& out, bool wait) {
        // A deadline of now makes waitFor() poll once without sleeping. A hang-up counts as ready,
        // so the closing is found by the recv that follows.
        if (!wait && waitFor(fd_, POLLIN, Clock::now()) != IoResult::Ok) return IoResult::Timeout;
        auto deadline = Clock::now() + kReadTimeout;
        char head[8];
        if (IoResult r = readExact(head, 8, deadline); r != IoResult::Ok) return r;
        auto word = [&](int at) {
            uint32_t v = 0;
            // The step through unsigned char prevents sign extension: where char is signed, a byte
            // of 0xC8 would otherwise widen to 0xFFFFFFC8 and spoil the higher bytes.
            for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(head[at + i])) << (8 * i);
            return v;
        };
        out.op = word(0);
        uint32_t len = word(4);
        // Tested before the buffer is sized, since the length comes from the peer and could ask
        // for nearly 4 GiB. The payload stays unread in the stream, so the callers drop the
        // connection on this result.
        if (len > DiscordClient::MAX_FRAME) return IoResult::TooLarge;
        out.payload.assign(len, '\0');
        return len ? readExact(out.payload.data(), len, deadline) : IoResult::Ok;
    }

private:
    int fd_ = -1;

    static std::string socketDir() {
        // The explicit folder wins, then the first variable that is set and not empty, then /tmp.
        if (!DiscordClient::ipcDirectory.empty()) return DiscordClient::ipcDirectory;
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"})
            if (const char* v = std::getenv(name); v && *v) return v;
        return "/tmp";
    }

    // Waits in slices so that gStop is seen between them. With 120 ms left it polls for 50, 50 and
    // about 20 ms, then once more with 0 before it reports Timeout; a deadline already past still
    // gets that one poll.
    static IoResult waitFor(int fd, short events, Clock::time_point deadline) {
        for (;;) {
            if (gStop) return IoResult::Stopped;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            int slice = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(left, kSliceMs)));
            pollfd p{fd, events, 0};
            int rc = ::poll(&p, 1, slice);
            // Hang-ups and errors count as ready as well, because the next send or recv then
            // reports what happened.
            if (rc > 0) return (p.revents & (events | POLLHUP | POLLERR)) ? IoResult::Ok : IoResult::Closed;
            if (rc < 0 && errno != EINTR) return IoResult::Closed;
            if (left <= 0) return IoResult::Timeout;
        }
    }

    IoResult readExact(char* dst, size_t len, Clock::time_point deadline) {
        size_t got = 0;
        while (got < len) {
            ssize_t n = ::recv(fd_, dst + got, len - got, 0);
            if (n > 0) {
                got += static_cast<size_t>(n);
                continue;
            }
            // On a stream socket, 0 bytes means the peer has closed its side.
            if (n == 0) return IoResult::Closed;
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                IoResult w = waitFor(fd_, POLLIN, deadline);
                if (w != IoResult::Ok) return w;
                continue;
            }
            return IoResult::Closed;
        }
        return IoResult::Ok;
    }
};

// Builds the SET_ACTIVITY message. Unset optionals are left out, and a timestamp of 0 counts as
// unset, so with both at 0 there is no timestamps record at all.
std::string activityJson(const DiscordPresence& p, int nonce) {
    Value activity = Value::record();
    if (p.details) activity.set("details", *p.details);
    if (p.state) activity.set("state", *p.state);
    if (p.startTimestamp || p.endTimestamp) {
        Value ts = Value::record();
        if (p.startTimestamp) ts.set("start", Value(p.startTimestamp));
        if (p.endTimestamp) ts.set("end", Value(p.endTimestamp));
        activity.set("timestamps", ts);
    }
    Value assets = Value::record();
    if (p.largeImageKey) assets.set("large_image", *p.largeImageKey);
    if (p.largeImageText) assets.set("large_text", *p.largeImageText);
    if (p.smallImageKey) assets.set("small_image", *p.smallImageKey);
    activity.set("assets", assets);
    Value args = Value::record();
    args.set("pid", Value(static_cast<int64_t>(::getpid())));
    args.set("activity", activity);
    Value msg = Value::record();
    msg.set("cmd", "SET_ACTIVITY");
    msg.set("args", args);
    msg.set("nonce", std::to_string(nonce));
    return eng::toJson(msg);
}

// Error code and message of a payload's "data" (or of the payload itself).
void codeAndMessage(const std::string& payload, int& code, std::string& message) {
    // code and message keep their values when the payload is not JSON or lacks the field, so
    // callers fill in their defaults first.
    auto v = eng::parseJson(payload);
    if (!v) return;
    Value d = v->get("data").isNull() ? *v : v->get("data");
    if (!d.get("code").isNull()) code = static_cast<int>(d.get("code").asInt(code));
    if (!d.get("message").isNull()) message = d.get("message").asString();
}

}  // namespace

// [SECTION] The presence thread's body
DiscordClient::DiscordClient() {
    // This constructor is the whole run of the presence thread and returns after gStop is set. The
    // connection and its flags are locals, so they need no lock.
    TRACE("Discord Client starting...");
    Connection conn;
    bool ready = false;
    bool reported = false;  // a failed connection was reported; reported again only after a success
    int nonce = 0;

    // Closes the connection and clears ready, so the next turn of the loop tries a new handshake.
    // While no client is running, the attempts repeat after each wait but just the first failure
    // is reported.
    auto drop = [&](int code, const std::string& message) {
        conn.close();
        ready = false;
        if (!reported) onDisconnected(code, message);
        reported = true;
    };
    // Handshake, then the client's READY (or ERROR) within the read time-out.
    auto handshake = [&] {
        if (!conn.connect()) return drop(1, "no Discord client found");
        Value hs = Value::record();
        hs.set("v", Value(static_cast<int64_t>(1)));
        hs.set("client_id", applicationId);
        if (conn.write(HANDSHAKE, eng::toJson(hs)) != IoResult::Ok) return drop(1, "handshake not sent");
        Frame f;
        IoResult r = conn.read(f, true);
        if (r == IoResult::TooLarge) return drop(2, "frame too large");
        if (r != IoResult::Ok)
            return drop(1, r == IoResult::Timeout ? "no answer to the handshake" : "connection closed");
        auto v = eng::parseJson(f.payload);
        // v is tested before it is used, as an answer that is not JSON leaves it empty; such an
        // answer ends up refused below.
        if (f.op == FRAME && v && v->get("evt").asString() == "READY") {
            ready = true;
            reported = false;
            // Puts a presence in gSlot, which the send step further down this same turn can pick
            // up.
            onReady();
            return;
        }
        int code = 1;
        std::string message = "handshake refused";
        codeAndMessage(f.payload, code, message);
        if (f.op == FRAME && v && v->get("evt").asString() == "ERROR") onError(code, message);
        drop(code, message);
    };

    TRACE("Discord Client started.");
    while (!gStop) {
        if (!ready) handshake();
        // The pending frames: pings answered, a close or an error reported.
        while (ready && !gStop) {
            Frame f;
            IoResult r = conn.read(f, false);
            if (r == IoResult::Timeout || r == IoResult::Stopped) break;
            if (r == IoResult::TooLarge) {
                drop(2, "frame too large");
                break;
            }
            if (r != IoResult::Ok) {
                drop(1, "connection closed");
                break;
            }
            if (f.op == PING) {
                // The pong carries the ping's payload back unchanged.
                if (conn.write(PONG, f.payload) != IoResult::Ok) drop(1, "connection closed");
            } else if (f.op == CLOSE) {
                int code = 2;
                std::string message = "closed by the client";
                codeAndMessage(f.payload, code, message);
                drop(code, message);
            } else if (f.op == FRAME) {
                auto v = eng::parseJson(f.payload);
                if (v && v->get("evt").asString() == "ERROR") {
                    int code = 0;
                    std::string message;
                    codeAndMessage(f.payload, code, message);
                    // An error during normal running is reported and the connection kept; during
                    // the handshake it also drops the connection.
                    onError(code, message);
                }
            }
        }
        if (ready && !gStop) {
            std::optional<DiscordPresence> next;
            {
                std::lock_guard<std::mutex> lock(gSlotMutex);
                // Takes the presence out under the lock and sends it after release, so the main
                // thread never waits in handOver() for a write that may last a second.
                next.swap(gSlot);
            }
            if (next && conn.write(FRAME, activityJson(*next, ++nonce)) != IoResult::Ok) {
                {
                    std::lock_guard<std::mutex> lock(gSlotMutex);
                    // A presence stored by the main thread during the write is newer and stays in
                    // place.
                    if (!gSlot) gSlot = next;
                }
                drop(1, "connection closed");
            }
        }
        std::unique_lock<std::mutex> lock(gWaitMutex);
        // The predicate is tested before sleeping, so a stop set earlier ends the wait at once. A
        // new presence does not wake the thread; it waits for the interval to pass.
        gWake.wait_for(lock, std::chrono::duration<double>(callbackInterval.load()), [] { return gStop.load(); });
    }
    // With gStop set, write() does not wait: if the socket buffer is full it gives up at once, so
    // this farewell cannot delay the join.
    if (conn.open()) conn.write(CLOSE, "{}");
}

// [SECTION] Static operations
namespace {
// One presence thread per process, started and joined on the main thread.
eng::Worker gWorker;
// Joins the presence thread when the process ends without an exit event.
struct ThreadGuard {
    // gGuard is declared after gWorker and therefore destroyed first, while the worker and the
    // state it uses still exist. After a normal shutdown this call does nothing.
    ~ThreadGuard() { DiscordClient::shutdown(); }
} gGuard;
}  // namespace

void DiscordClient::initialize() {
    ENG_ASSERT_MAIN_THREAD("DiscordClient::initialize");
    // The worker stays joinable until shutdown() joins it, so a repeated call changes nothing,
    // even if the thread's body has already ended.
    if (gWorker.joinable()) return;
    if (const char* id = std::getenv("VELK_DISCORD_APP_ID"); id && *id) applicationId = id;
    // Must come before the new thread starts: after an earlier shutdown() the flag is still true,
    // and the thread would leave its loop immediately.
    gStop = false;
    gWorker = eng::Worker([] { DiscordClient client; });
    TRACE("Discord Client initialized");
}

void DiscordClient::shutdown() {
    ENG_ASSERT_MAIN_THREAD("DiscordClient::shutdown");
    if (!gWorker.joinable()) return;
    {
        // Setting the flag under the wait mutex keeps it from falling between the thread's test
        // and its sleep, where the notification would be lost and the join would last a full
        // interval.
        std::lock_guard<std::mutex> wl(gWaitMutex);
        gStop = true;
    }
    gWake.notify_all();
    gWorker.join();
    // Cleared after the join, when the thread can no longer put a presence back, so a later
    // initialize() does not start with an old one.
    std::lock_guard<std::mutex> lock(gSlotMutex);
    gSlot.reset();
}

void DiscordClient::changePresence(const std::string& details, const std::optional<std::string>& state,
                                   const std::optional<std::string>& smallImageKey, bool hasStartTimestamp,
                                   std::optional<double> endTimestamp) {
    ENG_ASSERT_MAIN_THREAD("DiscordClient::changePresence");
    double start = 0;
    if (hasStartTimestamp)
        start = static_cast<double>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
    double end = endTimestamp.value_or(0);
    // A positive end is a length in milliseconds counted from start. With a start of 1000000 and
    // an end of 90000 the sum is 1090000, which goes out below as 1000 and 1090 seconds. Without a
    // start time, start is 0 and the length stands alone.
    if (endTimestamp && *endTimestamp > 0) end = start + *endTimestamp;
    DiscordPresence p;
    p.details = details;
    p.state = state;
    p.largeImageKey = "awesomeshit";
    p.largeImageText = "mirtol night brevok vs quorvex";
    p.smallImageKey = smallImageKey;
    p.startTimestamp = static_cast<int64_t>(start / 1000);
    p.endTimestamp = static_cast<int64_t>(end / 1000);
    handOver(p);
}

// Called on the presence thread after each successful handshake, and reachable by name through the
// registration; it touches shared state just through handOver(), which locks.
void DiscordClient::onReady() {
    DiscordPresence p;
    p.details = "In the Menus in vs quorvex";
    p.largeImageKey = "icon";
    p.largeImageText = "mirtol night brevok vs quorvex";
    handOver(p);
}

// Just logs; the presence loop decides whether the connection is dropped.
void DiscordClient::onError(int errorCode, const std::string& message) {
    TRACE("Error! " + std::to_string(errorCode) + " : " + message);
}

void DiscordClient::onDisconnected(int errorCode, const std::string& message) {
    TRACE("Disconnected! " + std::to_string(errorCode) + " : " + message);
}

// Callable from any thread. A handOver() already under way has its own copy, so the old listener
// may still be called once after this returns.
void DiscordClient::setPresenceListener(std::function<void(const DiscordPresence&)> listener) {
    std::lock_guard<std::mutex> lock(gListenerMutex);
    gListener = std::move(listener);
}

// Tells whether the thread's body is still going, not whether a Discord client is connected.
bool DiscordClient::running() { return gWorker.joinable() && !gWorker.finished(); }

ECLASS_REGISTER(DiscordClient, .staticMethod("initialize", &DiscordClient::initialize)
                                   .staticMethod("shutdown", &DiscordClient::shutdown)
                                   .staticMethod("onReady", &DiscordClient::onReady)
                                   .staticField("applicationId", &DiscordClient::applicationId))
