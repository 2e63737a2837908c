/*
 * Builds the label window and handles its simple commands. The constructor sets up the controls,
 * the text fonts, the paper and the printer list. It then wires each button, combo box and action
 * to its handler and calls the connect functions of the other command files. The fonts live in
 * fonts_ and are applied to the seven text controls, and the paper entry decides the page size
 * boxes. Every way of closing goes through done, which keeps the window open until readLayout and
 * editedCalibrations both succeed.
 */
#include "labels/TBarcode5Form.h"
#include "ui_Barcode5Form.h"

#include "db/quarnDatabase.h"
#include "labels/LabelLists.h"
#include "labels/SamplePicture.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/qt/ErrorReport.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/HelpPage.h"
#include "platform/qt/HelpWindow.h"
#include "platform/qt/OutsideWorld.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <stdexcept>

TBarcode5Form::TBarcode5Form(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TBarcode5Form>()), printers_(outsideWorld().printers())
{
    // setupUi must run first, because every ui-> control used below exists only afterwards.
    ui->setupUi(this);
    QFont windowFont(QString::fromUtf8("細明體"));
    windowFont.setPixelSize(13);
    setFont(windowFont);
    // The window is centred on the primary screen's free area; with no screen it is not moved.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The up-down control drives the height box, with a range of 1 to 100 and a start of 10.
    ui->heightUpDown->setAssociate(ui->height);
    ui->heightUpDown->setRange(1, 100);
    ui->heightUpDown->setPosition(10);

    // Going through setTextFont fills fonts_ as well as styling each control.
    for (int n = 0; n < kTextControls; ++n)
        setTextFont(n, initialTextFont(n));

    // Paper entry 1 and symbology entry 0 are the starting choices; pageSizeChange below fills the
    // page boxes from entry 1.
    ui->pageSize->setCurrentIndex(1);
    ui->code->setCurrentIndex(0);

    showPrinterList();

    // It is called by hand because setCurrentIndex does not emit activated, the only signal wired
    // to pageSizeChange.
    pageSizeChange();

    connect(ui->pageSize, &QComboBox::activated, this, [this] { pageSizeChange(); });
    connect(ui->code, &QComboBox::activated, this, [this] { codeChange(); });
    connect(ui->fontButton, &QPushButton::clicked, this, [this] { fontButtonClick(); });
    connect(ui->string1F, &QToolButton::clicked, this, [this] { string1FClick(); });
    connect(ui->string2F, &QToolButton::clicked, this, [this] { string2FClick(); });
    connect(ui->string3F, &QToolButton::clicked, this, [this] { string3FClick(); });
    connect(ui->string4F, &QToolButton::clicked, this, [this] { string4FClick(); });
    connect(ui->string5F, &QToolButton::clicked, this, [this] { string5FClick(); });
    connect(ui->string6F, &QToolButton::clicked, this, [this] { string6FClick(); });
    connect(ui->saveBarcodeButton, &QPushButton::clicked, this, [this] { saveBarcodeButtonClick(); });

    // The shortcuts are added to the dialog with window context, so they fire from any control in
    // it.
    for (QAction* action :
         {ui->helpAction, ui->printAction, ui->cancelAction, ui->importLayoutAction, ui->exportLayoutAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    connect(ui->helpAction, &QAction::triggered, this, [this] { helpActionExecute(); });
    connect(ui->cancelAction, &QAction::triggered, this, [this] { cancelActionExecute(); });
    // The buttons trigger their actions, so a click and a shortcut run the same handler.
    connect(ui->helpButton, &QPushButton::clicked, ui->helpAction, &QAction::trigger);
    connect(ui->printButton, &QPushButton::clicked, ui->printAction, &QAction::trigger);
    connect(ui->cancelButton, &QPushButton::clicked, ui->cancelAction, &QAction::trigger);
    connect(ui->importLayoutAction, &QAction::triggered, this, [this] { importLayoutActionExecute(); });
    connect(ui->exportLayoutAction, &QAction::triggered, this, [this] { exportLayoutActionExecute(); });
    connect(ui->importLayoutButton, &QPushButton::clicked, ui->importLayoutAction, &QAction::trigger);
    connect(ui->exportLayoutButton, &QPushButton::clicked, ui->exportLayoutAction, &QAction::trigger);
    connectSheetCommands();
    // The printer is chosen before the module report asks what it prints.
    connectPrintTargets();
    connectModuleInfo();
    connectStartPosition();
    connect(ui->settingButton, &QPushButton::clicked, this, [this] { settingButtonClick(); });
    connectWindowSize();
}

TBarcode5Form::~TBarcode5Form() = default;

QWidget* TBarcode5Form::textControl(int n) const
{
    // Maps 0 to the barcode box and 1 to 6 to the strings; any other n throws std::out_of_range
    // before setTextFont changes fonts_.
    switch (n) {
    case 0: return ui->barcode;
    case 1: return ui->string1;
    case 2: return ui->string2;
    case 3: return ui->string3;
    case 4: return ui->string4;
    case 5: return ui->string5;
    case 6: return ui->string6;
    default: throw std::out_of_range("no text control " + std::to_string(n));
    }
}

void TBarcode5Form::setTextFont(int n, const ControlFont& font)
{
    QWidget* control = textControl(n);
    // The ControlFont itself is kept, and chooseTextFont opens the font dialog from it next time.
    fonts_[n] = font;
    control->setFont(toQFont(font.font));
    QPalette palette = control->palette();
    // Only the Text role takes the chosen color; the control's other colors stay as they were.
    palette.setColor(QPalette::Text, toQColor(font.color, palette));
    control->setPalette(palette);
}

void TBarcode5Form::showLabelText(const LabelText& label)
{
    ui->barcode->setText(toQString(label.barcode));
    ui->string1->setText(toQString(label.strings[0]));
    ui->string2->setText(toQString(label.strings[1]));
    // string3 is a plain-text control, unlike the single-line boxes, so it takes setPlainText.
    ui->string3->setPlainText(toQString(label.strings[2]));
    ui->string4->setText(toQString(label.strings[3]));
    ui->string5->setText(toQString(label.strings[4]));
    ui->string6->setText(toQString(label.strings[5]));
}

LabelText TBarcode5Form::sampleText() const
{
    // Reads the same seven controls in the order showLabelText fills them, so a label shown and
    // then read comes back field for field.
    return {fromQString(ui->barcode->text()),
            {fromQString(ui->string1->text()), fromQString(ui->string2->text()),
             fromQString(ui->string3->toPlainText()), fromQString(ui->string4->text()),
             fromQString(ui->string5->text()), fromQString(ui->string6->text())}};
}

int TBarcode5Form::copyCount() const { return StrToInt(fromQString(ui->pageNo->text())); }

void TBarcode5Form::applyPaperEditability()
{
    const bool custom = ui->pageSize->currentIndex() == kCustomPaper;
    for (QLineEdit* field : {ui->pageHeight, ui->pageWidth}) {
        field->setReadOnly(!custom);
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, custom ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0));
        field->setPalette(palette);
    }
}

