#include "labels/Preflight.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <thread>
#include <unordered_map>
#include <variant>

#include "labels/PrintQuality.h"
#include "labels/ValueChange.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/DotBars.h"
#include "platform/DotMatrix.h"
#include "platform/DotRaster.h"
#include "platform/qt/PageTextInk.h"
#include "platform/qt/RasterText.h"
#include "platform/qt/SymbolDecoder.h"

namespace {

// Lengths closer than this are taken as equal: page coordinates pass through binary fractions.
constexpr double kSlackMm = 0.005;

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool overlaps(const Box& o) const
    {
        return left < o.right - kSlackMm && o.left < right - kSlackMm && top < o.bottom - kSlackMm &&
               o.top < bottom - kSlackMm;
    }
};

Box boxOf(const QRectF& r) { return {r.left(), r.top(), r.right(), r.bottom()}; }

std::optional<SymbolFormat> decoderFormat(TBarcodeType type)
{
    switch (type) {
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C: return SymbolFormat::Code128;
    case bcCode39: return SymbolFormat::Code39;
    case bcCode39Extended: return SymbolFormat::Code39FullAscii;
    case bcCode93:
    case bcCode93Extended: return SymbolFormat::Code93;
    case bcCode_2_5_interleaved: return SymbolFormat::Interleaved2of5;
    case bcCodeCodabar: return SymbolFormat::Codabar;
    case bcCodeEAN8: return SymbolFormat::Ean8;
    case bcCodeEAN13: return SymbolFormat::Ean13;
    case bcCodeUPC_A: return SymbolFormat::UpcA;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1: return SymbolFormat::UpcE;
    case bcCode_2_5_industrial:
    case bcCode_2_5_matrix:
    case bcCodeMSI:
    case bcCodePostNet:
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5: break;
    case bcQRCode: return SymbolFormat::QrCode;
    case bcDataMatrix:
    case bcGS1DataMatrix: return SymbolFormat::DataMatrix;
    case bcPDF417: return SymbolFormat::Pdf417;
    }
    return std::nullopt;
}

std::string mm(double value) { return fixedText(value, 2) + " mm"; }

// A symbol's dots at the resolution it is read at.
using SymbolDots = std::variant<TDotBars, TDotMatrix>;

// A symbol of the page with its cell, as it will print.
struct PlacedSymbol {
    const TGmPageObject* object = nullptr; // its bars or its modules
    const RenderedCell* cell = nullptr;
    Box marks;                                   // the bars or modules
    Box zone;                                    // with the quiet zones around them
    double widenedBy = 0;                        // mm the printer's dots add beyond one module; 0 when within
    SymbolDots dots;                             // at the resolution the symbol is read at
    std::vector<const TGmTextObject*> textsOver; // whose ink reaches into its zone
};

// Snaps the symbol to dots once, at `readDpi`, which is the printer's when it is known: the
// printer's dots then also place it.
PlacedSymbol place(const TGmPageObject& object, const RenderedCell& cell, int printerDpi, int readDpi)
{
    PlacedSymbol s{&object, &cell, {}, {}, 0, TDotBars{}, {}};
    const TGmSymbolArea area = *symbolArea(object);
    s.marks = {area.left, area.top, area.right, area.bottom};
    double quietScale = 1; // the printer's module over the placed one
    TDotRect box;
    const double perDot = 25.4 / readDpi;
    if (const auto* bars = std::get_if<TGmBars>(&object)) {
        TDotBars dots = snapToDots(*bars, readDpi);
        box = dots.box;
        quietScale = dots.dotsPerModule * perDot / bars->moduleSize();
        if (dots.widenedBeyondModule())
            s.widenedBy = (dots.width() - dots.exactWidth) * perDot;
        s.dots = std::move(dots);
    } else {
        const auto& matrix = std::get<TGmMatrix>(object);
        TDotMatrix dots = snapToDots(matrix, readDpi);
        box = dots.box;
        quietScale = dots.dotsPerModule * perDot / matrix.module;
        s.dots = std::move(dots);
    }
    if (printerDpi > 0) {
        s.marks = {box.left * perDot, box.top * perDot, box.right * perDot, box.bottom * perDot};
    } else {
        // No printer's dots: the symbol as placed on the page.
        quietScale = 1;
        s.widenedBy = 0;
    }
    s.zone = {s.marks.left - area.quietLeft * quietScale, s.marks.top - area.quietTop * quietScale,
              s.marks.right + area.quietRight * quietScale, s.marks.bottom + area.quietBottom * quietScale};
    return s;
}

