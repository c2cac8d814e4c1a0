// The demo's sound part: background music, a tracker module written here note by note, played as
// a looping 2D sound; and a humming 3D sound on a small cube that circles the hall, so that it
// moves from one ear to the other as it flies round the camera's view.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "COrvel3DSoundSceneNode.h"
#include "COrvelAnimatorFlyCircle.h"
#include "COrvelDocument.h"
#include "COrvelScene.h"
#include "DemoKit.h"
#include "EOrvelChunkIds.h"
#include "ISceneManager.h"
#include "SMesh.h"

using namespace krx;
using namespace krx::scene;

namespace {

using Bytes = std::vector<u8>;

void putBig16(Bytes& b, u32 v) {
    b.push_back(static_cast<u8>(v >> 8));
    b.push_back(static_cast<u8>(v));
}
void putLittle16(Bytes& b, u32 v) {
    b.push_back(static_cast<u8>(v));
    b.push_back(static_cast<u8>(v >> 8));
}
void putLittle32(Bytes& b, u32 v) {
    putLittle16(b, v & 0xffff);
    putLittle16(b, v >> 16);
}

// Amiga periods of the notes used, octave 2 (C-2 = 428) and octave 1 (C-1 = 856).
enum : u16 { C2 = 428, D2 = 381, E2 = 339, F2 = 320, G2 = 285, A2 = 254, C3 = 214, C1 = 856, F1 = 640, G1 = 570, A1 = 508 };

struct SCell {
    u8 Sample = 0;
    u16 Period = 0;
    u8 Effect = 0;
    u8 Parameter = 0;
};

// A 4-channel "M.K." module: a square-wave lead, a triangle bass and a noise hi-hat over two
// patterns played A B A B.
Bytes makeDemoModule() {
    struct SSample {
        const char* Name;
        std::vector<s8> Data;
        u8 Volume;
        bool Loop;
    };
    std::vector<s8> square(32), triangle(64), noise(512);
    for (int i = 0; i < 32; ++i)
        square[i] = static_cast<s8>(i < 16 ? 48 : -48);
    for (int i = 0; i < 64; ++i)
        triangle[i] = static_cast<s8>(i < 32 ? -96 + i * 6 : 96 - (i - 32) * 6);
    u32 seed = 12345;
    for (size_t i = 0; i < noise.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        noise[i] = static_cast<s8>(static_cast<int>((seed >> 16) & 0x7f) - 64) ;
        noise[i] = static_cast<s8>(noise[i] * static_cast<int>(noise.size() - i) / static_cast<int>(noise.size()));
    }
    const SSample samples[3] = {{"lead", square, 40, true}, {"bass", triangle, 56, true}, {"hat", noise, 32, false}};

    Bytes b;
    const char title[20] = "quillstone demo";
    b.insert(b.end(), title, title + 20);
    for (int i = 0; i < 31; ++i) {
        char name[22] = {};
        if (i < 3)
            std::strncpy(name, samples[i].Name, sizeof(name) - 1);
        b.insert(b.end(), name, name + 22);
        const u32 words = i < 3 ? static_cast<u32>(samples[i].Data.size() / 2) : 0;
        putBig16(b, words);
        b.push_back(0);                                // finetune
        b.push_back(i < 3 ? samples[i].Volume : 0);    // volume
        putBig16(b, 0);                                // repeat start
        putBig16(b, i < 3 && samples[i].Loop ? words : 1);
    }
    const u8 order[] = {0, 1, 0, 1};
    b.push_back(sizeof(order));
    b.push_back(127);
    for (int i = 0; i < 128; ++i)
        b.push_back(i < static_cast<int>(sizeof(order)) ? order[i] : 0);
    b.insert(b.end(), {'M', '.', 'K', '.'});

    const u16 melodies[2][16] = {{C2, E2, G2, E2, F2, A2, C3, A2, G2, E2, D2, E2, C2, 0, G2, 0},
                                 {A2, G2, F2, E2, D2, F2, A2, G2, E2, G2, C3, G2, F2, E2, D2, C2}};
    const u16 basses[2][8] = {{C1, C1, F1, F1, G1, G1, C1, G1}, {A1, A1, F1, F1, G1, G1, C1, C1}};
    for (int p = 0; p < 2; ++p) {
        for (int row = 0; row < 64; ++row) {
            SCell cells[4];
            if (row % 4 == 0 && melodies[p][row / 4])
                cells[0] = {1, melodies[p][row / 4], 0, 0};
            if (row % 8 == 0)
                cells[1] = {2, basses[p][row / 8], 0, 0};
            if (row % 2 == 0)
                cells[2] = {3, row % 8 == 4 ? C3 : A2, 0xC, static_cast<u8>(row % 4 == 0 ? 40 : 20)};
            if (row == 0 && p == 0)
                cells[3] = {0, 0, 0xF, 5}; // speed 5 ticks per row
            for (const SCell& c : cells) {
                b.push_back(static_cast<u8>((c.Sample & 0xF0) | (c.Period >> 8)));
                b.push_back(static_cast<u8>(c.Period & 0xFF));
                b.push_back(static_cast<u8>(((c.Sample & 0x0F) << 4) | c.Effect));
                b.push_back(c.Parameter);
            }
        }
    }
    for (const SSample& s : samples)
        for (s8 v : s.Data)
            b.push_back(static_cast<u8>(v));
    return b;
}

// A one-second 16-bit mono WAV: a soft sawtooth hum at 110 Hz with a slow tremolo (loops cleanly).
Bytes makeHum() {
    const u32 rate = 22050, frames = rate;
    Bytes b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    putLittle32(b, 36 + frames * 2);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLittle32(b, 16);
    putLittle16(b, 1);
    putLittle16(b, 1);
    putLittle32(b, rate);
    putLittle32(b, rate * 2);
    putLittle16(b, 2);
    putLittle16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    putLittle32(b, frames * 2);
    for (u32 i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double saw = 2.0 * (t * 110.0 - std::floor(t * 110.0)) - 1.0;
        const double tremolo = 0.75 + 0.25 * std::sin(2.0 * 3.14159265358979 * 4.0 * t);
        putLittle16(b, static_cast<u16>(static_cast<s16>(saw * tremolo * 12000.0)));
    }
    return b;
}

} // namespace

