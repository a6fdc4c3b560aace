// Windows bitmaps: rows either way up, and no side above the cap.
#include "Fixture.h"
#include "Pictures.h"
#include "platform/Bitmap.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

TEST(Bitmap, TopDownBitmapsLoadLikeBottomUpOnes) {
    const QImage bottomUp = DecodeBitmap(Bitmap24(5, 3, Pattern));
    ASSERT_FALSE(bottomUp.isNull());
    ASSERT_EQ(bottomUp.size(), QSize(5, 3));
    const QImage topDown = DecodeBitmap(Bitmap24(5, -3, Pattern));
    ASSERT_FALSE(topDown.isNull()) << "a top-down bitmap is a valid one";
    EXPECT_EQ(topDown.size(), QSize(5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(topDown.pixel(x, y), bottomUp.pixel(x, y)) << x << ", " << y;

    QTemporaryDir dir;
    const QString path = dir.filePath("Stain1.bmp");
    WriteBytes(path, Bitmap24(30, -30, Pattern));
    ImageList images;
    images.add("Punkt", QImage(), true, qRgb(140, 66, 24));
    images.loadBitmap("Punkt", path);
    EXPECT_EQ(images.find("Punkt").picture.size(), QSize(30, 30));
}

// No picture of the game is larger than the 750 x 550 table: a side above
// 2048 is refused from the header, whichever way the rows are stored.
TEST(Bitmap, ASideAbove2048IsRefusedWhicheverWayTheRowsRun) {
    const struct {
        int width, height;
        bool loads;
    } cases[] = {
        {2048, 1, true},  {2049, 1, false},  {1, 2048, true},  {1, 2049, false},
        {1, -2048, true}, {1, -2049, false}, {2048, -2, true}, {4096, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        const QImage picture = DecodeBitmap(Bitmap24(c.width, c.height, [](int, int) { return qRgb(9, 8, 7); }));
        EXPECT_EQ(!picture.isNull(), c.loads);
        if (c.loads && !picture.isNull()) {
            EXPECT_EQ(picture.size(), QSize(c.width, std::abs(c.height)));
            EXPECT_EQ(picture.pixel(c.width - 1, std::abs(c.height) - 1), qRgb(9, 8, 7));
        }
    }
}

} // namespace
