#include "labels/SetupTransfer.h"

#include "labels/LabelLists.h"
#include "labels/PrintQuality.h"
#include "labels/PrintTarget.h"
#include "labels/TBarcode5Form.h"
#include "platform/Convert.h"
#include "platform/qt/QtText.h"
#include "ui_Barcode5Form.h"

#include <QComboBox>
#include <QLineEdit>
#include <limits>

namespace {

QString floatText(double value) { return toQString(FloatToStr(value)); }
QString intText(long long value) { return toQString(IntToStr(value)); }

double floatOf(QLineEdit* edit)
{
    try {
        return StrToFloat(fromQString(edit->text()));
    } catch (const EConvertError& e) {
        throw EControlConvertError(e, edit);
    }
}

// A number that does not fit the stored field would come back as another number; it is
// refused with the same message as any other text that is not a valid integer.
template <class Int> Int intOf(QLineEdit* edit)
{
    const std::string text = fromQString(edit->text());
    try {
        const int value = StrToInt(text);
        if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max())
            throw EConvertError("'" + text + "' is not a valid integer value");
        return static_cast<Int>(value);
    } catch (const EConvertError& e) {
        throw EControlConvertError(e, edit);
    }
}

void selectEntry(QComboBox* list, int index)
{
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// A stored font that is not a 60-byte description (a damaged row) keeps the control's font.
void showFont(TBarcode5Form& w, int n, const dbByteArray& bytes, std::int32_t color)
{
    ControlFont font = w.textFont(n);
    if (bytes.size() == LogFont::kSize)
        font.font = decodeLogFont(bytes);
    font.color = color;
    w.setTextFont(n, font);
}

struct StringFields {
    double Barcode5Setup::*h;
    double Barcode5Setup::*v;
    std::int32_t Barcode5Setup::*color;
    dbByteArray Barcode5Setup::*font;
};

constexpr StringFields kStrings[6] = {
    {&Barcode5Setup::string1H, &Barcode5Setup::string1V, &Barcode5Setup::string1Color, &Barcode5Setup::string1Font},
    {&Barcode5Setup::string2H, &Barcode5Setup::string2V, &Barcode5Setup::string2Color, &Barcode5Setup::string2Font},
    {&Barcode5Setup::string3H, &Barcode5Setup::string3V, &Barcode5Setup::string3Color, &Barcode5Setup::string3Font},
    {&Barcode5Setup::string4H, &Barcode5Setup::string4V, &Barcode5Setup::string4Color, &Barcode5Setup::string4Font},
    {&Barcode5Setup::string5H, &Barcode5Setup::string5V, &Barcode5Setup::string5Color, &Barcode5Setup::string5Font},
    {&Barcode5Setup::string6H, &Barcode5Setup::string6V, &Barcode5Setup::string6Color, &Barcode5Setup::string6Font},
};

std::array<QLineEdit*, 6> offsetsH(const Ui::TBarcode5Form& ui)
{
    return {ui.string1H, ui.string2H, ui.string3H, ui.string4H, ui.string5H, ui.string6H};
}
std::array<QLineEdit*, 6> offsetsV(const Ui::TBarcode5Form& ui)
{
    return {ui.string1V, ui.string2V, ui.string3V, ui.string4V, ui.string5V, ui.string6V};
}

// The database the table was attached to by the last open: the program's `database`.
void commitSetup()
{
    dbDatabase* db = dbDescriptorOf<Barcode5Setup>().database();
    if (!db)
        throw dbException();
    db->commit();
}

} // namespace

void TBarcode5Form::showSetup(const Barcode5Setup& row)
{
    ui->barcode->setText(toQString(row.barcode ? row.barcode : ""));
    showFont(*this, 0, row.barcodeFont, row.barcodeColor);

    ui->heightUpDown->setPosition(row.height);
    ui->height->setText(intText(row.height));

    selectEntry(ui->code, row.code);
    ui->display->setChecked(row.display);
    Barcode1.SetShowText(row.display ? bcoCode : bcoNone);

    ui->horizontal->setText(floatText(row.horizontal));
    ui->vertical->setText(floatText(row.vertical));
    const auto hs = offsetsH(*ui);
    const auto vs = offsetsV(*ui);
    for (int i = 0; i < 6; ++i) {
        hs[i]->setText(floatText(row.*kStrings[i].h));
        vs[i]->setText(floatText(row.*kStrings[i].v));
        showFont(*this, i + 1, row.*kStrings[i].font, row.*kStrings[i].color);
    }

    // Selecting the paper sets the page fields' editability but keeps the stored size.
    selectEntry(ui->pageSize, row.pageSize);
    applyPaperEditability();
    ui->pageHeight->setText(floatText(row.pageHeight));
    ui->pageWidth->setText(floatText(row.pageWidth));
    ui->pageNo->setText(intText(row.pageNo));
    ui->top->setText(floatText(row.top));
    ui->left->setText(floatText(row.left));
    ui->right->setText(floatText(row.right));
    ui->bottom->setText(floatText(row.bottom));
    ui->space3->setText(floatText(row.space3));
    ui->cellHeight->setText(floatText(row.cellHeight));
    ui->cellWidth->setText(floatText(row.cellWidth));
    ui->col->setText(intText(row.col));
    ui->row->setText(intText(row.row));

    ui->printBarcode->setChecked(row.printBarcode);
    ui->printString->setChecked(row.printString);
    ui->barWidthReduction->setText(intText(row.barWidthReduction));

    // The printer is found by its name, since the system's list may have changed order.
    // A named printer that is gone falls back to the system's default, not to whatever
    // printer now sits at its old place in the list.
    selectEntry(ui->printer, row.printer);
    const QString name = toQString(row.printerName ? row.printerName : "");
    if (!name.isEmpty()) {
        // No printer listed at all means the printer service cannot be asked (CUPS is
        // down), not that the printer is gone: it stays chosen by name, so that the
        // write-back keeps it and printing names it in its error.
        if (!printersListed() && name != QString::fromUtf8(kPdfFileEntry))
            ui->printer->insertItem(0, name);
        const int found = ui->printer->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        selectEntry(ui->printer, found >= 0 ? found : defaultPrinterIndex());
    }
}