// How far `inner` runs past each edge of `outer`: "左邊 1.20 mm, 右邊 ..." (UTF-8), or empty.
std::string overhang(const Box& inner, const Box& outer)
{
    std::string out;
    auto side = [&](const char* name, double by) {
        if (by <= kSlackMm)
            return;
        if (!out.empty())
            out += ", ";
        out += name + mm(by);
    };
    side("左邊 ", outer.left - inner.left);
    side("右邊 ", inner.right - outer.right);
    side("上邊 ", outer.top - inner.top);
    side("下邊 ", inner.bottom - outer.bottom);
    return out;
}

// The symbols whose quiet zones reach into a band of the page, by bands of a few millimetres,
// so that a sheet of thousands of cells is not checked pair by pair.
class ZoneIndex {
public:
    ZoneIndex(const std::vector<PlacedSymbol>& symbols, double pageHeight) : symbols_(symbols)
    {
        band_ = std::max(5.0, pageHeight / 4096);
        bands_.resize(static_cast<std::size_t>(pageHeight / band_) + 1);
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            const auto [from, to] = range(symbols[i].zone.top, symbols[i].zone.bottom);
            for (std::size_t b = from; b <= to; ++b)
                bands_[b].push_back(i);
        }
    }

    // Every symbol whose zone may meet the box, once each.
    template <class F> void near(const Box& box, F&& visit) const
    {
        const auto [from, to] = range(box.top, box.bottom);
        seen_.clear();
        for (std::size_t b = from; b <= to; ++b)
            for (std::size_t i : bands_[b])
                if (box.left < symbols_[i].zone.right && symbols_[i].zone.left < box.right &&
                    std::find(seen_.begin(), seen_.end(), i) == seen_.end()) {
                    seen_.push_back(i);
                    visit(i);
                }
    }

private:
    std::pair<std::size_t, std::size_t> range(double top, double bottom) const
    {
        const auto at = [&](double y) {
            const double b = std::floor(y / band_);
            return static_cast<std::size_t>(std::clamp(b, 0.0, static_cast<double>(bands_.size() - 1)));
        };
        return {at(top), at(bottom)};
    }

    const std::vector<PlacedSymbol>& symbols_;
    double band_ = 5.0;
    std::vector<std::vector<std::size_t>> bands_;
    mutable std::vector<std::size_t> seen_;
};

// What decides a scan: the format, the value and every dot of the symbol as the printer makes
// it, relative to its corner.
std::string scanKey(const PlacedSymbol& s, SymbolFormat format)
{
    std::string key = std::to_string(static_cast<int>(format));
    if (const auto* bars = std::get_if<TGmBars>(s.object)) {
        const TDotBars& dots = std::get<TDotBars>(s.dots);
        key += '\0' + bars->value + '\0';
        for (const TDotRect& bar : dots.bars) {
            const int edges[4] = {bar.left - dots.box.left, bar.right - dots.box.left, bar.top - dots.box.top,
                                  bar.bottom - dots.box.top};
            key.append(reinterpret_cast<const char*>(edges), sizeof edges);
        }
    } else {
        // A matrix's modules follow from its type and value; only their size in dots varies.
        const auto& matrix = std::get<TGmMatrix>(*s.object);
        key += '\0' + matrix.symbology + '\0' + matrix.value + '\0' +
               std::to_string(std::get<TDotMatrix>(s.dots).dotsPerModule);
    }
    // Strings over it, where they lie on it to a hundredth of a millimetre.
    for (const TGmTextObject* text : s.textsOver) {
        const long long at[3] = {std::llround((text->x - s.marks.left) * 100),
                                 std::llround((text->y - s.marks.top) * 100), text->font};
        key += '\0' + text->text + '\0';
        key.append(reinterpret_cast<const char*>(at), sizeof at);
    }
    return key;
}

