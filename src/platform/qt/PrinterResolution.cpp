/*
 * Asks CUPS how many dots per inch a queue prints at and whether it is a thermal label printer.
 * The resolution comes from the first of three that gives one: the destination's Resolution
 * option, its printer-resolution option, then the queue's default printer-resolution attribute. A
 * resolution given in dots per centimetre is turned into dots per inch. The CUPS structures are
 * freed by unique_ptr deleters on every return path.
 */
#include "platform/qt/PrinterResolution.h"

#include <cups/cups.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "platform/CodePage.h"

namespace {

// "300dpi", "203x203dpi", "300dpcm": the horizontal resolution in dots per inch.
int parseResolution(const char* text)
{
    if (!text)
        return 0;
    int x = 0, y = 0;
    char unit[8] = {};
    // "203x203dpi" matches the first pattern and gives 203. For "300dpi" the first scan stops at
    // the missing 'x', and the second gives 300 with "dpi". %7s leaves room in unit for the
    // terminating zero.
    if (std::sscanf(text, "%dx%d%7s", &x, &y, unit) == 3 || std::sscanf(text, "%d%7s", &x, unit) == 2) {
        const std::string u(unit);
        if (u == "dpi")
            return x;
        if (u == "dpcm")
            return static_cast<int>(x * 2.54 + 0.5);
    }
    // Any other unit, or text that matches neither pattern, counts as not said.
    return 0;
}

struct DestDeleter {
    // cupsGetNamedDest gives a single destination, so it is freed as a list of one.
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoDeleter {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

int queueDefaultResolution(cups_dest_t* dest)
{
    const std::unique_ptr<cups_dinfo_t, InfoDeleter> info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest));
    // Without the queue's information, for example when the service cannot be reached, the
    // resolution stays unknown.
    if (!info)
        return 0;
    ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info.get(), "printer-resolution");
    if (!attr || ippGetValueTag(attr) != IPP_TAG_RESOLUTION)
        return 0;
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = ippGetResolution(attr, 0, &y, &units);
    return units == IPP_RES_PER_CM ? static_cast<int>(x * 2.54 + 0.5) : x;
}

} // namespace

bool isThermalLabelPrinter(const std::string& makeAndModel)
{
    std::string m = makeAndModel;
    // Lower-cased so that the words below match whatever case the driver uses.
    std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Label printer drivers name themselves so ("Zebra ZPL Label Printer"); the makers
    // listed sell thermal label printers only.
    for (const char* word :
         {"label", "thermal", "zebra", "zpl", "dymo", "godex", "sato", "datamax", "intermec", "brother ql"})
        if (m.find(word) != std::string::npos)
            return true;
    return false;
}

PrinterDots printerDots(const std::string& printerName)
{
    const std::string name = codepage::toUtf8(printerName); // the printer service speaks UTF-8
    const std::unique_ptr<cups_dest_t, DestDeleter> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr));
    if (!dest)
        return {};
    PrinterDots dots;
    // The user's own default for the queue (lpoptions) goes with every job, so it wins.
    dots.dpi = parseResolution(cupsGetOption("Resolution", dest->num_options, dest->options));
    if (dots.dpi <= 0)
        dots.dpi = parseResolution(cupsGetOption("printer-resolution", dest->num_options, dest->options));
    if (dots.dpi <= 0)
        dots.dpi = queueDefaultResolution(dest.get());
    const char* model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
    dots.thermal = model && isThermalLabelPrinter(model);
    return dots;
}