void TBarcode5Form::readSetup(Barcode5Setup& row)
{
    row.barcode = buffer_.put(fromQString(ui->barcode->text()).c_str());
    row.barcodeFont = encodeLogFontBytes(textFont(0).font);
    row.barcodeColor = textFont(0).color;

    row.height = intOf<std::int16_t>(ui->height);

    row.code = static_cast<std::int8_t>(ui->code->currentIndex());
    row.display = ui->display->isChecked();

    row.horizontal = floatOf(ui->horizontal);
    row.vertical = floatOf(ui->vertical);
    const auto hs = offsetsH(*ui);
    const auto vs = offsetsV(*ui);
    for (int i = 0; i < 6; ++i) {
        row.*kStrings[i].h = floatOf(hs[i]);
        row.*kStrings[i].v = floatOf(vs[i]);
        row.*kStrings[i].font = encodeLogFontBytes(textFont(i + 1).font);
        row.*kStrings[i].color = textFont(i + 1).color;
    }

    row.pageSize = static_cast<std::int8_t>(ui->pageSize->currentIndex());
    row.pageHeight = floatOf(ui->pageHeight);
    row.pageWidth = floatOf(ui->pageWidth);
    row.pageNo = intOf<std::int16_t>(ui->pageNo);
    row.top = floatOf(ui->top);
    row.left = floatOf(ui->left);
    row.right = floatOf(ui->right);
    row.bottom = floatOf(ui->bottom);
    row.space3 = floatOf(ui->space3);
    row.cellHeight = floatOf(ui->cellHeight);
    row.cellWidth = floatOf(ui->cellWidth);
    row.col = intOf<std::int16_t>(ui->col);
    row.row = intOf<std::int16_t>(ui->row);

    row.printBarcode = ui->printBarcode->isChecked();
    row.printString = ui->printString->isChecked();
    row.barWidthReduction = static_cast<std::int16_t>(barWidthReductionOf(fromQString(ui->barWidthReduction->text())));

    const int printer = ui->printer->currentIndex();
    row.printer = static_cast<std::int8_t>(printer <= 127 ? printer : -1);
    row.printerName = buffer_.put(printer >= 0 ? fromQString(ui->printer->currentText()).c_str() : "");
}

SheetLayout sheetLayoutOf(const Barcode5Setup& row)
{
    SheetLayout layout;
    if (row.pageSize == kCustomPaper) {
        layout.pageWidth = row.pageWidth;
        layout.pageHeight = row.pageHeight;
    } else if (row.pageSize >= 0 && row.pageSize < kPaperCount) {
        layout.pageWidth = kPapers[row.pageSize].width;
        layout.pageHeight = kPapers[row.pageSize].height;
    }
    layout.rows = row.row;
    layout.cols = row.col;
    layout.cellWidth = row.cellWidth;
    layout.cellHeight = row.cellHeight;
    return layout;
}

void formToStorableSetup(TBarcode5Form& w, Barcode5Setup& row)
{
    w.readSetup(row);
    requireSheetLayout(sheetLayoutOf(row));
}

void obtainSetup(TBarcode5Form& w)
{
    dbCursor<Barcode5Setup> cursor(dbCursorForUpdate);
    if (cursor.select() > 0) {
        w.showSetup(*cursor);
    } else {
        Barcode5Setup fresh;
        w.readSetup(fresh);
        insert(fresh);
    }
    w.setStoredCalibrations(storedCalibrations());
    commitSetup();
}

void writeSetupBack(TBarcode5Form& w)
{
    // The whole record is read and checked before the stored row is touched, so a field
    // that does not convert, or a layout that could not be printed, leaves the row exactly
    // as it was.
    Barcode5Setup edited;
    formToStorableSetup(w, edited);
    const std::map<std::string, PageCalibration> calibrations = w.editedCalibrations();
    dbCursor<Barcode5Setup> cursor(dbCursorForUpdate);
    if (cursor.select() > 0) {
        *cursor = edited;
        cursor.update();
    } else {
        insert(edited);
    }
    for (const auto& [printer, calibration] : calibrations)
        storeCalibration(printer, calibration);
    commitSetup();
}
