// A camera's web page, opened in the user's browser. The address comes from
// the network (a discovery reply), so only a plain dotted IPv4 address is
// ever turned into a URL.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace varkel::programs {

// "http://<address>" when address is dotted IPv4, else nothing.
std::optional<QUrl> CameraWebPageUrl(const QString& address);
// Opens that URL with QDesktopServices; false when there is none or it
// could not be opened.
bool OpenCameraWebPage(const QString& address);

} // namespace varkel::programs