void TBarcode5Form::pageSizeChange()
{
    const int entry = ui->pageSize->currentIndex();
    // Only entries with a fixed size fill the boxes. The custom entry keeps what was typed, roll
    // paper keeps its boxes, and an index outside the paper table, such as -1 when nothing is
    // chosen, is never read.
    if (entry >= 0 && entry < kPaperCount && entry != kCustomPaper && entry != kRollPaper) {
        ui->pageHeight->setText(toQString(FloatToStr(kPapers[entry].height)));
        ui->pageWidth->setText(toQString(FloatToStr(kPapers[entry].width)));
    }
    applyPaperEditability();
}

void TBarcode5Form::codeChange()
{
    // The check applies only to digit-only symbologies, and a barcode of digits alone passes;
    // otherwise the message shows, and the box is emptied and focused.
    if (!isDigitsOnlyEntry(ui->code->currentIndex()))
        return;
    if (allDigits(fromQString(ui->barcode->text())))
        return;
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                    QString::fromUtf8("條碼的首字串必須是數字."), QMessageBox::Ok, this);
    box.exec();
    ui->barcode->clear();
    ui->barcode->setFocus();
}

void TBarcode5Form::chooseTextFont(int n)
{
    const std::optional<ControlFont> chosen = outsideWorld().askFont(fonts_[n], this);
    // A cancelled font dialog gives no font and leaves the control as it was.
    if (chosen)
        setTextFont(n, *chosen);
}

void TBarcode5Form::saveBarcodeButtonClick()
{
    // An existing picture is simply replaced.
    const QString path =
        outsideWorld().askSaveFile({QString(), QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("bmp"), false}, this);
    if (path.isEmpty())
        return;
    // readLayout(false) skips the checks for what the stored fields can hold; any error it throws
    // is not caught here.
    saveSamplePicture(readLayout(false), path);
}

void TBarcode5Form::helpActionExecute() { showHelpPage(database.rootPath, labelHelpPage, *this); }

void TBarcode5Form::cancelActionExecute() { close(); }

void TBarcode5Form::done(int result)
{
    // When the settings cannot be stored, the result is dropped and the dialog stays open.
    if (settingsCanBeStored())
        QDialog::done(result);
}

bool TBarcode5Form::settingsCanBeStored()
{
    std::string message;
    QWidget* control = nullptr;
    try {
        // readLayout runs first, so a layout error is reported before any calibration error.
        readLayout();
        editedCalibrations();
        return true;
    } catch (const EControlConvertError& e) {
        message = e.what();
        control = e.control();
    } catch (const ESheetLayoutError& e) {
        message = e.what();
        control = fieldControl(e.field());
    } catch (const ECalibrationError& e) {
        message = e.what();
        // e.field() indexes the horizontal, vertical and scale fields, in that order.
        control = std::array<QWidget*, 3>{ui->calibrationH, ui->calibrationV, ui->calibrationScale}[e.field()];
    }
    // Reached only after one of the three caught errors has set both the message and the control.
    showErrorReport(message);
    focusBox(control);
    return false;
}

void TBarcode5Form::focusBox(QWidget* control)
{
    // A line edit gets its text selected so that typing replaces the wrong value; any other
    // control only gets the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    control->setFocus();
}
