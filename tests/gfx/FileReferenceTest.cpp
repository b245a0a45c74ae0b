// Save-file dialog: outcomes, what lands on disk, and several dialogs open at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/MainThreadQueue.h"
#include "gfx/FileReference.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using openfl::Event;
using openfl::FileReference;
using openfl::IOErrorEvent;

namespace {

// Saves through FileReference with scripted choosers, or with the default one and a chosen folder,
// and checks the event, the bytes on disk and the handle's state. A test attaches listeners that
// record into an Outcomes, calls save(), then settles: the workers finish first, and the
// main-thread queue then delivers the event. Chooser, default folder and queue are shared by the
// whole process, so the fixture resets them around each test.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The listeners write here by reference, so an Outcomes has to stay alive until settle() has
// delivered the events.
struct Outcomes {
    std::vector<std::string> events;  // event types in order
    std::string errorText;
};

// One recorder is attached for all three outcome types, so a second or contradictory event shows
// up as an extra entry in the list.
void listen(FileReference& f, Outcomes& o) {
    for (const char* type : {Event::COMPLETE, Event::CANCEL, IOErrorEvent::IO_ERROR}) {
        f.addEventListener(type, [&o](Event& e) {
            o.events.push_back(e.type);
            if (auto* io = dynamic_cast<IOErrorEvent*>(&e)) o.errorText = io->text;
        });
    }
}

// Waits for the workers, then runs what they handed to the main thread.
void settle() {
    // The order matters: a drain made while a worker is still busy could miss the result that
    // worker is about to queue.
    FileReference::waitIdle();
    eng::MainThreadQueue::instance().drainOnMainThread();
}

class FileReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::tempDir("file_reference");
        // Files from an earlier run would confuse the checks on what exists, so the folder starts
        // out empty.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The queue is a singleton; callbacks left over from another test run here, before this
        // test has listeners.
        eng::MainThreadQueue::instance().drainOnMainThread();
    }
    void TearDown() override {
        // Both settings are static and would carry over into the next test. The chooser may also
        // hold references to locals of a test that has ended.
        FileReference::setChooser(nullptr);
        FileReference::setDefaultFolder("");
        settle();
    }
    fs::path dir;
};

}  // namespace

