#pragma once
// The print preview's page model: pages of drawing objects (texts, symbols' bars and modules) in page
// coordinates, with the fonts and brushes texts use pooled once per model. A painter
// replays the objects at any zoom or printer resolution; nothing here knows a device.
//
// Page coordinates are millimetres from the paper's top-left corner, x to the right, y down.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/Canvas.h"

// Standard papers in the preview's order, portrait.
enum TGmPaperSize { gmA3, gmA4, gmA5, gmA6, gmB5, gmC5, gmLegal, gmLetter };

struct TGmPageSize {
    double width = 0.0;  // mm
    double height = 0.0; // mm
    bool operator==(const TGmPageSize&) const = default;
};

TGmPageSize PaperPageSize(TGmPaperSize paper);

// A text whose top-left corner lies at (x, y), drawn in `font` over `brush` (a solid brush
// fills the text's background), left-aligned and unclipped.
struct TGmTextObject {
    double x = 0.0;
    double y = 0.0;
    std::string text; // active code page
    int font = 0;     // index into the model's fonts
    int brush = 0;    // index into the model's brushes
};

// A linear symbol's bars (TGmBars) or a two-dimensional symbol's modules (TGmMatrix), every
// length in millimetres.
using TGmPageObject = std::variant<TGmTextObject, TGmBars, TGmMatrix>;

// Where a symbol lies on its page, mm: its box (bars or modules, no value line) and the
// clear space its symbology asks for beside each edge.
struct TGmSymbolArea {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    double quietLeft = 0.0, quietTop = 0.0, quietRight = 0.0, quietBottom = 0.0;
    const std::string* symbology = nullptr; // of the object asked about
    const std::string* value = nullptr;
};

// The area of a symbol of either kind; nothing for a text.
std::optional<TGmSymbolArea> symbolArea(const TGmPageObject& object);

struct TGmPage {
    TGmPageSize size;
    std::vector<TGmPageObject> objects; // in drawing order; later objects lie over earlier ones
};

// Width in inches of a text in a font as it prints. The Qt side supplies it (font metrics).
using TGmTextMeasure = std::function<double(const TFont& font, const std::string& text)>;

class TGmPageModel {
public:
    explicit TGmPageModel(TGmTextMeasure measure);
    ~TGmPageModel();
    TGmPageModel(const TGmPageModel&) = delete;
    TGmPageModel& operator=(const TGmPageModel&) = delete;

    // Removes every page and the pooled fonts and brushes, and leaves one empty page
    // (of the current page size) that drawing goes to.
    void Clear();
    // Appends an empty page and makes it the one drawing goes to.
    void NewPage();
    // Appends copies of another model's pages, each at its own size, and makes the last the
    // one drawing goes to. A model that holds only the empty page of Clear() loses it: a job
    // gathered from several models starts with their first page.
    void AppendPages(const TGmPageModel& other);

    // The size of the current page and of pages added after it.
    void SetPaperSize(TGmPaperSize paper);
    // Fails with std::invalid_argument for a size that is not positive and finite.
    void SetCustomPageSize(double width, double height, TGmMeasurement unit);
    TGmPageSize PageSize() const { return pageSize_; }

    int PageCount() const { return static_cast<int>(pages_.size()); }
    const TGmPage& Page(int index) const { return pages_.at(index); }
    int CurrentPageIndex() const { return current_; }

    const std::vector<TFont>& Fonts() const { return fonts_; }
    const std::vector<TBrush>& Brushes() const { return brushes_; }

    // Drawing surface of the current page.
    TGmCanvas& Canvas();

    // Used by the canvas: adds an object to the current page, pooling what it refers to.
    void AddText(double x, double y, const std::string& text, const TFont& font, const TBrush& brush);
    void AddBars(TGmBars bars);
    void AddMatrix(TGmMatrix matrix);
    double MeasureText(const TFont& font, const std::string& text) const;

private:
    int poolFont(const TFont& font);
    int poolBrush(const TBrush& brush);

    TGmTextMeasure measure_;
    TGmPageSize pageSize_;
    std::vector<TGmPage> pages_;
    int current_ = 0;
    bool appended_ = false; // pages were appended since Clear()
    std::vector<TFont> fonts_;
    std::vector<TBrush> brushes_;
    std::map<TFont, int> fontIndex_;
    std::map<TBrush, int> brushIndex_;
    std::unique_ptr<TGmCanvas> canvas_;
};
