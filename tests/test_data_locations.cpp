#include "Fixture.h"
#include "HighScoreBytes.h"
#include "InChild.h"
#include "ScopedEnv.h"
#include "catalogue/Catalogue.h"
#include "highscore/HighScoreStore.h"
#include "highscore/HighScoreTable.h"
#include "menu/LanguageFile.h"
#include "platform/Error.h"
#include "platform/FileNames.h"
#include "platform/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

const QString LanguageRel = QStringLiteral("Language/Language.sbx");
const QString HighScoreRel = QStringLiteral("High Score/High Score.sbx");

// Every file under a folder with its bytes, to show that nothing there changed.
std::map<QString, QByteArray> Snapshot(const QString& root) {
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(root).relativeFilePath(path)] = ReadBytes(path);
    }
    return files;
}

// A game that ended with five points, stored under a name.
void StoreResult(TForm1& form, const QString& name) {
    form.S.Points = 5;
    form.dispatch([&] { form.HighScoreQualificationTest(); });
    form.Entry.Edit1->setText(name);
    form.dispatch([&] { form.LOKClick(); });
}

class DataLocationsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(player.isValid());
    }
    TForm1& startWith(const DataLocations& locations) {
        Services s = services();
        s.locations = locations;
        form = std::make_unique<TForm1>(s);
        help = std::make_unique<TFormHelp>(s);
        form->setHelpWindow(help.get());
        return *form;
    }
    QTemporaryDir player; // stands in for the player's home and data folders
};

TEST_F(DataLocationsTest, AWritableProgramFolderKeepsBothFilesBesideTheProgram) {
    ScopedEnv xdg("XDG_DATA_HOME", player.path() + QStringLiteral("/xdg"));
    const DataLocations locations = DecideDataLocations(appDir + QStringLiteral("scrubbix"));
    EXPECT_FALSE(locations.perUser);
    EXPECT_EQ(locations.writtenDir, appDir);

    TForm1& form = startWith(locations);
    form.dispatch([&] { form.LGermanClick(); });
    StoreResult(form, QStringLiteral("Anna"));

    EXPECT_TRUE(errors.shown.isEmpty()) << errors.shown.join(u'\n').toStdString();
    EXPECT_EQ(readFile(LanguageRel), "2\r\n");
    EXPECT_TRUE(readFile(HighScoreRel).startsWith("Anna\r\n5\r\n"));
    EXPECT_FALSE(QFileInfo::exists(player.path() + QStringLiteral("/xdg/scrubbix")));
}

// The per-user folder in its different situations, the program folder taken as
// not writable (as it is for a player in a system-wide install).
struct PerUserCase {
    const char* name;
    bool xdgSet;               // XDG_DATA_HOME set, or unset (HOME/.local/share)
    QByteArray ownLanguage;    // the player's language file before the start; empty: none
    QByteArray ownHighScore;   // likewise for the high score file
    bool blocked;              // a plain file stands where the per-user folder belongs
    const char* startCaption;  // START GAME after the start
    QByteArray languageAfter;  // the per-user language file after a switch to German
    QByteArray highScoreAfter; // the start of the per-user high score file after a store
};

const PerUserCase PerUserCases[] = {
    {"XDG_DATA_HOME set: copies made, then written there", true, {}, {}, false, "START GAME", "2\r\n", "Anna\r\n5\r\n"},
    {"XDG_DATA_HOME unset: the folder under HOME", false, {}, {}, false, "START GAME", "2\r\n", "Anna\r\n5\r\n"},
    {"the player's own files are kept, not copied over", true, "1\r\nmine\r\n",
     CrLfLines(QStringList{"Tom", "31", "day"} + Hyphens(12)), false, "START GAME", "2\r\nmine\r\n",
     "Tom\r\n31\r\nday\r\nAnna\r\n5\r\n"},
    {"a per-user folder that cannot be created", true, {}, {}, true, "START GAME", {}, {}},
};

void PrintTo(const PerUserCase& c, std::ostream* os) { *os << c.name; }

class PerUser : public DataLocationsTest, public ::testing::WithParamInterface<PerUserCase> {};