std::optional<std::string> scanAsPrinted(const PlacedSymbol& s, SymbolFormat format, const TGmPageModel& model,
                                         int readDpi)
{
    if (const auto* bars = std::get_if<TGmBars>(s.object)) {
        const TDotBars& dots = std::get<TDotBars>(s.dots);
        // Clear paper as wide as the quiet zones on either side; above and below, a few rows do.
        // Every row of a symbol of tall bars alone is the same: a strip of a few rows scans as
        // the whole symbol does and costs the decoder a fraction of it. A string over the bars
        // makes rows differ: then all of them.
        constexpr int kRowsAround = 2, kStripRows = 8;
        const bool tall = std::all_of(bars->runs.begin(), bars->runs.end(), [](const TBarRun& r) { return r.tall; });
        const int margin = std::max(bars->quietLeft, bars->quietRight) * dots.dotsPerModule + 2;
        const int rows = tall && s.textsOver.empty() ? kStripRows : dots.box.bottom - dots.box.top;
        GreyRaster raster = rasterizeDots(dots, bars->barColor, bars->hasBackground ? &bars->background : nullptr,
                                          margin, kRowsAround, rows);
        paintTextsOver(raster, dots.box.left - margin, dots.box.top - kRowsAround, readDpi, model, s.textsOver);
        return decodeSymbol(raster, format);
    }
    const auto& matrix = std::get<TGmMatrix>(*s.object);
    const TDotMatrix& dots = std::get<TDotMatrix>(s.dots);
    const int margin = matrix.quietZone * dots.dotsPerModule + 2;
    GreyRaster raster = rasterizeDots(dots, matrix.color, matrix.hasBackground ? &matrix.background : nullptr, margin);
    paintTextsOver(raster, dots.box.left - margin, dots.box.top - margin, readDpi, model, s.textsOver);
    return decodeSymbol(raster, format);
}

// Whether a scan reads as the value. GS1 data is typed with its application identifiers in
// brackets, "(01)09501101530003(10)A(1)", and scans without them, FNC1 (GS) after the
// variable-length ones; the data itself may hold brackets.
bool scansAs(const std::string& scanned, const std::string& expected, TBarcodeType type)
{
    // A UPC-E value is its six digits and check digit; scanners put the number system first.
    if (type == bcCodeUPC_E0 || type == bcCodeUPC_E1)
        return scanned == (type == bcCodeUPC_E1 ? "1" : "0") + expected;
    if (type != bcGS1DataMatrix)
        return scanned == expected;
    static const std::regex identifier(R"(\((\d{2,4})\)|\[(\d{2,4})\])");
    std::string read = scanned;
    read.erase(std::remove(read.begin(), read.end(), '\x1d'), read.end());
    return read == std::regex_replace(expected, identifier, "$1$2");
}

// A text of the page with the cell that drew it and where its ink lies.
struct PlacedText {
    const TGmTextObject* object = nullptr;
    const RenderedCell* cell = nullptr;
    bool valueLine = false; // the symbol's human-readable line, not one of the strings
    Box ink;
};

// "字串「特價」" or "條碼文字「4006…」" (UTF-8).
std::string named(const PlacedText& t)
{
    return std::string(t.valueLine ? "條碼文字「" : "字串「") + codepage::toUtf8(t.object->text) + "」";
}

using Report = std::function<void(const RenderedCell&, PreflightKind, PreflightSeverity, const std::string& utf8)>;

constexpr auto kError = PreflightSeverity::Error;
constexpr auto kWarning = PreflightSeverity::Warning;

Box cellBox(const RenderedCell& cell) { return {cell.x, cell.y, cell.x + cell.width, cell.y + cell.height}; }

// Values refused, and values the symbol carries otherwise than typed; the latter are what the
// symbols must then scan as, by cell.
std::map<const RenderedCell*, std::string> findValueProblems(const RenderedSheet& sheet, const Report& report)
{
    std::map<const RenderedCell*, std::string> printed;
    for (const RenderedCell& cell : sheet.cells) {
        if (!cell.refusal.empty()) {
            report(cell, cell.tooWide ? PreflightKind::SymbolTooWide : PreflightKind::ValueRefused, kError,
                   codepage::toUtf8(cell.refusal));
        } else if (cell.drewSymbol) {
            if (auto change = valueChangeOf(cell.type, cell.barcode)) {
                report(cell, PreflightKind::ValueChanged, kError, codepage::toUtf8(change->message));
                printed.emplace(&cell, std::move(change->printed));
            }
        }
    }
    return printed;
}

