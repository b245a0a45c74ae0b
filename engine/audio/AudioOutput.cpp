// The OpenAL output, the channels that play on it, streaming and the precise play position.
//
// [SECTION] Output state
// [SECTION] Opening and closing
// [SECTION] Loopback rendering and capture
// [SECTION] Streams
// [SECTION] Channels
// [SECTION] Position
// [SECTION] Pull streams
#include "audio/AudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <vector>

#include "audio/Channel.h"
#include "audio/OggMemory.h"
#include "audio/PullStream.h"
#include "core/MainThreadQueue.h"
#include "core/Trace.h"
#include "core/Worker.h"

namespace eng::audio {

// [SECTION] Output state -------------------------------------------------------------------------------------

namespace {

constexpr int kStreamBufferFrames = 8192;  // ~186 ms at 44.1 kHz; four are queued ahead
constexpr int kStreamBuffers = 4;
constexpr double kSnapMs = 40.0;  // interpolation error beyond which the clock snaps to the device

struct Output {
    std::recursive_mutex mu;  // guards the device, the channel list and the pending starts
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    OutputKind kind = OutputKind::None;
    int rate = 44100;
    int period = 0;
    std::atomic<int> generation{0};
    LPALGETSOURCEI64VSOFT getSourcei64v = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::vector<std::weak_ptr<Channel>> channels;
    std::vector<std::weak_ptr<Channel>> pending;
    std::vector<std::weak_ptr<PullStream>> pulls;
    bool capture = false;
    std::vector<int16_t> captured;
    int64_t rendered = 0;
    eng::Worker worker;  // the real-time kinds' service thread; asked to stop and joined by closeOutput
    std::condition_variable_any wake;
};

Output& out() {
    static Output* o = new Output();  // never destroyed: channels may outlive static destruction order
    return *o;
}

bool realtime(OutputKind k) {
    return k == OutputKind::Device || k == OutputKind::Null || k == OutputKind::RealtimeLoopback;
}

}  // namespace

int outputGeneration() { return out().generation.load(); }

double steadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

const char* outputKindName(OutputKind kind) {
    switch (kind) {
        case OutputKind::None: return "none";
        case OutputKind::Auto: return "auto";
        case OutputKind::Device: return "device";
        case OutputKind::Null: return "null";
        case OutputKind::RealtimeLoopback: return "real-time loopback";
        case OutputKind::Loopback: return "loopback";
    }
    return "?";
}

// [SECTION] Opening and closing ------------------------------------------------------------------------------

namespace {

bool makeContext(Output& o, ALCdevice* dev, bool loopback) {
    std::vector<ALCint> attrs;
    if (loopback) {
        attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                 ALC_SHORT_SOFT,           ALC_FREQUENCY,   o.rate};
    }
    // The limiter delays integer output by its look-ahead; it would shift every measured position.
    attrs.insert(attrs.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, ALC_HRTF_SOFT, ALC_FALSE, 0});
    ALCcontext* ctx = alcCreateContext(dev, attrs.data());
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        return false;
    }
    o.device = dev;
    o.context = ctx;
    o.getSourcei64v = alIsExtensionPresent("AL_SOFT_source_latency")
                          ? reinterpret_cast<LPALGETSOURCEI64VSOFT>(alGetProcAddress("alGetSourcei64vSOFT"))
                          : nullptr;
    ALCint freq = 0, refresh = 0;
    alcGetIntegerv(dev, ALC_FREQUENCY, 1, &freq);
    alcGetIntegerv(dev, ALC_REFRESH, 1, &refresh);
    if (freq > 0) o.rate = freq;
    o.period = (!loopback && refresh > 0) ? freq / refresh : 0;
    return true;
}

bool openLoopback(Output& o) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto openFn =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    o.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openFn || !o.renderSamples) return false;
    ALCdevice* dev = openFn(nullptr);
    if (!dev) return false;
    if (!makeContext(o, dev, true)) {
        alcCloseDevice(dev);
        return false;
    }
    return true;
}

