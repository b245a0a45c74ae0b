// Readers the pack tests share: whole files, Ogg decoding, manifests and charts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace packtest {

std::optional<std::string> readFile(const std::filesystem::path& p);

struct Pcm {
    int channels = 0;
    long rate = 0;
    std::vector<float> mono;  // channels averaged
    double seconds() const { return rate ? double(mono.size()) / double(rate) : 0.0; }
    // Root mean square over [from, to) seconds (clamped to the file).
    double rms(double from, double to) const;
};

// Decodes a whole Ogg Vorbis file; nullopt when it is not one.
std::optional<Pcm> decodeOgg(const std::filesystem::path& p);

struct OggInfo {
    int channels = 0;
    long rate = 0;
    std::int64_t frames = 0;  // counted by decoding the whole stream
};

// Decodes a whole Ogg Vorbis file for its format and length; nullopt on any decoding error.
std::optional<OggInfo> probeOgg(const std::filesystem::path& p);

struct ManifestEntry {
    std::string library, id, path, type;
    std::int64_t size = -1;
};

// Every entry of the ten manifests under root/manifest (empty if any is unreadable).
std::vector<ManifestEntry> readManifests(const std::filesystem::path& root);

// Folder rule of the song paths: lower case, blanks to "-", "dad-battle" and "philly-nice" aliased.
std::string songFolder(const std::string& title);

}  // namespace packtest
