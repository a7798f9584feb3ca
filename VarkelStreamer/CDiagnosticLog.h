// The streaming library's diagnostics: error lines appended to a per-process
// log file under $XDG_STATE_HOME/VarkelStreamer, and trace lines for a
// debugger: to the sink installed, else appended to the file the environment
// variable kTraceVariable names, else discarded. Both files are written only
// when they are regular files of the user the process runs as with no other
// name (created with mode 0600), and opening them never waits.
#pragma once

#include <cstdint>
#include <string>

namespace varkel::streamer {

class CDiagnosticLog {
public:
    // The file is emptied before a line once it has grown past this.
    static constexpr uint64_t kSizeLimit = 104857600;
    // A message is formatted into this many bytes, terminator included.
    static constexpr size_t kMessageBuffer = 102400;

    // printf-style; writes "[time][pid : tid]" and the message as one line.
    static void LogToFile(const char* format, ...) noexcept __attribute__((format(printf, 1, 2)));
    // printf-style; hands "\t[tid:0xtid]" and the message to the trace sink.
    static void TraceToDebugger(const char* format, ...) noexcept __attribute__((format(printf, 1, 2)));

    // Names the trace file (read at the first trace line, which opens it
    // once for the life of the process; emptied once it passes kSizeLimit).
    static constexpr const char* kTraceVariable = "VARKEL_STREAM_TRACE";

    using TraceSink = void (*)(const char* line);
    // Installs the receiver of trace lines (null: discard). For tools and tests.
    static void SetTraceSink(TraceSink sink) noexcept;
    // The log file's path; empty until the first line was written.
    static std::string CurrentPath();
    // Forgets the path and the trace file so the next line computes them
    // again (tests only).
    static void ResetPath();
};

} // namespace varkel::streamer
