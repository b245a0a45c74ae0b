// Rich presence over the local IPC socket against fake presence services: the handshake and the
// ready callback, the presence frames (latest wins), pings, no service at all, a service that
// accepts and never answers, one that sends an oversized frame, and prompt shutdown.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Discord.h"
#include "core/Json.h"
#include "core/Trace.h"
#include "support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// One message of the socket protocol, without its 8-byte header. The op values met in these tests
// are 0 for the handshake, 1 for a normal frame, 2 for close, 3 for ping and 4 for pong.
struct Frame {
    uint32_t op = 0;
    std::string payload;
};

// Loops because a stream socket may hand over fewer bytes than asked. An end of stream or an error
// gives false even if part of the data has arrived, so callers must not use dst after a false.
bool readAll(int fd, char* dst, size_t len) {
    size_t got = 0;
    while (got < len) {
        ssize_t n = ::recv(fd, dst + got, len - got, 0);
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

// The header is two 32-bit words in host byte order, the op and then the payload length. A zero
// length counts as a complete frame with an empty payload and does no second read.
bool readFrame(int fd, Frame& f) {
    uint32_t head[2];
    if (!readAll(fd, reinterpret_cast<char*>(head), 8)) return false;
    f.op = head[0];
    f.payload.assign(head[1], '\0');
    return head[1] == 0 || readAll(fd, f.payload.data(), head[1]);
}

// claimedLength lets a test put a false length in the header; its default, UINT32_MAX, stands for
// the real size of json. Header and payload leave in one send, and MSG_NOSIGNAL turns a write to a
// closed peer into an ignored error instead of a SIGPIPE that would end the test process.
void writeFrame(int fd, uint32_t op, const std::string& json, uint32_t claimedLength = UINT32_MAX) {
    uint32_t head[2] = {op, claimedLength == UINT32_MAX ? uint32_t(json.size()) : claimedLength};
    std::string buf(reinterpret_cast<char*>(head), 8);
    buf += json;
    (void)!::send(fd, buf.data(), buf.size(), MSG_NOSIGNAL);
}

// A presence service on "discord-ipc-0" in a folder of its own, serving one behaviour per connection.
class FakeService {
public:
    enum class Mode { Normal, Silent, Oversized, PingThenFrames };

    // The socket is bound and listening before the thread starts, so a client may connect as soon
    // as the constructor returns, even if serve() has not reached accept yet.
    explicit FakeService(Mode mode) : mode_(mode), dir_(testing_support::tempDir("ipc-" + std::to_string(counter_++))) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::string path = (dir_ / "discord-ipc-0").string();
        std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0) << path;
        EXPECT_EQ(::listen(fd_, 4), 0);
        thread_ = std::thread([this] { serve(); });
    }
    // stop_ is set first so that the loops in serve() end once they wake. Shutting down the
    // sockets wakes a blocked accept or recv; without that, join could wait for ever. The client
    // descriptor is closed after the join, so its number cannot be reused while the thread still
    // reads from it.
    ~FakeService() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);
        thread_.join();
        if (client_ >= 0) ::close(client_);
    }
    std::string dir() const { return dir_.string(); }

    // Returns a copy, so a caller can walk the list without the lock while serve() goes on adding
    // to it.
    std::vector<Frame> frames() {
        std::lock_guard<std::mutex> lock(mutex_);
        return frames_;
    }
    // Waits (bounded) until `n` frames of kind op arrived.
    bool waitForFrames(uint32_t op, size_t n, double seconds = 10) {
        // The count covers the whole life of the service, not just the frames since this call.
        // Waiting for a second op 1 frame therefore means one more after the ready presence.
        auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until) {
            size_t count = 0;
            for (const Frame& f : frames()) count += f.op == op;
            if (count >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    // Takes one connection and then no other, so a test that starts the client again needs a new
    // service. The first frame is recorded before the mode is looked at, which makes frames()[0]
    // the handshake in every mode.
    void serve() {
        int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        // Published before the first read, so that the destructor can wake a read that is waiting
        // for the handshake.
        client_ = c;
        Frame f;
        if (!readFrame(c, f)) return;
        record(f);
        if (mode_ == Mode::Silent) {
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return;
        }
        if (mode_ == Mode::Oversized) {
            writeFrame(c, 1, "{}", 0x7FFFFFFF);  // claims 2 GiB and never sends it
            while (!stop_ && readFrame(c, f)) record(f);
            return;
        }
        writeFrame(c, 1, R"({"cmd":"DISPATCH","evt":"READY","data":{"v":1}})");
        if (mode_ == Mode::PingThenFrames) writeFrame(c, 3, R"({"n":7})");
        while (!stop_ && readFrame(c, f)) record(f);
    }
    void record(const Frame& f) {
        std::lock_guard<std::mutex> lock(mutex_);
        frames_.push_back(f);
    }

    static inline int counter_ = 0;
    Mode mode_;
    std::filesystem::path dir_;
    int fd_ = -1;
    std::atomic<int> client_{-1};
    std::atomic<bool> stop_{false};
    // Started in the constructor body, when the mutex and the list declared below it already
    // exist. Starting it in the initialiser list would let serve() use them before they are built.
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Frame> frames_;
};

class PresenceTest : public ::testing::Test {
protected:
    // The shutdown ends any client left running, so the new interval and listener apply from a
    // clean start. The interval drops from 2 s to 0.05 s to keep the waits short.
    void SetUp() override {
        DiscordClient::shutdown();
        DiscordClient::callbackInterval = 0.05;
        DiscordClient::setPresenceListener([this](const DiscordPresence& p) {
            std::lock_guard<std::mutex> lock(mutex_);
            sent_.push_back(p);
        });
    }
    // The client stops before its listener is removed and its settings go back. The listener holds
    // this fixture's address, so it must not outlive the test. A FakeService local to a test body
    // is already destroyed by now.
    void TearDown() override {
        DiscordClient::shutdown();
        DiscordClient::setPresenceListener({});
        DiscordClient::ipcDirectory.clear();
        DiscordClient::callbackInterval = 2.0;
    }
    std::vector<DiscordPresence> sent() {
        std::lock_guard<std::mutex> lock(mutex_);
        return sent_;
    }
    std::mutex mutex_;
    std::vector<DiscordPresence> sent_;
};

// A payload that does not parse becomes a default Value here, so a bad frame shows up as a failed
// comparison in the test.
eng::Value activityOf(const Frame& f) {
    return eng::parseJson(f.payload).value_or(eng::Value()).get("args").get("activity");
}

// Runs without a service or initialize(): the records are read from the listener, not from a
// socket.
TEST_F(PresenceTest, ChangePresenceBuildsTheRecord) {
    DiscordClient::changePresence("In the Menus", std::nullopt);
    DiscordClient::changePresence("D", std::string("S"), std::string("icon-bf"), true, 90000.0);
    DiscordClient::changePresence("E", std::string("T"), std::nullopt, false, -5000.0);
    auto s = sent();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].details, "In the Menus");
    EXPECT_FALSE(s[0].state);
    EXPECT_FALSE(s[0].smallImageKey);
    EXPECT_EQ(s[0].largeImageKey, "awesomeshit");
    EXPECT_EQ(s[0].largeImageText, "mirtol night brevok vs quorvex");
    EXPECT_EQ(s[0].startTimestamp, 0);
    EXPECT_EQ(s[0].endTimestamp, 0);

    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The clock is read after the calls, so the start may lie a second or so earlier. The length
    // below is exact, because the end is derived from the start: 90000 ms gives 90 s.
    EXPECT_NEAR(double(s[1].startTimestamp), double(now), 2);
    EXPECT_EQ(s[1].endTimestamp - s[1].startTimestamp, 90);
    EXPECT_EQ(s[1].smallImageKey, "icon-bf");
    // An end of 0 or below is sent as its whole seconds, unchanged.
    EXPECT_EQ(s[2].startTimestamp, 0);
    EXPECT_EQ(s[2].endTimestamp, -5);
}

