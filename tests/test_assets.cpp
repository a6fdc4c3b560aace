// Checks the generated pictures, sounds and texts that ship with the game.
#include "HighScoreBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace scrubbix::testing;

namespace {

// The folder macro must be a string literal, because it is joined to the slash at compile time.
QString sourcePath(const QString& relative) { return QStringLiteral(SCRUBBIX_SOURCE_DIR "/") + relative; }

// A file that cannot be opened and an empty file both come back as empty bytes, so a caller that
// needs content has to test for that first.
QByteArray readAsset(const QString& relative) {
    QFile file(sourcePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The cast keeps bytes from 0x80 up positive where char is signed: 0xFF becomes 255, not -1. The
// offset must lie inside the data, so callers check the length before they read.
unsigned byteAt(const QByteArray& data, qsizetype offset) { return static_cast<unsigned char>(data.at(offset)); }

// Low byte first, as BMP and WAV store numbers: the bytes 36 00 give 54. The 32-bit reader joins
// two such halves and needs four bytes from its offset.
std::uint32_t le16(const QByteArray& d, qsizetype at) { return byteAt(d, at) | (byteAt(d, at + 1) << 8); }
std::uint32_t le32(const QByteArray& d, qsizetype at) { return le16(d, at) | (le16(d, at + 2) << 16); }
// High byte first, as JPEG stores markers and lengths: FF D8 gives 0xFFD8.
std::uint32_t be16(const QByteArray& d, qsizetype at) { return (byteAt(d, at) << 8) | byteAt(d, at + 1); }

// ---- pictures ----

enum class Format { Jpeg, Bmp, Png };

// A row with a key is also run through the KeyedPicture test; one without a key gets the format
// and size checks alone.
struct PictureCase {
    const char* path;
    Format format;
    int width;
    int height;
    std::optional<QRgb> key; // transparent colour of a keyed picture
};

// GoogleTest finds this by argument type and uses it to name the failing parameter; otherwise it
// would dump the bytes of the struct.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.path; }

// The alpha byte is FF because the pictures are converted to RGB32 before their pixels are
// compared, and such pixels report full alpha.
constexpr QRgb kSpriteKey = 0xFF8C4218; // RGB(140, 66, 24)
constexpr QRgb kBlack = 0xFF000000;

// The path of a new row needs a slash, and its file name must stay unique once reduced to letters
// and digits, because caseName makes the test name from it.
const PictureCase kPictures[] = {
    {"resources/Hintergrund.jpg", Format::Jpeg, 750, 550, std::nullopt},
    {"resources/Title.jpg", Format::Jpeg, 180, 65, std::nullopt},
    {"resources/Life.jpg", Format::Jpeg, 30, 30, std::nullopt},
    {"resources/Logo.jpg", Format::Jpeg, 500, 127, std::nullopt},
    {"resources/Spieler.bmp", Format::Bmp, 60, 60, kBlack},
    {"resources/scrubbix.png", Format::Png, 32, 32, std::nullopt},
    {"data/Pictures/Stain1.bmp", Format::Bmp, 30, 30, kSpriteKey},
    {"data/Pictures/Stain2.bmp", Format::Bmp, 30, 30, kSpriteKey},
    {"data/Pictures/Stain3.bmp", Format::Bmp, 30, 30, kSpriteKey},
    {"data/Pictures/Stain4.bmp", Format::Bmp, 30, 30, kSpriteKey},
    {"data/Pictures/Stain5.bmp", Format::Bmp, 30, 30, kSpriteKey},
    {"data/Pictures/Stain6.bmp", Format::Bmp, 30, 30, kSpriteKey},
    {"data/Pictures/Stain7.bmp", Format::Bmp, 30, 30, kSpriteKey},
    {"data/Pictures/BonusGreenLessSpeed.bmp", Format::Bmp, 100, 25, kSpriteKey},
    {"data/Pictures/BonusGreen12.bmp", Format::Bmp, 100, 25, kSpriteKey},
    {"data/Pictures/BonusGreen.bmp", Format::Bmp, 100, 25, kSpriteKey},
    {"data/Pictures/BonusRedMoreSpeed.bmp", Format::Bmp, 100, 25, kSpriteKey},
    {"data/Pictures/BonusRedWall.bmp", Format::Bmp, 100, 25, kSpriteKey},
    {"data/Pictures/BonusRed.bmp", Format::Bmp, 100, 25, kSpriteKey},
    {"data/Pictures/BonusYellowRisk.bmp", Format::Bmp, 30, 30, kSpriteKey},
    {"data/Pictures/BonusYellow.bmp", Format::Bmp, 30, 30, kSpriteKey},
};

// Frame markers of a JPEG, up to the start of the scan.
std::vector<unsigned> jpegMarkers(const QByteArray& data, int* width, int* height) {
    std::vector<unsigned> markers;
    // Without the start-of-image marker the list stays empty. Width and height are written when a
    // baseline frame is found, so the caller has to set them beforehand.
    if (data.size() < 4 || be16(data, 0) != 0xFFD8)
        return markers;
    qsizetype at = 2;
    // Four bytes cover a marker and its length. A byte other than FF where a marker should start
    // ends the walk with the markers found so far.
    while (at + 4 <= data.size() && byteAt(data, at) == 0xFF) {
        const unsigned marker = be16(data, at);
        const qsizetype length = be16(data, at + 2);
        markers.push_back(marker);
        // In a frame segment the height follows the marker, the length and one precision byte, so
        // it starts at offset 5 and the width at 7. Nine bytes must therefore be present.
        if (marker == 0xFFC0 && at + 9 <= data.size()) {
            *height = int(be16(data, at + 5));
            *width = int(be16(data, at + 7));
        }
        // Compressed picture data follows the scan header, and it cannot be walked by segment
        // lengths.
        if (marker == 0xFFDA)
            break;
        // The stored length counts its own two bytes but not the marker. A frame with three
        // components states 17, so the next marker is 19 bytes on. Even a stated length of 0 moves
        // the walk forward.
        at += 2 + length;
    }
    return markers;
}

// The filter guarantees that the KeyedPicture test can dereference the key without asking whether
// there is one.
std::vector<PictureCase> keyedPictures() {
    std::vector<PictureCase> keyed;
    std::copy_if(std::begin(kPictures), std::end(kPictures), std::back_inserter(keyed),
                 [](const PictureCase& c) { return c.key.has_value(); });
    return keyed;
}

std::string caseName(const testing::TestParamInfo<PictureCase>& info) {
    std::string name;
    // Starts behind the last slash and drops what GoogleTest does not accept in a name:
    // resources/Title.jpg becomes Titlejpg.
    for (const char* p = std::strrchr(info.param.path, '/') + 1; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    }
    return name;
}

// Two fixtures, because a parameterised suite is instantiated with its own list: this one with the
// whole table, the next with the keyed rows.
class PictureFile : public testing::TestWithParam<PictureCase> {};
class KeyedPicture : public testing::TestWithParam<PictureCase> {};

// The raw bytes are checked before Qt decodes them, since Qt would also accept variants that are
// ruled out here, such as a progressive JPEG or a top-down BMP.
TEST_P(PictureFile, HasItsFormatAndSize) {
    const PictureCase& c = GetParam();
    const QByteArray data = readAsset(QLatin1String(c.path));
    ASSERT_FALSE(data.isEmpty()) << "missing or empty";

    switch (c.format) {
    case Format::Jpeg: {
        // Both stay 0 when no baseline frame is found, so the size checks then fail as well.
        int width = 0, height = 0;
        const std::vector<unsigned> markers = jpegMarkers(data, &width, &height);
        const auto has = [&](unsigned m) { return std::find(markers.begin(), markers.end(), m) != markers.end(); };
        EXPECT_TRUE(has(0xFFC0)) << "no baseline frame (SOF0)";
        EXPECT_FALSE(has(0xFFC2)) << "progressive JPEG";
        EXPECT_TRUE(has(0xFFDA)) << "no scan";
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // Looks at the very last two bytes, so extra bytes after the end-of-image marker fail too.
        EXPECT_EQ(be16(data, data.size() - 2), 0xFFD9u) << "not closed by EOI";
        break;
    }
    case Format::Bmp: {
        // The file header takes 14 bytes and the info header 40. This has to stop the test,
        // because the field reads below go up to offset 33.
        ASSERT_GE(data.size(), 54);
        EXPECT_EQ(data.left(2), QByteArray("BM"));
        EXPECT_EQ(le32(data, 2), std::uint32_t(data.size())) << "file size field";
        EXPECT_EQ(le32(data, 10), 54u) << "pixel data offset";
        EXPECT_EQ(le32(data, 14), 40u) << "BITMAPINFOHEADER size";
        EXPECT_EQ(int(le32(data, 18)), c.width);
        // A top-down BMP stores a negative height, which the conversion to int brings out as a
        // mismatch.
        EXPECT_EQ(int(le32(data, 22)), c.height) << "height must be positive (bottom-up)";
        EXPECT_EQ(le16(data, 26), 1u) << "planes";
        EXPECT_EQ(le16(data, 28), 24u) << "bits per pixel";
        EXPECT_EQ(le32(data, 30), 0u) << "compression must be BI_RGB";
        // BMP rows are padded to a multiple of four bytes. A width of 30 needs 90 bytes, and (90 +
        // 3) & ~3 gives 92, so a 30 by 30 picture has 54 + 92 * 30 = 2814 bytes.
        const int rowBytes = (c.width * 3 + 3) & ~3;
        EXPECT_EQ(data.size(), 54 + rowBytes * c.height);
        break;
    }
    // The length is passed so that exactly the eight signature bytes are compared. The size of a
    // PNG is left to the decoded image below.
    case Format::Png: EXPECT_EQ(data.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8)); break;
    }

    const QImage image = QImage::fromData(data);
    ASSERT_FALSE(image.isNull()) << "Qt cannot decode it";
    EXPECT_EQ(image.size(), QSize(c.width, c.height));
    // JPEG and 24-bit BMP carry no alpha channel, so the question is put to the PNG alone.
    if (c.format == Format::Png) {
        EXPECT_TRUE(image.hasAlphaChannel());
    }
}

TEST_P(KeyedPicture, HasKeyBorderAndContent) {
    const PictureCase& c = GetParam();
    // RGB32 gives pixels an alpha of FF, which the exact comparison with the key needs.
    const QImage image = QImage(sourcePath(QLatin1String(c.path))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());

    int borderMisses = 0;
    int content = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool isKey = image.pixel(x, y) == *c.key;
            const bool border = x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
            // A border pixel off the key counts here and again as content below; the two counts
            // are independent.
            if (border && !isKey)
                ++borderMisses;
            if (!isKey)
                ++content;
        }
    }
    EXPECT_EQ(borderMisses, 0) << "border pixels that are not the key colour";
    const int pixels = image.width() * image.height();
    // More than a fifth must be visible: over 180 pixels of a 30 by 30 picture, over 500 of a 100
    // by 25 one.
    EXPECT_GT(content, pixels / 5) << "too little visible content";
    EXPECT_LT(content, pixels) << "nothing transparent";
}

