// A minimal WebM muxer (EBML header, Segment with Info, Tracks and one Cluster of SimpleBlocks)
// and a VP8 encoder front end through libvpx, for the placeholder videos.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace pack {

struct VideoFrame {
  std::vector<std::uint8_t> data;  // one compressed VP8 frame
  bool key = false;
  std::int64_t timeMs = 0;
};

// Muxes VP8 frames of the given size into WebM bytes (timecode scale 1 ms).
std::vector<std::uint8_t> muxWebm(const std::vector<VideoFrame>& frames, int width, int height,
                                  double durationMs);

// Encodes `count` frames of a moving colour pattern at `fps` as VP8 and muxes them.
std::vector<std::uint8_t> makePlaceholderVideo(int width, int height, int count, int fps);

// Writes assets/videos/daWeirdVid/dontDelete.webm under packRoot.
void writeVideos(const std::filesystem::path& packRoot);

}  // namespace pack
