#pragma once
// Trace lines: the engine's and the game's one diagnostic channel.
// A positioned line prints "<file base name>:<line>: <message>\n", an unpositioned one "?? <message>\n".
// Output goes to standard output, flushed per line. Tests may redirect it with setTraceSink.
// Any thread may trace; lines from different threads never interleave within a line.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

void trace(const char* file, int line, std::string_view msg);
void trace(std::string_view msg);

// Replaces the output of trace lines. The sink receives the whole line without its line break.
// Passing an empty function restores the default (stdout). Returns the previous sink.
using TraceSink = std::function<void(const std::string&)>;
TraceSink setTraceSink(TraceSink sink);

// Collects trace lines for the lifetime of the object (tests). Not nestable across threads.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    // A copy taken under the trace lock: worker threads may trace while a test reads.
    std::vector<std::string> lines() const;
    bool contains(std::string_view part) const;
    void clear();

private:
    std::vector<std::string> lines_;
    TraceSink previous_;
};

}  // namespace eng

#define TRACE(msg) ::eng::trace(__FILE__, __LINE__, (msg))