bool openDevice(Output& o) {
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) return false;
    if (!makeContext(o, dev, false)) {
        alcCloseDevice(dev);
        return false;
    }
    return true;
}

void renderLocked(Output& o, int frames);

void workerLoop() {
    Output& o = out();
    double next = steadyMs();
    while (!eng::Worker::stopRequestedHere()) {
        {
            std::unique_lock<std::recursive_mutex> lock(o.mu);
            if (o.kind == OutputKind::RealtimeLoopback) {
                // Render whatever wall time has passed, in whole 10 ms chunks.
                double now = steadyMs();
                while (next + 10.0 <= now) {
                    renderLocked(o, o.rate / 100);
                    next += 10.0;
                }
                if (now - next > 200.0) next = now;  // the machine stalled: do not catch up in a burst
            }
        }
        serviceChannels();
        std::unique_lock<std::recursive_mutex> lock(o.mu);
        o.wake.wait_for(lock, std::chrono::milliseconds(5), [] { return eng::Worker::stopRequestedHere(); });
    }
}

bool soundCardLikely() {
    struct stat st {};
    if (std::getenv("CI")) return false;
    return stat("/dev/snd", &st) == 0 || std::getenv("PULSE_SERVER") || std::getenv("XDG_RUNTIME_DIR");
}

}  // namespace

bool openOutput(OutputKind kind, int sampleRate) {
    Output& o = out();
    std::lock_guard<std::recursive_mutex> lock(o.mu);
    if (o.kind != OutputKind::None) return true;
    o.rate = sampleRate > 0 ? sampleRate : 44100;
    bool ok = false;
    OutputKind got = OutputKind::None;
    if (kind == OutputKind::Loopback || kind == OutputKind::RealtimeLoopback) {
        ok = openLoopback(o);
        got = kind;
    } else {
        if (kind == OutputKind::Null ||
            (kind == OutputKind::Auto && !std::getenv("ALSOFT_DRIVERS") && !soundCardLikely())) {
            // OpenAL Soft picks its backends once, at its first call, and does not fall back from a failing one.
            setenv("ALSOFT_DRIVERS", "null", 1);
            if (kind == OutputKind::Auto) TRACE("no sound card found: using the null audio output");
        }
        ok = openDevice(o);
        if (ok) {
            const char* drivers = std::getenv("ALSOFT_DRIVERS");
            got = drivers && std::string(drivers).rfind("null", 0) == 0 ? OutputKind::Null : OutputKind::Device;
        } else if (kind == OutputKind::Auto) {
            TRACE("could not open the audio device: rendering the mix in real time without output");
            ok = openLoopback(o);
            got = OutputKind::RealtimeLoopback;
        }
    }
    if (!ok) {
        TRACE(std::string("could not open the ") + outputKindName(kind) + " audio output: sounds play silently");
        return false;
    }
    o.kind = got;
    o.generation.fetch_add(1);
    o.rendered = 0;
    o.captured.clear();
    if (got != OutputKind::Loopback) {
        o.worker = eng::Worker(workerLoop);
    }
    return true;
}

bool ensureOutput() {
    if (isOpen()) return true;
    return openOutput(OutputKind::Auto);
}

void closeOutput() {
    Output& o = out();
    eng::Worker worker;
    {
        std::lock_guard<std::recursive_mutex> lock(o.mu);
        if (o.kind == OutputKind::None) return;
        o.worker.requestStop();
        o.wake.notify_all();
        worker = std::move(o.worker);
    }
    worker.join();
    std::lock_guard<std::recursive_mutex> lock(o.mu);
    for (auto& w : o.channels)
        if (auto ch = w.lock()) channelRelease(*ch);
    o.channels.clear();
    o.pending.clear();
    for (auto& w : o.pulls)
        if (auto p = w.lock()) stopPullStream(*p);
    o.pulls.clear();
    alcMakeContextCurrent(nullptr);
    if (o.context) alcDestroyContext(o.context);
    if (o.device) alcCloseDevice(o.device);
    o.context = nullptr;
    o.device = nullptr;
    o.kind = OutputKind::None;
    o.generation.fetch_add(1);  // buffers of the old context are gone
}

