// The blink's picture loads: every half second a shown bonus takes its other
// picture from disk. Two delivered pictures and two of the largest a player
// could put in their place (2048 x 2048, one bit a pixel, 512 KiB each), loaded
// into one image list as the game does, against a baseline that decodes and
// keys every load afresh (a new image list for each, so nothing is kept).
#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "platform/ImageList.h"

#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

using namespace scrubbix;

namespace {

const QString Item = QStringLiteral("BonusGreen12");
const QRgb StainKey = qRgb(140, 66, 24);

// Two pictures in a folder of their own, left alone until their stamps have settled.
struct PicturePair {
    QTemporaryDir dir;
    QString labelled, plain;

    explicit PicturePair(bool large) {
        if (!large) {
            labelled = QStringLiteral(SCRUBBIX_SOURCE_DIR "/data/Pictures/BonusGreen12.bmp");
            plain = QStringLiteral(SCRUBBIX_SOURCE_DIR "/data/Pictures/BonusGreen.bmp");
            return;
        }
        labelled = dir.filePath(QStringLiteral("BonusGreen12.bmp"));
        plain = dir.filePath(QStringLiteral("BonusGreen.bmp"));
        for (const QString& path : {labelled, plain}) {
            QImage picture(PictureSideCap, PictureSideCap, QImage::Format_Mono);
            picture.setColorTable({StainKey, qRgb(0, 160, 0)});
            picture.fill(0);
            for (int y = 200; y < 1800; ++y)
                for (int x = 200 + (path == plain ? 100 : 0); x < 1800; ++x)
                    picture.setPixel(x, y, 1);
            picture.save(path, "BMP");
        }
        FileStamp stamp;
        for (int i = 0; i < 100 && StampOf(plain, &stamp) && !StampSettled(stamp); ++i)
            QThread::msleep(50);
    }
};

void Blink(ImageList& images, const PicturePair& pictures, bool plain) {
    images.loadBitmap(Item, plain ? pictures.plain : pictures.labelled);
    images.refresh(Item);
    benchmark::DoNotOptimize(images.find(Item).drawable.constBits());
}

void BM_BlinkDecodedAfresh(benchmark::State& state) {
    const PicturePair pictures(state.range(0) != 0);
    bool plain = false;
    for (auto _ : state) {
        ImageList images;
        images.add(Item, QImage(), true, StainKey);
        Blink(images, pictures, plain = !plain);
    }
}
BENCHMARK(BM_BlinkDecodedAfresh)->Arg(0)->Arg(1)->ArgName("large")->Unit(benchmark::kMicrosecond);

void BM_BlinkInTheGamesImageList(benchmark::State& state) {
    const PicturePair pictures(state.range(0) != 0);
    ImageList images;
    images.add(Item, QImage(), true, StainKey);
    bool plain = false;
    for (auto _ : state)
        Blink(images, pictures, plain = !plain);
}
BENCHMARK(BM_BlinkInTheGamesImageList)->Arg(0)->Arg(1)->ArgName("large")->Unit(benchmark::kMicrosecond);

} // namespace
