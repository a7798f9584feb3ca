/*
 * Waits on a pacer before each read from the wrapped source.
 */
#include "PacedSource.h"

namespace varkel::audio {
namespace {

int64_t PeriodNs(PcmFormat format, size_t blockBytes)
{
    const uint32_t perSecond = format.BytesPerSecond();
    // At 8000 Hz mono, 320 bytes at 16000 bytes a second give 20,000,000 ns.
    return perSecond == 0 ? 0 : static_cast<int64_t>(blockBytes * 1000000000ull / perSecond);
}

} // namespace

PacedSource::PacedSource(std::unique_ptr<AudioSource> inner, PcmFormat format, size_t blockBytes)
    : inner_(std::move(inner)), pacer_(PeriodNs(format, blockBytes))
{
}

ReadStatus PacedSource::Read(uint8_t* block, size_t size, int wakeFd)
{
    // Read dereferences inner_ once a block is due, so valid() must hold before the first call.
    switch (pacer_.Wait(wakeFd)) {
    case BlockPacer::Tick::Due: return inner_->Read(block, size, wakeFd);
    case BlockPacer::Tick::Woken: return ReadStatus::Woken;
    case BlockPacer::Tick::Failed: break;
    }
    return ReadStatus::Failed;
}

} // namespace varkel::audio
