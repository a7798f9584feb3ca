// The texts of a public record copied into the library record a write makes
// up, by a ToDVL converter (RecordConverters.h). A text the caller left as
// the kit filled it goes back as the camera's own whole text (CameraTexts),
// beside the library field when it is longer than the field (LibraryTexts,
// which the Dorvel Whole make-up writes in the field's place). Any other text
// is the caller's and must fit the library field whole, the camera's
// capacity: a longer one is never cut, it refuses the record (Ok() false),
// and the write sends nothing.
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
    // goes in its RFC 5952 form when that fits (the same address). Not one
    // that fills the public field: that may be a longer text cut to it.
    template <size_t D, size_t S>
    void IPv6(char (&dst)[D], const char (&src)[S])
    {
        Copy(dst, D, src, S, Kind::IPv6);
    }

    // False once a caller's text did not fit its library field.
    bool Ok() const noexcept { return ok_; }

private:
    enum class Kind { Text, Secret, IPv6 };
    void Copy(char* dst, size_t dstWidth, const char* src, size_t srcWidth, Kind kind);
    // The camera's text into the field, or beside it when longer.
    void Carry(char* dst, size_t dstWidth, std::string_view text);

    const void* record_;
    char* library_;
    const CameraTexts* camera_;
    LibraryTexts* whole_;
    bool ok_ = true;
};

} // namespace varkel::psia
