// `tolvane print` and `tolvane layout` on their own, linked without Qt Widgets and Qt
// PrintSupport: the link fails when anything the command line reaches needs them.
// PrintCommandTest runs it as the commands.
#include <clocale>
#include <optional>

#include "app/CommandLine.h"
#include "app/LayoutCommand.h"
#include "app/PrintCommand.h"

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    const std::optional<CommandLine> command = readCommandLine(argc, argv);
    if (command && command->kind == CommandLine::Kind::Layout)
        return runLayoutCommand(command->layout, stderr);
    if (!command || command->kind != CommandLine::Kind::Print)
        return kExitUsage;
    return printWithoutWindows(argc, argv, command->print);
}