// The queries take the lock: any thread may ask while the main thread opens or closes the output.
bool isOpen() { return outputKind() != OutputKind::None; }
OutputKind outputKind() {
    std::lock_guard<std::recursive_mutex> lock(out().mu);
    return out().kind;
}
int outputSampleRate() {
    std::lock_guard<std::recursive_mutex> lock(out().mu);
    return out().rate;
}
int outputPeriodFrames() {
    std::lock_guard<std::recursive_mutex> lock(out().mu);
    return out().period;
}

// [SECTION] Loopback rendering and capture -------------------------------------------------------------------

namespace {

void renderLocked(Output& o, int frames) {
    std::vector<int16_t> buf;
    while (frames > 0) {
        int n = std::min(frames, 512);
        buf.resize(static_cast<size_t>(n) * 2);
        o.renderSamples(o.device, buf.data(), n);
        if (o.capture) o.captured.insert(o.captured.end(), buf.begin(), buf.end());
        o.rendered += n;
        frames -= n;
        if (o.kind == OutputKind::Loopback) serviceChannels();  // refill before the next chunk
    }
}

}  // namespace

void renderFrames(int frames) {
    Output& o = out();
    std::lock_guard<std::recursive_mutex> lock(o.mu);
    if (o.kind != OutputKind::Loopback || frames <= 0) return;
    flushPendingStarts();
    serviceChannels();
    renderLocked(o, frames);
}

void renderMs(double ms) { renderFrames(static_cast<int>(std::llround(ms * outputSampleRate() / 1000.0))); }

void setCapture(bool on) {
    std::lock_guard<std::recursive_mutex> lock(out().mu);
    out().capture = on;
}
std::vector<int16_t> captured() {
    std::lock_guard<std::recursive_mutex> lock(out().mu);
    return out().captured;
}
void clearCapture() {
    std::lock_guard<std::recursive_mutex> lock(out().mu);
    out().captured.clear();
}
int64_t framesRendered() {
    std::lock_guard<std::recursive_mutex> lock(out().mu);
    return out().rendered;
}

void setMasterGain(double gain) {
    std::lock_guard<std::recursive_mutex> lock(out().mu);
    if (isOpen()) alListenerf(AL_GAIN, static_cast<float>(std::clamp(gain, 0.0, 1.0)));
}

// [SECTION] Streams ------------------------------------------------------------------------------------------

struct StreamDecoder {
    OggMemory mem;
    OggVorbis_File vf{};
    bool open = false;
    int channels = 0;
    int64_t nextFrame = 0;  // frame of the file the next decoded sample belongs to
    ~StreamDecoder() {
        if (open) ov_clear(&vf);
    }
};

namespace {

// Decodes up to `frames` frames at the decoder's position into `pcm`. Returns frames read (0 at the end).
int64_t decodeInto(StreamDecoder& d, std::vector<int16_t>& pcm, int64_t frames) {
    pcm.resize(static_cast<size_t>(frames * d.channels));
    int64_t got = 0;
    int section = 0;
    auto* dst = reinterpret_cast<char*>(pcm.data());
    while (got < frames) {
        long want = static_cast<long>((frames - got) * d.channels * 2);
        long n = ov_read(&d.vf, dst + got * d.channels * 2, want, 0, 2, 1, &section);
        if (n == OV_HOLE) continue;
        if (n <= 0) break;  // end, or corrupt data: treat as the end of the track
        got += n / (2 * d.channels);
    }
    pcm.resize(static_cast<size_t>(got * d.channels));
    return got;
}

// Fills free buffers and queues them. Caller holds ch.mu.
void refill(Channel& ch) {
    if (!ch.stream || !ch.source) return;
    StreamDecoder& d = *ch.stream;
    ALint processed = 0;
    alGetSourcei(ch.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(ch.source, 1, &b);
        if (!ch.queued.empty()) ch.queued.pop_front();
        ch.freeBuffers.push_back(b);
    }
    std::vector<int16_t> pcm;
    while (!ch.freeBuffers.empty() && !ch.streamEof) {
        int64_t start = d.nextFrame;
        int64_t n = decodeInto(d, pcm, kStreamBufferFrames);
        if (n == 0) {
            if (ch.looping && d.nextFrame > 0 && ov_pcm_seek(&d.vf, 0) == 0) {
                d.nextFrame = 0;
                continue;
            }
            ch.streamEof = true;
            break;
        }
        d.nextFrame += n;
        ALuint b = ch.freeBuffers.front();
        ch.freeBuffers.pop_front();
        alBufferData(b, d.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * 2), ch.data->rate());
        alSourceQueueBuffers(ch.source, 1, &b);
        ch.queued.emplace_back(start, n);
    }
}

