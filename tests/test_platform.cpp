/*
 * Checks text files, integer parsing, paths, bitmaps, drawing and the X11 setting against real
 * temporary files, in-memory pictures and the process environment. Pictures take one path
 * throughout: a file is decoded into a named entry of an ImageList, refresh makes it drawable,
 * draw calls between fillBlack and present build a frame, and present reports the changed region,
 * which the widget paints. Tests that need a picture file build it with Bitmap24 or save a QImage,
 * and those about reuse first wait until the file's stamp has settled. Failures are expected as
 * GameError with an exact text.
 */
#include "Fixture.h"
#include "ScopedEnv.h"
#include "platform/Cp1252.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Surface.h"
#include "platform/TextHolder.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

// One round trip: file holds the bytes before loading, lines what the holder must then show, and
// writtenBack the bytes after saving without any edit.
struct LineCase {
    const char* name;
    QByteArray file;
    QStringList lines;
    QByteArray writtenBack;
};

// Line ends are normalised to CR LF, but whether the last line had one must survive the round
// trip. In "1\n\r\nx\r" the LF ends "1", the CR LF pair is a single end and gives the empty line,
// and the CR ends "x", so three CR LF are written. In "a\n\rb" the LF and the CR do not form a
// pair, which gives an empty line between a and b.
TEST(TextHolder, ReadsEveryLineEndAndWritesBackWithCrLf) {
    const LineCase cases[] = {
        {"CR LF with final line end", "a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\n"},
        {"no final line end", "a\r\nb", {"a", "b"}, "a\r\nb"},
        {"lone CR", "a\rb\r", {"a", "b"}, "a\r\nb\r\n"},
        {"lone LF", "a\nb", {"a", "b"}, "a\r\nb"},
        {"mixed, empty line kept", "1\n\r\nx\r", {"1", "", "x"}, "1\r\n\r\nx\r\n"},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}, "a\r\n\r\nb"},
        {"single digit without line end", "2", {"2"}, "2"},
        {"empty file", "", {}, ""},
        {"only a line end", "\r\n", {""}, "\r\n"},
    };
    QTemporaryDir dir;
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("f.sbx");
        WriteBytes(path, c.file);
        // A new holder for each case, so that nothing remembered about the previous file's last
        // line end can affect this one.
        TextHolder holder;
        holder.loadFromFile(path);
        EXPECT_EQ(holder.lines(), c.lines);
        holder.saveToFile(path);
        EXPECT_EQ(ReadBytes(path), c.writtenBack);
    }
}

TEST(TextHolder, MissingLinesReadEmptyAndStoringIntoThemChangesNothing) {
    TextHolder holder;
    holder.setText("x\r\ny\r\n");
    EXPECT_EQ(holder.line(2), QString());
    EXPECT_EQ(holder.line(-1), QString());
    // Storing past the end must not grow the text: the file would otherwise gain lines on the next
    // save.
    holder.setLine(5, "z");
    holder.setLine(1, "w");
    EXPECT_EQ(holder.text(), "x\r\nw\r\n");
}

TEST(TextHolder, KeepsWindows1252BytesThroughReadAndWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath("f.sbx");
    // Byte 0 is left out, and CR and LF would split the line, so 253 bytes remain. Byte 1 sits at
    // index 0, and from 0x0E on each byte b sits at index b - 3; 0x80 is therefore at 125.
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all.append(char(b));
    WriteBytes(path, "ZUR\334CK\r\n" + all); // \334 = 0xDC, "Ü" in Windows-1252
    TextHolder holder;
    holder.loadFromFile(path);
    EXPECT_EQ(holder.line(0), QString::fromUtf8("ZURÜCK"));
    EXPECT_EQ(holder.line(1).at(0x80 - 3), QChar(0x20AC)); // byte 0x80, the euro sign (bytes 1..255 less CR and LF)
    holder.saveToFile(path);
    // The second line has no line end in the file, so the comparison also fails if saving adds
    // one.
    EXPECT_EQ(ReadBytes(path), "ZUR\334CK\r\n" + all);
    EXPECT_EQ(cp1252::encode(QString::fromUtf8("ZURÜCK")), QByteArray("ZUR\334CK"));
    EXPECT_FALSE(cp1252::canEncode(QChar(0x0101)));
}