// Each symbol with its quiet zone on the paper and in its cell, on dots that keep its size.
// A module the user chose is shown in dots beside the layout, so its widening is no news.
void findSymbolPlaces(const std::vector<PlacedSymbol>& symbols, const Box& paper, bool moduleChosen,
                      const Report& report)
{
    for (const PlacedSymbol& s : symbols) {
        const RenderedCell& cell = *s.cell;
        if (s.widenedBy > 0 && !moduleChosen)
            report(cell, PreflightKind::WidenedByDots, kWarning,
                   "對齊印表機的點後, 條碼比設定的寬 " + mm(s.widenedBy) + ", 多於一個模組.");
        if (const std::string out = overhang(s.marks, paper); !out.empty())
            report(cell, PreflightKind::OffPage, kError, "條碼超出紙張: " + out + ".");
        else if (const std::string out = overhang(s.zone, paper); !out.empty())
            report(cell, PreflightKind::OffLabel, kWarning, "條碼連同靜區超出紙張: " + out + ".");
        else if (const std::string out = overhang(s.zone, cellBox(cell)); !out.empty())
            report(cell, PreflightKind::OffLabel, kWarning, "條碼連同靜區超出標籤格: " + out + ".");
    }
}

// EAN/UPC symbols printed below the magnification retail scanners are promised; they may
// still scan here, so it is a warning.
void findLowMagnification(const std::vector<PlacedSymbol>& symbols, const ModuleChoice& module, int printerDpi,
                          const Report& report)
{
    if (module.lowestMagnification <= 0)
        return;
    for (const PlacedSymbol& s : symbols) {
        const RenderedCell& cell = *s.cell;
        if (!isRetail(cell.type))
            continue;
        const auto& bars = std::get<TGmBars>(*s.object);
        const double width =
            printerDpi > 0 ? std::get<TDotBars>(s.dots).dotsPerModule * 25.4 / printerDpi : bars.moduleSize();
        const ModuleReport m = moduleReport(cell.type, width, 0, false);
        if (m.magnification < module.lowestMagnification)
            report(cell, PreflightKind::LowMagnification, kWarning,
                   "放大率 " + std::to_string(m.magnification) + "% (模組 " + fixedText(width, 3) + " mm), 低於 " +
                       std::to_string(module.lowestMagnification) + "% 下限.");
    }
}

// Symbols whose bars cross, or that reach into each other's quiet zone.
void findSymbolsOverSymbols(const std::vector<PlacedSymbol>& symbols, const ZoneIndex& index, const Report& report)
{
    for (std::size_t a = 0; a < symbols.size(); ++a)
        index.near(symbols[a].zone, [&](std::size_t b) {
            if (b == a)
                return;
            const std::string other = std::to_string(symbols[b].cell->index + 1);
            if (symbols[a].marks.overlaps(symbols[b].marks)) {
                if (a < b) // one report for the pair, on the earlier cell
                    report(*symbols[a].cell, PreflightKind::SymbolOverSymbol, kError,
                           "與第 " + other + " 格的條碼重疊.");
            } else if (symbols[a].zone.overlaps(symbols[b].marks)) {
                report(*symbols[a].cell, PreflightKind::InkInQuietZone, kWarning,
                       "第 " + other + " 格的條碼在此條碼的靜區內.");
            }
        });
}

// Each string's and value line's ink on the paper and on its own label.
void findTextPlaces(const std::vector<PlacedText>& texts, const Box& paper, const Report& report)
{
    for (const PlacedText& t : texts) {
        if (const std::string out = overhang(t.ink, paper); !out.empty())
            report(*t.cell, PreflightKind::OffPage, kError, named(t) + "超出紙張: " + out + ".");
        else if (const std::string out = overhang(t.ink, cellBox(*t.cell)); !out.empty())
            report(*t.cell, PreflightKind::OffLabel, kWarning, named(t) + "超出標籤: " + out + ".");
    }
}

