// Files made to hurt the reader: each is refused with a clear message naming it, nothing
// is imported, and the reading stays within a bounded amount of memory.
#include "ImportFixture.h"
#include "items/BiffRecords.h"
#include "items/CompoundFile.h"
#include "items/ItemFiles.h"
#include "items/LittleEndian.h"
#include "items/XlsFileError.h"

#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads the file in a child process that may take at most `megabytes` of address space
// beyond what the test program already has, so that a reader holding too much fails
// there. Answers "error: <message>", "rows: <rows kept>" or how the child ended.
std::string readInBoundedChild(const std::string& path, std::size_t megabytes)
{
    // The pipe carries the child's one-line answer back to the parent.
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The first field of /proc/self/statm is the program's current size in pages. With 50,000
        // pages of 4,096 bytes and 512 MB, the limit is 204,800,000 + 536,870,912 = 741,670,912
        // bytes.
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit limit{};
        // Setting both the soft and the hard limit keeps the child from raising them again. An
        // allocation beyond the limit fails inside the child only.
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (megabytes << 20);
        ::setrlimit(RLIMIT_AS, &limit);
        std::string result;
        // The reader's own refusal is caught first and converted from the active code page to
        // UTF-8. Any other exception, such as a failed allocation, gives an "exception:" answer
        // that no case expects.
        try {
            result = "rows: " + std::to_string(readItemFile(path).rowCount());
        } catch (const XlsFileError& e) {
            result = "error: " + codepage::toUtf8(e.what());
        } catch (const std::exception& e) {
            result = std::string("exception: ") + e.what();
        }
        // _exit ends the child without running the exit handlers and static destructors of its
        // copy of the test program.
        [[maybe_unused]] ssize_t written = ::write(fds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[4096];
    // The parent closed its write end first, so read returns 0 once the child has exited and its
    // end closes.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal is reported as such instead of whatever it wrote before.
    return WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status)) : out;
}