TEST(TextHolder, ReportsFilesThatCannotBeReadOrWritten) {
    QTemporaryDir dir;
    TextHolder holder({"1"});
    // The directory "none" does not exist, so neither reading nor creating the file can succeed,
    // and both messages must end with the full path.
    const QString missing = dir.filePath("none/x.sbx");
    try {
        holder.loadFromFile(missing);
        FAIL();
    } catch (const GameError& e) {
        EXPECT_EQ(e.text(), "Cannot open file " + missing);
    }
    try {
        holder.saveToFile(missing);
        FAIL();
    } catch (const GameError& e) {
        EXPECT_EQ(e.text(), "Cannot create file " + missing);
    }
    // A directory in place of the file binds root too.
    const QString taken = dir.filePath("taken.sbx");
    QDir().mkpath(taken);
    EXPECT_THROW(holder.loadFromFile(taken), GameError);
    EXPECT_THROW(holder.saveToFile(taken), GameError);
    // A failed save must leave what was there in place, here the directory.
    EXPECT_TRUE(QFileInfo(taken).isDir());
}

TEST(StrToInt, AcceptsAnOptionalSignAndDigitsWithin32Bits) {
    // The smallest int is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // an int before the minus is applied.
    const std::pair<const char*, int> good[] = {{"0", 0},
                                                {"23", 23},
                                                {"-5", -5},
                                                {"+7", 7},
                                                {"007", 7},
                                                {"9", 9},
                                                {"1234567890", 1234567890},
                                                {"2147483647", 2147483647},
                                                {"-2147483648", -2147483647 - 1}};
    for (const auto& [text, value] : good)
        EXPECT_EQ(StrToInt(text), value) << text;
    // Blanks are not trimmed, and a sign alone is no number. 2147483648 and -2147483649 lie one
    // step outside the 32-bit range, and the twenty nines overflow 64 bits as well, so a wider
    // intermediate type alone would not catch them.
    for (const char* bad :
         {"", "-", "+", " 1", "1 ", "1.0", "0x10", "2147483648", "-2147483649", "99999999999999999999", "abc"}) {
        try {
            StrToInt(bad);
            // Unlike FAIL, this does not leave the test, so the remaining texts are still tried.
            ADD_FAILURE() << bad;
        } catch (const GameError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("'%1' is not a valid integer value").arg(bad));
        }
    }
}

TEST(Paths, AppDirHasExactlyOneTrailingSeparatorAndBackslashesMapOntoSlashes) {
    // The program's own name is cut off and the separator kept. A program directly under the root
    // gives "/" and not "//", and doubled separators inside the path shrink to one.
    EXPECT_EQ(AppDirFrom("/opt/games/scrubbix/scrubbix"), "/opt/games/scrubbix/");
    EXPECT_EQ(AppDirFrom("/scrubbix"), "/");
    EXPECT_EQ(AppDirFrom("/opt//games/scrubbix"), "/opt/games/");
    EXPECT_EQ(DataPath("/g/", "Sounds\\Menu Move.wav"), "/g/Sounds/Menu Move.wav");
    EXPECT_EQ(DataPath("/g/", "High Score\\High Score.sbx"), "/g/High Score/High Score.sbx");
}

