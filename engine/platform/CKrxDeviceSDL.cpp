// The SDL device: window and OpenGL context, full-screen switch, video driver creation,
// caption, window state, display modes and the device factory.
#include "CKrxDeviceSDL.h"

#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>

#include "CCursorControlSDL.h"
#include "COpenGLDriver.h"
#include "CSDLGLContext.h"
#include "krxLog.h"

namespace krx {

namespace {

// One set of frame-buffer demands tried for the OpenGL context.
struct SGLAttempt {
    // Zero turns multisampling off altogether; setGLAttributes derives both the buffer count and
    // the sample count from this field.
    s32 Samples;
    bool Stencil;
    s32 DepthBits;
};

// SDL reads these attributes when a window is created, so this has to run before each
// SDL_CreateWindow. Colour depth 16 gives 5-6-5, less than 16 gives 5-5-5, 24 gives 8-8-8 without
// alpha and 32 adds 8 alpha bits.
void setGLAttributes(const SDeviceParameters& parameters, const SGLAttempt& attempt) {
    s32 red = 8, green = 8, blue = 8, alpha = 0;
    if (parameters.Bits == 16) {
        red = 5;
        green = 6;
        blue = 5;
    } else if (parameters.Bits < 16) {
        red = green = blue = 5;
    } else if (parameters.Bits >= 32) {
        alpha = 8;
    }
    // Clears whatever an earlier attempt left behind, so each attempt starts from SDL's defaults.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attempt.DepthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attempt.Stencil ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attempt.Samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attempt.Samples);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// The demands in the order they are tried: as asked (with 4, then 2 samples when
// anti-aliasing), without stencil buffer, with 24 and with 16 depth bits.
std::vector<SGLAttempt> glAttempts(const SDeviceParameters& parameters) {
    std::vector<SGLAttempt> attempts;
    const s32 depth = parameters.ZBufferBits;
    if (parameters.AntiAlias) {
        attempts.push_back({4, parameters.Stencilbuffer, depth});
        attempts.push_back({2, parameters.Stencilbuffer, depth});
    }
    // With Bits 32, ZBufferBits 24, anti-aliasing and stencil, the list is 4, 2 and 0 samples with
    // stencil, then 24, 24 and 16 depth bits without it. The repeated entry only costs one more
    // try.
    attempts.push_back({0, parameters.Stencilbuffer, depth});
    if (parameters.Stencilbuffer)
        attempts.push_back({0, false, depth});
    attempts.push_back({0, false, 24});
    if (parameters.Bits != 16)
        attempts.push_back({0, false, 16});
    return attempts;
}

// Used for choosing a display mode only. Depths of 24 and 32 both ask for RGB888, since a screen
// mode has no use for alpha.
u32 sdlFormatForBits(u8 bits) {
    if (bits <= 15)
        return SDL_PIXELFORMAT_RGB555;
    if (bits == 16)
        return SDL_PIXELFORMAT_RGB565;
    return SDL_PIXELFORMAT_RGB888;
}

// Wide text to UTF-8 (wchar_t holds UTF-32 code points here).
std::string toUTF8(const wchar_t* text) {
    std::string out;
    // A null text gives an empty string, just as an empty one does.
    for (; text && *text; ++text) {
        u32 c = static_cast<u32>(*text);
        // Surrogates and values above the Unicode range have no valid UTF-8 form and become the
        // replacement character U+FFFD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

// The order of the steps matters. The window comes first because it may change parameters_ and
// supplies the GL context; the cursor control must exist before createGUIAndScene passes it to the
// scene manager. A failure does not stop the constructor: it leaves videoDriver_ null, which
// createDeviceEx checks.
CKrxDeviceSDL::CKrxDeviceSDL(const SDeviceParameters& parameters) : CKrxDeviceStub(parameters) {
    setDebugName("CKrxDeviceSDL");
    createOSOperator();

    // Only the OpenGL driver draws into a window; the others are made (or refused) without one.
    if (parameters_.DriverType == video::EDT_OPENGL) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            os::log("Could not initialise the video system", SDL_GetError(), ELL_ERROR);
        } else {
            // Remembers that this device owes SDL one SDL_QuitSubSystem; SDL counts the
            // initialisations, so several devices can each hold their own. The flag also lets
            // run() pump events.
            sdlVideo_ = true;
            const c8* backend = SDL_GetCurrentVideoDriver();
            backendHasNoFocus_ = backend && std::strcmp(backend, "offscreen") == 0;
            // adoptExternalWindow clears Fullscreen, so a window supplied by the application never
            // reaches the mode switch below.
            bool made = parameters_.WindowId ? adoptExternalWindow() : createWindowAndContext();
            if (made && parameters_.Fullscreen)
                switchToFullScreen();
        }
    }

    auto* cursor = new gui::CCursorControlSDL(parameters_.WindowSize, window_);
    cursorControl_.resetAdopt(cursor);
    cursor_ = cursor;

    createDriver();
    createGUIAndScene();

    if (window_) {
        windowID_ = SDL_GetWindowID(window_);
        // From here on, any device's pump can find this one by its window ID, so the services that
        // the event handlers use have to be set up by now.
        registerDevice(windowID_, this);
        SDL_RaiseWindow(window_);
    }
}

CKrxDeviceSDL::~CKrxDeviceSDL() {
    // Leaves the device list first, so that no pump can hand events to a device that is being
    // taken apart.
    if (window_)
        unregisterDevice(windowID_);
    if (changedToFullScreen_ && window_)
        SDL_SetWindowFullscreen(window_, 0);
    changedToFullScreen_ = false;
    // The driver draws through glContext_, so the services go while context and window still
    // exist.
    releaseServices();
    destroyWindow();
    if (sdlVideo_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void CKrxDeviceSDL::destroyWindow() {
    if (glContext_) {
        glContext_->detach();
        glContext_.reset();
    }
    // cursor_ is a plain pointer that releaseServices does not clear; cursorControl_ tells whether
    // this device still holds the object. After releaseServices the call is therefore skipped.
    if (cursor_ && cursorControl_)
        cursor_->detachWindow();
    // An adopted window belongs to the application and is only forgotten here.
    if (window_ && !externalWindow_)
        SDL_DestroyWindow(window_);
    window_ = nullptr;
}

// Tries each entry of glAttempts until both a window and a context can be made. On success window_
// and glContext_ are set together; on failure both stay null.
bool CKrxDeviceSDL::createWindowAndContext() {
    const s32 width = parameters_.WindowSize.Width;
    const s32 height = parameters_.WindowSize.Height;
    if (width <= 0 || height <= 0) {
        os::log("Could not create the window: the window size is not positive.", ELL_ERROR);
        return false;
    }
    const s32 position = parameters_.Fullscreen ? 0 : static_cast<s32>(SDL_WINDOWPOS_CENTERED);
    u32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (parameters_.Fullscreen)
        flags |= SDL_WINDOW_BORDERLESS;

    std::vector<SGLAttempt> attempts = glAttempts(parameters_);
    for (size_t i = 0; i < attempts.size(); ++i) {
        const SGLAttempt& attempt = attempts[i];
        // The first attempt without stencil clears the parameter, so the warning appears once and
        // createDriver later tells the driver that there is no stencil buffer. The list is already
        // built and does not change with it.
        if (parameters_.Stencilbuffer && !attempt.Stencil) {
            os::log("Cannot create a GL device with stencil buffer, disabling stencil shadows.", ELL_WARNING);
            parameters_.Stencilbuffer = false;
        }
        setGLAttributes(parameters_, attempt);
        SDL_Window* window = SDL_CreateWindow("", position, position, width, height, flags);
        if (!window) {
            if (i == 0)
                os::log("Could not create the window", SDL_GetError(), ELL_ERROR);
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            // A window's pixel format is fixed when it is created, so the next attempt needs a new
            // window.
            SDL_DestroyWindow(window);
            continue;
        }
        window_ = window;
        glContext_.resetAdopt(new CSDLGLContext(window, context));
        // Characters come from os::translateSDLKey on key events, so SDL's own text input is not
        // needed.
        SDL_StopTextInput();
        return true;
    }
    os::log("Cannot create a GL device context", "No suitable format.", ELL_ERROR);
    return false;
}

bool CKrxDeviceSDL::adoptExternalWindow() {
    auto* window = static_cast<SDL_Window*>(parameters_.WindowId);
    s32 width = 0;
    s32 height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // The real size replaces the requested one before the cursor control and the driver are given
    // it.
    parameters_.WindowSize = core::dimension2d<s32>(width, height);
    parameters_.Fullscreen = false;
    externalWindow_ = true;
    // Set before the context is tried: even when that fails, the device keeps the window, and
    // externalWindow_ stops it from being destroyed.
    window_ = window;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        os::log("Cannot create a GL rendering context", SDL_GetError(), ELL_ERROR);
        return false;
    }
    glContext_.resetAdopt(new CSDLGLContext(window, context));
    return true;
}

// Each early return leaves the window as it was created and changedToFullScreen_ false, so the
// destructor has no mode to restore.
void CKrxDeviceSDL::switchToFullScreen() {
    const s32 display = SDL_GetWindowDisplayIndex(window_) >= 0 ? SDL_GetWindowDisplayIndex(window_) : 0;
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(display, &desktop);

    SDL_DisplayMode wanted{};
    wanted.format = sdlFormatForBits(parameters_.Bits);
    wanted.w = parameters_.WindowSize.Width;
    wanted.h = parameters_.WindowSize.Height;
    wanted.refresh_rate = desktop.refresh_rate;

    // Keep the desktop's refresh rate if the mode allows it, else take any rate.
    SDL_DisplayMode chosen{};
    bool found = false;
    for (s32 pass = 0; pass < 2 && !found; ++pass) {
        if (pass == 1)
            wanted.refresh_rate = 0;
        // SDL may answer with a larger mode than the one asked for, so the size is compared: a
        // request for 1000x700 answered with 1024x768 counts as not found.
        found = SDL_GetClosestDisplayMode(display, &wanted, &chosen) && chosen.w == wanted.w && chosen.h == wanted.h;
    }
    if (!found) {
        os::log("Switch to fullscreen: The graphics mode is not supported.", ELL_ERROR);
        return;
    }
    // The mode must be set before the switch, because SDL_WINDOW_FULLSCREEN uses the window's
    // stored display mode.
    if (SDL_SetWindowDisplayMode(window_, &chosen) != 0) {
        os::log("Switch to fullscreen: An invalid parameter was passed in. This can include an invalid flag or "
                "combination of flags.",
                ELL_ERROR);
        return;
    }
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
        os::log("Switch to fullscreen: The display driver failed the specified graphics mode.", ELL_ERROR);
        return;
    }
    changedToFullScreen_ = true;
}

// Sets videoDriver_ for the null and OpenGL types; the other cases just log and leave it null,
// which makes createGUIAndScene do nothing.
void CKrxDeviceSDL::createDriver() {
    switch (parameters_.DriverType) {
    case video::EDT_NULL:
        videoDriver_.resetAdopt(video::createNullDriver(fileSystem_.get(), parameters_.WindowSize));
        break;
    case video::EDT_SOFTWARE:
        os::log("Could not create Software Driver.", ELL_ERROR);
        break;
    case video::EDT_SOFTWARE2:
        os::log("Could not create Software2 Driver.", ELL_ERROR);
        break;
    case video::EDT_DIRECT3D8:
        os::log("Could not create DIRECT3D8 Driver.", ELL_ERROR);
        break;
    case video::EDT_DIRECT3D9:
        os::log("Could not create DIRECT3D9 Driver.", ELL_ERROR);
        break;
    case video::EDT_OPENGL:
        if (glContext_) {
            video::SOpenGLDriverParameters gl;
            // Size and stencil setting are read from parameters_, not from the caller's copy,
            // because creating the window may have changed them.
            gl.WindowSize = parameters_.WindowSize;
            gl.Bits = parameters_.Bits;
            gl.ZBufferBits = parameters_.ZBufferBits;
            gl.Stencilbuffer = parameters_.Stencilbuffer;
            gl.Vsync = parameters_.Vsync;
            gl.AntiAlias = parameters_.AntiAlias;
            videoDriver_.resetAdopt(video::createOpenGLDriver(gl, fileSystem_.get(), glContext_.get()));
        }
        if (!videoDriver_)
            os::log("Could not create OpenGL driver.", ELL_ERROR);
        break;
    default:
        os::log("Unable to create video driver of unknown type.", ELL_ERROR);
        break;
    }
}

void CKrxDeviceSDL::setWindowCaption(const wchar_t* text) {
    if (window_)
        SDL_SetWindowTitle(window_, toUTF8(text).c_str());
}

// A device without a window counts as focused, so a main loop that idles while unfocused keeps
// running with the null driver. The same holds for the offscreen back end.
bool CKrxDeviceSDL::isWindowFocused() const {
    if (!window_ || backendHasNoFocus_)
        return true;
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool CKrxDeviceSDL::isWindowActive() const { return isWindowFocused(); }

// Either source is enough: the flag from the last handled window event or SDL's current window
// state.
bool CKrxDeviceSDL::isWindowMinimized() const {
    return window_ && (minimized_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0);
}

// Only marks the device as closed; the next run() still pumps events and then returns false.
void CKrxDeviceSDL::closeDevice() {
    closed_ = true;
    // The window stays until the device goes, so that a driver still drawing has a target.
    if (window_ && !externalWindow_)
        SDL_HideWindow(window_);
}

void CKrxDeviceSDL::setResizable(bool resize) {
    if (externalWindow_ || !window_ || !videoDriver_ || parameters_.Fullscreen)
        return;
    SDL_SetWindowResizable(window_, resize ? SDL_TRUE : SDL_FALSE);
}

// Fills the list on the first call and returns the same one afterwards. The flag is set before
// anything can fail, so a failed start of the video system is not tried again.
video::IVideoModeList* CKrxDeviceSDL::getDisplayModes() {
    if (displayModesRead_)
        return videoModeList_.get();
    displayModesRead_ = true;

    // A device without a window may find the video system off. It is then started just for this
    // query and shut down again below.
    bool initialised = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!initialised && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return videoModeList_.get();

    const s32 display = window_ && SDL_GetWindowDisplayIndex(window_) >= 0 ? SDL_GetWindowDisplayIndex(window_) : 0;
    const s32 count = SDL_GetNumDisplayModes(display);
    // SDL reports an error as a negative count, which skips the loop.
    for (s32 i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(display, i, &mode) == 0)
            videoModeList_->addMode(core::dimension2d<s32>(mode.w, mode.h),
                                    static_cast<s32>(SDL_BITSPERPIXEL(mode.format)));
    }
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(display, &desktop) == 0)
        videoModeList_->setDesktop(core::dimension2d<s32>(desktop.w, desktop.h),
                                   static_cast<s32>(SDL_BITSPERPIXEL(desktop.format)));

    if (!initialised)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return videoModeList_.get();
}

// Returns null when a driver other than the null driver was requested but could not be made.
// Otherwise the caller receives the device with the reference it was created with.
KrellixDevice* createDeviceEx(const SDeviceParameters& parameters) {
    auto* device = new CKrxDeviceSDL(parameters);
    if (!device->getVideoDriver() && parameters.DriverType != video::EDT_NULL) {
        device->closeDevice();
        // One last pump handles events still queued for the device before its reference is
        // dropped.
        device->run();
        device->releaseReference();
        return nullptr;
    }
    return device;
}

} // namespace krx
