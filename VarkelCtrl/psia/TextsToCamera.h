// The texts of a public record copied into the library record a write makes
// up, by a ToDVL converter (RecordConverters.h). A text the caller left as
// the kit filled it goes back as the camera's own whole text (CameraTexts);
// any other is the caller's and goes as given. Either goes beside the library
// field when it is longer than the field (LibraryTexts, which the Dorvel Whole
// make-up writes in the field's place), so no text is cut: the public field
// is the only bound on a caller's text. Without the library texts (`whole`
// null), or for a public field filled to its last byte with no zero (it may
// be a longer text cut to the field), a caller's text longer than the library
// field refuses the record (Ok() false), and the write sends nothing.
#pragma once

#include "CameraTexts.h"
#include "LibraryTexts.h"

#include <cstddef>
#include <string_view>

namespace varkel::psia {

class TextsToCamera {
public:
    // record: the public record written; library: the library record made.
    // camera (texts kept for the record) may be null; without `whole`, a
    // camera text longer than its library field is left out ("NA").
    TextsToCamera(const void* record, void* library, const CameraTexts* camera, LibraryTexts* whole) noexcept
        : record_(record), library_(static_cast<char*>(library)), camera_(camera), whole_(whole)
    {
    }

    template <size_t D, size_t S>
    void Text(char (&dst)[D], const char (&src)[S])
    {
        Copy(dst, D, src, S, Kind::Text);
    }
    // A password: an empty one is one the caller did not set, "NA", left out.
    template <size_t D, size_t S>
    void Secret(char (&dst)[D], const char (&src)[S])
    {
        Copy(dst, D, src, S, Kind::Secret);
    }
    // An IPv6 address: the caller's, written too long for the library field,
    // goes in its RFC 5952 form when that fits (the same address), else as
    // given. One that fills the public field goes as given: it may be a
    // longer text cut to the field.
    template <size_t D, size_t S>
    void IPv6(char (&dst)[D], const char (&src)[S])
    {
        Copy(dst, D, src, S, Kind::IPv6);
    }

    // False once a caller's text could not be carried whole (see above).
    bool Ok() const noexcept { return ok_; }

private:
    enum class Kind { Text, Secret, IPv6 };
    void Copy(char* dst, size_t dstWidth, const char* src, size_t srcWidth, Kind kind);
    // A whole text into the field, or beside it when longer.
    void Carry(char* dst, size_t dstWidth, std::string_view text);

    const void* record_;
    char* library_;
    const CameraTexts* camera_;
    LibraryTexts* whole_;
    bool ok_ = true;
};

} // namespace varkel::psia
