// CPlayer: the application object. Construction brings the system up in a fixed order (device
// with driver fallback, loading screen, services, document, debug console, start scene,
// scripts); run() is the main loop; as the device's event receiver it routes input to the
// scripts and the current scene; it switches scenes for actions and scripts.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "IEventReceiver.h"
#include "IImage.h"
#include "IKrxUserSettingsStore.h"
#include "IQSControlInterface.h"
#include "RefPtr.h"
#include "SDeviceParameters.h"
#include "SPlayerTrailer.h"
#include "krxUserSettingsFile.h"
#include "krxString.h"

namespace sonvale {
class ISoundEngine;
}

namespace krx {
class KrellixDevice;
class IScriptEngine;
class CSquirrelScriptEngine;
namespace io {
class IReadFile;
}
namespace gui {
class IGUIListBox;
}
namespace krxedit {
class CKrxEditServices;
}
namespace scene {
class COrvelDocument;
class COrvelScene;
class ISceneManager;
class ISceneNode;
class ITriangleSelector;
class IMetaTriangleSelector;
} // namespace scene
} // namespace krx

namespace qs {

using krx::c8;
using krx::s32;
using krx::u32;

// Everything the player is started with: the designed options, the trailer, the document
// area and the run-control options.
struct SPlayerStartup {
    bool Debug = false;
    bool Windowed = false;
    // "-script:" file, or null.
    const c8* ScriptFileName = nullptr;
    SPlayerTrailer Trailer;
    // The document's bytes (borrowed; may be null): the bounded area over the executable.
    krx::io::IReadFile* DocumentArea = nullptr;

    // Overrides of the trailer: driver type (-1 keeps the trailer's), window size (0 keeps
    // it), full screen.
    s32 DriverType = -1;
    s32 WindowWidth = 0;
    s32 WindowHeight = 0;
    bool FullScreen = false;
    // Quit after this many drawn frames (0: run until closed).
    u32 MaxFrames = 0;
    // Advance the virtual clock by exactly this per frame (0: the real clock).
    u32 TimeStepMs = 0;
    // Keep the last drawn frame (see CPlayer::getLastFrame).
    bool CaptureLastFrame = false;
    // Scripts run without the system library and without file writing ("-sandbox").
    bool Sandbox = false;
    // Copies every line the script engine logs to the standard error (off in tests).
    bool EchoScriptOutput = true;

    // Creates devices; empty: krx::createDevice. Tests use it to watch the driver fallback.
    std::function<krx::KrellixDevice*(const krx::SDeviceParameters&)> CreateDevice;
};

class CPlayer : public krx::IEventReceiver, public krx::IQSControlInterface {
public:
    // One visited scene and its collision world (one reference held).
    struct SInitializedSceneData {
        krx::scene::COrvelScene* Scene = nullptr;
        krx::scene::ITriangleSelector* WorldSelector = nullptr;
    };

    explicit CPlayer(const SPlayerStartup& startup);
    ~CPlayer() override;

    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // The process's player, or null.
    static CPlayer* getInstance();

    // The main loop; returns when the device stops running (at once without a device).
    void run();

    // One turn of the main loop without the message pump; false when the loop should end.
    bool drawFrame();

    bool handleEvent(const krx::SEvent& event) override;

    // Control interface.
    void switchToScene(const c8* name) override;
    void setActiveCamera(krx::scene::ISceneNode* camera) override;

    // Makes scene current: builds its collision world and picks its camera on the first visit.
    void switchToScene(krx::scene::COrvelScene* scene);

    // ---- queries for the script interface, tests and the statistics ----------------------
    krx::KrellixDevice* getDevice() const { return Device.get(); }
    krx::scene::COrvelDocument* getDocument() const { return Document.get(); }
    krx::scene::ISceneManager* getCurrentSceneManager() const { return CurrentSceneManager.get(); }
    krx::scene::ITriangleSelector* getWorldSelector() const { return WorldSelector; }
    const std::vector<SInitializedSceneData>& getInitializedScenes() const { return InitializedScenes; }
    krx::scene::ISceneNode* getPendingCamera() const { return PendingCamera; }
    krx::gui::IGUIListBox* getDebugConsole() const { return DebugConsole; }
    bool isInFrameHandler() const { return InFrameHandler; }
    krx::CSquirrelScriptEngine* getScriptEngine() const { return ScriptEngine.get(); }
    bool getCloseOnEscape() const { return CloseOnEscape; }
    // Sets the close-on-Escape flag and refreshes the window caption.
    void setCloseOnEscape(bool close);
    // The parameters of every device creation attempt, in order.
    const std::vector<krx::SDeviceParameters>& getDeviceAttempts() const { return DeviceAttempts; }
    // The caption last handed to the device.
    const krx::core::stringw& getCaption() const { return Caption; }
    // Real duration of every drawn frame in milliseconds.
    const std::vector<double>& getFrameTimes() const { return FrameTimes; }
    u32 getFramesDrawn() const { return static_cast<u32>(FrameTimes.size()); }
    // With CaptureLastFrame: the last drawn frame, read back just before it was shown; null when
    // no frame was drawn or the driver cannot read the picture back.
    krx::video::IImage* getLastFrame() const { return LastFrame.get(); }

