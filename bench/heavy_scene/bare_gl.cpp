// bare_gl: the baseline of the heavy scene benchmark. Draws the raw dump written by
// make_heavy_scene with SDL2 and fixed-function OpenGL as a careful hand-written program would
// (vertex buffer objects, glDrawElements, draws sorted by texture, state set once), with the
// window, frame buffer, lights, textures and camera matrices the player uses, and prints its
// frame times in the player's "-stats" form.
//
// usage: bare_gl DUMP [-frames:N] [-lights:N] [-client-arrays] [-shot:FILE.ppm]
//   -lights:N draws with the first N lights of the dump only (default: all);
//   -client-arrays draws from memory instead of buffer objects (for comparison only).
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SHeavySceneDump.h"

namespace {

// Buffer-object entry points, loaded at run time like any extension.
struct SBufferFunctions {
    // These stay null until load() has run. APIENTRY gives them the calling convention of the
    // OpenGL library, which matters on Windows.
    void(APIENTRY* genBuffers)(GLsizei, GLuint*) = nullptr;
    void(APIENTRY* bindBuffer)(GLenum, GLuint) = nullptr;
    void(APIENTRY* bufferData)(GLenum, GLsizeiptr, const void*, GLenum) = nullptr;
    void(APIENTRY* deleteBuffers)(GLsizei, const GLuint*) = nullptr;

    // Call this with an OpenGL context current, since some platforms look the addresses up per
    // context. One missing function makes the whole result false.
    bool load() {
        genBuffers = reinterpret_cast<decltype(genBuffers)>(SDL_GL_GetProcAddress("glGenBuffers"));
        bindBuffer = reinterpret_cast<decltype(bindBuffer)>(SDL_GL_GetProcAddress("glBindBuffer"));
        bufferData = reinterpret_cast<decltype(bufferData)>(SDL_GL_GetProcAddress("glBufferData"));
        deleteBuffers = reinterpret_cast<decltype(deleteBuffers)>(SDL_GL_GetProcAddress("glDeleteBuffers"));
        return genBuffers && bindBuffer && bufferData && deleteBuffers;
    }
};

// One mesh buffer made ready to draw. With -client-arrays Memory is filled and both buffer names
// stay 0; otherwise Memory stays empty and the names refer to uploaded buffers.
struct SDrawBuffer {
    std::vector<uint8_t> Memory; // the vertices with RGBA colours, drawn from with -client-arrays
    GLuint Vertices = 0;
    GLuint Indices = 0;
    GLsizei IndexCount = 0;
    GLuint Texture = 0;
    // Points into dump.Buffers, so that vector must neither change size nor go away while draws
    // exist. The material, the world matrix and the client-side indices are read through it.
    const SHeavySceneBuffer* Source = nullptr;
};

// Splits the packed colour into red, green, blue, alpha from 0 to 1: 0xFF804020 gives about 0.502,
// 0.251, 0.125 and 1.
void colourOf(uint32_t argb, GLfloat (&out)[4]) {
    out[0] = static_cast<GLfloat>((argb >> 16) & 0xFF) / 255.f;
    out[1] = static_cast<GLfloat>((argb >> 8) & 0xFF) / 255.f;
    out[2] = static_cast<GLfloat>(argb & 0xFF) / 255.f;
    out[3] = static_cast<GLfloat>(argb >> 24) / 255.f;
}

// With a buffer object bound, OpenGL takes the pointer argument of an array call as a byte offset.
// This only changes the type of the number; the result is never dereferenced.
const void* offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// The frame buffer the player asks for by default: 16 colour bits (5-6-5), 16 depth bits, no
// stencil, double buffered, compatibility profile; like the player, 24 depth bits when 16 fail.
SDL_Window* openWindow(const SHeavySceneDump& dump, SDL_GLContext& context) {
    for (int depth : {16, 24}) {
        // The attributes must be in place before the window is created, because its pixel format
        // may be chosen then. Each attempt starts from the defaults again.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_Window* window = SDL_CreateWindow("bare_gl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                              static_cast<int>(dump.Width), static_cast<int>(dump.Height),
                                              SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!window)
            continue;
        // Success also makes the context current, which the later loading of functions and all
        // drawing rely on.
        context = SDL_GL_CreateContext(window);
        if (context)
            return window;
        // A window without a context is of no use, so it goes before the next depth is tried.
        SDL_DestroyWindow(window);
    }
    return nullptr;
}

