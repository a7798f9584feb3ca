// A stream's recorder: the file name asked for and, from the first video
// frame on, the AVI file. Fed on the source's thread under the stream's
// recorder lock.
#pragma once

#include "CAVIFile.h"

#include <memory>
#include <string>
#include <vector>

namespace varkel::streamer {

class CWriteAVI {
public:
    explicit CWriteAVI(std::string fileName, CAVIFile::Clock clock = nullptr);
    virtual ~CWriteAVI();

    // Opens the file at the first video frame, then writes what the type says.
    void Feed(uint32_t type, ByteSpan data, uint32_t width, uint32_t height);
    // True while the recorder holds an AVI file object.
    bool HasFile() const noexcept { return file_ != nullptr; }
    void Close();

    // Whether a frame of this type (and these bytes) is one a player can start from.
    static bool IsKeyFrame(uint32_t type, ByteSpan data) noexcept;
    static const char* FourCCOf(uint32_t type) noexcept;

private:
    // H.264 parameter sets wait for the frame they belong to, so each chunk
    // of the file is one picture a player can decode.
    static constexpr size_t kMaxPendingParameters = 64 * 1024;

    std::string fileName_;
    std::vector<uint8_t> pendingParameters_;
    CAVIFile::Clock clock_;
    std::unique_ptr<CAVIFile> file_;
};

} // namespace varkel::streamer
