/*
 * Writes and reads the compound file container around a workbook stream. singleStreamFile lays
 * out, in order, the stream's sectors, one directory sector, the FAT sectors and any DIFAT
 * sectors, and works out the FAT size by iteration because the FAT must also map its own sectors.
 * readStream builds a SectorFile, which loads the whole FAT in its constructor from the header and
 * the DIFAT chain. It then reads the directory through wholeChain and scans its entries for the
 * name. A stream below the header's cutoff is read through miniStream; any other stream is read
 * through chain. Each walk keeps a seen list and checks sector bounds, and each failed check
 * throws FileFormatError through damaged.
 */
#include "items/CompoundFile.h"

#include "items/LittleEndian.h"
#include "items/XlsFileError.h"

#include <algorithm>
#include <vector>

namespace cfb {

namespace {

using le::put16;
using le::put32;
using le::put8;

// Special sector numbers, [MS-CFB] 2.1.
constexpr std::uint32_t kMaxRegSect = 0xFFFFFFFA;
constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

// Header fields, [MS-CFB] 2.2.
constexpr std::string_view kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kMajorVersionAt = 0x1A;
constexpr std::size_t kSectorShiftAt = 0x1E;
constexpr std::size_t kMiniSectorShiftAt = 0x20;
constexpr std::size_t kFatSectorsAt = 0x2C;
constexpr std::size_t kFirstDirectorySectorAt = 0x30;
constexpr std::size_t kMiniStreamCutoffAt = 0x38;
constexpr std::size_t kFirstMiniFatSectorAt = 0x3C;
constexpr std::size_t kMiniFatSectorsAt = 0x40;
constexpr std::size_t kFirstDifatSectorAt = 0x44;
constexpr std::size_t kDifatSectorsAt = 0x48;
constexpr std::size_t kHeaderDifatAt = 0x4C;
// The header holds 109 FAT sector numbers from 0x4C, which ends at 0x4C + 109 * 4 = 512, the
// header size.
constexpr std::uint32_t kHeaderDifatEntries = 109;
// Streams of fewer bytes than this are read from the mini stream.
constexpr std::uint32_t kMiniStreamCutoff = 4096;

// Directory entries, [MS-CFB] 2.6.1.
constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kEntryNameLengthAt = 0x40;
constexpr std::size_t kEntryTypeAt = 0x42;
constexpr std::size_t kEntryStartAt = 0x74;
constexpr std::size_t kEntrySizeAt = 0x78;
constexpr unsigned kStreamObject = 2;
constexpr unsigned kRootStorageObject = 5;

// The writer's layout: version 3, 512-byte sectors, 128 FAT entries a sector.
constexpr std::size_t kSector = 512;
constexpr std::uint32_t kFatEntriesPerSector = kSector / 4;
constexpr std::uint32_t kDifatEntriesPerSector = kFatEntriesPerSector - 1; // last one chains

// Builds one 128-byte entry: the UTF-16LE name padded to 64 bytes, then a length in bytes that
// counts the terminating null ("Workbook" gives 18), with no siblings. Type 0 marks an unused
// entry.
std::string directoryEntry(const std::u16string& name, unsigned type, std::uint32_t child, std::uint32_t start,
                           std::uint32_t size)
{
    std::string e;
    for (char16_t c : name)
        put16(e, c);
    e.resize(kEntryNameLengthAt, '\0');
    put16(e, name.empty() ? 0 : static_cast<unsigned>((name.size() + 1) * 2));
    put8(e, type);
    put8(e, type == 0 ? 0 : 1); // black
    put32(e, kNoStream);        // left sibling
    put32(e, kNoStream);        // right sibling
    put32(e, child);
    e.resize(kEntryStartAt, '\0'); // CLSID, state bits, times
    put32(e, start);
    put32(e, size);
    // High half of the 64-bit size.
    put32(e, 0);
    return e;
}

// Throws FileFormatError with a message naming the damaged part; [[noreturn]] lets callers use it
// where no value comes back.
[[noreturn]] void damaged(const char* what) { throw FileFormatError(std::string("活頁簿已損壞 (") + what + ")"); }

// The sectors of a file being read, and the chains through them.
class SectorFile {
public:
    // Accepts version 3 with 512-byte sectors or version 4 with 4096-byte sectors, each with
    // 64-byte mini sectors. The sector count is the body rounded up: a 2048-byte version 3 file
    // has 3 sectors.
    explicit SectorFile(std::string_view file) : file_(file)
    {
        if (file.size() < kHeaderSize || !hasSignature(file))
            damaged("檔頭");
        const unsigned major = le::get16(file, kMajorVersionAt);
        const unsigned shift = le::get16(file, kSectorShiftAt);
        if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)) || le::get16(file, kMiniSectorShiftAt) != 6)
            damaged("版本");
        sectorSize_ = std::size_t{1} << shift;
        // Sector k starts at (k + 1) sectors: the header takes the place of one.
        const std::size_t body = file.size() > sectorSize_ ? file.size() - sectorSize_ : 0;
        sectorCount_ =
            static_cast<std::uint32_t>(std::min<std::size_t>((body + sectorSize_ - 1) / sectorSize_, kMaxRegSect));
        // Runs last, because it needs sectorSize_ and sectorCount_ for sector() and its bounds
        // checks.
        readFat();
    }

    // The bytes of the chain starting at `start`, `size` of them.
    std::string chain(std::uint32_t start, std::uint64_t size) const
    {
        // Rejected before reserve, so a huge declared size cannot reserve memory beyond the file's
        // length.
        if (size > file_.size())
            damaged("串流大小");
        std::string out;
        out.reserve(static_cast<std::size_t>(size));
        // Each sector may be visited once, so a looping chain is caught and the walk takes at most
        // sectorCount_ steps.
        std::vector<bool> seen(sectorCount_);
        std::uint32_t s = start;
        while (out.size() < size) {
            if (s >= sectorCount_ || seen[s])
                damaged("磁區鏈結");
            seen[s] = true;
            std::string_view piece = sector(s).substr(0, static_cast<std::size_t>(size) - out.size());
            // Only the piece that completes the stream may be short; a cut sector earlier in the
            // chain means the file is truncated.
            if (piece.size() < sectorSize_ && out.size() + piece.size() < size)
                damaged("檔案不完整");
            out += piece;
            // A sector past the FAT's end gives kFreeSect, which fails the range check on the next
            // pass, because sectorCount_ is capped at kMaxRegSect.
            s = s < fat_.size() ? fat_[s] : kFreeSect;
        }
        return out;
    }

    // A chain whose length only its end tells (the directory, the mini FAT).
    std::string wholeChain(std::uint32_t start) const
    {
        std::string out;
        std::vector<bool> seen(sectorCount_);
        // Ends only at kEndOfChain; any other special value fails the range check. A start of
        // kEndOfChain gives an empty string.
        for (std::uint32_t s = start; s != kEndOfChain; s = s < fat_.size() ? fat_[s] : kFreeSect) {
            if (s >= sectorCount_ || seen[s])
                damaged("磁區鏈結");
            seen[s] = true;
            out += sector(s);
        }
        return out;
    }

