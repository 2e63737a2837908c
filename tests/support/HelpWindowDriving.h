#pragma once
// What F1 shows: the help window a window owns and the page it shows.
#include "platform/qt/HelpWindow.h"
#include "support/Controls.h"

#include <QApplication>
#include <QTextBrowser>

#include <filesystem>
#include <string>

namespace testsupport {

// The help window of `owner`, once F1 has opened it; null before.
inline HelpWindow* helpWindowOf(const QWidget& owner)
{
    QApplication::processEvents();
    return owner.findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

inline QTextBrowser* helpBrowser(const HelpWindow& help) { return control<QTextBrowser>(help, "helpBrowser"); }

// The file the help window shows, as a canonical path, with "#anchor" when it was a link's.
inline std::string shownPage(const HelpWindow& help)
{
    const QUrl source = helpBrowser(help)->source();
    std::string page = std::filesystem::canonical(source.toLocalFile().toStdString()).string();
    if (source.hasFragment())
        page += "#" + source.fragment().toStdString();
    return page;
}

} // namespace testsupport
