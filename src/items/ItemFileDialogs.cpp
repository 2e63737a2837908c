/*
 * Builds the import and export file questions. TypedQuestion collects, in order, one filter string
 * and one suffix per format. It asks outsideWorld() once and maps the chosen filter's index back
 * to its format.
 */
#include "items/ItemFileDialogs.h"

#include "platform/CodePage.h"
#include "platform/qt/OutsideWorld.h"
#include "platform/qt/QtText.h"

#include <QFile>

#include <vector>

namespace {

QString filterOf(const char* name, const QString& patterns)
{
    return toQString(codepage::msg(name)) + QStringLiteral(" (") + patterns + QStringLiteral(")");
}

QString patternOf(const ItemFileType& type) { return QStringLiteral("*.") + QString::fromLatin1(type.suffix); }

// The question with one filter per format; the answer's filter gives the format.
class TypedQuestion {
public:
    explicit TypedQuestion(bool save) { question_.save = save; }
    void add(const QString& filter, ItemFileFormat format)
    {
        question_.filters << filter;
        question_.suffixes << QString::fromLatin1(itemFileType(format).suffix);
        formats_.push_back(format);
    }
    ChosenFile ask(QWidget* owner) const
    {
        const FileAnswer answer = outsideWorld().askFile(question_, owner);
        if (answer.path.isEmpty())
            return {};
        // The filter is an index into the filters added. An index outside that list (a negative
        // one turns huge in the cast) falls back to the first format.
        const std::size_t filter = static_cast<std::size_t>(answer.filter);
        return {QFile::encodeName(answer.path).toStdString(),
                filter < formats_.size() ? formats_[filter] : formats_.front()};
    }

private:
    FileQuestion question_;
    std::vector<ItemFileFormat> formats_; // per filter
};

} // namespace

ChosenFile chooseImportFile(QWidget* owner)
{
    // First every format at once: a clerk need not know what saved the file.
    TypedQuestion question(false);
    QString all;
    for (const ItemFileType& t : itemFileTypes())
        all += (all.isEmpty() ? QString() : QStringLiteral(" ")) + patternOf(t);
    // The combined filter comes first and carries format Xls. An import through it therefore reads
    // by content and extension, and falls back to an Excel 97-2003 workbook.
    question.add(filterOf("所有項目檔案", all), ItemFileFormat::Xls);
    for (const ItemFileType& t : itemFileTypes())
        question.add(filterOf(t.filterName, patternOf(t)), t.format);
    return question.ask(owner);
}

ChosenFile chooseExportFile(QWidget* owner)
{
    TypedQuestion question(true);
    // Formats not marked exported are left out, so filter indexes count only the offered ones.
    for (const ItemFileType& t : itemFileTypes())
        if (t.exported)
            question.add(filterOf(t.filterName, patternOf(t)), t.format);
    return question.ask(owner);
}
