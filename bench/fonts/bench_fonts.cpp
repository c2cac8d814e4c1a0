// Font sheets and overlay text: a sheet built for a description never asked for before (fontconfig
// lookup, FreeType drawing of 349 glyphs, BMP file, loading), the same description asked again
// (found in the environment), and one frame of 200 overlays with text through the null driver.
#include <string>

#include <benchmark/benchmark.h>

#include "CNullDriver.h"
#include "COrvel2DOverlaySceneNode.h"
#include "COrvelFontManager.h"
#include "CSceneManager.h"
#include "IGUIEnvironment.h"

using namespace krx;

namespace {

struct SFontWorld {
    RefPtr<video::IVideoDriver> Driver =
        RefPtr<video::IVideoDriver>::adopt(video::createNullDriver(nullptr, core::dimension2d<s32>(800, 600)));
    RefPtr<gui::IGUIEnvironment> Environment =
        RefPtr<gui::IGUIEnvironment>::adopt(gui::createGUIEnvironment(nullptr, Driver.get()));
    RefPtr<scene::COrvelFontManager> Manager =
        adoptRef(new scene::COrvelFontManager(Driver.get(), Environment.get()));
};

void BM_FontSheetCold(benchmark::State& state) {
    SFontWorld world;
    static int serial = 0;
    for (auto _ : state) {
        // The style label is part of the description but not of the face: every one is new.
        const std::string description = "#fnt_12;cold" + std::to_string(serial++) + ";Arial;Normal;Normal;False";
        benchmark::DoNotOptimize(world.Manager->getFont(description.c_str()));
    }
}
BENCHMARK(BM_FontSheetCold)->Unit(benchmark::kMillisecond);

void BM_FontSheetCached(benchmark::State& state) {
    SFontWorld world;
    const c8* description = "#fnt_12;Default;Arial;Normal;Normal;False";
    world.Manager->getFont(description);
    for (auto _ : state)
        benchmark::DoNotOptimize(world.Manager->getFont(description));
}
BENCHMARK(BM_FontSheetCached)->Unit(benchmark::kMicrosecond);

void BM_OverlayFrame200(benchmark::State& state) {
    SFontWorld world;
    RefPtr<scene::ISceneManager> manager =
        RefPtr<scene::ISceneManager>::adopt(scene::createSceneManager(world.Driver.get(), nullptr));
    for (s32 i = 0; i < 200; ++i) {
        auto* overlay = new scene::COrvel2DOverlaySceneNode(manager->getRootSceneNode(), manager.get(), i,
                                                            world.Environment.get(), nullptr);
        overlay->PixelMode = true;
        overlay->PosXPixels = (i % 10) * 80;
        overlay->PosYPixels = (i / 10) * 30;
        overlay->WidthPixels = 78;
        overlay->HeightPixels = 28;
        overlay->DrawText = true;
        overlay->Text = ("Score " + std::to_string(i * 37)).c_str();
        overlay->FontName = "#fnt_12;Default;Arial;Normal;Normal;False";
        overlay->updateFont();
        overlay->releaseReference();
    }
    for (auto _ : state) {
        world.Driver->beginScene(true, true, video::SColor(0xFF000000));
        manager->drawScene();
        world.Driver->endScene();
    }
}
BENCHMARK(BM_OverlayFrame200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
