/*
 * Shows help pages in one window per owner: a QTextBrowser with back, forward and close buttons.
 * showHelpPage finds the page through helpPagePath, reuses or creates the owner's window and calls
 * showPage. showPage keeps the database folder that follow needs later. The browser opens no links
 * by itself; follow looks up each page in the same folder by name again, opens other local files
 * only when they exist, and refuses every link that is not a local file.
 */
#include "platform/qt/HelpWindow.h"

#include "platform/CodePage.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/HelpPage.h"
#include "platform/qt/QtText.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QUrl pageUrl(const std::string& path)
{
    // decodeName turns the 8-bit path into a QString in the way the file system encodes names.
    return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path)));
}

QPushButton* barButton(const char* name, const char* utf8Caption, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(utf8Caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // The keys stay in the page, where Tab walks its links.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

void showHelpPage(const std::string& rootPath, const std::string& fileName, QWidget& owner)
{
    const std::string page = helpPagePath(rootPath, fileName);
    if (page.empty()) {
        showMessageBox(codepage::msg("找不到說明頁: ") + fileName, &owner);
        return;
    }
    // Only a direct child of owner is reused, so each owner keeps at most one help window; a new
    // one is parented to owner.
    auto* window = owner.findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new HelpWindow(owner);
    window->showPage(rootPath, page);
}

HelpWindow::HelpWindow(QWidget& owner) : QWidget(&owner, Qt::Window), browser_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    // Links are followed here, so that a page is found where F1 finds it.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::follow);
    // The title comes from the loaded page, with a fixed title when the page has none.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QString::fromUtf8("說明") : title);
    });

    QPushButton* back = barButton("backButton", "← 上一頁 Alt+←", this);
    QPushButton* forward = barButton("forwardButton", "下一頁 Alt+→ →", this);
    QPushButton* close = barButton("closeButton", "關閉 Esc", this);
    // Both buttons stay disabled until the browser reports history in that direction.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    auto* closeAction = new QAction(this);
    // A window-wide shortcut, so Esc closes the window while the focus is in the browser.
    closeAction->setShortcut(Qt::Key_Escape);
    closeAction->setShortcutContext(Qt::WindowShortcut);
    addAction(closeAction);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* bar = new QHBoxLayout;
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addStretch();
    bar->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(browser_);
    resize(820, 640);
}

void HelpWindow::showPage(const std::string& rootPath, const std::string& page)
{
    rootPath_ = rootPath;
    browser_->setSource(pageUrl(page));
    // Clears only the minimised flag, so a window the user minimised comes back in its other
    // state.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    browser_->setFocus();
}

void HelpWindow::follow(const QUrl& link)
{
    // Web and mail links are not opened; the user is told to open them elsewhere.
    if (!link.isLocalFile()) {
        showMessageBox(codepage::msg("說明視窗只開啟說明頁, 請在瀏覽器中開啟: ") + fromQString(link.toString()), this);
        return;
    }
    QUrl target = link;
    const auto folderOf = [](const QUrl& url) { return url.adjusted(QUrl::RemoveFilename | QUrl::RemoveFragment); };
    if (folderOf(link) == folderOf(browser_->source())) {
        // A page beside this one is looked up by its name as F1 looks pages up, so the
        // user's own page beside the database wins over a shipped one here too.
        const std::string name = QFile::encodeName(link.fileName()).toStdString();
        const std::string page = helpPagePath(rootPath_, name);
        if (page.empty()) {
            showMessageBox(codepage::msg("找不到說明頁: ") + name, this);
            return;
        }
        target = pageUrl(page);
        // Keeps the anchor, so the link still scrolls to its place in the page that was found.
        target.setFragment(link.fragment());
    } else if (!QFileInfo(link.toLocalFile()).isFile()) {
        showMessageBox(codepage::msg("找不到說明頁: ") + QFile::encodeName(link.toLocalFile()).toStdString(), this);
        return;
    }
    browser_->setSource(target);
}
