// Appends every block to a raw PCM file (no header), as fast as it comes.
#pragma once

#include "AudioSink.h"
#include "Fd.h"

#include <memory>
#include <string>

namespace varkel::audio {

class RawFileSink final : public AudioSink {
public:
    // Creates or truncates the file (mode 0600, a symbolic link is not
    // followed). Null when it cannot be opened for writing.
    static std::unique_ptr<RawFileSink> Open(const std::string& path);

    WriteStatus Write(const uint8_t* pcm, size_t size) override;

private:
    explicit RawFileSink(Fd fd) : fd_(std::move(fd)) {}

    Fd fd_;
};

} // namespace varkel::audio