INSTANTIATE_TEST_SUITE_P(Assets, PictureFile, testing::ValuesIn(kPictures), caseName);
INSTANTIATE_TEST_SUITE_P(Assets, KeyedPicture, testing::ValuesIn(keyedPictures()), caseName);

// A picture that cannot be loaded comes back as a null image of size 0 by 0; callers notice it by
// its size or by isNull.
QImage loadPicture(const char* relative) {
    return QImage(sourcePath(QLatin1String(relative))).convertToFormat(QImage::Format_RGB32);
}

TEST(Pictures, PlainBonusHasTheShapeOfItsLabelledOnes) {
    struct Family {
        const char* plain;
        std::vector<const char*> labelled;
    };
    const Family families[] = {
        {"data/Pictures/BonusGreen.bmp", {"data/Pictures/BonusGreenLessSpeed.bmp", "data/Pictures/BonusGreen12.bmp"}},
        {"data/Pictures/BonusRed.bmp", {"data/Pictures/BonusRedMoreSpeed.bmp", "data/Pictures/BonusRedWall.bmp"}},
        {"data/Pictures/BonusYellow.bmp", {"data/Pictures/BonusYellowRisk.bmp"}},
    };
    for (const Family& family : families) {
        const QImage plain = loadPicture(family.plain);
        for (const char* name : family.labelled) {
            SCOPED_TRACE(name);
            const QImage labelled = loadPicture(name);
            // Equal sizes let one pair of loops read both pictures. If neither loads, both sizes
            // are empty and this passes, but the label check below then fails with 0 > 0.
            ASSERT_EQ(labelled.size(), plain.size());
            int shapeDifferences = 0;
            int labelPixels = 0;
            for (int y = 0; y < plain.height(); ++y) {
                for (int x = 0; x < plain.width(); ++x) {
                    const QRgb a = plain.pixel(x, y);
                    const QRgb b = labelled.pixel(x, y);
                    // Counts a pixel that is transparent in just one of the two pictures. Where
                    // both are visible, a different colour belongs to the label.
                    if ((a == kSpriteKey) != (b == kSpriteKey))
                        ++shapeDifferences;
                    else if (a != b)
                        ++labelPixels;
                }
            }
            EXPECT_EQ(shapeDifferences, 0) << "transparent area differs from the plain picture";
            // A label must change more than a twentieth of the area: over 125 pixels at 100 by 25,
            // over 45 at 30 by 30.
            EXPECT_GT(labelPixels, plain.width() * plain.height() / 20) << "label hardly visible";
        }
    }
}

