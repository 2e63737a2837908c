#pragma once
// TBarcodeSymbol: turns a barcode value into a row of bars and spaces and draws it, with an
// optional human-readable line, on a plain canvas or on a print-preview page.
//
// Pattern language: the encoders return one character per element, read left to right:
//   '0'..'3'  space of width w0..w3
//   '5'..'8'  full-height bar of width w0..w3
//   'A'..'D'  short bar (two fifths of the height, standing on the baseline) of width w0..w3
// w0 = Modul, w1 = round(Modul * Ratio), w2 = w1 * 3 / 2, w3 = w1 * 2 (see MakeModules).
//
// The encoders (Encoders.h) are pure; the symbol alone keeps the completed value they
// return, in Text, when it encodes for drawing (MakeData).
//
// The two-dimensional types (QR Code, Data Matrix, GS1 DataMatrix, PDF417) have no pattern:
// they draw the module matrix of MatrixCodes.h, Height units tall, upright at (Left, Top).
#include <functional>
#include <string>

#include "barcode/BarRuns.h"
#include "barcode/BarcodeTypes.h"
#include "barcode/Encoders.h"
#include "barcode/MatrixCodes.h"
#include "platform/Canvas.h"

class TBarcodeSymbol {
public:
    using TNotifyEvent = std::function<void(TBarcodeSymbol& sender)>;

    TBarcodeSymbol();
    virtual ~TBarcodeSymbol() = default;

    // Copies the symbol's settings and OnChange without notifying; not the text font or position.
    void Assign(const TBarcodeSymbol& source);

    // Properties. Setters marked "notifies" store and call DoChange only when the value changes.
    int Height() const { return fHeight; }
    void SetHeight(int value); // notifies
    const std::string& Text() const { return fText; }
    void SetText(const std::string& value); // notifies
    int Top() const { return fTop; }
    void SetTop(int value); // notifies
    int Left() const { return fLeft; }
    void SetLeft(int value); // notifies
    int Modul() const { return fModul; }
    // Only 1..49 is accepted (others are dropped silently); an accepted value always notifies.
    void SetModul(int value);
    double Ratio() const { return fRatio; }
    void SetRatio(double value); // notifies
    TBarcodeType Typ() const { return fTyp; }
    void SetTyp(TBarcodeType value); // notifies
    bool Checksum() const { return fCheckSum; }
    void SetCheckSum(bool value); // notifies
    TCheckSumMethod CheckSumMethod() const { return fCheckSumMethod; }
    void SetCheckSumMethod(TCheckSumMethod value) { fCheckSumMethod = value; }
    double Angle() const { return fAngle; }
    void SetAngle(double value); // notifies
    TBarcodeOption ShowText() const { return fShowText; }
    void SetShowText(TBarcodeOption value); // notifies
    const TFont& ShowTextFont() const { return fShowTextFont; }
    void SetShowTextFont(const TFont& value); // copies, always notifies
    TShowTextPosition ShowTextPosition() const { return fShowTextPosition; }
    void SetShowTextPosition(TShowTextPosition value); // notifies
    TColor Color() const { return fColor; }
    void SetColor(TColor value) { fColor = value; }
    TColor ColorBar() const { return fColorBar; }
    void SetColorBar(TColor value) { fColorBar = value; }
    const TNotifyEvent& OnChange() const { return fOnChange; }
    void SetOnChange(TNotifyEvent handler) { fOnChange = std::move(handler); }
    // Micrometres taken from every bar for ink spread, in whole dots where the page is printed.
    int BarWidthReduction() const { return fBarWidthReduction; }
    void SetBarWidthReduction(int micrometres) { fBarWidthReduction = micrometres; }
    // The narrow module (a 2D symbol's module) on a page canvas, in its 1/96-inch units, when
    // a layout chooses it; 0 leaves it as ever: Modul whole units for bars, Height over the
    // rows for a 2D symbol. A plain canvas always draws whole pixels.
    double PageModule() const { return fPageModule; }
    void SetPageModule(double units) { fPageModule = units > 0 ? units : 0.0; }

    // Total width in canvas units; encodes afresh on every call and leaves Text as it is.
    // A 2D symbol's is its width on a plain canvas (whole pixels per module).
    int GetWidth();
    // Scales Modul toward a wanted total width (through SetModul, so out-of-range results are dropped).
    void SetWidth(int wanted);