// Puts a stream at `frame` with a fresh queue. Caller holds ch.mu.
void streamSeek(Channel& ch, int64_t frame) {
    if (!ch.stream || !ch.source) return;
    alSourceStop(ch.source);
    alSourcei(ch.source, AL_BUFFER, 0);  // unqueues everything
    ch.freeBuffers.assign(std::begin(ch.buffers), std::end(ch.buffers));
    ch.queued.clear();
    ch.streamEof = false;
    frame = std::clamp<int64_t>(frame, 0, std::max<int64_t>(ch.data->frames() - 1, 0));
    if (ov_pcm_seek(&ch.stream->vf, frame) != 0) frame = 0, ov_pcm_seek(&ch.stream->vf, 0);
    ch.stream->nextFrame = frame;
    refill(ch);
}

}  // namespace

// [SECTION] Channels -----------------------------------------------------------------------------------------

Channel::~Channel() { channelRelease(*this); }

std::shared_ptr<Channel> createChannel(std::shared_ptr<SoundData> data) {
    if (!data) return nullptr;
    ensureOutput();
    Output& o = out();
    auto ch = std::make_shared<Channel>();
    ch->data = data;
    std::lock_guard<std::recursive_mutex> lock(o.mu);
    if (!isOpen()) return ch;  // silent: a wall-clock position only
    ch->generation = o.generation.load();
    alGetError();
    alGenSources(1, &ch->source);
    if (alGetError() != AL_NO_ERROR) {
        TRACE("no free audio source: the sound plays silently");
        ch->source = 0;
        return ch;
    }
    if (data->channels() == 2 && alIsExtensionPresent("AL_SOFT_direct_channels"))
        alSourcei(ch->source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);  // stereo plays as it is, not panned
    alSourcef(ch->source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(ch->source, AL_SOURCE_RELATIVE, AL_TRUE);
    if (data->streamed()) {
        auto dec = std::make_unique<StreamDecoder>();
        dec->mem.bytes = data->bytes();
        std::string err;
        if (!dec->mem.open(&dec->vf, &err)) {
            TRACE("could not stream sound: " + err);
            alDeleteSources(1, &ch->source);
            ch->source = 0;
            return ch;
        }
        dec->open = true;
        dec->channels = ov_info(&dec->vf, -1)->channels;
        ch->stream = std::move(dec);
        alGenBuffers(kStreamBuffers, ch->buffers);
        ch->freeBuffers.assign(std::begin(ch->buffers), std::end(ch->buffers));
        refill(*ch);
    } else {
        unsigned b = data->alBuffer();
        if (b) alSourcei(ch->source, AL_BUFFER, static_cast<ALint>(b));
    }
    o.channels.push_back(ch);
    return ch;
}

void channelRelease(Channel& ch) {
    Output& o = out();
    std::lock_guard<std::recursive_mutex> lock(o.mu);
    std::lock_guard<std::mutex> l2(ch.mu);
    if (ch.source && ch.generation == o.generation.load() && isOpen()) {
        alSourceStop(ch.source);
        alSourcei(ch.source, AL_BUFFER, 0);
        alDeleteSources(1, &ch.source);
        if (ch.stream) alDeleteBuffers(kStreamBuffers, ch.buffers);
    }
    ch.source = 0;
    ch.stream.reset();
    ch.queued.clear();
    ch.freeBuffers.clear();
    if (ch.state == Channel::State::Playing || ch.state == Channel::State::Pending) ch.state = Channel::State::Stopped;
}

namespace {

bool live(const Channel& ch) { return ch.source && ch.generation == out().generation.load(); }

double rawPositionMs(Channel& ch);

void resetClock(Channel& ch) {
    ch.anchored = false;
    ch.floorActive = true;
}

}  // namespace

void channelPlay(Channel& ch, double posMs) {
    Output& o = out();
    std::lock_guard<std::recursive_mutex> lock(o.mu);
    {
        std::lock_guard<std::mutex> l2(ch.mu);
        double len = ch.data ? ch.data->lengthMs() : 0;
        ch.basePosMs = std::clamp(posMs, 0.0, std::max(len, 0.0));
        ch.endedFlag = false;
        if (live(ch)) {
            alSourceStop(ch.source);
            alSourcei(ch.source, AL_LOOPING, ch.looping && !ch.stream ? AL_TRUE : AL_FALSE);
            int64_t frame = static_cast<int64_t>(std::llround(ch.basePosMs * ch.data->rate() / 1000.0));
            if (ch.stream) {
                streamSeek(ch, frame);
            } else {
                alSourceRewind(ch.source);
                alSourcei(ch.source, AL_SAMPLE_OFFSET, static_cast<ALint>(std::min<int64_t>(frame, ch.data->frames())));
            }
        }
        ch.state = Channel::State::Pending;
        resetClock(ch);
    }
    // Remember the channel for the next flush; the start itself is issued together with the others.
    for (auto& w : o.pending)
        if (w.lock().get() == &ch) return;
    for (auto& w : o.channels)
        if (auto s = w.lock(); s.get() == &ch) {
            o.pending.push_back(s);
            return;
        }
    // A silent channel (no source): it starts on its wall clock at the flush as well.
    ch.state = Channel::State::Playing;
    ch.wallStart = steadyMs();
}

size_t pendingStartCount() {
    Output& o = out();
    std::lock_guard<std::recursive_mutex> lock(o.mu);
    size_t n = 0;
    for (auto& w : o.pending) n += !w.expired();
    return n;
}

void flushPendingStarts() {
    Output& o = out();
    std::lock_guard<std::recursive_mutex> lock(o.mu);
    if (o.pending.empty()) return;
    std::vector<std::shared_ptr<Channel>> chans;
    std::vector<ALuint> sources;
    for (auto& w : o.pending)
        if (auto ch = w.lock()) chans.push_back(ch);
    o.pending.clear();
    for (auto& ch : chans) ch->mu.lock();
    for (auto& ch : chans)
        if (ch->state == Channel::State::Pending && live(*ch)) sources.push_back(ch->source);
    if (!sources.empty()) alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
    for (auto& ch : chans) {
        if (ch->state == Channel::State::Pending) {
            ch->state = Channel::State::Playing;
            ch->wallStart = steadyMs();
        }
        ch->mu.unlock();
    }
}

void channelPause(Channel& ch) {
    Output& o = out();
    std::lock_guard<std::recursive_mutex> lock(o.mu);
    if (ch.state == Channel::State::Playing) {
        double t = channelTime(ch);
        std::lock_guard<std::mutex> l2(ch.mu);
        if (live(ch)) alSourcePause(ch.source);
        ch.basePosMs = t;
        ch.state = Channel::State::Paused;
    } else if (ch.state == Channel::State::Pending) {
        std::lock_guard<std::mutex> l2(ch.mu);
        ch.state = Channel::State::Paused;
    }
}

void channelResume(Channel& ch) {
    if (ch.state == Channel::State::Paused) channelPlay(ch, ch.basePosMs);
}

void channelStop(Channel& ch) {
    Output& o = out();
    std::lock_guard<std::recursive_mutex> lock(o.mu);
    std::lock_guard<std::mutex> l2(ch.mu);
    if (live(ch)) alSourceStop(ch.source);
    ch.state = Channel::State::Stopped;
    ch.basePosMs = 0;
    ch.endedFlag = false;
}

void channelSeek(Channel& ch, double posMs) {
    switch (ch.state) {
        case Channel::State::Playing:
        case Channel::State::Pending:
            channelPlay(ch, posMs);  // restarts there, with the other starts of this frame
            break;
        default: {
            std::lock_guard<std::mutex> l2(ch.mu);
            double len = ch.data ? ch.data->lengthMs() : 0;
            ch.basePosMs = std::clamp(posMs, 0.0, std::max(len, 0.0));
        }
    }
}

void channelSetGain(Channel& ch, double gain) {
    std::lock_guard<std::recursive_mutex> lock(out().mu);
    ch.gain = gain;
    if (live(ch)) alSourcef(ch.source, AL_GAIN, static_cast<float>(std::max(gain, 0.0)));
}

void channelSetLooping(Channel& ch, bool looping) {
    std::lock_guard<std::recursive_mutex> lock(out().mu);
    std::lock_guard<std::mutex> l2(ch.mu);
    ch.looping = looping;
    if (live(ch) && !ch.stream) alSourcei(ch.source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

bool channelIsPlaying(Channel& ch) {
    return ch.state == Channel::State::Playing || ch.state == Channel::State::Pending;
}

bool channelTakeEnded(Channel& ch) {
    serviceChannels();
    std::lock_guard<std::mutex> l2(ch.mu);
    bool e = ch.endedFlag;
    ch.endedFlag = false;
    return e;
}

void serviceChannels() {
    Output& o = out();
    std::lock_guard<std::recursive_mutex> lock(o.mu);
    if (!isOpen()) {
        // nothing to refill; silent channels end on their wall clock in channelTime
    }
    auto& list = o.channels;
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& w) { return w.expired(); }), list.end());
    for (auto& w : list) {
        auto ch = w.lock();
        if (!ch) continue;
        std::lock_guard<std::mutex> l2(ch->mu);
        if (!live(*ch) || ch->state != Channel::State::Playing) continue;
        if (ch->stream) refill(*ch);
        ALint st = 0;
        alGetSourcei(ch->source, AL_SOURCE_STATE, &st);
        if (st == AL_STOPPED) {
            if (ch->stream && !ch->streamEof) {
                alSourcePlay(ch->source);  // ran dry before the refill: carry on
                continue;
            }
            ch->state = Channel::State::Stopped;
            ch->basePosMs = 0;
            ch->endedFlag = true;
        }
    }
    if (eng::isMainThread()) servicePullStreams();
}

