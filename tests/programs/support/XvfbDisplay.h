// An X server of the test's own (Xvfb, picking a free display number itself)
// for end-to-end runs of a program, and screenshots of its whole screen.
#pragma once

#include "ChildProcess.h"

#include <QImage>
#include <QString>

#include <memory>

namespace varkel::programtest {

class XvfbDisplay {
public:
    // Null (with `why` set) when Xvfb is missing or does not start.
    static std::unique_ptr<XvfbDisplay> Start(int width, int height, QString* why = nullptr);

    // ":N"
    const QString& Name() const { return name_; }
    // The whole screen, read with ImageMagick's import; a null image on failure.
    QImage Screenshot(const QString& savePath) const;

private:
    XvfbDisplay(std::unique_ptr<varkel::test::ChildProcess> server, QString name)
        : server_(std::move(server)), name_(std::move(name))
    {
    }

    std::unique_ptr<varkel::test::ChildProcess> server_;
    QString name_;
};

// Pixels of `area` that differ clearly from the area's most common colour:
// text, lines, images. A blank or evenly filled area has none.
int InkPixels(const QImage& image, const QRect& area);

} // namespace varkel::programtest