// Format_RGB32 has no transparency, so pixel() returns full alpha and compares equal to a qRgb
// value.
QImage Solid(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(DrawSurface, DrawsPicturesPartlyOffTheSurfaceAndSkipsHiddenOnes) {
    ImageList images;
    images.add("box", Solid(30, 30, qRgb(10, 200, 30)), false, 0);
    images.refresh("box");
    DrawSurface surface;
    surface.fillBlack();
    // The box covers x -10..19 and y 540..569, of which x 0..19 and y 540..549 lie on the 750 x
    // 550 surface. The next one covers x 740..769 and y -20..9. The pixels checked below are the
    // last ones inside and the first ones outside these edges.
    surface.draw(images.find("box"), -10, 540); // left and bottom parts off the surface
    surface.draw(images.find("box"), 740, -20);
    surface.draw(images.find("box"), 100, -1000); // hidden
    surface.present();
    const QImage& frame = surface.presented();
    EXPECT_EQ(frame.pixel(0, 549), qRgb(10, 200, 30));
    EXPECT_EQ(frame.pixel(19, 540), qRgb(10, 200, 30));
    EXPECT_EQ(frame.pixel(20, 540), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(749, 9), qRgb(10, 200, 30));
    EXPECT_EQ(frame.pixel(749, 10), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(100, 0), qRgb(0, 0, 0));
    // The widget paints the same frame from the pictures, black where none lies.
    SurfaceWidget widget(surface, nullptr);
    widget.resize(750, 550);
    QImage shown(750, 550, QImage::Format_RGB32);
    // A colour that occurs nowhere in the frame, so that any pixel the widget leaves unpainted
    // makes the comparison fail.
    shown.fill(qRgb(255, 0, 255));
    // The empty flags keep Qt from drawing a window background or child widgets, so the image
    // holds only what the widget itself paints.
    widget.render(&shown, QPoint(), QRegion(), {});
    EXPECT_EQ(shown, frame);
}

TEST(ImageList, ColourKeyMakesThatColourTransparentAndPicturesShowOnlyAfterRefresh) {
    QTemporaryDir dir;
    QImage stain = Solid(30, 30, qRgb(140, 66, 24));
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            stain.setPixel(x, y, qRgb(90, 40, 10));
    const QString path = dir.filePath("stain.bmp");
    ASSERT_TRUE(stain.save(path, "BMP"));

    ImageList images;
    // The entry starts with a null picture and only its key colour; loadBitmap later fills in the
    // picture under the same name.
    images.add("Punkt", QImage(), true, qRgb(140, 66, 24));
    images.add("table", Solid(750, 550, qRgb(200, 150, 100)), false, 0);
    images.refresh("table");
    images.loadBitmap("Punkt", path);

    DrawSurface surface;
    // The lambda returns the frame by value, so a frame kept by the caller is not changed by later
    // drawing.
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
    // With the stain drawn at (100, 100), pixel (115, 115) is its (15, 15), inside the brown
    // square 10..19, and (101, 101) is its (1, 1), in the key-coloured border.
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

// A 24-bit Windows bitmap as a paint program writes it: rows bottom-up for a
// positive height, top-down for a negative one, each padded to four bytes.
QByteArray Bitmap24(int width, int height, const std::function<QRgb(int, int)>& pixel) {
    // The pixel function gets y counted from the top in both cases; only the place of the row in
    // the file differs. For width 5 a row has 15 bytes and is padded to 16. With height 3 the top
    // row goes to stored row 2, with height -3 to stored row 0.
    const int rows = std::abs(height);
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray pixels(qsizetype(stride) * rows, '\0');
    for (int y = 0; y < rows; ++y) {
        const int stored = height < 0 ? y : rows - 1 - y;
        for (int x = 0; x < width; ++x) {
            const QRgb c = pixel(x, y);
            char* at = pixels.data() + qsizetype(stored) * stride + x * 3;
            // The format stores blue first, then green, then red.
            at[0] = char(qBlue(c));
            at[1] = char(qGreen(c));
            at[2] = char(qRed(c));
        }
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise, while bitmap headers are little-endian.
    // writeRawData is used for the signature and the pixels because streaming a QByteArray would
    // put its length in front.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    // The pixels start after 14 bytes of file header and 40 of picture header, hence 54. A 5 x 3
    // bitmap has 3 * 16 = 48 pixel bytes and is 102 bytes long. The height below keeps its sign,
    // since that alone tells the reader the row order.
    out << quint32(54 + pixels.size()) << quint32(0) << quint32(54);
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(24) << quint32(0)
        << quint32(pixels.size()) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    out.writeRawData(pixels.constData(), int(pixels.size()));
    return bytes;
}

// Each pixel of a 5 x 3 picture gets its own colour, so a flipped or shifted picture cannot pass
// for the right one. For larger pictures the values leave 0..255 and qRgb keeps their low eight
// bits: 40 * 29 = 1160 becomes 136.
QRgb Pattern(int x, int y) { return qRgb(40 * x, 60 * y, 200 - 10 * x - 20 * y); }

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
    // The size is reported as 30 high although the header says -30.
    EXPECT_EQ(images.find("Punkt").picture.size(), QSize(30, 30));
}

// Waits until no later change of these files can keep their stamps.
void WaitUntilSettled(const QStringList& paths) {
    for (const QString& path : paths) {
        FileStamp stamp;
        // The constant is in nanoseconds and the timer takes milliseconds, with five seconds to
        // spare. The stamp is read anew on every pass, and a file that cannot be stamped ends the
        // wait at once.
        QDeadlineTimer deadline(SettledAfterNs / 1000000 + 5000);
        while (StampOf(path, &stamp) && !StampSettled(stamp) && !deadline.hasExpired())
            QThread::msleep(20);
        ASSERT_TRUE(StampSettled(stamp)) << path.toStdString();
    }
}

// A 10 x 10 square at 5..14 inside a border of the key colour, so (10, 10) tells which file was
// loaded and (1, 1) whether the key was applied.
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
    // Returns a copy of the entry, so an earlier load can be compared with a later one. Two
    // QImages have the same cacheKey only when they share the same unmodified data, which is how
    // the checks below tell reuse from decoding again.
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
    // The other file is loaded between two loads of this one, so remembering just the last file
    // would not be enough to pass.
    for (int blink = 0; blink < 3; ++blink) {
        const ImageList::Item again = load(labelled);
        EXPECT_EQ(again.picture.cacheKey(), first.picture.cacheKey()) << "decoded once";
        EXPECT_EQ(again.drawable.cacheKey(), first.drawable.cacheKey()) << "keyed once";
        EXPECT_NE(load(plain).picture.cacheKey(), first.picture.cacheKey());
    }

    // A new key is a new drawable of the same picture.
    images.setColorKey("Bonus", qRgb(0, 200, 0));
    load(labelled);
    // Now the inner square is transparent and the border opaque, the reverse of before. Keeping
    // the old drawable because the file is unchanged would fail here.
    EXPECT_EQ(qAlpha(images.find("Bonus").drawable.pixel(10, 10)), 0);
    EXPECT_EQ(images.find("Bonus").drawable.pixel(1, 1), qRgb(140, 66, 24));
    images.setColorKey("Bonus", qRgb(140, 66, 24));

    // Rewritten in place at the same size, and replaced by another file.
    ASSERT_TRUE(Framed(qRgb(200, 0, 0)).save(labelled, "BMP"));
    EXPECT_EQ(load(labelled).drawable.pixel(10, 10), qRgb(200, 0, 0));
    const QString other = dir.filePath("other.bmp");
    ASSERT_TRUE(Framed(qRgb(0, 0, 200)).save(other, "BMP"));
    ASSERT_TRUE(QFile::remove(plain));
    // The new file takes over the name and has the same dimensions, so neither of these can be
    // what tells the two files apart.
    ASSERT_TRUE(QFile::rename(other, plain));
    EXPECT_EQ(load(plain).drawable.pixel(10, 10), qRgb(0, 0, 200));
    ASSERT_TRUE(QFile::remove(plain));
    EXPECT_THROW(images.loadBitmap("Bonus", plain), GameError) << "a file gone is missed at once";
}

TEST(ImageList, AnUnchangedBrokenFileFailsAtEveryLoad) {
    QTemporaryDir dir;
    const QString broken = dir.filePath("Stain4.bmp");
    // The file is well formed, but its height of 3000 is above the limit of 2048. Once its stamp
    // has settled it could be remembered like any other file, and the failure must then be
    // reported again instead of passing as a loaded picture.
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

// No picture of the game is larger than the 750 x 550 table: a side above
// 2048 is refused from the header, whichever way the rows are stored.
TEST(Bitmap, ASideAbove2048IsRefusedWhicheverWayTheRowsRun) {
    // The limit is inclusive and applies to the absolute height: 2048 and -2048 load, 2049 and
    // -2049 do not. In the last case the width alone is too large.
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
        // The check above does not end the test, so a null picture has to be kept away from
        // pixel().
        if (c.loads && !picture.isNull()) {
            EXPECT_EQ(picture.size(), QSize(c.width, std::abs(c.height)));
            // The bottom right pixel shows that the picture was decoded to its very end.
            EXPECT_EQ(picture.pixel(c.width - 1, std::abs(c.height) - 1), qRgb(9, 8, 7));
        }
    }
}

} // namespace

