// Event attachments as files: written as they came, or, for a ".yuv" name,
// only as the converted BMP; nothing through a link or without a size.
#include "AttachmentFile.h"

#include "VarkelCtrl.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

using varkel::programs::HasYuvExtension;
using varkel::programs::SaveAttachmentFile;

namespace {

TEST(HasYuvExtension, OnlyTheLastElementsExtensionInAnyCase)
{
    EXPECT_TRUE(HasYuvExtension("Cap4x2.yuv"));
    EXPECT_TRUE(HasYuvExtension("dir/Cap4x2.YuV"));
    // The last extension counts, here "jpg", although ".yuv" stands earlier in the name.
    EXPECT_FALSE(HasYuvExtension("Cap4x2.yuv.jpg"));
    EXPECT_FALSE(HasYuvExtension("a.yuv/Cap4x2"));
    EXPECT_FALSE(HasYuvExtension("yuv"));
}

class SaveAttachmentFileTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return QDir(folder_.path()).filePath(name); }
    // System and Hidden make dangling links and dot files show up as well, so a leftover of either
    // sort would be noticed.
    QStringList Files() const { return QDir(folder_.path()).entryList(QDir::Files | QDir::System | QDir::Hidden); }
    // `text` names the file on disk, while `name` is the attachment's own name, whose extension
    // and size decide about conversion. The result is the saved path, or empty when nothing was
    // saved.
    std::string Save(const QString& text, std::string_view name, const std::vector<uint8_t>& data)
    {
        return SaveAttachmentFile(folder_.path(), text, name, data.data(), data.size());
    }

    QTemporaryDir folder_;
};

TEST_F(SaveAttachmentFileTest, OtherFilesAreWrittenAsTheyCame)
{
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0x00, 0xFF, 0xD9};
    EXPECT_EQ(Save(QStringLiteral("10.0.0.9_Cap4x2.jpg"), "Cap4x2.jpg", jpeg),
              QFile::encodeName(Path(QStringLiteral("10.0.0.9_Cap4x2.jpg"))).toStdString());
    QFile f(Path(QStringLiteral("10.0.0.9_Cap4x2.jpg")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The length is given because the zero byte in the middle would otherwise end the literal.
    EXPECT_EQ(f.readAll(), QByteArray("\xFF\xD8\x00\xFF\xD9", 5));
}

TEST_F(SaveAttachmentFileTest, YuvIsKeptOnlyAsItsBitmap)
{
    // A 4x2 picture in YUV 4:2:0 takes 8 luma bytes and 2 + 2 chroma bytes, 12 in all. The chroma
    // stays at its neutral 0x80 and the luma climbs from 0 to 210.
    std::vector<uint8_t> yuv(4 * 2 * 3 / 2, 0x80);
    for (size_t i = 0; i < 8; ++i)
        yuv[i] = static_cast<uint8_t>(30 * i);
    EXPECT_EQ(Save(QStringLiteral("cam_Cap4x2.YUV"), "Cap4x2.YUV", yuv),
              QFile::encodeName(Path(QStringLiteral("cam_Cap4x2.YUV.bmp"))).toStdString());
    EXPECT_EQ(Files(), QStringList{QStringLiteral("cam_Cap4x2.YUV.bmp")});
    std::vector<uint8_t> rgb(12 * 2);
    // A row is 4 pixels of 3 bytes, 12 in all, already a multiple of four, so the BMP needs no row
    // padding.
    ASSERT_EQ(VARKEL_ConvertYUV420ToRGB24(yuv.data(), 12, 4, 2, rgb.data()), 0);
    QFile f(Path(QStringLiteral("cam_Cap4x2.YUV.bmp")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bmp = f.readAll();
    // The BMP headers take 14 + 40 = 54 bytes before the pixels.
    ASSERT_EQ(bmp.size(), 54 + 24);
    EXPECT_EQ(bmp.mid(54), QByteArray(reinterpret_cast<const char*>(rgb.data()), 24));

    // A text at the name limit is cut so that ".bmp" still fits.
    const QString longText = QString(300, QLatin1Char('b'));
    // 251 letters and the 4 of ".bmp" make 255.
    EXPECT_EQ(Save(longText, "Cap4x2.yuv", yuv),
              QFile::encodeName(Path(QString(251, QLatin1Char('b')) + QStringLiteral(".bmp"))).toStdString());
}

TEST_F(SaveAttachmentFileTest, NothingWithoutSizeFolderOrBytesNorThroughALink)
{
    const std::vector<uint8_t> yuv(12, 0x80);
    EXPECT_EQ(Save(QStringLiteral("a.yuv"), "a.yuv", yuv), std::string());
    // The 12 bytes would suit 4x2, but a zero width gives no picture.
    EXPECT_EQ(Save(QStringLiteral("b.yuv"), "Cap0x2.yuv", yuv), std::string());
    EXPECT_EQ(Save(QStringLiteral("c.jpg"), "c.jpg", {}), std::string());
    EXPECT_EQ(SaveAttachmentFile(QString(), QStringLiteral("d.jpg"), "d.jpg", yuv.data(), yuv.size()), std::string());
    EXPECT_TRUE(Files().isEmpty());

    // Both links dangle, so a write that followed one would create "elsewhere", which the last
    // check looks for. The second link bears the name of the converted file, not of the
    // attachment.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("elsewhere")), Path(QStringLiteral("e.jpg"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("elsewhere")), Path(QStringLiteral("f.yuv.bmp"))));
    EXPECT_EQ(Save(QStringLiteral("e.jpg"), "e.jpg", yuv), std::string());
    EXPECT_EQ(Save(QStringLiteral("f.yuv"), "Cap4x2.yuv", yuv), std::string());
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("elsewhere"))));
}

} // namespace
