#pragma once

#include <string>

namespace scrubbix {

// What the command line asks for, decided before anything else: the game, or
// an answer on the terminal. --help and --version answer on standard output
// (exit status 0) without a window or a display; any other option is an error
// on standard error (exit status 2). Qt's own options (-platform, -display,
// -style and the rest, with their values) stay Qt's; other arguments are not read.
struct CommandLineAnswer {
    bool startGame = true;
    int exitStatus = 0;
    std::string out; // for standard output
    std::string err; // for standard error
};

CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv);

} // namespace scrubbix
