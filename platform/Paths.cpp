#include "platform/Paths.h"

#include "platform/Error.h"
#include "platform/FileNames.h"
#include "platform/Files.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

bool ProgramFolderWritable(const QString& programDir, AccessCall access) {
    // access() answers for this process as it is: a read-only file system, or
    // folders owned by root for an ordinary player, count as not writable.
    const auto writable = [access](const QString& folder) {
        return access(FileNameBytes(folder).constData(), W_OK | X_OK) == 0;
    };
    bool missing = false;
    for (const QString& file : {LanguageFileName, HighScoreFile}) {
        const QString folder = programDir + file.section(u'\\', 0, 0);
        if (NothingAt(folder))
            missing = true;
        else if (!IsFolder(folder) || !writable(folder))
            return false;
    }
    // A folder the program lacks is the game's own missing-folder error, beside
    // the program, as long as the program's folder itself can be written.
    return !missing || writable(programDir);
}

namespace {

// An absolute folder without trailing separators; the root stays empty so that
// joining "/name" to it never doubles the separator.
QString JoinBase(QString folder) {
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString HomeFolder() {
    // Byte for byte: a name that is no UTF-8 is the player's real folder all the same.
    QString home = FileNameText(qgetenv("HOME"));
    if (!home.isEmpty())
        return home;
    // Without HOME the user database knows the home folder.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return FileNameText(found->pw_dir);
    return QStringLiteral("/");
}

} // namespace

QString PerUserDir() {
    // A relative data home would depend on the working folder; it is ignored.
    QString base = FileNameText(qgetenv("XDG_DATA_HOME"));
    if (!base.startsWith(u'/'))
        base = JoinBase(HomeFolder()) + QStringLiteral("/.local/share");
    return JoinBase(base) + QStringLiteral("/scrubbix/");
}

QString ExecutableFilePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return QCoreApplication::applicationFilePath();
        if (std::size_t(n) < buffer.size())
            return FileNameText(QByteArray(buffer.data(), n));
        buffer.resize(buffer.size() * 2);
    }
}

DataLocations DataLocationsFor(const QString& programDir, bool programFolderWritable) {
    if (programFolderWritable)
        return {programDir, programDir, false};
    return {programDir, PerUserDir(), true};
}

DataLocations DecideDataLocations(const QString& executableFilePath) {
    const QString programDir = AppDirFrom(executableFilePath);
    return DataLocationsFor(programDir, ProgramFolderWritable(programDir, ::access));
}

void SeedWrittenFile(const DataLocations& locations, const QString& relativePath) {
    if (!locations.perUser)
        return;
    const QString target = locations.written(relativePath);
    const QString source = locations.read(relativePath);
    // Anything of the player's own at that name, a dangling link or a folder
    // that cannot be searched included, is theirs: never replaced. A plain file
    // where a folder belongs holds nothing of theirs; the copy then reports it.
    struct stat own {};
    if (::lstat(FileNameBytes(target).constData(), &own) == 0 || (errno != ENOENT && errno != ENOTDIR) ||
        NothingAt(source))
        return;
    // Read first: a copy that cannot be read leaves nothing half-made behind.
    const QByteArray bytes = ReadFileCapped(source, TextFileCap);
    if (!MakeFolders(FolderOf(target)))
        throw GameError::cannotCreate(target);
    WriteFileSafely(target, bytes);
}

QString PathForWriting(const DataLocations& locations, const QString& relativePath) {
    QString target = locations.written(relativePath);
    // The player's folder is theirs to be made, whatever the program's folder holds;
    // beside the program a missing folder stays the game's own error.
    if (locations.perUser && !MakeFolders(FolderOf(target)))
        throw GameError::cannotCreate(target);
    return target;
}

bool NothingAt(const QString& path) {
    struct stat st {};
    return ::lstat(FileNameBytes(path).constData(), &st) != 0 && errno == ENOENT;
}

} // namespace scrubbix
