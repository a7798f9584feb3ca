// What trigger images and event attachments share: the size a name gives,
// the file in a folder made from camera text, writing bytes or a converted
// picture without following a link, and the reason shown when that fails.
#include "PictureFiles.h"

#include "MessageBoxAnswerer.h"

#include "VarkelCtrl.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using varkel::programs::CapturePictureSize;
using varkel::programs::FolderFile;
using varkel::programs::SaveFile;
using varkel::programs::WriteYuvBitmap;

namespace {

// "<w>x<h>", or "-" for no size.
std::string SizeText(std::string_view name)
{
    // The size is tested before it is read, because a name may give none. Turning both outcomes
    // into one string lets a table row state either, and a mismatch prints both sides in full.
    const auto size = CapturePictureSize(name);
    return size ? std::to_string(size->width) + "x" + std::to_string(size->height) : "-";
}

TEST(CapturePictureSize, ReadsTheSidesFromTheFirstCapWhateverTheExtension)
{
    // A blank or a plus sign before a number is accepted, so "Cap\t+8x 6.yuv" gives 8x6, while
    // "CAP2x2" shows that the marker is case sensitive. A side may be 16384 but not 16385.
    // 4294967297 is 2^32 + 1 and 18446744073709551617 is 2^64 + 1: cut to 32 bits, both would
    // become 1 and pass as a valid side.
    const std::pair<const char*, const char*> cases[] = {
        {"Cap640x480.jpg", "640x480"}, {"event_Cap7x5", "7x5"}, {"Cap\t+8x 6.yuv", "8x6"},
        {"Cap16384x1", "16384x1"},     {"Cap16385x1", "-"},     {"Cap-1x1", "-"},
        {"Cap1x", "-"},                {"Cap1y1", "-"},         {"Cap", "-"},
        {"", "-"},                     {"CAP2x2", "-"},
        // Zero, missing "x", trailing junk, negative and sides that would
        // wrap to a small size in 32 bits.
        {"Cap0x0.yuv", "-"},           {"Cap640480.yuv", "-"},  {"Cap640x480junk", "640x480"},
        {"Cap640x480x3", "640x480"},   {"Cap640x-480", "-"},    {"Cap-0x5", "-"},
        {"Cap4294967297x1", "-"},      {"Cap1x18446744073709551617", "-"},
        {"Cap99999999999999999999x1", "-"},
    };
    for (const auto& [name, size] : cases)
        EXPECT_EQ(SizeText(name), size) << name;
}

TEST(FolderFile, CameraTextStaysOneElementAndTheSuffixAlwaysFits)
{
    // The first dot and both slashes become underscores, while the second dot stays. What is left
    // is a single element directly under /data.
    EXPECT_EQ(FolderFile(QStringLiteral("/data"), QStringLiteral("../etc/passwd")),
              QStringLiteral("/data/_._etc_passwd"));
    EXPECT_EQ(FolderFile(QStringLiteral("/data"), QStringLiteral("a.yuv"), QStringLiteral(".bmp")),
              QStringLiteral("/data/a.yuv.bmp"));
    // The suffix is never the part that is cut: 251 letters plus the 4 bytes of ".bmp" make 255
    // bytes, the usual limit for one file name on Linux.
    const QString cut = FolderFile(QStringLiteral("/data"), QString(300, QLatin1Char('a')), QStringLiteral(".bmp"));
    EXPECT_EQ(cut, QStringLiteral("/data/") + QString(251, QLatin1Char('a')) + QStringLiteral(".bmp"));
    // Two-byte characters are cut whole.
    const QString wide = QFileInfo(FolderFile(QStringLiteral("/data"), QString(200, QChar(0x00E9)),
                                              QStringLiteral(".bmp")))
                             .fileName();
    // The limit counts UTF-8 bytes, not characters: 125 characters of 2 bytes plus 4 for the
    // suffix make 254. A 126th would make 256, so one byte stays unused.
    EXPECT_EQ(wide, QString(125, QChar(0x00E9)) + QStringLiteral(".bmp"));
}

class PictureFilesTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return QDir(folder_.path()).filePath(name); }
    QByteArray Read(const QString& name) const
    {
        // A file that is missing or can't be opened reads as empty, so only a comparison with
        // non-empty content also proves that the file exists.
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A link named `name` to a file holding "target".
    void Link(const QString& name)
    {
        QFile target(Path(QStringLiteral("target")));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("target");
        target.close();
        // QFile::link takes the existing file first and the new link's name second. It doesn't
        // replace an existing file, so each name can be linked once per folder.
        ASSERT_TRUE(QFile::link(Path(QStringLiteral("target")), Path(name)));
    }

    // GoogleTest builds a new fixture for each test, so every test starts with an empty folder,
    // which is removed again with the fixture.
    QTemporaryDir folder_;
};

