// The image list: colour keys, refreshing, and the pictures kept for unchanged files.
#include "FileClock.h"
#include "Fixture.h"
#include "Pictures.h"
#include "platform/Error.h"
#include "platform/ImageList.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

TEST(ImageList, ColourKeyMakesThatColourTransparentAndPicturesShowOnlyAfterRefresh) {
    QTemporaryDir dir;
    QImage stain = Solid(30, 30, qRgb(140, 66, 24));
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            stain.setPixel(x, y, qRgb(90, 40, 10));
    const QString path = dir.filePath("stain.bmp");
    ASSERT_TRUE(stain.save(path, "BMP"));

    ImageList images;
    images.add("Punkt", QImage(), true, qRgb(140, 66, 24));
    images.add("table", Solid(750, 550, qRgb(200, 150, 100)), false, 0);
    images.refresh("table");
    images.loadBitmap("Punkt", path);

    DrawSurface surface;
    auto frame = [&] {
        surface.fillBlack();
        surface.draw(images.find("table"), 0, 0);
        surface.draw(images.find("Punkt"), 100, 100);
        surface.present();
        return surface.presented();
    };
    EXPECT_EQ(frame().pixel(115, 115), qRgb(200, 150, 100)) << "loaded but not yet refreshed";
    images.refresh("Punkt");
    const QImage shown = frame();
    EXPECT_EQ(shown.pixel(115, 115), qRgb(90, 40, 10));
    EXPECT_EQ(shown.pixel(101, 101), qRgb(200, 150, 100)) << "the key colour is transparent";
}

TEST(ImageList, ReportsMissingAndBrokenBitmaps) {
    QTemporaryDir dir;
    ImageList images;
    images.add("Punkt", QImage(), true, 0);
    const QString missing = dir.filePath("Pictures/Stain9.bmp");
    try {
        images.loadBitmap("Punkt", missing);
        FAIL();
    } catch (const GameError& e) {
        EXPECT_EQ(e.text(), "Cannot open file " + missing);
    }
    const QString broken = dir.filePath("broken.bmp");
    WriteBytes(broken, "not a bitmap");
    try {
        images.loadBitmap("Punkt", broken);
        FAIL();
    } catch (const GameError& e) {
        EXPECT_EQ(e.text(), "Bitmap image is not valid: " + broken) << "the box names the file";
    }
}

QImage Framed(QRgb inside) {
    QImage picture = Solid(20, 20, qRgb(140, 66, 24));
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            picture.setPixel(x, y, inside);
    return picture;
}

// The blink loads a bonus's two pictures in turn, twice a second: a file left
// unchanged is decoded and keyed once, and a rewritten one shows from the next load.
TEST(ImageList, APictureIsReusedWhileItsFileIsUnchanged) {
    QTemporaryDir dir;
    const QString labelled = dir.filePath("BonusGreen12.bmp"), plain = dir.filePath("BonusGreen.bmp");
    ASSERT_TRUE(Framed(qRgb(0, 200, 0)).save(labelled, "BMP"));
    ASSERT_TRUE(Framed(qRgb(0, 90, 0)).save(plain, "BMP"));
    ImageList images;
    images.add("Bonus", QImage(), true, qRgb(140, 66, 24));
    auto load = [&](const QString& path) {
        images.loadBitmap("Bonus", path);
        images.refresh("Bonus");
        return images.find("Bonus");
    };

    // Just written: within the file system's time step a rewrite could keep
    // the stamp, so such a file is read again at every load.
    const qint64 fresh = load(labelled).picture.cacheKey();
    EXPECT_NE(load(labelled).picture.cacheKey(), fresh);

    WaitUntilSettled({labelled, plain});
    const ImageList::Item first = load(labelled);
    EXPECT_EQ(first.drawable.pixel(10, 10), qRgb(0, 200, 0));
    EXPECT_EQ(qAlpha(first.drawable.pixel(1, 1)), 0);
    EXPECT_EQ(load(plain).drawable.pixel(10, 10), qRgb(0, 90, 0));
    for (int blink = 0; blink < 3; ++blink) {
        const ImageList::Item again = load(labelled);
        EXPECT_EQ(again.picture.cacheKey(), first.picture.cacheKey()) << "decoded once";
        EXPECT_EQ(again.drawable.cacheKey(), first.drawable.cacheKey()) << "keyed once";
        EXPECT_NE(load(plain).picture.cacheKey(), first.picture.cacheKey());
    }

    // A new key is a new drawable of the same picture.
    images.setColorKey("Bonus", qRgb(0, 200, 0));
    load(labelled);
    EXPECT_EQ(qAlpha(images.find("Bonus").drawable.pixel(10, 10)), 0);
    EXPECT_EQ(images.find("Bonus").drawable.pixel(1, 1), qRgb(140, 66, 24));
    images.setColorKey("Bonus", qRgb(140, 66, 24));

    // Rewritten in place at the same size, and replaced by another file.
    ASSERT_TRUE(Framed(qRgb(200, 0, 0)).save(labelled, "BMP"));
    EXPECT_EQ(load(labelled).drawable.pixel(10, 10), qRgb(200, 0, 0));
    const QString other = dir.filePath("other.bmp");
    ASSERT_TRUE(Framed(qRgb(0, 0, 200)).save(other, "BMP"));
    ASSERT_TRUE(QFile::remove(plain));
    ASSERT_TRUE(QFile::rename(other, plain));
    EXPECT_EQ(load(plain).drawable.pixel(10, 10), qRgb(0, 0, 200));
    ASSERT_TRUE(QFile::remove(plain));
    EXPECT_THROW(images.loadBitmap("Bonus", plain), GameError) << "a file gone is missed at once";
}

