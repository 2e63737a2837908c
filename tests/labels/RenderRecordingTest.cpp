// The renderer on a table of layouts, page model against a recording: every object, font and
// brush of each sheet and what the renderer says of each cell must match
// tests/data/render/sheets.txt, which an earlier renderer wrote from the same table.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "labels/Barcode5Setup.h"
#include "labels/LabelLayout.h"
#include "labels/LayoutSamples.h"
#include "labels/SheetRenderer.h"
#include "labels/StartPosition.h"
#include "platform/CodePage.h"
#include "platform/LogFont.h"
#include "platform/PageModel.h"
#include "support/TestSupport.h"

namespace {

// std::to_chars without a precision writes the shortest text that reads back as the same double.
// So 63.33 is written as 63.33, and any drift in a coordinate changes the recorded line. 32
// characters hold any double written this way.
std::string num(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string quoted(const std::string& activeCodePage) { return "\"" + codepage::toUtf8(activeCodePage) + "\""; }

// Italic, underline and strikeout are written as three digits with no spaces between them, for
// example 100 for italic only.
std::string fontLine(const TFont& f)
{
    return "font " + quoted(f.Name) + " " + std::to_string(f.Height) + " " + std::to_string(f.Weight) + " " +
           std::to_string(f.Italic) + std::to_string(f.Underline) + std::to_string(f.StrikeOut) + " " +
           std::to_string(f.Charset) + " " + std::to_string(f.Color);
}

// One line per thing the page holds, every number exact.
std::string describe(const TGmPageModel& model, const RenderedSheet& sheet)
{
    // Fonts and brushes come first, in table order. Text objects write their font and brush as
    // numbers, and SheetRender's test uses the brush number as an index into Brushes().
    std::string out;
    for (const TFont& f : model.Fonts())
        out += fontLine(f) + "\n";
    for (const TBrush& b : model.Brushes())
        out += "brush " + std::to_string(b.Color) + " " + std::to_string(b.Style) + "\n";
    for (int p = 0; p < model.PageCount(); ++p) {
        const TGmPage& page = model.Page(p);
        out += "page " + num(page.size.width) + " " + num(page.size.height) + "\n";
        for (const TGmPageObject& object : page.objects) {
            if (const auto* t = std::get_if<TGmTextObject>(&object)) {
                out += "text " + num(t->x) + " " + num(t->y) + " " + std::to_string(t->font) + " " +
                       std::to_string(t->brush) + " " + quoted(t->text) + "\n";
            } else if (const auto* b = std::get_if<TGmBars>(&object)) {
                // A bars object takes two lines. The second starts with two spaces and lists each
                // run as start,width. A bar is marked b and a space s, and a run that is not tall
                // gets a trailing _, for example "  0,2b 2,1s_".
                out += "bars " + num(b->left) + " " + num(b->top) + " " + num(b->unit) + " " +
                       std::to_string(b->module) + " " + num(b->height) + " " + num(b->shortHeight) + " " +
                       std::to_string(b->barColor) + " " + std::to_string(b->hasBackground) + " " +
                       std::to_string(b->background) + " " + std::to_string(b->barWidthReduction) + " " +
                       std::to_string(b->quietLeft) + " " + std::to_string(b->quietRight) + " " + quoted(b->symbology) +
                       " " + quoted(b->value) + "\n ";
                for (const TBarRun& r : b->runs)
                    out += " " + std::to_string(r.start) + "," + std::to_string(r.width) + (r.bar ? "b" : "s") +
                           (r.tall ? "" : "_");
                out += "\n";
            } else if (const auto* m = std::get_if<TGmMatrix>(&object)) {
                // Matrix runs are written as row,col,width,height, on a second line like the bars'
                // runs.
                out += "matrix " + num(m->left) + " " + num(m->top) + " " + num(m->module) + " " +
                       std::to_string(m->columns) + "x" + std::to_string(m->rows) + " " + std::to_string(m->color) +
                       " " + std::to_string(m->hasBackground) + " " + std::to_string(m->background) + " " +
                       std::to_string(m->quietZone) + " " + quoted(m->symbology) + " " + quoted(m->value) + "\n ";
                for (const TModuleRun& r : m->runs)
                    out += " " + std::to_string(r.row) + "," + std::to_string(r.col) + "," + std::to_string(r.width) +
                           "," + std::to_string(r.height);
                out += "\n";
            }
        }
    }
    // After all pages comes one line per cell the renderer reports: its index, its box, its value,
    // its type, whether it drew a symbol, and its refusal text.
    for (const RenderedCell& c : sheet.cells)
        out += "cell " + std::to_string(c.index) + " " + num(c.x) + " " + num(c.y) + " " + num(c.width) + " " +
               num(c.height) + " " + quoted(c.barcode) + " " + std::to_string(c.type) + " " +
               std::to_string(c.drewSymbol) + " " + quoted(c.refusal) + "\n";
    return out;
}

// Widths as a font of that height would give them, the same on every machine.
double measure(const TFont& font, const std::string& text)
{
    // text.size() counts bytes, so each Chinese character counts as its code-page bytes. For
    // example, 10 bytes at font height -16 give 10 x 16 / 96 x 0.55, about 0.917. Any change to
    // this formula can change the recorded output.
    return static_cast<double>(text.size()) * std::abs(font.Height) / 96.0 * 0.55;
}

// Builds the stored byte form of a font, as a row's font fields hold it. The UTF-8 face name is
// converted to the active code page first.
std::vector<unsigned char> fontBytes(const char* utf8Face, int height, int weight, bool italic = false)
{
    LogFont f;
    f.faceName = codepage::fromUtf8(utf8Face);
    f.height = height;
    f.weight = weight;
    f.italic = italic;
    return encodeLogFontBytes(f);
}

using Label = std::array<std::string, 7>; // UTF-8: barcode, string1 .. string6

// The index appears in the barcode and in strings 1, 2, 3 and 5, with string 3 on two lines, so
// each cell's lines can be told apart in the recording.
std::vector<Label> numbered(int count, const std::string& prefix)
{
    std::vector<Label> labels;
    for (int k = 0; k < count; ++k) {
        const std::string n = std::to_string(k);
        labels.push_back({prefix + n, "品名 " + n, "S2-" + n, "第一行 " + n + "\n第二行", "S4", "售價: $" + n, "S6"});
    }
    return labels;
}

// Labels with the given barcodes and one fixed set of six strings, for cases about the symbol.
std::vector<Label> values(std::initializer_list<const char*> barcodes)
{
    std::vector<Label> labels;
    for (const char* b : barcodes)
        labels.push_back({b, "字串一", "字串二", "三", "四", "五", "六"});
    return labels;
}

// `name` heads the case's lines in the recording; `edit` changes the stored row before it is
// turned into a layout.
struct Case {
    const char* name;
    std::function<void(Barcode5Setup&)> edit;
    std::vector<Label> labels; // none: every cell shows the layout's own sample value
    // Cells marked used before rendering; the labels skip them.
    std::set<int> used;
};

// Built once. Each case's name must match a heading in the recording, and the counts must match
// too, so adding or renaming a case means adding it to the recording as well.
const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"sample sheet", [](Barcode5Setup&) {}, {}, {}},
        {"seven labels fill cells 0 to 6", [](Barcode5Setup&) {}, numbered(7, "TOLV-"), {}},
        {"a full sheet", [](Barcode5Setup&) {}, numbered(30, "L"), {}},
        {"memo lines step by space3",
         [](Barcode5Setup& r) {
             r.row = 1;
             r.col = 2;
             // 4 mm between memo lines. The third string mixes \r\n and \n line ends and ends with
             // a newline; SheetRender's test shows such a string draws three memo lines.
             r.space3 = 4;
             r.printBarcode = false;
         },
         {{"A", "one-line", "two", "one\r\ntwo\nthree\n", "four", "five", "six"}, {"B", "x", "y", "", "", "", ""}},
         {}},
        {"EAN-13 values padded, cut, refused",
         [](Barcode5Setup& r) { r.code = 5; },
         values({"123", "12345678901234", "12A", "4710088123456"}),
         {}},
        {"EAN-8 values", [](Barcode5Setup& r) { r.code = 6; }, values({"1234567", ""}), {}},
        {"UPC-A value", [](Barcode5Setup& r) { r.code = 7; }, values({"12345678901"}), {}},
        {"no barcodes: nothing is refused",
         [](Barcode5Setup& r) {
             r.code = 5;
             // EAN-13 values that would be refused, with barcodes off: no cell records a refusal.
             r.printBarcode = false;
         },
         values({"12A", "123"}),
         {}},
        {"no strings", [](Barcode5Setup& r) { r.printString = false; }, numbered(4, "NS-"), {}},
        {"no value line", [](Barcode5Setup& r) { r.display = false; }, numbered(4, "ND-"), {}},
        {"a negative offset",
         [](Barcode5Setup& r) {
             r.left = -15;
             r.vertical = -3.5;
             // The cell starts 15 mm right of the paper's edge given as negative, and the symbol
             // is offset upward within its one cell.
             r.row = r.col = 1;
         },
         numbered(1, "NEG-"),
         {}},
        {"custom paper",
         [](Barcode5Setup& r) {
             r.pageSize = 8;
             r.pageWidth = 100.5;
             r.pageHeight = 50;
             r.row = 2;
             r.col = 1;
             r.top = 2;
             r.left = 3;
             r.cellWidth = 45;
             r.cellHeight = 20;
             // A 100.5 x 50 mm page holding one column of two 45 x 20 mm cells, with a 7 mm
             // symbol.
             r.height = 7;
         },
         numbered(2, "C-"),
         {}},
        {"legal paper", [](Barcode5Setup& r) { r.pageSize = 6; }, numbered(1, "LG-"), {}},
        {"letter paper", [](Barcode5Setup& r) { r.pageSize = 7; }, numbered(1, "LT-"), {}},
        {"A3 paper", [](Barcode5Setup& r) { r.pageSize = 0; }, numbered(1, "A3-"), {}},
        {"no paper chosen", [](Barcode5Setup& r) { r.pageSize = -1; }, numbered(1, "NP-"), {}},
        {"a half-used sheet", [](Barcode5Setup&) {}, numbered(5, "U-"), {0, 1, 2, 4, 9}},
        {"QR Code",
         [](Barcode5Setup& r) {
             r.code = 8;
             r.height = 15;
             r.horizontal = 44;
             // A QR Code 15 mm high, placed 44 mm right and 5 mm down in its cell.
             r.vertical = 5;
         },
         values({"https://tolvane.example/item/42", "樣本 QR"}),
         {}},
        {"Data Matrix", [](Barcode5Setup& r) { r.code = 9; }, values({"TOLVANE DM 42"}), {}},
        {"GS1 DataMatrix", [](Barcode5Setup& r) { r.code = 10; }, values({"(01)09501101530003(10)AB-12"}), {}},
        {"PDF417",
         [](Barcode5Setup& r) {
             r.code = 11;
             r.height = 8;
         },
         values({"PDF417 樣本"}),
         {}},
        {"Code 39", [](Barcode5Setup& r) { r.code = 2; }, values({"CODE-39", "lower case"}), {}},
        {"Code 93", [](Barcode5Setup& r) { r.code = 3; }, values({"CODE 93", "bad\x01"}), {}},
        {"interleaved 2 of 5", [](Barcode5Setup& r) { r.code = 4; }, values({"1234", "12345", "12B"}), {}},
        {"EAN-128", [](Barcode5Setup& r) { r.code = 1; }, values({"EAN128-1"}), {}},
        {"bar width reduction", [](Barcode5Setup& r) { r.barWidthReduction = 60; }, numbered(2, "BWR-"), {}},
        {"fonts and colours",
         [](Barcode5Setup& r) {
             // Fonts are stored as bytes, so each goes through fontBytes. The heights mix negative
             // and positive values, and some face names are not ASCII; the recording writes those
             // names in UTF-8.
             r.barcodeFont = fontBytes("Tahoma", -14, 700, true);
             r.barcodeColor = wincolor::rgb(200, 10, 20);
             r.string1Font = fontBytes("新細明體", -16, 400, true);
             r.string2Color = wincolor::rgb(0, 128, 0);
             r.string3Font = fontBytes("DejaVu Sans", 12, 400);
             r.string6Font = fontBytes("PMingLiU", -9, 700);
             r.string6Color = wincolor::rgb(1, 2, 3);
         },
         numbered(3, "F-"),
         {}},
        {"a string runs across its cell's edge",
         [](Barcode5Setup& r) { r.string4H = 60; },
         {{"LONG-1", "這一行很長很長很長很長很長很長很長很長很長很長很長很長很長", "", "", "far over", "", ""}},
         {}},
        {"no type chosen", [](Barcode5Setup& r) { r.code = -1; }, values({"123"}), {}},
        {"a taller symbol", [](Barcode5Setup& r) { r.height = 25; }, numbered(2, "T-"), {}},
        {"a chosen module",
         [](Barcode5Setup& r) {
             r.code = 5;
             // A module width of 0.33 mm chosen for an EAN-13 symbol.
             r.moduleWidth = 0.33;
         },
         values({"400638133393"}),
         {}},
        {"a 2D symbol's chosen module",
         [](Barcode5Setup& r) {
             r.code = 9;
             // The same chosen-module setting for a 2D symbol.
             r.moduleWidth = 0.5;
         },
         values({"TOLVANE DM 42"}),
         {}},
    };
    return all;
}

