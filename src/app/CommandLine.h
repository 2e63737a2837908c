#pragma once
// The program's command line. Without a command it opens its windows (Qt's own options pass
// through); `tolvane print` prints labels without them, `tolvane layout` moves the stored
// layout between the database and a layout file; --help tells all of it.
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// What `tolvane print` was asked. Texts are in the active code page, paths the file system's.
struct PrintOptions {
    std::string database;               // a file or a server's location; empty: Tolvane.mem in the folder worked in
    std::string layoutFile;             // empty: the stored layout
    std::string itemFile;               // empty: the database's items; "-": standard input
    std::array<std::string, 7> filters; // barcode, string1 ... string6, as the filter boxes
    std::optional<int> count;           // labels per item instead of its print count
    std::optional<std::string> printer; // none: the layout's printer
    std::string pdf;                    // a PDF file instead of a printer
    std::string zpl;                    // HOST[:PORT] of a ZPL printer reached straight
    std::string zplFile;                // a file of ZPL instead of a printer
    std::optional<int> dpi;             // the ZPL printer's resolution
    std::string start;                  // the first cell of the first sheet, checked against the layout
    bool json = false;                  // problems as JSON lines on standard output
    bool userDataFolder = false;
    bool strict = false; // warnings of the check before printing stop the run too
    bool check = false;  // list what the check finds and print nothing
};

// What `tolvane layout` was asked: a layout file written from the database, or read into it.
struct LayoutOptions {
    bool import = false;
    std::string file;     // the layout file
    std::string database; // a file or a server's location; empty: Tolvane.mem in the folder worked in
    bool userDataFolder = false;
};

// The text that stands for standard input in place of an item file.
inline const char* const kStandardInput = "-";

// What `tolvane db` was asked: copy one database into another (files or servers' locations).
struct DbOptions {
    std::string from, to;
    bool replace = false;
};

struct CommandLine {
    enum class Kind { Window, Print, Layout, Db, Help } kind = Kind::Window;
    PrintOptions print;
    LayoutOptions layout;
    DbOptions db;
    // The windows' --db: a file or a server's location; empty: Tolvane.mem in the folder worked in.
    std::string database;
    // The windows' --dialogs=yes or --dialogs=no, for scripted runs (tests of the real
    // program, kiosk scripts): no dialog waits for a person, their texts go to stderr and
    // every question gets this answer.
    std::optional<bool> scriptedAnswer;
};

inline const char* const scriptedDialogsOption = "--dialogs=";

// A command line that cannot be followed; the message is meant for the user (active code page).
class ECommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `args` are the program's arguments after its name, as the shell passed them.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The program's command line (its main's arguments), or nothing once stderr has said why it
// cannot be followed, with the usage; the program then ends with kExitUsage.
std::optional<CommandLine> readCommandLine(int argc, char** argv);

// The two lines of usage that begin the --help text and follow a refused command line.
std::string usageText();
// The --help text (active code page).
std::string helpText();

// Exit statuses of `tolvane print`, `tolvane layout` and `tolvane db`. With --check: 0 nothing
// found, kExitFailed errors (or no check was possible), kExitWarnings warnings only.
constexpr int kExitPrinted = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitWarnings = 3;
constexpr int kExitStopped = 130; // Ctrl+C, as shells report a run ended by SIGINT
