// Pushed trigger images as files: the size a name announces, and what is
// written for complete, incomplete and over-long images.
#include "TriggerImageFiles.h"

#include "VarkelCtrl.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

using varkel::programs::PushedPictureSize;
using varkel::programs::SaveTriggerImage;
using varkel::programs::TriggerImage;

namespace {

// Checks which picture size a pushed image's name yields and which files one save leaves behind.
// The size cases form one table run through a single loop. The saving cases share a fixture with a
// temporary folder: each builds a TriggerImage in memory, saves it there and then reads the folder
// back. What counts is thus both the returned path and what lies on disk, including files that
// should not be there.
TEST(PushedPictureSize, ReadsTheSidesFromTheFirstCapOfAYuvName)
{
    struct Case {
        const char* name;
        uint32_t width;   // 0: no size
        uint32_t height;
    } const cases[] = {
        {"Cap640x480_0001.yuv", 640, 480},
        {"front_Cap7x5.yuv", 7, 5},
        {"Cap 8x +6.yuv", 8, 6},            // blanks and signs as "%d" takes them
        {"Cap1x1.yuv.jpg", 1, 1},           // ".yuv" anywhere in the name
        {"Cap16384x16384.yuv", 16384, 16384},
        {"Cap640x480.jpg", 0, 0},
        {"Cap640 x480.yuv", 0, 0},
        {"Cap0x480.yuv", 0, 0},
        {"Cap640x0.yuv", 0, 0},
        {"Cap16385x2.yuv", 0, 0},
        {"Cap2x16385.yuv", 0, 0},
        {"Cap-640x480.yuv", 0, 0},
        {"Cap4294967936x480.yuv", 0, 0},    // 640 beyond 32 bits
        {"Cap99999999999999999999999x2.yuv", 0, 0},
        {"CapAx2_Cap4x2.yuv", 0, 0},        // only the first "Cap" counts
        {"cap640x480.yuv", 0, 0},
        {"640x480.yuv", 0, 0},
        {"Cap640x", 0, 0},
    };
    for (const Case& c : cases) {
        const auto size = PushedPictureSize(c.name);
        // Only the width marks a row without a size; its height is never looked at.
        if (c.width == 0) {
            EXPECT_FALSE(size.has_value()) << c.name;
            continue;
        }
        // Must be an ASSERT: the next lines dereference the optional.
        ASSERT_TRUE(size.has_value()) << c.name;
        EXPECT_EQ(size->width, c.width) << c.name;
        EXPECT_EQ(size->height, c.height) << c.name;
    }
}

// Googletest builds a new fixture for each test, so each starts with an empty folder, removed
// afterwards.
class SaveTriggerImageTest : public ::testing::Test {
protected:
    QByteArray Read(const QString& name) const
    {
        QFile f(QDir(folder_.path()).filePath(name));
        // A file that cannot be opened reads as empty, so callers must compare content or size to
        // prove that it exists.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Hidden files are listed too, so a leftover whose name starts with a dot would also show.
    QStringList Files() const { return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir folder_;
};

TEST_F(SaveTriggerImageTest, YuvGivesRawAndConvertedBitmap)
{
    // A 6x2 picture takes 18 bytes: 12 of brightness, then 3 + 3 of colour. The brightness steps
    // by 20 up to 11 * 20 = 220, so no two of those bytes are equal and a misplaced one shows.
    TriggerImage image{"10.0.0.9", "Cap6x2.yuv", std::vector<uint8_t>(6 * 2 * 3 / 2, 0x80), true};
    for (size_t i = 0; i < 12; ++i)
        image.data[i] = static_cast<uint8_t>(20 * i);
    EXPECT_EQ(SaveTriggerImage(nullptr, folder_.path(), image),
              QDir(folder_.path()).filePath(QStringLiteral("10.0.0.9_Cap6x2.yuv")));
    EXPECT_EQ(Read(QStringLiteral("10.0.0.9_Cap6x2.yuv")),
              QByteArray(reinterpret_cast<const char*>(image.data.data()), 18));
    // A row is 6 * 3 = 18 bytes, rounded up to a multiple of four: 20.
    std::vector<uint8_t> rgb(20 * 2);
    ASSERT_EQ(VARKEL_ConvertYUV420ToRGB24(image.data.data(), 18, 6, 2, rgb.data()), 0);
    const QByteArray bmp = Read(QStringLiteral("10.0.0.9_Cap6x2.yuv.bmp"));
    // The 54 bytes are the bitmap's 14-byte file header and 40-byte info header.
    ASSERT_EQ(bmp.size(), 54 + 40);
    // Each 18-byte row padded with two zero bytes.
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(bmp.mid(54 + row * 20, 18), QByteArray(reinterpret_cast<const char*>(rgb.data()) + row * 20, 18));
        EXPECT_EQ(bmp.mid(54 + row * 20 + 18, 2), QByteArray(2, '\0'));
    }
}

TEST_F(SaveTriggerImageTest, NothingForIncompleteImagesOrWithoutAFolder)
{
    const TriggerImage incomplete{"10.0.0.9", "Cap_a.jpg", {}, false};
    EXPECT_EQ(SaveTriggerImage(nullptr, folder_.path(), incomplete), QString());
    const TriggerImage complete{"10.0.0.9", "Cap_b.jpg", {1, 2, 3}, true};
    EXPECT_EQ(SaveTriggerImage(nullptr, QString(), complete), QString());
    EXPECT_TRUE(Files().isEmpty());
    // An empty folder path would resolve to the working directory, so that is checked as well.
    EXPECT_FALSE(QFile::exists(QStringLiteral("10.0.0.9_Cap_b.jpg")));
}

TEST_F(SaveTriggerImageTest, NameAtTheLimitKeepsItsRawFileAndGetsNoBitmap)
{
    // "10.0.0.9_" and the name fill the 255 bytes a file name may have.
    const std::string name = "Cap2x2" + std::string(255 - 9 - 6 - 4, 'a') + ".yuv";
    // Six bytes are a whole 2x2 picture (4 + 2), so only the name stands in the bitmap's way:
    // ".bmp" would make it 259 bytes.
    const TriggerImage image{"10.0.0.9", name, std::vector<uint8_t>(6, 0x10), true};
    const QString raw = SaveTriggerImage(nullptr, folder_.path(), image);
    EXPECT_EQ(QFile(raw).size(), 6);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("10.0.0.9_") + QString::fromStdString(name)});
}

} // namespace
