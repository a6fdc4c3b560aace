#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

namespace scrubbix {

// Whether a folder is there (a link to one counts).
bool IsFolder(const QString& path);

// Makes a folder and the folders on its way, as mkdir -p does; true when it is there.
bool MakeFolders(const QString& folder);

// The largest file the game reads, by kind. Every delivered file fits many
// times over: texts are under 2 KiB, bitmaps under 8 KiB, sounds under 300 KiB.
constexpr qint64 TextFileCap = qint64(1) << 20;    // 1 MiB
constexpr qint64 PictureFileCap = qint64(4) << 20; // 4 MiB
constexpr qint64 SoundFileCap = qint64(8) << 20;   // 8 MiB

// Which file, in which state: equal stamps mean the file has not been
// replaced, rewritten or changed in any other way in between.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0; // any write or change of the file moves it, and nothing can set it back
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file a path names (links followed); false when there is none.
bool StampOf(const QString& path, FileStamp* stamp);

// True when the file last changed long enough ago (SettledAfterNs) that any
// later change gives a different stamp: file systems keep their times in steps
// of up to a few milliseconds (two seconds on some), so a file changed twice
// within one step may keep its stamp.
constexpr qint64 SettledAfterNs = qint64(3) * 1000000000;
bool StampSettled(const FileStamp& stamp);

// Reads a whole file. Only a regular file (links followed) of at most cap bytes
// is read; anything else (missing, a FIFO, a device, a directory, too large)
// throws "Cannot open file <path>" at once, without waiting or reading it.
// `stamp`, when given, receives the stamp of the file that was read.
QByteArray ReadFileCapped(const QString& path, qint64 cap, FileStamp* stamp = nullptr);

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

// An exclusive advisory lock (flock) on a folder, held for the object's life, so
// that the games on this machine take turns at a file in it, from its reading to
// its replacement. One try, never waiting: busy() while another game holds it,
// and the caller tries again later. The kernel lets go when the holder ends,
// however it ends: a game that died holding it never blocks the others. Where
// the folder cannot be opened or locked at all (missing, a file system without
// locks), no game can hold it: the lock is neither held nor busy, and the caller
// goes on without it.
class FolderLock {
public:
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return fd_ >= 0; }
    bool busy() const { return busy_; }

private:
    int fd_ = -1;
    bool busy_ = false;
};

// The system calls that reading, writing and stamping files go through, and the
// wall clock the settled rule reads. The game keeps the system's own; tests put
// failing, recording or coarse-timed ones in their place to show what a failed
// flush, an interrupted read, a growing file or a file system's time step does.
struct FileCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* bytes, size_t count);
    ssize_t (*write)(int fd, const void* bytes, size_t count);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*stat)(const char* path, struct stat* st);
    int (*fstat)(int fd, struct stat* st);
    qint64 (*nowNs)(); // the wall clock in nanoseconds since 1970
};

FileCalls SystemFileCalls();
FileCalls& CurrentFileCalls();

} // namespace scrubbix
