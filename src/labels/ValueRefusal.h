#pragma once
// Why a label's barcode value cannot be drawn, in words for the user: the barcode
// component's own refusals carry fixed English texts.
#include <string>

#include "barcode/BarcodeTypes.h"

// The Traditional-Chinese text (active code page) of a refusal by the encoder of `type`.
std::string valueRefusalText(TBarcodeType type, const EBarcodeError& error);
