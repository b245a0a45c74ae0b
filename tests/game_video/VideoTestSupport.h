#pragma once
// Shared by the video tests: the pack's test cards, colour checks, files and byte sources made in
// the test, and a game on a stepped clock that drives the players' timer and frame events.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flixel/FlxGame.h"
#include "flixel/FlxState.h"
#include "gfx/BitmapData.h"
#include "support/SteppedGame.h"
#include "support/TestSupport.h"
#include "video/WebmWriter.h"
#include "webm/WebmIo.h"

namespace video_test {

using Bytes = std::vector<std::uint8_t>;

inline std::filesystem::path testCardPath(pack::VideoCodec codec) {
    return testing_support::packDir() / "assets/videos" /
           (codec == pack::VideoCodec::VP9 ? "testCardVp9.webm" : "testCard.webm");
}

inline std::optional<Bytes> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes bytes into this program's temporary folder; the file's path.
inline std::string writeTemp(const std::string& name, const Bytes& bytes) {
    static const std::filesystem::path dir = testing_support::tempDir("videos");
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return (dir / name).string();
}

inline int channelGap(std::uint32_t a, std::uint32_t b) {
    int gap = 0;
    for (int s = 0; s < 24; s += 8) gap = std::max(gap, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return gap;
}

// The picture's middle pixel is the test card colour of `frame` (lossy coding: within 24 a channel).
inline ::testing::AssertionResult showsFrame(const std::shared_ptr<openfl::BitmapData>& bmp, int frame) {
    if (!bmp || bmp->width() == 0) return ::testing::AssertionFailure() << "no picture";
    std::uint32_t got = bmp->getPixel32(bmp->width() / 2, bmp->height() / 2);
    std::uint32_t want = pack::testCardColour(frame);
    if ((got >> 24) != 0xFF) return ::testing::AssertionFailure() << "picture is not opaque";
    if (channelGap(got, want) <= 24) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "middle pixel 0x" << (got & 0xFFFFFF) << ", frame " << std::dec
                                         << frame << " is 0x" << std::hex << want;
}

// The test card colours: which frame the middle pixel shows, or -1.
inline int frameShown(const std::shared_ptr<openfl::BitmapData>& bmp) {
    if (!bmp || bmp->width() == 0) return -1;
    std::uint32_t got = bmp->getPixel32(bmp->width() / 2, bmp->height() / 2);
    for (int f = 0; f < pack::kTestCardFrames; ++f)
        if (channelGap(got, pack::testCardColour(f)) <= 24) return f;
    return -1;
}

// A byte source over bytes in memory.
class MemoryIo : public webm::WebmIo {
public:
    explicit MemoryIo(Bytes bytes) : bytes_(std::move(bytes)) { create(); }
    webm::extension::Bytes read(int length) override {
        std::size_t n = std::min<std::size_t>(length > 0 ? std::size_t(length) : 0, bytes_.size() - pos_);
        webm::extension::Bytes out(bytes_.begin() + std::ptrdiff_t(pos_), bytes_.begin() + std::ptrdiff_t(pos_ + n));
        pos_ += n;
        return out;
    }
    int seek(double position, int origin) override {
        double base = origin == 0 ? 0 : origin == 2 ? double(bytes_.size()) : double(pos_);
        double p = std::clamp(base + std::trunc(position), 0.0, double(bytes_.size()));
        pos_ = std::size_t(p);
        return 0;
    }
    double tell() override { return double(pos_); }

private:
    Bytes bytes_;
    std::size_t pos_ = 0;
};

// Frames of flat colours: frame n shows colours[n].
inline Bytes flatVideo(const pack::EncodeOptions& o, const std::vector<std::uint32_t>& colours) {
    return pack::makeVideo(o, int(colours.size()), [&](int n, int, int) { return colours[std::size_t(n)]; });
}

// A game on a stepped clock: its clock is the players' timer, and each step sends "enterFrame".
class SteppedClock : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = testing_support::makeSteppedGame([] { return std::make_shared<FlxState>(); }, 320, 180, 60);
        game_->step(0);
    }
    void TearDown() override { game_.reset(); }
    void step(double ms) { game_->step(ms); }
    std::unique_ptr<FlxGame> game_;
};

}  // namespace video_test
