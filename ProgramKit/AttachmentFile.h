// Event attachments as the programs save them: the camera's text becomes
// one safe path element of the folder, a raw YUV 4:2:0 picture (a ".yuv"
// name giving its size) is kept only as a 24-bit BMP, anything else is
// written as it came. Failures are not shown: the caller gets no path.
#pragma once

#include "PictureFiles.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varkel::programs {

// True when the name's last element ends in a ".yuv" extension, any case.
bool HasYuvExtension(std::string_view name);

// Writes `data` into `folder` under the element made from `fileText` (the
// camera's text, as the program composes it). When `name` (the camera's
// file name) has a ".yuv" extension the picture is converted at the size
// its name gives and written as a BMP with ".bmp" appended; without a usable
// size nothing is written. Returns the path written, empty when nothing was.
std::string SaveAttachmentFile(const QString& folder, const QString& fileText, std::string_view name,
                               const uint8_t* data, size_t length);

} // namespace varkel::programs
