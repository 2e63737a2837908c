/*
 * Holds one barcode's settings and turns them into drawings. Setters store a value and call
 * fOnChange only when it changed. MakeModules derives moduleWidths from Modul and Ratio, and it
 * must run before OneBarProps, PatternWidth or DoLines read them; MakeData and GetWidth see to
 * that. A linear type goes from value to symbology pattern to runs to bars: rotated by Angle on a
 * pixel canvas, upright at the rotated origin on a page canvas, followed by the value lines. A 2D
 * type skips the pattern and is laid out by PlaceOnPicture in whole pixels or by PlaceOnPage in
 * page units.
 */
#include "barcode/Barcode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

#include "barcode/Digits.h"
#include "barcode/Symbology.h"

namespace {

// Nearest integer, halves to the even neighbour (2.5 -> 2, -27.5 -> -28); NaN reads as 0 and
// huge values saturate, so no conversion is undefined.
long long roundEven(double v)
{
    // NaN is caught first, because it fails both comparisons below.
    if (std::isnan(v))
        return 0;
    // 9e18 lies below LLONG_MAX (about 9.22e18), so the cast below cannot overflow.
    if (v >= 9.0e18)
        return 9'000'000'000'000'000'000LL;
    if (v <= -9.0e18)
        return -9'000'000'000'000'000'000LL;
    const double r = std::nearbyint(v); // the default rounding mode is to nearest-even
    return static_cast<long long>(r);
}

// Larger elements than this are far beyond any canvas; the bound keeps sums in range.
constexpr long long maxElementWidth = 1 << 20;

int clampWidth(long long w) { return static_cast<int>(std::clamp(w, -maxElementWidth, maxElementWidth)); }

int clampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// Blanks and control characters (bytes up to the space) at either end go.
void trim(std::string& s)
{
    // Bytes are compared as unsigned, so the bytes of multibyte characters (0x80 and up) are kept.
    auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    // The end is trimmed first, then the start; a value that is all blanks ends up empty.
    std::size_t e = s.size();
    while (e > 0 && isTrimmed(s[e - 1]))
        --e;
    s.erase(e);
    std::size_t b = 0;
    while (b < s.size() && isTrimmed(s[b]))
        ++b;
    s.erase(0, b);
}

// The row of a type with a bar pattern; a 2D type has none.
const Symbology& linearOrFail(TBarcodeType typ)
{
    // Also fails for a type that is missing from the table.
    if (const Symbology* s = symbologyOf(typ); s && s->encode)
        return *s;
    throw EBarcodeError("TBarcodeSymbol: wrong BarcodeType");
}

// Digits-only types take their value trimmed and refuse anything but digits.
void prepareValue(const Symbology& s, std::string& value)
{
    // Other types keep their blanks and pass every character on to their encoder.
    if (s.digitsOnly) {
        trim(value);
        requireDigits(value);
    }
}

struct SinCos {
    double s;
    double c;
};

SinCos angleOf(double degrees)
{
    // Quarter turns are exact, so an upright or turned symbol's box is not off by rounding noise.
    const double quarters = degrees / 90.0;
    // Only whole, finite quarter turns take this path; infinity passes the floor test, hence the
    // isfinite check. fmod keeps the sign, so adding 4 before % 4 maps -90 degrees (quarters -1)
    // to case 3 and 450 degrees (quarters 5) to case 1.
    if (quarters == std::floor(quarters) && std::isfinite(quarters)) {
        switch (static_cast<long long>(std::fmod(quarters, 4.0) + 4.0) % 4) {
        case 0: return {0.0, 1.0};
        case 1: return {1.0, 0.0};
        case 2: return {0.0, -1.0};
        default: return {-1.0, 0.0};
        }
    }
    // Any other angle, NaN included, takes the library's sine and cosine.
    const double a = degrees * std::numbers::pi / 180.0;
    return {std::sin(a), std::cos(a)};
}

// Puts the canvas's font, pen and brush back however the drawing ends.
template <class Canvas> class CanvasStateGuard {
public:
    // Copies the font, pen and brush at construction; the destructor writes them back, also when
    // the drawing throws.
    explicit CanvasStateGuard(Canvas& canvas)
        : canvas_(canvas), font_(canvas.Font), pen_(canvas.Pen), brush_(canvas.Brush)
    {
    }
    ~CanvasStateGuard()
    {
        canvas_.Font = font_;
        canvas_.Pen = pen_;
        canvas_.Brush = brush_;
    }
    CanvasStateGuard(const CanvasStateGuard&) = delete;
    CanvasStateGuard& operator=(const CanvasStateGuard&) = delete;

private:
    Canvas& canvas_;
    TFont font_;
    TPen pen_;
    TBrush brush_;
};

} // namespace

