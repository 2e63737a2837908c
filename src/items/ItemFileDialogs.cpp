#include "items/ItemFileDialogs.h"

#include "platform/CodePage.h"
#include "platform/qt/QtText.h"

#include <QFile>
#include <QFileDialog>

namespace {

QString filterOf(const ItemFileType& type)
{
    return toQString(codepage::msg(type.filterName)) + QStringLiteral(" (*.") + QString::fromLatin1(type.suffix) +
           QStringLiteral(")");
}

// The dialog with its filters; each filter chosen sets the suffix for typed names.
struct FormatFilters {
    QStringList filters;
    std::vector<ItemFileFormat> formats; // per filter
};

ChosenFile run(QFileDialog& dialog, const FormatFilters& f)
{
    dialog.setNameFilters(f.filters);
    dialog.setDefaultSuffix(QString::fromLatin1(itemFileType(f.formats.front()).suffix));
    auto formatOf = [&](const QString& filter) {
        const qsizetype i = f.filters.indexOf(filter);
        return i < 0 ? f.formats.front() : f.formats[static_cast<std::size_t>(i)];
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(QString::fromLatin1(itemFileType(formatOf(filter)).suffix));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {QFile::encodeName(dialog.selectedFiles().first()).toStdString(), formatOf(dialog.selectedNameFilter())};
}

} // namespace

ChosenFile chooseImportFile(QWidget* owner)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // First every format at once: a clerk need not know what saved the file.
    FormatFilters f;
    QString all;
    for (const ItemFileType& t : itemFileTypes())
        all += (all.isEmpty() ? QStringLiteral("*.") : QStringLiteral(" *.")) + QString::fromLatin1(t.suffix);
    f.filters << toQString(codepage::msg("所有項目檔案")) + QStringLiteral(" (") + all + QStringLiteral(")");
    f.formats.push_back(ItemFileFormat::Xls);
    for (const ItemFileType& t : itemFileTypes()) {
        f.filters << filterOf(t);
        f.formats.push_back(t.format);
    }
    return run(dialog, f);
}

ChosenFile chooseExportFile(QWidget* owner)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The command asks its own replace question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    FormatFilters f;
    for (const ItemFileType& t : itemFileTypes()) {
        if (t.exported) {
            f.filters << filterOf(t);
            f.formats.push_back(t.format);
        }
    }
    return run(dialog, f);
}