TEST_P(PerUser, WrittenFilesLiveInThePlayersDataFolder) {
    const PerUserCase& c = GetParam();
    const QString xdgRoot = player.path() + QStringLiteral("/xdg");
    const QString home = player.path() + QStringLiteral("/home");
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgSet ? std::optional<QString>(xdgRoot) : std::nullopt);
    ScopedEnv homeEnv("HOME", home);
    const QString perUser =
        (c.xdgSet ? xdgRoot : home + QStringLiteral("/.local/share")) + QStringLiteral("/scrubbix/");
    if (!c.ownLanguage.isEmpty())
        WriteBytes(perUser + LanguageRel, c.ownLanguage);
    if (!c.ownHighScore.isEmpty())
        WriteBytes(perUser + HighScoreRel, c.ownHighScore);
    if (c.blocked)
        WriteBytes(xdgRoot + QStringLiteral("/scrubbix"), "not a folder");
    const auto programBefore = Snapshot(dir.path());

    const DataLocations locations = DataLocationsFor(appDir, false);
    EXPECT_TRUE(locations.perUser);
    EXPECT_EQ(locations.writtenDir, perUser);
    EXPECT_EQ(locations.read(QStringLiteral("Sounds\\Point.wav")), appDir + QStringLiteral("Sounds/Point.wav"));

    TForm1& form = startWith(locations);
    EXPECT_EQ(form.AppDir, appDir) << "pictures, sounds and help texts stay beside the program";
    EXPECT_EQ(form.Menu.LStartGame->text(), c.startCaption);

    if (c.blocked) {
        // Named by the path it was to have; the game goes on in English.
        ASSERT_EQ(errors.shown, QStringList{QStringLiteral("Cannot create file %1.").arg(perUser + LanguageRel)});
        EXPECT_EQ(form.Language, Language::English);
        EXPECT_EQ(Snapshot(dir.path()), programBefore);
        return;
    }
    ASSERT_TRUE(errors.shown.isEmpty()) << errors.shown.join(u'\n').toStdString();
    EXPECT_EQ(ReadBytes(perUser + LanguageRel), c.ownLanguage.isEmpty() ? readFile(LanguageRel) : c.ownLanguage)
        << "seeded from the program folder's copy, or the player's own";

    // The help window follows the file the main window writes.
    help->show();
    EXPECT_EQ(help->HelpLanguage, Language::English);
    form.dispatch([&] { form.LGermanClick(); });
    help->dispatch([&] { help->Timer1Timer(); });
    EXPECT_EQ(help->HelpLanguage, Language::German);
    StoreResult(form, QStringLiteral("Anna"));

    EXPECT_TRUE(errors.shown.isEmpty()) << errors.shown.join(u'\n').toStdString();
    EXPECT_EQ(ReadBytes(perUser + LanguageRel), c.languageAfter);
    EXPECT_TRUE(ReadBytes(perUser + HighScoreRel).startsWith(c.highScoreAfter))
        << ReadBytes(perUser + HighScoreRel).toStdString();
    EXPECT_EQ(Snapshot(dir.path()), programBefore) << "the program folder is never written";
}

