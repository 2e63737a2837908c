#pragma once
// A question answered by one of a few buttons, in the order given: the first holds the
// focus, so Enter takes it; Tab moves on; Esc and the close box take the last.
#include <QDialog>

#include <string>
#include <vector>

class ChoiceDialog : public QDialog {
    Q_OBJECT
public:
    // Texts in the active code page.
    ChoiceDialog(const std::string& text, const std::vector<std::string>& choices, QWidget* owner);

    // Shows the question until it is answered; the index of the choice.
    std::size_t ask();

private:
    std::size_t last_;
};
