#pragma once
// Record numbers of the Excel 97-2003 workbook stream (BIFF8) that the workbook writer
// and reader use, with the name [MS-XLS] gives each record (section 2.4).
#include <cstddef>
#include <cstdint>

namespace biff {

enum Record : std::uint16_t {
    kFormula = 0x0006,    // 2.4.127 Formula: a formula cell and its last result
    kEof = 0x000A,        // 2.4.103 EOF: end of a substream
    kDateMode = 0x0022,   // 2.4.77 Date1904: dates count from 1904
    kFilePass = 0x002F,   // 2.4.117 FilePass: the workbook is encrypted
    kFont = 0x0031,       // 2.4.122 Font
    kContinue = 0x003C,   // 2.4.58 Continue: more data of the record before
    kWindow1 = 0x003D,    // 2.4.345 Window1: the workbook window
    kCodePage = 0x0042,   // 2.4.52 CodePage
    kWsBool = 0x0081,     // 2.4.351 WsBool: worksheet options
    kBoundSheet = 0x0085, // 2.4.28 BoundSheet8: one sheet's name, type and position
    kMulRk = 0x00BD,      // 2.4.175 MulRk: a run of RK numbers in one row
    kRString = 0x00D6,    // 2.4.215 RString: a text cell with formatting runs
    kXf = 0x00E0,         // 2.4.353 XF: a cell or style format
    kSst = 0x00FC,        // 2.4.265 SST: the shared string table
    kLabelSst = 0x00FD,   // 2.4.149 LabelSst: a text cell holding an SST index
    kExtSst = 0x00FF,     // 2.4.107 ExtSST: index into the SST
    kDimensions = 0x0200, // 2.4.90 Dimensions: the used range
    kNumber = 0x0203,     // 2.4.180 Number: a floating-point cell
    kLabel = 0x0204,      // 2.4.148 Label: a text cell with its text inline
    kBoolErr = 0x0205,    // 2.4.24 BoolErr: a boolean or error cell
    kString = 0x0207,     // 2.4.268 String: the text result of the formula before
    kWindow2 = 0x023E,    // 2.4.346 Window2: the sheet window
    kRk = 0x027E,         // 2.4.220 RK: a number cell in compressed form
    kStyle = 0x0293,      // 2.4.269 Style
    kFormat = 0x041E,     // 2.4.126 Format: a number format string
    kBof = 0x0809,        // 2.4.21 BOF: start of a substream
};

// BOF substream types (dt) and versions (vers), [MS-XLS] 2.4.21.
constexpr std::uint16_t kBiff8Version = 0x0600;
constexpr std::uint16_t kBiff5Version = 0x0500;
constexpr std::uint16_t kGlobalsSubstream = 0x0005;
constexpr std::uint16_t kWorksheetSubstream = 0x0010;

// A record holds at most this many data bytes; longer data goes on in Continue records
// ([MS-XLS] 2.1.4).
constexpr std::size_t kMaxRecordData = 8224;

} // namespace biff