namespace {

// A 60 x 60 box over a table, drawn at a given left edge.
struct BoxOnTable {
    ImageList images;
    DrawSurface surface;

    BoxOnTable() {
        images.add("table", Solid(750, 550, qRgb(200, 150, 100)), false, 0);
        images.add("box", Solid(60, 60, qRgb(10, 20, 30)), false, 0);
        images.refresh("table");
        images.refresh("box");
    }
    // Draws a complete frame each time, the table first so that the box lies on top of it.
    void frame(int boxX) {
        surface.fillBlack();
        surface.draw(images.find("table"), 0, 0);
        surface.draw(images.find("box"), boxX, 45);
        surface.present();
    }
};

TEST(DrawSurface, TellsWhichPartOfTheShownFrameChanged) {
    BoxOnTable scene;
    ImageList& images = scene.images;
    DrawSurface& surface = scene.surface;
    // Six presents follow but only five regions are collected, because the second frame equals the
    // first.
    QList<QRegion> told;
    surface.setOnPresent([&](const QRegion& r) { told << r; });
    auto frame = [&](int boxX) { scene.frame(boxX); };
    frame(45);
    frame(45);
    frame(51);
    images.add("box", Solid(60, 60, qRgb(1, 2, 3)), false, 0); // a new picture, same place
    images.refresh("box");
    frame(51);
    surface.fillBlack();
    surface.present(); // the table is gone: everything it covered changed
    surface.fillBlack();
    surface.presentWhole(); // the same black frame, sent whole when asked
    ASSERT_EQ(told.size(), 5) << "an unchanged frame is not sent again";
    EXPECT_EQ(told[0], QRegion(0, 0, 750, 550));
    // Moving the box from 45 to 51 reports its old and its new place, together x 45..110. The
    // overlap counts too, although its pixels keep their colour: what is compared is which picture
    // lies where, not the pixels.
    EXPECT_EQ(told[1], QRegion(45, 45, 60, 60) + QRegion(51, 45, 60, 60));
    EXPECT_EQ(told[2], QRegion(51, 45, 60, 60));
    EXPECT_EQ(told[3], QRegion(0, 0, 750, 550));
    EXPECT_EQ(told[4], QRegion(0, 0, 750, 550));
}

// The threads of this process.
int ThreadsNow() {
    // Linux keeps one directory per thread here, so the number of entries is the number of
    // threads.
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// A frame painted into a region of many rectangles (the window less the panels
// over it) starts none of Qt's drawing threads: where memory is scarce, a
// drawing thread that cannot start ends the program.
TEST(DrawSurface, PaintingAFrameInManyRectanglesStartsNoDrawingThreads) {
    BoxOnTable scene;
    scene.frame(45);
    // Cutting the 400 x 250 panel out of the window leaves four rectangles: one above it, one on
    // each side and one below.
    const QRegion region = QRegion(0, 0, 750, 550) - QRegion(175, 167, 400, 250);
    QImage shown(750, 550, QImage::Format_RGB32);
    shown.fill(Qt::white);
    const int before = ThreadsNow();
    {
        // The painter lives in its own block so that it has finished with the image before the
        // threads are counted and the pixels read.
        QPainter painter(&shown);
        painter.setClipRegion(region); // as a widget's paint has it
        scene.surface.paint(painter, region);
    }
    // Fewer threads are fine, since one that was already running may end in the meantime.
    EXPECT_LE(ThreadsNow(), before) << "no thread started";
    const QImage whole = scene.surface.presented();
    for (const QRect& r : region)
        EXPECT_EQ(shown.copy(r), whole.copy(r));
    // This point lies in the cut-out panel, x 175..574 and y 167..416, and must still have the
    // white it was filled with.
    EXPECT_EQ(shown.pixel(300, 300), qRgb(255, 255, 255)) << "nothing outside the region";
}

// Counts the paint events a widget gets and keeps the region of each.
class PaintWatch : public QObject {
public:
    QList<QRegion> painted;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            painted << static_cast<QPaintEvent*>(e)->region();
        // Returning false passes the event on to the widget; returning true would swallow it, and
        // the widget would not paint.
        return false;
    }
};

TEST(SurfaceWidget, APresentedFramePaintsItsChangedPartAtOnceAndNothingMoreLater) {
    BoxOnTable scene;
    SurfaceWidget widget(scene.surface, nullptr);
    widget.resize(750, 550);
    auto frame = [&](int boxX) { scene.frame(boxX); };
    frame(45);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    // Paint events left over from showing the window are handled before the watch is installed, so
    // that it counts only those caused by the frames below.
    QCoreApplication::processEvents();
    PaintWatch watch;
    widget.installEventFilter(&watch);

    frame(51);
    // Within the present itself, without a turn of the event loop.
    ASSERT_EQ(watch.painted.size(), 1);
    EXPECT_EQ(watch.painted[0], QRegion(45, 45, 60, 60) + QRegion(51, 45, 60, 60));
    frame(51); // unchanged: nothing to paint
    // Gives any update that was merely queued the chance to arrive, so that the unchanged count
    // proves there was none.
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.painted.size(), 1) << "no update left behind for the event loop";
    QImage shown(750, 550, QImage::Format_RGB32);
    widget.render(&shown, QPoint(), QRegion(), {});
    EXPECT_EQ(shown, scene.surface.presented());
}