// Texts whose ink meets another text's, on one label or across two.
void findTextsOverTexts(const std::vector<PlacedText>& texts, const Report& report)
{
    std::vector<const PlacedText*> byTop;
    for (const PlacedText& t : texts)
        byTop.push_back(&t);
    std::sort(byTop.begin(), byTop.end(),
              [](const PlacedText* a, const PlacedText* b) { return a->ink.top < b->ink.top; });
    for (std::size_t i = 0; i < byTop.size(); ++i)
        for (std::size_t j = i + 1; j < byTop.size() && byTop[j]->ink.top < byTop[i]->ink.bottom - kSlackMm; ++j) {
            const PlacedText& a = byTop[i]->object < byTop[j]->object ? *byTop[i] : *byTop[j];
            const PlacedText& b = &a == byTop[i] ? *byTop[j] : *byTop[i];
            if (!a.ink.overlaps(b.ink))
                continue;
            const std::string other = b.cell == a.cell ? "" : "第 " + std::to_string(b.cell->index + 1) + " 格的";
            report(*a.cell, PreflightKind::TextOverText, kWarning, named(a) + "和" + other + named(b) + "重疊.");
        }
}

// The texts the cells drew, with their ink; blank ones have none and are left out.
std::vector<PlacedText> placeTexts(const TGmPageModel& model, const TGmPage& page, const RenderedSheet& sheet,
                                   PageTextInk& ink)
{
    std::vector<PlacedText> texts;
    for (const RenderedCell& cell : sheet.cells)
        for (std::size_t i = cell.firstObject; i < cell.endObject && i < page.objects.size(); ++i)
            if (const auto* text = std::get_if<TGmTextObject>(&page.objects[i])) {
                const QRectF box = ink.inkBox(model.Fonts().at(text->font), *text);
                if (!box.isEmpty())
                    texts.push_back({text, &cell, i < cell.stringsFrom, boxOf(box)});
            }
    return texts;
}

} // namespace

struct PreflightCheck::Caches {
    PageTextInk ink;
    // What a symbol scans as, by its value and its bars in dots: a sample sheet repeats one symbol.
    std::unordered_map<std::string, std::optional<std::string>> scans;
};

PreflightCheck::PreflightCheck(int printerDpi, ModuleChoice module)
    : printerDpi_(printerDpi), module_(module), caches_(std::make_unique<Caches>())
{
}
PreflightCheck::~PreflightCheck() = default;
PreflightCheck::PreflightCheck(PreflightCheck&&) noexcept = default;
PreflightCheck& PreflightCheck::operator=(PreflightCheck&&) noexcept = default;

int PreflightCheck::readDpi() const { return printerDpi_ > 0 ? printerDpi_ : kPreflightFallbackDpi; }

void PreflightCheck::checkSheet(const TGmPageModel& model, int pageIndex, const RenderedSheet& sheet, int sheetNumber)
{
    const std::size_t before = problems_.size();
    checkPage(model, pageIndex, sheet, sheetNumber);
    // The sheet's problems in cell order, each cell's in the order they were found.
    std::stable_sort(problems_.begin() + static_cast<std::ptrdiff_t>(before), problems_.end(),
                     [](const PreflightProblem& a, const PreflightProblem& b) { return a.cell < b.cell; });
}

