// SHeavySceneDump: the raw form of the heavy benchmark scene that bare_gl draws without the
// engine: window size, clear and ambient colours, camera matrices, lights in the form the
// fixed-function pipeline takes them, texture pixels and the vertex and index arrays of every
// mesh buffer with its world matrix. Header only and free of engine types, so that the bare
// program includes nothing of the engine. Numbers are stored in host byte order (the file is
// made and read on the same machine).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Vertex layout shared with the engine's standard vertex: position, normal (3 floats each),
// colour 0xAARRGGBB, texture coordinates (2 floats).
constexpr uint32_t HEAVY_VERTEX_SIZE = 36;

struct SHeavySceneLight {
    int32_t Type = 0; // 0 point, 1 spot, 2 directional
    float Position[3] = {};
    float Direction[3] = {0, 0, 1};
    float Diffuse[4] = {1, 1, 1, 1};
    float Specular[4] = {1, 1, 1, 1};
    float Ambient[4] = {0, 0, 0, 1};
    float Attenuation[3] = {1, 0, 0};
    float OuterCone = 45.f;
    float Falloff = 2.f;
};

struct SHeavySceneTexture {
    uint32_t Width = 0;
    uint32_t Height = 0;
    std::vector<uint32_t> Pixels; // 0xAARRGGBB, top row first
};

struct SHeavySceneBuffer {
    float World[16] = {};
    uint32_t Texture = 0;
    uint32_t Ambient = 0xFFFFFFFF, Diffuse = 0xFFFFFFFF, Emissive = 0, Specular = 0xFFFFFFFF;
    float Shininess = 0.f;
    std::vector<uint8_t> Vertices; // HEAVY_VERTEX_SIZE bytes each
    std::vector<uint16_t> Indices; // triangles
};

struct SHeavySceneDump {
    uint32_t Width = 0;
    uint32_t Height = 0;
    float Background[4] = {0, 0, 0, 1};
    float Ambient[4] = {0, 0, 0, 1};
    float Projection[16] = {}; // column by column, as the engine stores matrices
    float View[16] = {};
    std::vector<SHeavySceneLight> Lights;
    std::vector<SHeavySceneTexture> Textures;
    std::vector<SHeavySceneBuffer> Buffers;
};

