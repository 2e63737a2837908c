#pragma once
// The help pages in a window of the program, whatever the desktop has for HTML. Each window
// that offers help (F1) owns a help window of its own, so that it takes keys beside a modal
// window too, and shows it again for the next F1.
#include <QUrl>
#include <QWidget>

#include <string>

class QTextBrowser;

// Shows the help page `fileName`, found as helpPagePath finds it (beside the database in
// `rootPath` first), in the help window of `owner`, and brings that window to the front.
// When no such page is found anywhere, says so in a message instead.
void showHelpPage(const std::string& rootPath, const std::string& fileName, QWidget& owner);

// A text browser whose links lead from page to page; Alt+Left and Alt+Right go back and
// forth, Esc closes it.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget& owner);

    // `page`: a file found by helpPagePath; rootPath as for showHelpPage.
    void showPage(const std::string& rootPath, const std::string& page);

private:
    void follow(const QUrl& link);

    QTextBrowser* browser_;
    std::string rootPath_;
};
