// `tolvane print` on its own, linked without Qt Widgets and Qt PrintSupport: the link fails
// when anything the command line reaches needs them. PrintCommandTest runs it as the command.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/PrintCommand.h"

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    CommandLine command;
    try {
        command = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ECommandLineError& e) {
        std::fprintf(stderr, "tolvane: %s\n", e.what());
        return kExitUsage;
    }
    if (command.kind != CommandLine::Kind::Print) {
        std::fprintf(stderr, "tolvane: only print\n");
        return kExitUsage;
    }
    return printWithoutWindows(argc, argv, command.print);
}
