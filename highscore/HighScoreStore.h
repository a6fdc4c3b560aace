#pragma once

#include "highscore/HighScoreTable.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/TextHolder.h"

#include <QString>
#include <chrono>

namespace scrubbix {

class Clock;

// How long a store waits for another game to let go of the file's folder before
// it gives up: a store holds it for milliseconds, a slow disk for seconds.
constexpr std::chrono::seconds StoreLockWait(30);

// The high score file and its table as last read: the windows show what it
// holds and ask it whether a result enters, to put one in and to write it back.
class HighScoreStore {
public:
    explicit HighScoreStore(DataLocations locations) : locations_(std::move(locations)) {}

    QString path() const { return locations_.written(HighScoreFile); }

    // Gives the player a copy of their own first (per user only), then reads the
    // file. Players delete the file to clear the table: nothing there at all is
    // five empty slots, and reading creates nothing. Anything there that cannot
    // be read throws "Cannot open file <path>"; the seeding throws as
    // SeedWrittenFile does. After a throw the table is as it was.
    void load();

    // Whether a result enters the table as last loaded; throws
    // "'<text>' is not a valid integer value" for points that are no number.
    bool qualifies(int points) const { return Qualifies(lines_, points); }

    // The lock on the file's folder that a store holds from its reading to its
    // replacement, so that games storing at the same moment take turns. One try,
    // never waiting: busy() while another game stores, and the caller tries again.
    // Per user, the folder is made first, so that there is a folder to lock.
    FolderLock lockForStore() const;

    // Stores a result into the file as it is now, so that a result another game
    // stored since this one's last load stays: with `lock` taken from lockForStore
    // and not busy, reads the file afresh, puts the result in at its rank and
    // writes the file. Returns the rank, or 0 when the fresh table no longer
    // admits the result (other games filled the top five meanwhile); then nothing
    // is written. Throws as load(), insert() and save() do.
    int store(const FolderLock& lock, const QString& name, int points, const Clock& clock);

    // Puts a result in at its rank, the ranks below it moving down, dated with the
    // clock's present moment; returns the rank. Points that are no number throw
    // before anything changes. The file is written by save().
    int insert(const QString& name, int points, const Clock& clock);

    // Replaces the file whole; throws "Cannot create file <path>", the file left as it was.
    // Per user, the file's folder is made first where it is missing.
    void save() const { lines_.saveToFile(PathForWriting(locations_, HighScoreFile)); }

    const TextHolder& table() const { return lines_; }
    QString name(int rank) const { return lines_.line(NameLine(rank)); }
    QString points(int rank) const { return lines_.line(PointsLine(rank)); }
    QString date(int rank) const { return lines_.line(DateLine(rank)); }

private:
    DataLocations locations_;
    TextHolder lines_;
};

} // namespace scrubbix
