#pragma once
// The question behind the printer list's "ZPL 印表機…": the host, port and resolution of a
// ZPL label printer on the network.
#include <optional>
#include <string>

class QWidget;

// The printer's stored name (zpl://HOST:PORT?dpi=N), or none when the user cancels. An
// address that cannot be one is refused with the reason and the dialog stays open.
std::optional<std::string> askZplPrinter(QWidget* parent);
