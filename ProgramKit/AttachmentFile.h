// Files made from a picture or file a camera pushes (event attachments): the
// camera's name becomes one safe path element, a raw YUV 4:2:0 picture named
// "...Cap<w>x<h>..." becomes a 24-bit BMP, anything else is written as it
// came. Files are never written through a link in their place.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varkel::programs {

// Sides of a picture that a name may give ("Cap<w>x<h>").
constexpr int kMaxPictureSide = 16384;

struct PictureSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// "Cap<w>x<h>" from the name's first "Cap"; nothing when either side is
// missing or outside 1..kMaxPictureSide.
std::optional<PictureSize> CapturePictureSize(std::string_view name);

// True when the name's last element ends in a ".yuv" extension, any case.
bool HasYuvExtension(std::string_view name);

// `text` as one safe path element, cut so that `suffix` still fits within
// kMaxFileNameBytes when it is appended; the suffix is appended.
QString FileElement(const QString& text, const QString& suffix = {});

// Writes `data` into `folder` under the element made from `fileText` (the
// camera's text, as the program composes it). When `name` (the camera's
// file name) has a ".yuv" extension the picture is converted at the size
// its name gives and written as a BMP with ".bmp" appended; without a usable
// size nothing is written. Returns the path written, empty when nothing was.
std::string SaveAttachmentFile(const QString& folder, const QString& fileText, std::string_view name,
                               const uint8_t* data, size_t length);

} // namespace varkel::programs
