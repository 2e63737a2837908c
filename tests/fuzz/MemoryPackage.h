#pragma once
// A package whose parts are byte strings, for feeding the office readers fuzzed parts.
#include "items/XlsFileError.h"
#include "items/ZipPackage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

class MemoryPackage : public Package {
public:
    std::map<std::string, std::string_view> parts;

    bool has(const std::string& name) const override { return parts.count(name) > 0; }
    std::unique_ptr<PartReader> open(const std::string& name, std::uint64_t maxBytes) const override
    {
        auto it = parts.find(name);
        if (it == parts.end() || it->second.size() > maxBytes)
            throw FileFormatError("no part");
        return std::make_unique<Reader>(it->second);
    }

private:
    struct Reader : PartReader {
        explicit Reader(std::string_view bytes) : left(bytes) {}
        std::size_t read(char* buffer, std::size_t size) override
        {
            const std::size_t n = std::min(size, left.size());
            std::memcpy(buffer, left.data(), n);
            left.remove_prefix(n);
            return n;
        }
        std::string_view left;
    };
};
