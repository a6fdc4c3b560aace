#include "platform/Paths.h"

#include "platform/Error.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace scrubbix {

QString AppDirFrom(const QString& executableFilePath) {
    QString dir = QFileInfo(executableFilePath).absolutePath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

QString DataPath(const QString& appDir, const QString& relativePath) {
    QString rel = relativePath;
    rel.replace(u'\\', u'/');
    return appDir + rel;
}

bool ProgramFolderWritable(const QString& programDir) {
    // access() answers for this process as it is: a read-only file system, or
    // folders owned by root for an ordinary player, count as not writable.
    for (const char* folder : {"Language", "High Score"}) {
        const QByteArray path = QFile::encodeName(programDir + QLatin1String(folder));
        if (::access(path.constData(), W_OK | X_OK) != 0 || !QFileInfo(programDir + QLatin1String(folder)).isDir())
            return false;
    }
    return true;
}

QString PerUserDir() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir + QStringLiteral("scrubbix/");
}

DataLocations DataLocationsFor(const QString& programDir, bool programFolderWritable) {
    if (programFolderWritable)
        return {programDir, programDir, false};
    return {programDir, PerUserDir(), true};
}

DataLocations DecideDataLocations(const QString& executableFilePath) {
    const QString programDir = AppDirFrom(executableFilePath);
    return DataLocationsFor(programDir, ProgramFolderWritable(programDir));
}

void SeedWrittenFile(const DataLocations& locations, const QString& relativePath) {
    if (!locations.perUser)
        return;
    const QString target = locations.written(relativePath);
    const QString source = locations.read(relativePath);
    // A file, link or folder of the player's own is theirs; never replaced.
    const QFileInfo own(target);
    if (own.exists() || own.isSymLink() || !QFileInfo::exists(source))
        return;
    // Read first: a copy that cannot be read leaves nothing half-made behind.
    const QByteArray bytes = ReadFileCapped(source, TextFileCap);
    if (!QDir().mkpath(own.absolutePath()))
        throw GameError::cannotCreate(target);
    WriteFileSafely(target, bytes);
}

bool NothingAt(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT;
}

} // namespace scrubbix
