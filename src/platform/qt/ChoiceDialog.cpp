/*
 * Builds a label and one button per choice. Each button ends exec with its index plus one, so any
 * other ending is read as the last choice.
 */
#include "platform/qt/ChoiceDialog.h"

#include "platform/CodePage.h"
#include "platform/qt/QtText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ChoiceDialog::ChoiceDialog(const std::string& text, const std::vector<std::string>& choices, QWidget* owner)
    : QDialog(owner), last_(choices.empty() ? 0 : choices.size() - 1)
{
    setWindowTitle(toQString(codepage::msg("信息")));
    QFont font(QStringLiteral("MingLiU"));
    font.setPixelSize(16);
    setFont(font);
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(toQString(text), this);
    question->setObjectName(QStringLiteral("msg"));
    question->setWordWrap(true);
    question->setMinimumWidth(420);
    layout->addWidget(question);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto* button = new QPushButton(toQString(choices[i]), this);
        button->setObjectName(QStringLiteral("choice%1").arg(i));
        // Adds one because 0 is the result Esc and the close box give.
        connect(button, &QPushButton::clicked, this, [this, i] { done(static_cast<int>(i) + 1); });
        buttons->addWidget(button);
        if (i == 0) {
            button->setDefault(true);
            button->setFocus();
        }
    }
}

std::size_t ChoiceDialog::ask()
{
    const int result = exec();
    // With three choices, clicking the second returns 2, which gives index 1; Esc returns 0, which
    // gives index 2.
    return result > 0 ? static_cast<std::size_t>(result - 1) : last_;
}