TEST_F(PictureFilesTest, SaveFileWritesPrivateFilesAndFollowsLinksOnlyWhenAsked)
{
    const uint8_t bytes[] = {1, 2, 3};
    // The last argument decides about links: true refuses to write through one, false follows it.
    ASSERT_TRUE(SaveFile(nullptr, Path(QStringLiteral("raw")), bytes, sizeof bytes, true));
    EXPECT_EQ(Read(QStringLiteral("raw")), QByteArray("\1\2\3"));
    EXPECT_EQ(QFile(Path(QStringLiteral("raw"))).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    Link(QStringLiteral("link"));
    // The answerer has to exist before the failing call, since the error box comes up during that
    // call.
    varkel::programtest::MessageBoxAnswerer answerer(QMessageBox::Ok);
    EXPECT_FALSE(SaveFile(nullptr, Path(QStringLiteral("link")), bytes, sizeof bytes, true));
    ASSERT_TRUE(answerer.Answered());
    // ELOOP is what Linux reports when a file is opened without following links and its name is
    // one. The box must show that system text below the path.
    EXPECT_EQ(answerer.Text(), QStringLiteral("An error occurred while writing %1.\n%2")
                                   .arg(Path(QStringLiteral("link")), QString::fromLocal8Bit(std::strerror(ELOOP))));
    EXPECT_EQ(Read(QStringLiteral("target")), QByteArray("target"));

    // A path the user chose may be a link.
    ASSERT_TRUE(SaveFile(nullptr, Path(QStringLiteral("link")), bytes, sizeof bytes, false));
    // The target held six bytes and now holds exactly three, so the write went through the link
    // and left nothing of the old content behind.
    EXPECT_EQ(Read(QStringLiteral("target")), QByteArray("\1\2\3"));
}

TEST_F(PictureFilesTest, YuvBitmapTellsUnconvertibleFromUnwritable)
{
    // A 4x2 picture takes one and a half bytes per pixel: 4 * 2 * 3 / 2 = 12 bytes.
    std::vector<uint8_t> yuv(4 * 2 * 3 / 2, 0x80);
    // Starting at -1 makes the later check for 0 prove that a successful write sets the value.
    int error = -1;
    EXPECT_EQ(WriteYuvBitmap(QFile::encodeName(Path(QStringLiteral("ok.bmp"))).toStdString(), yuv.data(), yuv.size(),
                             {4, 2}, 0600, error),
              varkel::programs::BitmapResult::Written);
    EXPECT_EQ(error, 0);
    // 54 bytes of headers, then two rows of 4 pixels at 3 bytes each. 12 is already a multiple of
    // four, so the rows need no padding and the file has 78 bytes.
    EXPECT_EQ(Read(QStringLiteral("ok.bmp")).size(), 54 + 12 * 2);

    // No bytes, or a size beyond the limit: no file at all.
    EXPECT_EQ(WriteYuvBitmap(QFile::encodeName(Path(QStringLiteral("empty.bmp"))).toStdString(), yuv.data(), 0,
                             {4, 2}, 0600, error),
              varkel::programs::BitmapResult::NotConverted);
    EXPECT_EQ(WriteYuvBitmap(QFile::encodeName(Path(QStringLiteral("huge.bmp"))).toStdString(), yuv.data(),
                             yuv.size(), {16385, 2}, 0600, error),
              varkel::programs::BitmapResult::NotConverted);
    // Fewer bytes than the whole picture: one short, or a few bytes naming
    // the largest picture.
    EXPECT_EQ(WriteYuvBitmap(QFile::encodeName(Path(QStringLiteral("short.bmp"))).toStdString(), yuv.data(),
                             yuv.size() - 1, {4, 2}, 0600, error),
              varkel::programs::BitmapResult::NotConverted);
    // A 16384x16384 picture would need 402653184 bytes. The sides are within the limit, so the
    // 1000 bytes given have to be what gets it refused.
    std::vector<uint8_t> few(1000, 0x80);
    EXPECT_EQ(WriteYuvBitmap(QFile::encodeName(Path(QStringLiteral("big.bmp"))).toStdString(), few.data(),
                             few.size(), {16384, 16384}, 0600, error),
              varkel::programs::BitmapResult::NotConverted);
    // An unconvertible picture is told by the result alone; the error number still reads 0 after
    // four refusals.
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("empty.bmp"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("huge.bmp"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("short.bmp"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("big.bmp"))));

    Link(QStringLiteral("link.bmp"));
    EXPECT_EQ(WriteYuvBitmap(QFile::encodeName(Path(QStringLiteral("link.bmp"))).toStdString(), yuv.data(),
                             yuv.size(), {4, 2}, 0600, error),
              varkel::programs::BitmapResult::NotWritten);
    // Only the unwritable case carries a system error. The picture itself converts, as ok.bmp
    // showed, so the link is the sole reason for this failure.
    EXPECT_EQ(error, ELOOP);
    EXPECT_EQ(Read(QStringLiteral("target")), QByteArray("target"));
}

} // namespace
