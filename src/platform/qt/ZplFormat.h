#pragma once
// A label as a ZPL format: the whole label one ^GF graphic of its dots, Z64-compressed (zlib,
// base64, CRC of the text), with its print width, label length and copies. Nothing but the
// picture reaches the printer, so no text of a label can ever be read as a command.
#include <string>

#include "platform/qt/PageDots.h"

// One "^XA ... ^XZ" format printing `copies` (at least 1) of the label.
std::string zplFormat(const DotBitmap& label, int copies);

// The CRC that closes a Z64 field: CRC-16/CCITT (polynomial 0x1021, start 0) of its text.
unsigned zplCrc16(const std::string& text);
