#pragma once

#include "platform/TextHolder.h"

#include <QString>

namespace scrubbix {

// The high score file: five ranks of three lines each (name, points, date),
// rank 1 on lines 0 to 2 down to rank 5 on lines 12 to 14.
constexpr int RankCount = 5;
constexpr int NameLine(int rank) { return 3 * rank - 3; }
constexpr int PointsLine(int rank) { return 3 * rank - 2; }
constexpr int DateLine(int rank) { return 3 * rank - 1; }

// Five empty slots: fifteen lines of "-", as the game is delivered.
TextHolder EmptyTable();

// Points as they are compared: "-" marks an empty slot and counts as 0;
// anything else must be a whole number or it throws "'<text>' is not a valid integer value".
int StoredPoints(const QString& line);

// A result enters the table only when it beats the fifth rank's points.
bool Qualifies(const TextHolder& lines, int points);

// The best rank from 1 to 4 whose stored points are lower than the result, else 5.
// Ranks are read from 4 up to 1 and the file is taken as it stands, sorted or not.
int RankFor(const TextHolder& lines, int points);

// Moves the entries from rank on down by one, from the bottom up; the fifth leaves.
void MoveDownFrom(TextHolder& lines, int rank);

// Writes name, points and date into the three lines of rank.
void WriteEntry(TextHolder& lines, int rank, const QString& name, int points, const QString& date);

// A name of the box fits the file: Windows-1252 characters, no line breaks or
// other control characters, so no name can shift the file's lines. The box
// keeps the first NameLength characters left after AllowedNameText.
bool NameCharacterAllowed(QChar c);
QString AllowedNameText(const QString& text);
constexpr int NameLength = 13;

} // namespace scrubbix