// The lights as the fixed-function pipeline takes them, positions given in world space
// (model-view = view matrix).
void setLights(const SHeavySceneDump& dump, size_t count) {
    // OpenGL transforms positions and spot directions by the model-view matrix current at the
    // call, so the caller loads the view matrix first. The count must not exceed the dump's lights
    // or the context's light limit.
    for (size_t i = 0; i < count; ++i) {
        const SHeavySceneLight& l = dump.Lights[i];
        const GLenum id = static_cast<GLenum>(GL_LIGHT0 + i);
        GLfloat position[4];
        if (l.Type == 2) {
            // A position with a fourth component of 0 means a direction towards the light, hence
            // the negation: light travelling along (0, -1, 0) is given as (0, 1, 0, 0).
            position[0] = -l.Direction[0];
            position[1] = -l.Direction[1];
            position[2] = -l.Direction[2];
            position[3] = 0.f;
            glLightf(id, GL_SPOT_EXPONENT, 0.f);
            // A cutoff of 180 turns the spot cone off, so the light shines in all directions.
            glLightf(id, GL_SPOT_CUTOFF, 180.f);
        } else {
            std::copy(l.Position, l.Position + 3, position);
            // A fourth component of 1 marks a real place, which lets distance attenuation take
            // effect.
            position[3] = 1.f;
            if (l.Type == 1) {
                glLightfv(id, GL_SPOT_DIRECTION, l.Direction);
                glLightf(id, GL_SPOT_EXPONENT, l.Falloff);
                glLightf(id, GL_SPOT_CUTOFF, l.OuterCone);
            } else {
                glLightf(id, GL_SPOT_EXPONENT, 0.f);
                glLightf(id, GL_SPOT_CUTOFF, 180.f);
            }
        }
        glLightfv(id, GL_POSITION, position);
        glLightfv(id, GL_DIFFUSE, l.Diffuse);
        glLightfv(id, GL_SPECULAR, l.Specular);
        glLightfv(id, GL_AMBIENT, l.Ambient);
        // The intensity is divided by c + l * d + q * d * d for the distance d. The defaults 1, 0,
        // 0 mean no fading, while 0, 0.1, 0 halves the light at distance 20.
        glLightf(id, GL_CONSTANT_ATTENUATION, l.Attenuation[0]);
        glLightf(id, GL_LINEAR_ATTENUATION, l.Attenuation[1]);
        glLightf(id, GL_QUADRATIC_ATTENUATION, l.Attenuation[2]);
        glEnable(id);
    }
}

// Lighting is on and GL_COLOR_MATERIAL keeps its default of off, so the lit colour comes from
// these values and not from the vertex colour array.
void setMaterial(const SHeavySceneBuffer& b) {
    // One scratch array serves for all colours, since glMaterialfv copies the values during the
    // call.
    GLfloat c[4];
    colourOf(b.Ambient, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
    colourOf(b.Diffuse, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
    colourOf(b.Emissive, c);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c);
    if (b.Shininess != 0.f) {
        colourOf(b.Specular, c);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, b.Shininess);
    }
}

bool writeShot(const char* path, int width, int height) {
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    // The default alignment of 4 pads each row: at a width of 1023 a row of 3069 bytes would take
    // 3072, and the rows would no longer fit the tightly packed vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The picture is taken from the back buffer, so this must run before the swap, after which its
    // contents are undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << width << " " << height << "\n255\n";
    // OpenGL delivers the bottom row first and PPM wants the top row first, so the rows are
    // written in reverse.
    for (int y = height - 1; y >= 0; --y)
        out.write(reinterpret_cast<const char*>(&rgb[static_cast<size_t>(y) * width * 3]), width * 3);
    return static_cast<bool>(out.flush());
}

