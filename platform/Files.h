#pragma once

#include <QByteArray>
#include <QString>

namespace scrubbix {

// The largest file the game reads, by kind. Every delivered file fits many
// times over: texts are under 2 KiB, bitmaps under 8 KiB, sounds under 300 KiB.
constexpr qint64 TextFileCap = qint64(1) << 20;    // 1 MiB
constexpr qint64 PictureFileCap = qint64(4) << 20; // 4 MiB
constexpr qint64 SoundFileCap = qint64(8) << 20;   // 8 MiB

// Reads a whole file. Only a regular file (links followed) of at most cap bytes
// is read; anything else (missing, a FIFO, a device, a directory, too large)
// throws "Cannot open file <path>" at once, without waiting or reading it.
QByteArray ReadFileCapped(const QString& path, qint64 cap);

// The first `limit` bytes of a file that ReadFileCapped would read, and its
// size; the rest is not read. Throws as ReadFileCapped does.
QByteArray ReadFileHead(const QString& path, qint64 cap, qint64 limit, qint64* size);

// Replaces a file whole or not at all: the new bytes go to a temporary file
// beside it, every write and the flush to disk are checked, and only then does
// it take the file's place, with the old file's permission bits. On any failure
// (a full disk, a read-only file, a directory in its place) the temporary file
// is removed, the old file stays byte for byte, and it throws
// "Cannot create file <path>". Temporary files that an interrupted earlier
// write of this file left behind are removed first.
void WriteFileSafely(const QString& path, const QByteArray& bytes);

// The name of the temporary file a write of `fileName` by process `pid` uses
// in the same folder.
QString TemporaryNameFor(const QString& fileName, qint64 pid);

} // namespace scrubbix