TEST(Pictures, PlayerClothHasNoKeyColourInside) {
    // Black is the player's key: a black pixel in the middle would be a hole.
    const QImage player = loadPicture("resources/Spieler.bmp");
    ASSERT_FALSE(player.isNull());
    // The far corners at 59 follow from the 60 by 60 size in the picture table.
    for (QPoint corner : {QPoint(0, 0), QPoint(59, 0), QPoint(0, 59), QPoint(59, 59)})
        EXPECT_EQ(player.pixel(corner), kBlack);
    int holes = 0;
    // Checks the central 30 by 30 square, columns and rows 15 to 44. Black nearer the edge may
    // belong to the transparent outline and is not counted.
    for (int y = 15; y < 45; ++y) {
        for (int x = 15; x < 45; ++x)
            holes += player.pixel(x, y) == kBlack ? 1 : 0;
    }
    EXPECT_EQ(holes, 0);
}

TEST(Pictures, AllPicturesDiffer) {
    QSet<QByteArray> seen;
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.path);
        const QByteArray data = readAsset(QLatin1String(c.path));
        // The comparison is by file bytes, so it finds plain copies, not pictures that merely look
        // alike. Two unreadable files would also match, as both are empty.
        EXPECT_FALSE(seen.contains(data)) << "same bytes as another picture";
        seen.insert(data);
    }
}