// The value is left alone when the name does not match, but is overwritten when the name matches
// and the number is bad. The caller then stops with the usage message.
bool readOption(const char* arg, const char* name, long& value) {
    const size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0)
        return false;
    char* end = nullptr;
    value = std::strtol(arg + n, &end, 10);
    // The number must be present, fill the rest of the argument and not be negative: "-lights:4"
    // passes, while "-lights:", "-lights:4x" and "-lights:-1" fail.
    return end != arg + n && *end == 0 && value >= 0;
}

} // namespace

int main(int argc, char** argv) {
    const char* dumpPath = nullptr;
    const char* shotPath = nullptr;
    // A light count of -1 stands for all lights; it cannot come from the command line because
    // readOption refuses negative numbers.
    long frames = 300, lights = -1;
    bool clientArrays = false;
    const char* usage = "usage: bare_gl DUMP [-frames:N] [-lights:N] [-client-arrays] [-shot:FILE.ppm]\n";
    // Anything not recognised ends at the usage message, including a second dump path and a
    // "-shot:" without a file name.
    for (int i = 1; i < argc; ++i) {
        if (readOption(argv[i], "-frames:", frames) || readOption(argv[i], "-lights:", lights))
            continue;
        if (std::strcmp(argv[i], "-client-arrays") == 0)
            clientArrays = true;
        else
        if (std::strncmp(argv[i], "-shot:", 6) == 0 && argv[i][6])
            shotPath = argv[i] + 6;
        else if (argv[i][0] != '-' && !dumpPath)
            dumpPath = argv[i];
        else {
            std::fputs(usage, stderr);
            return 1;
        }
    }
    // readOption lets 0 through, which is meaningful for lights but not for frames.
    if (!dumpPath || frames <= 0) {
        std::fputs(usage, stderr);
        return 1;
    }

    std::ifstream in(dumpPath, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SHeavySceneDump dump;
    std::string error;
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "bare_gl: %s: cannot be read\n", dumpPath);
        return 1;
    }
    // On success each texture index is below the texture count and each vertex index below its
    // buffer's vertex count, so the code below uses them without further checks.
    if (!readHeavySceneDump(bytes, dump, error)) {
        std::fprintf(stderr, "bare_gl: %s: %s\n", dumpPath, error.c_str());
        return 1;
    }
    const size_t lightCount =
        lights < 0 ? dump.Lights.size() : std::min(dump.Lights.size(), static_cast<size_t>(lights));

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_gl: cannot initialise SDL video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GLContext context = nullptr;
    SDL_Window* window = openWindow(dump, context);
    SBufferFunctions gl;
    // The order matters: the functions are looked up only once openWindow has made a context
    // current.
    if (!window || !gl.load()) {
        std::fprintf(stderr, "bare_gl: no OpenGL window with buffer objects: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // Without this a swap could wait for the display's refresh, and at 60 Hz the frame times would
    // settle near 16.7 ms whatever the drawing costs.
    SDL_GL_SetSwapInterval(0);
    // Eight is the least number of lights that fixed-function OpenGL guarantees, and it stands if
    // the query leaves the variable alone.
    GLint maxLights = 8;
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    const size_t usedLights = std::min(lightCount, static_cast<size_t>(maxLights));

    // Fixed state, set once.
    glViewport(0, 0, static_cast<GLsizei>(dump.Width), static_cast<GLsizei>(dump.Height));
    glClearColor(dump.Background[0], dump.Background[1], dump.Background[2], dump.Background[3]);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Clockwise triangles count as front faces here, the opposite of the OpenGL default; with
    // culling on, the wrong choice would show the far sides of objects.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_LIGHTING);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, dump.Ambient);
    // Highlights are worked out from the direction between the eye and each vertex, which costs
    // more than the default of one fixed direction.
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glMatrixMode(GL_PROJECTION);
    // The dump stores matrices column by column, the order glLoadMatrixf expects, so nothing is
    // transposed.
    glLoadMatrixf(dump.Projection);
    // The matrix mode stays at model-view from here on; the matrix calls in the frame loop depend
    // on that.
    glMatrixMode(GL_MODELVIEW);

    std::vector<GLuint> textures(dump.Textures.size());
    glGenTextures(static_cast<GLsizei>(textures.size()), textures.data());
    for (size_t t = 0; t < textures.size(); ++t) {
        const SHeavySceneTexture& image = dump.Textures[t];
        glBindTexture(GL_TEXTURE_2D, textures[t]);
        // This must be set before glTexImage2D, whose upload then builds the smaller levels.
        // Without them the mipmap filter below would leave the texture incomplete and it would not
        // be applied.
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // GL_BGRA with the reversed packed type reads each pixel as a whole 0xAARRGGBB number, so
        // the upload does not depend on the machine's byte order.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.Width), static_cast<GLsizei>(image.Height),
                     0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, image.Pixels.data());
    }

    // One vertex and one index buffer per mesh buffer, vertex colours as RGBA bytes.
    std::vector<SDrawBuffer> draws;
    for (const SHeavySceneBuffer& b : dump.Buffers) {
        SDrawBuffer d;
        d.Source = &b;
        d.Texture = textures[b.Texture];
        d.IndexCount = static_cast<GLsizei>(b.Indices.size());
        // The colours are rewritten in a copy, which leaves the dump's own vertices as they were
        // read.
        std::vector<uint8_t> vertices = b.Vertices;
        for (size_t v = 0; v + HEAVY_VERTEX_SIZE <= vertices.size(); v += HEAVY_VERTEX_SIZE) {
            uint32_t argb;
            // The colour follows six floats, at byte 24. memcpy is used because a byte vector
            // should not be read through a uint32_t pointer.
            std::memcpy(&argb, &vertices[v + 24], 4);
            // The bytes go out in the order red, green, blue, alpha: 0xFF804020 becomes 80 40 20
            // FF, as the GL_UNSIGNED_BYTE colour pointer expects.
            const uint8_t rgba[4] = {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                     static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)};
            std::memcpy(&vertices[v + 24], rgba, 4);
        }
        if (clientArrays) {
            d.Memory = std::move(vertices);
        } else {
            gl.genBuffers(1, &d.Vertices);
            gl.bindBuffer(GL_ARRAY_BUFFER, d.Vertices);
            // The data is copied into the buffer object during this call, so the local vertices
            // may go out of scope afterwards.
            gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size()), vertices.data(),
                          GL_STATIC_DRAW);
            gl.genBuffers(1, &d.Indices);
            gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.Indices);
            gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.Indices.size() * 2), b.Indices.data(),
                          GL_STATIC_DRAW);
        }
        draws.push_back(std::move(d));
    }
    // Buffers sharing a texture end up side by side, so each texture is bound once per frame. The
    // stable sort keeps the dump's order within a texture.
    std::stable_sort(draws.begin(), draws.end(),
                     [](const SDrawBuffer& a, const SDrawBuffer& b) { return a.Texture < b.Texture; });
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    std::vector<double> times;
    // Space for all results is taken now, so the vector does not grow during the run.
    times.reserve(static_cast<size_t>(frames));
    bool quit = false;
    for (long frame = 0; frame < frames && !quit; ++frame) {
        SDL_Event event;
        // The whole event queue is emptied before the clock starts. A quit request still lets the
        // current frame finish.
        while (SDL_PollEvent(&event))
            quit = quit || event.type == SDL_QUIT;
        const auto start = std::chrono::steady_clock::now();

        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The view matrix must be loaded before setLights, which gives the lights in world space.
        glLoadMatrixf(dump.View);
        setLights(dump, usedLights);
        // glGenTextures never hands out 0, so the first draw of a frame always binds its texture.
        GLuint boundTexture = 0;
        const SHeavySceneBuffer* lastMaterial = nullptr;
        for (const SDrawBuffer& d : draws) {
            if (d.Texture != boundTexture) {
                glBindTexture(GL_TEXTURE_2D, d.Texture);
                boundTexture = d.Texture;
            }
            const SHeavySceneBuffer& b = *d.Source;
            if (!lastMaterial || lastMaterial->Ambient != b.Ambient || lastMaterial->Diffuse != b.Diffuse ||
                lastMaterial->Emissive != b.Emissive || lastMaterial->Shininess != b.Shininess) {
                setMaterial(b);
                lastMaterial = &b;
            }
            // Loading the view again before multiplying gives view times world for this buffer
            // alone; otherwise the world matrices of earlier buffers would pile up.
            glLoadMatrixf(dump.View);
            glMultMatrixf(b.World);
            // With buffer objects the pointers are offsets into the bound buffers.
            const uint8_t* base = clientArrays ? d.Memory.data() : nullptr;
            const void* indices = clientArrays ? static_cast<const void*>(b.Indices.data()) : offset(0);
            if (!clientArrays) {
                // The vertex buffer must be bound before the pointer calls, which record the
                // current binding. The index buffer is looked up by glDrawElements itself.
                gl.bindBuffer(GL_ARRAY_BUFFER, d.Vertices);
                gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.Indices);
            }
            // The offsets follow the 36-byte vertex: position at 0, normal at 12, colour at 24 and
            // texture coordinates at 28, which end at 36.
            glVertexPointer(3, GL_FLOAT, HEAVY_VERTEX_SIZE, base ? base : offset(0));
            glNormalPointer(GL_FLOAT, HEAVY_VERTEX_SIZE, base ? base + 12 : offset(12));
            glColorPointer(4, GL_UNSIGNED_BYTE, HEAVY_VERTEX_SIZE, base ? base + 24 : offset(24));
            glTexCoordPointer(2, GL_FLOAT, HEAVY_VERTEX_SIZE, base ? base + 28 : offset(28));
            glDrawElements(GL_TRIANGLES, d.IndexCount, GL_UNSIGNED_SHORT, indices);
        }
        // The shot is taken on the last planned frame, so an early quit leaves none. Its cost is
        // part of that frame's time.
        if (shotPath && frame == frames - 1 && !writeShot(shotPath, static_cast<int>(dump.Width),
                                                          static_cast<int>(dump.Height)))
            std::fprintf(stderr, "bare_gl: %s: could not be written\n", shotPath);
        glFlush();
        SDL_GL_SwapWindow(window);

        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }

    // The error is fetched while the context still exists. OpenGL keeps a recorded error until it
    // is asked for, so one raised in any earlier frame shows up here.
    GLenum glError = glGetError();
    for (SDrawBuffer& d : draws) {
        if (!clientArrays) {
            gl.deleteBuffers(1, &d.Vertices);
            gl.deleteBuffers(1, &d.Indices);
        }
    }
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    if (glError != GL_NO_ERROR) {
        std::fprintf(stderr, "bare_gl: OpenGL error 0x%04x while drawing\n", glError);
        return 1;
    }

    // Same figures as the player's statistics: median and 95th percentile of the frame times.
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    // An even count takes the mean of the two middle times: for 300 frames these are sorted[149]
    // and sorted[150].
    const double median = sorted.empty() ? 0.0
                          : sorted.size() % 2 ? sorted[sorted.size() / 2]
                                              : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2.0;
    // This is the nearest rank, 95 percent of the count rounded up: 300 frames give (28500 + 99) /
    // 100 = 285, so sorted[284] is used, and a single frame gives rank 1.
    const size_t rank = std::max<size_t>(1, std::min((95 * sorted.size() + 99) / 100, sorted.size()));
    const double p95 = sorted.empty() ? 0.0 : sorted[rank - 1];
    std::printf("bare_gl: %zu frames drawn, median frame time %.3f ms, 95th percentile %.3f ms (%zu lights, %s)\n",
                times.size(), median, p95, usedLights, clientArrays ? "client arrays" : "buffer objects");
    return 0;
}
