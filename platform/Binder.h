#pragma once

#include "platform/Error.h"
#include "platform/Services.h"

#include <QObject>
#include <functional>

namespace scrubbix {

// Connects a window's controls and timers to its handlers through the error
// boundary: a GameError ends the handler there and is shown, and a timer's tick
// does nothing while an error box is open, so the game stands still under it.
// The handlers stay plain members that tests can call directly.
template <class Window> class Binder {
public:
    Binder(Window& window, ErrorReport& errors) : window_(&window), errors_(&errors) {}

    // Through RunReported (platform/Error.h).
    void run(const std::function<void()>& handler) const { RunReported(*errors_, handler); }
    // The same for a timer's tick.
    void runTimer(const std::function<void()>& handler) const {
        if (!errors_->showing())
            run(handler);
    }

    // A control's signal to a handler that takes the signal's arguments.
    template <class Sender, class Signal, class... Args>
    void event(Sender* sender, Signal signal, void (Window::*handler)(Args...)) const {
        QObject::connect(sender, signal, window_, [binder = *this, handler](Args... args) {
            binder.run([&] { (binder.window_->*handler)(args...); });
        });
    }

    // A timer's signal to its handler.
    template <class Sender, class Signal> void timer(Sender* sender, Signal signal, void (Window::*handler)()) const {
        QObject::connect(sender, signal, window_,
                         [binder = *this, handler] { binder.runTimer([&] { (binder.window_->*handler)(); }); });
    }

private:
    Window* window_;
    ErrorReport* errors_;
};

} // namespace scrubbix