TEST_F(FileReferenceTest, OutcomeOfEachChoice) {
    struct Case {
        const char* what;
        // Returns the path to write, or nullopt when the user closes the dialog without choosing.
        std::function<std::optional<std::string>(const fs::path& dir, const std::string& proposed)> choose;
        std::string data;
        std::string event;
        bool writes;
    };
    // The first case answers the proposed "bopeebo.json" with "x-bopeebo.json", which shows that
    // the path comes from the chooser and not from the proposal.
    const Case cases[] = {
        {"chosen path", [](const fs::path& d, const std::string& p) { return (d / ("x-" + p)).string(); },
         "{\"song\":{}}", Event::COMPLETE, true},
        {"empty data still writes a file", [](const fs::path& d, const std::string& p) { return (d / p).string(); }, "",
         Event::COMPLETE, true},
        {"dismissed", [](const fs::path&, const std::string&) { return std::optional<std::string>(); }, "abc",
         Event::CANCEL, false},
        {"empty path is a dismissal",
         [](const fs::path&, const std::string&) { return std::optional<std::string>(""); }, "abc", Event::CANCEL,
         false},
        {"folder missing", [](const fs::path& d, const std::string& p) { return (d / "no" / "such" / p).string(); },
         "abc", IOErrorEvent::IO_ERROR, false},
        {"chooser throws",
         [](const fs::path&, const std::string&) -> std::optional<std::string> {
             // The exception has to come out as an IO_ERROR event, the same way a failed write
             // does.
             throw std::runtime_error("dialog broke");
         },
         "abc", IOErrorEvent::IO_ERROR, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string chosenPath;
        fs::path d = dir;
        // The lambda writes chosenPath by reference, so the path is read only after settle(), and
        // settle() must run before this iteration's locals go away.
        FileReference::setChooser([&, d](const std::string& proposed) {
            auto r = c.choose(d, proposed);
            if (r) chosenPath = *r;
            return r;
        });
        auto f = std::make_shared<FileReference>();
        Outcomes o;
        listen(*f, o);
        f->save(c.data, "bopeebo.json");
        EXPECT_TRUE(f->pending());
        settle();
        EXPECT_FALSE(f->pending());
        // Comparing the whole list demands exactly one event; COMPLETE followed by IO_ERROR would
        // fail just like no event.
        ASSERT_EQ(o.events, std::vector<std::string>{c.event});
        if (c.writes) {
            EXPECT_EQ(readAll(chosenPath), c.data);
            EXPECT_EQ(f->path, chosenPath);
            EXPECT_EQ(f->name, fs::path(chosenPath).filename().string());
        } else if (c.event == IOErrorEvent::IO_ERROR) {
            EXPECT_FALSE(o.errorText.empty());
        }
        // Whatever the outcome, no temporary ".part" file may stay behind in the folder.
        for (auto& e : fs::directory_iterator(dir)) EXPECT_NE(e.path().extension(), ".part") << e.path();
        for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    }
}

TEST_F(FileReferenceTest, DefaultChooserUsesProposedNameInDefaultFolder) {
    // No chooser is set in this test, so the built-in one answers with the default folder joined
    // to the proposed name.
    FileReference::setDefaultFolder(dir.string());
    auto f = std::make_shared<FileReference>();
    Outcomes o;
    listen(*f, o);
    f->save("chart text", "my song.json");  // spaces stay as they are
    settle();
    ASSERT_EQ(o.events, std::vector<std::string>{Event::COMPLETE});
    EXPECT_EQ(readAll(dir / "my song.json"), "chart text");
}

TEST_F(FileReferenceTest, FailedWriteKeepsTheExistingFile) {
    // A folder where the file should go cannot be replaced by a file: the write fails, nothing is lost.
    fs::create_directories(dir / "taken.json");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // save starts. The file also makes the folder non-empty, so losing its content would be
    // noticed.
    std::ofstream(dir / "taken.json" / "keep.txt") << "kept";
    FileReference::setChooser([&](const std::string&) { return (dir / "taken.json").string(); });
    auto f = std::make_shared<FileReference>();
    Outcomes o;
    listen(*f, o);
    f->save("new", "taken.json");
    settle();
    ASSERT_EQ(o.events, std::vector<std::string>{IOErrorEvent::IO_ERROR});
    EXPECT_EQ(readAll(dir / "taken.json" / "keep.txt"), "kept");
    // The temporary file is named after the destination plus ".part", and it has to be gone after
    // a failure too.
    EXPECT_FALSE(fs::exists(dir / "taken.json.part"));
}

TEST_F(FileReferenceTest, SeveralDialogsReportToTheirOwnHandle) {
    FileReference::setDefaultFolder(dir.string());
    Outcomes first, second;
    std::vector<openfl::EventDispatcher*> targets;
    auto a = std::make_shared<FileReference>();
    auto b = std::make_shared<FileReference>();
    listen(*a, first);
    listen(*b, second);
    a->addEventListener(Event::COMPLETE, [&](Event& e) { targets.push_back(e.target); });
    b->addEventListener(Event::COMPLETE, [&](Event& e) { targets.push_back(e.target); });
    // Taken before the reset and used only for comparing addresses, since the objects may be gone
    // by the time of the checks.
    const auto* rawA = a.get();
    const auto* rawB = b.get();
    a->save("one", "a.json");
    b->save("two", "b.json");
    // This was the test's only owning reference, so the event can arrive only if the pending save
    // keeps the object alive itself.
    a.reset();  // the caller drops the first handle while its dialog is open
    settle();
    EXPECT_EQ(first.events, std::vector<std::string>{Event::COMPLETE});
    EXPECT_EQ(second.events, std::vector<std::string>{Event::COMPLETE});
    ASSERT_EQ(targets.size(), 2u);
    // The two saves may finish in either order; what counts is that each handle is the target
    // once.
    EXPECT_TRUE((targets[0] == rawA && targets[1] == rawB) || (targets[0] == rawB && targets[1] == rawA));
    EXPECT_EQ(readAll(dir / "a.json"), "one");
    EXPECT_EQ(readAll(dir / "b.json"), "two");
}

TEST_F(FileReferenceTest, SecondSaveOnAPendingHandleIsRefused) {
    FileReference::setDefaultFolder(dir.string());
    auto f = std::make_shared<FileReference>();
    Outcomes o;
    listen(*f, o);
    f->save("first", "c.json");
    f->save("second", "d.json");
    settle();
    // The refused call is silent: it adds no event of its own, and below neither changes the first
    // save's data nor creates its file.
    EXPECT_EQ(o.events, std::vector<std::string>{Event::COMPLETE});
    EXPECT_EQ(readAll(dir / "c.json"), "first");
    EXPECT_FALSE(fs::exists(dir / "d.json"));
    // Once the outcome is in, the handle can save again.
    f->save("again", "d.json");
    settle();
    EXPECT_EQ(readAll(dir / "d.json"), "again");
}

TEST_F(FileReferenceTest, NoEventBeforeTheMainThreadDrains) {
    FileReference::setDefaultFolder(dir.string());
    auto f = std::make_shared<FileReference>();
    Outcomes o;
    listen(*f, o);
    f->save("x", "e.json");
    // Only the first half of settle(): the work is done, but its result still waits in the queue.
    FileReference::waitIdle();
    EXPECT_TRUE(o.events.empty());  // listeners run only from the frame loop's drain
    // The handle stays pending until its outcome is delivered, not merely until the worker has
    // finished.
    EXPECT_TRUE(f->pending());
    eng::MainThreadQueue::instance().drainOnMainThread();
    EXPECT_EQ(o.events.size(), 1u);
}
