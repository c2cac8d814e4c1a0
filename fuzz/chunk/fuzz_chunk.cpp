// libFuzzer target: walks the chunk tree of arbitrary bytes read as a document.
#include <cstdint>
#include <cstring>
#include <memory>

#include "CMemoryReadFile.h"
#include "OrvelChunkWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that any read past the input is caught by the address sanitizer.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    auto file = krx::adoptRef<krx::io::IReadFile>(
        new krx::io::CMemoryReadFile(copy.get(), static_cast<long>(size), "fuzz.qsd", false));
    auto reader = krx::adoptRef(new krx::scene::COrvelDeserializer(file.get()));
    qs_chunkwalk::walkDocument(*reader);
    return 0;
}
