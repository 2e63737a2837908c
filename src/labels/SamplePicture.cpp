/*
 * Sets up a symbol as the sheets do, sets the sample value, and asks for its picture box, which
 * encodes the value. It then paints the symbol on a white image the size of the box plus its
 * margin on every side and 30 more pixels of height. saveSamplePicture writes that image as BMP.
 */
#include "labels/SamplePicture.h"

#include <climits>
#include <stdexcept>

#include "barcode/Barcode.h"
#include "labels/LabelLayout.h"
#include "labels/SheetRenderer.h"
#include "platform/CodePage.h"
#include "platform/qt/ImageCanvas.h"
#include "platform/qt/QtText.h"

QImage samplePicture(const LabelLayout& layout)
{
    TBarcodeSymbol symbol;
    setUpSheetSymbol(symbol, layout);
    symbol.SetText(layout.barcode);
    const TBarcodeSymbol::PictureBox box = symbol.GetPictureBox(); // encodes
    // The sums are done in long long so that a huge box cannot overflow before the INT_MAX check.
    // Example: width 200 and margin 10 give 220.
    const long long width = box.width + 2LL * box.margin;
    const long long height = box.height + 2LL * box.margin + 30;
    if (box.width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        throw std::runtime_error(codepage::msg("條碼圖片的大小無效."));
    QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        TImageCanvas canvas(picture);
        canvas.Font = canvasFontOf(layout.barcodeFont);
        // Drawing at the margin leaves the quiet zone on all sides.
        symbol.SetLeft(box.margin);
        symbol.SetTop(box.margin);
        symbol.DrawBarcode(canvas);
    }
    return picture;
}

void saveSamplePicture(const LabelLayout& layout, const QString& path)
{
    if (!samplePicture(layout).save(path, "BMP"))
        throw std::runtime_error(codepage::msg("無法儲存圖片: ") + fromQString(path));
}
