/*
 * Turns the program's arguments into a CommandLine. A --help or -h anywhere wins; a first word
 * other than print, layout or db goes to the window options; each command gets its own
 * QCommandLineParser with its options declared. Every failed check throws ECommandLineError
 * through refuse, so a parse yields either a whole set of options or none. readCommandLine catches
 * that error and writes the message, the usage and a hint to stderr. Print options are read in
 * order: the output destinations come before --dpi, because --dpi is only accepted with --zpl or
 * --zpl-file.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "app/StartFolder.h"
#include "app/WindowOptions.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/qt/QtText.h"

namespace {

// The order matters: index 0 is the barcode and 1 to 6 are the strings, and parsePrintOptions
// copies them into PrintOptions::filters by the same index.
const char* const kFilterOptions[7] = {"barcode", "string1", "string2", "string3", "string4", "string5", "string6"};

// Messages are written in UTF-8 and turned into the active code page here; being noreturn, callers
// need no value after a call.
[[noreturn]] void refuse(const std::string& utf8) { throw ECommandLineError(codepage::fromUtf8(utf8)); }

// Paths are kept in the file system's own encoding, not converted to the code page as texts are.
std::string path(const QString& value) { return QFile::encodeName(value).toStdString(); }

bool asksForHelp(const std::vector<std::string>& args)
{
    // Checked before any command is chosen, so "tolvane print --help" gives the help and not a
    // print run.
    return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

// Parses a command's options, refusing one it does not know, a missing value and a stray word.
void parseOptions(QCommandLineParser& parser, const QStringList& arguments)
{
    // Lets options follow the command word, as in "tolvane print --db x".
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    if (!parser.parse(arguments)) {
        // An unknown option name comes without its dashes, so a one-letter name gets "-" back and
        // a longer one "--": "-q" stays "-q", "--foo" stays "--foo".
        if (!parser.unknownOptionNames().isEmpty()) {
            const std::string name = parser.unknownOptionNames().first().toStdString();
            refuse("不認得的選項: " + std::string(name.size() > 1 ? "--" : "-") + name);
        }
        // The only other failure: a last option that takes a value and has none.
        refuse("選項 " + arguments.last().toStdString() + " 後面少了它的值.");
    }
    // The parser takes "tolvane" as the program name, so the first positional word is the command
    // itself; anything after it is stray. For "tolvane print foo" that leaves ["foo"], which is
    // refused.
    const QStringList extra = parser.positionalArguments().mid(1);
    if (!extra.isEmpty())
        refuse("多餘的參數: " + extra.first().toStdString());
}

// Whether an option that takes a value was given; an empty value is refused.
bool given(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    // An option that was not given is simply absent; given but empty, as in --db "", it is refused
    // rather than quietly ignored.
    if (!parser.isSet(option))
        return false;
    if (parser.value(option).isEmpty())
        refuse("選項 --" + option.names().first().toStdString() + " 的值不能是空的.");
    return true;
}

// Skips the first two characters of the window's shared option text to get the name the parser is
// given, so both parsers accept the same option.
QCommandLineOption dataFolderOption() { return QCommandLineOption(QString::fromLatin1(userDataFolderOption + 2)); }

PrintOptions parsePrintOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption db("db", {}, "FILE"), layout("layout", {}, "FILE"), items("items", {}, "FILE"),
        count("count", {}, "N"), printer("printer", {}, "NAME"), pdf("pdf", {}, "FILE"), start("start", {}, "N"),
        zpl("zpl", {}, "HOST"), zplFile("zpl-file", {}, "FILE"), dpi("dpi", {}, "N"), json("json"),
        strict("strict"), check("check"), dataFolder = dataFolderOption();
    parser.addOptions({db, layout, items, count, printer, pdf, start, zpl, zplFile, dpi, json, strict, check, dataFolder});
    // Filter options take a value; they are read with isSet, not given, so an empty filter text is
    // accepted.
    for (const char* name : kFilterOptions)
        parser.addOption(QCommandLineOption(name, {}, "TEXT"));
    parseOptions(parser, arguments);

    PrintOptions o;
    if (given(parser, db))
        o.database = path(parser.value(db));
    if (given(parser, layout))
        o.layoutFile = path(parser.value(layout));
    if (given(parser, items))
        o.itemFile = path(parser.value(items));
    for (int i = 0; i < 7; ++i)
        if (parser.isSet(kFilterOptions[i]))
            o.filters[static_cast<std::size_t>(i)] = fromQString(parser.value(kFilterOptions[i]));
    if (given(parser, count)) {
        const std::string text = parser.value(count).toStdString();
        int n = 0;
        // A text that StrToInt rejects leaves n at 0, so the range check below refuses it with the
        // same message: "abc" gives 0 and is refused, and "40000" is above 32767 and refused too.
        try {
            n = StrToInt(text);
        } catch (const EConvertError&) {
        }
        if (n < 1 || n > std::numeric_limits<std::int16_t>::max())
            refuse("--count 必須是 1 到 32767 之間的整數, 不是 " + text + ".");
        o.count = n;
    }
    if (given(parser, printer))
        o.printer = fromQString(parser.value(printer));
    if (given(parser, pdf))
        o.pdf = path(parser.value(pdf));
    if (given(parser, zpl))
        o.zpl = parser.value(zpl).toStdString();
    if (given(parser, zplFile))
        o.zplFile = path(parser.value(zplFile));
    // At most one output destination: bool(o.printer) counts a given --printer. For --pdf a.pdf
    // --zpl host the sum is 2, which is refused.
    if (int(bool(o.printer)) + int(!o.pdf.empty()) + int(!o.zpl.empty()) + int(!o.zplFile.empty()) > 1)
        refuse("--printer, --pdf, --zpl 和 --zpl-file 只能用其中一個.");
    if (given(parser, dpi)) {
        const std::string text = parser.value(dpi).toStdString();
        // Only the three listed texts pass, which is why std::stoi below cannot fail.
        if (text != "203" && text != "300" && text != "600")
            refuse("--dpi 必須是 203, 300 或 600, 不是 " + text + ".");
        // This works only because --zpl and --zpl-file were read above.
        if (o.zpl.empty() && o.zplFile.empty())
            refuse("--dpi 只用於 --zpl 和 --zpl-file.");
        o.dpi = std::stoi(text);
    }
    // Kept as text here; the header says it is checked against the layout later.
    if (given(parser, start))
        o.start = parser.value(start).toStdString();
    o.json = parser.isSet(json);
    o.userDataFolder = parser.isSet(dataFolder);
    o.strict = parser.isSet(strict);
    o.check = parser.isSet(check);
    return o;
}

LayoutOptions parseLayoutOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption exportTo("export", {}, "FILE"), importFrom("import", {}, "FILE"), db("db", {}, "FILE"),
        dataFolder = dataFolderOption();
    parser.addOptions({exportTo, importFrom, db, dataFolder});
    parseOptions(parser, arguments);

    LayoutOptions o;
    // Both are read first, so "both given" and "neither given" are caught by one test.
    const bool exporting = given(parser, exportTo), importing = given(parser, importFrom);
    if (exporting == importing)
        refuse("tolvane layout 需要 --export FILE 或 --import FILE 其中一個.");
    o.import = importing;
    // Reads the value of whichever of the two options was given.
    o.file = path(parser.value(importing ? importFrom : exportTo));
    if (given(parser, db))
        o.database = path(parser.value(db));
    o.userDataFolder = parser.isSet(dataFolder);
    return o;
}

DbOptions parseDbOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Not parsed by parseOptions, because this command needs exactly two positional words and has
    // no options that take a value.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption copy("copy"), replace("replace");
    parser.addOptions({copy, replace});
    if (!parser.parse(arguments))
        refuse("不認得的選項: " + parser.unknownOptionNames().first().toStdString());
    const QStringList places = parser.positionalArguments().mid(1);
    // Without --copy, or with other than two places, the command is refused.
    if (!parser.isSet(copy) || places.size() != 2)
        refuse("tolvane db 要用 --copy 和兩個資料庫: 來源和目標.");
    DbOptions o;
    o.from = path(places[0]);
    o.to = path(places[1]);
    o.replace = parser.isSet(replace);
    // The two places are compared as the texts given.
    if (o.from == o.to)
        refuse("來源和目標是同一個資料庫.");
    return o;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    CommandLine command;
    if (asksForHelp(args)) {
        command.kind = CommandLine::Kind::Help;
        return command;
    }
    // No arguments at all, or any first word that is not a command, means the windows. Their
    // options are parsed by parseWindowOptions, and only its database and scripted answer are
    // kept.
    if (args.empty() || (args.front() != "print" && args.front() != "layout" && args.front() != "db")) {
        const WindowOptions window = parseWindowOptions(args);
        command.scriptedAnswer = window.scriptedAnswer;
        command.database = window.database;
        return command;
    }
    // Stands in for the program name that QCommandLineParser drops from the front of its list.
    QStringList arguments{QStringLiteral("tolvane")};
    for (const std::string& a : args)
        arguments << QString::fromLocal8Bit(a);
    if (args.front() == "db") {
        command.kind = CommandLine::Kind::Db;
        command.db = parseDbOptions(arguments);
        return command;
    }
    if (args.front() == "layout") {
        command.kind = CommandLine::Kind::Layout;
        command.layout = parseLayoutOptions(arguments);
        return command;
    }
    command.kind = CommandLine::Kind::Print;
    command.print = parsePrintOptions(arguments);
    return command;
}

std::optional<CommandLine> readCommandLine(int argc, char** argv)
{
    try {
        // argv + 1 skips the program's own name, as parseCommandLine expects.
        return parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ECommandLineError& e) {
        std::fprintf(stderr, "tolvane: %s\n%s%s\n", e.what(), usageText().c_str(),
                     codepage::msg("用 tolvane --help 查看所有選項.").c_str());
        // The caller decides the exit status; the header names kExitUsage.
        return std::nullopt;
    }
}

std::string usageText()
{
    // Written in UTF-8 and converted to the active code page when called.
    return codepage::fromUtf8("用法: tolvane [--user-data-folder] [--db 資料庫]\n"
                              "      tolvane print [選項...]\n"
                              "      tolvane layout --export FILE | --import FILE [--db 資料庫]\n"
                              "      tolvane db --copy 來源 目標 [--replace]\n");
}

std::string helpText()
{
    // The help begins with the same usage lines that follow a refused command line.
    return usageText() +
           codepage::fromUtf8("\n"
                              "條碼列印系統: 條碼項目的清單, 標籤紙的版面, 預覽和列印.\n"
                              "不加指令時開啟視窗, 資料庫是目前資料夾中的 Tolvane.mem.\n"
                              "\n"
                              "資料庫是一個檔案, 或 PostgreSQL 伺服器上的資料庫:\n"
                              "postgresql://使用者@主機:埠/資料庫名稱. 伺服器的密碼寫在 ~/.pgpass 或\n"
                              "PGPASSWORD 中, 本程式從不儲存它. 好幾台電腦可以同時使用同一個伺服器資料庫:\n"
                              "別的工作站改了項目, 清單兩秒內自動更新; 兩個工作站改同一個項目時, 後存的\n"
                              "會被拒絕. 資料庫檔案 (Tolvane.mem) 一次只能由一個視窗開啟.\n"
                              "\n"
                              "選項:\n"
                              "  -h, --help            顯示這份說明後結束.\n"
                              "  --user-data-folder    在使用者的資料夾 ($XDG_DATA_HOME/tolvane, 預設\n"
                              "                        ~/.local/share/tolvane) 中工作, 不在目前的資料夾;\n"
                              "                        桌面選單這樣啟動. 資料夾不存在時建立它. 那裡的檔案\n"
                              "                        database 寫著要用的資料庫 (沒有它: Tolvane.mem).\n"
                              "  --db 資料庫           用這個資料庫檔案或伺服器. 和 --user-data-folder 一起\n"
                              "                        用時, 記在那裡的 database 檔案中, 桌面選單以後都用它.\n"
                              "\n"
                              "tolvane print: 不開視窗, 也不需要顯示器, 用儲存的版面列印標籤. 每個項目印它的\n"
                              "列印數量那麼多張, 多於一頁時一頁一頁地印, 每一頁印版面的列印頁數份. 它只讀取\n"
                              "資料庫, 不改寫版面, 所以視窗開著時也可以執行. 沒有資料庫, 或資料庫中沒有儲存\n"
                              "的版面時, 用新版面的初始設定 (A4, 每頁 3 × 10 格, Code 128B) 列印, 不建立檔案.\n"
                              "  --db 資料庫           資料庫檔案或伺服器 (預設: 目前資料夾的 Tolvane.mem).\n"
                              "  --layout FILE         用這個版面檔案 (tolvane layout --export 或視窗的[匯出版面…]\n"
                              "                        寫的) 的版面和印表機校正, 不用資料庫中儲存的版面.\n"
                              "  --items FILE          印這個檔案中的項目 (.csv, .xls 等, 和[輸入]讀取的一樣:\n"
                              "                        第 1 行是標題, A-H 欄是條碼, 字串一到六, 列印數量),\n"
                              "                        不印資料庫中的項目, 也不需要資料庫. FILE 是 - 時從標準\n"
                              "                        輸入讀取 CSV 文字 (UTF-8 或 Big5).\n"
                              "  --barcode TEXT        只印條碼以 TEXT 開頭的項目 (英文字母不分大小寫).\n"
                              "  --string1 TEXT ... --string6 TEXT\n"
                              "                        只印字串一 ... 字串六含有 TEXT 的項目. 和主視窗的搜尋欄\n"
                              "                        一樣: % 代表任何字串, _ 代表任一個位元組.\n"
                              "  --count N             每個項目印 N 張, 不用它的列印數量.\n"
                              "  --printer NAME        印到這台印表機 (預設: 版面設定的印表機), 用它的校正.\n"
                              "  --pdf FILE            寫入一個 PDF 檔案 (實際大小), 不送到印表機.\n"
                              "  --zpl HOST[:PORT]     直接送到網路上的 ZPL 標籤印表機 (埠預設 9100), 整批一個\n"
                              "                        連線; 每張標籤是一個 ^GF 圖形.\n"
                              "  --zpl-file FILE       寫入一個 ZPL 檔案, 不送到印表機.\n"
                              "  --dpi N               ZPL 印表機的解析度: 203 (預設), 300 或 600.\n"
                              "  --start N             第一頁從第 N 格開始 (1 是左上角, 一行一行數), 用完\n"
                              "                        用過一部分的標籤紙; 以後的頁是完整的.\n"
                              "  --strict              列印前檢查出的警告也停止列印 (預設只有錯誤會停止).\n"
                              "  --check               只做列印前檢查: 在標準輸出列出每個問題, 不列印.\n"
                              "  --json                列印前查出的問題 (和無法列印的原因) 寫到標準輸出, 一個\n"
                              "                        問題一行 JSON: {\"item\": 條碼, \"sheet\": 頁, \"cell\": 格,\n"
                              "                        \"kind\": \"error\" 或 \"warning\", \"check\": 檢查出的種類,\n"
                              "                        \"message\": 說明}; 沒有的是 null.\n"
                              "\n"
                              "列印前檢查每一張標籤. 錯誤是掃描不出所打的值 (或印不出來) 的標籤: 條碼讀不出或\n"
                              "讀成別的值, 條碼的值不能用或被改掉 (例如檢查碼不對), 印到紙張外面; 有錯誤時\n"
                              "不會印任何東西. 警告是可以掃描但印出來不對勁的標籤: 字串超出標籤, 字串互相重疊,\n"
                              "字串在條碼上或靜區內; 有警告時照樣列印, 並在標準錯誤輸出列出它們.\n"
                              "\n"
                              "每印完一頁, 標準錯誤輸出一行進度. 結束狀態: 0 已列印; 1 無法列印 (沒有資料庫,\n"
                              "印表機或要印的項目, 列印前檢查出錯誤, 寫入失敗等; 這時不會印任何東西);\n"
                              "2 選項錯誤. 用 --check 時: 0 沒有問題, 1 有錯誤, 3 只有警告.\n"
                              "按 Ctrl+C 時印完正在印的頁就停止, 結束狀態 130.\n"
                              "\n"
                              "tolvane layout: 不開視窗, 在資料庫和版面檔案之間搬移版面 (和它的印表機的校正).\n"
                              "版面檔案是 JSON 文字, 鍵是版面的欄位 (說明頁和 man tolvane 說明它的格式).\n"
                              "  --export FILE         把資料庫中的版面寫入 FILE. 沒有資料庫或沒有儲存的版面時,\n"
                              "                        寫入新版面的初始設定.\n"
                              "  --import FILE         把 FILE 的版面存入資料庫, 和[條碼設定]儲存的一樣; 沒有\n"
                              "                        資料庫時建立它. 視窗開著這個資料庫時拒絕. 不認得的鍵略過\n"
                              "                        並說明, 少了的鍵用初始值, 有不能用的值時什麼都不匯入.\n"
                              "  --db 資料庫           資料庫檔案或伺服器 (預設: 目前資料夾的 Tolvane.mem).\n"
                              "  --user-data-folder    用使用者的資料夾中的資料庫, 和桌面選單一樣.\n"
                              "結束狀態: 0 完成; 1 失敗 (沒有匯入或匯出任何東西); 2 選項錯誤.\n"
                              "\n"
                              "tolvane db --copy 來源 目標: 把項目, 版面和印表機校正從一個資料庫複製到另一個\n"
                              "(檔案到伺服器, 或伺服器到檔案), 在目標上是一個交易: 全部複製, 或一點也不改.\n"
                              "項目保留它們的 ID 和順序. 目標已經有資料時拒絕複製, 除非加上 --replace (先清空\n"
                              "目標的表格). 結束狀態: 0 已複製; 1 無法複製; 2 選項錯誤.\n");
}
