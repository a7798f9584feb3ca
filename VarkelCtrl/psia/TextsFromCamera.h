// The texts of a library record read from the camera, copied into its
// public record by a FromDVL converter (RecordConverters.h). Each text is
// taken whole: Dorvel's whole text where the read found one longer than its
// field (LibraryTexts), else the field's. Where the public field shows less
// than that, or shows it all but it is longer than the library field, the
// camera's text is kept beside the record (CameraTexts) with what the field shows, so that a
// write of the record with the field left alone sends it back whole
// (TextsToCamera). Read against the record as the caller was shown it before
// (CameraTexts::ShownBefore), a field that shows otherwise now keeps the
// camera's text behind what it showed then.
#pragma once

#include "CameraTexts.h"
#include "LibraryTexts.h"

#include <cstddef>

namespace varkel::psia {

class TextsFromCamera {
public:
    // record: the public record filled; library: the library record read.
    // camera (texts kept) and whole (Dorvel's whole texts) may be null.
    TextsFromCamera(void* record, const void* library, CameraTexts* camera, const LibraryTexts* whole) noexcept
        : record_(static_cast<char*>(record)), library_(library), camera_(camera), whole_(whole)
    {
    }

    // A descriptive text (description, path, subject, file or channel name):
    // cut to the public field.
    template <size_t D, size_t S>
    void Text(char (&dst)[D], const char (&src)[S])
    {
        Copy(dst, D, src, S, Kind::Text);
    }
    // A text that names something (address, host or user name, URL,
    // password): whole when it fits the public field, else "NA", never cut.
    template <size_t D, size_t S>
    void Name(char (&dst)[D], const char (&src)[S])
    {
        Copy(dst, D, src, S, Kind::Name);
    }
    // An IPv6 address: a name, but one written too long for the public field
    // shows in its RFC 5952 form when that fits (the same address), with the
    // camera's text kept for a write that leaves it alone.
    template <size_t D, size_t S>
    void IPv6(char (&dst)[D], const char (&src)[S])
    {
        Copy(dst, D, src, S, Kind::IPv6);
    }

private:
    enum class Kind { Text, Name, IPv6 };
    void Copy(char* dst, size_t dstWidth, const char* src, size_t srcWidth, Kind kind);

    char* record_;
    const void* library_;
    CameraTexts* camera_;
    const LibraryTexts* whole_;
};

} // namespace varkel::psia
