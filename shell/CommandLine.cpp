#include "shell/CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace scrubbix {
namespace {

// The options Qt takes itself (its application classes and the X11 platform),
// named without their leading dash: those that take the next argument as their
// value, and those that stand alone.
constexpr std::array<std::string_view, 15> QtOptionsWithValue = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "display",
    "geometry",
    "name",
    "title",
    "visual",
    "style",
    "stylesheet",
};
constexpr std::array<std::string_view, 6> QtFlags = {
    "reverse", "widgetcount", "testability", "sync", "nograb", "dograb",
};

template <std::size_t N> bool Among(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

const char* const Usage = "Usage: scrubbix [--help | --version]\n"
                          "\n"
                          "Scrubbix! is a small arcade game: steer a cloth around a table and wipe up\n"
                          "the stains. It is played with the arrow keys; Escape abandons a game.\n"
                          "\n"
                          "The game keeps its language and high score files (Language/Language.sbx,\n"
                          "High Score/High Score.sbx) beside the program where that folder can be\n"
                          "written, otherwise in $XDG_DATA_HOME/scrubbix/, by default\n"
                          "~/.local/share/scrubbix/.\n"
                          "\n"
                          "  --help     show this help and exit\n"
                          "  --version  show the version and exit\n"
                          "\n"
                          "Qt's own options, such as -platform or -style, are taken as well.\n"
                          "See the manual page scrubbix(6) for more.\n";

} // namespace

CommandLineAnswer AnswerCommandLine(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help")
            return {false, 0, Usage, {}};
        if (arg == "--version")
            return {false, 0, "Scrubbix! " SCRUBBIX_VERSION "\n", {}};
        if (arg.size() < 2 || arg[0] != '-' || arg == "--")
            continue; // not an option: not read
        // Qt takes each of its options with one dash or two, its styles also as -style=name.
        std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
        name = name.substr(0, name.find('='));
        if (Among(QtOptionsWithValue, name)) {
            if (arg.find('=') == std::string_view::npos)
                ++i; // its value
            continue;
        }
        if (Among(QtFlags, name) || name == "qmljsdebugger")
            continue;
        return {false, 2, {}, "scrubbix: unknown option '" + std::string(arg) + "'\nTry 'scrubbix --help' for more.\n"};
    }
    return {};
}

} // namespace scrubbix
