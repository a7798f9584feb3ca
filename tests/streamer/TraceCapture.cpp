#include "CDiagnosticLog.h"
#include "StreamTestSupport.h"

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

} // namespace varkel::streamer::test
