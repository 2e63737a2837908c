#pragma once
// A ZPL printer reached straight over the network, as the printer list stores it: the printer
// name "zpl://HOST:PORT?dpi=N" (N 203, 300 or 600), which the label window and `tolvane print`
// read alike.
#include <optional>
#include <stdexcept>
#include <string>

struct ZplAddress {
    std::string host;
    int port = 9100;
    int dpi = 203;
    bool operator==(const ZplAddress&) const = default;
};

constexpr int kZplDefaultPort = 9100;

// An address that cannot be one; the message is meant for the user (active code page).
class EZplAddressError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stored printer name of an address.
std::string zplPrinterName(const ZplAddress& address);

// The address a printer name stands for; none for a name of another kind. A name of the
// form with a bad port or resolution fails with EZplAddressError.
std::optional<ZplAddress> zplAddressOf(const std::string& printerName);

// "HOST" or "HOST:PORT" ("[v6]:PORT") as typed, with the resolution given apart; fails with
// EZplAddressError for an empty host, a port outside 1..65535 or a resolution not 203/300/600.
ZplAddress zplAddress(const std::string& hostAndPort, int dpi);

// The label printer's resolutions: 8, 12 and 24 dots a millimetre.
bool isZplResolution(int dpi);
