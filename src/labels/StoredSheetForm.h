#pragma once
// The stored layout as the sheet renderer reads it, without a window: what the command line
// prints with. The cell values come from a hand-over grid as in a print run.
#include <map>
#include <string>

#include "barcode/Barcode.h"
#include "labels/Barcode5Setup.h"
#include "labels/SheetRenderer.h"
#include "labels/StartPosition.h"

class StoredSheetForm : public SheetForm {
public:
    explicit StoredSheetForm(const Barcode5Setup& layout);

    void setSourceGrid(const StringGrid* grid) { grid_ = grid; }
    void setUsedCells(const UsedCells& used) { used_ = used; }

    std::string boxText(SheetBox box) const override;
    void setBoxText(SheetBox box, const std::string& text) override { texts_[box] = text; }
    TFont boxFont(SheetBox box) const override;
    int pageSizeIndex() const override { return pageSize_; }
    int codeIndex() const override { return code_; }
    bool printBarcodeChecked() const override { return printBarcode_; }
    bool printStringChecked() const override { return printString_; }
    const StringGrid* sourceGrid() const override { return grid_; }
    bool cellUsed(int cell) const override { return used_.contains(cell); }
    TBarcodeSymbol& barcodeSymbol() override { return symbol_; }
    // Nobody can be asked: the value is refused as an error (std::runtime_error).
    void reportFitFailure(const std::string& message) override;

private:
    std::map<SheetBox, std::string> texts_;
    std::map<SheetBox, TFont> fonts_;
    int pageSize_, code_;
    bool printBarcode_, printString_;
    const StringGrid* grid_ = nullptr;
    UsedCells used_;
    TBarcodeSymbol symbol_;
};