TBarcodeSymbol::TBarcodeSymbol() = default;

void TBarcodeSymbol::DoChange()
{
    if (fOnChange)
        fOnChange(*this);
}

void TBarcodeSymbol::Assign(const TBarcodeSymbol& source)
{
    // Assigning to itself does nothing. The fields below are copied one by one and DoChange is not
    // called, though the fOnChange callback itself is copied.
    if (&source == this)
        return;
    fHeight = source.fHeight;
    fText = source.fText;
    fTop = source.fTop;
    fLeft = source.fLeft;
    fModul = source.fModul;
    fRatio = source.fRatio;
    fTyp = source.fTyp;
    fCheckSum = source.fCheckSum;
    fShowText = source.fShowText;
    fAngle = source.fAngle;
    fColor = source.fColor;
    fColorBar = source.fColorBar;
    fCheckSumMethod = source.fCheckSumMethod;
    fOnChange = source.fOnChange;
    fBarWidthReduction = source.fBarWidthReduction;
    fPageModule = source.fPageModule;
}

namespace {

template <class T> bool storeIfChanged(T& field, const T& value)
{
    // For a double, NaN compares unequal to itself, so storing NaN always counts as a change.
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

void TBarcodeSymbol::SetHeight(int value)
{
    if (storeIfChanged(fHeight, value))
        DoChange();
}

void TBarcodeSymbol::SetText(const std::string& value)
{
    if (storeIfChanged(fText, value))
        DoChange();
}

void TBarcodeSymbol::SetTop(int value)
{
    if (storeIfChanged(fTop, value))
        DoChange();
}

void TBarcodeSymbol::SetLeft(int value)
{
    if (storeIfChanged(fLeft, value))
        DoChange();
}

void TBarcodeSymbol::SetModul(int value)
{
    // Values outside 1..49 are dropped without notice; a value inside the range notifies even when
    // it is unchanged.
    if (value < 1 || value > 49)
        return;
    fModul = value;
    DoChange();
}

void TBarcodeSymbol::SetRatio(double value)
{
    if (storeIfChanged(fRatio, value))
        DoChange();
}

void TBarcodeSymbol::SetTyp(TBarcodeType value)
{
    if (storeIfChanged(fTyp, value))
        DoChange();
}

void TBarcodeSymbol::SetCheckSum(bool value)
{
    if (storeIfChanged(fCheckSum, value))
        DoChange();
}

void TBarcodeSymbol::SetAngle(double value)
{
    if (storeIfChanged(fAngle, value))
        DoChange();
}

void TBarcodeSymbol::SetShowText(TBarcodeOption value)
{
    if (storeIfChanged(fShowText, value))
        DoChange();
}

void TBarcodeSymbol::SetShowTextFont(const TFont& value)
{
    // Stored and notified every time, whether or not the font changed.
    fShowTextFont = value;
    DoChange();
}

void TBarcodeSymbol::SetShowTextPosition(TShowTextPosition value)
{
    if (storeIfChanged(fShowTextPosition, value))
        DoChange();
}

std::string TBarcodeSymbol::GetTypText() const
{
    const Symbology* s = symbologyOf(fTyp);
    return s ? s->name : "";
}

bool TBarcodeSymbol::IsNumberOnly() const
{
    const Symbology* s = symbologyOf(fTyp);
    return s && s->digitsOnly;
}

bool TBarcodeSymbol::IsMatrix() const { return isMatrixType(fTyp); }

void TBarcodeSymbol::MakeModules()
{
    const Symbology* s = symbologyOf(fTyp);
    // Only types with a positive minRatio bound the ratio; the correction goes through SetRatio,
    // so fOnChange is called for it.
    if (s && s->minRatio > 0) {
        if (!(fRatio >= s->minRatio)) // NaN too
            SetRatio(s->minRatio);
        else if (fRatio > s->maxRatio)
            SetRatio(s->maxRatio);
    }

    // Modul 2 and Ratio 2.5 give w1 = 5 and widths {2, 5, 7, 10}, because 5 * 3 / 2 is 7 in
    // integer division. Modul 3 gives 7.5, which rounds to even 8, and widths {3, 8, 12, 16}.
    const long long w1 = clampWidth(roundEven(fModul * fRatio));
    moduleWidths[0] = fModul;
    moduleWidths[1] = static_cast<int>(w1);
    moduleWidths[2] = clampWidth(w1 * 3 / 2);
    moduleWidths[3] = clampWidth(w1 * 2);
}

void TBarcodeSymbol::OneBarProps(char code, int& width, TBarLineType& lineType) const
{
    // Reads moduleWidths as the last MakeModules left them.
    decodeElement(code, moduleWidths, width, lineType);
}

MatrixSymbol TBarcodeSymbol::MakeMatrix() const { return encodeMatrix(fTyp, fText); }

Encoded TBarcodeSymbol::Encode() const
{
    // Works on a copy of the text, so fText stays as it was, unlike in MakeData.
    const Symbology& s = linearOrFail(fTyp);
    std::string value = fText;
    prepareValue(s, value);
    return s.encode(value, {fCheckSum, fCheckSumMethod});
}

std::string TBarcodeSymbol::MakeData()
{
    MakeModules();
    // A refused value stays trimmed, as the numeric check saw it.
    const Symbology& s = linearOrFail(fTyp);
    prepareValue(s, fText);
    Encoded encoded = s.encode(fText, {fCheckSum, fCheckSumMethod});
    // fText now holds the value the encoder returned, not the value that was set.
    fText = std::move(encoded.value);
    return std::move(encoded.pattern);
}

int TBarcodeSymbol::PatternWidth(const std::string& data) const
{
    // The sum is kept in long long and then clamped, so a long pattern cannot overflow int.
    long long total = 0;
    for (char c : data) {
        int w;
        TBarLineType t;
        OneBarProps(c, w, t);
        total += w;
    }
    return clampToInt(total);
}

int TBarcodeSymbol::GetWidth()
{
    // A 2D width is the width of its whole-pixel placement, without the quiet zone.
    if (IsMatrix())
        return clampToInt(roundEven(PlaceOnPicture(MakeMatrix()).width));
    MakeModules();
    // MakeModules runs first so the widths match the current Modul and Ratio; Encode leaves fText
    // untouched.
    return PatternWidth(Encode().pattern);
}

TBarcodeSymbol::PictureBox TBarcodeSymbol::GetPictureBox()
{
    // A linear symbol reports no quiet zone here.
    if (!IsMatrix())
        return {GetWidth(), fHeight, 0};
    const MatrixPlacement p = PlaceOnPicture(MakeMatrix());
    return {clampToInt(roundEven(p.width)), clampToInt(roundEven(p.height)), clampToInt(roundEven(p.quiet))};
}

void TBarcodeSymbol::SetWidth(int wanted)
{
    // Scales Modul in proportion and truncates: Modul 2, width 200 and wanted 300 give 3. SetModul
    // drops a result outside 1..49, and a total of 0 or less changes nothing.
    const int total = GetWidth();
    if (total > 0)
        SetModul(clampToInt(static_cast<long long>(fModul) * wanted / total));
}

int TBarcodeSymbol::GetCanvasWidth()
{
    const double w = GetWidth();
    const auto [s, c] = angleOf(fAngle);
    // The bounding box of the rotated rectangle. The 0.5 is added before rounding to even: width
    // 100 at angle 0 gives 100.5, which rounds to 100, while 101 gives 101.5, which rounds to 102.
    return clampToInt(roundEven(w * std::fabs(c) + fHeight * std::fabs(s) + 0.5));
}

int TBarcodeSymbol::GetCanvasHeight()
{
    const double w = GetWidth();
    const auto [s, c] = angleOf(fAngle);
    return clampToInt(roundEven(w * std::fabs(s) + fHeight * std::fabs(c) + 0.5));
}

TBarcodeSymbol::Origin TBarcodeSymbol::BoundingBoxOrigin(int width) const
{
    const double w = width;
    const double h = fHeight;
    const auto [s, c] = angleOf(fAngle);
    long long dx = 0, dy = 0;
    // For each quadrant, picks the point whose rotation puts the symbol's box at Left, Top. At 90
    // degrees (s 1, c 0) this branch gives dy = w, so pattern point x, y lands at Left + y, Top +
    // w - x and the symbol rises from the bottom of its box. At 180 degrees the next branch gives
    // dx = w and dy = h.
    if (s >= 0 && c >= 0) {
        dy = roundEven(w * s);
    } else if (s >= 0) {
        dx = -roundEven(w * c);
        dy = roundEven(w * s - h * c);
    } else if (c >= 0) {
        dx = -roundEven(h * s);
    } else {
        dx = -roundEven(w * c) - roundEven(h * s);
        dy = -roundEven(h * c);
    }
    // The sums stay in long long until they are clamped to int.
    return {clampToInt(fLeft + dx), clampToInt(fTop + dy)};
}

void TBarcodeSymbol::DoLines(const std::string& data, TCanvas& canvas)
{
    // moduleWidths must already be current, because DoLines does not call MakeModules.
    DrawLines(barRuns(data, moduleWidths), canvas);
}

void TBarcodeSymbol::DoLines(const std::string& data, TGmCanvas& canvas)
{
    DrawLines(barRuns(data, moduleWidths), canvas);
}

namespace {

int runsWidth(const std::vector<TBarRun>& runs)
{
    // Runs start at 0 and lie end to end, so the end of the last run is the total width; an empty
    // list gives 0.
    return runs.empty() ? 0 : clampToInt(static_cast<long long>(runs.back().start) + runs.back().width);
}

} // namespace

// The background once beneath the symbol when it is not the paper's colour, then the bars:
// no space is ever painted over a bar.
void TBarcodeSymbol::DrawLines(const std::vector<TBarRun>& runs, TCanvas& canvas)
{
    const int width = runsWidth(runs);
    const Origin origin = BoundingBoxOrigin(width);
    const auto [s, c] = angleOf(fAngle);
    // Turns pattern coordinates (x along the symbol, y down from its top) by Angle, with screen y
    // pointing down, then moves them to the origin.
    auto rotated = [&, s = s, c = c](long long x, long long y) {
        return TPoint{clampToInt(origin.x + roundEven(x * c + y * s)),
                      clampToInt(origin.y + roundEven(-x * s + y * c))};
    };
    // Corners (x, top), (x, bottom), (x + w - 1, bottom), (x + w - 1, top): the one-pixel
    // outline covers the end columns, so an element covers exactly its w columns.
    auto fill = [&](long long x, int w, int top, int bottom, TColor color) {
        canvas.Pen.Color = color;
        canvas.Brush.Color = color;
        canvas.Polygon({rotated(x, top), rotated(x, bottom), rotated(x + w - 1, bottom), rotated(x + w - 1, top)});
    };

    canvas.Pen.Width = 1;
    canvas.Brush.Style = bsSolid;
    // Painted only over the bar area, from 0 to Height; a zero width paints nothing.
    if (fColor != clPaper && width > 0)
        fill(0, width, 0, fHeight, fColor);
    // Height 50 gives shortTop 30, so short bars run from row 30 down to the baseline at 50.
    const int shortTop = fHeight - 2 * fHeight / 5; // short bars stand on the baseline
    // Only bars are filled; spaces show the background or the paper.
    for (const TBarRun& run : runs)
        if (run.bar)
            fill(run.start, run.width, run.tall ? 0 : shortTop, fHeight, fColorBar);
}

// Page units per module. max(1, fModul) keeps the divisor positive, and a zero or negative
// fPageModule means one unit per module.
double TBarcodeSymbol::PageUnit() const { return fPageModule > 0 ? fPageModule / std::max(1, fModul) : 1.0; }

// Bars stay upright on the page; only the origin follows Angle.
void TBarcodeSymbol::DrawLines(const std::vector<TBarRun>& runs, TGmCanvas& canvas)
{
    const double unit = PageUnit();
    // The rotated box is placed for the width on the page: the runs' width times unit.
    const Origin origin = BoundingBoxOrigin(clampToInt(roundEven(runsWidth(runs) * unit)));
    TGmBars bars;
    bars.left = origin.x;
    bars.top = origin.y;
    bars.unit = unit;
    bars.module = fModul;
    bars.height = fHeight;
    // The same two-fifths as shortTop on the pixel canvas.
    bars.shortHeight = 2 * fHeight / 5;
    bars.runs = runs;
    bars.barColor = fColorBar;
    bars.hasBackground = fColor != clPaper;
    bars.background = fColor;
    bars.barWidthReduction = fBarWidthReduction;
    // An unknown type leaves the quiet zones and the name as TGmBars starts them.
    if (const Symbology* s = symbologyOf(fTyp)) {
        bars.quietLeft = s->quietLeft;
        bars.quietRight = s->quietRight;
        bars.symbology = s->name;
    }
    bars.value = fText;
    canvas.Bars(bars, gmPixels);
}

int TBarcodeSymbol::ValueLineX(int symbolWidth, int textWidth) const
{
    // Kept in long long because the text may be wider than the symbol. A symbol of 100 with text
    // of 40 puts right-aligned text at Left + 60 and centred text at Left + 30; with text of 140
    // these become Left - 40 and Left - 20.
    const long long span = static_cast<long long>(symbolWidth) - textWidth;
    switch (fShowTextPosition) {
    case stpTopRight:
    case stpBottomRight: return clampToInt(fLeft + span);
    case stpTopCenter:
    case stpBottomCenter: return clampToInt(fLeft + span / 2);
    case stpTopLeft:
    case stpBottomLeft: break;
    }
    return fLeft;
}

namespace {

// The page canvas aligns only the bottom line; the plain canvas aligns both.
bool alignsValueLine(TShowTextPosition position, bool pageCanvas)
{
    switch (position) {
    case stpTopRight:
    case stpTopCenter: return !pageCanvas;
    case stpBottomRight:
    case stpBottomCenter: return true;
    case stpTopLeft:
    case stpBottomLeft: break;
    }
    return false;
}

bool onTop(TShowTextPosition position)
{
    return position == stpTopLeft || position == stpTopRight || position == stpTopCenter;
}

} // namespace

// Text lines never paint a background: a value line over or beside the bars must not cover them.
int TBarcodeSymbol::BarsBottomLine() const { return clampToInt(static_cast<long long>(fTop) + fHeight + 1); }

void TBarcodeSymbol::DrawValueLines(TCanvas& canvas, int symbolWidth, int bottomLine)
{
    canvas.Font = fShowTextFont;
    canvas.Pen.Color = fShowTextFont.Color;
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsClear;

    // x stays at Left for the positions that are not aligned, so TextWidth is measured only when
    // it is needed.
    int x = fLeft;
    if (alignsValueLine(fShowTextPosition, false))
        x = ValueLineX(symbolWidth, canvas.TextWidth(fText));
    // Top positions write at Top, over the bars; bottom positions write at the line passed in.
    const int y = onTop(fShowTextPosition) ? fTop : bottomLine;

    if (fShowText == bcoCode || fShowText == bcoBoth)
        canvas.TextOut(x, y, fText);
    // The type name goes 2.5 font heights below Top: a font height of 12 puts it at Top + 30.
    if (fShowText == bcoTyp || fShowText == bcoBoth)
        canvas.TextOut(fLeft, clampToInt(fTop + roundEven(2.5 * fShowTextFont.Height)), GetTypText());
}

void TBarcodeSymbol::DrawValueLines(TGmCanvas& canvas, int symbolWidth, int bottomLine)
{
    canvas.Font = fShowTextFont;
    canvas.Pen.Color = fShowTextFont.Color;
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsClear;

    int x = fLeft;
    // The page canvas aligns only bottom-right and bottom-centre text, so top-right and top-centre
    // lines start at Left here.
    if (alignsValueLine(fShowTextPosition, true)) {
        // Whole 1/100 mm, then the page's 1/96-inch pixels.
        const int gmUnitsWide = canvas.TextWidth(fText).GetAsGmUnits();
        const int textWidth = clampToInt(roundEven(ConvertValue(gmUnitsWide, gmUnits, gmPixels)));
        x = ValueLineX(symbolWidth, textWidth);
    }
    const int y = onTop(fShowTextPosition) ? fTop : bottomLine;

    if (fShowText == bcoCode || fShowText == bcoBoth)
        canvas.TextOut(x, y, fText, gmPixels);
    if (fShowText == bcoTyp || fShowText == bcoBoth)
        canvas.TextOut(fLeft, static_cast<double>(fTop + roundEven(2.5 * fShowTextFont.Height)), GetTypText(),
                       gmPixels);
}

void TBarcodeSymbol::DrawText(TCanvas& canvas)
{
    if (IsMatrix()) {
        const MatrixPlacement p = PlaceOnPicture(MakeMatrix());
        DrawValueLines(canvas, clampToInt(roundEven(p.width)), p.bottomLine);
        return;
    }
    // A linear symbol is encoded for its width only when its position needs alignment; otherwise 0
    // is passed and never read.
    DrawValueLines(canvas, alignsValueLine(fShowTextPosition, false) ? GetWidth() : 0, BarsBottomLine());
}

void TBarcodeSymbol::DrawText(TGmCanvas& canvas)
{
    if (IsMatrix()) {
        // The page layout, where the module size comes from fPageModule when it is set.
        const MatrixPlacement p = PlaceOnPage(MakeMatrix());
        DrawValueLines(canvas, clampToInt(roundEven(p.width)), p.bottomLine);
        return;
    }
    // The width is scaled by PageUnit into page units, as DrawLines does for the bars.
    DrawValueLines(canvas,
                   alignsValueLine(fShowTextPosition, true) ? clampToInt(roundEven(GetWidth() * PageUnit())) : 0,
                   BarsBottomLine());
}

// Encodes once: the runs give the bars and the width the value line is aligned to.
void TBarcodeSymbol::DrawBarcode(TCanvas& canvas)
{
    if (IsMatrix()) {
        DrawMatrix(MakeMatrix(), canvas);
        return;
    }
    // MakeData encodes before the guard exists, so a refused value throws with the canvas
    // untouched; it also rewrites fText.
    const std::vector<TBarRun> runs = barRuns(MakeData(), moduleWidths);
    CanvasStateGuard guard(canvas);
    DrawLines(runs, canvas);
    // With bcoNone only the bars are drawn.
    if (fShowText != bcoNone)
        DrawValueLines(canvas, runsWidth(runs), BarsBottomLine());
}

void TBarcodeSymbol::DrawBarcode(TGmCanvas& canvas)
{
    if (IsMatrix()) {
        DrawMatrix(MakeMatrix(), canvas);
        return;
    }
    const std::vector<TBarRun> runs = barRuns(MakeData(), moduleWidths);
    CanvasStateGuard guard(canvas);
    DrawLines(runs, canvas);
    if (fShowText != bcoNone)
        DrawValueLines(canvas, clampToInt(roundEven(runsWidth(runs) * PageUnit())), BarsBottomLine());
}

namespace {

int quietZoneOf(TBarcodeType typ)
{
    const Symbology* s = symbologyOf(typ);
    // Matrix placement uses only the table's left quiet zone.
    return s ? s->quietLeft : 0;
}

} // namespace

TBarcodeSymbol::MatrixPlacement TBarcodeSymbol::PlaceOnPage(const MatrixSymbol& matrix) const
{
    // fPageModule when it is positive; else Height shared among the rows (Height 100 on 25 rows
    // gives 4); else 0 for a matrix with no rows. A negative Height counts as 0.
    const double module = fPageModule > 0   ? fPageModule
                          : matrix.rows > 0 ? std::max(0, fHeight) / static_cast<double>(matrix.rows)
                                            : 0.0;
    const double quiet = quietZoneOf(fTyp) * module;
    const double height = module * matrix.rows;
    // bottomLine lies below the modules and one quiet zone: Top 10, module 4, 25 rows and a quiet
    // zone of 4 modules give 10 + 100 + 16 = 126.
    return {module, module * matrix.columns, height, quiet, clampToInt(fTop + roundEven(height + quiet))};
}

// Whole pixels per module, as a printer gives whole dots: the nearest to Height / rows.
TBarcodeSymbol::MatrixPlacement TBarcodeSymbol::PlaceOnPicture(const MatrixSymbol& matrix) const
{
    const int rows = std::max(1, matrix.rows);
    // Height 100 on 21 rows gives 4.76, so the module is 5 and the height 105; Height 10 gives
    // 0.48, which rounds to 0 and is raised to 1. A matrix with no rows divides by 1.
    const int module = std::max(1, clampToInt(roundEven(static_cast<double>(fHeight) / rows)));
    const long long height = static_cast<long long>(module) * matrix.rows;
    const long long quiet = static_cast<long long>(quietZoneOf(fTyp)) * module;
    return {double(module), double(module) * matrix.columns, double(height), double(quiet),
            clampToInt(fTop + height + quiet)};
}

// Each run one polygon whose one-pixel outline covers exactly its pixels; upright whatever Angle.
void TBarcodeSymbol::DrawMatrix(const MatrixSymbol& matrix, TCanvas& canvas)
{
    const MatrixPlacement p = PlaceOnPicture(matrix);
    // The module is a whole number, so the int holds it exactly.
    const int m = static_cast<int>(p.module);
    CanvasStateGuard guard(canvas);
    auto fill = [&](long long x, long long y, long long w, long long h, TColor color) {
        canvas.Pen.Color = color;
        canvas.Brush.Color = color;
        const int left = clampToInt(fLeft + x), top = clampToInt(fTop + y);
        const int right = clampToInt(fLeft + x + w - 1), bottom = clampToInt(fTop + y + h - 1);
        canvas.Polygon({{left, top}, {left, bottom}, {right, bottom}, {right, top}});
    };
    canvas.Pen.Width = 1;
    canvas.Brush.Style = bsSolid;
    // The background covers the modules only, not the quiet zone.
    if (fColor != clPaper && p.width > 0)
        fill(0, 0, static_cast<long long>(p.width), static_cast<long long>(p.height), fColor);
    // A run at column 2, row 3, width 4, height 1 with m = 5 fills x 10 to 29 and y 15 to 19 from
    // Left, Top.
    for (const TModuleRun& run : matrix.runs)
        fill(static_cast<long long>(run.col) * m, static_cast<long long>(run.row) * m,
             static_cast<long long>(run.width) * m, static_cast<long long>(run.height) * m, fColorBar);
    if (fShowText != bcoNone)
        DrawValueLines(canvas, clampToInt(roundEven(p.width)), p.bottomLine);
}

void TBarcodeSymbol::DrawMatrix(const MatrixSymbol& matrix, TGmCanvas& canvas)
{
    // The page canvas receives the layout and draws the modules itself, in pixel units.
    const MatrixPlacement p = PlaceOnPage(matrix);
    CanvasStateGuard guard(canvas);
    TGmMatrix out;
    out.left = fLeft;
    out.top = fTop;
    out.module = p.module;
    out.columns = matrix.columns;
    out.rows = matrix.rows;
    out.runs = matrix.runs;
    out.color = fColorBar;
    out.hasBackground = fColor != clPaper;
    out.background = fColor;
    out.quietZone = quietZoneOf(fTyp);
    out.symbology = GetTypText();
    out.value = fText;
    canvas.Matrix(out, gmPixels);
    if (fShowText != bcoNone)
        DrawValueLines(canvas, clampToInt(roundEven(p.width)), p.bottomLine);
}
