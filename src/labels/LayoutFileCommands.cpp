// The label window's layout files: 匯出版面… writes the layout in the controls with the chosen
// printer's calibration, 匯入版面… shows a file's layout in them.
#include "labels/TBarcode5Form.h"
#include "ui_Barcode5Form.h"

#include <QFile>

#include "labels/LayoutFile.h"
#include "labels/PrintTarget.h"
#include "platform/CodePage.h"
#include "platform/qt/OutsideWorld.h"

namespace {

const char* const kLayoutFilter = "版面檔案 (*.json)";

std::string pathOf(const QString& path) { return QFile::encodeName(path).toStdString(); }
std::string shown(const QString& path) { return codepage::fromUtf8(path.toStdString()); }

} // namespace

void TBarcode5Form::exportLayoutActionExecute()
{
    // What could not be stored is not written either: the message shows and the box to correct
    // takes the focus.
    if (!settingsCanBeStored())
        return;
    const LayoutFileContent content{readLayout(), chosenCalibration()};
    const QString path = outsideWorld().askSaveFile(
        {QString::fromUtf8("匯出版面"), QString::fromUtf8(kLayoutFilter), QStringLiteral("json")}, this);
    if (path.isEmpty())
        return;
    writeLayoutFile(pathOf(path), content);
    outsideWorld().showMessage(codepage::msg("版面已匯出到 ") + shown(path) + ".", this);
}

void TBarcode5Form::importLayoutActionExecute()
{
    const FileAnswer answer = outsideWorld().askFile(
        {false, {QString::fromUtf8(kLayoutFilter), QString::fromUtf8("所有檔案 (*)")}, {"json", ""}}, this);
    if (answer.path.isEmpty())
        return;
    // A file that is refused changes nothing.
    const ReadLayoutFile read = readLayoutFile(pathOf(answer.path));
    const LabelLayout& layout = read.content.layout;
    showLayout(layout);
    if (!layout.printerName.empty() && layout.printerName != codepage::msg(kPdfFileEntry))
        printers_.setCalibration(layout.printerName, read.content.calibration);
    showCalibration();
    std::string text;
    for (const std::string& note : read.notes)
        text += note + "\n";
    outsideWorld().showMessage(
        text + codepage::msg("版面已由 ") + shown(answer.path) + codepage::msg(" 匯入, 關閉視窗時儲存."), this);
}
