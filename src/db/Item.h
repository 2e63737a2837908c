#pragma once
// One item as it travels through the program: from the table into the list, from the list
// or a file into a print run, from a file into the table. Texts are in the active code page.
#include "db/Record.h"

#include <array>
#include <string>

struct Item {
    oid_t id = 0; // the record's identifier; 0 for an item that is not stored
    std::string barcode;
    std::array<std::string, 6> strings; // string1 .. string6; string3 may hold several lines
    std::string remark;
    int count = 0; // labels per print run
};

// The item a stored record holds.
Item itemOf(oid_t id, const Record& record);

// A record whose texts point into `item`: valid while the item lives unchanged.
Record recordOf(const Item& item);