private:
    // Sector k follows the header; a last sector cut short reads as far as it goes.
    std::string_view sector(std::uint32_t k) const
    {
        const std::size_t at = (static_cast<std::size_t>(k) + 1) * sectorSize_;
        return file_.substr(at, sectorSize_);
    }

    // The FAT sectors are listed by the header and the DIFAT sectors chained from it.
    void readFat()
    {
        std::vector<std::uint32_t> fatSectors;
        // All 109 slots are read; unused slots hold special values that the loop below skips.
        for (std::uint32_t i = 0; i < kHeaderDifatEntries; ++i)
            fatSectors.push_back(le::get32(file_, kHeaderDifatAt + 4 * i));
        std::vector<bool> seen(sectorCount_);
        const std::uint32_t perSector = static_cast<std::uint32_t>(sectorSize_ / 4);
        std::uint32_t d = le::get32(file_, kFirstDifatSectorAt);
        // Follows at most the declared number of DIFAT sectors and stops early at a special value.
        for (std::uint32_t n = le::get32(file_, kDifatSectorsAt); n > 0 && d <= kMaxRegSect; --n) {
            if (d >= sectorCount_ || seen[d])
                damaged("DIFAT");
            seen[d] = true;
            std::string_view s = sector(d);
            if (s.size() < sectorSize_)
                damaged("DIFAT");
            // Every entry but the last is a FAT sector number: 127 of them in a 512-byte sector,
            // 1023 in a 4096-byte one.
            for (std::uint32_t i = 0; i + 1 < perSector; ++i)
                fatSectors.push_back(le::get32(s, 4 * i));
            d = le::get32(s, 4 * (perSector - 1));
        }
        const std::uint32_t declared = le::get32(file_, kFatSectorsAt);
        std::uint32_t used = 0;
        for (std::uint32_t f : fatSectors) {
            // Stops after the declared number of FAT sectors, or once the FAT maps every sector
            // (128 entries per 512-byte sector), since more entries could never be used.
            if (used == declared || fat_.size() >= sectorCount_)
                break;
            if (f > kMaxRegSect)
                continue;
            if (f >= sectorCount_)
                damaged("FAT");
            std::string_view s = sector(f);
            // A cut last sector adds only its whole 4-byte entries.
            for (std::size_t i = 0; i + 4 <= s.size(); i += 4)
                fat_.push_back(le::get32(s, i));
            ++used;
        }
    }

    std::string_view file_;
    std::size_t sectorSize_ = kSector;
    std::uint32_t sectorCount_ = 0;
    std::vector<std::uint32_t> fat_;
};