INSTANTIATE_TEST_SUITE_P(Cases, PerUser, ::testing::ValuesIn(PerUserCases),
                         [](const ::testing::TestParamInfo<PerUserCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Makes a folder tree read-only for everyone; root still passes, so the
// player's side runs in a child without root's rights.
void MakeReadOnly(const QString& root) {
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList paths{root};
    while (it.hasNext())
        paths << it.next();
    for (const QString& p : paths)
        ::chmod(QFile::encodeName(p).constData(), QFileInfo(p).isDir() ? 0555 : 0444);
}

// In a child: the player's home folder is `home`, and XDG_DATA_HOME unset
// leaves the per-user folder under it. What libraries cache per user (fontconfig
// where the system's font cache is not up to date) goes beside the home, so
// that the home holds only what the game writes.
void LiveAt(const QString& home) {
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(QFileInfo(home).path() + QStringLiteral("/cache")));
    qunsetenv("XDG_DATA_HOME");
}

TEST_F(DataLocationsTest, AReadOnlyProgramFolderSendsAnOrdinaryPlayersFilesToTheirOwnFolder) {
    // Everyone may look into the test's folders; the player owns only their home.
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(player.path()).constData(), 0755);
    const QString home = player.path() + QStringLiteral("/home");
    QDir().mkpath(home);
    const auto programBefore = Snapshot(dir.path());
    MakeReadOnly(dir.path());

    EXPECT_TRUE(PassesInChild(
        [&] {
            AsUnprivileged(home)();
            LiveAt(home);
        },
        [&] {
            const DataLocations locations = DecideDataLocations(appDir + QStringLiteral("scrubbix"));
            ASSERT_TRUE(locations.perUser) << "program folder taken as writable";
            TForm1& form = startWith(locations);
            form.dispatch([&] { form.LGermanClick(); });
            StoreResult(form, QStringLiteral("Anna"));
            EXPECT_TRUE(errors.shown.isEmpty()) << "error boxes: " << errors.shown.join(u'\n').toStdString();
        }));

    const QString perUser = home + QStringLiteral("/.local/share/scrubbix/");
    EXPECT_EQ(ReadBytes(perUser + LanguageRel), "2\r\n");
    EXPECT_TRUE(ReadBytes(perUser + HighScoreRel).startsWith("Anna\r\n5\r\n"));
    EXPECT_EQ(Snapshot(dir.path()), programBefore) << "the program folder is never written";

    // Let the temporary folders be removed again.
    QDirIterator it(dir.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    while (it.hasNext())
        ::chmod(QFile::encodeName(it.next()).constData(), 0755);
}

TEST(DataLocationsProbe, AProgramFolderLackingAWrittenFolderIsWritableWhenTheProgramFolderIs) {
    QTemporaryDir dir;
    const QString programDir = dir.path() + u'/';
    QDir().mkpath(programDir + QStringLiteral("Language"));
    EXPECT_TRUE(ProgramFolderWritable(programDir, ::access))
        << "High Score/ is missing in a folder this process writes";
    const AccessCall readOnly = [](const char* path, int mode) {
        return (mode & W_OK) != 0 ? (errno = EROFS, -1) : ::access(path, mode);
    };
    EXPECT_FALSE(ProgramFolderWritable(programDir, readOnly)) << "and where it cannot be written";
    QDir().mkpath(programDir + QStringLiteral("High Score"));
    EXPECT_TRUE(ProgramFolderWritable(programDir, ::access));
    EXPECT_FALSE(ProgramFolderWritable(programDir, readOnly));
}

// Only a folder this process can write and search holds the written files
// beside the program: a plain file of that name, even one anybody may write
// and run, is no folder, and a folder that cannot be searched cannot hold them.
TEST(DataLocationsProbe, AFileOrAnUnsearchableFolderInAWrittenFoldersPlaceIsNotWritable) {
    for (const char* name : {"Language", "High Score"}) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        const QString programDir = dir.path() + u'/';
        QDir().mkpath(programDir + QStringLiteral("Language"));
        QDir().mkpath(programDir + QStringLiteral("High Score"));
        ASSERT_TRUE(ProgramFolderWritable(programDir, ::access));
        const QString folder = programDir + QLatin1String(name);
        ASSERT_TRUE(QDir(folder).removeRecursively());
        WriteBytes(folder, "a file");
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        EXPECT_FALSE(ProgramFolderWritable(programDir, ::access)) << "a plain file";

        ASSERT_TRUE(QFile::remove(folder));
        QDir().mkpath(folder);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0666), 0);
        EXPECT_TRUE(PassesInChild(AsUnprivileged(dir.path()), [&] {
            EXPECT_FALSE(ProgramFolderWritable(programDir, ::access)) << "a folder that cannot be searched";
        }));
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
}

} // namespace

