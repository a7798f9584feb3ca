/*
 * Saves an event attachment, choosing by the camera's file name between a plain copy and a
 * conversion to BMP. The path is returned only after the write has succeeded.
 */
#include "AttachmentFile.h"

#include "ImageWriter.h"

#include <QFile>

namespace varkel::programs {

bool HasYuvExtension(std::string_view name)
{
    // Only the last element counts: "a.yuv/b" has no extension, "a/b.YUV" has one.
    const size_t slash = name.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const size_t dot = last.find_last_of('.');
    if (dot == std::string_view::npos)
        return false;
    return QString::fromUtf8(last.data() + dot, static_cast<qsizetype>(last.size() - dot))
               .compare(QLatin1String(".yuv"), Qt::CaseInsensitive) == 0;
}

std::string SaveAttachmentFile(const QString& folder, const QString& fileText, std::string_view name,
                               const uint8_t* data, size_t length)
{
    if (folder.isEmpty() || data == nullptr || length == 0)
        return {};
    const bool yuv = HasYuvExtension(name);
    const std::string path =
        QFile::encodeName(FolderFile(folder, fileText, yuv ? QStringLiteral(".bmp") : QString())).toStdString();
    if (!yuv)
        return WriteDataFile(path, data, length) ? path : std::string();
    const auto size = CapturePictureSize(name);
    int error = 0;
    // The size is tested first, as *size may be read only when there is one.
    if (!size || WriteYuvBitmap(path, data, length, *size, 0666, error) != BitmapResult::Written)
        return {};
    return path;
}

} // namespace varkel::programs