TEST_F(PresenceTest, HandshakeReadyAndLatestPresenceWins) {
    FakeService service(FakeService::Mode::Normal);
    DiscordClient::ipcDirectory = service.dir();
    DiscordClient::applicationId = "123456789";
    // Set before the connection: the ready presence replaces it.
    DiscordClient::changePresence("early", std::nullopt);
    DiscordClient::initialize();
    DiscordClient::initialize();  // one thread per process
    // An op 1 frame can only follow the handshake, so once it is here the list holds at least two
    // frames.
    ASSERT_TRUE(service.waitForFrames(1, 1));
    auto frames = service.frames();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].op, 0u);
    auto hs = eng::parseJson(frames[0].payload);
    ASSERT_TRUE(hs);
    EXPECT_EQ(hs->get("client_id").asString(), "123456789");
    EXPECT_EQ(hs->get("v").asInt(), 1);
    auto ready = activityOf(frames[1]);
    EXPECT_EQ(ready.get("details").asString(), "In the Menus in vs quorvex");
    EXPECT_EQ(ready.get("assets").get("large_image").asString(), "icon");
    EXPECT_TRUE(ready.get("state").isNull());

    // Several updates between two runs of the loop: only the latest goes out.
    DiscordClient::callbackInterval = 0.3;
    // Longer than the new 0.3 s interval, so the loop has time to leave the old 0.05 s one. With
    // the short interval, the two updates below could fall into different runs and both be sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const size_t before = service.frames().size();
    DiscordClient::changePresence("first", std::nullopt);
    DiscordClient::changePresence("second", std::string("S2"), std::string("small"), true, 1000.0);
    ASSERT_TRUE(service.waitForFrames(1, 2));
    // Covers two more intervals, so a stray extra presence would arrive and be counted in details.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    frames = service.frames();
    std::vector<std::string> details;
    for (size_t i = before; i < frames.size(); ++i)
        if (frames[i].op == 1) details.push_back(activityOf(frames[i]).get("details").asString());
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0], "second");
    auto last = activityOf(frames.back());
    EXPECT_EQ(last.get("state").asString(), "S2");
    EXPECT_EQ(last.get("assets").get("small_image").asString(), "small");
    EXPECT_EQ(last.get("timestamps").get("end").asInt() - last.get("timestamps").get("start").asInt(), 1);

    // Bounds the shutdown, which has to stop the client's thread while it may be in the middle of
    // an interval.
    const auto t0 = Clock::now();
    DiscordClient::shutdown();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 1.0);
    EXPECT_FALSE(DiscordClient::running());
    ASSERT_TRUE(service.waitForFrames(2, 1)) << "a close frame on shutdown";
}

