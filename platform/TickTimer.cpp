/*
 * Ticks come from a single-shot timer aimed at an absolute due time, so rounding does not add up.
 * start() and a return to the active state set that time one period ahead. A timeout moves it on,
 * emits tick() and arms the next wait.
 */
#include "platform/TickTimer.h"

#include <QGuiApplication>

namespace scrubbix {

TickTimer::TickTimer(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TickTimer::onTimeout);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &TickTimer::onApplicationStateChanged);
    monotonic_.start();
}

bool TickTimer::applicationActive() const {
    return activeQuery_ ? activeQuery_() : QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void TickTimer::start() {
    if (enabled_)
        return;
    enabled_ = true;
    restartCounting();
}

void TickTimer::stop() {
    enabled_ = false;
    timer_.stop();
}

void TickTimer::restartCounting() {
    nextDueNs_ = now() + PeriodNs;
    schedule();
}

void TickTimer::schedule() {
    if (!enabled_ || !applicationActive()) {
        timer_.stop();
        return;
    }
    const qint64 waitNs = nextDueNs_ - now();
    // Rounded up to whole milliseconds, at least 1: 16,666,666 ns left waits 17 ms.
    timer_.start(int(qMax<qint64>(1, (waitNs + 999'999) / 1'000'000)));
}

void TickTimer::onTimeout() {
    if (!enabled_)
        return;
    const qint64 nowNs = now();
    // A wake-up at most 0.5 ms early counts as due.
    if (nowNs + 500'000 < nextDueNs_) { // woken early: wait for the rest
        schedule();
        return;
    }
    nextDueNs_ += PeriodNs;
    if (nextDueNs_ <= nowNs) // fell behind: no catch-up
        nextDueNs_ = nowNs + PeriodNs;
    // The due time is settled before this, so a handler that calls stop() and start() keeps its
    // fresh one.
    emit tick();
    schedule(); // the handler may have stopped the timer
}

void TickTimer::onApplicationStateChanged(Qt::ApplicationState state) {
    if (!enabled_)
        return;
    if (state == Qt::ApplicationActive)
        restartCounting();
    else
        timer_.stop();
}

} // namespace scrubbix
