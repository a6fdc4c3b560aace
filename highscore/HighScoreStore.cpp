#include "highscore/HighScoreStore.h"

#include "platform/FileNames.h"
#include "platform/Files.h"
#include "platform/Services.h"

#include <chrono>

namespace scrubbix {

void HighScoreStore::load() {
    SeedWrittenFile(locations_, HighScoreFile);
    const QString file = path();
    if (NothingAt(file))
        lines_ = EmptyTable();
    else
        lines_.loadFromFile(file);
}

namespace {

// A store holds the lock for milliseconds; a holder that takes longer has stopped.
constexpr std::chrono::milliseconds StoreLockWait(3000);

} // namespace

int HighScoreStore::store(const QString& name, int points, const Clock& clock) {
    // Per user, the folder is made first, so that there is a folder to lock.
    const QString target = PathForWriting(locations_, HighScoreFile);
    const FolderLock lock(FolderOf(target), StoreLockWait);
    load();
    if (!qualifies(points)) {
        newEntryRank_ = 0;
        return 0;
    }
    const int rank = insert(name, points, clock);
    lines_.saveToFile(target);
    return rank;
}

int HighScoreStore::insert(const QString& name, int points, const Clock& clock) {
    const int rank = RankFor(lines_, points);
    MoveDownFrom(lines_, rank);
    WriteEntry(lines_, rank, name, points, clock.dateText(clock.now()));
    newEntryRank_ = rank;
    return rank;
}

} // namespace scrubbix