    // Names of the script functions called on input and on every frame (empty: none).
    krx::core::stringc KeyDownHandler;
    krx::core::stringc KeyUpHandler;
    krx::core::stringc MouseDownHandler;
    krx::core::stringc MouseUpHandler;
    krx::core::stringc FrameHandler;

    // Adds a line to the debug console (keeps the last 31); nothing without console.
    void logToConsole(const wchar_t* text);

private:
    void createDevice(const SPlayerStartup& startup);
    krx::KrellixDevice* tryDevice(const krx::SDeviceParameters& parameters);
    void drawLoadingScreen();
    void setWindowCaption(bool loading);
    void createDebugConsole();
    void runScriptFile(const c8* fileName);
    void createScriptEngine();
    void applyPendingCamera();
    krx::scene::ITriangleSelector* buildWorldSelector(krx::scene::COrvelScene* scene);
    // Takes the selectors of node and its subtree out of the collision worlds: they point at
    // their nodes without a reference, and a script is about to remove node.
    void removeFromWorlds(krx::scene::ISceneNode* node);
    void updateCursorForCamera();
    // Takes the last frame once, when asked for at start-up and a frame was drawn.

    krx::RefPtr<krx::KrellixDevice> Device;
    SPlayerTrailer Trailer;
    krx::RefPtr<krx::scene::COrvelDocument> Document;
    // Absent until the script engine and the sound engine exist; every use checks for them.
    krx::RefPtr<krx::CSquirrelScriptEngine> ScriptEngine;
    sonvale::ISoundEngine* SoundEngine = nullptr;
    // The per-user settings behind the services object's registry operations; outlive Services.
    krx::os::CUserSettingsFile SettingsFile;
    krx::krxedit::CKrxUserSettingsStoreAdapter<krx::os::CUserSettingsFile> SettingsStore{SettingsFile};
    krx::RefPtr<krx::krxedit::CKrxEditServices> Services;
    krx::gui::IGUIListBox* DebugConsole = nullptr;
    bool CloseOnEscape = false;
    bool Debug = false;
    bool InFrameHandler = false;
    bool Sandbox = false;
    bool EchoScriptOutput = true;
    krx::RefPtr<krx::scene::ISceneManager> CurrentSceneManager;
    krx::scene::ITriangleSelector* WorldSelector = nullptr;
    std::vector<SInitializedSceneData> InitializedScenes;
    // One entry per selector a collision world holds for a mesh node (none owned).
    struct SWorldPiece {
        krx::scene::IMetaTriangleSelector* World = nullptr;
        krx::scene::ISceneNode* Node = nullptr;
        krx::scene::ITriangleSelector* Selector = nullptr;
    };
    std::vector<SWorldPiece> WorldPieces;
    krx::scene::ISceneNode* PendingCamera = nullptr;

    std::function<krx::KrellixDevice*(const krx::SDeviceParameters&)> DeviceFactory;
    std::vector<krx::SDeviceParameters> DeviceAttempts;
    krx::core::stringw Caption;
    u32 MaxFrames = 0;
    u32 TimeStepMs = 0;
    u32 VirtualTime = 0;
    std::vector<double> FrameTimes;
    bool CaptureLastFrame = false;
    krx::RefPtr<krx::video::IImage> LastFrame;
};

// Frame statistics for "-stats": frames drawn, median and 95th-percentile frame time (ms).
struct SFrameStats {
    u32 Frames = 0;
    double MedianMs = 0.0;
    double Percentile95Ms = 0.0;
};
SFrameStats computeFrameStats(std::vector<double> frameTimesMs);

// The whole qsplayer program: options, files, the player and its exit code.
int runPlayerProgram(int argc, char** argv);

// Writes the player's last frame to fileName ("-screenshot:"): encoded by the driver's writer
// for the file name's extension and stored atomically. 0 on success; otherwise prints one line
// naming the file and the cause to the standard error and returns 1.
int writeScreenshot(const CPlayer& player, const c8* fileName);

// Registers the document node kinds and behaviour types this player links in with the
// process-wide type table (again harmlessly).
void registerPlayerTypes();

// Registers the player-side qsb functions with engine; they act on the process's CPlayer.
void registerPlayerScriptFunctions(krx::IScriptEngine* engine);

} // namespace qs
