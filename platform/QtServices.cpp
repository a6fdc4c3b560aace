#include "platform/QtServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTime>
#include <QUrl>

namespace scrubbix {

void QtErrorReport::show(const QString& text) {
    // Open only while the box is: a box that cannot be made (no memory for it)
    // must not hold the game's timers back for good.
    showing_ = true;
    const auto closed = qScopeGuard([this] { showing_ = false; });
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Scrubbix!"), text + u'.', QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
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
