#pragma once
// The parts of a zipped office document (.xlsx, .ods), read piece by piece so that no
// part is ever unpacked whole: a zip bomb is refused once a part passes its limit.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The bytes of one part.
class PartReader {
public:
    virtual ~PartReader() = default;
    // Up to size bytes into buffer; 0 at the end. Raises FileFormatError when the part
    // is damaged or unpacks to more than its limit.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// Parts by name (compared without regard to case, as office documents name them).
class Package {
public:
    virtual ~Package() = default;
    virtual bool has(const std::string& name) const = 0;
    // The part; maxBytes bounds what it may unpack to. Raises FileFormatError when the
    // part is missing, encrypted or declares more than maxBytes.
    virtual std::unique_ptr<PartReader> open(const std::string& name, std::uint64_t maxBytes) const = 0;
};

// A zip file through libzip, which checks each part's CRC when it has been read.
class ZipPackage : public Package {
public:
    // Raises FileFormatError when the file is missing or not a readable zip archive.
    explicit ZipPackage(const std::string& path);
    ~ZipPackage() override;
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool has(const std::string& name) const override;
    std::unique_ptr<PartReader> open(const std::string& name, std::uint64_t maxBytes) const override;

private:
    struct zip* zip_ = nullptr;
};
