/*
 * Gathers the diagnostic log's trace lines in one process-wide list while a TraceCapture lives and
 * answers its queries by searching that list. Because the list is shared, a new capture empties it
 * for an older one too. The mutex covers both the sink's writes and the queries.
 */
#include "CDiagnosticLog.h"
#include "StreamTestSupport.h"

#include <cstdlib>

namespace varkel::streamer::test {
namespace {

std::mutex g_linesLock;
std::vector<std::string> g_lines;

void Collect(const char* line)
{
    std::lock_guard<std::mutex> lock(g_linesLock);
    g_lines.emplace_back(line);
}

} // namespace

TraceCapture::TraceCapture()
{
    std::lock_guard<std::mutex> lock(g_linesLock);
    g_lines.clear();
    CDiagnosticLog::SetTraceSink(Collect);
}

TraceCapture::~TraceCapture()
{
    CDiagnosticLog::SetTraceSink(nullptr);
}

size_t TraceCapture::Count(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(g_linesLock);
    size_t n = 0;
    for (const auto& line : g_lines)
        if (line.find(text) != std::string::npos)
            ++n;
    return n;
}

uint64_t TraceCapture::Sum(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(g_linesLock);
    uint64_t sum = 0;
    // The first match in a line counts; text with no digits after it adds 0.
    for (const auto& line : g_lines)
        if (const size_t at = line.find(text); at != std::string::npos)
            sum += std::strtoull(line.c_str() + at + text.size(), nullptr, 10);
    return sum;
}

} // namespace varkel::streamer::test
