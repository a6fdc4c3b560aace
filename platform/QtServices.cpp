#include "platform/QtServices.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QMediaDevices>
#include <QMessageBox>
#include <QSoundEffect>
#include <QThread>
#include <QTime>
#include <QUrl>

#include <algorithm>

namespace scrubbix {

QtSound::QtSound() { haveDevice_ = !QMediaDevices::audioOutputs().isEmpty(); }

QtSound::~QtSound() { qDeleteAll(effects_); }

QSoundEffect* QtSound::effectFor(const QString& path) {
    if (auto it = effects_.find(path); it != effects_.end())
        return *it;
    auto* effect = new QSoundEffect;
    effect->setSource(QUrl::fromLocalFile(path));
    effects_.insert(path, effect);
    return effect;
}

void QtSound::stopCurrent() {
    if (current_) {
        current_->stop();
        current_ = nullptr;
    }
}

WavInfo QtSound::headerOf(const QString& path) {
    FileStamp stamp;
    if (!StampOf(path, &stamp))
        return WavInfo(); // missing: silent
    if (auto it = headers_.constFind(path); it != headers_.constEnd() && it->stamp == stamp)
        return it->info;
    const WavInfo info = ReadWavInfo(path);
    headers_.insert(path, {stamp, info});
    return info;
}

void QtSound::play(const QString& path) { start(path, headerOf(path)); }

void QtSound::start(const QString& path, const WavInfo& info) {
    stopCurrent();
    // A file Qt's decoder could choke on is silent, like a missing one.
    if (!haveDevice_ || !info.playable)
        return;
    current_ = effectFor(path);
    current_->play();
}

void QtSound::playToEnd(const QString& path) {
    const WavInfo info = headerOf(path);
    start(path, info);
    if (!current_)
        return;
    // Without a device isPlaying() can stay true for ever: the wait is bounded
    // by the sound's own length, and by MaxPlayToEndMs for a long one.
    QDeadlineTimer deadline(std::min<qint64>(info.durationMs(), MaxPlayToEndMs));
    bool started = false;
    while (!deadline.hasExpired() && current_->status() != QSoundEffect::Error) {
        if (current_->isPlaying())
            started = true;
        else if (started)
            break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(5);
    }
}

void QtErrorReport::show(const QString& text) {
    showing_ = true;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Scrubbix!"), text + u'.', QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
    showing_ = false;
}

int TimeSeededRandom::random(int n) {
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
