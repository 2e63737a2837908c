#pragma once
// What one label prints besides its layout: the barcode value and the six strings of an item.
#include <array>
#include <string>

struct Item;

struct LabelText {
    std::string barcode;                // active code page
    std::array<std::string, 6> strings; // string1 .. string6; string3 may hold several lines
    bool operator==(const LabelText&) const = default;
};

LabelText labelTextOf(const Item& item);