void addDemoSound(SDemo& demo) {
    if (!demo.Doc || !demo.Hall)
        return;
    const Bytes music = makeDemoModule();
    const Bytes hum = makeHum();
    demo.Doc->getEmbeddedFiles().add("sounds/music.mod", EOEK_SOUND, music.data(), static_cast<u32>(music.size()));
    demo.Doc->getEmbeddedFiles().add("sounds/hum.wav", EOEK_SOUND, hum.data(), static_cast<u32>(hum.size()));

    ISceneManager* m = demo.Hall->getSceneManager();

    // Music everywhere in the hall: a looping 2D sound.
    auto* musicNode = new COrvel3DSoundSceneNode(m->getRootSceneNode(), m, 300, nullptr);
    musicNode->setName("Music");
    musicNode->setSoundFileName("sounds/music.mod");
    musicNode->setPlayMode(EOSPM_LOOPING);
    musicNode->setPlayAs2D(true);
    musicNode->setVolume(0.5f);
    musicNode->releaseReference();

    // A humming cube flying round the hall; its sound follows it.
    const core::SColor gold[6] = {core::SColor(0xFFF0C040), core::SColor(0xFFE0B030), core::SColor(0xFFD0A020),
                                  core::SColor(0xFFF0D060), core::SColor(0xFFC09010), core::SColor(0xFFF0E080)};
    addMesh(m, "Bee", 301, makeCube(2, gold), core::vector3df(30, 12, 0));
    ISceneNode* bee = nullptr;
    for (u32 i = 0; i < m->getRootSceneNode()->getChildren().size(); ++i)
        if (m->getRootSceneNode()->getChildren()[i]->getId() == 301)
            bee = m->getRootSceneNode()->getChildren()[i];
    if (!bee)
        return;
    auto* fly = new COrvelAnimatorFlyCircle(0, core::vector3df(0, 12, -10), 35.0f, 0.0012f);
    bee->addAnimator(fly);
    fly->releaseReference();
    auto* humNode = new COrvel3DSoundSceneNode(bee, m, 302, nullptr);
    humNode->setName("Bee hum");
    humNode->setSoundFileName("sounds/hum.wav");
    humNode->setPlayMode(EOSPM_LOOPING);
    humNode->setDistances(30.0f, -1.0f);
    humNode->releaseReference();
}
