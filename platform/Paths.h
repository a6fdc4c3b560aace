#pragma once

#include <QString>

namespace scrubbix {

// The program's directory with exactly one trailing separator.
QString AppDirFrom(const QString& executableFilePath);

// Joins AppDir and one of the game's backslash relative paths ("Sounds\Menu Move.wav").
QString DataPath(const QString& appDir, const QString& relativePath);

// The two files the game writes, by their relative paths: the language choice
// and the five best results, beside the program or in the player's own folder.
inline const QString LanguageFileName = QStringLiteral("Language\\Language.sbx");
inline const QString HighScoreFile = QStringLiteral("High Score\\High Score.sbx");

// Where the game's files lie, decided once at start-up and handed to both
// windows. Pictures, sounds and help texts are always read beside the program.
// The two files the game writes ("Language\Language.sbx", "High Score\High
// Score.sbx") lie there too when the program's folder can be written; in a
// system-wide install they lie in the player's own data folder instead, under
// the same relative paths.
struct DataLocations {
    QString programDir; // AppDir
    QString writtenDir; // programDir, or the per-user folder, one trailing separator
    bool perUser = false;

    QString read(const QString& relativePath) const { return DataPath(programDir, relativePath); }
    QString written(const QString& relativePath) const { return DataPath(writtenDir, relativePath); }
};

// The system's access(), or a stand-in for it.
using AccessCall = int (*)(const char* path, int mode);

// True when the game's written files stay beside the program: its Language and
// High Score folders are folders this process can write, or one of them is
// missing and the program's folder itself can be written (the game's own
// missing-folder errors then name the files beside the program). Anything else
// (a read-only file system, root's folders for a player) is not writable.
bool ProgramFolderWritable(const QString& programDir, AccessCall access);

// The per-user folder: $XDG_DATA_HOME/scrubbix/ where that is an absolute path,
// otherwise $HOME/.local/share/scrubbix/, the home folder taken from the user
// database when HOME is unset or empty.
QString PerUserDir();

// The running program's file, as the system names it, byte for byte: a
// program folder whose name is no UTF-8 is found all the same.
QString ExecutableFilePath();

// Beside the program when its folder can be written, otherwise per user.
DataLocations DataLocationsFor(const QString& programDir, bool programFolderWritable);
DataLocations DecideDataLocations(const QString& executableFilePath);

// Gives the player a written file of their own before its first use: copies the
// program folder's copy into the per-user folder (creating the folder) when the
// player has none yet. Nothing to do beside the program, for a file the player
// already has (anything at that name, even a dangling link), or when nothing is
// there in the program folder either.
// Throws "Cannot open file <program folder's copy>" or "Cannot create file <per-user file>".
void SeedWrittenFile(const DataLocations& locations, const QString& relativePath);

// The file a write of a written file goes to. Per user, its folder (and the
// per-user folder) is made first when missing, with the usual mode; beside the
// program nothing is made. Throws "Cannot create file <per-user file>".
QString PathForWriting(const DataLocations& locations, const QString& relativePath);

// True when nothing at all has that name, not even a broken link: the file, or a
// folder on its way, is missing. Something there that cannot be read is not.
bool NothingAt(const QString& path);

} // namespace scrubbix
