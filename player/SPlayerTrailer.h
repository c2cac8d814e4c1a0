// SPlayerTrailer: the 48 bytes at the very end of a published executable. They say where the
// appended document lies and how the window is to be opened. Encoding and decoding go byte by byte
// in little-endian order, so they do not depend on the host's byte order or struct layout.
#pragma once

#include "krxTypes.h"

#include <cstring>

namespace qs {

using krx::s32;
using krx::u32;
using krx::u8;

// Little-endian 32-bit helpers over raw bytes.
inline u32 readLE32(const u8* bytes) {
    return static_cast<u32>(bytes[0]) | (static_cast<u32>(bytes[1]) << 8) |
           (static_cast<u32>(bytes[2]) << 16) | (static_cast<u32>(bytes[3]) << 24);
}
inline void writeLE32(u8* bytes, u32 value) {
    bytes[0] = static_cast<u8>(value & 0xFFu);
    bytes[1] = static_cast<u8>((value >> 8) & 0xFFu);
    bytes[2] = static_cast<u8>((value >> 16) & 0xFFu);
    bytes[3] = static_cast<u8>((value >> 24) & 0xFFu);
}

// Video driver numbers as the trailer stores them.
enum EPlayerDriverType : u8 {
    PLAYER_DRIVER_NULL = 0,
    PLAYER_DRIVER_SOFTWARE = 1,
    PLAYER_DRIVER_BURNINGSVIDEO = 2,
    PLAYER_DRIVER_DIRECT3D8 = 3,
    PLAYER_DRIVER_DIRECT3D9 = 4,
    PLAYER_DRIVER_OPENGL = 5,
};

struct SPlayerTrailer {
    static constexpr u32 SIZE = 48;
    static constexpr u32 MAGIC = 0x12349876u;

    u32 Magic = 0;           // only compared with MAGIC; never reset to a default
    u32 DocumentOffset = 0;  // first byte of the document, from the start of the file
    u32 DocumentSize = 0;    // document length in bytes
    s32 WindowWidth = 640;
    s32 WindowHeight = 480;
    u32 Reserved20 = 0;      // never read by the player; never reset to a default
    u8 FullScreen = 0;
    u8 DriverType = PLAYER_DRIVER_DIRECT3D9;
    u8 StencilBuffer = 0;
    u8 VSync = 0;
    u8 DepthBits = 16;
    u8 ColorBits = 16;
    u8 AntiAlias = 0;
    u8 Reserved31 = 255;
    u8 Reserved32[16] = {};

    // Sets every field that has a default to it; Magic and Reserved20 keep what they hold.
    void setDefaults() {
        DocumentOffset = 0;
        DocumentSize = 0;
        WindowWidth = 640;
        WindowHeight = 480;
        FullScreen = 0;
        DriverType = PLAYER_DRIVER_DIRECT3D9;
        StencilBuffer = 0;
        VSync = 0;
        DepthBits = 16;
        ColorBits = 16;
        AntiAlias = 0;
        Reserved31 = 255;
        std::memset(Reserved32, 0, sizeof(Reserved32));
    }

    bool hasMagic() const { return Magic == MAGIC; }

    // Fills every field from the 48 encoded bytes.
    void decode(const u8 (&bytes)[SIZE]) {
        Magic = readLE32(bytes + 0);
        DocumentOffset = readLE32(bytes + 4);
        DocumentSize = readLE32(bytes + 8);
        WindowWidth = static_cast<s32>(readLE32(bytes + 12));
        WindowHeight = static_cast<s32>(readLE32(bytes + 16));
        Reserved20 = readLE32(bytes + 20);
        FullScreen = bytes[24];
        DriverType = bytes[25];
        StencilBuffer = bytes[26];
        VSync = bytes[27];
        DepthBits = bytes[28];
        ColorBits = bytes[29];
        AntiAlias = bytes[30];
        Reserved31 = bytes[31];
        std::memcpy(Reserved32, bytes + 32, sizeof(Reserved32));
    }

    // Writes every field as the 48 bytes of the file layout.
    void encode(u8 (&bytes)[SIZE]) const {
        writeLE32(bytes + 0, Magic);
        writeLE32(bytes + 4, DocumentOffset);
        writeLE32(bytes + 8, DocumentSize);
        writeLE32(bytes + 12, static_cast<u32>(WindowWidth));
        writeLE32(bytes + 16, static_cast<u32>(WindowHeight));
        writeLE32(bytes + 20, Reserved20);
        bytes[24] = FullScreen;
        bytes[25] = DriverType;
        bytes[26] = StencilBuffer;
        bytes[27] = VSync;
        bytes[28] = DepthBits;
        bytes[29] = ColorBits;
        bytes[30] = AntiAlias;
        bytes[31] = Reserved31;
        std::memcpy(bytes + 32, Reserved32, sizeof(Reserved32));
    }
};

} // namespace qs