namespace {

QString HomeFromUserDatabase() {
    const passwd* pw = ::getpwuid(::getuid());
    return pw ? QFile::decodeName(pw->pw_dir) : QString();
}

// The per-user folder from the environment: only an absolute XDG_DATA_HOME
// counts, the home folder comes from the user database when HOME is unset, and
// no join doubles a separator.
struct PerUserDirCase {
    const char* name;
    std::optional<QString> xdg;
    std::optional<QString> home; // "<db>" stands for the user database's home
    QString expected;
};

TEST(DataLocationsProbe, ThePerUserFolderComesFromAnAbsoluteDataHomeOrTheHomeFolder) {
    const QString db = HomeFromUserDatabase();
    ASSERT_FALSE(db.isEmpty());
    const QString dbBase = db.endsWith(u'/') ? db.chopped(1) : db;
    const PerUserDirCase cases[] = {
        {"absolute XDG_DATA_HOME", "/data/x", "/home/p", "/data/x/scrubbix/"},
        {"absolute XDG_DATA_HOME with a trailing slash", "/data/x/", "/home/p", "/data/x/scrubbix/"},
        {"XDG_DATA_HOME at the root", "/", "/home/p", "/scrubbix/"},
        {"relative XDG_DATA_HOME is ignored", "rel/data", "/home/p", "/home/p/.local/share/scrubbix/"},
        {"a dot XDG_DATA_HOME is ignored", "./data", "/home/p", "/home/p/.local/share/scrubbix/"},
        {"empty XDG_DATA_HOME", "", "/home/p", "/home/p/.local/share/scrubbix/"},
        {"XDG_DATA_HOME unset", std::nullopt, "/home/p", "/home/p/.local/share/scrubbix/"},
        {"HOME with a trailing slash", std::nullopt, "/home/p/", "/home/p/.local/share/scrubbix/"},
        {"XDG_DATA_HOME ending in //", "/data/x//", "/home/p", "/data/x/scrubbix/"},
        {"HOME ending in //", std::nullopt, "/home/p//", "/home/p/.local/share/scrubbix/"},
        {"HOME of two slashes", std::nullopt, "//", "/.local/share/scrubbix/"},
        {"HOME at the root", std::nullopt, "/", "/.local/share/scrubbix/"},
        {"HOME unset: the user database", std::nullopt, std::nullopt, dbBase + "/.local/share/scrubbix/"},
        {"HOME empty: the user database", std::nullopt, "", dbBase + "/.local/share/scrubbix/"},
        {"relative XDG_DATA_HOME, HOME unset", "rel", std::nullopt, dbBase + "/.local/share/scrubbix/"},
    };
    for (const PerUserDirCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(PerUserDir(), c.expected);
        EXPECT_FALSE(PerUserDir().contains(QStringLiteral("//")));
    }
}

// The names in a folder, as bytes.
QList<QByteArray> NamesIn(const QByteArray& folder) {
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A file's bytes by a name in bytes; Qt's own file calls would take the name as UTF-8.
void PutFile(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.toStdString();
    EXPECT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
    ::close(fd);
}
QByteArray FileAt(const QByteArray& path) { return ReadFileCapped(FileNameText(path), TextFileCap); }

// Home folders made under a Latin-1 locale have names that are no UTF-8. The
// game uses the folder the environment names, bytes and all: it reads the
// player's own files there and writes there, and makes no look-alike folder
// beside it; an error box shows the name as well as it can.
TEST(DataLocationsProbe, ADataHomeOrHomeThatIsNoUtf8IsUsedByteForByte) {
    const struct {
        const char* what;
        const char* variable;  // set to <root>/<folder>
        QByteArray folder;     // the real folder's name, in bytes
        QByteArray perUserRel; // below it
    } cases[] = {
        {"XDG_DATA_HOME", "XDG_DATA_HOME", "data\xff\xfe", "/scrubbix/"},
        {"HOME", "HOME", "h\xe9me", "/.local/share/scrubbix/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString programDir = root.path() + QStringLiteral("/program/");
        WriteBytes(programDir + LanguageRel, "1\r\n");
        WriteBytes(programDir + HighScoreRel, Results({4, 3, 2, 1, 0}));
        const QByteArray base = QFile::encodeName(root.path()) + '/' + c.folder;
        const QByteArray perUser = base + c.perUserRel;
        ASSERT_EQ(::mkdir(base.constData(), 0755), 0);
        // QTemporaryDir removes by decoded names, which miss this folder.
        const auto removeBase = qScopeGuard([&] {
            std::error_code ignored;
            std::filesystem::remove_all(base.constData(), ignored);
        });
        ASSERT_TRUE(MakeFolders(FileNameText(perUser + "Language")));
        PutFile(perUser + "Language/Language.sbx", "2\r\n"); // the player chose German before

        ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
        ScopedEnv home("HOME", QStringLiteral("/nonexistent"));
        ScopedEnv variable(c.variable);
        variable.setBytes(base);
        EXPECT_EQ(FileNameBytes(PerUserDir()), perUser);

        const DataLocations locations = DataLocationsFor(programDir, false);
        LanguageFile language(locations, QStringLiteral("1"));
        language.seed();
        language.load();
        EXPECT_EQ(language.line(0), "2") << "the player's own choice";
        HighScoreStore scores(locations);
        scores.load();
        EXPECT_EQ(scores.store(scores.lockForStore(), "Ann", 9, FixedClock()), 1);

        EXPECT_EQ(NamesIn(QFile::encodeName(root.path())), (QList<QByteArray>{c.folder, "program"}))
            << "no look-alike folder";
        EXPECT_EQ(NamesIn(perUser), (QList<QByteArray>{"High Score", "Language"}));
        EXPECT_TRUE(FileAt(perUser + "High Score/High Score.sbx").startsWith("Ann\r\n9\r\n"));
        EXPECT_EQ(FileAt(perUser + "Language/Language.sbx"), "2\r\n");

        const QString shown = GameError::cannotCreate(scores.path()).text();
        EXPECT_EQ(shown, "Cannot create file " + QString::fromUtf8(perUser) + "High Score/High Score.sbx");
        EXPECT_TRUE(shown.contains(QChar::ReplacementCharacter));
    }
}

// A game unpacked in such a home folder: the program's own folder is used as
// the system names it, so the game finds its language, plays and stores there.
TEST_F(DataLocationsTest, AProgramFolderWhoseNameIsNoUtf8FindsItsFilesAndWritesThere) {
    writeFile("Language\\Language.sbx", "2\r\n");
    const QByteArray folder = QFile::encodeName(player.path()) + "/spi\xe9l";
    ASSERT_EQ(::rename(QFile::encodeName(dir.path()).constData(), folder.constData()), 0);
    TForm1& form = startWith(DecideDataLocations(FileNameText(folder) + "/scrubbix"));
    EXPECT_TRUE(errors.shown.isEmpty()) << errors.shown.join(' ').toStdString();
    EXPECT_EQ(form.Language, Language::German);
    StoreResult(form, "Ann");
    EXPECT_TRUE(errors.shown.isEmpty()) << errors.shown.join(' ').toStdString();
    EXPECT_TRUE(FileAt(folder + "/High Score/High Score.sbx").startsWith("Ann\r\n5\r\n"));
    EXPECT_EQ(NamesIn(QFile::encodeName(player.path())), QList<QByteArray>{"spi\xe9l"});
    ASSERT_EQ(::rename(folder.constData(), QFile::encodeName(dir.path()).constData()), 0);
}

// A player without HOME in a system-wide install: the error box names the
// per-user file under the home folder of the user database, with single separators.
TEST(DataLocationsProbe, WithoutHomeTheErrorNamesThePerUserFileUnderTheUsersHome) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to become a player whose home folder does not exist";
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    ::chmod(QFile::encodeName(program.path()).constData(), 0755);
    const QString programDir = program.path() + u'/';
    WriteBytes(programDir + LanguageRel, "1\r\n");
    EXPECT_TRUE(PassesInChild(
        [&] {
            AsUnprivileged(program.path())();
            qunsetenv("HOME");
            qunsetenv("XDG_DATA_HOME");
        },
        [&] {
            const QString home = HomeFromUserDatabase();
            ASSERT_FALSE(home.isEmpty());
            ASSERT_FALSE(QFileInfo::exists(home)) << "nobody's home is expected not to exist";
            const QString expected =
                (home == u'/' ? QString() : home) + QStringLiteral("/.local/share/scrubbix/") + LanguageRel;
            const DataLocations locations = DataLocationsFor(programDir, false);
            EXPECT_EQ(locations.written(LanguageRel), expected);
            QString shown;
            try {
                SeedWrittenFile(locations, LanguageRel);
            } catch (const GameError& e) {
                shown = e.text();
            }
            EXPECT_EQ(shown, "Cannot create file " + expected);
        }));
}

} // namespace

namespace {

// Every entry under a folder, folders included, with the bytes of each file.
std::map<QString, QByteArray> Tree(const QString& root) {
    std::map<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries[QDir(root).relativeFilePath(path)] = QFileInfo(path).isDir() ? QByteArray("<folder>") : ReadBytes(path);
    }
    return entries;
}

mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// Every folder of a tree, its root included, gets `mode`.
void SetFolderModes(const QString& root, mode_t mode) {
    ::chmod(QFile::encodeName(root).constData(), mode);
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        ::chmod(QFile::encodeName(it.next()).constData(), mode);
}

// Who plays: the tests' own user, root only, or an ordinary player (nobody
// where the tests run as root, who gets past any permission bits).
enum class Who { Self, Root, Player };

struct BoundaryCase {
    const char* name;
    bool language;           // the program folder has Language/
    bool highScore;          // and High Score/
    mode_t programMode;      // the program folder's own mode
    mode_t folderMode;       // the mode of the two folders where they are
    Who who;                 //
    bool playerOwnsProgram;  // the program's folders belong to the player
    bool readOnlyFileSystem; // the program folder lies on a read-only file system
    bool perUser;            // expected: the written files live per user
};

const BoundaryCase BoundaryCases[] = {
    {"both folders writable", true, true, 0755, 0755, Who::Player, true, false, false},
    {"Language missing in a writable folder", false, true, 0755, 0755, Who::Player, true, false, false},
    {"High Score missing in a writable folder", true, false, 0755, 0755, Who::Player, true, false, false},
    {"High Score missing in a read-only folder", true, false, 0555, 0755, Who::Player, true, false, true},
    {"both folders read-only", true, true, 0755, 0555, Who::Player, true, false, true},
    {"a read-only file system", true, true, 0755, 0755, Who::Self, false, true, true},
    {"root in a root-owned folder", true, true, 0755, 0755, Who::Root, false, false, false},
    {"a player in a root-owned folder", true, true, 0755, 0755, Who::Player, false, false, true},
};

void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << c.name; }

