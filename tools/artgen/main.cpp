// Scrubbix asset generator: writes every picture, sound and text file the game
// ships into the source tree given as the only argument.

#include "ContactSheet.h"
#include "GamePictures.h"
#include "Sounds.h"
#include "TextFiles.h"
#include "WindowPictures.h"
#include "Writers.h"

#include <QBuffer>
#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace artgen;

namespace {

QByteArray encodePicture(const Picture& picture) {
    if (picture.relativePath.endsWith(QLatin1String(".bmp")))
        return encodeBmp24(picture.image);
    if (picture.relativePath.endsWith(QLatin1String(".jpg")))
        return encodeJpeg(picture.image, 90);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.image.save(&buffer, "PNG");
    return png;
}

// What the file decodes to, so the contact sheet shows JPEG losses too.
Picture asWritten(const Picture& picture, const QByteArray& bytes) {
    Picture shown = picture;
    const QImage decoded = QImage::fromData(bytes);
    // Bytes that Qt cannot decode leave the picture as it was drawn.
    if (!decoded.isNull())
        shown.image = decoded;
    return shown;
}

// Levels are relative to a full scale of 1.0: a peak of 0.5 prints as -6.0 dBFS. The rms takes 10
// times the logarithm of the mean square, which equals 20 times that of its root, so no square
// root is needed.
void reportSound(const Sound& sound) {
    double peak = 0.0, energy = 0.0;
    for (float s : sound.samples) {
        peak = std::max(peak, double(std::abs(s)));
        energy += double(s) * double(s);
    }
    std::printf("  %-28s %5.2f s  peak %6.1f dBFS  rms %6.1f dBFS\n", qPrintable(sound.relativePath),
                double(sound.samples.size()) / kSampleRate, 20 * std::log10(peak),
                10 * std::log10(energy / double(sound.samples.size())));
}

} // namespace

int main(int argc, char** argv) {
    // Has to happen before the application object exists, because its constructor loads the
    // platform plugin. Offscreen lets the tool run without a display; a value already in the
    // environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Comes before the argument check: Qt takes its own options, such as -platform, out of argc
    // and argv, so only the tool's argument is counted. The font lookup below needs the object
    // too.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: scrubbix-artgen SOURCE_DIR\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    // A silent fallback font would change every lettered picture.
    const QString family = QFontInfo(gameFont(QStringLiteral("Liberation Sans"), 20, true)).family();
    // QFontInfo names the font actually found, not the one requested, which is what exposes a
    // substitute.
    if (!family.startsWith(QLatin1String("Liberation"))) {
        std::fprintf(stderr, "scrubbix-artgen: Liberation Sans not found (got %s); install fonts-liberation2\n",
                     qPrintable(family));
        return 1;
    }

    Picture background = makeBackground();
    // Measured before the background is moved into the list; after that only this colour may be
    // used, not the picture.
    const Rgb wood = averageTrackColour(background.image);
    std::vector<Picture> pictures{std::move(background), makeTitle(),      makeLife(), makeLogo(),
                                  makePlayer(),          makeProgramIcon()};
    for (Picture& p : makeStains(wood))
        pictures.push_back(std::move(p));
    for (Picture& p : makeBonuses())
        pictures.push_back(std::move(p));

    std::vector<Picture> written;
    for (const Picture& picture : pictures) {
        // Encoded once, so the file on disk and the picture decoded for the contact sheet come
        // from the same bytes.
        const QByteArray bytes = encodePicture(picture);
        writeFile(root.filePath(picture.relativePath), bytes);
        written.push_back(asWritten(picture, bytes));
        std::printf("  %-40s %dx%d\n", qPrintable(picture.relativePath), picture.image.width(), picture.image.height());
    }

    // The desktop's icons stay off the contact sheet: they are the program icon again.
    for (const Picture& icon : makeDesktopIcons()) {
        writeFile(root.filePath(icon.relativePath), encodePicture(icon));
        std::printf("  %-40s %dx%d\n", qPrintable(icon.relativePath), icon.image.width(), icon.image.height());
    }
    writeFile(root.filePath(QStringLiteral("packaging/icons/hicolor/scalable/apps/scrubbix.svg")), makeScalableIcon());
    std::printf("  packaging/icons/hicolor/scalable/apps/scrubbix.svg\n");

    for (const Sound& sound : makeSounds()) {
        // The file header and the duration printed by reportSound both depend on kSampleRate, so
        // samples made at another rate would play and be reported wrongly.
        writeFile(root.filePath(sound.relativePath), encodeWav(sound.samples, kSampleRate));
        reportSound(sound);
    }

    for (const TextFile& text : makeTextFiles(root.path())) {
        writeFile(root.filePath(text.relativePath), text.bytes);
        // The size is a qsizetype, whose width varies by platform; the cast makes it fit %lld.
        std::printf("  %-40s %lld bytes\n", qPrintable(text.relativePath), static_cast<long long>(text.bytes.size()));
    }

    QByteArray sheet;
    QBuffer buffer(&sheet);
    buffer.open(QIODevice::WriteOnly);
    // The range is evaluated once, before the first push_back, so stainsOnWood sees only the
    // decoded pictures and not those added here. They join the sheet but are not written as files
    // of their own.
    for (Picture& p : stainsOnWood(written))
        written.push_back(std::move(p));
    makeContactSheet(written).save(&buffer, "PNG");
    writeFile(root.filePath(QStringLiteral("tools/contact-sheet.png")), sheet);
    std::printf("  tools/contact-sheet.png\n");
    return 0;
}
