#include "platform/QtServices.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMessageBox>
#include <QSoundEffect>
#include <QThread>
#include <QTime>
#include <QUrl>
#include <QtEndian>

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

void QtSound::play(const QString& path) {
    if (current_) {
        current_->stop();
        current_ = nullptr;
    }
    if (!haveDevice_ || !QFileInfo(path).isFile())
        return;
    current_ = effectFor(path);
    current_->play();
}

void QtSound::playToEnd(const QString& path) {
    play(path);
    if (!current_)
        return;
    // Without a device isPlaying() can stay true for ever: bound the wait by the file's length.
    const int length = WavDurationMs(path);
    QDeadlineTimer deadline(qMax(0, length) + 300);
    QDeadlineTimer minimum(qMax(0, length));
    while (!deadline.hasExpired() && (!minimum.hasExpired() || current_->isPlaying())) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(5);
    }
}

int WavDurationMs(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.read(1 << 16);
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return -1;
    quint32 byteRate = 0;
    qsizetype pos = 12;
    while (pos + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + pos + 4);
        if (id == "fmt " && pos + 20 <= bytes.size())
            byteRate = qFromLittleEndian<quint32>(bytes.constData() + pos + 16);
        if (id == "data")
            return byteRate ? int(qint64(size) * 1000 / byteRate) : -1;
        pos += 8 + size + (size & 1);
    }
    return -1;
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