TEST(Pictures, BackgroundMiddleIsBlackAndTrackIsNot) {
    const QImage table = loadPicture("resources/Hintergrund.jpg");
    ASSERT_EQ(table.size(), QSize(750, 550));
    // Weighted grey from 0 to 255. The limits leave a gap between dark middle (below 24), wood
    // (above 60) and frame (above 120).
    const auto brightness = [&](int x, int y) { return qGray(table.pixel(x, y)); };
    // Well inside the middle (clear of the silver frame and JPEG ringing).
    for (QPoint p : {QPoint(160, 160), QPoint(375, 275), QPoint(589, 389), QPoint(160, 389)})
        EXPECT_LT(brightness(p.x(), p.y()), 24) << p.x() << "," << p.y();
    // The track all round.
    for (QPoint p : {QPoint(75, 75), QPoint(375, 75), QPoint(675, 275), QPoint(375, 475), QPoint(75, 275)})
        EXPECT_GT(brightness(p.x(), p.y()), 60) << p.x() << "," << p.y();
    // The frame lies on the middle's edge.
    EXPECT_GT(brightness(375, 150), 120);
    // Left, right and bottom edge. With the top edge above they place the middle at x 150 to 599
    // and y 150 to 399, which is 450 by 250 pixels.
    EXPECT_GT(brightness(150, 275), 120);
    EXPECT_GT(brightness(599, 275), 120);
    EXPECT_GT(brightness(375, 399), 120);
}