// [SECTION] Position -----------------------------------------------------------------------------------------

namespace {

// Device position in ms (sample offset minus the output latency). Caller holds ch.mu and the output lock.
double rawPositionMs(Channel& ch) {
    Output& o = out();
    const int rate = ch.data->rate();
    double offsetFrames = 0, latencyMs = 0;
    if (o.getSourcei64v) {
        ALint64SOFT v[2] = {0, 0};
        o.getSourcei64v(ch.source, AL_SAMPLE_OFFSET_LATENCY_SOFT, v);
        offsetFrames = static_cast<double>(v[0]) / 4294967296.0;  // 32.32 fixed point
        latencyMs = static_cast<double>(v[1]) / 1.0e6;
    } else {
        ALint off = 0;
        alGetSourcei(ch.source, AL_SAMPLE_OFFSET, &off);
        offsetFrames = off;
    }
    if (ch.stream) {
        // The offset counts from the first buffer still queued: walk the queue to the file position.
        double left = offsetFrames;
        double frame = ch.queued.empty() ? static_cast<double>(ch.stream->nextFrame) : ch.queued.front().first;
        for (auto& [start, n] : ch.queued) {
            frame = static_cast<double>(start) + left;
            if (left < static_cast<double>(n)) break;
            left -= static_cast<double>(n);
            frame = static_cast<double>(start + n);
        }
        offsetFrames = frame;
    }
    return offsetFrames * 1000.0 / rate - latencyMs;
}

}  // namespace

