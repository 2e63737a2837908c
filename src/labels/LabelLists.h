#pragma once
// The choices of the label window's two drop-down lists. Their indexes are what the
// stored layout keeps, so the order here is fixed.
#include "barcode/BarcodeTypes.h"

#include <string>

struct PaperEntry {
    const char* caption; // UTF-8
    double height;       // mm, portrait
    double width;        // mm
};

constexpr int kPaperCount = 10;
constexpr int kCustomPaper = 8; // "自定": the size typed into the page fields
// "捲筒": a roll of labels, whose page is one row of labels as the cells, their pitch and the
// margins make it (sheetLayoutOf).
constexpr int kRollPaper = 9;
constexpr int kMaxRollColumns = 4;

// Stored layouts rely on each index meaning its size: index 6 is the 14-inch legal sheet
// and index 7 the 11-inch letter sheet, so only their captions follow the sizes.
inline constexpr PaperEntry kPapers[kPaperCount] = {
    {"A3", 420, 297},
    {"A4", 297, 210},
    {"A5", 210, 148.5},
    {"A6", 148, 105},
    {"B5", 9.84 * 25.4, 6.92 * 25.4},
    {"C5", 9.02 * 25.4, 6.38 * 25.4},
    {"Legal", 14 * 25.4, 8.5 * 25.4},
    {"Letter", 11 * 25.4, 8.5 * 25.4},
    {"自定", 0, 0},
    {"捲筒", 0, 0},
};

struct BarcodeTypeEntry {
    const char* caption;
    TBarcodeType type;
};

// The two-dimensional types follow the eight linear ones, whose indexes stored layouts hold;
// the component's other linear types follow them in its own type order.
constexpr int kBarcodeTypeCount = 27;
inline constexpr BarcodeTypeEntry kBarcodeTypes[kBarcodeTypeCount] = {
    {"Code 128B", bcCode128B},
    {"EAN128B", bcCodeEAN128B},
    {"Code 39", bcCode39},
    {"Code 93", bcCode93},
    {"Code 25", bcCode_2_5_interleaved},
    {"EAN13", bcCodeEAN13},
    {"EAN8", bcCodeEAN8},
    {"UPC_A", bcCodeUPC_A},
    {"QR Code", bcQRCode},
    {"Data Matrix", bcDataMatrix},
    {"GS1 DataMatrix", bcGS1DataMatrix},
    {"PDF417", bcPDF417},
    {"Industrial 2 of 5", bcCode_2_5_industrial},
    {"Matrix 2 of 5", bcCode_2_5_matrix},
    {"Code 39 Full ASCII", bcCode39Extended},
    {"Code 128A", bcCode128A},
    {"Code 128C", bcCode128C},
    {"Code 93 Full ASCII", bcCode93Extended},
    {"MSI", bcCodeMSI},
    {"POSTNET", bcCodePostNet},
    {"Codabar", bcCodeCodabar},
    {"UPC_E0", bcCodeUPC_E0},
    {"UPC_E1", bcCodeUPC_E1},
    {"UPC Add-on 2", bcCodeUPC_Supp2},
    {"UPC Add-on 5", bcCodeUPC_Supp5},
    {"EAN128A", bcCodeEAN128A},
    {"EAN128C", bcCodeEAN128C},
};

// Whether the entry's symbology encodes digits only (an index outside the list does not).
bool isDigitsOnlyEntry(int codeIndex);

// True when every byte is '0'..'9' (an empty text passes; any byte of a double-byte
// character fails).
bool allDigits(const std::string& text);
