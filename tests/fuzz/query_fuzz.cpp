// Any text typed into a filter box reaches the query compiler: it must compile or refuse,
// never crash, whatever its nesting.
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/Record.h"
#include "db/dbQueryCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        dbCompileQuery(text, dbDescriptorOf<Record>());
    } catch (const dbCompileError&) {
    }
    return 0;
}
