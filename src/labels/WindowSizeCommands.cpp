// The label window's size: it can be resized and maximised. The preview takes whatever the
// window gains; the controls under it move down with the window's bottom edge, and those at
// its right end move with the right edge too.
#include "labels/TBarcode5Form.h"
#include "ui_Barcode5Form.h"

#include <QResizeEvent>

#include <algorithm>
#include <iterator>

#include "platform/qt/PreviewWidget.h"

void TBarcode5Form::connectWindowSize()
{
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    designedSize_ = size();
    const QRect preview = ui->GmPreview1->geometry();
    const QWidget* rightEnd[] = {ui->settingButton, ui->helpButton, ui->printButton, ui->cancelButton};
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect at = child->geometry();
        if (child == ui->GmPreview1)
            followers_.push_back({child, at, Follow::grow});
        else if (std::find(std::begin(rightEnd), std::end(rightEnd), child) != std::end(rightEnd))
            followers_.push_back({child, at, Follow::rightAndBottom});
        else if (at.top() >= preview.bottom())
            followers_.push_back({child, at, Follow::bottom});
    }
}

void TBarcode5Form::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QSize gained = (event->size() - designedSize_).expandedTo(QSize(0, 0));
    for (const Follower& f : followers_) {
        QRect at = f.designed;
        switch (f.follow) {
        case Follow::grow: at.setSize(at.size() + gained); break;
        case Follow::rightAndBottom: at.translate(gained.width(), gained.height()); break;
        case Follow::bottom: at.translate(0, gained.height()); break;
        }
        f.widget->setGeometry(at);
    }
}
