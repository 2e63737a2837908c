#pragma once
// "儲存": the layout's sample barcode on its own as a picture, drawn as the sheets draw their
// symbols (symbology, bar height, value line and its font), 30 pixels taller for the value line.
#include <QImage>
#include <QString>

struct LabelLayout;

// Fails with the symbology's refusal of the value, and with std::runtime_error for a symbol
// no picture can hold. A 2D symbol keeps its quiet zone around it, so that the picture scans
// wherever it is put.
QImage samplePicture(const LabelLayout& layout);

// The picture as a Windows BMP file, replacing one of that name; std::runtime_error when it
// cannot be written.
void saveSamplePicture(const LabelLayout& layout, const QString& path);