// The page model and the cells the renderer gives for a case.
std::string rendered(const Case& c)
{
    // The row a new window stores, edited as a stored row is.
    LabelLayout initial = initialLayout();
    // The recording was made with 1 mm, so cases that draw memo lines would differ without this.
    initial.space3 = 1; // recorded before new layouts took 4 mm
    // The layout goes into a stored row and back out, as a stored row is read, so each case's
    // edits reach the renderer only through rowOf and layoutOf.
    Barcode5Setup row = rowOf(initial);
    c.edit(row);
    const LabelLayout layout = layoutOf(row);
    std::vector<LabelText> labels;
    // Table text is UTF-8 and is converted to the active code page, the form the window's labels
    // hold.
    for (const Label& l : c.labels) {
        LabelText& label = labels.emplace_back();
        label.barcode = codepage::fromUtf8(l[0]);
        for (std::size_t s = 0; s < 6; ++s)
            label.strings[s] = codepage::fromUtf8(l[s + 1]);
    }
    UsedCells used;
    for (int cell : c.used)
        used.toggle(cell);
    // Text is measured with the fixed formula above, so widths do not depend on the fonts
    // installed.
    TGmPageModel model(measure);
    // With no labels, the sample sheet is drawn: every cell shows the layout's own barcode value
    // with empty strings.
    const RenderedSheet sheet = labels.empty() ? renderSampleSheet(layout, {layout.barcode, {}}, used, model)
                                               : renderSheet(layout, labels, used, model);
    return describe(model, sheet);
}

// The recording: "== name" heads each case's lines.
std::map<std::string, std::string> recording()
{
    // Lines before the first heading go under the empty name, which would make the counts differ.
    // Every line is stored with a newline as describe writes it, including a last line the file
    // does not end with one.
    std::map<std::string, std::string> cases;
    const std::string text = testsupport::readFile(std::string(TOLVANE_TEST_DATA) + "/render/sheets.txt");
    std::string name;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        // rfind from position 0 tests only whether the line starts with "== ".
        if (line.rfind("== ", 0) == 0)
            name = line.substr(3);
        else
            cases[name] += line + "\n";
        at = end + 1;
    }
    return cases;
}

TEST(RenderRecording, EveryLayoutOfTheTableRendersAsRecorded)
{
    const std::map<std::string, std::string> recorded = recording();
    // Equal counts, together with every case being found, mean every recorded heading is a case,
    // as long as the case names are distinct.
    ASSERT_EQ(recorded.size(), cases().size()) << "the recording holds another table";
    for (const Case& c : cases()) {
        const auto found = recorded.find(c.name);
        ASSERT_NE(found, recorded.end()) << c.name;
        EXPECT_EQ(rendered(c), found->second) << c.name;
    }
}

} // namespace