// WCAG 2.1 relative luminance of an sRGB colour given as 0..255 channels.
double relativeLuminance(double r, double g, double b) {
    // Undoes the sRGB curve, so that the weights below apply to amounts of light. A channel of 0
    // gives 0 and 255 gives 1. Fractions are welcome, as the rim colour passed in later is an
    // average.
    const auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// The order of the arguments does not matter. Equal luminances give 1, and white against black
// gives 1.05 / 0.05 = 21.
double contrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Per-channel median of the wood the stains lie on: the table's top band and
// left column, clear of the silver frame.
QRgb medianTrackWood() {
    const QImage table = loadPicture("resources/Hintergrund.jpg");
    std::vector<int> reds, greens, blues;
    for (int y = 0; y < 550; ++y) {
        for (int x = 0; x < 750; ++x) {
            // Skips what is neither in the top 145 rows nor in the left 145 columns. The frame's
            // edge lies at 150, so a few pixels of distance remain.
            if (y >= 145 && x >= 145)
                continue;
            const QRgb p = table.pixel(x, y);
            reds.push_back(qRed(p));
            greens.push_back(qGreen(p));
            blues.push_back(qBlue(p));
        }
    }
    // Partly reorders the list it is given, which must not be empty. A median is hardly moved by a
    // few very light or dark spots, as a mean would be. The channels are taken separately, so the
    // resulting colour need not occur in the picture.
    const auto median = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return qRgb(median(reds), median(greens), median(blues));
}

TEST(Pictures, StainsFillTheirPictureAndTheirRimStandsOutOnTheWood) {
    const QRgb wood = medianTrackWood();
    const double woodLuminance = relativeLuminance(qRed(wood), qGreen(wood), qBlue(wood));
    for (int number = 1; number <= 7; ++number) {
        const std::string path = "data/Pictures/Stain" + std::to_string(number) + ".bmp";
        SCOPED_TRACE(path);
        const QImage stain = loadPicture(path.c_str());
        ASSERT_EQ(stain.size(), QSize(30, 30));
        // Outside the picture counts as key, so a stain pixel on the picture's edge belongs to the
        // rim. The range tests come first and keep pixel() from being asked for a point outside.
        const auto isKey = [&](int x, int y) {
            return x < 0 || y < 0 || x >= 30 || y >= 30 || stain.pixel(x, y) == kSpriteKey;
        };
        int content = 0;
        double r = 0, g = 0, b = 0;
        int rim = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 30; ++x) {
                if (isKey(x, y))
                    continue;
                ++content;
                // A stain pixel is rim when one of its eight neighbours is key. The loops include
                // the pixel itself, which changes nothing, as it is known not to be key.
                bool touchesKey = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx)
                        touchesKey = touchesKey || isKey(x + dx, y + dy);
                }
                if (!touchesKey)
                    continue;
                const QRgb p = stain.pixel(x, y);
                r += qRed(p);
                g += qGreen(p);
                b += qBlue(p);
                ++rim;
            }
        }
        // Doubling the count avoids a division: at least 450 of the 900 pixels must hold the
        // stain.
        EXPECT_GE(content * 2, 30 * 30) << content << " of 900 pixels hold the stain";
        // Has to stop the test, because the averages below divide by this count.
        ASSERT_GT(rim, 0);
        // The rim is averaged per channel first and turned into one luminance afterwards. It may
        // be lighter or darker than the wood, as the ratio is the same both ways.
        const double ratio = contrastRatio(relativeLuminance(r / rim, g / rim, b / rim), woodLuminance);
        EXPECT_GE(ratio, 3.0) << "rim against the wood " << ratio << ":1";
        // Printed on success too, so that the distance from the limits can be read from the test
        // log.
        std::printf("  Stain%d: %d of 900 pixels, rim contrast %.2f:1\n", number, content, ratio);
    }
}

// ---- sounds ----

struct SoundCase {
    // The file name in data/Sounds without its .wav ending, spaces and capitals included.
    const char* name;
    double maxSeconds;
};

const SoundCase kSounds[] = {
    {"Menu Move", 2.0}, {"Menu Click", 2.0}, {"Point", 2.0},      {"More speed", 2.0}, {"Bonus Slow", 2.0},
    {"Bonus 12", 2.0},  {"Bonus Fast", 2.0}, {"Bonus Wall", 2.0}, {"Life lost", 2.0},  {"Game over", 4.0},
};

// The zero defaults do not satisfy the sound test, so a chunk that was not found shows up as a
// failed check.
struct Wav {
    bool riff = false;
    std::uint32_t format = 0, channels = 0, rate = 0, bits = 0;
    QByteArray data;
};

