/*
 * Copies an item's barcode and its six strings into a label's text.
 */
#include "labels/LabelText.h"

#include "db/Item.h"

LabelText labelTextOf(const Item& item) { return {item.barcode, item.strings}; }
