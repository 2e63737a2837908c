/*
 * Asks for a network ZPL printer in a modal dialog with a host field, a port spin box and a
 * resolution list. Pressing OK runs the overridden accept, which validates the fields through
 * zplAddress and stores the formatted printer name in name. askZplPrinter reads that name only
 * when the dialog was accepted.
 */
#include "labels/ZplPrinterDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>

#include "labels/ZplAddress.h"
#include "platform/qt/QtText.h"

namespace {

class ZplPrinterDialog : public QDialog {
public:
    explicit ZplPrinterDialog(QWidget* parent) : QDialog(parent)
    {
        setWindowTitle(QString::fromUtf8("ZPL 印表機"));
        host_.setObjectName("zplHost");
        port_.setObjectName("zplPort");
        // The spin box already keeps the port within what zplAddress accepts.
        port_.setRange(1, 65535);
        port_.setValue(kZplDefaultPort);
        dpi_.setObjectName("zplDpi");
        dpi_.addItems({"203", "300", "600"});
        auto* form = new QFormLayout(this);
        form->addRow(QString::fromUtf8("主機:"), &host_);
        form->addRow(QString::fromUtf8("埠:"), &port_);
        form->addRow(QString::fromUtf8("解析度 (dpi):"), &dpi_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }

    void accept() override
    {
        try {
            // Host and port are joined as "host:port", so an IPv6 host must be typed in brackets,
            // like [fe80::1]; without them the host still holds a colon and is refused.
            name = zplPrinterName(zplAddress(fromQString(host_.text().trimmed()) + ":" + std::to_string(port_.value()),
                                             dpi_.currentText().toInt()));
        } catch (const EZplAddressError& e) {
            QMessageBox::warning(this, windowTitle(), toQString(e.what()));
            host_.setFocus();
            // Returning before QDialog::accept keeps the dialog open for correction.
            return;
        }
        QDialog::accept();
    }

    std::string name;

private:
    QLineEdit host_;
    QSpinBox port_;
    QComboBox dpi_;
};

} // namespace

std::optional<std::string> askZplPrinter(QWidget* parent)
{
    ZplPrinterDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.name;
}