// Makes the program folder read-only for this child alone: a read-only bind of
// it where mounts are allowed, otherwise an access() that answers as one would.
bool MountReadOnly(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

int ReadOnlyAccess(const char* path, int mode) {
    if ((mode & W_OK) != 0) {
        errno = EROFS;
        return -1;
    }
    return ::access(path, mode);
}

class Boundary : public DataLocationsTest, public ::testing::WithParamInterface<BoundaryCase> {};

// Where the language read reports, where a switch writes and where a store
// writes, with the program's own copies of both files deleted: exact paths,
// the usual modes, and nothing written in the other place.
TEST_P(Boundary, TheWrittenFilesLieBesideTheProgramOrPerUserAndNowhereElse) {
    const BoundaryCase& c = GetParam();
    if ((c.who == Who::Root || !c.playerOwnsProgram) && ::geteuid() != 0)
        GTEST_SKIP() << "needs root";

    const QString home = player.path() + QStringLiteral("/home");
    ASSERT_TRUE(QDir().mkpath(home));
    ::chmod(QFile::encodeName(player.path()).constData(), 0755);
    QFile::remove(file(LanguageRel));
    QFile::remove(file(HighScoreRel));
    if (!c.language) {
        ASSERT_TRUE(QDir(file(QStringLiteral("Language"))).removeRecursively());
    }
    if (!c.highScore) {
        ASSERT_TRUE(QDir(file(QStringLiteral("High Score"))).removeRecursively());
    }
    // What the player owns where the tests run as root and play as nobody.
    QStringList players{home};
    if (c.playerOwnsProgram)
        players << dir.path();
    SetFolderModes(dir.path(), c.folderMode);
    ::chmod(QFile::encodeName(dir.path()).constData(), c.programMode);
    const auto programBefore = Tree(dir.path());

    const QString writtenDir = c.perUser ? home + QStringLiteral("/.local/share/scrubbix/") : appDir;
    const QString language = writtenDir + LanguageRel;
    const QString highScore = writtenDir + HighScoreRel;
    const bool languageFolder = c.perUser || c.language;
    const bool highScoreFolder = c.perUser || c.highScore;

    EXPECT_TRUE(PassesInChild(
        [&] {
            ::umask(027);
            LiveAt(home);
            if (c.who == Who::Player)
                AsUnprivileged(players)();
        },
        [&] {
            const DataLocations locations =
                c.readOnlyFileSystem && !MountReadOnly(dir.path())
                    ? DataLocationsFor(appDir, ProgramFolderWritable(appDir, ReadOnlyAccess))
                    : DecideDataLocations(appDir + QStringLiteral("scrubbix"));
            EXPECT_EQ(locations.perUser, c.perUser);
            TForm1& form = startWith(locations);
            EXPECT_EQ(errors.shown, QStringList{QStringLiteral("Cannot open file %1.").arg(language)})
                << "the language read";
            errors.shown.clear();
            form.dispatch([&] { form.LGermanClick(); });
            EXPECT_EQ(errors.shown, languageFolder
                                        ? QStringList()
                                        : QStringList{QStringLiteral("Cannot create file %1.").arg(language)})
                << "the switch";
            errors.shown.clear();
            StoreResult(form, QStringLiteral("Anna"));
            EXPECT_EQ(errors.shown, highScoreFolder
                                        ? QStringList()
                                        : QStringList{QStringLiteral("Cannot create file %1.").arg(highScore)})
                << "the store";
        }));

    if (languageFolder) {
        EXPECT_EQ(ReadBytes(language), "2\r\n");
        EXPECT_EQ(ModeOf(language), 0640u) << "0666 less the umask";
    }
    if (highScoreFolder) {
        const QByteArray table = ReadBytes(highScore);
        EXPECT_TRUE(table.startsWith("Anna\r\n5\r\n")) << table.toStdString();
        EXPECT_EQ(table.count("\r\n"), 15);
        EXPECT_EQ(ModeOf(highScore), 0640u) << "0666 less the umask";
    }
    if (c.perUser) {
        for (const QString& folder :
             {writtenDir, writtenDir + QStringLiteral("Language"), writtenDir + QStringLiteral("High Score")})
            EXPECT_EQ(ModeOf(folder), 0750u) << folder.toStdString();
        EXPECT_EQ(Tree(dir.path()), programBefore) << "the program folder is never written";
    } else {
        EXPECT_TRUE(Tree(home).empty()) << "nothing per user";
        auto expected = programBefore;
        if (languageFolder)
            expected[LanguageRel] = ReadBytes(language);
        if (highScoreFolder)
            expected[HighScoreRel] = ReadBytes(highScore);
        EXPECT_EQ(Tree(dir.path()), expected) << "only the two files beside the program";
    }
    SetFolderModes(dir.path(), 0755); // lets the folders be removed again
}

INSTANTIATE_TEST_SUITE_P(Cases, Boundary, ::testing::ValuesIn(BoundaryCases),
                         [](const ::testing::TestParamInfo<BoundaryCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Root starting the program at the top of the file system: AppDir is "/", and
// the files it lacks are named there, with single separators.
TEST(DataLocationsProbe, RootStartingTheProgramAtTheTopNamesItsFilesThere) {
    EXPECT_EQ(AppDirFrom(QStringLiteral("/scrubbix")), QStringLiteral("/"));
    if (::geteuid() != 0 || ::access("/", W_OK) != 0 || !NothingAt(QStringLiteral("/Language")) ||
        !NothingAt(QStringLiteral("/High Score")))
        GTEST_SKIP() << "needs root, a writable / and no written folders there";
    const DataLocations locations = DecideDataLocations(QStringLiteral("/scrubbix"));
    EXPECT_FALSE(locations.perUser);
    EXPECT_EQ(locations.written(LanguageRel), QStringLiteral("/Language/Language.sbx"));
    EXPECT_EQ(locations.written(HighScoreRel), QStringLiteral("/High Score/High Score.sbx"));
}

} // namespace

namespace {

// The per-user folder of a test, under an XDG_DATA_HOME of its own.
class PerUserPins : public DataLocationsTest {
protected:
    void SetUp() override {
        DataLocationsTest::SetUp();
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        ::chmod(QFile::encodeName(player.path()).constData(), 0755);
        xdgRoot = player.path() + QStringLiteral("/xdg");
        ASSERT_TRUE(QDir().mkpath(xdgRoot));
        perUser = xdgRoot + QStringLiteral("/scrubbix/");
        xdg.emplace("XDG_DATA_HOME", xdgRoot);
        locations = DataLocationsFor(appDir, false);
        ASSERT_EQ(locations.writtenDir, perUser);
    }
    void TearDown() override {
        xdg.reset();
        SetFolderModes(dir.path(), 0755);
        SetFolderModes(player.path(), 0755);
        DataLocationsTest::TearDown();
    }
    // In a child: the player's data folder is theirs, and where the tests run
    // as root, they play as nobody.
    std::function<void()> asPlayer() const { return AsUnprivileged(xdgRoot); }
    QString xdgRoot;
    QString perUser;
    std::optional<ScopedEnv> xdg;
    DataLocations locations;
};

TEST_F(PerUserPins, SeedingNeverReplacesAPlayersDanglingLink) {
    const std::pair<QString, QByteArray> links[] = {{LanguageRel, "gone.sbx"},
                                                    {HighScoreRel, QFile::encodeName(xdgRoot) + "/nowhere/x.sbx"}};
    for (const auto& [rel, target] : links) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(perUser + rel).absolutePath()));
        ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(perUser + rel).constData()), 0);
    }
    const auto before = Tree(player.path());
    for (const auto& [rel, target] : links) {
        SCOPED_TRACE(rel.toStdString());
        EXPECT_NO_THROW(SeedWrittenFile(locations, rel));
        char read[512] = {};
        ASSERT_GT(::readlink(QFile::encodeName(perUser + rel).constData(), read, sizeof read - 1), 0);
        EXPECT_EQ(QByteArray(read), target) << "still the player's link";
    }
    EXPECT_EQ(Tree(player.path()), before) << "nothing made through the links either";
}

