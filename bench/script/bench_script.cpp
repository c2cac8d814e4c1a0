// Cost of a qsb call from a script: a frame function that sets the position of each of 1,000
// nodes (through the property function and through the direct position function), beside the
// same loop doing nothing. Reports the time per call ("per_call") besides the time per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "CSquirrelScriptEngine.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "KrellixDevice.h"
#include "RefPtr.h"

using namespace krx;

namespace {

// Must equal the 1000 written out in SCRIPT, since the script looks up n0 to n999 and per_call
// divides by this count.
constexpr int NODE_COUNT = 1000;

// The lookups by name run once, when the text is executed, and fill the global nodes array. The
// frame functions then time only the loop and the call under test.
const char SCRIPT[] = R"(
nodes <- [];
for (local i = 0; i < 1000; i++) nodes.append(qsbGetSceneNodeFromName("n" + i));
function frameEmpty() { foreach (i, n in nodes) {} }
function frameProperty() { foreach (i, n in nodes) qsbSetSceneNodeProperty(n, "Position", i, 1.5, 2); }
function framePosition() { foreach (i, n in nodes) qsbSetSceneNodePositionWithoutCollision(n, i, 1.5, 2); }
function frameChildCount() { foreach (i, n in nodes) qsbGetSceneNodeChildCount(n); }
)";

// The nodes are created and named before the script text runs, because its top-level loop looks
// them up at once. Engine is declared after Device, so its reference is released first.
struct SScene {
    SScene() {
        SDeviceParameters parameters;
        parameters.DriverType = video::EDT_NULL;
        Device = RefPtr<KrellixDevice>::adopt(createDevice(parameters));
        scene::ISceneManager* manager = Device->getSceneManager();
        for (int i = 0; i < NODE_COUNT; ++i)
            manager->addEmptySceneNode()->setName(("n" + std::to_string(i)).c_str());
        Engine = RefPtr<CSquirrelScriptEngine>::adopt(new CSquirrelScriptEngine(Device.get(), nullptr, true, true));
        Engine->executeText(SCRIPT);
    }
    RefPtr<KrellixDevice> Device;
    RefPtr<CSquirrelScriptEngine> Engine;
};

// Built on the first call and shared by all four benchmarks, so repeated runs do not repeat the
// setup.
SScene& theScene() {
    static SScene scene;
    return scene;
}

// Fetches the scene before the timed loop, which keeps building it out of the measurement.
void runFrame(benchmark::State& state, const char* function) {
    SScene& scene = theScene();
    for (auto _ : state)
        if (!scene.Engine->callFunction(function))
            state.SkipWithError("the frame function failed");
    // The rate is calls per second, and inverting it gives seconds per call. For example, 100
    // frames in 0.05 s are 100,000 calls, or 2,000,000 per second, shown as 0.5 microseconds.
    state.counters["per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * NODE_COUNT,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The baseline: subtract its time from the others to get the cost of the calls alone.
void BM_FrameEmptyLoop(benchmark::State& state) { runFrame(state, "frameEmpty"); }
void BM_FrameSetProperty(benchmark::State& state) { runFrame(state, "frameProperty"); }
void BM_FrameSetPosition(benchmark::State& state) { runFrame(state, "framePosition"); }
void BM_FrameChildCount(benchmark::State& state) { runFrame(state, "frameChildCount"); }

} // namespace

BENCHMARK(BM_FrameEmptyLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSetProperty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSetPosition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameChildCount)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
