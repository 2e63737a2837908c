#pragma once
// Every symbology's encoder has one shape: a pure function from a value and the symbol's
// options to the pattern (Barcode.h) and the completed value, which is the value as the
// symbol shows it (zero-filled, padded to pairs, or completed with a check digit where the
// symbology writes one into its text). Only TBarcodeSymbol stores the completed value.
//
// Numeric symbologies fail with "Barcode must be numeric" on any other character.
#include <string>

#include "barcode/BarcodeTypes.h"

struct EncodeOptions {
    bool checksum = false;                // add the symbology's optional check character
    TCheckSumMethod method = csmModulo10; // how EAN-8/13, UPC-A and EAN-128 compute it
};

struct Encoded {
    std::string pattern;
    std::string value;
};

using Encoder = Encoded (*)(const std::string& value, const EncodeOptions& options);

// 2 of 5 (TwoOfFive.cpp). Interleaved 2 of 5 puts a '0' before an odd count of digits.
Encoded encodeInterleaved2of5(const std::string& value, const EncodeOptions& options);
Encoded encodeIndustrial2of5(const std::string& value, const EncodeOptions& options);
Encoded encodeMatrix2of5(const std::string& value, const EncodeOptions& options);

// Code 39 (Code39.cpp): characters outside the table are skipped; the full-ASCII form
// encodes codes 0..127 as one or two table characters and drops the others.
Encoded encodeCode39(const std::string& value, const EncodeOptions& options);
Encoded encodeCode39FullAscii(const std::string& value, const EncodeOptions& options);
// The data a Code 39 symbol of the value carries: the value without the bytes it skips ('*'
// among them, which draws a start/stop character in the middle of the symbol).
std::string code39Carries(const std::string& value);

// Code 128 in one code set, and EAN-128 with FNC1 first (Code128.cpp). Sets A and B send a
// character outside the set as a space; set C puts a '0' before an odd count of digits.
// EAN-128 with `checksum` carries a modulo-10 digit after the value but does not show it.
Encoded encodeCode128A(const std::string& value, const EncodeOptions& options);
Encoded encodeCode128B(const std::string& value, const EncodeOptions& options);
Encoded encodeCode128C(const std::string& value, const EncodeOptions& options);
Encoded encodeEan128A(const std::string& value, const EncodeOptions& options);
Encoded encodeEan128B(const std::string& value, const EncodeOptions& options);
Encoded encodeEan128C(const std::string& value, const EncodeOptions& options);
// The data a Code 128 symbol of set A (`setA`) or B carries: the value with a space for
// every byte outside the set.
std::string code128Carries(const std::string& value, bool setA);

// Code 93 (Code93.cpp): fails with "TBarcodeSymbol:Code93 bad Data <value>" on a character
// outside its table; the full-ASCII form encodes codes 0..127 and drops the others.
Encoded encodeCode93(const std::string& value, const EncodeOptions& options);
Encoded encodeCode93FullAscii(const std::string& value, const EncodeOptions& options);

// MSI with its modulo-10 digit (Msi.cpp), POSTNET (PostNet.cpp), Codabar framed by A and B
// (Codabar.cpp; fails with "TBarcodeSymbol:Codabar bad Data <value>" outside its table).
Encoded encodeMsi(const std::string& value, const EncodeOptions& options);
Encoded encodePostNet(const std::string& value, const EncodeOptions& options);
Encoded encodeCodabar(const std::string& value, const EncodeOptions& options);

// EAN/UPC (EanUpc.cpp). EAN-8 and EAN-13 keep the value as given; UPC-A, UPC-E and the
// add-ons show it zero-filled and, with `checksum`, completed. EAN-8 and EAN-13 fail with
// the assertion "Invalid Text len (EAN8)" / "(EAN13)" when the value does not fill them.
Encoded encodeEan8(const std::string& value, const EncodeOptions& options);
Encoded encodeEan13(const std::string& value, const EncodeOptions& options);
Encoded encodeUpcA(const std::string& value, const EncodeOptions& options);
Encoded encodeUpcE0(const std::string& value, const EncodeOptions& options);
Encoded encodeUpcE1(const std::string& value, const EncodeOptions& options);
Encoded encodeAddOn2(const std::string& value, const EncodeOptions& options);
Encoded encodeAddOn5(const std::string& value, const EncodeOptions& options);