// entry holds the UTF-16LE name without its terminator; only a-z is folded, so "workbook" matches
// "Workbook" but non-ASCII letters must match exactly.
bool sameName(std::string_view entry, std::u16string_view wanted)
{
    if (entry.size() != wanted.size() * 2)
        return false;
    auto fold = [](unsigned c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (fold(le::get16(entry, 2 * i)) != fold(wanted[i]))
            return false;
    return true;
}

// Streams below the cutoff live in 64-byte sectors of the mini stream, which is itself
// the root entry's chain; the mini FAT chains them.
std::string miniStream(const SectorFile& sectors, std::string_view file, std::string_view root, std::uint32_t start,
                       std::uint64_t size)
{
    constexpr std::size_t kMiniSector = 64;
    // The mini stream is the root entry's chain, sized by the root's size field.
    const std::string mini = sectors.chain(le::get32(root, kEntryStartAt), le::get32(root, kEntrySizeAt));
    const std::string miniFatBytes = sectors.wholeChain(le::get32(file, kFirstMiniFatSectorAt));
    // The header counts no mini FAT sectors, yet a chain is there.
    if (le::get32(file, kMiniFatSectorsAt) == 0 && !miniFatBytes.empty())
        damaged("迷你 FAT");
    const std::uint32_t miniCount = static_cast<std::uint32_t>(mini.size() / kMiniSector);
    std::string out;
    std::vector<bool> seen(miniCount);
    std::uint32_t s = start;
    while (out.size() < size) {
        // s must name a whole 64-byte mini sector and an entry in the mini FAT: start 3 reads
        // bytes 192-255, and the next number comes from mini FAT bytes 12-15.
        if (s >= miniCount || seen[s] || 4 * static_cast<std::size_t>(s) + 4 > miniFatBytes.size())
            damaged("迷你磁區鏈結");
        seen[s] = true;
        // The last mini sector copies only the bytes still missing.
        out.append(mini, s * kMiniSector,
                   std::min<std::size_t>(kMiniSector, static_cast<std::size_t>(size) - out.size()));
        s = le::get32(miniFatBytes, 4 * s);
    }
    return out;
}

} // namespace

