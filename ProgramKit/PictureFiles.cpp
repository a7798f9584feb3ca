/*
 * Names and writes files for camera data. CapturePictureSize reads a picture's size from its name,
 * FolderFile makes the path, and SaveFile writes bytes as they are, showing a warning box on
 * failure. WriteYuvBitmap converts a picture in memory before it opens any file; it shows no box
 * itself but hands the errno back to its caller.
 */
#include "PictureFiles.h"

#include "DialogHelpers.h"
#include "ImageWriter.h"
#include "SafeFileName.h"

#include "VarkelCtrl.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace varkel::programs {

namespace {

// A decimal number as "%d" reads it (leading blanks, a sign), but with
// overflow defined: clamped, hence out of any picture's range.
bool ReadNumber(const char*& at, long long& value)
{
    // With no digits strtoll leaves end at the start, and the caller's position is then not moved.
    char* end = nullptr;
    value = std::strtoll(at, &end, 10);
    if (end == at)
        return false;
    at = end;
    return true;
}

} // namespace

// "Cap640x480.yuv" gives 640 and 480; what follows the height is ignored. When the first "Cap"
// does not lead to a size, later ones are not tried.
std::optional<PictureSize> CapturePictureSize(std::string_view name)
{
    const size_t cap = name.find("Cap");
    if (cap == std::string_view::npos)
        return std::nullopt;
    // strtoll needs a terminated text.
    const std::string rest(name.substr(cap + 3));
    const char* at = rest.c_str();
    long long width = 0;
    long long height = 0;
    if (!ReadNumber(at, width) || *at != 'x')
        return std::nullopt;
    ++at;
    if (!ReadNumber(at, height))
        return std::nullopt;
    const auto inRange = [](long long side) { return side >= 1 && side <= kMaxPictureSide; };
    // Must come before the casts, which would wrap a negative side into a large unsigned one.
    if (!inRange(width) || !inRange(height))
        return std::nullopt;
    return PictureSize{static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

QString FolderFile(const QString& folder, const QString& text, const QString& suffix)
{
    QString cut = text;
    const qsizetype room = kMaxFileNameBytes - suffix.toUtf8().size();
    QString element = SafeFileName(cut);
    // The limit counts UTF-8 bytes while chop removes UTF-16 units, so the name is made and
    // measured anew after each cut. The test for an empty text ends the loop even where the suffix
    // leaves no room.
    while (element.toUtf8().size() > room && !cut.isEmpty()) {
        cut.chop(1);
        element = SafeFileName(cut);
    }
    return QDir(folder).filePath(element + suffix);
}

bool SaveFile(QWidget* parent, const QString& path, const uint8_t* data, size_t size, bool noFollow)
{
    int error = 0;
    if (WriteDataFile(QFile::encodeName(path).toStdString(), data, size, {0600, !noFollow, &error}))
        return true;
    ShowWriteFailure(parent, path, error);
    return false;
}

void ShowWriteFailure(QWidget* parent, const QString& path, int error)
{
    varkel::programkit::ShowWarning(
        parent, QStringLiteral("An error occurred while writing %1.\n%2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

size_t YuvPictureBytes(PictureSize size)
{
    // Multiplies before halving, so a fraction is dropped just once: 640 x 480 gives 460800, 3 x 3
    // gives 13.
    return size_t{size.width} * size_t{size.height} * 3 / 2;
}

BitmapResult WriteYuvBitmap(const std::string& path, const uint8_t* data, size_t length, PictureSize size,
                            unsigned mode, int& error)
{
    error = 0;
    // The converter takes its length as int32_t, so a longer one is refused before the cast below
    // could change it.
    if (data == nullptr || length == 0 || length > size_t{INT32_MAX} || size.width < 1 || size.height < 1 ||
        size.width > kMaxPictureSide || size.height > kMaxPictureSide)
        return BitmapResult::NotConverted;
    // Short data would convert to a mostly black picture of the full size: a
    // few pushed bytes naming a huge picture must not fill memory or disk.
    if (length < YuvPictureBytes(size))
        return BitmapResult::NotConverted;
    // 64-bit sizes: the largest picture takes about 800 MB.
    const size_t stride = BitmapStride(size.width);
    std::vector<uint8_t> rgb;
    try {
        rgb.assign(stride * size_t{size.height}, 0);
    } catch (const std::bad_alloc&) {
        return BitmapResult::NotConverted;
    }
    if (VARKEL_ConvertYUV420ToRGB24(data, static_cast<int32_t>(length), static_cast<int32_t>(size.width),
                                    static_cast<int32_t>(size.height), rgb.data()) != VARKEL_SUCCESS)
        return BitmapResult::NotConverted;
    // The converted rows are already bottom-up and padded to this stride, as WriteBitmapFile
    // expects; an errno reaches the caller through the pointer to error.
    return WriteBitmapFile(path, rgb.data(), size.width, size.height, stride, {mode, false, &error})
               ? BitmapResult::Written
               : BitmapResult::NotWritten;
}

} // namespace varkel::programs
