#include "TriggerImageFiles.h"

#include "DialogHelpers.h"
#include "ImageWriter.h"
#include "ResultTexts.h"
#include "SafeFileName.h"

#include "VarkelCtrl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace varkel::programs {

namespace {

// Room for what the library fills (20 and 500 bytes), never less.
constexpr size_t kAddressBuffer = 32;
constexpr size_t kFileNameBuffer = 500;

// A decimal number as "%d" reads it (leading blanks, a sign), but with
// overflow defined: clamped, hence out of any picture's range.
bool ReadNumber(const char*& at, long long& value)
{
    char* end = nullptr;
    value = std::strtoll(at, &end, 10);
    if (end == at)
        return false;
    at = end;
    return true;
}

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::optional<PictureSize> PushedPictureSize(std::string_view name)
{
    if (name.find(".yuv") == std::string_view::npos)
        return std::nullopt;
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
    if (width < 1 || height < 1 || width > kMaxPushedPictureSide || height > kMaxPushedPictureSide)
        return std::nullopt;
    return PictureSize{static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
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
    if (length < 0)
        return image;
    try {
        image.data.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        return image;
    }
    int32_t got = length;
    if (length > 0 && (VARKEL_GetTriggerImage(server, nullptr, nullptr, &got, image.data.data()) != 0 || got != length)) {
        image.data.clear();
        return image;
    }
    image.complete = true;
    return image;
}

bool SaveFile(QWidget* parent, const QString& path, const uint8_t* data, size_t size, bool noFollow)
{
    const QByteArray name = QFile::encodeName(path);
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0);
    int error = 0;
    const int fd = ::open(name.constData(), flags, 0600);
    if (fd < 0) {
        error = errno;
    } else {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd, data + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? errno : EIO;
                break;
            }
            done += static_cast<size_t>(n);
        }
        if (::close(fd) != 0 && error == 0)
            error = errno;
    }
    if (error == 0)
        return true;
    varkel::programkit::ShowWarning(
        parent, QStringLiteral("An error occurred while writing %1.\n%2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
    return false;
}

QString FolderFile(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(SafeFileName(name));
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
    if (!size || image.data.empty() || image.data.size() > size_t{INT32_MAX})
        return rawPath;
    const QString bmpName = QFileInfo(rawPath).fileName() + QStringLiteral(".bmp");
    // A name already at the file system's limit has no room for ".bmp":
    // cutting it would overwrite the raw file.
    if (bmpName.toUtf8().size() > kMaxFileNameBytes)
        return rawPath;
    // 64-bit sizes: the largest picture takes about 800 MB.
    const size_t stride = BitmapStride(size->width);
    std::vector<uint8_t> rgb;
    try {
        rgb.assign(stride * size_t{size->height}, 0);
    } catch (const std::bad_alloc&) {
        return rawPath;
    }
    if (VARKEL_ConvertYUV420ToRGB24(image.data.data(), static_cast<int32_t>(image.data.size()),
                                    static_cast<int32_t>(size->width), static_cast<int32_t>(size->height),
                                    rgb.data()) != 0)
        return rawPath;
    const QString bmpPath = QFileInfo(rawPath).dir().filePath(bmpName);
    // Made (or emptied) without following a link first, so a failure is
    // reported with its reason; the writer then fills that file.
    if (!SaveFile(parent, bmpPath, nullptr, 0, true))
        return rawPath;
    if (!WriteBitmapFile(QFile::encodeName(bmpPath).toStdString(), rgb.data(), size->width, size->height, stride))
        varkel::programkit::ShowWarning(parent, QStringLiteral("An error occurred while writing %1.").arg(bmpPath));
    return rawPath;
}

} // namespace varkel::programs
