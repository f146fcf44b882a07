/*
 * Turns argv into a Start, or prints something and ends the process. Two tables, one of the
 * program's options and one of Qt's, serve both the parser and the help text. read looks each
 * option up in the program's table first and lets the entry's take function store the value in
 * Parsed; Qt's options are passed on as the original argv pointers. Help and version are only
 * noted on the way and acted on once the whole line has proved correct, and a mistake ends in
 * wrong.
 */
#include "app/commandline.h"

#include "core/bandaddress.h"
#include "core/filename.h"
#include "core/text.h"
#include "version.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

namespace CommandLine {

namespace {

// Gathers the result of one pass over argv. The three flags wait until the loop is over, so
// "--help --bogus" reports the unknown option and ends with 2 instead of showing the help.
struct Parsed {
    Start start;
    bool help = false;
    bool helpAll = false;
    bool version = false;
};

// An Optional value is never looked for in the next argument: in "--stage HDMI-1" the second word
// is read as the catalogue file.
enum class Value {
    None,     // --name
    Optional, // --name or --name=VALUE
    Required, // --name=VALUE or --name VALUE
};

// An entry is found by any of its names, compared whole. take is a plain function pointer, so its
// lambda can capture nothing and has to leave its result in Parsed.
struct Option {
    std::vector<std::string_view> names;
    Value value;
    std::string_view shown; // the names as the help lists them
    std::string_view help;
    // Takes the option and its value (empty when none); returns what is wrong
    // with the value, or an empty string.
    std::string (*take)(Parsed &parsed, const std::string &value);
};

// The program's own options, one entry each; what an option sets lives in Parsed
// (or in Start, when the program needs it after the command line).
const std::vector<Option> &ownOptions()
{
    // Built on the first call and kept until the program ends, so the pointers that ownOption
    // hands out stay valid.
    static const std::vector<Option> options = {
        {{"-h", "--help"}, Value::None, "-h, --help", "Displays help on commandline options.",
         [](Parsed &p, const std::string &) { p.help = true; return std::string(); }},
        {{"--help-all"}, Value::None, "--help-all", "Displays help including Qt specific options.",
         [](Parsed &p, const std::string &) { p.helpAll = true; return std::string(); }},
        {{"-v", "--version"}, Value::None, "-v, --version", "Displays version information.",
         [](Parsed &p, const std::string &) { p.version = true; return std::string(); }},
        {{"--stage"}, Value::Optional, "--stage[=SCREEN]",
         "Opens the stage at start, full screen; on SCREEN when given (a number from 1, or a name such as HDMI-1).",
         [](Parsed &p, const std::string &screen) {
             // A bare "--stage" writes an empty screen, so after "--stage=2 --stage" no screen is
             // chosen: the last one wins.
             p.start.stage.open = true;
             p.start.stage.screen = QString::fromStdString(screen);
             return std::string();
         }},
        {{"--mirror"}, Value::Required, "--mirror=MODE",
         "Mirrors the stage for prompter glass: none, horizontal, vertical or both.",
         [](Parsed &p, const std::string &mode) {
             // Set before the mode is checked, which does no harm: a mode that is refused ends the
             // program in read.
             p.start.stage.mirrorGiven = true;
             return Stage::mirrorFromName(QString::fromStdString(mode), &p.start.stage.mirror)
                 ? std::string()
                 : "unknown mirror " + mode + "; it is none, horizontal, vertical or both";
         }},
        {{"--band"}, Value::Optional, "--band[=[ADDRESS:]PORT]",
         "Starts the band view at start: the stage as a web page for the band's phones on the local network; on "
         "every address of the machine, port 4317, unless given (port 0: a free one). Kept for the next runs.",
         [](Parsed &p, const std::string &where) {
             // A bare "--band" sets only this flag and leaves address and port untouched, so it
             // does not undo a "--band=PORT" given earlier.
             p.start.stage.bandGiven = true;
             if (where.empty())
                 return std::string();
             const std::optional<BandAddress> band = BandAddress::parse(where);
             if (!band)
                 return "wrong band view address " + where +
                        "; it is [ADDRESS:]PORT, ADDRESS an IPv4 or IPv6 address, PORT from 0 to 65535";
             p.start.stage.bandAddress = QString::fromStdString(band->address);
             p.start.stage.bandPort = band->port;
             return std::string();
         }},
    };
    return options;
}

// Qt's own options, as Qt 6 takes them out of argv: with one dash or two, a
// value as the next argument (or after "=" where Qt reads it so). They go to
// QApplication unread. The X11 ones are read by the xcb platform only.
struct QtOption {
    // Written without dashes, since qtOption strips one or two before it compares.
    std::string_view name;
    bool value;
    // False makes "-platform=xcb" an unknown option, while "-style=Fusion" is accepted.
    bool valueAfterEquals;
    std::string_view shown;
    std::string_view help;
};

// The value flag decides how many arguments read passes on. Were it false for "style", the
// "Fusion" of "-style Fusion" would be taken for the catalogue file.
const std::vector<QtOption> &qtOptions()
{
    static const std::vector<QtOption> options = {
        {"platform", true, false, "-platform NAME[:OPTIONS]", "The platform plugin: xcb (X11), wayland, offscreen..."},
        {"platformpluginpath", true, false, "-platformpluginpath PATH", "Path to the platform plugins."},
        {"platformtheme", true, false, "-platformtheme THEME", "Platform theme."},
        {"plugin", true, false, "-plugin PLUGIN", "Additional plugins to load, can be specified multiple times."},
        {"qwindowgeometry", true, false, "-qwindowgeometry GEOMETRY",
         "Window geometry for the main window, using the X11-syntax, like 100x100+50+50."},
        {"qwindowicon", true, false, "-qwindowicon ICON", "Default window icon."},
        {"qwindowtitle", true, false, "-qwindowtitle TITLE", "Title of the first window."},
        {"reverse", false, false, "-reverse",
         "Sets the application's layout direction to Qt::RightToLeft (debugging helper)."},
        {"session", true, false, "-session SESSION", "Restores the application from an earlier session."},
        {"style", true, true, "-style STYLE", "The widget style; this program always draws with Fusion."},
        {"stylesheet", true, true, "-stylesheet FILE", "A style sheet for every window."},
        {"widgetcount", false, false, "-widgetcount", "Prints the number of widgets left at the end."},
        {"testability", false, false, "-testability", "Loads Qt's testability library."},
        {"qmljsdebugger", true, true, "-qmljsdebugger=VALUE", "Activates the QML/JS debugger (no use here)."},
        {"display", true, false, "-display DISPLAY", "X11: the display, in place of $DISPLAY."},
        {"name", true, false, "-name NAME", "X11: the instance name (ICCCM 4.1.2.5)."},
        {"visual", true, false, "-visual ID", "X11: the ID of the visual to use."},
        {"geometry", true, false, "-geometry GEOMETRY", "X11: the same as -qwindowgeometry."},
        {"title", true, false, "-title TITLE", "X11: the same as -qwindowtitle."},
        {"icon", true, false, "-icon ICON", "X11: the same as -qwindowicon."},
        {"nograb", false, false, "-nograb", "X11: never grabs the mouse (useful in debuggers)."},
        {"dograb", false, false, "-dograb", "X11: grabs the mouse even in a debugger."},
    };
    return options;
}

constexpr std::string_view kDescription = "Keep a catalogue of songs and roll their lyrics up the screen.";
constexpr std::string_view kFileArgument = "FILE";
constexpr std::string_view kFileHelp =
    "A catalogue file (.ldb) to load at start; after \"--\" also a name that begins with \"-\".";

// Ends with a newline, so that wrong can print it as it is and helpText can put the description
// right below.
std::string usageLine(const char *program)
{
    return "Usage: " + std::string(program) + " [options] [FILE]\n";
}

// A line of the help's two columns, wrapped at 79 characters as Qt's own help is.
void addEntry(std::string &text, std::string_view shown, std::string_view help, std::size_t column)
{
    constexpr std::size_t width = 79;
    std::string line = "  " + std::string(shown);
    // Pads the names up to the help column. resize would also cut longer names, so column must
    // leave room for them, as the one measured in helpText does.
    line.resize(column, ' ');
    while (column + help.size() > width) {
        // The space found may stand just past the last usable character, because it is dropped.
        // With column 29 the search starts at index 50, so at most 50 characters of help follow
        // the 29 and the line ends at 79.
        std::size_t cut = help.rfind(' ', width - column);
        if (cut == std::string_view::npos || cut == 0)
            cut = help.find(' ');
        // A single word too long for the line stays whole and runs past the width.
        if (cut == std::string_view::npos)
            break;
        text += line + std::string(help.substr(0, cut)) + "\n";
        // Removes the space as well, so each turn shortens the text and the next line starts with
        // a word.
        help.remove_prefix(cut + 1);
        line.assign(column, ' ');
    }
    text += line + std::string(help) + "\n";
}

// Goes through the tables twice, first to measure the longest names, then to print, so that every
// entry starts its help at the same column. withQt has to govern both passes alike.
std::string helpText(const char *program, bool withQt)
{
    std::size_t column = kFileArgument.size();
    for (const Option &o : ownOptions())
        column = std::max(column, o.shown.size());
    if (withQt)
        for (const QtOption &o : qtOptions())
            column = std::max(column, o.shown.size());
    // The longest of the program's own entries has 23 characters, which gives column 27; with Qt's
    // options the longest has 25, which gives 29.
    column += 4; // two spaces before the names, two after

    std::string text = usageLine(program) + std::string(kDescription) + "\n\nOptions:\n";
    for (const Option &o : ownOptions())
        addEntry(text, o.shown, o.help, column);
    if (withQt)
        for (const QtOption &o : qtOptions())
            addEntry(text, o.shown, o.help, column);
    text += "\nArguments:\n";
    addEntry(text, kFileArgument, kFileHelp, column);
    return text;
}

// Never returns, so read can carry on after a check without an else. program must not be null;
// read sees to that.
[[noreturn]] void wrong(const char *program, const std::string &what)
{
    const std::string_view path = program;
    const std::size_t slash = path.rfind('/');
    // "/usr/bin/versidra" gives "versidra". A path that is empty or ends in a slash leaves
    // nothing, and the fixed name is printed instead.
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::fprintf(stderr, "%s: %s\n%s", name.empty() ? "versidra" : Text::escaped(name).c_str(), Text::escaped(what).c_str(),
                 usageLine(program).c_str());
    std::exit(2);
}

// The option that the argument names ("--name" or "--name=value"), if it is one of ours.
const Option *ownOption(std::string_view argument)
{
    // Without "=" find returns npos and substr keeps the whole argument. Names are not completed:
    // "--mir" finds nothing.
    const std::string_view name = argument.substr(0, argument.find('='));
    for (const Option &o : ownOptions())
        for (std::string_view n : o.names)
            if (n == name)
                return &o;
    return nullptr;
}

// Expects a dash and at least one more character; read has dealt with "-" and "--" before it
// calls. valueAttached tells read whether the next argument still belongs to the option, and
// matters only when an entry is returned.
const QtOption *qtOption(std::string_view argument, bool &valueAttached)
{
    std::string_view name = argument.substr(argument.substr(0, 2) == "--" ? 2 : 1);
    const std::size_t equals = name.find('=');
    valueAttached = equals != std::string_view::npos;
    name = name.substr(0, equals);
    for (const QtOption &o : qtOptions())
        if (o.name == name && (!valueAttached || o.valueAfterEquals))
            return &o;
    return nullptr;
}

} // namespace

// The first wrong argument from the left ends the program; the number of files is judged after
// that. The result points into argv, which must outlive it.
Start read(int argc, char *argv[])
{
    // Static because the returned qtArguments keeps a pointer to it after read has ended.
    static char fallbackName[] = "versidra";
    char *program = argc > 0 && argv[0] ? argv[0] : fallbackName;
    Parsed parsed;
    parsed.start.qtArguments.push_back(program);
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // A lone "-" counts as a file name. So does an empty argument, which lets it be reported
        // below instead of being skipped.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            files.push_back(argument);
            continue;
        }
        // Only the first "--" gets here; a second one is a file name, caught by the test above.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (const Option *o = ownOption(argument)) {
            const std::size_t equals = argument.find('=');
            const std::string name = argument.substr(0, equals);
            std::string value;
            if (equals != std::string::npos) {
                if (o->value == Value::None)
                    wrong(program, "option '" + name + "' takes no value");
                value = argument.substr(equals + 1);
                // Refusing "--stage=" means that an empty value reaches an Optional option's take
                // only when no value was given.
                if (value.empty())
                    wrong(program, "option '" + name + "' needs a value after '='");
            } else if (o->value == Value::Required) {
                if (i + 1 == argc)
                    wrong(program, "option '" + name + "' needs a value");
                // Takes the next argument whatever it looks like, even one that begins with a
                // dash, and moves i on so that the loop does not read it again.
                value = argv[++i];
            }
            if (const std::string what = o->take(parsed, value); !what.empty())
                wrong(program, what);
            continue;
        }
        bool valueAttached = false;
        if (const QtOption *o = qtOption(argument, valueAttached)) {
            // Stores the pointer from argv, not one into the local copy, which is gone at the next
            // turn.
            parsed.start.qtArguments.push_back(argv[i]);
            // "-style=Fusion" passes on one argument, "-style Fusion" two.
            if (o->value && !valueAttached) {
                if (i + 1 == argc)
                    wrong(program, "option '" + argument + "' needs a value");
                parsed.start.qtArguments.push_back(argv[++i]);
            }
            continue;
        }
        wrong(program, "unknown option '" + argument + "'");
    }
    if (files.size() > 1)
        wrong(program, "one catalogue file at most, not " + std::to_string(files.size()));
    // An empty catalogue stands for "none given" in Start, so an empty name would otherwise be
    // dropped without a word.
    if (!files.empty() && files.front().empty())
        wrong(program, "an empty file name");

    if (parsed.version || parsed.help || parsed.helpAll) {
        // Version wins over both helps, and "--help" over "--help-all": Qt's options are listed
        // only when "--help" is absent.
        const std::string text = parsed.version ? "Versidra " VERSIDRA_VERSION "\n" : helpText(program, !parsed.help);
        // Like GNU tools: output that did not reach its file is a failure, said once.
        if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "versidra: cannot write the %s: %s\n", parsed.version ? "version" : "help",
                         std::strerror(errno));
            std::exit(1);
        }
        std::exit(0);
    }
    if (!files.empty()) {
        // With an error_code, current_path does not throw when the current folder cannot be found;
        // the name is then kept as given.
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::current_path(error);
        parsed.start.catalogue = error ? files.front() : FileName::absoluteClean(files.front(), folder.native());
    }
    // Has to come last. The terminator is counted in the vector's size, so the caller subtracts
    // one: "-style Fusion" makes four entries and an argc of 3.
    parsed.start.qtArguments.push_back(nullptr);
    return parsed.start;
}

} // namespace CommandLine