double channelTime(Channel& ch) {
    Output& o = out();
    std::lock_guard<std::recursive_mutex> lock(o.mu);
    std::lock_guard<std::mutex> l2(ch.mu);
    const double len = ch.data ? ch.data->lengthMs() : 0;
    if (ch.state != Channel::State::Playing) return ch.basePosMs;
    double raw;
    if (!live(ch)) {  // silent: wall clock
        raw = ch.basePosMs + (steadyMs() - ch.wallStart);
        if (raw >= len) {
            if (ch.looping && len > 0)
                raw = std::fmod(raw, len);
            else {
                ch.state = Channel::State::Stopped;
                ch.basePosMs = 0;
                ch.endedFlag = true;
                return 0;
            }
        }
        return raw;
    }
    raw = rawPositionMs(ch);
    if (ch.floorActive) {
        // Right after a start or seek the audible position is still behind the start point (latency):
        // hold at the start so a read after a write gives the value written and time never runs backwards.
        if (raw < ch.basePosMs && ch.basePosMs - raw < 1000.0)
            raw = ch.basePosMs;
        else
            ch.floorActive = false;
    }
    raw = std::max(raw, 0.0);
    if (!realtime(o.kind)) return raw;  // rendered by hand: exact
    const double now = steadyMs();
    if (!ch.anchored) {
        ch.anchored = true;
        ch.anchorPos = raw;
        ch.anchorClock = now;
        ch.lastRaw = raw;
        ch.lastOut = raw;
        return raw;
    }
    double predicted = ch.anchorPos + (now - ch.anchorClock);
    if (raw != ch.lastRaw) {  // the mixer moved on: correct the estimate toward the device
        double err = raw - predicted;
        if (std::abs(err) > kSnapMs || raw < ch.lastRaw) {
            // A large error, a loop or an underrun: follow the device at once. Only a loop may take
            // the time back; otherwise the time holds until the device catches up (a late mixer under
            // load must not make the song clock run backwards).
            const bool wrapped = ch.looping && raw < ch.lastRaw;
            ch.anchorPos = raw;
            ch.anchorClock = now;
            ch.lastRaw = raw;
            ch.lastOut = wrapped ? raw : std::max(ch.lastOut, raw);
            return ch.lastOut;
        }
        ch.anchorPos += err * 0.5;
        ch.lastRaw = raw;
        predicted = ch.anchorPos + (now - ch.anchorClock);
    }
    // Never run more than a snap window ahead of the device (a stalled device holds the clock).
    predicted = std::min(predicted, raw + kSnapMs);
    double outMs = std::max(predicted, ch.lastOut);
    if (len > 0 && !ch.looping) outMs = std::min(outMs, len);
    ch.lastOut = outMs;
    return outMs;
}

}  // namespace eng::audio

