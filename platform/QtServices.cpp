/*
 * Thin Qt implementations of the error box, the random draws and the link opener, which share no
 * state with one another.
 */
#include "platform/QtServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTime>
#include <QUrl>

namespace scrubbix {

void QtErrorReport::show(const QString& text) {
    // Set before exec(), whose nested event loop keeps delivering timers and events that may ask
    // showing() meanwhile.
    showing_ = true;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Scrubbix!"), text + u'.', QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
    showing_ = false;
}

int TimeSeededRandom::random(int n) {
    // The distribution needs 0 <= n - 1; random(6) draws 0 to 5.
    if (n <= 1)
        return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

void TimeSeededRandom::reseed() { engine_.seed(std::uint32_t(QTime::currentTime().msecsSinceStartOfDay())); }

void DesktopUrlOpener::open(const QString& address) {
    QUrl url = QUrl::fromUserInput(address);
    QDesktopServices::openUrl(url);
}

} // namespace scrubbix
