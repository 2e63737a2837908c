#pragma once
// Reading back what a ZPL label printer would print: the ~DG graphic of a job (as CUPS' own
// Zebra driver writes it) decoded into a picture, one pixel per printer dot.
//
// ~DGname,total bytes,bytes per row,data: the data are hex digits, four dots each (1 prints),
// with ZPL's run-length compression: G..Y repeat the next digit 1..19 times, g..z 20..400
// times (in steps of 20; counts add up, "hK" is 45), ',' fills the rest of the row with 0,
// '!' with 1, and ':' repeats the previous row.
#include <QImage>

#include <string>

namespace testsupport {

// The first graphic of the job, black where a dot prints; a null image and the reason when
// the job holds none or it is damaged.
inline QImage decodeZplGraphic(const std::string& job, std::string* why = nullptr)
{
    auto fail = [&](const std::string& reason) {
        if (why)
            *why = reason;
        return QImage();
    };
    const std::size_t start = job.find("~DG");
    if (start == std::string::npos)
        return fail("no ~DG graphic in the job");
    std::size_t at = job.find(',', start);
    long total = 0, perRow = 0;
    int used = 0;
    if (at == std::string::npos || std::sscanf(job.c_str() + at, ",%ld,%ld,%n", &total, &perRow, &used) != 2 ||
        perRow <= 0 || total <= 0 || total % perRow != 0)
        return fail("a ~DG header without its sizes");
    at += static_cast<std::size_t>(used);

    const int width = static_cast<int>(perRow * 8);
    const int height = static_cast<int>(total / perRow);
    const std::size_t digitsPerRow = static_cast<std::size_t>(perRow * 2);
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(255);
    std::string row, previous(digitsPerRow, '0');
    int y = 0;
    int repeat = 0;
    auto finishRow = [&] {
        for (std::size_t i = 0; i < digitsPerRow; ++i) {
            const int nibble = row[i] <= '9' ? row[i] - '0' : row[i] - 'A' + 10;
            for (int bit = 0; bit < 4; ++bit)
                if (nibble & (8 >> bit))
                    image.setPixel(static_cast<int>(i) * 4 + bit, y, 0);
        }
        previous = row;
        row.clear();
        ++y;
    };
    for (; at < job.size() && y < height; ++at) {
        const char c = job[at];
        if (c == '^' || c == '~')
            break;
        if (c >= 'G' && c <= 'Y') {
            repeat += c - 'G' + 1;
        } else if (c >= 'g' && c <= 'z') {
            repeat += (c - 'g' + 1) * 20;
        } else if (c == ',' || c == '!') {
            row.resize(digitsPerRow, c == ',' ? '0' : 'F');
            repeat = 0;
        } else if (c == ':') {
            row = previous;
        } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) {
            row.append(static_cast<std::size_t>(repeat > 0 ? repeat : 1), c);
            repeat = 0;
        } else if (c == '\r' || c == '\n' || c == ' ') {
            continue;
        } else {
            return fail(std::string("an unknown character in the graphic: ") + c);
        }
        if (row.size() > digitsPerRow)
            return fail("a row longer than the graphic");
        if (row.size() == digitsPerRow)
            finishRow();
    }
    if (y != height)
        return fail("the graphic ends after " + std::to_string(y) + " of " + std::to_string(height) + " rows");
    return image;
}

} // namespace testsupport
