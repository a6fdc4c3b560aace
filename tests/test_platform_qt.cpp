// The real Qt implementations of the platform layer.
#include "platform/QtServices.h"
#include "platform/TickTimer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace scrubbix;

namespace {

bool gActive = true;

void SetApplicationState(Qt::ApplicationState state) {
    gActive = state == Qt::ApplicationActive;
    emit qGuiApp->applicationStateChanged(state);
}

int TicksDuring(TickTimer& timer, int ms) {
    int ticks = 0;
    const auto c = QObject::connect(&timer, &TickTimer::tick, [&] { ++ticks; });
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(c);
    return ticks;
}

TEST(TickTimer, StandsStillWhileTheApplicationIsInactiveAndDoesNotCatchUp) {
    SetApplicationState(Qt::ApplicationActive);
    TickTimer timer;
    timer.setActiveQuery([] { return gActive; });
    timer.start();
    EXPECT_GT(TicksDuring(timer, 200), 0);

    SetApplicationState(Qt::ApplicationInactive);
    EXPECT_EQ(TicksDuring(timer, 300), 0);
    EXPECT_TRUE(timer.isActive()) << "on, but not firing";

    SetApplicationState(Qt::ApplicationActive);
    // 300 ms missed would be 18 ticks; coming back counts afresh.
    EXPECT_LE(TicksDuring(timer, 50), 5);
    timer.stop();
    EXPECT_EQ(TicksDuring(timer, 100), 0);
}

TEST(ErrorReport, ShowsOneModalBoxTitledScrubbixWithAnErrorIconAndAFullStop) {
    QtErrorReport report;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool showingInside = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        showingInside = report.showing();
        box->accept();
    });
    report.show("Cannot open file /x/<b>y</b>");
    EXPECT_EQ(title, "Scrubbix!");
    EXPECT_EQ(text, "Cannot open file /x/<b>y</b>.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(showingInside);
    EXPECT_FALSE(report.showing());
}

TEST(Sound, AMissingFileIsSilentAndNotAnError) {
    QtSound sound;
    EXPECT_NO_THROW(sound.play("/nonexistent/Sounds/Point.wav"));
    EXPECT_NO_THROW(sound.playToEnd("/nonexistent/Sounds/Menu Click.wav"));
    EXPECT_EQ(WavDurationMs(QStringLiteral(SCRUBBIX_SOURCE_DIR "/data/Sounds/Menu Click.wav")) > 0, true);
    EXPECT_EQ(WavDurationMs("/nonexistent.wav"), -1);
}

TEST(Random, DrawsStayWithinTheirRange) {
    TimeSeededRandom random;
    bool seen[7] = {};
    for (int i = 0; i < 2000; ++i) {
        const int d = random.random(7);
        ASSERT_GE(d, 0);
        ASSERT_LT(d, 7);
        seen[d] = true;
        if (i % 100 == 0)
            random.reseed();
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
    EXPECT_EQ(random.random(1), 0);
}

} // namespace
