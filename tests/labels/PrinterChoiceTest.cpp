// The label window's printer list without the window: entries, the stored printer found by
// name, and each printer's calibration as edited.
#include <gtest/gtest.h>

#include "labels/PrintTarget.h"
#include "labels/PrinterChoice.h"
#include "platform/CodePage.h"

namespace {

const std::string kPdf = codepage::fromUtf8(kPdfFileEntry);
const std::string kZpl = codepage::fromUtf8(kZplPrinterEntry);

// What a calibration that is none is refused with: "printer field message" (UTF-8).
template <class Read> std::string refusal(Read read)
{
    try {
        read();
    } catch (const ECalibrationError& e) {
        return e.printer() + " " + std::to_string(e.field()) + " " + codepage::toUtf8(e.what());
    }
    return "accepted";
}

TEST(PrinterChoice, TheSystemsDefaultIsChosenAndThePdfFileComesLast)
{
    const struct {
        PrinterList installed;
        int chosen;
        std::string name;
    } cases[] = {
        {{{"Office", "Labels"}, 1}, 1, "Labels"},
        {{{"Office", "Labels"}, -1}, 0, "Office"}, // no default: the first printer
        {{{}, -1}, -1, ""},                        // none: the default printer the list does not name
    };
    for (const auto& c : cases) {
        const PrinterChoice choice(c.installed);
        EXPECT_EQ(choice.entries().size(), c.installed.names.size() + 2);
        EXPECT_EQ(choice.entries()[choice.entries().size() - 2], kPdf);
        EXPECT_EQ(choice.entries().back(), kZpl);
        EXPECT_EQ(choice.chosen(), c.chosen);
        EXPECT_EQ(choice.defaultEntry(), c.chosen);
        EXPECT_EQ(choice.printerName(), c.name);
        EXPECT_EQ(choice.printersListed(), !c.installed.names.empty());
        EXPECT_FALSE(choice.pdfFileChosen());
    }
    PrinterChoice choice({{"Office"}, 0});
    choice.choose(1, {});
    EXPECT_TRUE(choice.pdfFileChosen());
    EXPECT_EQ(choice.printerName(), "");
    EXPECT_EQ(choice.printerDots().dpi, 0);
}

TEST(PrinterChoice, AStoredPrinterIsFoundByItsName)
{
    PrinterChoice reordered({{"PDF", "Office", "Labels"}, 2});
    EXPECT_EQ(reordered.storedEntry(2, "PDF"), 0);
    EXPECT_EQ(reordered.storedEntry(0, "Gone"), 2); // the default, not whatever sits at 0 now
    EXPECT_EQ(reordered.storedEntry(1, ""), 1);     // no name: the stored place
    EXPECT_EQ(reordered.storedEntry(9, ""), -1);
    EXPECT_EQ(reordered.storedEntry(3, kPdf), 3);

    // Nothing listed: the printer service is down, and the stored printer stays.
    PrinterChoice down({{}, -1});
    down.choose(0, {}); // the PDF file
    EXPECT_EQ(down.storedEntry(0, "Front desk"), 0);
    EXPECT_EQ(down.entries(), (std::vector<std::string>{"Front desk", kPdf, kZpl}));
    EXPECT_TRUE(down.pdfFileChosen()); // the choice moved along with its entry
    EXPECT_EQ(PrinterChoice({{}, -1}).storedEntry(0, kPdf), 0);
}

// A ZPL printer on the network is listed by its stored name, before the PDF file and the entry
// that asks for one; it prints at the resolution it names, as a thermal label printer.
TEST(PrinterChoice, AZplPrinterIsListedByItsNameWithItsResolution)
{
    PrinterChoice choice({{"Office"}, 0});
    EXPECT_EQ(choice.storedEntry(0, "zpl://10.0.0.7:9100?dpi=300"), 1);
    EXPECT_EQ(choice.entries(), (std::vector<std::string>{"Office", "zpl://10.0.0.7:9100?dpi=300", kPdf, kZpl}));
    choice.choose(1, {});
    EXPECT_EQ(choice.printerName(), "zpl://10.0.0.7:9100?dpi=300");
    EXPECT_EQ(choice.printerDots().dpi, 300);
    EXPECT_TRUE(choice.printerDots().thermal);
    EXPECT_EQ(choice.addZplPrinter("zpl://10.0.0.7:9100?dpi=300"), 1); // listed once
    EXPECT_EQ(choice.addZplPrinter("zpl://shop-label:6101?dpi=203"), 2);
    EXPECT_EQ(choice.chosen(), 1);
    choice.choose(4, {});
    EXPECT_TRUE(choice.zplEntryChosen());
    EXPECT_EQ(choice.printerName(), "");
}

TEST(PrinterChoice, EachPrinterKeepsItsCalibrationAsEdited)
{
    PrinterChoice choice({{"Office", "Labels"}, 1});
    choice.setStored({{"Labels", {1, 2, 3}}, {"Gone", {0, 0.5, 0}}});
    EXPECT_TRUE(choice.calibrationEditable());
    EXPECT_EQ(choice.shownCalibration().horizontal, "1");
    EXPECT_EQ(choice.shownCalibration().scale, "3");

    // The fields' edit goes with the printer they showed.
    choice.choose(0, {"1.5", "2", "3"});
    EXPECT_EQ(choice.shownCalibration().horizontal, "0"); // Office has none stored
    choice.choose(2, {"-4", "", ""});                     // the PDF file: no calibration
    EXPECT_FALSE(choice.calibrationEditable());
    EXPECT_EQ(choice.chosenCalibration({"x", "", ""}), PageCalibration{});
    const auto edited = choice.editedCalibrations({});
    EXPECT_EQ(edited.at("Labels"), (PageCalibration{1.5, 2, 3}));
    EXPECT_EQ(edited.at("Office"), (PageCalibration{-4, 0, 0}));
    EXPECT_EQ(edited.at("Gone"), (PageCalibration{0, 0.5, 0}));

    // A calibration that is none names its printer and field.
    choice.choose(0, {});
    EXPECT_EQ(refusal([&] {
                  choice.chosenCalibration({"", "1", "abc"});
              }),
              "Office 2 'abc' is not a valid floating point value");
    choice.choose(1, {"", "99", ""}); // Office's vertical offset beyond 50 mm
    EXPECT_EQ(refusal([&] {
                  choice.editedCalibrations({"0", "0", "0"});
              }),
              "Office 1 印表機校正的橫距和直距必須在 -50 到 50 mm 之間.");
}

} // namespace