    // Size of the bounding box of the symbol rotated by Angle.
    int GetCanvasWidth();
    int GetCanvasHeight();

    std::string GetTypText() const;
    bool IsNumberOnly() const;
    // A two-dimensional type: a module matrix in place of bars.
    bool IsMatrix() const;

    // The symbol as a picture holds it (the label window's saved sample): its size on a
    // plain canvas and the clear space it needs on every side, which is a 2D symbol's quiet
    // zone and nothing for linear bars (pictured alone, as ever). Encodes afresh.
    struct PictureBox {
        int width = 0;
        int height = 0;
        int margin = 0;
    };
    PictureBox GetPictureBox();

    // Forces Ratio into the type's range (through SetRatio) and recomputes the element widths.
    void MakeModules();
    // Width and line type of one pattern character; anything else is an internal error.
    void OneBarProps(char code, int& width, TBarLineType& lineType) const;
    // The pattern and completed value of the current Text and Typ; changes nothing. A
    // two-dimensional type has no pattern: it fails as a wrong type.
    Encoded Encode() const;
    // The pattern of the current Text and Typ. Trims Text of digits-only types and stores
    // the completed value in Text (without notification).
    std::string MakeData();
    // The module matrix of the current Text for a two-dimensional Typ (EMatrixValueError when
    // the value does not fit); a linear type fails as a wrong type.
    MatrixSymbol MakeMatrix() const;

    // Bars (and a background that differs from the paper) of a pattern; text lines.
    void DoLines(const std::string& data, TCanvas& canvas);
    void DoLines(const std::string& data, TGmCanvas& canvas);
    void DrawText(TCanvas& canvas);
    void DrawText(TGmCanvas& canvas);
    // Encodes, draws bars and text lines, and leaves the canvas font, pen and brush as found.
    void DrawBarcode(TCanvas& canvas);
    void DrawBarcode(TGmCanvas& canvas);

    // Current element widths w0..w3 (as of the last MakeModules).
    int ModuleWidth(int index) const { return moduleWidths[index]; }

protected:
    virtual void DoChange();

private:
    struct Origin {
        int x;
        int y;
    };
    Origin BoundingBoxOrigin(int width) const;
    // Sums the element widths, decoding (and so validating) every character.
    int PatternWidth(const std::string& data) const;
    int ValueLineX(int symbolWidth, int textWidth) const;
    void DrawLines(const std::vector<TBarRun>& runs, TCanvas& canvas);
    void DrawLines(const std::vector<TBarRun>& runs, TGmCanvas& canvas);
    // `bottomLine`: where a value line under the symbol starts.
    void DrawValueLines(TCanvas& canvas, int symbolWidth, int bottomLine);
    void DrawValueLines(TGmCanvas& canvas, int symbolWidth, int bottomLine);
    int BarsBottomLine() const;
    // One width unit on a page canvas: 1, or the chosen page module over Modul.
    double PageUnit() const;

    // A 2D symbol's module and extent in canvas units: Height / rows exactly on the page, in
    // whole pixels on a plain canvas.
    struct MatrixPlacement {
        double module;
        double width;
        double height;
        double quiet;   // the quiet zone's width
        int bottomLine; // where a value line under it starts: below the quiet zone
    };
    MatrixPlacement PlaceOnPage(const MatrixSymbol& matrix) const;
    MatrixPlacement PlaceOnPicture(const MatrixSymbol& matrix) const;
    void DrawMatrix(const MatrixSymbol& matrix, TCanvas& canvas);
    void DrawMatrix(const MatrixSymbol& matrix, TGmCanvas& canvas);

    int fHeight = 0;
    std::string fText;
    int fTop = 0;
    int fLeft = 0;
    int fModul = 1;
    double fRatio = 2.0;
    TBarcodeType fTyp = bcCodeEAN13;
    bool fCheckSum = false;
    TCheckSumMethod fCheckSumMethod = csmModulo10;
    double fAngle = 0.0;
    TBarcodeOption fShowText = bcoNone;
    TFont fShowTextFont;
    TShowTextPosition fShowTextPosition = stpTopLeft;
    TColor fColor = clWhite;
    TColor fColorBar = clBlack;
    TNotifyEvent fOnChange;
    int fBarWidthReduction = 0;
    double fPageModule = 0.0;

    // Full int widths: a large Modul or Ratio must draw what it asks for, not wrap around.
    ElementWidths moduleWidths = {1, 2, 3, 4};
};
