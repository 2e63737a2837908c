#include "platform/qt/ZplFormat.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>

unsigned zplCrc16(const std::string& text)
{
    unsigned crc = 0;
    for (unsigned char c : text) {
        crc ^= static_cast<unsigned>(c) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    return crc;
}

std::string zplFormat(const DotBitmap& label, int copies)
{
    const QByteArray raw(reinterpret_cast<const char*>(label.bits.data()), static_cast<qsizetype>(label.bits.size()));
    // qCompress puts the length before a zlib stream; Z64 takes the stream alone.
    const QByteArray packed = qCompress(raw, 9).mid(4).toBase64();
    const std::string data(packed.constData(), static_cast<std::size_t>(packed.size()));
    char crc[8];
    std::snprintf(crc, sizeof crc, "%04X", zplCrc16(data));
    const std::string total = std::to_string(label.bits.size());
    // Upright (^PON) from the label's corner (^LH0,0); how the printer finds the next label
    // (gap, mark, continuous) stays as the printer is set up.
    return "^XA^PON^LH0,0^PW" + std::to_string(label.width) + "^LL" + std::to_string(label.height) + "^FO0,0^GFA," +
           total + "," + total + "," + std::to_string(label.bytesPerRow) + ",:Z64:" + data + ":" + crc + "^FS^PQ" +
           std::to_string(std::max(1, copies)) + "^XZ\n";
}
