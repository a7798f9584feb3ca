// Files made from pictures and files a camera pushes (trigger images, event
// attachments): the camera's text becomes one safe path element of a folder,
// a raw YUV 4:2:0 picture whose name gives its size ("Cap<w>x<h>") can be
// converted to a 24-bit BMP, and nothing is ever written through a symbolic
// link in a file's place. Which names a program converts, and what it keeps,
// are its own rules (AttachmentFile, TriggerImageFiles).
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace varkel::programs {

// Largest picture side a name may give.
constexpr uint32_t kMaxPictureSide = 16384;

struct PictureSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The size a name gives: from its first "Cap" on it reads
// "Cap<width>x<height>" (decimal, as "%d" reads them: leading blanks and a
// sign); both sides 1..kMaxPictureSide, else nothing.
std::optional<PictureSize> CapturePictureSize(std::string_view name);

// The path in `folder` of the file for `text` (camera text) made one path
// element, cut so that `suffix` still fits within kMaxFileNameBytes; the
// suffix is appended.
QString FolderFile(const QString& folder, const QString& text, const QString& suffix = {});

// Writes the bytes as the file `path` (0600, replacing one of that name;
// whole or not at all, or in place where WholeFile must), through a link in
// its place only when `noFollow` is false; on failure a warning box on
// `parent` names the path and the reason.
bool SaveFile(QWidget* parent, const QString& path, const uint8_t* data, size_t size, bool noFollow);

// The warning box for a file that could not be written: the path and the
// reason (`error`, an errno).
void ShowWriteFailure(QWidget* parent, const QString& path, int error);

// What became of a picture to be converted to a BMP.
enum class BitmapResult {
    Written,
    NotConverted, // too few bytes, no memory, or the converter refused them: no file
    NotWritten,   // the file could not be written: `error` holds the errno
};

// The bytes a whole YUV 4:2:0 picture of `size` takes (width x height x 3/2).
size_t YuvPictureBytes(PictureSize size);

// Converts `length` bytes of a YUV 4:2:0 picture of `size` and writes the
// 24-bit BMP at `path` (created with `mode`, never through a link). Fewer
// bytes than the whole picture convert to nothing, checked before any
// memory is taken.
BitmapResult WriteYuvBitmap(const std::string& path, const uint8_t* data, size_t length, PictureSize size,
                            unsigned mode, int& error);

} // namespace varkel::programs
