#pragma once
// Driving the label window the way a user does: keys, clicks and the message boxes it shows.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "labels/TBarcode5Form.h"
#include "platform/qt/ErrorReport.h"

namespace labelwindowtest {

// Reads every message box the program shows (UTF-8) and answers it with OK.
class MessageReader {
public:
    MessageReader()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text().toStdString());
                box->accept();
            }
        });
        timer_.start();
    }
    std::vector<std::string> texts;

private:
    QTimer timer_;
};

// Runs `drive` once on the label window when it is the modal window. A window the drive
// leaves open is closed past its checks, so that a failing test cannot hang.
class LabelWindowDriver {
public:
    explicit LabelWindowDriver(std::function<void(TBarcode5Form&)> drive) : drive_(std::move(drive))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* window = qobject_cast<TBarcode5Form*>(QApplication::activeModalWidget());
            if (!window)
                return;
            timer_.stop();
            ++shown;
            QApplication::setActiveWindow(window);
            drive_(*window);
            if (window->isVisible()) {
                ADD_FAILURE() << "the label window is still open";
                window->QDialog::done(QDialog::Rejected);
            }
        });
        timer_.start();
    }
    int shown = 0;

private:
    std::function<void(TBarcode5Form&)> drive_;
    QTimer timer_;
};

// One event as the application object delivers it: an exception is reported, not thrown.
inline void deliver(QObject* target, QEvent& event)
{
    deliverReported([&] { return QApplication::sendEvent(target, &event); });
}

// Where the keys go once the message box has closed and the window manager has handed
// the window back its activation (the offscreen platform does not).
inline QWidget* focusAfterMessage(TBarcode5Form& window)
{
    QApplication::setActiveWindow(&window);
    return QApplication::focusWidget();
}

inline void pressKey(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    if (QApplication::activeWindow() != target->window())
        QApplication::setActiveWindow(target->window());
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    deliver(target, press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    deliver(target, release);
}

// Clicks into the box, selects what it holds and types the text over it.
inline void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus(Qt::MouseFocusReason);
    pressKey(box, Qt::Key_A, Qt::ControlModifier);
    for (QChar c : text)
        pressKey(box, 0, Qt::NoModifier, QString(c));
}

inline void click(QAbstractButton* button)
{
    const QPointF at = QRectF(button->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, button->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        deliver(button, event);
    }
}

} // namespace labelwindowtest