// [SECTION] Pull streams -------------------------------------------------------------------------------------

namespace eng::audio {

namespace {
constexpr int kPullBlockFrames = 8192;  // the block a silent stream counts by
}

struct PullStream {
    int rate = 44100;
    PullFill fill;
    unsigned source = 0;
    int generation = 0;
    std::vector<unsigned> buffers;
    std::deque<unsigned> freeBuffers;
    int blocksAhead = 2;
    bool ended = false;
    bool stopped = false;
    bool filling = false;  // a fill is running: a nested service does not fill again
    // Without an output: frames pulled, and when pulling began.
    int64_t pulledFrames = 0;
    double wallStart = 0;
    ~PullStream() { stopPullStream(*this); }
};

namespace {

bool pullLive(const PullStream& p) { return p.source && p.generation == out().generation.load() && isOpen(); }

// One block from the fill function; false when the stream ended or stopped meanwhile.
bool pullBlock(PullStream& p, std::vector<int16_t>& block) {
    block.clear();
    PullFill fn = p.fill;  // the fill may stop the stream, which drops p.fill
    if (fn) fn(block);
    if (p.stopped) return false;
    block.resize(block.size() & ~std::size_t(1));
    if (block.empty()) {
        p.ended = true;
        return false;
    }
    return true;
}

// Caller holds the output's lock, on the main thread.
void refillPull(PullStream& p) {
    if (p.stopped || p.ended || p.filling) return;
    p.filling = true;
    std::vector<int16_t> block;
    if (pullLive(p)) {
        ALint processed = 0;
        alGetSourcei(p.source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(p.source, 1, &b);
            p.freeBuffers.push_back(b);
        }
        while (!p.freeBuffers.empty() && pullBlock(p, block)) {
            ALuint b = p.freeBuffers.front();
            p.freeBuffers.pop_front();
            alBufferData(b, AL_FORMAT_STEREO16, block.data(), static_cast<ALsizei>(block.size() * 2), p.rate);
            alSourceQueueBuffers(p.source, 1, &b);
        }
        if (!p.stopped && pullLive(p)) {
            // Started, or ran dry before this refill: play what is queued.
            ALint state = 0, queued = 0;
            alGetSourcei(p.source, AL_SOURCE_STATE, &state);
            alGetSourcei(p.source, AL_BUFFERS_QUEUED, &queued);
            if (state != AL_PLAYING && queued > 0) alSourcePlay(p.source);
        }
    } else {
        // Silent: pull as fast as the sound would play, a few blocks ahead like a real source.
        const double elapsed = steadyMs() - p.wallStart;
        const auto due = static_cast<int64_t>(elapsed * p.rate / 1000.0) + int64_t(p.blocksAhead) * kPullBlockFrames;
        while (p.pulledFrames < due && pullBlock(p, block)) p.pulledFrames += static_cast<int64_t>(block.size() / 2);
    }
    p.filling = false;
}

}  // namespace

void servicePullStreams() {
    Output& o = out();
    std::lock_guard<std::recursive_mutex> lock(o.mu);
    auto& list = o.pulls;
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& w) { return w.expired(); }), list.end());
    // A fill may start or stop streams: walk a copy.
    std::vector<std::shared_ptr<PullStream>> live;
    for (auto& w : list)
        if (auto p = w.lock()) live.push_back(std::move(p));
    for (auto& p : live) refillPull(*p);
}

