// Drift between an instrumental and its vocals over a 3-minute song, and the CPU cost of playing two
// streamed tracks.
//
// 1. Loopback output rendered in game-frame steps (8.33 ms): the two positions read each frame, as the
//    play screen reads them; reports the largest difference and the CPU time per second of song.
// 2. The real-time null output for a few seconds: the interpolated `time` against the steady clock
//    (largest deviation from a straight line, largest step between reads) and the process CPU use.
#include <cstdlib>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "audio/AudioOutput.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "audio/SoundData.h"
#include "support/OggFixtures.h"

using namespace eng::audio;

namespace {

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}
double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<SoundData> track(double seconds, double freq) {
    auto bytes = std::make_shared<const std::vector<uint8_t>>(encodeOgg(makeTone(seconds, freq, 0.4), 0.4f));
    return SoundData::fromOgg(bytes, nullptr, true);
}

}  // namespace

int main() {
    // The loopback part opens OpenAL first, which fixes its backend list: ask for the null backend
    // now so the real-time part finds it (a machine with a sound card keeps its own choice).
    setenv("ALSOFT_DRIVERS", "null", 0);
    const double songSeconds = 180.0;
    std::printf("encoding two %.0f s tracks...\n", songSeconds);
    auto inst = track(songSeconds, 220.0), voices = track(songSeconds, 330.0);

    {  // 1. loopback, frame-stepped
        openOutput(OutputKind::Loopback);
        FlxSoundFrontEnd fe;
        auto a = std::make_shared<FlxSound>(), b = std::make_shared<FlxSound>();
        a->loadData(inst);
        b->loadData(voices);
        a->play();
        b->play();
        double maxDiff = 0, cpu0 = cpuSeconds();
        long frames = 0;
        while (a->playing() && a->time() < songSeconds * 1000 - 50) {
            renderMs(1000.0 / 120.0);
            fe.update(1.0 / 120.0);
            maxDiff = std::max(maxDiff, std::abs(a->time() - b->time()));
            ++frames;
        }
        double cpu = cpuSeconds() - cpu0;
        std::printf(
            "loopback, %ld frames of 8.33 ms: max |inst - vocals| = %.4f ms; CPU %.3f s for %.0f s of song "
            "(%.2f ms per song second, mixing included)\n",
            frames, maxDiff, cpu, songSeconds, cpu * 1000 / songSeconds);
        closeOutput();
    }

    {  // 2. real-time null output
        if (!openOutput(OutputKind::Null)) {
            std::printf("null output unavailable\n");
            return 0;
        }
        FlxSoundFrontEnd fe;
        auto a = std::make_shared<FlxSound>(), b = std::make_shared<FlxSound>();
        a->loadData(inst);
        b->loadData(voices);
        a->play();
        b->play();
        fe.update(0);
        const double seconds = 6.0;
        std::vector<std::pair<double, double>> samples;
        double maxDiff = 0, maxStep = 0, last = 0;
        double cpu0 = cpuSeconds(), w0 = wallMs();
        while (wallMs() - w0 < seconds * 1000) {
            std::this_thread::sleep_for(std::chrono::microseconds(8333));
            fe.update(1.0 / 120.0);
            double ta = a->time(), tb = b->time();
            maxDiff = std::max(maxDiff, std::abs(ta - tb));
            if (ta > 200) {  // past the start-up latency
                samples.emplace_back(wallMs(), ta);
                maxStep = std::max(maxStep, ta - last);
            }
            last = ta;
        }
        double cpu = cpuSeconds() - cpu0, wall = (wallMs() - w0) / 1000;
        // Least-squares line through (wall, time): slope and the largest residual.
        double n = samples.size(), sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (auto& [x, y] : samples) sx += x, sy += y, sxx += x * x, sxy += x * y;
        double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx), icpt = (sy - slope * sx) / n, maxRes = 0;
        for (auto& [x, y] : samples) maxRes = std::max(maxRes, std::abs(y - (slope * x + icpt)));
        std::printf(
            "null output, %.1f s real time: max |inst - vocals| = %.3f ms; time vs clock slope %.5f, "
            "max residual %.2f ms, max step between frames %.2f ms; CPU %.1f %% of one core\n",
            wall, maxDiff, slope, maxRes, maxStep, 100 * cpu / wall);
        closeOutput();
    }
    return 0;
}
