// Image decoding speed per format: a 1024 x 1024 picture made by ImageMagick from a photo-like
// texture (or a generated pattern) is decoded from memory again and again. Reports the input
// rate (bytes_per_second) and the decoded output rate (out_MB/s).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "CImageLoaderBMP.h"
#include "CImageLoaderJPG.h"
#include "CImageLoaderPCX.h"
#include "CImageLoaderPPM.h"
#include "CImageLoaderPSD.h"
#include "CImageLoaderPng.h"
#include "CImageLoaderTGA.h"
#include "CImageLoaderWAL.h"
#include "IImage.h"
#include "IReadFile.h"
#include "RefPtr.h"

using namespace krx;

namespace {

using Bytes = std::vector<u8>;

// Measures how fast the image loaders decode pictures held in memory. main has ImageMagick's
// convert turn one source picture into the file described by each FORMATS row, reads that file
// into inputs, makes a loader and registers decode for the pair; a WAL picture is built in code
// instead. The benchmarks keep a raw loader pointer and a reference into inputs, so both vectors
// must keep their contents until the runs have ended.
struct SFormat {
    const char* Name;
    const char* File;
    const char* ConvertArgs;  // options and output prefix for convert
    video::IImageLoader* (*Factory)();
};

const SFormat FORMATS[] = {
    {"png_rgba", "a.png", "-alpha set -channel A -fx '0.5+0.5*sin(i/9)' +channel", video::createImageLoaderPNG},
    {"png_rgb", "b.png", "-alpha off", video::createImageLoaderPNG},
    {"jpeg", "c.jpg", "-quality 90", video::createImageLoaderJPG},
    {"jpeg_progressive", "d.jpg", "-quality 90 -interlace Plane", video::createImageLoaderJPG},
    {"bmp24", "e.bmp", "-alpha off BMP3:", video::createImageLoaderBMP},
    {"bmp8_rle", "f.bmp", "-alpha off -colors 256 -type Palette -compress RLE BMP3:", video::createImageLoaderBMP},
    {"tga32", "g.tga", "-orient TopLeft -alpha set -type TrueColorAlpha", video::createImageLoaderTGA},
    {"tga24_rle", "h.tga", "-orient TopLeft -alpha off -type TrueColor -compress RLE", video::createImageLoaderTGA},
    {"psd_rle", "i.psd", "-alpha off -type TrueColor", video::createImageLoaderPSD},
    {"pcx_rgb", "j.pcx", "-alpha off -type TrueColor", video::createImageLoaderPCX},
    {"ppm_binary", "k.ppm", "", video::createImageLoaderPPM},
    {"ppm_text", "l.ppm", "-compress none", video::createImageLoaderPPM},
};

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Goes through the shell with the output discarded. Only exit status 0 counts as success, so a
// missing program is reported like a failed conversion.
bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A WAL texture of size x size with a smooth index pattern.
Bytes makeWal(u32 size) {
    Bytes b(100, 0);
    // Stores v as four little-endian bytes, so 1024 becomes 00 04 00 00; at + 3 has to lie inside
    // the 100 bytes allocated above.
    auto put = [&](std::size_t at, u32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<u8>(v >> (8 * i));
    };
    put(32, size);
    put(36, size);
    // The value equals the length of the header, so it is the offset of the first pixel pushed
    // below.
    put(40, 100);
    for (u32 y = 0; y < size; ++y)
        for (u32 x = 0; x < size; ++x)
            b.push_back(static_cast<u8>((x / 4 + y / 8) & 0xFF));
    return b;
}

void decode(benchmark::State& state, video::IImageLoader* loader, const Bytes& bytes) {
    u64 outBytes = 0;
    for (auto _ : state) {
        // A fresh file object per pass starts reading at the beginning again. Opening it and
        // freeing the image are part of the measured time.
        RefPtr<io::IReadFile> file = adoptRef(io::openMemoryFile(bytes.data(), long(bytes.size()), "bench", false));
        RefPtr<video::IImage> image = adoptRef(loader->loadImage(file.get()));
        if (!image) {
            state.SkipWithError("decode failed");
            return;
        }
        outBytes += image->getImageDataSizeInBytes();
        benchmark::DoNotOptimize(image->lock());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    // The counter divides the total by the measured time: an image of 1024 * 1024 * 4 bytes
    // decoded in 10 ms gives about 419 MB/s.
    state.counters["out_MB/s"] = benchmark::Counter(double(outBytes) / 1e6, benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qs_bench_images_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string source = (dir / "source.png").string();
    const std::string texture = "/usr/share/games/pingus/data/images/textures/stone.jpg";
    bool haveSource = std::filesystem::exists(texture)
                          ? run("convert '" + texture + "' -resize 1024x1024! '" + source + "'")
                          : run("convert -size 1024x1024 plasma:fractal -seed 7 '" + source + "'");
    if (!haveSource)
        std::fprintf(stderr, "bench_images: ImageMagick's convert is missing; only WAL is measured\n");

    std::vector<Bytes> inputs;
    // The registered benchmarks refer to the elements themselves, and a reallocation would leave
    // those references dangling. There is room for the 12 formats plus WAL; a further push_back
    // needs a larger reserve.
    inputs.reserve(std::size(FORMATS) + 1);
    std::vector<RefPtr<video::IImageLoader>> loaders;
    for (const SFormat& f : FORMATS) {
        if (!haveSource)
            break;
        std::string args = f.ConvertArgs;
        std::string target = (dir / f.File).string();
        // A trailing colon marks an output prefix that belongs to the file name: "-alpha off
        // BMP3:" is split into the options "-alpha off" and a target that starts with "BMP3:".
        const std::size_t colon = args.rfind(':');
        if (colon != std::string::npos && colon + 1 == args.size()) {
            const std::size_t space = args.rfind(' ');
            target = args.substr(space + 1) + target;
            args = args.substr(0, space);
        }
        if (!run("convert '" + source + "' " + args + " '" + target + "'")) {
            std::fprintf(stderr, "bench_images: could not make %s\n", f.File);
            continue;
        }
        // The plain path is read here, since target may carry the prefix for convert.
        inputs.push_back(readBytes((dir / f.File).string()));
        loaders.push_back(adoptRef(f.Factory()));
        benchmark::RegisterBenchmark(f.Name, decode, loaders.back().get(), std::cref(inputs.back()));
    }
    inputs.push_back(makeWal(1024));
    loaders.push_back(adoptRef(video::createImageLoaderWAL()));
    benchmark::RegisterBenchmark("wal", decode, loaders.back().get(), std::cref(inputs.back()));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
