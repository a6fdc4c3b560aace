#include "Fixture.h"
#include "InChild.h"
#include "WavBytes.h"
#include "platform/Error.h"
#include "platform/Jpeg.h"
#include "platform/Keys.h"
#include "platform/QtServices.h"
#include "platform/Surface.h"
#include "platform/Voice.h"
#include "platform/Wav.h"
#include "shell/StartUp.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>
#include <malloc.h>
#include <new>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

// Far less than the few megabytes each file below needs.
constexpr rlim_t Scarce = rlim_t(1) << 20;

#define SKIP_UNDER_ADDRESS_SANITIZER()                                                                                 \
    if (UnderAddressSanitizer)                                                                                         \
    GTEST_SKIP() << "AddressSanitizer ends the process where memory runs out"

// A picture that needs more memory than there is: the picture's error box, as
// for a broken file, and the game goes on; with memory back, the same file loads.
TEST(ScarceMemory, APictureWithoutMemoryIsThePicturesErrorAndLoadsOnceMemoryIsBack) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Large.bmp");
    QImage large(2000, 2000, QImage::Format_Indexed8); // a file of 4 MB
    large.setColorTable({qRgb(140, 66, 24), qRgb(0, 0, 0)});
    large.fill(1);
    ASSERT_TRUE(large.save(path, "BMP"));
    EXPECT_TRUE(PassesInChild([] {},
                              [&] {
                                  ImageList list;
                                  list.add("Punkt", QImage(), true, 0);
                                  QString thrown;
                                  LeaveAddressSpace(Scarce);
                                  try {
                                      list.loadBitmap("Punkt", path);
                                  } catch (const GameError& e) {
                                      thrown = e.text();
                                  }
                                  LiftAddressSpaceLimit();
                                  EXPECT_EQ(thrown, "Bitmap image is not valid: " + path);
                                  EXPECT_NO_THROW(list.loadBitmap("Punkt", path));
                                  EXPECT_EQ(list.find("Punkt").picture.size(), QSize(2000, 2000));
                              }));
}

// A sound without memory to read it is silent, like a missing one; with memory
// back it plays.
TEST(ScarceMemory, ASoundWithoutMemoryIsSilentAndPlaysOnceMemoryIsBack) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Long.wav");
    WriteBytes(path, PcmWav(2, 44100, 16, QByteArray(6 << 20, '\x10'))); // 6 MB
    EXPECT_TRUE(PassesInChild([] {},
                              [&] {
                                  WavCache cache;
                                  LeaveAddressSpace(Scarce);
                                  std::shared_ptr<const WavSound> sound;
                                  EXPECT_NO_THROW(sound = cache.load(path));
                                  LiftAddressSpaceLimit();
                                  EXPECT_EQ(sound, nullptr);
                                  sound = cache.load(path);
                                  ASSERT_NE(sound, nullptr);
                                  EXPECT_EQ(sound->data.size(), 6 << 20);
                              }));
}

// A sound at another rate than the output's whose resampler finds no memory
// is silent; with memory back it plays.
TEST(ScarceMemory, ASoundWhoseResamplerFindsNoMemoryIsSilentAndPlaysOnceMemoryIsBack) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Point.wav");
    WriteBytes(path, PcmWav(2, 96000, 16, QByteArray(96000 / 10 * 4, '\x10')));
    EXPECT_TRUE(PassesInChild([] {},
                              [&] {
                                  const auto sound = WavCache().load(path);
                                  ASSERT_NE(sound, nullptr);
                                  Voice voice;
                                  qint16 out[2 * 16] = {};
                                  LeaveAddressSpace(0);
                                  void* taken = TakeAllMemory();
                                  voice.start(sound);
                                  const bool playing = voice.playing();
                                  const qint64 filled = voice.fill(out, 16);
                                  GiveBack(taken);
                                  LiftAddressSpaceLimit();
                                  EXPECT_FALSE(playing);
                                  EXPECT_EQ(filled, 0);
                                  voice.start(sound);
                                  EXPECT_TRUE(voice.playing());
                                  EXPECT_EQ(voice.fill(out, 16), 16);
                              }));
}

class ScarceMemoryInTheGame : public GameFixture {};

// The first frame of a game cannot reach the screen (the window system's copy
// of it finds no memory): one error box, and the game goes on; it never ends
// the program. In a child, where the fault would end only the child.
TEST_F(ScarceMemoryInTheGame, AFrameWithoutMemoryIsOneErrorBoxAndTheGameGoesOn) {
    TForm1& form = start();
    EXPECT_TRUE(PassesInChild([] {},
                              [&] {
                                  form.surface.setOnPresent([](const QRegion&) { throw std::bad_alloc(); });
                                  form.dispatch([&] { form.LStartGameMouseUp(); });
                                  EXPECT_EQ(errors.shown, QStringList{"Out of memory."});
                                  EXPECT_TRUE(Shown(form.Status.PAction));
                                  form.surface.setOnPresent([](const QRegion&) {});
                                  errors.shown.clear();
                                  form.dispatch([&] { form.FormKeyDown(VkUp); });
                                  form.dispatchTimer([&] { form.TActionTimer(); });
                                  EXPECT_TRUE(errors.shown.isEmpty());
                              }));
}

