#include "labels/Preflight.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <thread>
#include <unordered_map>
#include <variant>

#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/DotBars.h"
#include "platform/DotMatrix.h"
#include "platform/DotRaster.h"
#include "platform/qt/PageTextInk.h"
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
    Box marks;            // the bars or modules
    Box zone;             // with the quiet zones around them
    double widenedBy = 0; // mm the printer's dots add beyond one module; 0 when within
    SymbolDots dots;      // at the resolution the symbol is read at
};

// Snaps the symbol to dots once, at `readDpi`, which is the printer's when it is known: the
// printer's dots then also place it.
PlacedSymbol place(const TGmPageObject& object, const RenderedCell& cell, int printerDpi, int readDpi)
{
    PlacedSymbol s{&object, &cell, {}, {}, 0, TDotBars{}};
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
    return key;
}

std::optional<std::string> scanAsPrinted(const PlacedSymbol& s, SymbolFormat format)
{
    if (const auto* bars = std::get_if<TGmBars>(s.object)) {
        const TDotBars& dots = std::get<TDotBars>(s.dots);
        // Clear paper as wide as the quiet zones on either side; above and below, a few rows do.
        // Every row of a symbol of tall bars alone is the same: a strip of a few rows scans as
        // the whole symbol does and costs the decoder a fraction of it.
        constexpr int kRowsAround = 2, kStripRows = 8;
        const bool tall = std::all_of(bars->runs.begin(), bars->runs.end(), [](const TBarRun& r) { return r.tall; });
        const int margin = std::max(bars->quietLeft, bars->quietRight) * dots.dotsPerModule + 2;
        return decodeSymbol(rasterizeDots(dots, bars->barColor, bars->hasBackground ? &bars->background : nullptr,
                                          margin, kRowsAround, tall ? kStripRows : dots.box.bottom - dots.box.top),
                            format);
    }
    const auto& matrix = std::get<TGmMatrix>(*s.object);
    const TDotMatrix& dots = std::get<TDotMatrix>(s.dots);
    return decodeSymbol(rasterizeDots(dots, matrix.color, matrix.hasBackground ? &matrix.background : nullptr,
                                      matrix.quietZone * dots.dotsPerModule + 2),
                        format);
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

} // namespace

struct PreflightCheck::Caches {
    PageTextInk ink;
    // What a symbol scans as, by its value and its bars in dots: a sample sheet repeats one symbol.
    std::unordered_map<std::string, std::optional<std::string>> scans;
};

PreflightCheck::PreflightCheck(int printerDpi) : printerDpi_(printerDpi), caches_(std::make_unique<Caches>()) {}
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
    auto report = [&](const RenderedCell& cell, const std::string& utf8) {
        problems_.push_back({cell.barcode, sheetNumber, cell.index + 1, codepage::fromUtf8(utf8)});
    };

    // (a) values the symbology refuses; those cells hold nothing.
    for (const RenderedCell& cell : sheet.cells)
        if (!cell.refusal.empty())
            problems_.push_back({cell.barcode, sheetNumber, cell.index + 1, cell.refusal});

    // The n-th symbol of the page belongs to the n-th cell that drew one.
    std::vector<PlacedSymbol> symbols;
    std::vector<const TGmTextObject*> texts;
    {
        auto cell = sheet.cells.begin();
        auto nextDrawn = [&] {
            while (cell != sheet.cells.end() && !cell->drewSymbol)
                ++cell;
            return cell == sheet.cells.end() ? nullptr : &*cell++;
        };
        for (const TGmPageObject& object : page.objects) {
            if (std::holds_alternative<TGmBars>(object) || std::holds_alternative<TGmMatrix>(object)) {
                if (const RenderedCell* owner = nextDrawn())
                    symbols.push_back(place(object, *owner, printerDpi_, readDpi()));
            } else if (const auto* text = std::get_if<TGmTextObject>(&object)) {
                texts.push_back(text);
            }
        }
    }

    // (b) inside the paper and the cell, nothing over the bars or their quiet zones.
    const Box paper{0, 0, page.size.width, page.size.height};
    for (const PlacedSymbol& s : symbols) {
        const RenderedCell& cell = *s.cell;
        if (s.widenedBy > 0)
            report(cell, "對齊印表機的點後, 條碼比設定的寬 " + mm(s.widenedBy) + ", 多於一個模組.");
        if (const std::string out = overhang(s.zone, paper); !out.empty())
            report(cell, "條碼連同靜區超出紙張: " + out + ".");
        else if (const std::string out = overhang(s.zone, {cell.x, cell.y, cell.x + cell.width, cell.y + cell.height});
                 !out.empty())
            report(cell, "條碼連同靜區超出標籤格: " + out + ".");
    }
    const ZoneIndex index(symbols, page.size.height);
    for (std::size_t a = 0; a < symbols.size(); ++a)
        index.near(symbols[a].zone, [&](std::size_t b) {
            if (b == a)
                return;
            if (symbols[a].marks.overlaps(symbols[b].marks)) {
                if (a < b) // one report for the pair, on the earlier cell
                    report(*symbols[a].cell, "與第 " + std::to_string(symbols[b].cell->index + 1) + " 格的條碼重疊.");
            } else if (symbols[a].zone.overlaps(symbols[b].marks)) {
                report(*symbols[a].cell,
                       "第 " + std::to_string(symbols[b].cell->index + 1) + " 格的條碼在此條碼的靜區內.");
            }
        });
    for (const TGmTextObject* text : texts) {
        const TFont& font = model.Fonts().at(text->font);
        // The line box first: most texts lie well clear of every symbol.
        const double lineHeight = caches_->ink.lineHeight(font);
        const Box band{text->x, text->y, 1e9, text->y + lineHeight};
        std::optional<Box> line, ink;
        index.near(band, [&](std::size_t i) {
            const PlacedSymbol& s = symbols[i];
            if (!line)
                line = boxOf(caches_->ink.lineBox(font, *text));
            if (!line->overlaps(s.zone))
                return;
            if (!ink)
                ink = boxOf(caches_->ink.inkBox(font, *text));
            const std::string quoted = "字串「" + codepage::toUtf8(text->text) + "」";
            if (ink->overlaps(s.marks))
                report(*s.cell, quoted + "蓋住條碼.");
            else if (ink->overlaps(s.zone))
                report(*s.cell, quoted + "在條碼的靜區內.");
        });
    }

    // (c) every symbol scans as its value at the printer's dots. The symbols not read before
    // are read on two threads: each read is the decoder's alone.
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
            *fresh[i].scan = scanAsPrinted(*fresh[i].symbol, fresh[i].format);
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
        const std::string expected = codepage::toUtf8(*symbolArea(*s->object)->value);
        if (!*scan)
            report(*s->cell, at + "掃描不出條碼.");
        else if (!scansAs(**scan, expected, s->cell->type))
            report(*s->cell, at + "掃描為「" + **scan + "」, 不是「" + expected + "」.");
    }
}

std::string preflightLine(const PreflightProblem& p)
{
    return codepage::fromUtf8("條碼 ") + p.barcode +
           codepage::fromUtf8(", 第 " + std::to_string(p.sheet) + " 頁第 " + std::to_string(p.cell) + " 格: ") + p.what;
}

std::string preflightReport(const std::vector<PreflightProblem>& problems)
{
    std::string out;
    for (const PreflightProblem& p : problems)
        out += preflightLine(p) + "\n";
    return out;
}
