#pragma once
// The import's rule for the item table: the file's items come in whole or not at all,
// and an item whose barcode is listed already is updated or added, as the user chose.
#include <functional>
#include <string>

class ItemSheet;

// What an import does with a file's item whose barcode is stored already.
enum class ListedItems {
    Update, // every stored item of that barcode takes the file's six strings and count
    Add,    // a new item, as for any other barcode
};

// How many different barcodes of the sheet's items are stored already.
int listedBarcodeCount(const ItemSheet& sheet);

// Stores the sheet's items in Record and commits; returns how many items of the file
// were stored. An updated item keeps its id and remark. A count that is not a whole
// number of the field's range is reported through badCount (its text in the active code
// page); a new item gets 1 then, an updated one keeps its own. A failure part way, of the
// database or of badCount, leaves the table as it was.
int storeItems(const ItemSheet& sheet, ListedItems listed, const std::function<void(const std::string&)>& badCount);
