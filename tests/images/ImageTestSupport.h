// Helpers for the image loader tests: a capturing logger, loading from files and bytes, the
// loaders by format name, ImageMagick as the reference decoder, and pixel comparison.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "CCapturedLog.h"
#include "CColorConverter.h"
#include "CImageLoaderBMP.h"
#include "CImageLoaderJPG.h"
#include "CImageLoaderPCX.h"
#include "CImageLoaderPPM.h"
#include "CImageLoaderPSD.h"
#include "CImageLoaderPng.h"
#include "CImageLoaderTGA.h"
#include "CImageLoaderWAL.h"
#include "IImageLoader.h"
#include "IReadFile.h"
#include "RefPtr.h"
#include "krxLog.h"

namespace krx {
namespace test {

using Bytes = std::vector<u8>;

using CImageLog = CCapturedLog;

// The loader of a format by its short name ("bmp", "jpg", "tga", "psd", "pcx", "png", "wal", "ppm").
inline RefPtr<video::IImageLoader> makeLoader(const std::string& format) {
    video::IImageLoader* loader = format == "bmp"   ? video::createImageLoaderBMP()
                                  : format == "jpg" ? video::createImageLoaderJPG()
                                  : format == "tga" ? video::createImageLoaderTGA()
                                  : format == "psd" ? video::createImageLoaderPSD()
                                  : format == "pcx" ? video::createImageLoaderPCX()
                                  : format == "png" ? video::createImageLoaderPNG()
                                  : format == "wal" ? video::createImageLoaderWAL()
                                  : format == "ppm" ? video::createImageLoaderPPM()
                                                    : nullptr;
    return adoptRef(loader);
}

inline Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Decodes bytes held in an exact-size buffer (so that reads past the end are caught).
inline RefPtr<video::IImage> loadBytes(const video::IImageLoader& loader, const Bytes& bytes,
                                       const std::string& name) {
    std::unique_ptr<u8[]> copy(new u8[bytes.size() ? bytes.size() : 1]);
    if (!bytes.empty())
        std::copy(bytes.begin(), bytes.end(), copy.get());
    RefPtr<io::IReadFile> file = adoptRef(io::openMemoryFile(copy.get(), long(bytes.size()), name.c_str(), false));
    return adoptRef(loader.loadImage(file.get()));
}

inline RefPtr<video::IImage> loadPath(const video::IImageLoader& loader, const std::string& path) {
    RefPtr<io::IReadFile> file = adoptRef(io::createReadFile(path.c_str()));
    if (!file)
        return nullptr;
    return adoptRef(loader.loadImage(file.get()));
}

// A scratch folder for generated files, removed at exit.
inline const std::filesystem::path& scratchDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("qs_images_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("qs_images_" + std::to_string(::getpid())),
                                        ec);
        });
        return d;
    }();
    return dir;
}

// Runs ImageMagick's convert with args; true when it succeeded.
inline bool runConvert(const std::string& args) {
    return std::system(("convert " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// True when a working ImageMagick convert is installed.
inline bool haveConvert() {
    static const bool ok = [] {
        const std::string probe = (scratchDir() / "probe.ppm").string();
        return runConvert("-size 2x2 xc:red PPM:" + probe) && std::filesystem::exists(probe) &&
               std::filesystem::file_size(probe) > 0;
    }();
    return ok;
}

// ImageMagick's decode of a file as A8R8G8B8 words (readArgs go before the file name).
inline std::vector<u32> referenceDecode(const std::string& path, const std::string& readArgs = "") {
    const std::string raw = (scratchDir() / "reference.rgba").string();
    std::filesystem::remove(raw);
    if (!runConvert(readArgs + " '" + path + "[0]' -depth 8 RGBA:" + raw))
        return {};
    const Bytes bytes = readBytes(raw);
    std::vector<u32> pixels(bytes.size() / 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (u32(bytes[i * 4 + 3]) << 24) | (u32(bytes[i * 4]) << 16) | (u32(bytes[i * 4 + 1]) << 8) |
                    bytes[i * 4 + 2];
    return pixels;
}

// How a decoded image is expected to relate to the reference pixels.
enum class EMatch { Exact, Opaque, Colour, Quantized16, Matted };

// Compares every pixel of image with reference; returns the number of mismatches (and reports
// the first few). Opaque ignores the reference alpha, Colour ignores both alphas; Quantized16
// compares A1R5G5B5 values; Matted compares the colours of opaque pixels only (the reference
// takes a matte off the others) and every alpha.
inline u32 countMismatches(video::IImage* image, const std::vector<u32>& reference, EMatch match,
                           u32 tolerance = 0) {
    const s32 w = image->getDimension().Width, h = image->getDimension().Height;
    if (reference.size() != std::size_t(w) * std::size_t(h)) {
        ADD_FAILURE() << "reference holds " << reference.size() << " pixels, image is " << w << "x" << h;
        return 1;
    }
    u32 bad = 0;
    for (s32 y = 0; y < h; ++y) {
        for (s32 x = 0; x < w; ++x) {
            u32 expected = reference[std::size_t(y) * w + x];
            if (match == EMatch::Opaque)
                expected |= 0xFF000000u;
            else if (match == EMatch::Quantized16)
                expected = video::A1R5G5B5toA8R8G8B8(video::A8R8G8B8toA1R5G5B5(expected | 0xFF000000u));
            u32 actual = image->getPixel(x, y).color;
            if (match == EMatch::Matted && (expected >> 24) != 0xFF) {
                expected &= 0xFF000000u;
                actual &= 0xFF000000u;
            }
            if (match == EMatch::Colour) {
                expected |= 0xFF000000u;
                actual |= 0xFF000000u;
            }
            bool same = true;
            for (u32 shift = 0; shift < 32; shift += 8) {
                const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
                if (std::abs(a - e) > int(tolerance))
                    same = false;
            }
            if (!same && ++bad <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << std::hex << actual << " expected "
                              << expected;
        }
    }
    return bad;
}

// Little-endian and big-endian byte writers for hand-made files.
inline void putLe(Bytes& b, u64 value, int count) {
    for (int i = 0; i < count; ++i)
        b.push_back(static_cast<u8>(value >> (8 * i)));
}
inline void putBe(Bytes& b, u64 value, int count) {
    for (int i = count - 1; i >= 0; --i)
        b.push_back(static_cast<u8>(value >> (8 * i)));
}
inline void setLe(Bytes& b, std::size_t at, u64 value, int count) {
    for (int i = 0; i < count; ++i)
        b[at + i] = static_cast<u8>(value >> (8 * i));
}
inline void setBe(Bytes& b, std::size_t at, u64 value, int count) {
    for (int i = 0; i < count; ++i)
        b[at + i] = static_cast<u8>(value >> (8 * (count - 1 - i)));
}

} // namespace test
} // namespace krx