TEST_F(PresenceTest, PingIsAnsweredWithPong) {
    FakeService service(FakeService::Mode::PingThenFrames);
    DiscordClient::ipcDirectory = service.dir();
    DiscordClient::initialize();
    // The pong must carry the ping's payload back unchanged, which the loop below checks byte for
    // byte.
    ASSERT_TRUE(service.waitForFrames(4, 1));
    for (const Frame& f : service.frames())
        if (f.op == 4) {
            EXPECT_EQ(f.payload, R"({"n":7})");
        }
}

TEST_F(PresenceTest, NoServiceReportsDisconnectedAndGoesOn) {
    // Created before initialize() so that the first lines the client traces are caught.
    eng::TraceCapture trace;
    // An existing folder with no socket in it, so there is nothing to connect to.
    DiscordClient::ipcDirectory = testing_support::tempDir("ipc-none").string();
    DiscordClient::initialize();
    auto until = Clock::now() + std::chrono::seconds(10);
    while (!trace.contains("Disconnected! ") && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(trace.contains("Discord Client initialized"));
    EXPECT_TRUE(trace.contains("Disconnected! 1 : no Discord client found"));
    // Retries stay quiet: one report per lost connection.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int reports = 0;
    for (const auto& l : trace.lines()) reports += l.find("Disconnected!") != std::string::npos;
    EXPECT_EQ(reports, 1);
    DiscordClient::changePresence("In the Menus", std::nullopt);  // no service: nothing breaks
    DiscordClient::shutdown();
    EXPECT_FALSE(DiscordClient::running());
}

TEST_F(PresenceTest, SilentServiceTimesOutAndShutdownIsPrompt) {
    eng::TraceCapture trace;
    FakeService service(FakeService::Mode::Silent);
    DiscordClient::ipcDirectory = service.dir();
    DiscordClient::initialize();
    // The recorded handshake proves that the client is connected and has sent its part, so the
    // shutdown below falls in the wait for an answer.
    ASSERT_TRUE(service.waitForFrames(0, 1));
    // Shut down while the client waits for the answer to its handshake.
    const auto t0 = Clock::now();
    DiscordClient::shutdown();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 1.0);
    EXPECT_FALSE(DiscordClient::running());

    // Left alone, the wait ends at the read time-out with a disconnection.
    FakeService again(FakeService::Mode::Silent);
    DiscordClient::ipcDirectory = again.dir();
    DiscordClient::initialize();
    // This limit must stay above the client's own read time-out, or the loop gives up before the
    // report is traced.
    auto until = Clock::now() + std::chrono::seconds(15);
    while (!trace.contains("no answer to the handshake") && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(trace.contains("Disconnected! 1 : no answer to the handshake"));
}

// The service sends two payload bytes after a header claiming 0x7FFFFFFF, so the client has to
// refuse the frame by its header alone. If it waited for the full payload, the message would not
// appear. The report carries code 2, where a missing service or an unanswered handshake gives 1.
TEST_F(PresenceTest, OversizedFrameDropsTheConnection) {
    eng::TraceCapture trace;
    FakeService service(FakeService::Mode::Oversized);
    DiscordClient::ipcDirectory = service.dir();
    DiscordClient::initialize();
    auto until = Clock::now() + std::chrono::seconds(10);
    while (!trace.contains("frame too large") && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(trace.contains("Disconnected! 2 : frame too large"));
    DiscordClient::shutdown();
}

}  // namespace
