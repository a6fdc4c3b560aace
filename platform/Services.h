#pragma once

#include "game/Random.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include <QDateTime>
#include <QString>

namespace scrubbix {

// What the game asks of the system. Each has one real implementation on Qt and,
// where tests need it, a recording double (tests/Doubles.h). The error report
// is platform/Error.h's, beside the error it shows.

class Sound {
public:
    virtual ~Sound() = default;
    // Starts a WAV file and returns at once; stops the sound still playing.
    // A missing file or no audio device is silent, never an error.
    virtual void play(const QString& path) = 0;
    // Plays a WAV file to its end before returning.
    virtual void playToEnd(const QString& path) = 0;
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

struct Services {
    Sound* sound = nullptr;
    ErrorReport* errors = nullptr;
    Random* random = nullptr;
    Clock* clock = nullptr;
    UrlOpener* url = nullptr;
    DataLocations locations; // AppDir, and where the two written files lie
};

} // namespace scrubbix
