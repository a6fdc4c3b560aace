#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

namespace scrubbix {

// The game tick: 60 ticks a second whatever the screen's refresh rate, at most
// one a millisecond, none while the application is inactive, and no catch-up
// after a pause.
class TickTimer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 PeriodNs = 1'000'000'000 / 60;

    explicit TickTimer(QObject* parent = nullptr);
    // Tests stand in for the application's state and for the clock (nanoseconds
    // from any fixed start), and call wake() where the system timer's wait would
    // end: it does what a timeout does, if a wait is pending.
    void setActiveQuery(std::function<bool()> query) { activeQuery_ = std::move(query); }
    void setClock(std::function<qint64()> nowNs) { clock_ = std::move(nowNs); }
    void wake() {
        if (timer_.isActive())
            onTimeout();
    }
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
    bool applicationActive() const;

    qint64 now() const { return clock_ ? clock_() : monotonic_.nsecsElapsed(); }

    QTimer timer_;
    QElapsedTimer monotonic_;
    std::function<qint64()> clock_;
    qint64 nextDueNs_ = 0;
    bool enabled_ = false;
    std::function<bool()> activeQuery_;
};

} // namespace scrubbix