Wav parseWav(const QByteArray& bytes) {
    Wav wav;
    if (bytes.size() < 12 || bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE")
        return wav;
    // The stated size leaves out the first eight bytes: a file of 1000 bytes must say 992. A wrong
    // size is recorded here, and the chunks are still read.
    wav.riff = le32(bytes, 4) == std::uint32_t(bytes.size() - 8);
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype length = le32(bytes, at + 4);
        // A chunk that claims more bytes than the file has ends the walk unread, so a cut-off data
        // chunk leaves the sound data empty.
        if (at + 8 + length > bytes.size())
            break;
        // Sixteen bytes hold the basic format fields. Offsets count from the chunk's id, so the
        // tag is at 8 and the bits at 22; the byte rate and block align between them are passed
        // over.
        if (id == "fmt " && length >= 16) {
            wav.format = le16(bytes, at + 8);
            wav.channels = le16(bytes, at + 10);
            wav.rate = le32(bytes, at + 12);
            wav.bits = le16(bytes, at + 22);
        } else if (id == "data") {
            wav.data = bytes.mid(at + 8, length);
        }
        // Chunks start at even distances, but the pad byte is not part of the stated length: 5
        // bytes of content move the walk by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return wav;
}

TEST(Sounds, FolderHoldsExactlyTheGameSounds) {
    QStringList expected;
    for (const SoundCase& c : kSounds)
        expected << QStringLiteral("%1.wav").arg(QLatin1String(c.name));
    // Both lists are sorted before they are compared, so a missing and a surplus file fail alike,
    // whatever the order of the table.
    QStringList present = QDir(sourcePath(QStringLiteral("data/Sounds"))).entryList(QDir::Files);
    expected.sort();
    present.sort();
    EXPECT_EQ(present, expected);
}

TEST(Sounds, EachIsShortCleanMonoPcm) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.name);
        const Wav wav = parseWav(readAsset(QStringLiteral("data/Sounds/%1.wav").arg(QLatin1String(c.name))));
        ASSERT_TRUE(wav.riff) << "not a RIFF/WAVE file of its stated size";
        EXPECT_EQ(wav.format, 1u) << "PCM";
        EXPECT_EQ(wav.channels, 1u);
        EXPECT_EQ(wav.rate, 44100u);
        EXPECT_EQ(wav.bits, 16u);
        // A fiftieth of a second is 882 samples, or 1764 bytes. This also ensures that there is a
        // first and a last sample to read below.
        ASSERT_GE(wav.data.size(), 2 * 44100 / 50) << "no data chunk or shorter than 20 ms";
        ASSERT_EQ(wav.data.size() % 2, 0);

        // Two bytes per sample holds for the 16-bit mono format expected above.
        const qsizetype count = wav.data.size() / 2;
        EXPECT_LT(double(count) / 44100.0, c.maxSeconds);
        // Samples are signed, so 0xFFFF has to pass through int16 to become -1. Widening to int
        // before abs lets -32768 become 32768.
        int peak = 0;
        for (qsizetype i = 0; i < count; ++i)
            peak = std::max(peak, std::abs(int(std::int16_t(le16(wav.data, i * 2)))));
        // Full scale is 32768, and 1 dB below it is about 29204.5, so 29204 is the highest peak
        // that passes.
        EXPECT_LT(peak, 29205) << "peak above -1 dBFS";
        EXPECT_GT(peak, 3000) << "nearly silent";
        // Faded in and out: no click at either end.
        const int first = std::abs(int(std::int16_t(le16(wav.data, 0))));
        // The last sample starts two bytes before the end. The limit of 330 is about one per cent
        // of full scale.
        const int last = std::abs(int(std::int16_t(le16(wav.data, (count - 1) * 2))));
        EXPECT_LT(first, 330);
        EXPECT_LT(last, 330);
    }
}

// ---- texts ----

struct TextCase {
    const char* path;
    std::vector<const char*> mustContain; // Windows-1252 bytes
};

