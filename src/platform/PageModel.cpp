/*
 * Collects pages of text, bar and matrix objects, all positioned in millimetres. PageCanvas is the
 * drawing surface handed out by Canvas(); it converts each call's unit and forwards it to AddText,
 * AddBars or AddMatrix on the current page. Text objects refer to fonts and brushes by index into
 * pools held once for the whole model. Equal values share one index through the ordered maps.
 * Clear resets the model to one empty page, and AppendPages copies another model's pages,
 * translating their pool indices into this model's own.
 */
#include "platform/PageModel.h"

#include "platform/CodePage.h"

#include <cmath>
#include <stdexcept>

// Quiet zones are given in modules and become millimetres here. Bars get them left and right only,
// and a matrix gets the same zone on all four sides. The symbology and value pointers point into
// the object itself.
std::optional<TGmSymbolArea> symbolArea(const TGmPageObject& object)
{
    if (const auto* bars = std::get_if<TGmBars>(&object)) {
        TGmSymbolArea area{bars->left, bars->top, bars->left + bars->width(), bars->top + bars->height};
        area.quietLeft = bars->quietLeft * bars->moduleSize();
        area.quietRight = bars->quietRight * bars->moduleSize();
        area.symbology = &bars->symbology;
        area.value = &bars->value;
        return area;
    }
    if (const auto* matrix = std::get_if<TGmMatrix>(&object)) {
        TGmSymbolArea area{matrix->left, matrix->top, matrix->left + matrix->width(), matrix->top + matrix->height()};
        const double quiet = matrix->quietZone * matrix->module;
        area.quietLeft = area.quietTop = area.quietRight = area.quietBottom = quiet;
        area.symbology = &matrix->symbology;
        area.value = &matrix->value;
        return area;
    }
    return std::nullopt;
}

// Sizes are in millimetres. B5, C5, Legal and Letter are given in inches and converted at 25.4 mm
// each.
TGmPageSize PaperPageSize(TGmPaperSize paper)
{
    switch (paper) {
    case gmA3: return {297.0, 420.0};
    case gmA4: return {210.0, 297.0};
    case gmA5: return {148.5, 210.0};
    case gmA6: return {105.0, 148.0};
    case gmB5: return {6.92 * 25.4, 9.84 * 25.4};
    case gmC5: return {6.38 * 25.4, 9.02 * 25.4};
    case gmLegal: return {8.5 * 25.4, 14.0 * 25.4};
    case gmLetter: return {8.5 * 25.4, 11.0 * 25.4};
    }
    // A value outside the listed cases ends here.
    throw std::invalid_argument("unknown paper size");
}

namespace {

// Draws into the model's current page; every call converts its unit to millimetres.
class PageCanvas final : public TGmCanvas {
public:
    explicit PageCanvas(TGmPageModel& model) : model_(model) {}

    // Only the positions and lengths are converted. The runs and other pattern fields are copied
    // as they are.
    void Bars(const TGmBars& bars, TGmMeasurement unit) override
    {
        TGmBars onPage = bars;
        onPage.left = mm(bars.left, unit);
        onPage.top = mm(bars.top, unit);
        onPage.unit = mm(bars.unit, unit);
        onPage.height = mm(bars.height, unit);
        onPage.shortHeight = mm(bars.shortHeight, unit);
        model_.AddBars(std::move(onPage));
    }

    void Matrix(const TGmMatrix& matrix, TGmMeasurement unit) override
    {
        TGmMatrix onPage = matrix;
        onPage.left = mm(matrix.left, unit);
        onPage.top = mm(matrix.top, unit);
        onPage.module = mm(matrix.module, unit);
        model_.AddMatrix(std::move(onPage));
    }

    void TextOut(double x, double y, const std::string& text, TGmMeasurement unit) override
    {
        model_.AddText(mm(x, unit), mm(y, unit), text, Font, Brush);
    }

    void TextOutLeft(double x, double y, const std::string& text, TGmMeasurement unit) override
    {
        model_.AddText(mm(x, unit), mm(y, unit), text, Font, Brush);
    }

    // The measure's result is taken as inches.
    TGmValue TextWidth(const std::string& text) override { return TGmValue(model_.MeasureText(Font, text), gmInches); }

private:
    static double mm(double value, TGmMeasurement unit) { return ConvertValue(value, unit, gmMillimeters); }

