/*
 * Takes a pushed image from the server in two library calls, first the description and then the
 * bytes, and saves it to a folder. TakeTriggerImage records in `complete` whether the bytes
 * arrived, and SaveTriggerImage writes nothing without it. The raw file is written first and its
 * path is the result; the BMP is an extra, so its failure warns but still returns that path.
 */
#include "TriggerImageFiles.h"

#include "ResultTexts.h"
#include "SafeFileName.h"

#include "VarkelCtrl.h"

#include <QFile>
#include <QFileInfo>

#include <new>

namespace varkel::programs {

namespace {

// Room for what the library fills (20 and 500 bytes), never less.
constexpr size_t kAddressBuffer = 32;
constexpr size_t kFileNameBuffer = 500;

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::optional<PictureSize> PushedPictureSize(std::string_view name)
{
    // Matches anywhere in the name, not only at its end, and is case-sensitive: "a.yuv.1" passes,
    // "a.YUV" does not.
    if (name.find(".yuv") == std::string_view::npos)
        return std::nullopt;
    return CapturePictureSize(name);
}

std::optional<TriggerImage> TakeTriggerImage(void* server)
{
    char address[kAddressBuffer] = {};
    char fileName[kFileNameBuffer] = {};
    int32_t length = 0;
    if (VARKEL_GetTriggerImage(server, address, fileName, &length, nullptr) != 0)
        return std::nullopt;
    TriggerImage image;
    image.address = std::string(varkel::programkit::FieldText(address));
    image.fileName = std::string(varkel::programkit::FieldText(fileName));
    // The sender and file name are kept, with `complete` still false.
    if (length < 0)
        return image;
    try {
        image.data.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        return image;
    }
    int32_t got = length;
    // A zero length skips this call and counts as complete with no data; 5000 bytes announced but
    // 4000 delivered empties `data`.
    if (length > 0 && (VARKEL_GetTriggerImage(server, nullptr, nullptr, &got, image.data.data()) != 0 || got != length)) {
        image.data.clear();
        return image;
    }
    image.complete = true;
    return image;
}

QString SaveTriggerImage(QWidget* parent, const QString& folder, const TriggerImage& image)
{
    // Without a folder the name would be taken relative to the working one.
    if (!image.complete || folder.isEmpty())
        return {};
    const QString rawPath = FolderFile(folder, Text(image.address) + QLatin1Char('_') + Text(image.fileName));
    if (!SaveFile(parent, rawPath, image.data.data(), image.data.size(), true))
        return {};
    const auto size = PushedPictureSize(image.fileName);
    if (!size)
        return rawPath;
    // A name already at the file system's limit has no room for ".bmp":
    // cutting it would overwrite the raw file.
    if (QFileInfo(rawPath).fileName().toUtf8().size() + 4 > kMaxFileNameBytes)
        return rawPath;
    const QString bmpPath = rawPath + QStringLiteral(".bmp");
    int error = 0;
    // Only NotWritten warns; other results pass silently.
    if (WriteYuvBitmap(QFile::encodeName(bmpPath).toStdString(), image.data.data(), image.data.size(), *size, 0600,
                       error) == BitmapResult::NotWritten)
        ShowWriteFailure(parent, bmpPath, error);
    return rawPath;
}

} // namespace varkel::programs