// The standard Windows-1252 table for 0x80..0x9F, written as the characters
// themselves; the five unassigned bytes stand for the control characters of
// their own value.
TEST(Cp1252, EveryByteFrom0x80To0x9FReadsAndWritesAsTheStandardTableSays) {
    const char* const table[32] = {"€", "\u0081", "‚",      "ƒ", "„",      "…",      "†", "‡",      "ˆ", "‰", "Š",
                                   "‹", "Œ",      "\u008D", "Ž", "\u008F", "\u0090", "‘", "’",      "“", "”", "•",
                                   "–", "—",      "˜",      "™", "š",      "›",      "œ", "\u009D", "ž", "Ÿ"};
    for (int b = 0x80; b <= 0x9F; ++b) {
        SCOPED_TRACE(::testing::Message() << std::hex << b);
        const QString character = QString::fromUtf8(table[b - 0x80]);
        // Guards the table itself: each entry takes several bytes in UTF-8 but must be a single
        // character, or at(0) below would test only a part of it.
        ASSERT_EQ(character.size(), 1);
        const QByteArray byte(1, char(b));
        EXPECT_EQ(cp1252::decode(byte), character);
        EXPECT_EQ(cp1252::encode(character), byte);
        EXPECT_TRUE(cp1252::canEncode(character.at(0)));
    }
    for (int b = 0xA0; b <= 0xFF; ++b) // the Latin-1 half is the same code
        EXPECT_EQ(cp1252::decode(QByteArray(1, char(b))), QString(QChar(b)));
}

