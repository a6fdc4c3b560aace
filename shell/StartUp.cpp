/*
 * Prepares the process before the windows exist: how it ends when memory runs out, how many heaps
 * malloc may use, and whether the screen has enough colour depth. The depth check reads the
 * language file itself, so that its message comes in the player's language.
 */
#include "shell/StartUp.h"

#include "platform/Error.h"

#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <malloc.h>
#include <new>
#include <unistd.h>

namespace scrubbix {
namespace {

std::terminate_handler usualTerminate = nullptr;

// Rethrows the pending exception only to learn its type; anything but bad_alloc falls through to
// the earlier handler.
[[noreturn]] void OnTerminate() {
    if (const std::exception_ptr thrown = std::current_exception()) {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::bad_alloc&) {
            // Nothing here may ask for memory.
            static const char line[] = "scrubbix: not enough memory for the game\n";
            // The - 1 leaves out the string's closing zero byte. A failed write changes nothing,
            // as the program ends next.
            [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
            ::_exit(1);
        } catch (...) {
        }
    }
    if (usualTerminate)
        usualTerminate();
    // A terminate handler must not return, so this covers a missing earlier handler or one that
    // comes back.
    std::abort();
}

} // namespace

void EndOnOutOfMemory() {
    const std::terminate_handler before = std::set_terminate(OnTerminate);
    // On a second call the old handler is OnTerminate itself; storing it would make it call itself
    // without end.
    if (before != OnTerminate)
        usualTerminate = before;
}

void UseOneHeap() {
    if (std::getenv("MALLOC_ARENA_MAX") || std::getenv("GLIBC_TUNABLES"))
        return;
    // Limits only heaps made later, so call it before threads start.
    mallopt(M_ARENA_MAX, 1);
}

QString UnusableScreenText(int depth, Language language) {
    if (language == Language::German)
        return QStringLiteral("Scrubbix! kann auf diesem Bildschirm nicht zeichnen: Er hat %1 Bit je Bildpunkt, "
                              "das Spiel braucht mindestens %2. Stelle die Anzeige auf 16 oder 24 Bit um und "
                              "starte das Spiel noch einmal")
            .arg(depth)
            .arg(MinimumScreenDepth);
    // Ends without a full stop because ScreenCanShowTheGame adds one.
    return QStringLiteral("Scrubbix! cannot draw on this screen: it has %1 bits a pixel, and the game needs at "
                          "least %2. Set the display to 16 or 24 bits and start the game again")
        .arg(depth)
        .arg(MinimumScreenDepth);
}

Language LanguageBeforeTheWindows(const DataLocations& locations) {
    LanguageFile file(locations, QString());
    try {
        file.load();
    } catch (const GameError&) {
        return Language::English; // the main window would report it, but there is none
    }
    return file.language().value_or(Language::English);
}

bool ScreenCanShowTheGame(const QScreen* screen, const DataLocations& locations) {
    // A missing screen passes unchecked. Depth 15 passes, 8 does not.
    if (!screen || screen->depth() >= MinimumScreenDepth)
        return true;
    // Standard error only: an error box would be as black as the game's window.
    const QString text = UnusableScreenText(screen->depth(), LanguageBeforeTheWindows(locations));
    std::fprintf(stderr, "scrubbix: %s.\n", text.toLocal8Bit().constData());
    return false;
}

} // namespace scrubbix
