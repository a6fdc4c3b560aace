#pragma once

#include "game/Random.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace scrubbix {

// What the game asks of the system. Each has one real implementation on Qt and,
// where tests need it, a recording double (tests/Doubles.h).

class Sound {
public:
    virtual ~Sound() = default;
    // Starts a WAV file and returns at once; stops the sound still playing.
    // A missing file or no audio device is silent, never an error.
    virtual void play(const QString& path) = 0;
    // Plays a WAV file to its end before returning.
    virtual void playToEnd(const QString& path) = 0;
};

class ErrorReport {
public:
    virtual ~ErrorReport() = default;
    // The message box titled "Scrubbix!" with an error icon; the text gets a full stop.
    virtual void show(const QString& text) = 0;
    // True while a box is open: the game stands still under it.
    virtual bool showing() const = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // The date line of a high score: regional short date, then the long time
    // unless it is exactly 00:00:00.
    virtual QString dateText(const QDateTime& moment) const = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QString& address) = 0; // hands it to the desktop, never waits
};

// Runs a handler as the event loop does: a GameError ends it there and is shown.
void RunReported(ErrorReport& errors, const std::function<void()>& handler);

struct Services {
    Sound* sound = nullptr;
    ErrorReport* errors = nullptr;
    Random* random = nullptr;
    Clock* clock = nullptr;
    UrlOpener* url = nullptr;
    DataLocations locations; // AppDir, and where the two written files lie
};

} // namespace scrubbix