TEST_F(PerUserPins, AProgramFolderWithoutACopyOfTheHighScoreFileGivesTheEmptyTable) {
    ASSERT_TRUE(QFile::remove(file(HighScoreRel)));
    TForm1& form = startWith(locations);
    ASSERT_TRUE(errors.shown.isEmpty()) << errors.shown.join(u'\n').toStdString();
    form.dispatch([&] { form.LHighScoreMouseUp(); });
    EXPECT_TRUE(errors.shown.isEmpty()) << errors.shown.join(u'\n').toStdString();
    EXPECT_EQ(form.HighScore.Scores.table().lines(), EmptyTable().lines());
    EXPECT_TRUE(form.HighScore.PHighScore->isVisibleTo(&form));
    EXPECT_TRUE(NothingAt(perUser + QStringLiteral("High Score"))) << "reading makes nothing";
}

TEST_F(PerUserPins, AnUnreadableProgramCopyLeavesNoEmptyPerUserFolderBehind) {
    ASSERT_EQ(::chmod(QFile::encodeName(file(HighScoreRel)).constData(), 0), 0);
    EXPECT_TRUE(PassesInChild(asPlayer(), [&] {
        TForm1& form = startWith(locations);
        errors.shown.clear();
        form.dispatch([&] { form.LHighScoreMouseUp(); });
        EXPECT_EQ(errors.shown, QStringList{QStringLiteral("Cannot open file %1.").arg(file(HighScoreRel))});
    }));
    EXPECT_TRUE(NothingAt(perUser + QStringLiteral("High Score")));
    EXPECT_EQ(ReadBytes(perUser + LanguageRel), readFile(LanguageRel)) << "the readable copy was made";
}

