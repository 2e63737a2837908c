#pragma once
// Values a label prints otherwise than they were typed. EAN-13, EAN-8 and UPC-A values are
// completed with a fresh check digit (a short one zero-filled first, as documented); a typed
// check digit that differs, or digits beyond it, are lost. Code 39 skips the characters it
// lacks and Code 128 sends them as spaces. Each such value is one the user must see before
// a shelf of wrong labels is printed.
#include <optional>
#include <string>

#include "barcode/BarcodeTypes.h"

struct ValueChange {
    std::string printed; // what the symbol carries (active code page)
    std::string message; // why it differs from the typed value (active code page)
};

// How the symbol of `type` changes `typed`; nothing when it carries the value as typed or
// zero-filled and completed the documented way, and for a value the symbology refuses.
std::optional<ValueChange> valueChangeOf(TBarcodeType type, const std::string& typed);
