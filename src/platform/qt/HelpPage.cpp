#include "platform/qt/HelpPage.h"

#include "platform/qt/QtText.h"

#include <QCoreApplication>

#include <filesystem>
#include <vector>

std::string helpPagePath(const std::string& rootPath, const std::string& fileName)
{
    namespace fs = std::filesystem;
    // The executable's folder as the system reports it, symbolic links resolved, so a link
    // in a bin folder still leads to the program's own files.
    const fs::path programFolder(fromQString(QCoreApplication::applicationDirPath()));
    std::vector<fs::path> folders{programFolder, programFolder.parent_path() / "share" / "tolvane"};
    if (!rootPath.empty())
        folders.insert(folders.begin(), fs::path(rootPath));
    std::error_code ec;
    for (const fs::path& folder : folders) {
        const fs::path page = folder / fileName;
        if (fs::is_regular_file(page, ec))
            return page.string();
    }
    return {};
}
