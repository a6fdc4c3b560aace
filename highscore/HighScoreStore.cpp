/*
 * Connects the table functions to the file and the clock, and remembers the rank of the last
 * insert.
 */
#include "highscore/HighScoreStore.h"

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

int HighScoreStore::insert(const QString& name, int points, const Clock& clock) {
    // Taken first, because a stored line that is no number throws here.
    const int rank = RankFor(lines_, points);
    MoveDownFrom(lines_, rank);
    WriteEntry(lines_, rank, name, points, clock.dateText(clock.now()));
    newEntryRank_ = rank;
    return rank;
}

} // namespace scrubbix