// Memory that runs out while the windows are made, before the main window is
// up, ends the program: one line on standard error and exit status 1, never an
// abort and never a crash in what is half made. (The windows are made once
// before, so that Qt's own loading of plugins and fonts is done and says nothing.)
TEST_F(ScarceMemoryInTheGame, MemoryThatRunsOutWhileTheWindowsAreMadeEndsTheProgramWithOneLine) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    start();
    const ChildEnd end = EndOfChild([&]() {
        EndOnOutOfMemory();
        LeaveOnlyMemory(0);
        // As in the program's start-up, where no handler is around the windows' making.
        [&]() noexcept { start(); }();
        LiftAddressSpaceLimit();
        std::fputs("the windows were made\n", stderr);
    });
    EXPECT_EQ(end.signal, 0);
    EXPECT_EQ(end.exitStatus, 1);
    EXPECT_EQ(end.err, "scrubbix: not enough memory for the game\n");
}

// A picture of the window definition without memory for its pixels is memory
// that ran out, never rows written nowhere.
TEST(ScarceMemory, AJpegPictureWithoutMemoryForItsPixelsIsOutOfMemory) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    QFile table(QStringLiteral(":/Hintergrund.jpg"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QByteArray jpeg = table.readAll(); // 750 x 550: more than 1 MB of pixels
    EXPECT_TRUE(PassesInChild([] {},
                              [&] {
                                  const char* thrown = "nothing";
                                  // Large blocks from fresh address space, whatever the tests before freed.
                                  mallopt(M_MMAP_THRESHOLD, 64 << 10);
                                  LeaveAddressSpace(Scarce); // too little for the pixels, enough for the decoder
                                  try {
                                      const QImage picture = DecodeJpeg(jpeg);
                                      thrown = picture.isNull() ? "nothing, a null picture" : "nothing, a picture";
                                  } catch (const std::bad_alloc&) {
                                      thrown = "out of memory";
                                  }
                                  LiftAddressSpaceLimit(); // the checks need memory
                                  EXPECT_STREQ(thrown, "out of memory");
                              }));
}

// Even the "Out of memory." box finds no memory: the game goes on without it,
// the failed frame's handler ended there and the next ones run as usual.
struct NoMemoryForABox : ErrorReport {
    int tries = 0;
    void show(const QString&) override {
        ++tries;
        throw std::bad_alloc();
    }
    bool showing() const override { return false; }
};

TEST_F(ScarceMemoryInTheGame, WhenEvenTheOutOfMemoryBoxCannotBeMadeTheGameGoesOn) {
    NoMemoryForABox noBox;
    Services withoutBox = services();
    withoutBox.errors = &noBox;
    TForm1 game(withoutBox);
    random.draws = {630, 430, 0};
    EXPECT_TRUE(PassesInChild([] {},
                              [&] {
                                  game.surface.setOnPresent([](const QRegion&) { throw std::bad_alloc(); });
                                  EXPECT_NO_THROW(game.dispatch([&] { game.LStartGameMouseUp(); }));
                                  EXPECT_EQ(noBox.tries, 1);
                                  EXPECT_TRUE(Shown(game.Status.PAction));
                                  game.surface.setOnPresent([](const QRegion&) {});
                                  game.dispatch([&] { game.FormKeyDown(VkRight); });
                                  const int x = game.S.PlayerX;
                                  EXPECT_NO_THROW(game.dispatchTimer([&] { game.TActionTimer(); }));
                                  EXPECT_EQ(game.S.PlayerX, x + game.S.Speed);
                                  EXPECT_EQ(noBox.tries, 1);
                              }));
    game.TAction->stop();
}

// The error box itself cannot be made (no memory for its text): it does not
// count as open afterwards, so the game's timers are not held back for good.
TEST(ScarceMemory, AnErrorBoxThatCannotBeMadeLeavesNoBoxOpen) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    EXPECT_TRUE(PassesInChild([] {},
                              [&] {
                                  QtErrorReport report;
                                  const QString text(8 << 20, u'x'); // 16 MB
                                  // Should the box be made after all, it is closed at once.
                                  QTimer::singleShot(0, [] {
                                      if (QWidget* box = QApplication::activeModalWidget())
                                          box->close();
                                  });
                                  bool thrown = false;
                                  LeaveAddressSpace(Scarce);
                                  try {
                                      report.show(text);
                                  } catch (const std::bad_alloc&) {
                                      thrown = true;
                                  }
                                  LiftAddressSpaceLimit();
                                  EXPECT_TRUE(thrown);
                                  EXPECT_FALSE(report.showing());
                              }));
}

} // namespace
