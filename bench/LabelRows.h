#pragma once
// What the print benchmarks share: the rows they race with, the same sheet as a gLabels
// document (A4, 3 x 10 labels of 63.33 x 26.7 mm, Code 128 plus six strings, Chinese
// included), a scratch folder, and the program body.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "labels/Barcode5Setup.h"

namespace benchrows {

namespace fs = std::filesystem;

// The process's (or its waited-for children's) peak resident memory so far.
inline double peakRssMb(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024.0;
}

struct Row {
    std::string barcode, s1, s2, s3, s4, s5, s6;
};

inline Row row(int k)
{
    return {"TOLV-" + std::to_string(100000 + k),
            "樣本科技公司 " + std::to_string(k),
            "產品: 條碼",
            "售價: $" + std::to_string(k % 997),
            "DESCRIPTION FOUR",
            "DESCRIPTION FIVE",
            "DESCRIPTION SIX"};
}

inline std::string glabelsText(double x, double y, const char* field)
{
    return "<Object-text x=\"" + std::to_string(x) + "mm\" y=\"" + std::to_string(y) +
           "mm\" w=\"40mm\" h=\"4mm\" lock_aspect_ratio=\"False\" a0=\"1\" a1=\"0\" a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\" "
           "justify=\"Left\" valign=\"Top\" wrap=\"None\" auto_shrink=\"False\"><Span color=\"0x000000ff\" "
           "font_family=\"AR PL UMing TW\" font_size=\"8\" font_weight=\"Regular\" font_italic=\"False\" "
           "line_spacing=\"1\"><Field name=\"" +
           field + "\"/></Span></Object-text>\n";
}

// The sheet's symbol as a gLabels object: a Code 128 under the first strings, or a 15 mm QR
// code to their right (gLabels draws it with libqrencode).
inline const char* const kGlabelsCode128 =
    "<Object-barcode x=\"5mm\" y=\"12mm\" w=\"38mm\" h=\"10mm\" lock_aspect_ratio=\"False\" a0=\"1\" a1=\"0\" "
    "a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\" backend=\"gnu-barcode\" style=\"Code128\" text=\"True\" "
    "checksum=\"True\" color=\"0x000000ff\" field=\"barcode\"/>\n";
inline const char* const kGlabelsQr =
    "<Object-barcode x=\"44mm\" y=\"5mm\" w=\"15mm\" h=\"15mm\" lock_aspect_ratio=\"True\" a0=\"1\" a1=\"0\" "
    "a2=\"0\" a3=\"1\" a4=\"0\" a5=\"0\" backend=\"libqrencode\" style=\"IEC18004\" text=\"True\" "
    "checksum=\"True\" color=\"0x000000ff\" field=\"barcode\"/>\n";

// What the QR runs encode in place of the bare barcode: the item's page in a web shop.
inline const std::string kQrPrefix = "https://shop.example.com.tw/item/";

// A sheet the benchmarks print, in the stored layout's terms and in gLabels' alike. Its labels
// pass the check before printing: no string reaches into a symbol or its quiet zone.
struct BenchSheet {
    int code; // entry of the label window's type list
    int height;
    double horizontal, vertical; // the symbol in its cell, mm
    double stringX[6], stringY[6];
    const char* glabelsSymbol;
    std::string barcodePrefix;
};

// Code 128 under strings 1 to 3, strings 4 and 5 beside it; string 6 above them (where a new
// window puts it, beside the bars, this run's long texts reach into the next cell's symbol).
inline const BenchSheet kCode128Sheet{0, 10, 5, 12, {5, 5, 5, 50, 50, 50}, {0, 4, 8, 4, 8, 0}, kGlabelsCode128, ""};
// A 15 mm QR code right of the six strings, which all stand at the left.
inline const BenchSheet kQrSheet{8, 15, 44, 5, {5, 5, 5, 5, 5, 5}, {0, 4, 8, 12, 16, 20}, kGlabelsQr, kQrPrefix};

// The stored layout laid out as `sheet`.
inline void useSheet(Barcode5Setup& row, const BenchSheet& sheet)
{
    row.code = static_cast<std::int8_t>(sheet.code);
    row.height = static_cast<std::int16_t>(sheet.height);
    row.horizontal = sheet.horizontal;
    row.vertical = sheet.vertical;
    double Barcode5Setup::*const xs[6] = {&Barcode5Setup::string1H, &Barcode5Setup::string2H,
                                          &Barcode5Setup::string3H, &Barcode5Setup::string4H,
                                          &Barcode5Setup::string5H, &Barcode5Setup::string6H};
    double Barcode5Setup::*const ys[6] = {&Barcode5Setup::string1V, &Barcode5Setup::string2V,
                                          &Barcode5Setup::string3V, &Barcode5Setup::string4V,
                                          &Barcode5Setup::string5V, &Barcode5Setup::string6V};
    for (int i = 0; i < 6; ++i) {
        row.*xs[i] = sheet.stringX[i];
        row.*ys[i] = sheet.stringY[i];
    }
}

// The same sheet as a gLabels document merging a CSV file.
inline void writeGlabelsJob(const fs::path& dir, int labels, const BenchSheet& sheet = kCode128Sheet)
{
    std::ofstream csv(dir / "rows.csv");
    csv << "barcode,s1,s2,s3,s4,s5,s6\n";
    for (int k = 0; k < labels; ++k) {
        const Row v = row(k);
        csv << sheet.barcodePrefix << v.barcode << ',' << v.s1 << ',' << v.s2 << ',' << v.s3 << ',' << v.s4 << ','
            << v.s5 << ',' << v.s6 << '\n';
    }
    std::ofstream doc(dir / "sheet.glabels");
    doc << "<?xml version=\"1.0\"?>\n<Glabels-document xmlns=\"http://glabels.org/xmlns/3.0/\">\n"
           "<Template brand=\"Tolvane\" part=\"3x10\" size=\"A4\" description=\"3 x 10 labels\">\n"
           "<Meta category=\"label\"/>\n"
           "<Label-rectangle id=\"0\" width=\"63.33mm\" height=\"26.7mm\" round=\"0mm\" x_waste=\"0mm\" y_waste=\"0mm\">\n"
           "<Markup-margin size=\"0mm\"/>\n"
           "<Layout nx=\"3\" ny=\"10\" x0=\"10mm\" y0=\"15.15mm\" dx=\"63.33mm\" dy=\"26.7mm\"/>\n"
           "</Label-rectangle>\n</Template>\n<Objects id=\"0\" rotate=\"False\">\n"
        << sheet.glabelsSymbol;
    const char* const fields[6] = {"s1", "s2", "s3", "s4", "s5", "s6"};
    for (int i = 0; i < 6; ++i)
        doc << glabelsText(sheet.stringX[i], sheet.stringY[i], fields[i]);
    doc << "</Objects>\n<Merge type=\"Text/Comma/Line1Keys\" src=\"" << (dir / "rows.csv").string()
        << "\"/>\n<Data/>\n</Glabels-document>\n";
}

// A folder of this run's own, removed when the benchmarks end.
inline fs::path scratch()
{
    static const fs::path dir = [] {
        std::string templ = (fs::temp_directory_path() / "tolvane-bench-XXXXXX").string();
        if (!mkdtemp(templ.data()))
            std::abort();
        return fs::path(templ);
    }();
    return dir;
}

// The benchmarks on the offscreen platform (unless one is chosen), then the scratch folder gone.
inline int runBenchmarks(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::current_path(fs::temp_directory_path());
    std::error_code ec;
    fs::remove_all(scratch(), ec);
    return 0;
}

} // namespace benchrows
