#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace scrubbix {

// The game tick: 60 ticks a second whatever the screen's refresh rate, at most
// one a millisecond, none while the application is inactive, and no catch-up
// after a pause.
class TickTimer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 PeriodNs = 1'000'000'000 / 60;

    explicit TickTimer(QObject* parent = nullptr);
    void start(); // starting a running timer changes nothing
    void stop();
    bool isActive() const { return enabled_; }

signals:
    void tick();

private:
    void onTimeout();
    void onApplicationStateChanged(Qt::ApplicationState state);
    void restartCounting();
    void schedule();
    static bool applicationActive();

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 nextDueNs_ = 0;
    bool enabled_ = false;
};

} // namespace scrubbix
