/*
 * Reads the high score file into lines_ and enters new results while other games may be storing
 * too. A caller takes lockForStore, checks busy() and hands the lock to store, which reads, tests,
 * inserts and writes under it.
 */
#include "highscore/HighScoreStore.h"

#include "platform/Error.h"
#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/Services.h"

namespace scrubbix {

void HighScoreStore::load() {
    SeedWrittenFile(locations_, HighScoreFile);
    const QString file = path();
    if (NothingAt(file))
        lines_ = EmptyTable();
    else
        lines_.loadFromFile(file);
}

FolderLock HighScoreStore::lockForStore() const {
    const QString target = locations_.written(HighScoreFile);
    // A folder that cannot be made is reported by the store itself.
    if (locations_.perUser)
        MakeFolders(FolderOf(target));
    return FolderLock(FolderOf(target));
}

int HighScoreStore::store(const FolderLock& lock, const QString& name, int points, const Clock& clock) {
    const QString target = PathForWriting(locations_, HighScoreFile);
    if (lock.busy()) // never written while another game stores
        throw GameError::cannotCreate(target);
    load();
    if (!qualifies(points))
        return 0;
    const int rank = insert(name, points, clock);
    lines_.saveToFile(target);
    return rank;
}

int HighScoreStore::insert(const QString& name, int points, const Clock& clock) {
    // The rank is found before entries move, as moving changes the points compared. For rank 3,
    // entries 4 and 3 go to 5 and 4, then rank 3 is overwritten.
    const int rank = RankFor(lines_, points);
    MoveDownFrom(lines_, rank);
    WriteEntry(lines_, rank, name, points, clock.dateText(clock.now()));
    return rank;
}

} // namespace scrubbix
