#pragma once
// Drawing surfaces the barcode component and the label window draw on, without Qt:
// the plain raster canvas (a picture in pixels) and the page canvas of the print preview
// (objects in page units). Their Qt halves live in platform/qt.
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

// Colours are 0x00BBGGRR, the way the stored layout and the font dialog keep them.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
// What every page and picture starts as: a symbol's background is painted only when it differs.
constexpr TColor clPaper = clWhite;

// Font weights as the platform counts them (1..1000; 700 is bold).
constexpr int fwNormal = 400;

// A font description as the platform's logical font holds it.
struct TFont {
    std::string Name = "Tahoma"; // face name, active code page
    // Negative: character height (em size) in pixels at 96 per inch; positive: cell height
    // (character height plus internal leading); 0: the default size.
    int Height = -11;
    int Weight = fwNormal;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    std::uint8_t Charset = 1; // DEFAULT_CHARSET
    TColor Color = clBlack;

    auto operator<=>(const TFont&) const = default;
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    auto operator<=>(const TPen&) const = default;
};

enum TBrushStyle { bsSolid, bsClear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    auto operator<=>(const TBrush&) const = default;
};

struct TPoint {
    int x = 0;
    int y = 0;
    auto operator<=>(const TPoint&) const = default;
};

// The plain canvas: integer pixel coordinates, y downward. Font, pen and brush are read
// at each drawing call, so callers may assign or save and restore them freely.
class TCanvas {
public:
    virtual ~TCanvas() = default;

    TFont Font;
    TPen Pen;
    TBrush Brush;

    // Fills the polygon with the brush and outlines it with the pen; the outline covers the
    // pixels of its corner points, so (x,0),(x,h),(x,h),(x,0) paints a column one pixel wide.
    virtual void Polygon(const std::vector<TPoint>& points) = 0;
    // Text with its top-left corner at (x, y); a solid brush fills the text's background.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    // Width of the text in pixels in the current font.
    virtual int TextWidth(const std::string& text) = 0;
};

// One run of a linear symbol's elements, left to right: `width` units from `start`. Bars are
// tall (the symbol's height) or short (standing on its baseline).
struct TBarRun {
    int start = 0;
    int width = 0;
    bool bar = false;
    bool tall = true;
    auto operator<=>(const TBarRun&) const = default;
};

// A linear symbol's bars as the page canvas receives them, lengths in the unit of the call
// (millimetres once on a page). The device decides at painting how the runs meet its pixels:
// a screen draws them as placed, a printer puts every module on whole dots.
struct TGmBars {
    double left = 0.0; // top-left corner of the first run
    double top = 0.0;
    double unit = 1.0;        // length of one run unit
    int module = 1;           // run units in the narrow module
    double height = 0.0;      // of tall bars and of the background
    double shortHeight = 0.0; // of short bars
    std::vector<TBarRun> runs;
    TColor barColor = clBlack;
    bool hasBackground = false; // painted once beneath the bars
    TColor background = clPaper;
    int barWidthReduction = 0; // micrometres taken from every bar, in whole dots on a printer
    int quietLeft = 0;         // narrow modules of clear space the symbology asks for
    int quietRight = 0;
    std::string symbology; // the type name
    std::string value;     // what the bars carry, as the symbol shows it

    int widthUnits() const { return runs.empty() ? 0 : runs.back().start + runs.back().width; }
    double width() const { return widthUnits() * unit; }
    double moduleSize() const { return module * unit; }
};

// One run of dark modules of a two-dimensional symbol: `width` modules from column `col`,
// `height` module rows from row `row` (a PDF417 row is several modules high).
struct TModuleRun {
    int row = 0;
    int col = 0;
    int width = 1;
    int height = 1;
    auto operator<=>(const TModuleRun&) const = default;
};

// A two-dimensional symbol's dark modules as the page canvas receives them, lengths in the
// unit of the call (millimetres once on a page). A screen draws the modules as placed; a
// printer gives every module the same whole number of dots.
struct TGmMatrix {
    double left = 0.0; // top-left corner of the symbol; the quiet zone lies around it
    double top = 0.0;
    double module = 1.0; // side of one module
    int columns = 0;     // the symbol's size in modules
    int rows = 0;
    std::vector<TModuleRun> runs;
    TColor color = clBlack;
    bool hasBackground = false; // painted once beneath the symbol
    TColor background = clPaper;
    int quietZone = 0;     // modules of clear space the symbology asks for on every side
    std::string symbology; // the type name
    std::string value;     // what the symbol carries, as typed

    double width() const { return columns * module; }
    double height() const { return rows * module; }
};

// Measurement units of the page canvas. Every conversion goes through inches.
enum TGmMeasurement { gmUnits, gmPixels, gmMillimeters, gmCentimeters, gmInches, gmTwips };

// gmUnits are 1/100 mm, gmPixels 1/96 inch (whatever the device), gmTwips 1/1440 inch.
double ConvertValue(double value, TGmMeasurement from, TGmMeasurement to);

// A length measured on the page canvas, readable in any unit.
class TGmValue {
public:
    TGmValue() = default;
    TGmValue(double value, TGmMeasurement unit) : inches_(ConvertValue(value, unit, gmInches)) {}

    double AsUnit(TGmMeasurement unit) const { return ConvertValue(inches_, gmInches, unit); }
    double AsPixels() const { return AsUnit(gmPixels); }
    // Whole gmUnits (1/100 mm), rounded to the nearest.
    int GetAsGmUnits() const;

private:
    double inches_ = 0.0;
};

// The page canvas of the print preview: drawing adds objects to the current page in the
// unit each call names.
class TGmCanvas {
public:
    virtual ~TGmCanvas() = default;

    TFont Font;
    TPen Pen;
    TBrush Brush;

    // A linear symbol's bars; the canvas's pen and brush play no part.
    virtual void Bars(const TGmBars& bars, TGmMeasurement unit) = 0;
    // A two-dimensional symbol's modules; the canvas's pen and brush play no part.
    virtual void Matrix(const TGmMatrix& matrix, TGmMeasurement unit) = 0;
    // Text in the current font with its top-left corner at (x, y).
    virtual void TextOut(double x, double y, const std::string& text, TGmMeasurement unit) = 0;
    // Left-aligned, unclipped text with its top-left corner at (x, y).
    virtual void TextOutLeft(double x, double y, const std::string& text, TGmMeasurement unit) = 0;
    // Width of the text in the current font as it prints.
    virtual TGmValue TextWidth(const std::string& text) = 0;
};
