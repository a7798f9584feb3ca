/*
 * Runs an X server as a child process and looks at what programs draw on it. Start() learns the
 * display number from the server's first output line and turns it into the name that Screenshot()
 * later passes to the capture tool. InkPixels() then judges such a picture by colour counts, with
 * no reference image needed.
 */
#include "XvfbDisplay.h"

#include <QFile>
#include <QStandardPaths>

#include <map>

namespace varkel::programtest {

std::unique_ptr<XvfbDisplay> XvfbDisplay::Start(int width, int height, QString* why)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        if (why != nullptr)
            *why = QStringLiteral("Xvfb is not installed");
        return nullptr;
    }
    // Width, height and colour depth in one argument: 1280 by 800 becomes "1280x800x24".
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // -displayfd: the server takes a free display and prints its number.
    auto server = std::make_unique<varkel::test::ChildProcess>(std::vector<std::string>{
        xvfb.toStdString(), "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    // The line appears once the server has its display, so this also waits for it to start, for 20
    // seconds at most.
    const auto line = server->ReadLine(std::chrono::seconds(20));
    if (!line || line->empty()) {
        if (why != nullptr)
            *why = QStringLiteral("Xvfb did not start");
        return nullptr;
    }
    return std::unique_ptr<XvfbDisplay>(
        new XvfbDisplay(std::move(server), QStringLiteral(":") + QString::fromStdString(*line)));
}

QImage XvfbDisplay::Screenshot(const QString& savePath) const
{
    // A picture left from an earlier call must not pass for a new one.
    QFile::remove(savePath);
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (import.isEmpty())
        return QImage();
    const auto r = varkel::test::ChildProcess::Run(
        {import.toStdString(), "-display", name_.toStdString(), "-window", "root", "png:" + savePath.toStdString()},
        std::chrono::seconds(30));
    if (r.exitCode != 0)
        return QImage();
    return QImage(savePath);
}

int InkPixels(const QImage& image, const QRect& area)
{
    // An area partly outside the image is cut to it; one wholly outside leaves no pixels to count,
    // and the result is 0.
    const QRect inside = area.intersected(image.rect());
    std::map<QRgb, int> counts;
    // The mask drops alpha, so pixels differing only there count as one colour.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    if (counts.empty())
        return 0;
    QRgb background = counts.begin()->first;
    // On a tie the lower colour value stays the background, as the map runs in ascending order and
    // only a greater count replaces it.
    for (const auto& [colour, count] : counts)
        if (count > counts[background])
            background = colour;
    // The three channel differences are summed. Against white, grey 223 differs by 3 x 32 = 96 and
    // is still background, while grey 222 differs by 99 and is ink.
    const auto far = [&](QRgb c) {
        return qAbs(qRed(c) - qRed(background)) + qAbs(qGreen(c) - qGreen(background)) +
                   qAbs(qBlue(c) - qBlue(background)) >
               96;
    };
    int ink = 0;
    for (const auto& [colour, count] : counts)
        if (far(colour))
            ink += count;
    return ink;
}

} // namespace varkel::programtest
