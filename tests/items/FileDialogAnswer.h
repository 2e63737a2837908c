#pragma once
// The file dialogs of the item commands, answered by a test as a user answers them.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

// Chooses a file in the file dialog the command opens, as a user would: picks a file
// type with the arrow keys in the type box when told to, then types the name. The
// choice is repeated until the dialog closes (it may still be loading its folder), and
// a dialog that never accepts is cancelled so that a failure cannot hang the test.
class FileDialogAnswer {
public:
    explicit FileDialogAnswer(const std::string& path, int filter = 0)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, path, filter] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (filters_.isEmpty()) {
                filters_ = dialog->nameFilters();
                suffix_ = dialog->defaultSuffix();
            }
            if (++tries_ > 250) {
                ADD_FAILURE() << "the file dialog did not accept " << path;
                dialog->reject();
                return;
            }
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            while (types && types->currentIndex() < filter) {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QApplication::sendEvent(types, &down);
            }
            // Typed into the file name box, the way a user gives a full path.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name)
                return;
            name->setText(QString::fromStdString(path));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        timer_.start(40);
    }
    QStringList filters_;
    QString suffix_;

private:
    QTimer timer_;
    int tries_ = 0;
};
