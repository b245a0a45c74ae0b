// Quit signals end the run loop: a child process runs the loop, the test sends it SIGTERM or SIGINT
// and waits (with a generous bound) for it to end. A frame that never returns is ended by the
// watchdog; a frame loop that runs returns from exec; a save slot being written when the signal
// comes is written to its end before the process goes.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <SDL.h>
#include <gtest/gtest.h>

#include "core/FileSystem.h"
#include "core/FlxSave.h"
#include "gfx/Window.h"
#include "support/TestSupport.h"

namespace {

using namespace std::chrono_literals;

// A child process running `body`; the child tells the test through a pipe when it is ready for the
// signal, and never returns into the test program.
class Child {
public:
    explicit Child(const std::function<int(int readyFd)>& body) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            ::_exit(body(fds[1]));
        }
        ::close(fds[1]);
        ready_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(ready_);
    }
    // Waits for the child's "ready" byte (generous bound).
    bool waitReady() {
        pollfd p{ready_, POLLIN, 0};
        char c = 0;
        return ::poll(&p, 1, 30000) == 1 && ::read(ready_, &c, 1) == 1;
    }
    void signal(int sig) { ::kill(pid_, sig); }
    // Polls for the end of the child, up to 30 s; the status when it ended.
    std::optional<int> waitEnd() {
        for (int i = 0; i < 3000; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return status;
            }
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    int ready_ = -1;
    bool ended_ = false;
};

// As in the game: the quit signals first, then SDL (whose own handlers would turn a signal into a
// quit event that a stuck frame never reads).
void startLikeTheGame(double graceMs = 1500, double writeWaitMs = 1000) {
    lime::Application::installQuitSignals(graceMs, writeWaitMs);
    SDL_InitSubSystem(SDL_INIT_EVENTS);
}

void tellReady(int fd) {
    const char c = 'r';
    (void)!::write(fd, &c, 1);
}

TEST(QuitSignals, StuckFrameIsEndedByTheWatchdog) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        Child child([](int ready) {
            startLikeTheGame();
            auto& app = lime::Application::current();
            app.setFrameHandler([ready](double) {
                tellReady(ready);
                for (;;) std::this_thread::sleep_for(10ms);  // a frame that never returns
            });
            app.exec();
            return 1;  // not reached: the frame never returns
        });
        ASSERT_TRUE(child.waitReady());
        child.signal(sig);
        auto status = child.waitEnd();
        ASSERT_TRUE(status) << "still running long after the signal";
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 128 + sig);
    }
}

TEST(QuitSignals, RunningFrameLoopReturnsFromExec) {
    Child child([](int ready) {
        startLikeTheGame();
        auto& app = lime::Application::current();
        bool listened = false;
        app.addExitListener([&](int) { listened = true; });
        int frames = 0;
        app.setFrameHandler([&](double) {
            if (++frames == 3) tellReady(ready);
        });
        const int code = app.exec();
        return code == 0 && listened ? 7 : 8;
    });
    ASSERT_TRUE(child.waitReady());
    child.signal(SIGTERM);
    auto status = child.waitEnd();
    ASSERT_TRUE(status) << "still running long after the signal";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 7) << "exec returns 0 after running the exit listeners";
}

// The signal comes while the save slot's new text is written (the write takes longer than the grace
// period here): the watchdog waits for the rename, so the slot on disk holds the new data, whole.
TEST(QuitSignals, SaveSlotWriteInProgressIsFinished) {
    const auto dir = testing_support::tempDir("quit-signal-save");
    setenv("VELK_SAVE_DIR", dir.c_str(), 1);
    std::filesystem::path file;
    {
        FlxSave s;
        ASSERT_TRUE(s.bind("slot", "quit"));
        s.erase();
        s.set("value", "old");
        ASSERT_TRUE(s.flush());
        file = s.filePath();
    }
    Child child([](int ready) {
        startLikeTheGame(300, 5000);
        auto& app = lime::Application::current();
        app.setFrameHandler([ready](double) {
            FlxSave s;
            s.bind("slot", "quit");
            s.set("value", "new");
            FlxSave::beforeRenameHook = [ready](const std::filesystem::path&) {
                tellReady(ready);
                std::this_thread::sleep_for(1500ms);  // longer than the grace period
                return true;
            };
            s.flush();
            for (;;) std::this_thread::sleep_for(10ms);  // then the frame is stuck
        });
        app.exec();
        return 1;
    });
    ASSERT_TRUE(child.waitReady());
    child.signal(SIGTERM);
    auto status = child.waitEnd();
    ASSERT_TRUE(status) << "still running long after the signal";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGTERM);
    FlxSave after;
    ASSERT_TRUE(after.bind("slot", "quit"));
    EXPECT_EQ(after.get("value").asString(), "new") << "the write that had begun was cut";
    unsetenv("VELK_SAVE_DIR");
}

// Closing the window (or a quit event) ends the run loop at the next frame while frames run.
TEST(QuitSignals, ClosingTheWindowEndsTheRunLoop) {
    auto window = eng::gfx::createHeadlessWindow(64, 64);
    if (!window) SKIP_OR_FAIL_UNDER_CI() << "no GL context";
    auto& app = lime::Application::current();
    for (Uint32 type : {Uint32(SDL_WINDOWEVENT), Uint32(SDL_QUIT)}) {
        SCOPED_TRACE(type == SDL_QUIT ? "quit event" : "window closed");
        app.resetExit();
        int frames = 0;
        app.setFrameHandler([&](double) {
            if (++frames == 3) {
                SDL_Event e{};
                e.type = type;
                e.window.event = SDL_WINDOWEVENT_CLOSE;
                e.window.windowID = window->sdlWindowId();
                SDL_PushEvent(&e);
            }
            if (frames > 200) app.exit(99);  // never reached when the event is handled
        });
        EXPECT_EQ(app.exec(), 0);
        EXPECT_EQ(frames, 3) << "the loop ends at the next frame's event pump";
    }
    app.setFrameHandler({});
    app.resetExit();
}

}  // namespace
