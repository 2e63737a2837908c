#pragma once
// A drop-down list that says when it is about to drop down, so that its owner can fill it
// afresh with what has changed outside the program (printers added while a window is open).
#include <QComboBox>

class TDropDownList : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        emit droppingDown();
        QComboBox::showPopup();
    }

signals:
    void droppingDown();
};
