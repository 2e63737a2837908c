#pragma once
// Reads item files back with readers we did not write: python3-xlrd (.xls),
// python3-openpyxl (.xlsx) and Python's csv module.
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <set>
#include <string>
#include <type_traits>
#include <vector>

using SheetRows = std::vector<std::vector<std::string>>; // UTF-8

// Runs a Python script on the file. Answers its JSON output, or nothing and the
// script's output in error.
inline QJsonDocument pythonJson(const std::string& script, const std::string& path, std::string& error)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("read.py"), script);
    auto result = testsupport::runCommand("/usr/bin/python3 " + dir.file("read.py") + " '" + path + "' 2>&1");
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(result.output));
    if (result.exitCode != 0 || doc.isNull()) {
        error = result.output.substr(0, 2000);
        return {};
    }
    return doc;
}

inline SheetRows jsonRows(const QJsonArray& array)
{
    SheetRows rows;
    for (const auto& row : array) {
        rows.emplace_back();
        for (const auto& cell : row.toArray())
            rows.back().push_back(cell.toString().toStdString());
    }
    return rows;
}

// The first sheet as a reader sees it; the cell types are the reader's own.
template <class CellType> struct ReadBack {
    bool ok = false;
    std::string error;
    std::string sheetName;
    int sheets = 0;
    std::set<CellType> cellTypes;
    SheetRows rows;
    std::vector<CellType> countTypes; // column H of the item rows

    explicit ReadBack(const QJsonDocument& doc)
    {
        const QJsonObject o = doc.object();
        ok = doc.isObject();
        sheetName = o["name"].toString().toStdString();
        sheets = o["sheets"].toInt();
        rows = jsonRows(o["rows"].toArray());
        for (const auto& t : o["types"].toArray())
            cellTypes.insert(typeOf(t));
        for (const auto& t : o["counts"].toArray())
            countTypes.push_back(typeOf(t));
    }

private:
    static CellType typeOf(const QJsonValue& v)
    {
        if constexpr (std::is_same_v<CellType, int>)
            return v.toInt();
        else
            return v.toString().toStdString();
    }
};

using XlrdSheet = ReadBack<int>;             // xlrd: 0 empty, 1 text, 2 number, ...
using OpenpyxlSheet = ReadBack<std::string>; // openpyxl: s text, n number, b boolean, ...

inline XlrdSheet xlrdRead(const std::string& path)
{
    const std::string script =
        "import sys, json, xlrd\n"
        "bk = xlrd.open_workbook(sys.argv[1])\n"
        "sh = bk.sheet_by_index(0)\n"
        "types = sorted({sh.cell_type(r, c) for r in range(sh.nrows) for c in range(sh.ncols)})\n"
        "rows = [[str(v) for v in sh.row_values(r)] for r in range(sh.nrows)]\n"
        "sys.stdout.write(json.dumps({'name': sh.name, 'sheets': bk.nsheets, 'types': types, 'rows': rows}))\n";
    std::string error;
    XlrdSheet sheet(pythonJson(script, path, error));
    sheet.error = error;
    return sheet;
}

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
    std::string error;
    OpenpyxlSheet sheet(pythonJson(script, path, error));
    sheet.error = error;
    return sheet;
}

// A CSV file as Python's csv module reads it (UTF-8, a byte-order mark allowed).
inline SheetRows pythonCsvRead(const std::string& path)
{
    std::string error;
    const QJsonDocument doc = pythonJson("import sys, csv, json\n"
                                         "sys.stdout.write(json.dumps(list(csv.reader(open(sys.argv[1], "
                                         "encoding='utf-8-sig', newline='')))))\n",
                                         path, error);
    return doc.isArray() ? jsonRows(doc.array()) : SheetRows{{"csv: " + error}};
}

// Checks the compound-file structure (header, FAT, DIFAT, directory) with olefile in
// strict mode; empty when sound, else olefile's complaint.
inline std::string olefileDefects(const std::string& path)
{
    auto result = testsupport::runCommand(
        "/usr/bin/python3 -c \"import sys, olefile; o = olefile.OleFileIO(sys.argv[1], "
        "raise_defects=olefile.DEFECT_INCORRECT); print(o.listdir(), o.get_size('Workbook'))\" '" +
        path + "' 2>&1");
    return result.exitCode == 0 && result.output.find("[['Workbook']]") == 0 ? std::string() : result.output;
}
