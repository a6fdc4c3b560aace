#include "Fixture.h"
#include "catalogue/Catalogue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

using namespace scrubbix;
using scrubbix::testing::GameFixture;
using scrubbix::testing::ReadBytes;
using scrubbix::testing::WriteBytes;

namespace {

const QString LanguageRel = QStringLiteral("Language/Language.sbx");
const QString HighScoreRel = QStringLiteral("High Score/High Score.sbx");

// Sets an environment variable, or unsets it for a null value, until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<QString>& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = QString::fromLocal8Bit(old);
        set(value);
    }
    ~ScopedEnv() { set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<QString>& value) {
        if (value)
            qputenv(name_, value->toLocal8Bit());
        else
            qunsetenv(name_);
    }
    const char* name_;
    std::optional<QString> old_;
};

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
     "Tom\r\n31\r\nday\r\n" + QByteArray("-\r\n").repeated(12), false, "START GAME", "2\r\nmine\r\n",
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

constexpr uid_t Nobody = 65534;

TEST_F(DataLocationsTest, AReadOnlyProgramFolderSendsAnOrdinaryPlayersFilesToTheirOwnFolder) {
    // Everyone may look into the test's folders; the player owns only their home.
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(player.path()).constData(), 0755);
    const QString home = player.path() + QStringLiteral("/home");
    QDir().mkpath(home);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(home).constData(), Nobody, Nobody), 0);
    }
    const auto programBefore = Snapshot(dir.path());
    MakeReadOnly(dir.path());

    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(60); // a hang ends the child, and the test fails
        if (root && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            ::_exit(3);
        qputenv("HOME", QFile::encodeName(home));
        qunsetenv("XDG_DATA_HOME");
        const DataLocations locations = DecideDataLocations(appDir + QStringLiteral("scrubbix"));
        if (!locations.perUser) {
            std::fprintf(stderr, "program folder taken as writable\n");
            ::_exit(4);
        }
        TForm1& form = startWith(locations);
        form.dispatch([&] { form.LGermanClick(); });
        StoreResult(form, QStringLiteral("Anna"));
        for (const QString& e : errors.shown)
            std::fprintf(stderr, "error box: %s\n", qPrintable(e));
        std::fflush(stderr);
        ::_exit(errors.shown.isEmpty() ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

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

TEST(DataLocationsProbe, AProgramFolderWithoutItsWrittenFoldersIsNotWritable) {
    QTemporaryDir dir;
    const QString programDir = dir.path() + u'/';
    QDir().mkpath(programDir + QStringLiteral("Language"));
    EXPECT_FALSE(ProgramFolderWritable(programDir)) << "High Score/ is missing";
    QDir().mkpath(programDir + QStringLiteral("High Score"));
    EXPECT_TRUE(ProgramFolderWritable(programDir));
}

} // namespace
