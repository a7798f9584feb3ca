#include "AttachmentFile.h"

#include "ImageWriter.h"
#include "SafeFileName.h"

#include "VarkelCtrl.h"

#include <QDir>
#include <QFile>

#include <charconv>
#include <cstdint>
#include <new>
#include <vector>

namespace varkel::programs {

std::optional<PictureSize> CapturePictureSize(std::string_view name)
{
    const size_t at = name.find("Cap");
    if (at == std::string_view::npos)
        return std::nullopt;
    const char* p = name.data() + at + 3;
    const char* end = name.data() + name.size();
    int width = 0;
    int height = 0;
    auto r = std::from_chars(p, end, width);
    if (r.ec != std::errc() || r.ptr == end || *r.ptr != 'x')
        return std::nullopt;
    r = std::from_chars(r.ptr + 1, end, height);
    const auto inRange = [](int v) { return v >= 1 && v <= kMaxPictureSide; };
    if (r.ec != std::errc() || !inRange(width) || !inRange(height))
        return std::nullopt;
    return PictureSize{static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

bool HasYuvExtension(std::string_view name)
{
    const size_t slash = name.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const size_t dot = last.find_last_of('.');
    if (dot == std::string_view::npos)
        return false;
    return QString::fromUtf8(last.data() + dot, static_cast<qsizetype>(last.size() - dot))
               .compare(QLatin1String(".yuv"), Qt::CaseInsensitive) == 0;
}

QString FileElement(const QString& text, const QString& suffix)
{
    QString cut = text;
    const int room = kMaxFileNameBytes - static_cast<int>(suffix.toUtf8().size());
    QString element = SafeFileName(cut);
    while (element.toUtf8().size() > room && !cut.isEmpty()) {
        cut.chop(1);
        element = SafeFileName(cut);
    }
    return element + suffix;
}

std::string SaveAttachmentFile(const QString& folder, const QString& fileText, std::string_view name,
                               const uint8_t* data, size_t length)
{
    if (folder.isEmpty() || data == nullptr || length == 0)
        return {};
    const bool yuv = HasYuvExtension(name);
    const QString element = FileElement(fileText, yuv ? QStringLiteral(".bmp") : QString());
    const std::string path = QFile::encodeName(QDir(folder).filePath(element)).toStdString();
    if (!yuv)
        return WriteDataFile(path, data, length) ? path : std::string();

    const auto size = CapturePictureSize(name);
    if (!size || length > size_t{INT32_MAX})
        return {};
    const size_t stride = BitmapStride(size->width);
    std::vector<uint8_t> rgb;
    try {
        rgb.assign(stride * size->height, 0);
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (VARKEL_ConvertYUV420ToRGB24(data, static_cast<int32_t>(length), static_cast<int32_t>(size->width),
                                    static_cast<int32_t>(size->height), rgb.data()) != VARKEL_SUCCESS)
        return {};
    return WriteBitmapFile(path, rgb.data(), size->width, size->height, stride) ? path : std::string();
}

} // namespace varkel::programs
