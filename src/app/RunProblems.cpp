/*
 * Builds the exception that refuses a print run and turns each problem into one line of JSON. A
 * refusal made from one problem or a bare message reports that message alone, while one made from
 * a heading and a list reports the heading and an indented line per problem. The JSON line
 * converts text from the active code page to UTF-8 and writes null for an empty item or check and
 * for a sheet or cell of 0.
 */
#include "app/RunProblems.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/CodePage.h"

namespace {

QJsonValue textOrNull(const std::string& text)
{
    return text.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(codepage::toUtf8(text)));
}

QJsonValue numberOrNull(int n) { return n > 0 ? QJsonValue(n) : QJsonValue(); }

} // namespace

ERunRefused::ERunRefused(RunProblem problem)
    : std::runtime_error(problem.message), problems_{std::move(problem)}, listed_(false)
{
}

ERunRefused::ERunRefused(const std::string& message) : ERunRefused(RunProblem{{}, 0, 0, "error", message}) {}

ERunRefused::ERunRefused(const std::string& heading, std::vector<RunProblem> problems)
    : std::runtime_error(heading), problems_(std::move(problems)), listed_(true)
{
}

std::string ERunRefused::report() const
{
    std::string text = what();
    // Only the heading-and-list constructor sets listed_, so a single problem's message, which
    // what() already returns, is not written twice.
    if (listed_)
        for (const RunProblem& p : problems_)
            text += "\n  " + p.message;
    return text;
}

std::string problemJsonLine(const RunProblem& p)
{
    const QJsonObject line{{"item", textOrNull(p.item)},
                           {"sheet", numberOrNull(p.sheet)},
                           {"cell", numberOrNull(p.cell)},
                           {"kind", QString::fromStdString(p.kind)},
                           {"message", QString::fromStdString(codepage::toUtf8(p.message))},
                           {"check", p.check.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(p.check))}};
    return QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString();
}