namespace heavy_scene_detail {

constexpr char MAGIC[8] = {'Q', 'S', 'H', 'E', 'A', 'V', 'Y', '1'};

inline void put(std::vector<uint8_t>& out, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

// Reads from a byte range; every read is checked against what remains.
struct SReader {
    const uint8_t* At;
    const uint8_t* End;
    bool Ok = true;
    bool get(void* data, size_t size) {
        if (!Ok || static_cast<size_t>(End - At) < size) {
            Ok = false;
            return false;
        }
        std::memcpy(data, At, size);
        At += size;
        return true;
    }
    // A count of items of itemSize bytes that must still fit in the remaining bytes.
    bool count(uint32_t& n, size_t itemSize) {
        return get(&n, sizeof(n)) && (Ok = static_cast<size_t>(End - At) / itemSize >= n);
    }
};

} // namespace heavy_scene_detail

inline void writeHeavySceneDump(const SHeavySceneDump& dump, std::vector<uint8_t>& out) {
    using heavy_scene_detail::put;
    put(out, heavy_scene_detail::MAGIC, sizeof(heavy_scene_detail::MAGIC));
    put(out, &dump.Width, 4);
    put(out, &dump.Height, 4);
    put(out, dump.Background, sizeof(dump.Background));
    put(out, dump.Ambient, sizeof(dump.Ambient));
    put(out, dump.Projection, sizeof(dump.Projection));
    put(out, dump.View, sizeof(dump.View));
    uint32_t n = static_cast<uint32_t>(dump.Lights.size());
    put(out, &n, 4);
    for (const SHeavySceneLight& l : dump.Lights)
        put(out, &l, sizeof(l));
    n = static_cast<uint32_t>(dump.Textures.size());
    put(out, &n, 4);
    for (const SHeavySceneTexture& t : dump.Textures) {
        put(out, &t.Width, 4);
        put(out, &t.Height, 4);
        put(out, t.Pixels.data(), t.Pixels.size() * 4);
    }
    n = static_cast<uint32_t>(dump.Buffers.size());
    put(out, &n, 4);
    for (const SHeavySceneBuffer& b : dump.Buffers) {
        put(out, b.World, sizeof(b.World));
        put(out, &b.Texture, 4);
        put(out, &b.Ambient, 4);
        put(out, &b.Diffuse, 4);
        put(out, &b.Emissive, 4);
        put(out, &b.Specular, 4);
        put(out, &b.Shininess, 4);
        n = static_cast<uint32_t>(b.Vertices.size() / HEAVY_VERTEX_SIZE);
        put(out, &n, 4);
        put(out, b.Vertices.data(), b.Vertices.size());
        n = static_cast<uint32_t>(b.Indices.size());
        put(out, &n, 4);
        put(out, b.Indices.data(), b.Indices.size() * 2);
    }
}

// Reads a dump from bytes; false with a reason in error for a file that is not a whole dump
// or that refers to missing textures or vertices.
inline bool readHeavySceneDump(const std::vector<uint8_t>& bytes, SHeavySceneDump& dump, std::string& error) {
    heavy_scene_detail::SReader r{bytes.data(), bytes.data() + bytes.size()};
    char magic[8];
    if (!r.get(magic, 8) || std::memcmp(magic, heavy_scene_detail::MAGIC, 8) != 0) {
        error = "not a heavy scene dump";
        return false;
    }
    r.get(&dump.Width, 4);
    r.get(&dump.Height, 4);
    r.get(dump.Background, sizeof(dump.Background));
    r.get(dump.Ambient, sizeof(dump.Ambient));
    r.get(dump.Projection, sizeof(dump.Projection));
    r.get(dump.View, sizeof(dump.View));
    uint32_t n = 0;
    if (r.count(n, sizeof(SHeavySceneLight))) {
        dump.Lights.resize(n);
        for (SHeavySceneLight& l : dump.Lights)
            r.get(&l, sizeof(l));
    }
    if (r.count(n, 8)) {
        dump.Textures.resize(n);
        for (SHeavySceneTexture& t : dump.Textures) {
            r.get(&t.Width, 4);
            r.get(&t.Height, 4);
            if (!r.Ok || t.Width == 0 || t.Height == 0 || t.Width > 16384 || t.Height > 16384 ||
                static_cast<size_t>(r.End - r.At) / 4 / t.Width < t.Height) {
                r.Ok = false;
                break;
            }
            t.Pixels.resize(static_cast<size_t>(t.Width) * t.Height);
            r.get(t.Pixels.data(), t.Pixels.size() * 4);
        }
    }
    if (r.Ok && r.count(n, 16 * 4 + 6 * 4 + 8)) {
        dump.Buffers.resize(n);
        for (SHeavySceneBuffer& b : dump.Buffers) {
            r.get(b.World, sizeof(b.World));
            r.get(&b.Texture, 4);
            r.get(&b.Ambient, 4);
            r.get(&b.Diffuse, 4);
            r.get(&b.Emissive, 4);
            r.get(&b.Specular, 4);
            r.get(&b.Shininess, 4);
            if (!r.count(n, HEAVY_VERTEX_SIZE))
                break;
            b.Vertices.resize(static_cast<size_t>(n) * HEAVY_VERTEX_SIZE);
            r.get(b.Vertices.data(), b.Vertices.size());
            if (!r.count(n, 2))
                break;
            b.Indices.resize(n);
            r.get(b.Indices.data(), b.Indices.size() * 2);
            const size_t vertexCount = b.Vertices.size() / HEAVY_VERTEX_SIZE;
            bool inRange = b.Texture < dump.Textures.size() && b.Indices.size() % 3 == 0;
            for (uint16_t index : b.Indices)
                inRange = inRange && index < vertexCount;
            if (!inRange) {
                error = "a mesh buffer refers to a missing texture or vertex";
                return false;
            }
        }
    }
    if (!r.Ok || r.At != r.End) {
        error = r.Ok ? "unexpected bytes after the last mesh buffer" : "the dump ends early";
        return false;
    }
    return true;
}
