#pragma once
// The first screen: a worker thread lists the character images and song folders, reads and
// decodes them (and readies each image's texels for the GPU), and hands each item to the main
// thread, which puts it in the caches within a budget of texture bytes per frame (a large picture
// goes up in rows over several frames), so the loading animation keeps its frame rate. Meanwhile the screen shows the
// loading picture, the animated loader and "Loading... (N%)" with a line of the loading-line file. When the worker has
// finished and every item is applied, the title screen follows (switched at a frame start, on the main thread).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MusicBeatState.h"
#include "core/Worker.h"

class FlxSprite;
class FlxText;
namespace eng::gfx {
class TextureUpload;
}

class Caching : public MusicBeatState {
    ECLASS(Caching, MusicBeatState)
public:
    // Pause of the worker between its phases (seconds).
    static double phasePause;
    // Texture bytes the main thread sends to the GPU per frame. A picture is usable (in the image
    // cache) once its last row is in. A frame sends at least kLeastBytesPerFrame (or what is left of
    // a picture), so that any budget ends.
    static std::size_t handOffBytesPerFrame;
    static constexpr std::size_t kLeastBytesPerFrame = std::size_t(1) << 20;

    explicit Caching(std::shared_ptr<TransitionData> transIn = nullptr,
                     std::shared_ptr<TransitionData> transOut = nullptr);
    ~Caching() override;

    // Written only by the worker, read by the main thread each frame.
    std::atomic<int> toBeDone{0};
    std::atomic<int> done{0};
    std::vector<std::string> curFunny;
    std::shared_ptr<FlxSprite> loadQzv;
    std::shared_ptr<FlxSprite> funnyEmote;
    std::shared_ptr<FlxText> text;
    std::shared_ptr<FlxSprite> velkLogo;
    bool calledDone = false;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;
    // The worker's body.
    void cache();
    // The loading-line file as entries of pieces ("--"-separated), lines split at "\n" untrimmed.
    // A missing file gives the single entry "" (with a trace line).
    static std::vector<std::vector<std::string>> getFunnyPondrel();
    // The same rule on a text: split at "\n", then each line at "--"; nothing is trimmed.
    static std::vector<std::vector<std::string>> parseFunnyLines(const std::string& text);

    // The progress text for `done` of `toBeDone` items with the chosen line (no special cases).
    static std::string progressPrefix(int done, int toBeDone);
    static double progressAlpha(int done, int toBeDone);

    // Items the worker has handed over that the main thread has not yet applied.
    std::size_t handOffPending() const;

private:
    struct HandOff {
        std::function<void()> apply;
        std::size_t bytes = 0;
        // A picture's texture, sent in rows before `apply` runs (null for other items).
        std::shared_ptr<eng::gfx::TextureUpload> upload;
    };
    // Worker side: queues an item for the main thread.
    void handOver(std::function<void()> apply, std::size_t bytes,
                  std::shared_ptr<eng::gfx::TextureUpload> upload = nullptr);
    // Main thread, once per frame: applies queued items within the frame's budget.
    void applyHandOffs();

    mutable std::mutex handOffMutex_;
    std::deque<HandOff> handOffs_;
    int maxTextureSize_ = 0;  // read on the main thread for the worker's texture plans
    std::int64_t handOffFrame_ = -1;
    // Declared last: joined before the rest of the screen goes.
    eng::Worker worker_;
};
