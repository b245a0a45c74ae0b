/*
 * Both trace overloads build one whole line and hand it to emit, which passes it to the installed
 * sink or writes it to stdout. One mutex guards the sink and the lines a TraceCapture collects. It
 * is held while the sink runs, so a sink must not trace or call setTraceSink.
 */
#include "core/Trace.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {

std::mutex& traceMutex() {
    // Created on first use, so tracing also works during static initialization.
    static std::mutex m;
    return m;
}

TraceSink& currentSink() {
    static TraceSink sink;
    return sink;
}

void emit(std::string line) {
    std::lock_guard<std::mutex> lock(traceMutex());
    TraceSink& sink = currentSink();
    if (sink) {
        sink(line);
        return;
    }
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

std::string_view baseName(const char* file) {
    if (!file) return "??";
    std::string_view f(file);
    size_t cut = f.find_last_of("/\\");
    return cut == std::string_view::npos ? f : f.substr(cut + 1);
}

}  // namespace

void trace(const char* file, int line, std::string_view msg) {
    std::string out(baseName(file));
    out += ':';
    out += std::to_string(line);
    out += ": ";
    out += msg;
    emit(std::move(out));
}

void trace(std::string_view msg) {
    std::string out = "?? ";
    out += msg;
    emit(std::move(out));
}

TraceSink setTraceSink(TraceSink sink) {
    std::lock_guard<std::mutex> lock(traceMutex());
    TraceSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

TraceCapture::TraceCapture() {
    previous_ = setTraceSink([this](const std::string& line) { lines_.push_back(line); });
}

// setTraceSink waits for the lock, so no emit is still appending to lines_ when the members are
// destroyed. Nested captures must end in reverse order.
TraceCapture::~TraceCapture() { setTraceSink(std::move(previous_)); }

std::vector<std::string> TraceCapture::lines() const {
    std::lock_guard<std::mutex> lock(traceMutex());
    return lines_;
}

void TraceCapture::clear() {
    std::lock_guard<std::mutex> lock(traceMutex());
    lines_.clear();
}

bool TraceCapture::contains(std::string_view part) const {
    std::lock_guard<std::mutex> lock(traceMutex());
    for (const std::string& l : lines_)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace eng
