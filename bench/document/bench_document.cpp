// Document loading speed and memory: builds a document of about 50 MB (embedded BMP textures and
// mesh nodes with large owned meshes of all three vertex formats) with our writer, then reports
// the load rate in MB/s beside the rate of reading the same file into memory, and the peak
// resident memory of the load beside the file size and the bytes of decoded meshes and textures.
//
// usage: bench_document [MEGABYTES]   (default 50)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>

#include "CReadFile.h"
#include "OrvelSampleDocument.h"

using namespace krx;
using namespace krx::scene;
using Clock = std::chrono::steady_clock;

namespace {

// Sizes are reported in units of 1,048,576 bytes, and because this is an f64, dividing an integer
// byte count by it keeps the fraction.
constexpr f64 MB = 1024.0 * 1024.0;

// A grid of side x side vertices of format T with two triangles per cell.
template <class T> IMeshBuffer* makeGridBuffer(u32 side, f32 offset) {
    // With side 100, as buildLargeDocument passes it, this gives 10,000 vertices and 99 * 99 * 6 =
    // 58,806 indices.
    auto* buffer = new CMeshBuffer<T>();
    buffer->Vertices.reallocate(side * side);
    for (u32 y = 0; y < side; ++y)
        for (u32 x = 0; x < side; ++x) {
            T v;
            // Heights run from offset to offset + 6, so buffers made with different offsets hold
            // different positions.
            v.Pos = core::vector3df(static_cast<f32>(x), offset + static_cast<f32>((x * y) % 7), static_cast<f32>(y));
            v.Normal = core::vector3df(0, 1, 0);
            // The unsigned product wraps around, which only scatters the colour bits; the OR
            // forces the alpha byte to FF, so each vertex stays opaque.
            v.Color = core::SColor(0xFF000000u | (x * 2654435761u + y));
            v.TCoords = core::vector2df(static_cast<f32>(x) / side, static_cast<f32>(y) / side);
            buffer->Vertices.push_back(v);
        }
    // Cells are one fewer than vertices along each axis. Comparing y + 1 with side, instead of y
    // with side - 1, also avoids unsigned wraparound for a side of 0.
    for (u32 y = 0; y + 1 < side; ++y)
        for (u32 x = 0; x + 1 < side; ++x) {
            // Indices are 16 bits wide, so side must not exceed 256, where the last vertex is
            // number 65,535.
            const u16 i = static_cast<u16>(y * side + x);
            // For i = 0 and side = 100 the two triangles are 0, 100, 1 and 1, 100, 101; they share
            // the diagonal and have the same winding.
            const u16 quad[6] = {i, static_cast<u16>(i + side), static_cast<u16>(i + 1), static_cast<u16>(i + 1),
                                 static_cast<u16>(i + side), static_cast<u16>(i + side + 1)};
            for (u16 q : quad)
                buffer->Indices.push_back(q);
        }
    // The vertices were pushed straight into the array, so the box has to be worked out once they
    // are all there.
    buffer->recomputeBoundingBox();
    return buffer;
}

// Half the bytes in textures of 512 x 512 pixels, half in meshes of 100 x 100 vertices.
void buildLargeDocument(COrvelDocument& doc, video::IVideoDriver* driver, f64 megabytes) {
    doc.getSettings().Title = "Benchmark";
    doc.setStartSceneIndex(0);
    const qs_samples::Bytes probe = qs_samples::makeBmp(512, 512, 0);
    // The probe supplies the encoded size of one texture. The minimum of 1 keeps the loaded list
    // from being empty for tiny documents, because the mesh loop below takes a remainder by its
    // size.
    const u32 textures = std::max(1u, static_cast<u32>(megabytes * MB / 2 / probe.size()));
    std::vector<video::ITexture*> loaded;
    for (u32 i = 0; i < textures; ++i) {
        const std::string name = "textures/t" + std::to_string(i) + ".bmp";
        // The file name differs for each texture, while the last argument of makeBmp repeats after
        // nine.
        loaded.push_back(qs_samples::embedTexture(doc, driver, name.c_str(), qs_samples::makeBmp(512, 512, i % 9)));
    }

    COrvelScene* scene = doc.addScene(EOSK_3D, "Large");
    ISceneManager* m = scene->getSceneManager();
    constexpr u32 side = 100;
    const f64 meshBytes = megabytes * MB / 2;
    f64 written = 0;
    // The loop stops after the first mesh that reaches the target, so the total overshoots by less
    // than one mesh. A grid of 36-byte standard vertices adds 10,000 * 36 + 58,806 * 2 = 477,612
    // bytes.
    for (u32 i = 0; written < meshBytes; ++i) {
        IMeshBuffer* buffer = nullptr;
        switch (i % 3) {
        case 0: buffer = makeGridBuffer<video::S3DVertex>(side, static_cast<f32>(i)); break;
        case 1: buffer = makeGridBuffer<video::S3DVertex2TCoords>(side, static_cast<f32>(i)); break;
        default: buffer = makeGridBuffer<video::S3DVertexTangents>(side, static_cast<f32>(i)); break;
        }
        written += buffer->getVertexCount() * video::getVertexPitchFromType(buffer->getVertexType()) +
                   buffer->getIndexCount() * 2.0;
        // Nodes hang directly under the root, the only level that decodedBytes looks at.
        auto* node = qs_samples::addMeshNode(m, m->getRootSceneNode(), static_cast<s32>(i),
                                             ("mesh" + std::to_string(i)).c_str(), buffer, core::vector3df(0, 0, 0));
        // Textures are handed out in turn and reused when there are more meshes than textures.
        node->getMaterial(0).setTexture(0, loaded[i % loaded.size()]);
    }
}

// A value of /proc/self/status in bytes ("VmHWM", "VmRSS"), or 0.
u64 statusBytes(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    // The colon makes the whole field name match, so a key that is merely the start of a longer
    // name finds nothing.
    const std::string prefix = std::string(key) + ":";
    // The kernel writes such a line as a name, blanks, a number and kB. strtoull skips the blanks
    // and stops at the unit, so 12345 kB becomes 12,641,280 bytes.
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtoull(line.c_str() + prefix.size(), nullptr, 10) * 1024;
    return 0;
}

// Starts a new peak for VmHWM (Linux 4.0 and later); false when the kernel refuses.
bool resetPeak() {
    std::ofstream out("/proc/self/clear_refs");
    // Writing 5 to this file sets the recorded peak back to the current resident size.
    out << "5";
    // The stream buffers the write, so a refusal by the kernel shows only after the flush. A file
    // that could not be opened gives false here as well.
    return static_cast<bool>(out.flush());
}

// Bytes held by decoded textures and meshes.
struct SDecoded {
    u32 Textures = 0;
    u64 TextureBytes = 0;
    u32 Buffers = 0;
    u64 MeshBytes = 0;
};

// Textures are counted from the driver and meshes from the scene nodes, so the driver must be the
// one the document was loaded with.
SDecoded decodedBytes(const COrvelDocument& doc, video::IVideoDriver* driver) {
    SDecoded d;
    for (u32 i = 0; i < driver->getTextureCount(); ++i) {
        video::ITexture* t = driver->getTextureByIndex(i);
        // The pitch includes any padding at the end of a row. Both factors are widened first so
        // that the product is formed in 64 bits.
        d.TextureBytes += static_cast<u64>(t->getPitch()) * static_cast<u64>(t->getSize().Height);
        ++d.Textures;
    }
    for (s32 s = 0; s < doc.getSceneCount(); ++s) {
        const auto& nodes = doc.getScene(s)->getSceneManager()->getRootSceneNode()->getChildren();
        for (u32 n = 0; n < nodes.size(); ++n) {
            // Children that are not mesh nodes, or that have no mesh, add nothing.
            auto* meshNode = dynamic_cast<IMeshSceneNode*>(nodes[n]);
            if (!meshNode || !meshNode->getMesh())
                continue;
            const IMesh* mesh = meshNode->getMesh();
            for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
                const IMeshBuffer* buffer = mesh->getMeshBuffer(b);
                d.MeshBytes += static_cast<u64>(buffer->getVertexCount()) *
                                   video::getVertexPitchFromType(buffer->getVertexType()) +
                               buffer->getIndexCount() * 2ull;
                ++d.Buffers;
            }
        }
    }
    return d;
}

