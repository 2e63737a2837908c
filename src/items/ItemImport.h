#pragma once
// The import's rule for the item table: the file's items come in whole or not at all.
#include <functional>
#include <string>

class ItemSheet;

// Stores the sheet's items in Record as new items and commits; returns how many. A count
// that is not a whole number of the field's range is reported through badCount (its text
// in the active code page) and the item gets 1. A failure part way, of the database or of
// badCount, leaves the table as it was.
int storeItems(const ItemSheet& sheet, const std::function<void(const std::string&)>& badCount);
