/*
 * Reads a generated pack back from disk for the tests, as raw bytes, decoded Vorbis audio or
 * manifest entries. Manifests are loaded through readFile and audio is probed through decodeOgg.
 * Failure to open or decode is reported as an empty optional, or as an empty list for the
 * manifests, and the caller decides how to fail. No results are cached, so each call reads its
 * files again.
 */
#include "pack/PackTestUtil.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace packtest {

// Binary mode keeps CR LF intact, which some tests look for. An empty file gives an empty string,
// not nullopt.
std::optional<std::string> readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

double Pcm::rms(double from, double to) const {
    // Times are in seconds and clamped to the recording, so a range outside it shrinks or becomes
    // empty.
    auto a = std::size_t(std::clamp(from, 0.0, seconds()) * double(rate));
    auto b = std::size_t(std::clamp(to, 0.0, seconds()) * double(rate));
    if (b <= a) return 0.0;
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += double(mono[i]) * mono[i];
    return std::sqrt(sum / double(b - a));
}

std::optional<Pcm> decodeOgg(const std::filesystem::path& p) {
    OggVorbis_File vf;
    if (ov_fopen(p.c_str(), &vf) != 0) return std::nullopt;
    Pcm pcm;
    vorbis_info* vi = ov_info(&vf, -1);
    pcm.channels = vi->channels;
    pcm.rate = vi->rate;
    int section = 0;
    for (;;) {
        float** data = nullptr;
        // The buffers belong to the decoder and last only until the next read, so the samples are
        // copied out at once.
        long n = ov_read_float(&vf, &data, 4096, &section);
        if (n == 0) break;
        // Any negative result, even a gap that decoding could continue after, rejects the file.
        if (n < 0) {
            ov_clear(&vf);
            return std::nullopt;
        }
        for (long i = 0; i < n; ++i) {
            float v = 0;
            for (int c = 0; c < pcm.channels; ++c) v += data[c][i];
            pcm.mono.push_back(v / float(pcm.channels));
        }
    }
    ov_clear(&vf);
    return pcm;
}

std::optional<OggInfo> probeOgg(const std::filesystem::path& p) {
    std::optional<Pcm> pcm = decodeOgg(p);
    if (!pcm) return std::nullopt;
    return OggInfo{pcm->channels, pcm->rate, std::int64_t(pcm->mono.size())};
}

std::vector<ManifestEntry> readManifests(const std::filesystem::path& root) {
    static const char* kLibs[] = {"default", "shared", "songs", "tutorial", "week1",
                                  "week2",   "week3",  "week4", "week5",    "week6"};
    std::vector<ManifestEntry> out;
    for (const char* lib : kLibs) {
        auto text = readFile(root / "manifest" / (std::string(lib) + ".json"));
        // All or nothing: one bad manifest discards the entries already gathered, so callers never
        // see a partial list.
        if (!text) return {};
        auto doc = nlohmann::json::parse(*text, nullptr, false);
        if (doc.is_discarded() || !doc.contains("assets")) return {};
        for (const auto& a : doc["assets"]) {
            ManifestEntry e;
            e.library = lib;
            e.id = a.value("id", "");
            e.path = a.value("path", e.id);
            e.type = a.value("type", "");
            e.size = a.value("size", std::int64_t(-1));
            out.push_back(e);
        }
    }
    return out;
}

std::string songFolder(const std::string& title) {
    std::string f = title;
    std::replace(f.begin(), f.end(), ' ', '-');
    std::transform(f.begin(), f.end(), f.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // These exceptions are matched after spaces and case are converted: "Dad Battle" becomes
    // "dad-battle", then "dadbattle".
    if (f == "dad-battle") return "dadbattle";
    if (f == "philly-nice") return "philly";
    return f;
}

}  // namespace packtest
