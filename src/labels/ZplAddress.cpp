/*
 * Parses and formats the printer names of network ZPL printers. zplAddress checks a typed host and
 * port together with a resolution and builds the address. zplPrinterName turns an address back
 * into the stored name. zplAddressOf does the reverse: it strips the scheme and the ?dpi= query,
 * then hands the rest to zplAddress. Every refusal throws EZplAddressError with its UTF-8 message
 * converted to the active code page.
 */
#include "labels/ZplAddress.h"

#include "platform/CodePage.h"

namespace {

constexpr const char* kScheme = "zpl://";

[[noreturn]] void refuse(const std::string& utf8) { throw EZplAddressError(codepage::fromUtf8(utf8)); }

// Digits alone, within `limit`; none otherwise.
std::optional<int> number(const std::string& text, int limit)
{
    // Allowing at most six digits keeps n within int before the range check, since the largest
    // value is 999999.
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > limit)
        return std::nullopt;
    return n;
}

} // namespace

bool isZplResolution(int dpi) { return dpi == 203 || dpi == 300 || dpi == 600; }

std::string zplPrinterName(const ZplAddress& a)
{
    const bool v6 = a.host.find(':') != std::string::npos;
    return kScheme + (v6 ? "[" + a.host + "]" : a.host) + ":" + std::to_string(a.port) +
           "?dpi=" + std::to_string(a.dpi);
}

ZplAddress zplAddress(const std::string& hostAndPort, int dpi)
{
    ZplAddress a;
    std::string rest = hostAndPort;
    std::string port;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string::npos)
            refuse("印表機位址 " + hostAndPort + " 少了 ].");
        a.host = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            refuse("印表機位址 " + hostAndPort + " 的格式是 主機[:埠].");
        if (!rest.empty())
            port = rest.substr(1);
    } else {
        // The last colon separates the port; without one, substr(0, npos) keeps the whole text as
        // host.
        const std::size_t colon = rest.rfind(':');
        a.host = rest.substr(0, colon);
        if (colon != std::string::npos)
            port = rest.substr(colon + 1);
        if (a.host.find(':') != std::string::npos)
            refuse("IPv6 位址要寫在 [ ] 中: [" + rest + "]:9100.");
    }
    if (a.host.empty() || a.host.find_first_of(" /?#@") != std::string::npos)
        refuse("印表機位址 " + hostAndPort + " 沒有有效的主機名稱.");
    if (hostAndPort.find(':') != std::string::npos && !port.empty()) {
        const auto p = number(port, 65535);
        if (!p)
            refuse("印表機的埠必須是 1 到 65535, 不是 " + port + ".");
        a.port = *p;
    } else if (hostAndPort.back() == ':') {
        refuse("印表機的埠必須是 1 到 65535, 不是空的.");
    }
    if (!isZplResolution(dpi))
        refuse("ZPL 印表機的解析度必須是 203, 300 或 600 dpi, 不是 " + std::to_string(dpi) + ".");
    a.dpi = dpi;
    return a;
}

std::optional<ZplAddress> zplAddressOf(const std::string& printerName)
{
    const std::string name = codepage::toUtf8(printerName);
    if (name.rfind(kScheme, 0) != 0)
        return std::nullopt;
    const std::string rest = name.substr(std::string(kScheme).size());
    const std::size_t query = rest.find("?dpi=");
    if (query == std::string::npos)
        refuse("ZPL 印表機名稱 " + name + " 少了 ?dpi=N.");
    // The limit of 600 only bounds the digits; zplAddress then accepts just 203, 300 or 600.
    const auto dpi = number(rest.substr(query + 5), 600);
    if (!dpi)
        refuse("ZPL 印表機的解析度必須是 203, 300 或 600 dpi: " + name + ".");
    return zplAddress(rest.substr(0, query), *dpi);
}
