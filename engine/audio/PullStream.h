#pragma once
// A sound with no data of its own: while it plays it asks its fill function for each next block of
// samples (interleaved stereo signed 16-bit at the stream's rate) and queues the block on its source.
//
// Threads: the fill function runs on the main thread only, never on the output's service thread:
// when the stream starts, between the chunks of a loopback render, and at each sound update of the
// frame loop (FlxG::sound, through serviceChannels). Start and stop on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng::audio {

struct PullStream;

// Fills `block` (empty when called) with the next samples: L, R, L, R, ... An empty block ends the
// stream; what is queued plays out.
using PullFill = std::function<void(std::vector<int16_t>& block)>;

// Starts playing at once with `blocksAhead` blocks pulled and queued. Without an output the blocks
// are pulled at the steady clock's pace and dropped, so the filler is drained all the same.
std::shared_ptr<PullStream> startPullStream(int rate, PullFill fill, int blocksAhead = 2);
// Stops the sound; the fill function is not called again. Also done when the stream goes.
void stopPullStream(PullStream& stream);
// Started, not stopped and not yet ended by an empty block.
bool pullStreamActive(const PullStream& stream);

}  // namespace eng::audio