TEST(ImageList, AnUnchangedBrokenFileFailsAtEveryLoad) {
    QTemporaryDir dir;
    const QString broken = dir.filePath("Stain4.bmp");
    WriteBytes(broken, Bitmap24(1, 3000, Pattern));
    WaitUntilSettled({broken});
    ImageList images;
    images.add("Punkt", QImage(), true, 0);
    for (int load = 0; load < 3; ++load) {
        try {
            images.loadBitmap("Punkt", broken);
            ADD_FAILURE() << "loaded at load " << load;
        } catch (const GameError& e) {
            EXPECT_EQ(e.text(), "Bitmap image is not valid: " + broken);
        }
    }
    EXPECT_TRUE(images.find("Punkt").picture.isNull());
}

// Pictures of unchanged files are kept up to 96 MiB, their keyed drawables
// counted with them: twelve pictures of 1024 x 1024, each 4 MiB and as much
// again keyed, fill it exactly. Past it the least recently used goes first, a
// load of a kept picture counting as a use, and a picture whose drawable is
// being made is never the one that goes.
TEST(ImageList, KeepsUpTo96MiBOfPicturesAndLetsTheLeastRecentlyUsedGoFirst) {
    const LongAfterEveryChange settled;
    QTemporaryDir dir;
    const QByteArray big = Bitmap24(1024, 1024, [](int x, int y) { return qRgb(x & 0xFF, y & 0xFF, 7); });
    QStringList files;
    for (int i = 0; i < 12; ++i) {
        files << dir.filePath(QStringLiteral("Big%1.bmp").arg(i));
        WriteBytes(files.back(), big);
    }
    const QString tiny = dir.filePath("Tiny.bmp");
    WriteBytes(tiny, Bitmap24(1, 1, [](int, int) { return qRgb(1, 2, 3); }));

    ImageList images;
    images.add("Bonus", QImage(), true, qRgb(140, 66, 24));
    // The picture's identity: the same one again when it was kept.
    auto load = [&](const QString& path) {
        images.loadBitmap("Bonus", path);
        images.refresh("Bonus");
        return images.find("Bonus").picture.cacheKey();
    };
    std::vector<qint64> first;
    for (const QString& f : files)
        first.push_back(load(f));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(load(files[i]), first[i]) << "all twelve kept: " << i;
    EXPECT_EQ(load(files[0]), first[0]) << "used last now";
    const qint64 tinyKey = load(tiny); // one picture over: the least recently used, Big1, goes
    EXPECT_EQ(load(tiny), tinyKey);
    for (int i : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        EXPECT_EQ(load(files[i]), first[i]) << "kept: " << i;
    EXPECT_NE(load(files[1]), first[1]) << "read again"; // and kept again, in Big2's place

    // The blink loads its picture first and has it keyed after the others:
    // by then it is the least recently used, yet it stays with its drawable.
    ImageList blink;
    blink.add("Bonus", QImage(), true, qRgb(140, 66, 24));
    blink.add("Blink", QImage(), true, qRgb(140, 66, 24));
    auto loadInto = [&](const QString& item, const QString& path) {
        blink.loadBitmap(item, path);
        blink.refresh(item);
        return blink.find(item).picture.cacheKey();
    };
    blink.loadBitmap("Blink", files[0]);
    const qint64 blinkKey = blink.find("Blink").picture.cacheKey();
    std::vector<qint64> others;
    for (int i = 1; i < 12; ++i)
        others.push_back(loadInto("Bonus", files[i]));
    loadInto("Bonus", tiny);
    blink.refresh("Blink"); // over the cap: Big1 goes, not the picture being keyed
    const qint64 keyedOnce = blink.find("Blink").drawable.cacheKey();
    EXPECT_EQ(loadInto("Blink", files[0]), blinkKey);
    EXPECT_EQ(blink.find("Blink").drawable.cacheKey(), keyedOnce) << "its drawable kept with it";
    for (int i = 2; i < 12; ++i)
        EXPECT_EQ(loadInto("Bonus", files[i]), others[i - 1]) << "kept: " << i;
    EXPECT_NE(loadInto("Bonus", files[1]), others[0]) << "read again";
}

} // namespace
