#include "platform/Files.h"

#include "platform/Error.h"
#include "platform/FileNames.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utility>

namespace scrubbix {

bool IsFolder(const QString& path) {
    struct stat st {};
    return ::stat(FileNameBytes(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolders(const QString& folder) {
    const QByteArray path = FileNameBytes(folder);
    for (qsizetype end = path.indexOf('/', 1);; end = path.indexOf('/', end + 1)) {
        const QByteArray part = end < 0 ? path : path.left(end);
        if (!part.isEmpty() && ::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return false;
        if (end < 0)
            break;
    }
    return IsFolder(folder);
}

FileCalls SystemFileCalls() {
    return {
        [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        ::read,
        ::write,
        ::fsync,
        ::close,
        ::rename,
        [](const char* path, struct stat* st) { return ::stat(path, st); },
        [](int fd, struct stat* st) { return ::fstat(fd, st); },
        [] {
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
        },
    };
}

FileCalls& CurrentFileCalls() {
    static FileCalls calls = SystemFileCalls();
    return calls;
}

namespace {

const FileCalls& Sys() { return CurrentFileCalls(); }

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            Sys().close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and tells whether the kernel reported no error.
    bool close() {
        const int fd = std::exchange(fd_, -1);
        return Sys().close(fd) == 0;
    }

private:
    int fd_;
};

FileStamp StampFrom(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

bool Readable(const struct stat& st, qint64 cap) { return S_ISREG(st.st_mode) && st.st_size <= cap; }

// The whole bytes of the file up to `limit`; false on a read error.
bool ReadUpTo(int fd, qint64 expected, qint64 limit, QByteArray& out) {
    qint64 capacity = std::min(std::max<qint64>(expected, 0) + 1, limit);
    out.resize(capacity);
    qint64 total = 0;
    while (total < limit) {
        if (total == capacity) {
            capacity = std::min(capacity * 2, limit);
            out.resize(capacity);
        }
        const ssize_t n = Sys().read(fd, out.data() + total, std::size_t(capacity - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        total += n;
    }
    out.resize(total);
    return true;
}

QByteArray ReadChecked(const QString& path, qint64 cap, qint64 limit, FileStamp* stamp) {
    const QByteArray name = FileNameBytes(path);
    struct stat st {};
    // Looked at before opening, so that a device is never opened and a FIFO never waited on.
    if (name.isEmpty() || Sys().stat(name.constData(), &st) != 0 || !Readable(st, cap))
        throw GameError::cannotOpen(path);
    // Non-blocking, should a FIFO take the file's place in between; fstat sees what was opened.
    Descriptor fd(Sys().open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    if (fd.get() < 0 || Sys().fstat(fd.get(), &st) != 0 || !Readable(st, cap))
        throw GameError::cannotOpen(path);
    // A file that grows while it is read is read to the cap and one byte more, never further.
    QByteArray bytes;
    if (!ReadUpTo(fd.get(), st.st_size, limit, bytes) || bytes.size() > cap)
        throw GameError::cannotOpen(path);
    if (stamp)
        *stamp = StampFrom(st);
    return bytes;
}

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = Sys().write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // a full disk, a file size limit, an I/O error
        done += n;
    }
    return true;
}

// A file system that cannot sync (EINVAL) has nothing more to write out.
bool Flushed(int fd) { return Sys().fsync(fd) == 0 || errno == EINVAL; }

bool ProcessGone(qint64 pid) { return pid > 0 && pid <= INT_MAX && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

// Removes the temporary files of this file that no running write owns: those
// of processes that have ended, and this process's own.
void RemoveStaleTemporaries(const QByteArray& folder, const QString& fileName) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const QString prefix = TemporaryNameFor(fileName, 0).chopped(5); // ".<name>."
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = FileNameText(entry->d_name);
        if (!name.startsWith(prefix) || !name.endsWith(QLatin1String(".tmp")))
            continue;
        bool number = false;
        const qint64 pid = QStringView(name).sliced(prefix.size(), name.size() - prefix.size() - 4).toLongLong(&number);
        if (!number || name != TemporaryNameFor(fileName, pid) || !(pid == ::getpid() || ProcessGone(pid)))
            continue;
        const QByteArray path = folder + '/' + entry->d_name;
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.constData());
    }
    ::closedir(dir);
}

} // namespace

bool StampOf(const QString& path, FileStamp* stamp) {
    struct stat st {};
    const QByteArray name = FileNameBytes(path);
    if (name.isEmpty() || Sys().stat(name.constData(), &st) != 0)
        return false;
    *stamp = StampFrom(st);
    return true;
}

bool StampSettled(const FileStamp& stamp) { return Sys().nowNs() - stamp.changedNs > SettledAfterNs; }

QByteArray ReadFileCapped(const QString& path, qint64 cap, FileStamp* stamp) {
    return ReadChecked(path, cap, cap + 1, stamp);
}

QString TemporaryNameFor(const QString& fileName, qint64 pid) {
    return u'.' + fileName + u'.' + QString::number(pid) + QLatin1String(".tmp");
}

FolderLock::FolderLock(const QString& folder) {
    const int fd = ::open(FileNameBytes(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked == 0) {
        fd_ = fd;
        return;
    }
    busy_ = errno == EWOULDBLOCK;
    ::close(fd);
}

FolderLock::~FolderLock() {
    if (fd_ >= 0)
        ::close(fd_); // closing the folder lets go of the lock
}

void WriteFileSafely(const QString& path, const QByteArray& bytes) {
    QByteArray target = FileNameBytes(path);
    if (target.isEmpty())
        throw GameError::cannotCreate(path);
    // A link is followed: the file it names is replaced, the link stays.
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* resolved = ::realpath(target.constData(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    const bool exists = Sys().stat(target.constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        throw GameError::cannotCreate(path);
    // Replacing by rename would get past a read-only file; it must stay as it is.
    if (exists && (!S_ISREG(st.st_mode) || ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0))
        throw GameError::cannotCreate(path);

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QString fileName = FileNameText(target.mid(slash + 1));
    RemoveStaleTemporaries(folder, fileName);
    const QByteArray temporary = folder + '/' + FileNameBytes(TemporaryNameFor(fileName, ::getpid()));

    Descriptor fd(Sys().open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666));
    if (fd.get() < 0)
        throw GameError::cannotCreate(path);
    bool ok = true;
    if (exists) {
        // Root writing a player's file leaves it the player's.
        if (::geteuid() == 0 && (st.st_uid != 0 || st.st_gid != 0))
            ok = ::fchown(fd.get(), st.st_uid, st.st_gid) == 0;
        ok = ok && ::fchmod(fd.get(), st.st_mode & 07777) == 0;
    }
    // Every write, the flush to disk and the close are checked before the file is replaced.
    ok = ok && WriteAll(fd.get(), bytes) && Flushed(fd.get());
    ok = fd.close() && ok;
    ok = ok && Sys().rename(temporary.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
        throw GameError::cannotCreate(path);
    }
    // The new name itself reaches the disk with the folder.
    Descriptor dir(Sys().open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (dir.get() >= 0)
        Sys().fsync(dir.get());
}

} // namespace scrubbix
