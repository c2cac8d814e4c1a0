// CPlayer start-up and shut-down: device with driver fallback, loading screen, services and
// document, debug console, start scene and scripts; teardown in the reverse dependency order.
#include "CPlayer.h"

#include <algorithm>
#include <cstdio>

#include "CKrxEditServices.h"
#include "COrvelDocument.h"
#include "COrvelScene.h"
#include "COrvelTypeTable.h"
#include "CSquirrelScriptEngine.h"
#include "IFileSystem.h"
#include "IGUIEnvironment.h"
#include "IGUIFont.h"
#include "IGUIListBox.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "ITimer.h"
#include "ITriangleSelector.h"
#include "IScriptEngine.h"
#include "IVideoDriver.h"
#include "KrellixDevice.h"
#include "krxActionSupport.h"
#include "krxRegisterBehaviourTypes.h"
#include "krxRegisterNodeKinds.h"
#include "sonvale.h"

namespace qs {

using namespace krx;

namespace {

// Set by the constructor and cleared by the destructor; the player is not owned through it.
CPlayer* ThePlayer = nullptr;

// Registers the document's embedded sounds with the player's sound engine.
class CPlayerSoundSink : public scene::IOrvelSoundSourceSink {
public:
    sonvale::ISoundEngine* Engine = nullptr;
    bool hasSoundSource(const c8* name) override { return Engine && Engine->getSoundSource(name, false); }
    void addSoundSourceFromMemory(const void* data, u32 size, const c8* name) override {
        if (Engine && size > 0 && size <= 0x7fffffffu)
            Engine->addSoundSourceFromMemory(const_cast<void*>(data), static_cast<s32>(size), name, true);
    }
};
CPlayerSoundSink PlayerSoundSink;

// The console keeps this many lines before a new one is added.
constexpr u32 CONSOLE_KEPT_LINES = 30;

} // namespace

CPlayer* CPlayer::getInstance() { return ThePlayer; }

void registerPlayerTypes() {
    scene::registerOrvelNodeKinds(scene::COrvelTypeTable::getDocumentTypes());
    scene::registerOrvelBehaviourTypes(scene::COrvelTypeTable::getDocumentTypes());
}

CPlayer::CPlayer(const SPlayerStartup& startup)
    : Trailer(startup.Trailer), Debug(startup.Debug), Sandbox(startup.Sandbox),
      EchoScriptOutput(startup.EchoScriptOutput), DeviceFactory(startup.CreateDevice),
      MaxFrames(startup.MaxFrames), TimeStepMs(startup.TimeStepMs),
      CaptureLastFrame(startup.CaptureLastFrame) {
    ThePlayer = this;

    createDevice(startup);
    if (!Device)
        return;

    if (TimeStepMs > 0 && Device->getTimer()) {
        Device->getTimer()->setTime(0);
        Device->getTimer()->stop();
    }

    drawLoadingScreen();
    setWindowCaption(true);

    // Automatic output driver, multi-threaded, plug-ins, 3D buffers, logging; null leaves the
    // player silent.
    SoundEngine = sonvale::createSoundDevice(sonvale::ESOD_AUTO_DETECT, 0x3D, nullptr, "1.1.3");
    PlayerSoundSink.Engine = SoundEngine;

    Services = adoptRef(new krxedit::CKrxEditServices(Device.get(), SoundEngine));
    Services->setUserSettingsStore(&SettingsStore);

    registerPlayerTypes();

    scene::SOrvelDocumentServices documentServices;
    documentServices.SceneManager = Device->getSceneManager();
    documentServices.CursorControl = Device->getCursorControl();
    documentServices.Sounds = SoundEngine ? &PlayerSoundSink : nullptr;
    Document = adoptRef(new scene::COrvelDocument(documentServices));

    if (startup.DocumentArea)
        Document->load(startup.DocumentArea);

    Services->setControlInterface(this);
    Services->setDocument(Document.get());

    if (Debug)
        createDebugConsole();

    CloseOnEscape = true;
    setWindowCaption(false);

    createScriptEngine();

    if (Document)
        switchToScene(Document->getStartScene());

    if (startup.ScriptFileName)
        runScriptFile(startup.ScriptFileName);
    if (ScriptEngine && Document && !Document->getScript().empty())
        ScriptEngine->executeText(Document->getScript().charData());
}

void CPlayer::createScriptEngine() {
    SScriptEngineOptions options;
    options.Sandbox = Sandbox;
    ScriptEngine = adoptRef(new CSquirrelScriptEngine(Device.get(), SoundEngine, true, true, options));
    // Script output and error reports also reach a person running the player in a terminal.
    if (EchoScriptOutput)
        ScriptEngine->setOutputEcho([](const c8* line) {
            std::fputs(line, stderr);
            std::fputc('\n', stderr);
        });
    ScriptEngine->setNodeRemovalObserver([this](scene::ISceneNode* node) { removeFromWorlds(node); });
    registerPlayerScriptFunctions(ScriptEngine.get());
}

void CPlayer::setCloseOnEscape(bool close) {
    CloseOnEscape = close;
    setWindowCaption(false);
}

CPlayer::~CPlayer() {
    for (SInitializedSceneData& entry : InitializedScenes) {
        if (entry.WorldSelector)
            entry.WorldSelector->releaseReference();
        entry.WorldSelector = nullptr;
    }
    WorldSelector = nullptr;
    // Sound nodes keep the engine alive until the document lets them go.
    if (PlayerSoundSink.Engine == SoundEngine)
        PlayerSoundSink.Engine = nullptr;
    if (SoundEngine)
        SoundEngine->releaseReference();
    SoundEngine = nullptr;
    CurrentSceneManager.reset();
    // The script engine's VM may hold the last references to script objects; it goes before
    // the document and the device it uses.
    ScriptEngine.reset();
    if (Services)
        Services->setControlInterface(nullptr);
    // The document's scenes hold scene managers that use the device's driver: the document
    // goes before the device.
    Document.reset();
    Device.reset();
    Services.reset();
    if (ThePlayer == this)
        ThePlayer = nullptr;
}

KrellixDevice* CPlayer::tryDevice(const SDeviceParameters& parameters) {
    // Recorded before the attempt, so failures are listed too, and after a success the last entry
    // describes the device in use.
    DeviceAttempts.push_back(parameters);
    return DeviceFactory ? DeviceFactory(parameters) : krx::createDevice(parameters);
}

void CPlayer::createDevice(const SPlayerStartup& startup) {
    SDeviceParameters parameters;
    // 0 is a valid driver type, so the override test is >= 0 here, while window sizes use > 0
    // because 0 means "keep the trailer's".
    parameters.DriverType = startup.DriverType >= 0 ? startup.DriverType : static_cast<s32>(Trailer.DriverType);
    parameters.WindowSize.Width = startup.WindowWidth > 0 ? startup.WindowWidth : Trailer.WindowWidth;
    parameters.WindowSize.Height = startup.WindowHeight > 0 ? startup.WindowHeight : Trailer.WindowHeight;
    parameters.Bits = Trailer.ColorBits;
    parameters.ZBufferBits = Trailer.DepthBits;
    // Windowed wins over both the trailer's flag and the full-screen option.
    parameters.Fullscreen = (Trailer.FullScreen != 0 || startup.FullScreen) && !startup.Windowed;
    parameters.Stencilbuffer = Trailer.StencilBuffer != 0;
    parameters.Vsync = Trailer.VSync != 0;
    parameters.AntiAlias = Trailer.AntiAlias != 0;
    parameters.ReservedFlag1 = false;
    parameters.ReservedFlag2 = false;
    parameters.HighPrecisionFPU = false;
    parameters.EventReceiver = this;
    parameters.WindowId = nullptr;
    parameters.VersionText = "1.5";

    Device = adoptRef(tryDevice(parameters));
    // An explicitly requested driver gets no fallback: the run should show that it failed.
    if (Device || startup.DriverType >= 0)
        return;

    // Each pass tries Direct3D 8, then OpenGL. Pass 0 keeps the requested settings, pass 1 gives
    // up full screen, and pass 2 gives up the stencil buffer as well, since the changes
    // accumulate. With the first try that makes at most seven attempts.
    for (u32 pass = 0; pass < 3 && !Device; ++pass) {
        if (pass >= 1)
            parameters.Fullscreen = false;
        if (pass >= 2)
            parameters.Stencilbuffer = false;
        parameters.DriverType = video::EDT_DIRECT3D8;
        Device = adoptRef(tryDevice(parameters));
        if (Device)
            break;
        parameters.DriverType = video::EDT_OPENGL;
        Device = adoptRef(tryDevice(parameters));
    }
}

void CPlayer::drawLoadingScreen() {
    video::IVideoDriver* driver = Device->getVideoDriver();
    if (!driver)
        return;
    driver->beginScene(true, true, video::SColor(0xFF000000));
    gui::IGUIEnvironment* environment = Device->getGUIEnvironment();
    // Without an environment or a default font the text is left out, but the scene is still begun
    // and ended, which leaves a plain black frame.
    if (gui::IGUIFont* font = environment ? environment->getDefaultFont() : nullptr) {
        const core::dimension2d<s32>& screen = driver->getScreenSize();
        font->draw(L"Quillstone Engine Loading...", core::rect<s32>(0, 0, screen.Width, screen.Height),
                   video::SColor(0xFFFFFFFF), true, true);
    }
    driver->endScene();
}

// Loading takes precedence over the ESCAPE hint. The first call comes before Document exists, so
// that caption has no title; the later one starts with the document's title.
void CPlayer::setWindowCaption(bool loading) {
    core::stringw caption;
    if (Document)
        caption = core::stringw(Document->getSettings().Title);
    if (loading)
        caption += L"Quillstone Engine, Loading...";
    else if (CloseOnEscape)
        caption += L" - Testing. Press ESCAPE to close";
    Caption = caption;
    if (Device)
        Device->setWindowCaption(Caption.charData());
}

void CPlayer::createDebugConsole() {
    gui::IGUIEnvironment* environment = Device->getGUIEnvironment();
    if (!environment)
        return;
    // Takes the size from the last device attempt, so createDevice() must have run. The list sits
    // in the top right corner: at 640x480 it spans x 240 to 640 and y 0 to 100, and a window
    // narrower than 400 gets its full width.
    const SDeviceParameters& parameters = DeviceAttempts.back();
    const s32 width = parameters.WindowSize.Width;
    const s32 height = parameters.WindowSize.Height;
    const s32 w = std::min(width, 400);
    const s32 h = std::min(height, 100);
    DebugConsole = environment->addListBox(core::rect<s32>(width - w, 0, width, h), nullptr, -1, true);
    if (!DebugConsole)
        return;
    DebugConsole->addItem(L"Quillstone Debug Console");
    // Stays hidden until logToConsole() adds the first line.
    DebugConsole->setVisible(false);
    DebugConsole->setAutoScrollEnabled(true);
}

void CPlayer::logToConsole(const wchar_t* text) {
    if (!DebugConsole)
        return;
    // One removal per call is enough, as each call adds one line: 31 items drop to 30 and end at
    // 31 again. Item 0 goes first, so the heading disappears with the 31st logged line.
    if (DebugConsole->getItemCount() > CONSOLE_KEPT_LINES)
        DebugConsole->removeItem(0);
    DebugConsole->addItem(text);
    // Selects the line just added, whose index is the item count minus one.
    DebugConsole->setSelected(static_cast<s32>(DebugConsole->getItemCount()) - 1);
    DebugConsole->setVisible(true);
}

void CPlayer::runScriptFile(const c8* fileName) {
    io::IFileSystem* fileSystem = Device->getFileSystem();
    RefPtr<io::IReadFile> file = adoptRef(fileSystem ? fileSystem->openFileForReading(fileName) : nullptr);
    // A script file beyond this size (a device, a mistaken argument) is not read into memory.
    constexpr long MAX_SCRIPT_FILE_SIZE = 64L * 1024 * 1024;
    const bool tooLarge = file && file->getSize() > MAX_SCRIPT_FILE_SIZE;
    if (!file || tooLarge) {
        core::stringw line = L"Warning: could not open script file ";
        line += core::stringw(fileName);
        logToConsole(line.charData());
        if (EchoScriptOutput)
            std::fprintf(stderr, "Warning: could not open script file %s%s\n", fileName,
                         tooLarge ? " (larger than 64 MiB)" : "");
        return;
    }
    const long size = file->getSize();
    if (size <= 0 || !Document)
        return;
    std::vector<c8> bytes(static_cast<size_t>(size) + 1, 0);
    const s32 got = file->read(bytes.data(), static_cast<u32>(size));
    bytes[got > 0 ? static_cast<size_t>(got) : 0] = 0;
    Document->setScript(core::stringc(bytes.data()));
}

// Takes the times by value because it sorts them; the caller's list keeps its frame order. An
// empty list gives all zeros.
SFrameStats computeFrameStats(std::vector<double> times) {
    SFrameStats stats;
    stats.Frames = static_cast<u32>(times.size());
    if (times.empty())
        return stats;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    // An even count averages the two middle values: 10, 12, 14 and 40 give 13.
    stats.MedianMs = (n % 2 == 1) ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
    // Nearest rank: the smallest value with at least 95 % of the frames at or below it.
    size_t rank = (95 * n + 99) / 100;
    // Adding 99 before dividing rounds the rank up: 20 frames give 1999 / 100 = 19, the second
    // largest time, and 4 frames give rank 4, the largest. The clamp keeps the index below inside
    // the list.
    rank = std::max<size_t>(1, std::min(rank, n));
    stats.Percentile95Ms = times[rank - 1];
    return stats;
}

} // namespace qs