struct UnsearchableCase {
    const char* name;
    bool playersFolder; // the player's own High Score folder, or the program's
};

TEST_F(PerUserPins, AHighScoreFolderThePlayerCannotSearchIsCannotOpenFileNotFiveEmptySlots) {
    const UnsearchableCase cases[] = {{"the player's own folder", true}, {"the program's folder", false}};
    WriteBytes(perUser + HighScoreRel, readFile(HighScoreRel));
    for (const UnsearchableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = (c.playersFolder ? perUser : appDir) + QStringLiteral("High Score");
        const QString shut = c.playersFolder ? perUser + HighScoreRel : file(HighScoreRel);
        if (!c.playersFolder) {
            ASSERT_TRUE(QDir(perUser + QStringLiteral("High Score")).removeRecursively());
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0), 0);
        EXPECT_TRUE(PassesInChild(asPlayer(), [&] {
            TForm1& form = startWith(locations);
            errors.shown.clear();
            form.dispatch([&] { form.LHighScoreMouseUp(); });
            EXPECT_EQ(errors.shown, QStringList{QStringLiteral("Cannot open file %1.").arg(shut)});
        }));
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }
}

// A plain file where the player's High Score folder belongs: the store names
// the file it was to write, whether or not the program has a copy to seed.
TEST_F(PerUserPins, APlainFileWhereThePlayersHighScoreFolderBelongsIsCannotCreateFile) {
    for (const bool programCopy : {false, true}) {
        SCOPED_TRACE(programCopy ? "a copy beside the program" : "no copy beside the program");
        if (!programCopy) {
            ASSERT_TRUE(QFile::remove(file(HighScoreRel)));
        } else {
            WriteBytes(file(HighScoreRel), CrLfLines(Hyphens(15)));
        }
        ASSERT_TRUE(QDir(perUser + QStringLiteral("High Score")).removeRecursively());
        WriteBytes(perUser + QStringLiteral("High Score"), "not a folder");
        errors.shown.clear();
        TForm1& form = startWith(locations);
        form.S.Points = 5;
        form.dispatch([&] { form.HighScoreQualificationTest(); });
        form.Entry.Edit1->setText(QStringLiteral("Anna"));
        errors.shown.clear();
        form.dispatch([&] { form.LOKClick(); });
        EXPECT_EQ(errors.shown, QStringList{QStringLiteral("Cannot create file %1.").arg(perUser + HighScoreRel)});
        EXPECT_EQ(ReadBytes(perUser + QStringLiteral("High Score")), "not a folder");
        ASSERT_TRUE(QFile::remove(perUser + QStringLiteral("High Score")));
    }
}

