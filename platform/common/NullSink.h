// Takes every block and plays nothing: the sink that stands in for a
// missing device.
#pragma once

#include "AudioSink.h"

namespace varkel::audio {

class NullSink final : public AudioSink {
public:
    WriteStatus Write(const uint8_t* /*pcm*/, size_t /*size*/) override { return WriteStatus::Written; }
};

} // namespace varkel::audio