TEST(Cp1252, ACharacterTheCodePageCannotHoldIsWrittenAsAQuestionMark) {
    for (const char* text : {"Ā", "→", "中", "\u00A0\u0100"}) {
        SCOPED_TRACE(text);
        const QString s = QString::fromUtf8(text);
        EXPECT_FALSE(cp1252::canEncode(s.back()));
        // Only the last character of each text is outside the code page. In the fourth text the
        // no-break space before it is still written as byte 0xA0, so the whole result is "a",
        // 0xA0, "?", "b".
        EXPECT_EQ(cp1252::encode("a" + s + "b"), "a" + cp1252::encode(s.chopped(1)) + "?b");
    }
}

} // namespace

namespace {

TEST(X11ImageTransfer, GoesByTheSocketUnlessThePlayerHasChosen) {
    const char* name = "QT_XCB_NO_MITSHM";
    struct Case {
        // No value means the variable is not set at all, which is a different case from being set
        // to an empty text.
        std::optional<QString> set;
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        {std::nullopt, "1"}, // not set: no shared memory
        {"0", std::nullopt}, // the player keeps shared memory
        {"1", "1"},          // the player's own choice stays
        {"", ""},            // set but empty: Qt's meaning, untouched
    };
    const ScopedEnv player(name);
    for (const Case& c : cases) {
        player.set(c.set);
        ChooseX11ImageTransfer();
        // qgetenv returns an empty array both for an unset and for an empty variable, so whether
        // it is set has to be checked separately.
        EXPECT_EQ(qEnvironmentVariableIsSet(name), c.expected.has_value()) << c.set.value_or("(unset)").toStdString();
        if (c.expected) {
            EXPECT_EQ(qgetenv(name), *c.expected);
        }
    }
}

} // namespace

namespace {

TEST(ErrorText, AQuotedValueIsCutToAReadableLengthAndTheRestOfTheTextStays) {
    const QString forty(40, u'7');
    // Up to 40 characters are quoted whole; from 41 on the first 40 are followed by an ellipsis.
    // "x" and forty sevens thus become "x", 39 sevens and the ellipsis.
    const struct {
        QString value;
        QString quoted;
    } cases[] = {
        {"abc", "abc"},
        {forty + "x", forty + QChar(0x2026)},
        {"x" + forty, "x" + forty.left(39) + QChar(0x2026)},
        {QString(1 << 20, u'a'), QString(40, u'a') + QChar(0x2026)}, // a line of 1 MB
    };
    for (const auto& c : cases) {
        try {
            StrToInt(c.value);
            // Shortened here as well, so that a failure with the text of 1 MB does not flood the
            // test output.
            ADD_FAILURE() << c.value.left(50).toStdString();
        } catch (const GameError& e) {
            EXPECT_EQ(e.text(), "'" + c.quoted + "' is not a valid integer value");
        }
    }
    // Exactly 40 characters is the longest value that stays uncut and gets no ellipsis.
    EXPECT_EQ(GameError::notAnInteger(forty).text(), "'" + forty + "' is not a valid integer value");
}

} // namespace
