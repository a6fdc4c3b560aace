/*
 * Checks the command line at two levels: first the function that turns arguments into an answer,
 * called in this process, then the built program, run as a child. Both tests walk a table of cases
 * and compare exit status, standard output and standard error; the first also checks whether the
 * game is to start. Expected texts are only part of the real ones, so each comes with a separate
 * check that a stream expected to be empty is empty.
 */
#include "shell/CommandLine.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace scrubbix;

namespace {

CommandLineAnswer Answer(std::vector<const char*> args) {
    // The program name takes argv[0], so a case lists only what follows it: {"--help"} arrives as
    // argc 2. The vector is a copy, so the insert leaves the case table alone.
    args.insert(args.begin(), "scrubbix");
    return AnswerCommandLine(int(args.size()), args.data());
}

TEST(CommandLine, HelpAndVersionAnswerUnknownOptionsFailAndQtsOwnStayQts) {
    const struct {
        const char* what;
        std::vector<const char*> args;
        bool startGame;
        int exitStatus;
        const char* out; // the start of standard output
        const char* err; // the start of standard error
    } cases[] = {
        {"nothing", {}, true, 0, "", ""},
        {"--help", {"--help"}, false, 0, "Usage: scrubbix", ""},
        {"--version", {"--version"}, false, 0, "Scrubbix! " SCRUBBIX_VERSION "\n", ""},
        {"an unknown option", {"--fullscreen"}, false, 2, "", "scrubbix: unknown option '--fullscreen'\n"},
        {"an unknown short option", {"-h"}, false, 2, "", "scrubbix: unknown option '-h'\n"},
        {"Qt's options with their values",
         {"-platform", "offscreen", "--style", "Fusion", "-reverse"},
         true,
         0,
         "",
         ""},
        {"a Qt option's value that looks like an option", {"-qwindowtitle", "--fullscreen"}, true, 0, "", ""},
        {"a style given with =", {"-style=Fusion", "-qmljsdebugger=port:1234"}, true, 0, "", ""},
        {"Qt's options before --help", {"-display", ":0", "--help"}, false, 0, "Usage: scrubbix", ""},
        {"a word that is no option", {"table"}, true, 0, "", ""},
        {"the end of options", {"--"}, true, 0, "", ""},
        {"the end of options after Qt's", {"-style", "Fusion", "--"}, true, 0, "", ""},
        {"a style given with = takes no next word", {"-style=fusion", "--help"}, false, 0, "Usage: scrubbix", ""},
        {"nor with two dashes", {"--platform=offscreen", "--version"}, false, 0, "Scrubbix! ", ""},
        {"an unknown option after one given with =",
         {"-style=fusion", "--bogus"},
         false,
         2,
         "",
         "scrubbix: unknown option '--bogus'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandLineAnswer answer = Answer(c.args);
        EXPECT_EQ(answer.startGame, c.startGame);
        EXPECT_EQ(answer.exitStatus, c.exitStatus);
        // Compares only as many characters as the case gives: "Usage: scrubbix" checks the first
        // 15. A shorter answer is no error for substr; it just compares unequal.
        EXPECT_EQ(answer.out.substr(0, std::string(c.out).size()), c.out);
        EXPECT_EQ(answer.err.substr(0, std::string(c.err).size()), c.err);
        // An empty expected text matches any answer in the prefix checks above, so stray output on
        // a stream meant to be silent shows up only here.
        EXPECT_EQ(answer.out.empty(), std::string(c.out).empty());
        EXPECT_EQ(answer.err.empty(), std::string(c.err).empty());
    }
}

// The program itself, in a child process with no display to open a window on:
// it answers and ends without one.
TEST(CommandLine, TheProgramAnswersOnTheTerminalWithoutADisplay) {
    const struct {
        QStringList args;
        int exitStatus;
        const char* out; // contained in standard output
        const char* err; // contained in standard error
    } cases[] = {
        {{"--help"}, 0, "scrubbix(6)", ""},
        {{"--version"}, 0, "Scrubbix! " SCRUBBIX_VERSION "\n", ""},
        {{"--bogus"}, 2, "", "unknown option '--bogus'"},
        {{"-style=fusion", "--help"}, 0, "scrubbix(6)", ""},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // main() sets QT_QPA_PLATFORM to offscreen for the tests when it is empty; inherited, it would
    // give the child a platform that needs no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        QProcess game;
        game.setProcessEnvironment(env);
        game.start(QStringLiteral(SCRUBBIX_PROGRAM), c.args);
        // Also false when the program could not be started; the exit status and output below mean
        // nothing then, so the test ends here.
        ASSERT_TRUE(game.waitForFinished(60000));
        EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(game.exitCode(), c.exitStatus);
        const QByteArray out = game.readAllStandardOutput(), err = game.readAllStandardError();
        EXPECT_TRUE(out.contains(c.out)) << out.toStdString();
        EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
        // contains("") is always true, so this ties silence to the case: *c.out is the terminating
        // zero exactly when no output is expected.
        EXPECT_EQ(out.isEmpty(), !*c.out) << out.toStdString();
        EXPECT_EQ(err.isEmpty(), !*c.err) << err.toStdString();
    }
}

} // namespace
