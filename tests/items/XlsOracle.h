#pragma once
// Reads a workbook back with python3-xlrd (.xls) or python3-openpyxl (.xlsx), readers we
// did not write.
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <set>
#include <string>
#include <vector>

struct XlrdSheet {
    bool ok = false;
    std::string error;
    std::string sheetName;
    int sheets = 0;
    std::set<int> cellTypes;                       // xlrd: 0 empty, 1 text, 2 number, ...
    std::vector<std::vector<std::string>> rows;    // UTF-8
};

inline XlrdSheet xlrdRead(const std::string& path)
{
    const std::string script =
        "import sys, json, xlrd\n"
        "bk = xlrd.open_workbook(sys.argv[1])\n"
        "sh = bk.sheet_by_index(0)\n"
        "types = sorted({sh.cell_type(r, c) for r in range(sh.nrows) for c in range(sh.ncols)})\n"
        "rows = [[str(v) for v in sh.row_values(r)] for r in range(sh.nrows)]\n"
        "sys.stdout.write(json.dumps({'name': sh.name, 'sheets': bk.nsheets, 'types': types, 'rows': rows}))\n";
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("read.py"), script);
    auto result = testsupport::runCommand("/usr/bin/python3 " + dir.file("read.py") + " '" + path + "' 2>&1");
    XlrdSheet sheet;
    QJsonParseError parseError;
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(result.output), &parseError);
    if (result.exitCode != 0 || !doc.isObject()) {
        sheet.error = result.output.substr(0, 2000);
        return sheet;
    }
    QJsonObject o = doc.object();
    sheet.ok = true;
    sheet.sheetName = o["name"].toString().toStdString();
    sheet.sheets = o["sheets"].toInt();
    for (const auto& t : o["types"].toArray())
        sheet.cellTypes.insert(t.toInt());
    for (const auto& row : o["rows"].toArray()) {
        std::vector<std::string> cells;
        for (const auto& cell : row.toArray())
            cells.push_back(cell.toString().toStdString());
        sheet.rows.push_back(std::move(cells));
    }
    return sheet;
}

struct OpenpyxlSheet {
    bool ok = false;
    std::string error;
    std::string sheetName;
    int sheets = 0;
    std::set<std::string> cellTypes;               // openpyxl: s text, n number, b boolean, ...
    std::vector<std::vector<std::string>> rows;    // UTF-8; numbers as Python writes them
    std::vector<std::string> countTypes;           // column H of the item rows
};

inline OpenpyxlSheet openpyxlRead(const std::string& path)
{
    const std::string script =
        "import sys, json, openpyxl\n"
        "bk = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
        "sh = bk.worksheets[0]\n"
        "types, rows, counts = set(), [], []\n"
        "for r, row in enumerate(sh.iter_rows()):\n"
        "    rows.append(['' if c.value is None else str(c.value) for c in row])\n"
        "    types.update(c.data_type for c in row if c.value is not None)\n"
        "    if r > 0 and len(row) > 7: counts.append(row[7].data_type)\n"
        "sys.stdout.write(json.dumps({'name': sh.title, 'sheets': len(bk.worksheets), 'types': sorted(types),\n"
        "                             'rows': rows, 'counts': counts}))\n";
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("read.py"), script);
    auto result = testsupport::runCommand("/usr/bin/python3 " + dir.file("read.py") + " '" + path + "' 2>&1");
    OpenpyxlSheet sheet;
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(result.output));
    if (result.exitCode != 0 || !doc.isObject()) {
        sheet.error = result.output.substr(0, 2000);
        return sheet;
    }
    QJsonObject o = doc.object();
    sheet.ok = true;
    sheet.sheetName = o["name"].toString().toStdString();
    sheet.sheets = o["sheets"].toInt();
    for (const auto& t : o["types"].toArray())
        sheet.cellTypes.insert(t.toString().toStdString());
    for (const auto& t : o["counts"].toArray())
        sheet.countTypes.push_back(t.toString().toStdString());
    for (const auto& row : o["rows"].toArray()) {
        std::vector<std::string> cells;
        for (const auto& cell : row.toArray())
            cells.push_back(cell.toString().toStdString());
        sheet.rows.push_back(std::move(cells));
    }
    return sheet;
}

// Reads a CSV file back with Python's csv module (UTF-8, a byte-order mark allowed).
inline std::vector<std::vector<std::string>> pythonCsvRead(const std::string& path)
{
    auto result = testsupport::runCommand(
        "/usr/bin/python3 -c \"import sys, csv, json; sys.stdout.write(json.dumps(list(csv.reader(open(sys.argv[1], "
        "encoding='utf-8-sig', newline='')))))\" '" + path + "' 2>&1");
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : QJsonDocument::fromJson(QByteArray::fromStdString(result.output)).array()) {
        rows.emplace_back();
        for (const auto& cell : row.toArray())
            rows.back().push_back(cell.toString().toStdString());
    }
    return rows;
}

// Checks the compound-file structure (header, FAT, DIFAT, directory) with olefile in
// strict mode; empty when sound, else olefile's complaint.
inline std::string olefileDefects(const std::string& path)
{
    auto result = testsupport::runCommand(
        "/usr/bin/python3 -c \"import sys, olefile; o = olefile.OleFileIO(sys.argv[1], "
        "raise_defects=olefile.DEFECT_INCORRECT); print(o.listdir(), o.get_size('Workbook'))\" '" + path + "' 2>&1");
    return result.exitCode == 0 && result.output.find("[['Workbook']]") == 0 ? std::string() : result.output;
}

// The sheet as xlrd shows it: trailing empty cells of a row belong to the used range.
inline std::vector<std::vector<std::string>> paddedRows(std::vector<std::vector<std::string>> rows, std::size_t columns)
{
    for (auto& row : rows)
        row.resize(columns);
    return rows;
}