void PreflightCheck::checkPage(const TGmPageModel& model, int pageIndex, const RenderedSheet& sheet, int sheetNumber)
{
    const TGmPage& page = model.Page(pageIndex);
    const Report report = [&](const RenderedCell& cell, PreflightKind kind, PreflightSeverity severity,
                              const std::string& utf8) {
        problems_.push_back({cell.barcode, sheetNumber, cell.index + 1, kind, severity, codepage::fromUtf8(utf8)});
    };

    const std::map<const RenderedCell*, std::string> printed = findValueProblems(sheet, report);

    // The n-th symbol of the page belongs to the n-th cell that drew one.
    std::vector<PlacedSymbol> symbols;
    {
        auto cell = sheet.cells.begin();
        auto nextDrawn = [&] {
            while (cell != sheet.cells.end() && !cell->drewSymbol)
                ++cell;
            return cell == sheet.cells.end() ? nullptr : &*cell++;
        };
        for (const TGmPageObject& object : page.objects)
            if (std::holds_alternative<TGmBars>(object) || std::holds_alternative<TGmMatrix>(object))
                if (const RenderedCell* owner = nextDrawn())
                    symbols.push_back(place(object, *owner, printerDpi_, readDpi()));
    }
    const std::vector<PlacedText> texts = placeTexts(model, page, sheet, caches_->ink);

    const Box paper{0, 0, page.size.width, page.size.height};
    findSymbolPlaces(symbols, paper, module_.chosen, report);
    findLowMagnification(symbols, module_, printerDpi_, report);
    const ZoneIndex index(symbols, page.size.height);
    findSymbolsOverSymbols(symbols, index, report);
    findTextPlaces(texts, paper, report);
    findTextsOverTexts(texts, report);
    // A string over the bars or in the quiet zone is painted into the symbol's scan below:
    // whether it still scans decides between a warning and an error.
    for (const PlacedText& t : texts)
        index.near(t.ink, [&](std::size_t i) {
            PlacedSymbol& s = symbols[i];
            if (!t.ink.overlaps(s.zone))
                return;
            s.textsOver.push_back(t.object);
            if (t.ink.overlaps(s.marks))
                report(*s.cell, PreflightKind::InkOverBars, kWarning, named(t) + "蓋住條碼.");
            else
                report(*s.cell, PreflightKind::InkInQuietZone, kWarning, named(t) + "在條碼的靜區內.");
        });

    // Every symbol scans as its value at the printer's dots. The symbols not read before are
    // read on two threads: each read is the decoder's alone.
    struct Read {
        const PlacedSymbol* symbol;
        SymbolFormat format;
        std::optional<std::string>* scan;
    };
    std::vector<std::pair<const PlacedSymbol*, const std::optional<std::string>*>> scanned;
    std::vector<Read> fresh;
    for (const PlacedSymbol& s : symbols) {
        const std::optional<SymbolFormat> format = decoderFormat(s.cell->type);
        if (!format)
            continue;
        auto [scan, isNew] = caches_->scans.try_emplace(scanKey(s, *format));
        if (isNew)
            fresh.push_back({&s, *format, &scan->second});
        scanned.emplace_back(&s, &scan->second);
    }
    const auto readAll = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            *fresh[i].scan = scanAsPrinted(*fresh[i].symbol, fresh[i].format, model, readDpi());
    };
    if (fresh.size() > 1) {
        std::thread other(readAll, fresh.size() / 2, fresh.size());
        readAll(0, fresh.size() / 2);
        other.join();
    } else {
        readAll(0, fresh.size());
    }
    const std::string at = "以 " + std::to_string(readDpi()) + " dpi 列印時";
    for (const auto& [s, scan] : scanned) {
        // A value the symbol changes was listed as changed: it must scan as what it carries.
        const auto changed = printed.find(s->cell);
        const std::string expected =
            codepage::toUtf8(changed != printed.end() ? changed->second : *symbolArea(*s->object)->value);
        if (!*scan)
            report(*s->cell, PreflightKind::Unreadable, kError, at + "掃描不出條碼.");
        else if (!scansAs(**scan, expected, s->cell->type))
            report(*s->cell, PreflightKind::ScansWrong, kError,
                   at + "掃描為「" + **scan + "」, 不是「" + expected + "」.");
    }
}

std::vector<PreflightProblem> textsOutsideFirstLabel(const TGmPageModel& model, int pageIndex,
                                                     const RenderedSheet& sheet)
{
    std::vector<PreflightProblem> found;
    if (sheet.cells.empty())
        return found;
    RenderedSheet first;
    first.cells.push_back(sheet.cells.front());
    const TGmPage& page = model.Page(pageIndex);
    PageTextInk ink;
    findTextPlaces(
        placeTexts(model, page, first, ink), {0, 0, page.size.width, page.size.height},
        [&](const RenderedCell& cell, PreflightKind kind, PreflightSeverity severity, const std::string& utf8) {
            found.push_back({cell.barcode, 1, cell.index + 1, kind, severity, codepage::fromUtf8(utf8)});
        });
    return found;
}