    TGmPageModel& model_;
};

} // namespace

// The canvas is built from *this before the body runs. An empty measure throws before any page
// exists.
TGmPageModel::TGmPageModel(TGmTextMeasure measure)
    : measure_(std::move(measure)), pageSize_(PaperPageSize(gmA4)), canvas_(std::make_unique<PageCanvas>(*this))
{
    if (!measure_)
        throw std::invalid_argument("A page model needs a text measure");
    Clear();
}

TGmPageModel::~TGmPageModel() = default;

void TGmPageModel::Clear()
{
    // New pages take pageSize_, so a paper size set earlier survives Clear.
    pages_.assign(1, TGmPage{pageSize_, {}});
    current_ = 0;
    appended_ = false;
    fonts_.clear();
    brushes_.clear();
    fontIndex_.clear();
    brushIndex_.clear();
}

void TGmPageModel::NewPage()
{
    pages_.push_back(TGmPage{pageSize_, {}});
    current_ = static_cast<int>(pages_.size()) - 1;
}

void TGmPageModel::AppendPages(const TGmPageModel& other)
{
    for (const TGmPage& page : other.pages_) {
        // The first appended page takes over the one empty starting page and its size, but only
        // once. After that, every page is added.
        if (pages_.size() == 1 && pages_[0].objects.empty() && !appended_)
            pages_[0].size = page.size;
        else
            pages_.push_back(TGmPage{page.size, {}});
        appended_ = true;
        current_ = static_cast<int>(pages_.size()) - 1;
        TGmPage& into = pages_.back();
        into.objects.reserve(page.objects.size());
        for (const TGmPageObject& object : page.objects) {
            if (const auto* text = std::get_if<TGmTextObject>(&object)) {
                TGmTextObject copy = *text;
                // Indices are looked up in the other model's pools and pooled again here. at()
                // throws on an index the other model does not hold.
                copy.font = poolFont(other.fonts_.at(text->font));
                copy.brush = poolBrush(other.brushes_.at(text->brush));
                into.objects.emplace_back(std::move(copy));
            } else {
                into.objects.push_back(object);
            }
        }
        // pageSize_ follows the last appended page, so a later NewPage takes that size.
        pageSize_ = page.size;
    }
}

void TGmPageModel::SetPaperSize(TGmPaperSize paper)
{
    pageSize_ = PaperPageSize(paper);
    // Only the current page and pages added later take the new size.
    pages_[current_].size = pageSize_;
}

void TGmPageModel::SetCustomPageSize(double width, double height, TGmMeasurement unit)
{
    const TGmPageSize size{ConvertValue(width, unit, gmMillimeters), ConvertValue(height, unit, gmMillimeters)};
    // The test is negated so that NaN fails as well as zero and negative sizes.
    if (!(std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0))
        throw std::invalid_argument(codepage::msg("紙張的高度和寬度必須是大於 0 的數值."));
    pageSize_ = size;
    pages_[current_].size = pageSize_;
}

TGmCanvas& TGmPageModel::Canvas() { return *canvas_; }

void TGmPageModel::AddText(double x, double y, const std::string& text, const TFont& font, const TBrush& brush)
{
    TGmTextObject object{x, y, text, poolFont(font), poolBrush(brush)};
    pages_[current_].objects.emplace_back(std::move(object));
}

void TGmPageModel::AddBars(TGmBars bars) { pages_[current_].objects.emplace_back(std::move(bars)); }

void TGmPageModel::AddMatrix(TGmMatrix matrix) { pages_[current_].objects.emplace_back(std::move(matrix)); }

double TGmPageModel::MeasureText(const TFont& font, const std::string& text) const { return measure_(font, text); }

namespace {

template <class T> int pooled(const T& value, std::vector<T>& pool, std::map<T, int>& index)
{
    // try_emplace inserts with the next index only when the value is new. For fonts A, B, A, this
    // gives 0, 1, 0.
    auto [it, added] = index.try_emplace(value, static_cast<int>(pool.size()));
    if (added)
        pool.push_back(value);
    return it->second;
}

} // namespace

int TGmPageModel::poolFont(const TFont& font) { return pooled(font, fonts_, fontIndex_); }
int TGmPageModel::poolBrush(const TBrush& brush) { return pooled(brush, brushes_, brushIndex_); }
