// The caching screen: progress text, the worker that reads and decodes the pack, the hand-over to the title.
//
// [SECTION] Helpers
// [SECTION] Construction and progress text
// [SECTION] The screen
// [SECTION] The caching worker
// [SECTION] By-name access
#include "Caching.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <sched.h>

#include "HelperFunctions.h"
#include "Paths.h"
#include "PlaySession.h"
#include "TitleState.h"
#include "assets/Image.h"
#include "assets/OpenFLAssets.h"
#include "audio/SoundData.h"
#include "core/FileSystem.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "core/Trace.h"
#include "core/Worker.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGame.h"
#include "flixel/FlxRandom.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"
#include "gfx/BitmapData.h"
#include "gfx/Renderer.h"
#include "gfx/Texture.h"
#include "input/FlxMouse.h"

double Caching::phasePause = 0.1;
// About one 1024 x 1024 picture: sending it takes a few milliseconds on a software GL driver.
std::size_t Caching::handOffBytesPerFrame = std::size_t(4) << 20;

// [SECTION] Helpers
namespace {

const char* const kLoadingLines = "LoadingTextByTobrin";
constexpr int kSecondHalfFrom = 45;

// Entry names of a folder under the working directory, sorted by name. A folder that cannot be
// listed counts as empty, so the worker always reaches its end.
std::vector<std::string> listEntries(const std::string& folder) {
    eng::fs::Listing l = eng::fs::listFolder(folder);
    if (!l.ok) {
        TRACE("cannot list " + folder + " (" + l.error + "); nothing cached from it");
        return {};
    }
    return l.names;
}

void pauseBetweenPhases() {
    if (Caching::phasePause > 0) std::this_thread::sleep_for(std::chrono::duration<double>(Caching::phasePause));
}

// Helpers for the parallel reads and decodes: the cores this process may run on, less two for the
// main thread and the worker (at least 4 while there are that many cores), at most 6.
unsigned helperThreads() {
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = std::max(1, CPU_COUNT(&set));
    return std::min(cores, std::clamp(cores - std::min(cores, 2u), 4u, 6u));
}

// Runs produce(0..count-1) on a few threads and consume(i, result) on the calling thread in index
// order, so traces and hand-offs keep the list's order while the reads and decodes overlap. Returns
// false when the calling worker was asked to stop (the helpers are stopped and joined first).
template <typename T>
bool inOrderOnAFewThreads(size_t count, const std::function<T(size_t)>& produce,
                          const std::function<void(size_t, T&)>& consume) {
    struct Slot {
        std::optional<T> value;
        bool ready = false;
    };
    std::vector<Slot> slots(count);
    std::mutex mutex;
    std::condition_variable readyOne;
    std::atomic<size_t> next{0};
    size_t consumed = 0;  // under `mutex`: helpers stay at most `threads` items ahead (bounded memory)
    const unsigned threads = helperThreads();
    bool stopped = false;
    {
        std::vector<eng::Worker> helpers;
        for (unsigned t = 0; t < threads && t < count; ++t)
            helpers.emplace_back([&] {
                for (size_t i; (i = next++) < count;) {
                    {
                        std::unique_lock<std::mutex> lock(mutex);
                        while (i >= consumed + threads && !eng::Worker::stopRequestedHere())
                            readyOne.wait_for(lock, std::chrono::milliseconds(20));
                    }
                    if (eng::Worker::stopRequestedHere()) return;
                    T v = produce(i);
                    std::lock_guard<std::mutex> lock(mutex);
                    slots[i].value = std::move(v);
                    slots[i].ready = true;
                    readyOne.notify_all();
                }
            });
        for (size_t i = 0; i < count && !stopped; ++i) {
            std::unique_lock<std::mutex> lock(mutex);
            while (!slots[i].ready && !(stopped = eng::Worker::stopRequestedHere()))
                readyOne.wait_for(lock, std::chrono::milliseconds(20));
            if (stopped) break;
            T v = std::move(*slots[i].value);
            slots[i].value.reset();
            consumed = i + 1;
            readyOne.notify_all();
            lock.unlock();
            consume(i, v);
        }
        next = count;  // helpers take nothing more; leaving the block joins them
    }
    return !stopped;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// [SECTION] Construction and progress text
Caching::Caching(std::shared_ptr<TransitionData> transIn, std::shared_ptr<TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)) {}

Caching::~Caching() { worker_ = eng::Worker(); }

std::vector<std::vector<std::string>> Caching::getFunnyPondrel() {
    std::string id = Paths::txt(kLoadingLines);
    std::optional<std::string> text = openfl::Assets::getText(id);
    if (!text) {
        TRACE("no loading lines at " + id + "; showing none");
        return {{""}};
    }
    return parseFunnyLines(*text);
}

std::vector<std::vector<std::string>> Caching::parseFunnyLines(const std::string& text) {
    std::vector<std::vector<std::string>> out;
    for (const std::string& line : eng::text::split(text, "\n")) out.push_back(eng::text::split(line, "--"));
    return out;
}

std::string Caching::progressPrefix(int done, int toBeDone) {
    double p = double(done) / double(toBeDone) * 100.0;
    return "Loading... (" + std::to_string(int64_t(std::floor(p + 0.5))) + "%) ";
}

double Caching::progressAlpha(int done, int toBeDone) {
    double p = double(done) / double(toBeDone) * 100.0;
    return HelperFunctions::truncateFloat(p, 2) / 100.0;
}

// [SECTION] The screen
void Caching::create() {
    if (FlxG::mouse) FlxG::mouse->hide();
    FlxG::worldBounds = FlxRect(0, 0, 0, 0);

    auto lines = getFunnyPondrel();
    curFunny = FlxG::random ? FlxG::random->getObject(lines) : lines.front();

    funnyEmote = std::make_shared<FlxSprite>(100, 610);
    funnyEmote->loadGraphic(Paths::image("loadingemotes/pisscry"));
    funnyEmote->antialiasing = true;
    funnyEmote->visible = false;

    loadQzv = std::make_shared<FlxSprite>(25, 170);
    loadQzv->setFrames(Paths::getSparrowAtlas("LoadQuorvex"));
    loadQzv->animation.addByPrefix("bump", "Loader", 60, true);
    loadQzv->antialiasing = true;
    loadQzv->animation.play("bump");

    text = std::make_shared<FlxText>(25, 610, 0, "Loading...");
    text->setFont(Paths::font("Petitinho.ttf"));
    text->setSize(34);
    text->setAlignment(FlxTextAlign::CENTER);
    text->alpha = 0;

    velkLogo = std::make_shared<FlxSprite>(0, 0, Paths::image("SUSSY_LOADING"));

    loadQzv->alpha = 0;
    velkLogo->alpha = 0;

    add(velkLogo);
    add(text);
    add(loadQzv);
    add(funnyEmote);

    TRACE("starting caching..");
    maxTextureSize_ = eng::gfx::currentContextGeneration() != 0 ? eng::gfx::Texture::maxSize() : 0;
    worker_ = eng::Worker([this] { cache(); });

    MusicBeatState::create();
}

void Caching::update(double elapsed) {
    applyHandOffs();
    int total = toBeDone.load(std::memory_order_relaxed);
    int now = done.load(std::memory_order_relaxed);
    if (total != 0 && now != total) {
        double a = progressAlpha(now, total);
        velkLogo->alpha = a;
        text->alpha = a;
        loadQzv->alpha = a;
        std::string prefix = progressPrefix(now, total);
        const bool hasSecond = curFunny.size() > 1;
        if (now < kSecondHalfFrom) {
            text->setText(prefix + (curFunny.empty() ? std::string() : curFunny[0]));
        } else if (hasSecond && curFunny[1] == "pisscry") {
            funnyEmote->visible = true;
            text->setText(prefix);
        } else {
            if (hasSecond && curFunny[1] == "Quossel") playSession().AMOGUS = true;
            text->setText(prefix + (hasSecond ? curFunny[1] : std::string()));
        }
    }
    MusicBeatState::update(elapsed);
}

void Caching::destroy() {
    worker_ = eng::Worker();
    MusicBeatState::destroy();
}

// [SECTION] The hand-off to the main thread
void Caching::handOver(std::function<void()> apply, std::size_t bytes,
                       std::shared_ptr<eng::gfx::TextureUpload> upload) {
    std::lock_guard<std::mutex> lock(handOffMutex_);
    handOffs_.push_back({std::move(apply), bytes, std::move(upload)});
}

std::size_t Caching::handOffPending() const {
    std::lock_guard<std::mutex> lock(handOffMutex_);
    return handOffs_.size();
}

void Caching::applyHandOffs() {
    // Once per frame, however many updates the frame runs.
    if (FlxG::game) {
        if (FlxG::game->frameCount() == handOffFrame_) return;
        handOffFrame_ = FlxG::game->frameCount();
    }
    const std::size_t budget = handOffBytesPerFrame;
    std::size_t spent = 0;
    bool first = true;
    for (;;) {
        HandOff* item = nullptr;
        {
            // Only the main thread takes items off the front, so the front item stays put while
            // the worker adds more behind it.
            std::lock_guard<std::mutex> lock(handOffMutex_);
            if (handOffs_.empty()) return;
            item = &handOffs_.front();
        }
        if (item->upload) {
            eng::gfx::TextureUpload& u = *item->upload;
            if (!first && spent >= budget) return;
            // The least a frame sends, in whole rows (at least one): a tiny budget still ends.
            const std::size_t least = std::max(kLeastBytesPerFrame, u.rowBytes());
            const std::size_t allowed = first ? std::max(budget, std::min(least, u.bytesLeft())) : budget - spent;
            spent += u.upload(allowed);
            first = false;
            if (!u.finished() && !u.failed()) return;  // the rest of the picture goes next frame
        } else {
            if (!first && spent + item->bytes > budget) return;
            spent += item->bytes;
            first = false;
        }
        HandOff done;
        {
            std::lock_guard<std::mutex> lock(handOffMutex_);
            done = std::move(handOffs_.front());
            handOffs_.pop_front();
        }
        done.apply();
    }
}

// [SECTION] The caching worker
void Caching::cache() {
    // Items are read and decoded here; the main thread puts them into the caches a few per frame
    // (applyHandOffs). The queued items go with the screen when it is left.
    // Leaving the screen asks the worker to stop: the decode in progress gives up between rows
    // (decoders ask Worker::stopRequestedHere()), so the join is prompt whatever the file.
    std::vector<std::string> images, songs;

    TRACE("caching images...");
    for (const std::string& name : listEntries("assets/shared/images/characters"))
        if (endsWith(name, ".png")) images.push_back(name);
    pauseBetweenPhases();

    TRACE("caching music...");
    songs = listEntries("assets/songs");
    pauseBetweenPhases();

    toBeDone.store(int(images.size() + songs.size()), std::memory_order_relaxed);
    TRACE("LOADING: " + std::to_string(toBeDone.load()) + " OBJECTS.");

    // The character images decode on a few threads and reach the main thread in list order; the
    // pixels move into their bitmaps.
    std::vector<std::string> keys, ids;
    for (const std::string& name : images) {
        keys.push_back(eng::text::replace(name, ".png", ""));
        ids.push_back(Paths::image("characters/" + keys.back(), "shared"));
    }
    // The file's bytes stay with the bitmap, which holds no pixels once they are on the GPU. The
    // texels are readied here (premultiplied, packed); a picture too large for a texture (or with
    // no GL context) keeps its decoded pixels instead, and its bitmap is made as any other.
    struct Decoded {
        std::optional<eng::Image> image;
        std::shared_ptr<eng::gfx::TextureUpload> upload;
        std::shared_ptr<const std::vector<std::uint8_t>> encoded;
    };
    const int maxSize = maxTextureSize_;
    using DecodedPtr = std::shared_ptr<Decoded>;
    bool going = inOrderOnAFewThreads<DecodedPtr>(
        images.size(),
        [&](size_t i) -> DecodedPtr {
            const std::string& id = ids[i];
            auto bytes = openfl::Assets::getBytes(id);
            if (!bytes) return nullptr;
            auto encoded = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
            std::string error;
            auto image = eng::decodeImage(encoded->data(), encoded->size(), &error);
            if (!image) {
                TRACE("cannot decode " + id + ": " + error);
                return nullptr;
            }
            auto d = std::make_shared<Decoded>();
            d->encoded = std::move(encoded);
            if (image->width <= maxSize && image->height <= maxSize)
                d->upload = eng::gfx::TextureUpload::prepare(image->width, image->height, std::move(image->rgba), false,
                                                             maxSize);
            else
                d->image = std::move(*image);
            return d;
        },
        [&](size_t i, DecodedPtr& decoded) {
            if (decoded && decoded->upload) {
                handOver(
                    [decoded, id = ids[i]] {
                        auto bitmap = openfl::BitmapData::fromTexture(decoded->upload->texture(), decoded->encoded);
                        if (!bitmap) {  // the upload failed: the pixels come from the file when drawn
                            bitmap = openfl::BitmapData::fromBytes(decoded->encoded->data(), decoded->encoded->size());
                            if (!bitmap) return;
                            bitmap->keepEncoded(decoded->encoded);
                        }
                        FlxG::bitmap.add(bitmap, false, id);
                    },
                    0, decoded->upload);
            } else if (decoded && decoded->image) {
                const std::size_t bytes = decoded->image->rgba.size();
                handOver(
                    [decoded, id = ids[i]] {
                        auto bitmap = openfl::BitmapData::fromImage(std::move(*decoded->image));
                        bitmap->keepEncoded(decoded->encoded);
                        bitmap->texture();
                        FlxG::bitmap.add(bitmap, false, id);
                    },
                    bytes);
            }
            TRACE("cached " + keys[i]);
            done.fetch_add(1, std::memory_order_relaxed);
        });
    if (!going) return;
    pauseBetweenPhases();

    // Each song's tracks are read and opened on a few threads, handed over in list order.
    struct Track {
        std::string id;
        std::shared_ptr<eng::audio::SoundData> data;
    };
    going = inOrderOnAFewThreads<std::vector<Track>>(
        songs.size(),
        [&](size_t i) {
            std::vector<Track> tracks;
            for (const std::string& id : {Paths::inst(songs[i]), Paths::voices(songs[i])}) {
                if (!openfl::Assets::exists(id, eng::AssetType::SOUND) &&
                    !openfl::Assets::exists(id, eng::AssetType::MUSIC))
                    continue;
                auto bytes = openfl::Assets::getBytes(id);
                if (!bytes) continue;
                std::string error;
                auto data = eng::audio::SoundData::fromOgg(
                    std::make_shared<const std::vector<uint8_t>>(std::move(*bytes)), &error);
                if (!data) {
                    TRACE("cannot decode " + id + ": " + error);
                    continue;
                }
                tracks.push_back({id, std::move(data)});
            }
            return tracks;
        },
        [&](size_t i, std::vector<Track>& tracks) {
            for (auto& t : tracks) handOver([data = t.data, id = t.id] { eng::audio::putInCache(id, data); }, 0);
            TRACE("cached " + songs[i]);
            done.fetch_add(1, std::memory_order_relaxed);
        });
    if (!going) return;

    TRACE("Finished caching...");
    // Queued after every item, so it runs once they are all in the caches; the switch itself is
    // applied at the start of the next frame.
    handOver(
        [this] {
            worker_.join();
            FlxG::switchState(std::make_shared<TitleState>());
        },
        0);
}

// [SECTION] By-name access
ECLASS_REGISTER(Caching, .constructor<std::shared_ptr<TransitionData>, std::shared_ptr<TransitionData>>()
                             .propertyFn(
                                 "toBeDone", [](Caching& c) { return eng::Value(c.toBeDone.load()); },
                                 [](Caching& c, const eng::Value& v) { c.toBeDone = int(v.asInt()); })
                             .propertyFn(
                                 "done", [](Caching& c) { return eng::Value(c.done.load()); },
                                 [](Caching& c, const eng::Value& v) { c.done = int(v.asInt()); })
                             .field("curFunny", &Caching::curFunny)
                             .field("loadQzv", &Caching::loadQzv)
                             .field("funnyEmote", &Caching::funnyEmote)
                             .field("text", &Caching::text)
                             .field("velkLogo", &Caching::velkLogo)
                             .field("calledDone", &Caching::calledDone)
                             .method("cache",
                                     [](Caching& c, std::vector<eng::Value>&) {
                                         c.cache();
                                         return eng::Value();
                                     })
                             .method("getFunnyPondrel",
                                     [](Caching&, std::vector<eng::Value>&) {
                                         return eng::ConvOf<std::vector<std::vector<std::string>>>::to(
                                             Caching::getFunnyPondrel());
                                     })
                             .method("create",
                                     [](Caching& c, std::vector<eng::Value>&) {
                                         c.create();
                                         return eng::Value();
                                     })
                             .method("update", [](Caching& c, std::vector<eng::Value>& a) {
                                 c.update(a.empty() ? 0 : a[0].asFloat());
                                 return eng::Value();
                             }))
