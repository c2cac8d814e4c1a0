// Checks pixels of a PNG picture: read_pixels FILE.png X Y AARRGGBB [X Y AARRGGBB ...].
// Prints every pixel that differs (each channel may be off by 2) and exits 1 when one does.
#include <cstdio>
#include <cstdlib>

#include "CImageLoaderPng.h"
#include "IImage.h"
#include "IReadFile.h"
#include "RefPtr.h"

using namespace krx;

int main(int argc, char** argv) {
    if (argc < 2 || (argc - 2) % 3 != 0) {
        std::fprintf(stderr, "usage: read_pixels FILE.png X Y AARRGGBB...\n");
        return 2;
    }
    RefPtr<io::IReadFile> file = adoptRef(io::createReadFile(argv[1]));
    RefPtr<video::IImageLoader> loader = adoptRef(video::createImageLoaderPNG());
    RefPtr<video::IImage> image = adoptRef(file ? loader->loadImage(file.get()) : nullptr);
    if (!image) {
        std::fprintf(stderr, "read_pixels: %s: no picture\n", argv[1]);
        return 1;
    }
    int failures = 0;
    for (int i = 2; i + 2 < argc; i += 3) {
        const s32 x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
        const u32 wanted = static_cast<u32>(std::strtoul(argv[i + 2], nullptr, 16));
        const u32 got = image->getPixel(x, y).color;
        bool close = true;
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((wanted >> shift) & 0xFF);
            close = close && std::abs(a - b) <= 2;
        }
        if (!close) {
            std::printf("pixel (%d, %d): %08X, expected %08X\n", x, y, got, wanted);
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