// Python that makes the hostile spreadsheets: xlsx(path, sheet, strings) writes a
// workbook of the fewest parts, its sheet XML given in pieces.
const char* kMaker = R"PY(
import struct, sys, zipfile
NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
def xlsx(path, sheet, strings=None, method=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path, 'w', method) as z:
        z.writestr('[Content_Types].xml', '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
        z.writestr('xl/workbook.xml', '<workbook %s><sheets><sheet name="S" sheetId="1"/></sheets></workbook>' % NS)
        if strings is not None:
            z.writestr('xl/sharedStrings.xml', strings)
        with z.open('xl/worksheets/sheet1.xml', 'w', force_zip64=True) as f:
            for piece in sheet:
                f.write(piece.encode())
def rows(body):
    return ['<worksheet %s><sheetData>' % NS] + body + ['</sheetData></worksheet>']
def repeat(piece, times, block=10000):
    for _ in range(times // block):
        yield piece * block
    yield piece * (times % block)
def ods(path, content):
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('mimetype', 'application/vnd.oasis.opendocument.spreadsheet')
        z.writestr('content.xml', content)
LAUGHS = ('<?xml version="1.0"?><!DOCTYPE l [<!ENTITY l0 "lol">' +
          ''.join('<!ENTITY l%d "%s">' % (i, ('&l%d;' % (i - 1)) * 10) for i in range(1, 10)) + ']>')
ROW = '<row><c t="inlineStr"><is><t>A</t></is></c></row>'
d = sys.argv[1]
xlsx(d + '/bomb.xlsx', rows(['<row><c t="inlineStr"><is><t>A</t></is></c></row>'] + list(repeat(' ', 200 << 20, 1 << 20))))
xlsx(d + '/laughs.xlsx', rows(['<row><c t="s"><v>0</v></c></row>']),
     LAUGHS + '<sst %s><si><t>&l9;</t></si></sst>' % NS)
xlsx(d + '/laughs-in-sheet.xlsx', [LAUGHS] + rows(['<row><c t="inlineStr"><is><t>&l9;</t></is></c></row>']))
xlsx(d + '/rows.xlsx', rows(list(repeat(ROW, 1048577))))
xlsx(d + '/cell.xlsx', rows([ROW, '<row><c t="inlineStr"><is><t>', 'x' * (1 << 20), '</t></is></c></row>']))
xlsx(d + '/shared-cell.xlsx', rows([ROW, '<row><c t="s"><v>0</v></c></row>']), '<sst %s><si><t>%s</t></si></sst>' % (NS, '字' * (1 << 20)))
xlsx(d + '/deep.xlsx', rows([ROW, '<row><c><is>', '<r>' * 100000]))
xlsx(d + '/stored.xlsx', rows([ROW, ROW.replace('A', 'B')]), method=zipfile.ZIP_STORED)
data = bytearray(open(d + '/stored.xlsx', 'rb').read())
data[data.index(b'<t>B</t>') + 3] = ord('C')    # the stored sheet no longer matches its checksum
open(d + '/checksum.xlsx', 'wb').write(data)
data = bytearray(open(d + '/stored.xlsx', 'rb').read())
name = b'xl/worksheets/sheet1.xml'                # declares 4 GB in its local and central headers
for header, field in ((b'PK\x03\x04', 22), (b'PK\x01\x02', 24)):
    at = 0
    while True:
        at = data.find(header, at)
        if at < 0: break
        n = struct.unpack('<H', data[at + (26 if header == b'PK\x03\x04' else 28):][:2])[0]
        start = at + (30 if header == b'PK\x03\x04' else 46)
        if data[start:start + n] == name:
            data[at + field:at + field + 4] = struct.pack('<I', 0xFFFFFFF0)
        at += 4
open(d + '/declared.xlsx', 'wb').write(data)
open(d + '/half.xlsx', 'wb').write(open(d + '/stored.xlsx', 'rb').read()[:300])
with zipfile.ZipFile(d + '/empty.xlsx', 'w') as z:
    z.writestr('readme.txt', 'no workbook here')
TABLE = ('<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
         'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">'
         '<office:body><office:spreadsheet><table:table>%s</table:table></office:spreadsheet></office:body></office:document-content>')
ods(d + '/rows.ods', TABLE % '<table:table-row table:number-rows-repeated="2000000"><table:table-cell><text:p>A</text:p></table:table-cell></table:table-row>')
with zipfile.ZipFile(d + '/encrypted.ods', 'w') as z:
    z.writestr('mimetype', 'application/vnd.oasis.opendocument.spreadsheet')
    z.writestr('META-INF/manifest.xml', '<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">'
               '<manifest:file-entry manifest:full-path="content.xml"><manifest:encryption-data/></manifest:file-entry></manifest:manifest>')
    z.writestr('content.xml', bytes(range(256)))
ods(d + '/laughs.ods', LAUGHS + TABLE % '<table:table-row><table:table-cell><text:p>&l9;</text:p></table:table-cell></table:table-row>')
ods(d + '/spaces.ods', TABLE % '<table:table-row><table:table-cell><text:p>A</text:p></table:table-cell></table:table-row><table:table-row><table:table-cell><text:p>B<text:s text:c="99999999999"/></text:p></table:table-cell></table:table-row>')
open(d + '/cell.csv', 'w').write('barcode\nA1,' + 'x' * (1 << 20) + '\n')
)PY";

// An .xls whose string table holds one text of 32,767 Chinese characters that every cell
// of 60,000 rows refers to: about 50 GB of text if each cell took its own copy.
std::string sharedTextWorkbook()
{
    // Writes one BIFF record: a 16-bit id and a 16-bit length, little-endian, followed by the
    // data.
    auto record = [](std::string& out, unsigned id, const std::string& data) {
        le::put16(out, id);
        le::put16(out, static_cast<unsigned>(data.size()));
        out += data;
    };
    // The same 16-byte BOF body is reused for the worksheet after its substream type is patched.
    std::string bof(16, '\0');
    le::patch16(bof, 0, biff::kBiff8Version);
    le::patch16(bof, 2, biff::kGlobalsSubstream);
    std::string globals;
    record(globals, biff::kBof, bof);
    std::string boundSheet;
    le::put32(boundSheet, 0);
    boundSheet += std::string("\0\0\x01\0S", 5);
    // The sheet's stream offset sits 4 bytes (the record header) past the end of the globals
    // written so far. It is patched once the globals are complete.
    const std::size_t sheetPosAt = globals.size() + 4;
    record(globals, biff::kBoundSheet, boundSheet);
    std::string sst;
    // The SST header gives 480,000 references (60,000 rows × 8 columns) and 1 unique string of
    // 32,767 characters, followed by its flag byte.
    le::put32(sst, 480000);
    le::put32(sst, 1);
    le::put16(sst, 32767);
    sst.push_back(1);
    std::string chars;
    for (int i = 0; i < 32767; ++i)
        le::put16(chars, 0x5B57); // 字
    // The first record takes what fits after the 11 header bytes, rounded down to an even count so
    // that no 2-byte character is split between records.
    std::size_t room = biff::kMaxRecordData - sst.size();
    room -= room % 2;
    record(globals, biff::kSst, sst + chars.substr(0, room));
    for (std::size_t at = room; at < chars.size();) {
        const std::size_t n = std::min<std::size_t>(chars.size() - at, biff::kMaxRecordData - 2);
        // Each CONTINUE record starts with the flag byte again, so its characters get room for
        // that byte.
        record(globals, biff::kContinue, "\x01" + chars.substr(at, n));
        at += n;
    }
    record(globals, biff::kEof, {});
    // The worksheet follows the globals directly in the stream, so its offset is the final size of
    // the globals.
    le::patch32(globals, sheetPosAt, static_cast<std::uint32_t>(globals.size()));

    std::string sheet;
    le::patch16(bof, 2, biff::kWorksheetSubstream);
    record(sheet, biff::kBof, bof);
    // Every one of the 480,000 LABELSST cells refers to string 0, the single 32,767-character
    // text.
    for (unsigned row = 0; row < 60000; ++row)
        for (unsigned col = 0; col < 8; ++col) {
            std::string cell;
            le::put16(cell, row);
            le::put16(cell, col);
            le::put16(cell, 15);
            le::put32(cell, 0);
            record(sheet, biff::kLabelSst, cell);
        }
    record(sheet, biff::kEof, {});
    // The stream is wrapped as a compound file whose only stream is named Workbook.
    return cfb::singleStreamFile(u"Workbook", globals + sheet);
}

class HostileFilesTest : public ItemDbTest {
protected:
    // The hostile files are made once for the suite, by the Python maker and by
    // sharedTextWorkbook, and both tests read them.
    static void SetUpTestSuite()
    {
        files_ = new testsupport::TempDir();
        testsupport::writeFile(files_->file("make.py"), kMaker);
        // stderr goes into the output, so a failing maker shows its traceback in the assertion.
        auto made =
            testsupport::runCommand("/usr/bin/python3 " + files_->file("make.py") + " " + files_->path() + " 2>&1");
        ASSERT_EQ(made.exitCode, 0) << made.output;
        testsupport::writeFile(files_->file("shared-text.xls"), sharedTextWorkbook());
    }
    static void TearDownTestSuite() { delete files_; }
    static std::string file(const std::string& name) { return files_->file(name); }
    static testsupport::TempDir* files_;
};
testsupport::TempDir* HostileFilesTest::files_ = nullptr;

TEST_F(HostileFilesTest, RefusedWithinBoundedMemory)
{
    // Each file is paired with the reason the reader must give after "無法讀取檔案 <path>: ".
    const std::pair<const char*, const char*> cases[] = {
        {"bomb.xlsx", "xl/worksheets/sheet1.xml 含有超過 4 MB 的單一內容"},
        {"declared.xlsx", "壓縮檔內的 xl/worksheets/sheet1.xml 解壓後過大"},
        {"laughs.xlsx", "xl/sharedStrings.xml 含有文件型別定義 (DTD), 試算表不會有"},
        {"laughs-in-sheet.xlsx", "xl/worksheets/sheet1.xml 含有文件型別定義 (DTD), 試算表不會有"},
        {"rows.xlsx", "工作表超過 1048576 列"},
        {"cell.xlsx", "第 2 列有儲存格超過 32767 個字元"},
        {"shared-cell.xlsx", "第 2 列有儲存格超過 32767 個字元"},
        {"deep.xlsx", "xl/worksheets/sheet1.xml 的元素層次過深"},
        {"checksum.xlsx", "壓縮檔內的 xl/worksheets/sheet1.xml 已損壞 (CRC error)"},
        {"half.xlsx", "不是有效的壓縮檔 (Not a zip archive)"},
        {"empty.xlsx", "不是 Excel 或 OpenDocument 試算表"},
        {"rows.ods", "工作表超過 1048576 列"},
        {"laughs.ods", "content.xml 含有文件型別定義 (DTD), 試算表不會有"},
        {"encrypted.ods", "檔案有密碼保護"},
        {"shared-text.xls", "資料超過 256 MB, 無法一次輸入"},
        {"cell.csv", "第 2 列有儲存格超過 32767 個字元"},
    };
    // Each file is read in a child process with 512 MB beyond the test program's size. A crash or
    // an allocation failure shows up as a different answer and fails the case.
    for (const auto& [name, reason] : cases)
        EXPECT_EQ(readInBoundedChild(file(name), 512), "error: 無法讀取檔案 " + file(name) + ": " + reason) << name;
    // A paragraph of a hundred billion spaces keeps only what a cell holds.
    EXPECT_EQ(readInBoundedChild(file("spaces.ods"), 512),
              "error: 無法讀取檔案 " + file("spaces.ods") + ": 第 2 列有儲存格超過 32767 個字元");
}

// A file refused after a million good rows imports none of them.
TEST_F(HostileFilesTest, NothingImported)
{
    // rows.xlsx has 1,048,577 rows and rows.ods has 2,000,000 repeated rows, so each is refused
    // only after many good rows.
    for (const char* name : {"rows.xlsx", "rows.ods"}) {
        ImportWorld dialogs;
        dialogs.importFile = file(name);
        bool refreshed = false;
        // The callback records whether the import asked for a refresh. A refused file must not ask
        // for one.
        runImport(nullptr, [&] { refreshed = true; });
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{"無法讀取檔案 " + file(name) + ": 工作表超過 1048576 列"});
        EXPECT_FALSE(refreshed);
        // The database stays empty: none of the rows read before the refusal were added.
        EXPECT_TRUE(items().empty());
    }
}

} // namespace