std::string singleStreamFile(const std::u16string& streamName, const std::string& stream)
{
    // Sectors: the stream, one directory sector, the FAT sectors, the DIFAT sectors. The
    // FAT must cover its own sectors too, so its size is settled by iteration.
    const std::uint32_t nData = static_cast<std::uint32_t>((stream.size() + kSector - 1) / kSector);
    std::uint32_t nFat = 0, nDifat = 0;
    // Each pass recounts the FAT and DIFAT sectors the last pass added and ends when nothing
    // changes.
    for (;;) {
        std::uint32_t total = nData + 1 + nFat + nDifat;
        std::uint32_t fat = (total + kFatEntriesPerSector - 1) / kFatEntriesPerSector;
        std::uint32_t difat = fat <= kHeaderDifatEntries
                                  ? 0
                                  : (fat - kHeaderDifatEntries + kDifatEntriesPerSector - 1) / kDifatEntriesPerSector;
        if (fat == nFat && difat == nDifat)
            break;
        nFat = fat;
        nDifat = difat;
    }
    const std::uint32_t dirSector = nData;
    const std::uint32_t firstFat = nData + 1;
    const std::uint32_t firstDifat = firstFat + nFat;
    const std::uint32_t total = firstDifat + nDifat;

    std::string file;
    // One sector slot more than total, for the header.
    file.reserve((static_cast<std::size_t>(total) + 1) * kSector);
    file += kSignature;
    file.append(16, '\0'); // CLSID
    put16(file, 0x003E);   // minor version
    put16(file, 0x0003);   // major version 3: 512-byte sectors
    put16(file, 0xFFFE);   // byte order
    put16(file, 9);        // sector shift
    put16(file, 6);        // mini sector shift
    file.append(6, '\0');
    put32(file, 0); // directory sectors (always 0 in version 3)
    put32(file, nFat);
    put32(file, dirSector);
    put32(file, 0); // transaction signature
    put32(file, kMiniStreamCutoff);
    put32(file, kEndOfChain); // no mini FAT
    // No mini FAT sectors.
    put32(file, 0);
    put32(file, nDifat ? firstDifat : kEndOfChain);
    put32(file, nDifat);
    // The header lists the first 109 FAT sectors; the rest go in DIFAT sectors.
    for (std::uint32_t i = 0; i < kHeaderDifatEntries; ++i)
        put32(file, i < nFat ? firstFat + i : kFreeSect);

    file += stream;
    // Pads the stream to a whole sector; the header fills slot 0, so data sector k starts at (k +
    // 1) * 512.
    file.resize((static_cast<std::size_t>(nData) + 1) * kSector, '\0');

    // The root's child is entry 1, the stream; with no mini stream it has no start sector and size
    // 0.
    file += directoryEntry(u"Root Entry", kRootStorageObject, 1, kEndOfChain, 0);
    file += directoryEntry(streamName, kStreamObject, kNoStream, 0, static_cast<std::uint32_t>(stream.size()));
    // Two unused entries fill the directory sector: 4 * 128 = 512 bytes.
    file += directoryEntry(u"", 0, kNoStream, 0, 0);
    file += directoryEntry(u"", 0, kNoStream, 0, 0);

    // Maps every slot of the FAT sectors. Data sectors chain to the next one, the last data sector
    // and the directory sector end their chains, FAT and DIFAT sectors get their markers, and the
    // unused tail is free.
    for (std::uint32_t k = 0; k < nFat * kFatEntriesPerSector; ++k) {
        std::uint32_t entry = kFreeSect;
        if (k + 1 < nData)
            entry = k + 1;
        else if (k + 1 == nData || k == dirSector)
            entry = kEndOfChain;
        else if (k >= firstFat && k < firstDifat)
            entry = kFatSect;
        else if (k >= firstDifat && k < total)
            entry = kDifSect;
        put32(file, entry);
    }
    // Each DIFAT sector holds the next 127 FAT sector numbers after the first 109, and its last
    // slot names the next DIFAT sector or ends the chain.
    for (std::uint32_t s = 0; s < nDifat; ++s) {
        for (std::uint32_t i = 0; i < kDifatEntriesPerSector; ++i) {
            std::uint32_t fatIndex = kHeaderDifatEntries + s * kDifatEntriesPerSector + i;
            put32(file, fatIndex < nFat ? firstFat + fatIndex : kFreeSect);
        }
        put32(file, s + 1 < nDifat ? firstDifat + s + 1 : kEndOfChain);
    }
    return file;
}

// A file shorter than the signature compares a shorter prefix and so gives false.
bool hasSignature(std::string_view file) { return file.substr(0, kSignature.size()) == kSignature; }

std::optional<std::string> readStream(std::string_view file, std::u16string_view streamName)
{
    SectorFile sectors(file);
    const std::string directory = sectors.wholeChain(le::get32(file, kFirstDirectorySectorAt));
    // The first directory entry must be the root storage; its chain gives the mini stream.
    if (directory.size() < kEntrySize || le::get8(directory, kEntryTypeAt) != kRootStorageObject)
        damaged("目錄");
    const std::string_view root = std::string_view(directory).substr(0, kEntrySize);
    const std::uint32_t cutoff = le::get32(file, kMiniStreamCutoffAt);
    // Every 128-byte slot after the root is scanned in turn, and the first stream entry whose name
    // matches is used.
    for (std::size_t at = kEntrySize; at + kEntrySize <= directory.size(); at += kEntrySize) {
        std::string_view entry = std::string_view(directory).substr(at, kEntrySize);
        const unsigned nameBytes = le::get16(entry, kEntryNameLengthAt);
        // nameBytes counts the terminator, so it must lie between 2 and the 64-byte name field.
        if (le::get8(entry, kEntryTypeAt) != kStreamObject || nameBytes < 2 || nameBytes > kEntryNameLengthAt)
            continue;
        if (!sameName(entry.substr(0, nameBytes - 2), streamName))
            continue;
        // Version 3 files may leave garbage in the high half of the size.
        const std::uint64_t size = le::get32(entry, kEntrySizeAt);
        const std::uint32_t start = le::get32(entry, kEntryStartAt);
        // The cutoff comes from the file's header rather than from kMiniStreamCutoff.
        if (size < cutoff)
            return miniStream(sectors, file, root, start, size);
        return sectors.chain(start, size);
    }
    return std::nullopt;
}

} // namespace cfb