f64 seconds(Clock::duration d) { return std::chrono::duration<f64>(d).count(); }

} // namespace

int main(int argc, char** argv) {
    // atof gives 0 for text that is not a number, so such an argument ends at the usage message
    // too.
    const f64 megabytes = argc > 1 ? std::atof(argv[1]) : 50.0;
    if (megabytes <= 0) {
        std::fprintf(stderr, "usage: bench_document [MEGABYTES]\n");
        return 1;
    }
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "qs_bench_document.qsd";

    {
        // The engine, the document and the saved bytes live only in this block; they must be gone
        // before the memory of the load is measured.
        qs_samples::SEngine author;
        RefPtr<COrvelDocument> doc = author.newDocument();
        buildLargeDocument(*doc, author.Driver.get(), megabytes);
        const qs_samples::Bytes bytes = qs_samples::save(*doc);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing here brings out write errors, such as a full disk, that the buffered write may
        // not have shown yet.
        if (!out.flush()) {
            std::fprintf(stderr, "bench_document: could not write %s\n", path.c_str());
            return 1;
        }
    }
    // Hand the generator's memory back, so that the load's own peak shows.
    malloc_trim(0);
    const f64 fileMB = static_cast<f64>(std::filesystem::file_size(path)) / MB;

    constexpr int rounds = 5;
    // The starting values are larger than any real time, so the first round replaces them.
    f64 bestRead = 1e30, bestStagedRead = 1e30, bestLoad = 1e30;
    u64 peak = 0, baseline = 0;
    SDecoded decoded;
    bool peakMeasured = false;
    for (int round = 0; round < rounds; ++round) {
        {
            // Through the same file layer into a buffer made ready before the clock starts, once
            // straight into it and once through a small staging block (on some kernels the
            // copy into a large buffer costs more than the staging copy).
            std::vector<char> all(static_cast<size_t>(std::filesystem::file_size(path)), 1);
            std::vector<char> block(256 * 1024);
            for (int staged = 0; staged < 2; ++staged) {
                const Clock::time_point start = Clock::now();
                // The file is opened anew for each pass, which starts reading at its beginning,
                // and the opening is timed just as it is for the load.
                RefPtr<io::IReadFile> disk = adoptRef(io::createReadFile(path.c_str()));
                for (size_t at = 0; at < all.size();) {
                    // Both passes read in steps of at most 256 KiB, so they differ only in where
                    // the data lands. A file of 600,000 bytes takes steps of 262,144, 262,144 and
                    // 75,712.
                    const u32 step = static_cast<u32>(std::min(all.size() - at, block.size()));
                    const s32 got = disk->read(staged ? block.data() : all.data() + at, step);
                    if (got <= 0)
                        break;
                    if (staged)
                        std::memcpy(all.data() + at, block.data(), static_cast<size_t>(got));
                    at += static_cast<size_t>(got);
                }
                f64& best = staged ? bestStagedRead : bestRead;
                best = std::min(best, seconds(Clock::now() - start));
            }
        }
        // A new engine in each round means that no texture from the round before is reused. It is
        // built before the clock starts, and the read buffers above have already been released.
        qs_samples::SEngine player;
        // Memory is measured in the first round only, before earlier loads can leave heap behind.
        // The peak is reset first and the baseline taken after it.
        if (round == 0) {
            peakMeasured = resetPeak();
            baseline = statusBytes("VmRSS");
        }
        const Clock::time_point start = Clock::now();
        RefPtr<io::IReadFile> disk = adoptRef(io::createReadFile(path.c_str()));
        RefPtr<io::IReadFile> area = adoptRef(io::openFileWindow("archive", disk.get(), disk->getSize()));
        RefPtr<COrvelDocument> doc = player.newDocument();
        const s32 result = doc->load(area.get());
        bestLoad = std::min(bestLoad, seconds(Clock::now() - start));
        if (result != EOLR_LOADED) {
            std::fprintf(stderr, "bench_document: the document did not load (result %d)\n", result);
            return 1;
        }
        // The peak is read before decodedBytes runs, while the document and the driver's textures
        // are still alive.
        if (round == 0) {
            peak = statusBytes("VmHWM");
            decoded = decodedBytes(*doc, player.Driver.get());
        }
    }
    std::filesystem::remove(path);

    std::printf("document: %.1f MB (%d rounds, best time)\n", fileMB, rounds);
    // Times are kept in seconds: 50 MB in 0.025 s prints as 25.0 ms and 2000.0 MB/s.
    std::printf("read into memory: %8.1f ms  %8.1f MB/s (straight)\n", bestRead * 1e3, fileMB / bestRead);
    std::printf("read into memory: %8.1f ms  %8.1f MB/s (through a 256 KiB block)\n", bestStagedRead * 1e3,
                fileMB / bestStagedRead);
    std::printf("load document:    %8.1f ms  %8.1f MB/s\n", bestLoad * 1e3, fileMB / bestLoad);
    std::printf("decoded: %u textures %.1f MB, %u mesh buffers %.1f MB, together %.1f MB\n", decoded.Textures,
                decoded.TextureBytes / MB, decoded.Buffers, decoded.MeshBytes / MB,
                (decoded.TextureBytes + decoded.MeshBytes) / MB);
    // The difference is taken in floating point, because unsigned values would wrap if the peak
    // came out below the baseline.
    if (peakMeasured)
        std::printf("peak resident during load: %.1f MB (%.1f MB before it, +%.1f MB)\n", peak / MB, baseline / MB,
                    (static_cast<f64>(peak) - static_cast<f64>(baseline)) / MB);
    else
        std::printf("peak resident: %.1f MB (whole run; the kernel refused to reset the peak)\n", peak / MB);
    return 0;
}
