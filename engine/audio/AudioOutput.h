#pragma once
// Audio output: one OpenAL Soft device and context for the whole process.
//
// The output is opened once, either explicitly (tests pick the loopback device) or lazily by the first
// sound that plays. `Auto` tries the system's default device; on a machine without a sound card it sets
// ALSOFT_DRIVERS=null before the first OpenAL call (OpenAL Soft fixes its backend list at that call and does
// not fall back by itself) and, if even that fails, renders a loopback device from a thread in real time.
// Each choice is reported with one trace line.
//
// Threads: open/close/render on the main thread (or the test's thread). The queries (isOpen, outputKind,
// outputSampleRate, outputPeriodFrames, captured, framesRendered) take the output's lock and may be called
// from any thread; captured() returns a copy, since the real-time loopback's thread appends to it.
#include <cstdint>
#include <string>
#include <vector>

namespace eng::audio {

enum class OutputKind {
    None,              // nothing open
    Auto,              // request only: default device, then null, then a real-time loopback
    Device,            // the default system device (or the backend named by ALSOFT_DRIVERS)
    Null,              // OpenAL Soft's null backend (real time, 23 ms position steps)
    RealtimeLoopback,  // loopback device rendered by our own thread at real-time pace, output dropped
    Loopback,          // loopback device rendered only by renderFrames(): exact and deterministic (tests)
};

const char* outputKindName(OutputKind kind);

/// Opens the output. A second call while open returns true and changes nothing. Returns false (with a trace
/// line) only when no kind of output could be opened; sounds then play silently with a wall-clock position.
bool openOutput(OutputKind kind = OutputKind::Auto, int sampleRate = 44100);
/// Opens the `Auto` output if nothing is open yet. Returns whether an output is open.
bool ensureOutput();
/// Stops every channel and closes the device (tests call this between cases).
void closeOutput();

bool isOpen();
OutputKind outputKind();
int outputSampleRate();
/// Mixer period in frames as far as known (1024 for the null backend by default, 0 for loopback).
int outputPeriodFrames();

/// Loopback only: mixes `frames` stereo frames now (streams are refilled first, on this thread) and,
/// when capture is on, appends them to the capture buffer. Ignored for other kinds.
void renderFrames(int frames);
/// Loopback only: renders `ms` milliseconds (rounded to whole frames).
void renderMs(double ms);

/// Capture of the loopback mix: interleaved stereo int16 samples (L, R, L, R, ...).
void setCapture(bool on);
std::vector<int16_t> captured();
void clearCapture();
/// Frames rendered since the output was opened (loopback kinds).
int64_t framesRendered();

}  // namespace eng::audio
