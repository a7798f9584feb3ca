// Takes the URLs a program hands to the desktop (QDesktopServices::openUrl)
// for the given schemes while it lives, so no browser is started.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace varkel::programtest {

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    explicit UrlCatcher(QStringList schemes);
    ~UrlCatcher() override;

    const QList<QUrl>& Opened() const { return opened_; }

public slots:
    void open(const QUrl& url) { opened_.append(url); }

private:
    QStringList schemes_;
    QList<QUrl> opened_;
};

} // namespace varkel::programtest