// The single high bytes are umlauts in Windows-1252. In UTF-8 they would be two-byte sequences
// without these values, so finding them shows the encoding as well as the text.
const TextCase kHelpTexts[] = {
    {"data/Help/Content.sbx",
     {"Arrow keys", "Escape", "Enter", "space bar", "The arrow keys do not", "high score", "7th", "17th"}},
    {"data/Help/Inhalt.sbx",
     {"Pfeiltasten", "Eingabetaste", "Leertaste", "Die Pfeiltasten tun das nicht", "Bestenliste", "Flecken", "\xE4",
      "\xFC"}},
    {"data/Help/Technical problems.sbx",
     {"PulseAudio", "PipeWire", "Cannot create file", "QT_SCALE_FACTOR", "another program", "help window"}},
    {"data/Help/Technisches.sbx",
     {"PulseAudio", "Cannot create file", "QT_SCALE_FACTOR", "anderen Programms", "Hilfefenster", "\xFC"}},
    {"data/Help/Information.sbx", {"1.0", "Vostrand", "www.vostrand.example", "MIT"}},
    {"data/Help/Info.sbx", {"1.0", "Vostrand", "www.vostrand.example", "MIT", "\xF6"}},
};

// Judges by the first two bytes: C3 BC matches, while a Windows-1252 FC lies above the lead range.
// A letter such as E4 directly before a byte from 80 to BF, for instance the closing quote 94,
// matches too, so the texts must not hold such a pair.
bool looksLikeUtf8Sequence(const QByteArray& t, qsizetype i) {
    const unsigned lead = byteAt(t, i);
    return lead >= 0xC2 && lead <= 0xF4 && i + 1 < t.size() && (byteAt(t, i + 1) & 0xC0) == 0x80;
}

TEST(Texts, HelpIsWindows1252WithCrLf) {
    for (const TextCase& c : kHelpTexts) {
        SCOPED_TRACE(c.path);
        const QByteArray text = readAsset(QLatin1String(c.path));
        // Also catches a missing file, which reads as empty.
        ASSERT_GT(text.size(), 100);
        EXPECT_FALSE(text.startsWith("\xEF\xBB\xBF")) << "byte-order mark";
        EXPECT_TRUE(text.endsWith("\r\n"));
        for (qsizetype i = 0; i < text.size(); ++i) {
            const unsigned b = byteAt(text, i);
            // A line end is checked from both sides, so CR and LF must come as a pair. Other bytes
            // below 0x20 fail, tabs included.
            if (b == '\r') {
                EXPECT_TRUE(i + 1 < text.size() && text.at(i + 1) == '\n') << "lone CR at " << i;
            } else if (b == '\n') {
                EXPECT_TRUE(i > 0 && text.at(i - 1) == '\r') << "bare LF at " << i;
            } else {
                EXPECT_GE(b, 0x20u) << "control byte at " << i;
            }
            EXPECT_FALSE(b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
                << "byte unassigned in Windows-1252 at " << i;
            EXPECT_FALSE(looksLikeUtf8Sequence(text, i)) << "UTF-8 sequence at " << i;
        }
        for (const char* needle : c.mustContain)
            EXPECT_TRUE(text.contains(needle)) << "missing: " << needle;
    }
}

TEST(Texts, StartFilesHaveTheirExactContent) {
    EXPECT_EQ(readAsset(QStringLiteral("data/Language/Language.sbx")), QByteArray("1\r\n"));
    // An entry takes three lines for name, points and day, so fifteen lines of hyphens make five
    // empty entries.
    EXPECT_EQ(readAsset(QStringLiteral("data/High Score/High Score.sbx")), CrLfLines(Hyphens(15)));
}

// The game's notices say "Sie"; the help texts address the player the same way.
TEST(Texts, GermanHelpSaysSie) {
    const QSet<QString> familiar{"du", "dich", "dir", "dein", "deine", "deinem", "deinen", "deiner", "deines"};
    for (const char* path : {"data/Help/Inhalt.sbx", "data/Help/Technisches.sbx", "data/Help/Info.sbx"}) {
        SCOPED_TRACE(path);
        // Latin-1 and Windows-1252 differ just in 80 to 9F, so umlauts are read correctly.
        const QString text = QString::fromLatin1(readAsset(QLatin1String(path)));
        ASSERT_FALSE(text.isEmpty());
        // Whole words are compared, so "durch" does not count as "du". The pattern knows ASCII
        // letters only and also splits at umlauts, which the listed words do not contain.
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts))
            EXPECT_FALSE(familiar.contains(word.toLower())) << qPrintable(word);
        // Case and both spaces count, so a lower-case "sie" or one at the start of a line is not
        // enough.
        EXPECT_TRUE(text.contains(QLatin1String(" Sie "))) << "no \"Sie\"";
    }
}

} // namespace