std::shared_ptr<PullStream> startPullStream(int rate, PullFill fill, int blocksAhead) {
    ensureOutput();
    Output& o = out();
    auto p = std::make_shared<PullStream>();
    p->rate = rate > 0 ? rate : 44100;
    p->fill = std::move(fill);
    p->blocksAhead = std::clamp(blocksAhead, 1, 8);
    p->wallStart = steadyMs();
    std::lock_guard<std::recursive_mutex> lock(o.mu);
    if (isOpen()) {
        p->generation = o.generation.load();
        alGetError();
        alGenSources(1, &p->source);
        if (alGetError() != AL_NO_ERROR) {
            TRACE("no free audio source: the sound plays silently");
            p->source = 0;
        } else {
            if (alIsExtensionPresent("AL_SOFT_direct_channels")) alSourcei(p->source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
            alSourcef(p->source, AL_ROLLOFF_FACTOR, 0.0f);
            alSourcei(p->source, AL_SOURCE_RELATIVE, AL_TRUE);
            p->buffers.resize(static_cast<std::size_t>(p->blocksAhead));
            alGenBuffers(p->blocksAhead, p->buffers.data());
            p->freeBuffers.assign(p->buffers.begin(), p->buffers.end());
        }
    }
    o.pulls.push_back(p);
    refillPull(*p);
    return p;
}

void stopPullStream(PullStream& p) {
    Output& o = out();
    std::lock_guard<std::recursive_mutex> lock(o.mu);
    p.stopped = true;
    p.fill = nullptr;
    if (p.source && p.generation == o.generation.load() && isOpen()) {
        alSourceStop(p.source);
        alSourcei(p.source, AL_BUFFER, 0);
        alDeleteSources(1, &p.source);
        if (!p.buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(p.buffers.size()), p.buffers.data());
    }
    p.source = 0;
    p.buffers.clear();
    p.freeBuffers.clear();
}

bool pullStreamActive(const PullStream& p) { return !p.stopped && !p.ended; }

}  // namespace eng::audio
