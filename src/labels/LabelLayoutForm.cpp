// The label window's form: the layout into its controls and back out of them.
#include "labels/TBarcode5Form.h"
#include "ui_Barcode5Form.h"

#include <QComboBox>
#include <QLineEdit>
#include <limits>

#include "labels/LabelLists.h"
#include "labels/PrintQuality.h"
#include "platform/Convert.h"
#include "platform/qt/QtText.h"

namespace {

QString floatText(double value) { return toQString(FloatToStr(value)); }
QString intText(long long value) { return toQString(IntToStr(value)); }

// A conversion failure is rethrown with the edit attached, so the caller can point the user at
// that control.
double floatOf(QLineEdit* edit)
{
    try {
        return StrToFloat(fromQString(edit->text()));
    } catch (const EConvertError& e) {
        throw EControlConvertError(e, edit);
    }
}

// A number that does not fit the stored field would come back as another number; when it is
// to be stored it is refused with the same message as any other text that is not a valid
// integer.
template <class Int> int intOf(QLineEdit* edit, bool toStore)
{
    const std::string text = fromQString(edit->text());
    try {
        // With Int = int16_t, 40000 is returned as typed when only read but refused when it is to
        // be stored, because it is above 32767.
        const int value = StrToInt(text);
        if (toStore && (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max()))
            throw EConvertError("'" + text + "' is not a valid integer value");
        return value;
    } catch (const EConvertError& e) {
        throw EControlConvertError(e, edit);
    }
}

void selectEntry(QComboBox* list, int index)
{
    // An index outside the list, such as -1 for none chosen, clears the selection instead of
    // picking an entry.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

std::array<QLineEdit*, 6> offsetsH(const Ui::TBarcode5Form& ui)
{
    // The order matches strings[0] to strings[5]; the same holds for offsetsV.
    return {ui.string1H, ui.string2H, ui.string3H, ui.string4H, ui.string5H, ui.string6H};
}
std::array<QLineEdit*, 6> offsetsV(const Ui::TBarcode5Form& ui)
{
    return {ui.string1V, ui.string2V, ui.string3V, ui.string4V, ui.string5V, ui.string6V};
}

} // namespace

void TBarcode5Form::showLayout(const LabelLayout& l)
{
    ui->barcode->setText(toQString(l.barcode));
    // Font slot 0 is the value line; the strings use slots 1 to 6.
    setTextFont(0, l.barcodeFont);

    ui->heightUpDown->setPosition(l.height);
    ui->height->setText(intText(l.height));

    selectEntry(ui->code, l.code);
    ui->display->setChecked(l.display);

    ui->horizontal->setText(floatText(l.horizontal));
    ui->vertical->setText(floatText(l.vertical));
    const auto hs = offsetsH(*ui);
    const auto vs = offsetsV(*ui);
    for (int i = 0; i < 6; ++i) {
        hs[i]->setText(floatText(l.strings[i].h));
        vs[i]->setText(floatText(l.strings[i].v));
        setTextFont(i + 1, l.strings[i].font);
    }

    // Selecting the paper sets the page fields' editability but keeps the stored size.
    selectEntry(ui->pageSize, l.pageSize);
    applyPaperEditability();
    ui->pageHeight->setText(floatText(l.pageHeight));
    ui->pageWidth->setText(floatText(l.pageWidth));
    ui->pageNo->setText(intText(l.pageNo));
    ui->top->setText(floatText(l.top));
    ui->left->setText(floatText(l.left));
    ui->right->setText(floatText(l.right));
    ui->bottom->setText(floatText(l.bottom));
    ui->space3->setText(floatText(l.space3));
    ui->cellHeight->setText(floatText(l.cellHeight));
    ui->cellWidth->setText(floatText(l.cellWidth));
    ui->hPitch->setText(floatText(l.hPitch));
    ui->vPitch->setText(floatText(l.vPitch));
    ui->col->setText(intText(l.col));
    ui->row->setText(intText(l.row));

    ui->printBarcode->setChecked(l.printBarcode);
    ui->printString->setChecked(l.printString);
    ui->barWidthReduction->setText(intText(l.barWidthReduction));
    ui->moduleWidth->setText(floatText(l.moduleWidth));

    // storedEntry can add entries; the count is compared before and after so the combo box is
    // refilled only when it changed, before its index is set.
    const std::size_t listed = printers_.entries().size();
    const int printer = printers_.storedEntry(l.printer, l.printerName);
    if (printers_.entries().size() != listed)
        showPrinterList();
    ui->printer->setCurrentIndex(printer);
}

// Reads every control in turn, so the first unreadable field throws EControlConvertError naming
// its edit. Integer fields are held to int16 when toStore is set. Because requireSheetLayout runs
// last, an impossible geometry throws ESheetLayoutError even after every field has converted.
LabelLayout TBarcode5Form::readLayout(bool toStore) const
{
    LabelLayout l;
    l.barcode = fromQString(ui->barcode->text());
    l.barcodeFont = textFont(0);

    l.height = intOf<std::int16_t>(ui->height, toStore);

    // currentIndex is -1 when nothing is selected, which is the layout's value for none chosen.
    l.code = ui->code->currentIndex();
    l.display = ui->display->isChecked();

    l.horizontal = floatOf(ui->horizontal);
    l.vertical = floatOf(ui->vertical);
    const auto hs = offsetsH(*ui);
    const auto vs = offsetsV(*ui);
    for (int i = 0; i < 6; ++i)
        l.strings[i] = {floatOf(hs[i]), floatOf(vs[i]), textFont(i + 1)};

    l.pageSize = ui->pageSize->currentIndex();
    l.pageHeight = floatOf(ui->pageHeight);
    l.pageWidth = floatOf(ui->pageWidth);
    l.pageNo = intOf<std::int16_t>(ui->pageNo, toStore);
    l.top = floatOf(ui->top);
    l.left = floatOf(ui->left);
    l.right = floatOf(ui->right);
    l.bottom = floatOf(ui->bottom);
    l.space3 = floatOf(ui->space3);
    l.cellHeight = floatOf(ui->cellHeight);
    l.cellWidth = floatOf(ui->cellWidth);
    l.hPitch = floatOf(ui->hPitch);
    l.vPitch = floatOf(ui->vPitch);
    l.col = intOf<std::int16_t>(ui->col, toStore);
    l.row = intOf<std::int16_t>(ui->row, toStore);

    l.printBarcode = ui->printBarcode->isChecked();
    l.printString = ui->printString->isChecked();
    l.barWidthReduction = barWidthReductionOf(fromQString(ui->barWidthReduction->text()));
    try {
        l.moduleWidth = moduleWidthOf(fromQString(ui->moduleWidth->text()));
    } catch (const EModuleWidthError& e) {
        // A bad module width is rethrown as a conversion error on its own edit, so it is reported
        // the same way as any other field.
        throw EControlConvertError(EConvertError(e.what()), ui->moduleWidth);
    }

    l.printer = ui->printer->currentIndex();
    // With no printer selected the name is empty, which the layout reads as no printer named.
    l.printerName = l.printer >= 0 ? fromQString(ui->printer->currentText()) : std::string();

    requireSheetLayout(l);
    return l;
}

// Maps the field carried by an ESheetLayoutError to the edit to correct; its cases follow
// LayoutField, as layoutFieldName does.
QWidget* TBarcode5Form::fieldControl(LayoutField field) const
{
    switch (field) {
    case LayoutField::pageWidth: return ui->pageWidth;
    case LayoutField::pageHeight: return ui->pageHeight;
    case LayoutField::row: return ui->row;
    case LayoutField::col: return ui->col;
    case LayoutField::cellHeight: return ui->cellHeight;
    case LayoutField::cellWidth: return ui->cellWidth;
    case LayoutField::hPitch: return ui->hPitch;
    case LayoutField::vPitch: return ui->vPitch;
    }
    throw std::logic_error("no such layout field");
}
