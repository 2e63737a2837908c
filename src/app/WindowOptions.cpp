#include "app/WindowOptions.h"

#include "app/CommandLine.h"
#include "app/StartFolder.h"
#include "platform/CodePage.h"

#include <iterator>
#include <string_view>

namespace {

// The word the user typed stays as the shell passed it, in the active code page.
[[noreturn]] void refuse(const char* utf8Before, const std::string& word, const char* utf8After = "")
{
    throw ECommandLineError(codepage::fromUtf8(utf8Before) + word + codepage::fromUtf8(utf8After));
}

// The options QGuiApplication, QApplication and the X11 platform take from the command line,
// with one dash or two (Qt reads both), as their documentation lists them.
struct QtOption {
    std::string_view name;
    bool takesValue;
};
// clang-format off
constexpr QtOption kQtOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"session", true},
    {"display", true}, {"geometry", true}, {"style", true}, {"stylesheet", true},
    {"reverse", false}, {"widgetcount", false}, {"nograb", false}, {"dograb", false}, {"sync", false},
};
// clang-format on
static_assert(std::size(kQtOptions) == 17);

const QtOption* qtOption(std::string_view arg)
{
    if (arg.size() < 2 || arg[0] != '-')
        return nullptr;
    arg.remove_prefix(arg[1] == '-' ? 2 : 1);
    // QApplication also takes -style=NAME and -stylesheet=FILE.
    arg = arg.substr(0, arg.find('='));
    for (const QtOption& option : kQtOptions)
        if (option.name == arg)
            return &option;
    return nullptr;
}

} // namespace

WindowOptions parseWindowOptions(const std::vector<std::string>& args)
{
    WindowOptions options;
    const std::string dialogs = scriptedDialogsOption;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == userDataFolderOption)
            continue;
        if (a.rfind(dialogs, 0) == 0) {
            const std::string value = a.substr(dialogs.size());
            if (value != "yes" && value != "no")
                refuse("選項 --dialogs 的值必須是 yes 或 no, 不是 ", value, ".");
            options.scriptedAnswer = value == "yes";
            continue;
        }
        if (a == "--db" || a.rfind("--db=", 0) == 0) {
            if (a == "--db" && ++i == args.size())
                refuse("選項 ", a, " 後面少了它的值.");
            options.database = a == "--db" ? args[i] : a.substr(5);
            if (options.database.empty())
                refuse("選項 --db 的值不能是空的.", "");
            continue;
        }
        if (const QtOption* option = qtOption(a)) {
            if (option->takesValue && a.find('=') == std::string::npos && ++i == args.size())
                refuse("選項 ", a, " 後面少了它的值.");
            continue;
        }
        if (!a.empty() && a[0] == '-')
            refuse("不認得的選項: ", a);
        refuse("多餘的參數: ", a);
    }
    return options;
}
