#include "Caching.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "HelperFunctions.h"
#include "Paths.h"
#include "PlayState.h"
#include "TitleState.h"
#include "assets/OpenFLAssets.h"
#include "audio/SoundData.h"
#include "core/FileSystem.h"
#include "core/MainThreadQueue.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "core/Trace.h"
#include "flixel/FlxAtlasFrames.h"
#include "flixel/FlxG.h"
#include "flixel/FlxRandom.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"
#include "gfx/BitmapData.h"
#include "input/FlxMouse.h"

double Caching::phasePause = 0.1;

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
    if (Caching::phasePause > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(Caching::phasePause));
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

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
    self_ = std::static_pointer_cast<Caching>(shared_from_this());
    worker_ = eng::Worker([this] { cache(); });

    MusicBeatState::create();
}

void Caching::update(double elapsed) {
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
            if (hasSecond && curFunny[1] == "Quossel") PlayState::AMOGUS = true;
            text->setText(prefix + (hasSecond ? curFunny[1] : std::string()));
        }
    }
    MusicBeatState::update(elapsed);
}

void Caching::destroy() {
    worker_ = eng::Worker();
    MusicBeatState::destroy();
}

void Caching::cache() {
    // Items are read and decoded here; the main thread puts them into the caches at the start of
    // its next frame. The weak reference keeps a task from touching a screen that has gone.
    std::weak_ptr<Caching> self = self_;
    auto& queue = eng::MainThreadQueue::instance();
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

    for (const std::string& name : images) {
        if (eng::Worker::stopRequestedHere()) return;
        std::string key = eng::text::replace(name, ".png", "");
        std::string id = Paths::image("characters/" + key, "shared");
        std::shared_ptr<const eng::Image> image = openfl::Assets::getImage(id, false);
        if (image) {
            queue.post([image, id] { FlxG::bitmap.add(openfl::BitmapData::fromImage(*image), false, id); });
        }
        TRACE("cached " + key);
        done.fetch_add(1, std::memory_order_relaxed);
    }
    pauseBetweenPhases();

    for (const std::string& entry : songs) {
        if (eng::Worker::stopRequestedHere()) return;
        for (const std::string& id : {Paths::inst(entry), Paths::voices(entry)}) {
            if (!openfl::Assets::exists(id, eng::AssetType::SOUND) && !openfl::Assets::exists(id, eng::AssetType::MUSIC))
                continue;
            auto bytes = openfl::Assets::getBytes(id);
            if (!bytes) continue;
            std::string error;
            auto data = eng::audio::SoundData::fromOgg(std::make_shared<const std::vector<uint8_t>>(std::move(*bytes)), &error);
            if (!data) {
                TRACE("cannot decode " + id + ": " + error);
                continue;
            }
            queue.post([data, id] { eng::audio::putInCache(id, data); });
        }
        TRACE("cached " + entry);
        done.fetch_add(1, std::memory_order_relaxed);
    }

    TRACE("Finished caching...");
    // Posted after every item, so it runs once they are all in the caches; the switch itself is
    // applied at the start of the same frame, after the queue is drained.
    queue.post([self] {
        auto screen = self.lock();
        if (!screen) return;
        screen->worker_.join();
        FlxG::switchState(std::make_shared<TitleState>());
    });
}

ECLASS_REGISTER(Caching,
    .constructor<std::shared_ptr<TransitionData>, std::shared_ptr<TransitionData>>()
    .propertyFn("toBeDone", [](Caching& c) { return eng::Value(c.toBeDone.load()); },
        [](Caching& c, const eng::Value& v) { c.toBeDone = int(v.asInt()); })
    .propertyFn("done", [](Caching& c) { return eng::Value(c.done.load()); },
        [](Caching& c, const eng::Value& v) { c.done = int(v.asInt()); })
    .field("curFunny", &Caching::curFunny)
    .field("loadQzv", &Caching::loadQzv)
    .field("funnyEmote", &Caching::funnyEmote)
    .field("text", &Caching::text)
    .field("velkLogo", &Caching::velkLogo)
    .field("calledDone", &Caching::calledDone)
    .method("cache", [](Caching& c, std::vector<eng::Value>&) { c.cache(); return eng::Value(); })
    .method("getFunnyPondrel", [](Caching&, std::vector<eng::Value>&) {
        return eng::ConvOf<std::vector<std::vector<std::string>>>::to(Caching::getFunnyPondrel());
    })
    .method("create", [](Caching& c, std::vector<eng::Value>&) { c.create(); return eng::Value(); })
    .method("update", [](Caching& c, std::vector<eng::Value>& a) {
        c.update(a.empty() ? 0 : a[0].asFloat());
        return eng::Value();
    }))
