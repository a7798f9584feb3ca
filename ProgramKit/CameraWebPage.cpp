#include "CameraWebPage.h"

#include "Socket.h"

#include <QDesktopServices>

namespace varkel::programs {

std::optional<QUrl> CameraWebPageUrl(const QString& address)
{
    const QByteArray text = address.toLatin1();
    in_addr parsed{};
    if (address.contains(QChar(u'\0')) || !varkel::net::ParseIpv4(text.constData(), &parsed))
        return std::nullopt;
    // Rebuilt from the parsed value: nothing of the text but the address.
    return QUrl(QStringLiteral("http://") + QString::fromStdString(varkel::net::FormatIpv4(parsed)));
}

bool OpenCameraWebPage(const QString& address)
{
    const auto url = CameraWebPageUrl(address);
    return url && QDesktopServices::openUrl(*url);
}

} // namespace varkel::programs