// A written folder that is a link to a folder counts as the folder: the player's
// data folder, their High Score folder, or the program's own; the store goes
// through the link and the link stays.
TEST_F(PerUserPins, AFolderThatIsALinkToAFolderCountsAsTheFolderAndTheStoreGoesThroughIt) {
    const struct {
        const char* what;
        QString link; // made a link to a folder elsewhere
        bool perUser; // the game's decision for these folders
    } cases[] = {
        {"the player's data folder", perUser.chopped(1), true},
        {"the player's High Score folder", perUser + QStringLiteral("High Score"), true},
        {"the program's High Score folder", appDir + QStringLiteral("High Score"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString elsewhere = player.path() + QStringLiteral("/elsewhere/") + QString::number(&c - cases);
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        ASSERT_TRUE(QDir(c.link).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.link).path()));
        ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(c.link).constData()), 0);
        const DataLocations decided = c.perUser ? locations : DecideDataLocations(appDir + QStringLiteral("scrubbix"));
        EXPECT_EQ(decided.perUser, c.perUser);
        errors.shown.clear();
        TForm1& form = startWith(decided);
        StoreResult(form, QStringLiteral("Anna"));
        EXPECT_TRUE(errors.shown.isEmpty()) << errors.shown.join(u'\n').toStdString();
        EXPECT_TRUE(ReadBytes(decided.written(HighScoreFile)).startsWith("Anna\r\n5\r\n"));
        EXPECT_TRUE(QFileInfo(c.link).isSymLink()) << "still a link";
        EXPECT_FALSE(QDir(elsewhere).isEmpty()) << "written through it";
        ASSERT_TRUE(QFile::remove(c.link));
    }
}

TEST(Paths, AppDirHasExactlyOneTrailingSeparatorAndBackslashesMapOntoSlashes) {
    EXPECT_EQ(AppDirFrom("/opt/games/scrubbix/scrubbix"), "/opt/games/scrubbix/");
    EXPECT_EQ(AppDirFrom("/scrubbix"), "/");
    EXPECT_EQ(AppDirFrom("/opt//games/scrubbix"), "/opt/games/");
    EXPECT_EQ(DataPath("/g/", "Sounds\\Menu Move.wav"), "/g/Sounds/Menu Move.wav");
    EXPECT_EQ(DataPath("/g/", "High Score\\High Score.sbx"), "/g/High Score/High Score.sbx");
}

} // namespace
