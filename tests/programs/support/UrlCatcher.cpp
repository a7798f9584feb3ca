/*
 * Registers itself as the handler of each given scheme, collects the URLs passed to its open slot,
 * and unregisters when destroyed.
 */
#include "UrlCatcher.h"

#include <QDesktopServices>

namespace varkel::programtest {

UrlCatcher::UrlCatcher(QStringList schemes) : schemes_(std::move(schemes))
{
    for (const QString& scheme : schemes_)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlCatcher::~UrlCatcher()
{
    for (const QString& scheme : schemes_)
        QDesktopServices::unsetUrlHandler(scheme);
}

} // namespace varkel::programtest
