// The engine state shared by all output drivers: sources, playing, the listener, loaders,
// file factories, plug-ins, the software mixer and the update thread.
#include "CSoundEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "CModuleAudioStream.h"
#include "COggAudioStream.h"
#include "CSoundLog.h"
#include "CWavAudioStream.h"
#include "sonvalePlugins.h"

namespace sonvale {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Holds the engine state behind one recursive lock and takes sounds from source lookup to mixed
// output. A play call finds or adds a source by name, prepares it, opens a stream where needed and
// appends a CSound to PlayingSounds; mixFrames then refreshes the gains, sums the sounds and
// clamps to 16 bits. Finished sounds leave the list in driverUpdate, run by the update thread or,
// without one, by update(). SoundSources stays sorted by name, which findSource relies on; loaders
// and file factories are asked newest first.
constexpr u32 MIX_PIECE_FRAMES = 2048;
constexpr s32 UPDATE_INTERVAL_MS = 50;

// Opens disk files by name.
class CDiskFileFactory : public IFileFactory {
public:
    krx::io::IReadFile* createFileReader(const c8* fileName) override { return krx::io::createReadFile(fileName); }
};

// Changes ASCII letters only, so UTF-8 bytes pass unchanged; null gives an empty string.
std::string lowerCase(const c8* text) {
    std::string s(text ? text : "");
    for (c8& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<c8>(c - 'A' + 'a');
    return s;
}

} // namespace

CSoundEngine::CSoundEngine(u32 options) : Lock(std::make_shared<std::recursive_mutex>()), Options(options) {
    setLogToStdout((options & ESEO_PRINT_DEBUG_INFO_TO_STDOUT) != 0);
    logMessage(std::string("Sonvale 3D Sound Engine version ") + SONVALE_SDK_VERSION);
    FileFactories.push_back(krx::adoptRef<IFileFactory>(new CDiskFileFactory()));
    // The temporary reference lives until the end of the statement, by when the engine has grabbed
    // its own. Later registrations are asked first, so module, Ogg and WAV is the order of
    // preference here.
    registerAudioStreamLoader(krx::adoptRef<IAudioStreamLoader>(new CWavAudioStreamLoader()).get());
    registerAudioStreamLoader(krx::adoptRef<IAudioStreamLoader>(new COggAudioStreamLoader()).get());
    registerAudioStreamLoader(krx::adoptRef<IAudioStreamLoader>(new CModuleAudioStreamLoader()).get());
    // Scanned after the built-in loaders are registered, so a loader that a plugin adds is asked
    // before them.
    if (options & ESEO_LOAD_PLUGINS) {
        const std::string exeDirectory = getExecutableDirectory();
        if (!exeDirectory.empty())
            scanPluginDirectory(exeDirectory);
    }
}

CSoundEngine::~CSoundEngine() {
    // Must come before the lock: the update thread takes it on each pass, and joining while
    // holding it would deadlock.
    stopUpdateThread();
    Guard g(*Lock);
    // Makes play() refuse new sounds while the lists are emptied.
    ShuttingDown = true;
    // Callers may still hold sounds and sources. Stopping marks such a sound finished, and the
    // shared lock lives on with it.
    for (auto& sound : PlayingSounds)
        sound->stop();
    PlayingSounds.clear();
    for (auto& source : SoundSources)
        source->detachEngine();
    SoundSources.clear();
    StreamLoaders.clear();
    FileFactories.clear();
}

// ---------------------------------------------------------------------------------------------
// Update thread

void CSoundEngine::startUpdateThread() {
    if (!isMultiThreaded() || UpdateThread.joinable())
        return;
    StopUpdateThread = false;
    UpdateThread = std::thread([this] {
        {
            std::lock_guard<std::mutex> g(ThreadMutex);
            UpdateThreadRunning = true;
        }
        // ThreadMutex guards the stop flag and is released while the sounds are updated, so this
        // thread does not hold both mutexes at once and stopUpdateThread can set the flag in the
        // meantime.
        std::unique_lock<std::mutex> lock(ThreadMutex);
        while (!StopUpdateThread) {
            lock.unlock();
            {
                Guard g(*Lock);
                driverUpdate();
            }
            lock.lock();
            // The predicate is checked before waiting, so a stop requested during the update is
            // not missed, and notify_all cuts the wait short.
            ThreadWake.wait_for(lock, std::chrono::milliseconds(UPDATE_INTERVAL_MS), [this] { return StopUpdateThread; });
        }
        UpdateThreadRunning = false;
    });
}

void CSoundEngine::stopUpdateThread() {
    if (!UpdateThread.joinable())
        return;
    {
        // The flag changes under the mutex so that the wake-up cannot fall between the thread's
        // check and its wait. The caller must not hold Lock when joining below.
        std::lock_guard<std::mutex> g(ThreadMutex);
        StopUpdateThread = true;
    }
    ThreadWake.notify_all();
    UpdateThread.join();
}

// ---------------------------------------------------------------------------------------------
// Driver part

void CSoundEngine::driverUpdate() {
    updateSounds();
    removeFinishedSounds();
}

void CSoundEngine::update() {
    // With an update thread this does nothing; that thread makes the passes.
    if (isMultiThreaded())
        return;
    Guard g(*Lock);
    driverUpdate();
}

void CSoundEngine::updateSounds() {
    Guard g(*Lock);
    Listener.LinearRolloff = (Options & ESEO_LINEAR_ROLLOFF) != 0;
    for (auto& sound : PlayingSounds)
        sound->updateMix(Listener);
}

void CSoundEngine::removeFinishedSounds() {
    Guard g(*Lock);
    // Erasing drops the engine's reference; a sound still held by a caller lives on, marked
    // finished.
    PlayingSounds.erase(std::remove_if(PlayingSounds.begin(), PlayingSounds.end(),
                                       [](const krx::RefPtr<CSound>& s) { return s->isFinished(); }),
                        PlayingSounds.end());
}

bool CSoundEngine::hasPlayingSounds() {
    Guard g(*Lock);
    for (auto& sound : PlayingSounds)
        if (sound->isPlaying())
            return true;
    return false;
}

void CSoundEngine::mixFrames(s16* out, u32 frames) {
    Guard g(*Lock);
    updateSounds();
    if (!hasPlayingSounds()) {
        std::memset(out, 0, static_cast<size_t>(frames) * 2 * sizeof(s16));
        return;
    }
    // Room for one stereo piece; a request of 5000 frames is mixed as 2048, 2048 and 904.
    Accumulator.resize(MIX_PIECE_FRAMES * 2);
    while (frames > 0) {
        const u32 piece = std::min(frames, MIX_PIECE_FRAMES);
        std::fill(Accumulator.begin(), Accumulator.begin() + piece * 2, 0);
        for (auto& sound : PlayingSounds)
            sound->render(Accumulator.data(), piece);
        // Clamped after the sounds are summed: 30000 + 20000 becomes 32767 instead of wrapping to
        // a negative value.
        for (u32 i = 0; i < piece * 2; ++i)
            out[i] = static_cast<s16>(std::clamp(Accumulator[i], -32768, 32767));
        out += piece * 2;
        frames -= piece;
    }
}

s32 CSoundEngine::getPlayingSoundCount() {
    Guard g(*Lock);
    return static_cast<s32>(PlayingSounds.size());
}

// ---------------------------------------------------------------------------------------------
// Files and loaders

krx::io::IReadFile* CSoundEngine::openFile(const c8* name) {
    Guard g(*Lock);
    // Newest first, so a factory added later can take over names from the disk factory registered
    // in the constructor.
    for (auto it = FileFactories.rbegin(); it != FileFactories.rend(); ++it)
        if (krx::io::IReadFile* file = (*it)->createFileReader(name))
            return file;
    return nullptr;
}

IAudioStream* CSoundEngine::createAudioStream(krx::io::IReadFile* file) {
    Guard g(*Lock);
    if (!file)
        return nullptr;
    // Lower case lets loaders with a case-sensitive check, such as the Ogg one, accept "A.OGG".
    const std::string name = lowerCase(file->getFileName());
    std::vector<bool> tried(StreamLoaders.size(), false);
    bool firstAttempt = true;
    auto attempt = [&](size_t i) -> IAudioStream* {
        // A refused attempt may have moved the read position, so later ones start again at 0.
        if (!firstAttempt)
            file->seek(0);
        firstAttempt = false;
        tried[i] = true;
        return StreamLoaders[i]->createAudioStream(file);
    };
    // The test compares before it decrements, so three loaders give 2, 1, 0 and an empty list
    // gives none.
    for (size_t i = StreamLoaders.size(); i-- > 0;)
        if (StreamLoaders[i]->acceptsExtension(name.c_str()))
            if (IAudioStream* stream = attempt(i))
                return stream;
    // A loader that refused the file once refuses it again: only the others are asked, and
    // quietly, as the name did not promise their format.
    {
        CLogSilencer quiet;
        for (size_t i = StreamLoaders.size(); i-- > 0;)
            if (!tried[i])
                if (IAudioStream* stream = attempt(i))
                    return stream;
    }
    // The loader whose format the name promised has named the cause; this line says that no
    // loader could take the file at all.
    if (name.find(".mp3") != std::string::npos)
        logMessage("Could not open audio stream for sound file (maybe the Sonvale mp3 plugin is missing?)",
                   file->getFileName());
    else
        logMessage("Could not open audio stream for sound file", file->getFileName());
    return nullptr;
}

void CSoundEngine::registerAudioStreamLoader(IAudioStreamLoader* loader) {
    if (!loader)
        return;
    Guard g(*Lock);
    StreamLoaders.push_back(krx::RefPtr<IAudioStreamLoader>::grab(loader));
}

void CSoundEngine::addFileFactory(IFileFactory* fileFactory) {
    if (!fileFactory)
        return;
    Guard g(*Lock);
    FileFactories.push_back(krx::RefPtr<IFileFactory>::grab(fileFactory));
}

void CSoundEngine::scanPluginDirectory(const std::string& directory) {
    // The error_code overloads report an unreadable directory here instead of throwing; the scan
    // then ends with what it has found.
    std::error_code error;
    std::vector<std::filesystem::path> candidates;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string fileName = it->path().filename().string();
        if (isPluginFileName(fileName) && it->is_regular_file(error))
            candidates.push_back(it->path());
    }
    // Directory order is unspecified. Sorting fixes the load order, and with it the order in which
    // the plugins' loaders are asked.
    std::sort(candidates.begin(), candidates.end());
    for (const auto& path : candidates) {
        const std::string key = lowerCase(path.filename().string().c_str());
        // The key is the bare file name in lower case, so a plugin of the same name in another
        // directory is skipped. It is entered before loading, so a failed one is not tried again.
        if (!LoadedPlugins.insert(key).second)
            continue;
        switch (loadPluginLibrary(path.string(), this)) {
        case EPluginLoad::CannotLoad: logMessage("Could not load plugin", path.string().c_str()); break;
        case EPluginLoad::NoEntryPoint:
            logMessage("Could not find function 'SonvalePluginInit' in plugin", path.string().c_str());
            break;
        case EPluginLoad::Loaded: logMessage("Loaded plugin", path.string().c_str()); break;
        }
    }
}

bool CSoundEngine::loadPlugins(const c8* path) {
    if (!path)
        return false;
    std::error_code error;
    if (!std::filesystem::is_directory(path, error))
        return false;
    // True means that the directory exists, whether or not a plugin was loaded.
    scanPluginDirectory(path);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Sources

CSoundSource* CSoundEngine::findSource(const c8* name, size_t* insertAt) {
    const std::string key(name ? name : "");
    // Finds the first name not less than key. With sources "a" and "c", key "b" stops at index 1,
    // the place to insert it; the equality test below then tells a match from a gap.
    auto it = std::lower_bound(SoundSources.begin(), SoundSources.end(), key,
                               [](const krx::RefPtr<CSoundSource>& s, const std::string& k) { return k.compare(s->getName()) > 0; });
    if (insertAt)
        *insertAt = static_cast<size_t>(it - SoundSources.begin());
    if (it != SoundSources.end() && key == (*it)->getName())
        return it->get();
    return nullptr;
}

void CSoundEngine::insertSource(CSoundSource* source, size_t at) {
    // Takes over the creator's reference. The index must come from findSource under the same hold
    // of the lock, or the list could lose its order.
    SoundSources.insert(SoundSources.begin() + static_cast<long>(at), krx::adoptRef(source));
}

ISoundSource* CSoundEngine::getSoundSource(s32 index) {
    Guard g(*Lock);
    // The index follows name order, so adding or removing a source can shift it.
    if (index < 0 || static_cast<size_t>(index) >= SoundSources.size())
        return nullptr;
    return SoundSources[static_cast<size_t>(index)].get();
}

ISoundSource* CSoundEngine::getSoundSource(const c8* soundName, bool addIfNotFound) {
    if (!soundName)
        return nullptr;
    Guard g(*Lock);
    size_t at = 0;
    if (CSoundSource* found = findSource(soundName, &at))
        return found;
    if (!addIfNotFound)
        return nullptr;
    // prepare() is not called here; play() does that.
    CSoundSource* source = new CSoundSource(this, soundName, ESM_AUTO_DETECT);
    insertSource(source, at);
    return source;
}

s32 CSoundEngine::getSoundSourceCount() {
    Guard g(*Lock);
    return static_cast<s32>(SoundSources.size());
}

ISoundSource* CSoundEngine::addSoundSourceFromFile(const c8* fileName, E_STREAM_MODE mode, bool preload) {
    if (!fileName)
        return nullptr;
    Guard g(*Lock);
    size_t at = 0;
    // An existing name gives null, not the existing source; at is the insertion point when the
    // name is free.
    if (findSource(fileName, &at)) {
        logMessage("Cannot add sound source, it exists already", fileName);
        return nullptr;
    }
    CSoundSource* source = new CSoundSource(this, fileName, mode);
    insertSource(source, at);
    // The result is not checked: the source stays registered even when preparing fails, and play()
    // asks again.
    if (preload)
        source->prepare();
    return source;
}

ISoundSource* CSoundEngine::addSoundSourceFromMemory(void* memory, s32 sizeInBytes, const c8* soundName,
                                                     bool copyMemory) {
    if (!memory || sizeInBytes <= 0) {
        logMessage("Cannot add sound source from empty memory", soundName);
        return nullptr;
    }
    if (!soundName)
        return nullptr;
    Guard g(*Lock);
    size_t at = 0;
    if (findSource(soundName, &at)) {
        logMessage("Cannot add sound source, it exists already", soundName);
        return nullptr;
    }
    CSoundSource* source = new CSoundSource(this, soundName, memory, sizeInBytes, copyMemory);
    insertSource(source, at);
    return source;
}

ISoundSource* CSoundEngine::addSoundSourceFromPCMData(void* memory, s32 sizeInBytes, const c8* soundName,
                                                      SAudioStreamFormat format) {
    if (!memory || sizeInBytes <= 0) {
        logMessage("Cannot add sound source from empty memory", soundName);
        return nullptr;
    }
    if (!soundName)
        return nullptr;
    // The same limits as for Ogg streams: 1 to 255 channels and 100 to 400000 Hz. The data must
    // also hold at least one whole frame.
    if (format.ChannelCount < 1 || format.ChannelCount > 255 || format.SampleRate < 100 ||
        format.SampleRate > 400000 || (format.SampleFormat != ESF_U8 && format.SampleFormat != ESF_S16) ||
        sizeInBytes < format.getFrameSize()) {
        logMessage("Cannot add sound source from PCM data of an unsupported format", soundName);
        return nullptr;
    }
    Guard g(*Lock);
    size_t at = 0;
    if (findSource(soundName, &at)) {
        logMessage("Cannot add sound source, it exists already", soundName);
        return nullptr;
    }
    CSoundSource* source = new CSoundSource(this, soundName, memory, sizeInBytes, format);
    insertSource(source, at);
    return source;
}

ISoundSource* CSoundEngine::addSoundSourceAlias(ISoundSource* baseSource, const c8* soundName) {
    if (!baseSource || !soundName)
        return nullptr;
    Guard g(*Lock);
    size_t at = 0;
    if (findSource(soundName, &at)) {
        logMessage("Cannot add sound source, it exists already", soundName);
        return nullptr;
    }
    // The lookup by name must lead back to the same object, which refuses a source of another
    // engine even if it has an equal name.
    CSoundSource* base = findSource(baseSource->getName(), nullptr);
    if (base != baseSource)
        return nullptr;
    CSoundSource* source = new CSoundSource(this, soundName, base);
    insertSource(source, at);
    return source;
}

void CSoundEngine::removeSoundSource(ISoundSource* source) {
    if (!source)
        return;
    Guard g(*Lock);
    // Sounds started through an alias carry its base as source, so removing the base stops them
    // too, while removing the alias does not.
    for (auto& sound : PlayingSounds)
        if (sound->getSoundSource() == source)
            sound->stop();
    removeFinishedSounds();
    SoundSources.erase(std::remove_if(SoundSources.begin(), SoundSources.end(),
                                      [source](const krx::RefPtr<CSoundSource>& s) { return s.get() == source; }),
                       SoundSources.end());
}

void CSoundEngine::removeSoundSource(const c8* name) {
    Guard g(*Lock);
    CSoundSource* source = findSource(name, nullptr);
    if (!source) {
        logMessage("Cannot find sound source to remove", name);
        return;
    }
    removeSoundSource(source);
}

void CSoundEngine::removeAllSoundSources() {
    Guard g(*Lock);
    stopAllSounds();
    SoundSources.clear();
}

// ---------------------------------------------------------------------------------------------
// Playing

ISound* CSoundEngine::play(ISoundSource* iSource, bool is3D, vec3df position, bool looped, bool startPaused,
                           bool track, bool effects) {
    if (!iSource)
        return nullptr;
    Guard g(*Lock);
    if (ShuttingDown)
        return nullptr;
    // The name search is quick but can return another object of the same name; then the pointer
    // itself is searched for.
    CSoundSource* source = findSource(iSource->getName(), nullptr);
    if (source != iSource) {
        // An alias or a source of another engine: only our own sources play.
        source = nullptr;
        for (auto& s : SoundSources)
            if (s.get() == iSource)
                source = s.get();
        if (!source)
            return nullptr;
    }
    // An alias plays through its base, which then is the sound's source.
    if (CSoundSource* base = source->getBase())
        source = base;
    // Has to succeed before CSound reads the frames, rate and channels of a loaded source.
    if (!source->prepare())
        return nullptr;
    IAudioStream* stream = nullptr;
    if (source->isStreamed()) {
        stream = source->createStream();
        if (!stream)
            return nullptr;
    }
    krx::RefPtr<CSound> sound = krx::adoptRef(new CSound(Lock, source, stream, looped, OUTPUT_RATE));
    if (is3D) {
        sound->set3D(true);
        sound->setPosition(position);
        // A negative minimum or a maximum of 0 or less on the source selects the engine's default.
        sound->setMinDistance(source->getDefaultMinDistance() >= 0 ? source->getDefaultMinDistance()
                                                                    : Default3DMinDistance);
        sound->setMaxDistance(source->getDefaultMaxDistance() > 0 ? source->getDefaultMaxDistance()
                                                                   : Default3DMaxDistance);
    }
    sound->setVolume(source->getDefaultVolume());
    Listener.LinearRolloff = (Options & ESEO_LINEAR_ROLLOFF) != 0;
    sound->updateMix(Listener);
    if (!startPaused)
        sound->setIsPaused(false);
    PlayingSounds.push_back(sound);
    // The list holds one reference and sound another. detach hands the second to the caller, who
    // has to drop it; otherwise it is released here and null is returned although the sound plays.
    if (track || startPaused || effects)
        return sound.detach();
    return nullptr;
}

ISound* CSoundEngine::play2D(ISoundSource* source, bool playLooped, bool startPaused, bool track,
                             bool enableSoundEffects) {
    return play(source, false, vec3df(0, 0, 0), playLooped, startPaused, track, enableSoundEffects);
}

ISound* CSoundEngine::play2D(const c8* soundFileName, bool playLooped, bool startPaused, bool track,
                             E_STREAM_MODE streamMode, bool enableSoundEffects) {
    if (!soundFileName)
        return nullptr;
    // Held over lookup and adding, so no other thread can add the name in between. streamMode
    // applies just to a newly added source; an existing one keeps its mode.
    Guard g(*Lock);
    ISoundSource* source = getSoundSource(soundFileName, false);
    if (!source)
        source = addSoundSourceFromFile(soundFileName, streamMode, false);
    return play2D(source, playLooped, startPaused, track, enableSoundEffects);
}

ISound* CSoundEngine::play3D(ISoundSource* source, vec3df position, bool playLooped, bool startPaused, bool track,
                             bool enableSoundEffects) {
    return play(source, true, position, playLooped, startPaused, track, enableSoundEffects);
}

ISound* CSoundEngine::play3D(const c8* soundFileName, vec3df position, bool playLooped, bool startPaused, bool track,
                             E_STREAM_MODE streamMode, bool enableSoundEffects) {
    if (!soundFileName)
        return nullptr;
    Guard g(*Lock);
    ISoundSource* source = getSoundSource(soundFileName, false);
    if (!source)
        source = addSoundSourceFromFile(soundFileName, streamMode, false);
    return play3D(source, position, playLooped, startPaused, track, enableSoundEffects);
}

ISound* CSoundEngine::playMusic(const c8*, bool) {
    logMessage("playMusic() is not implemented in this version, yet. Sorry");
    return nullptr;
}

void CSoundEngine::stopAllSounds() {
    Guard g(*Lock);
    // Stopped before the list is cleared, so callers that hold a sound see it finished.
    for (auto& sound : PlayingSounds)
        sound->stop();
    PlayingSounds.clear();
}

void CSoundEngine::setAllSoundsPaused(bool paused) {
    Guard g(*Lock);
    for (auto& sound : PlayingSounds)
        sound->setIsPaused(paused);
}

bool CSoundEngine::isCurrentlyPlaying(ISoundSource* source) {
    Guard g(*Lock);
    // A paused sound counts as playing here, unlike in hasPlayingSounds.
    for (auto& sound : PlayingSounds)
        if (sound->getSoundSource() == source && !sound->isFinished())
            return true;
    return false;
}

bool CSoundEngine::isCurrentlyPlaying(const c8* soundName) {
    Guard g(*Lock);
    ISoundSource* source = findSource(soundName, nullptr);
    return source && isCurrentlyPlaying(source);
}

// ---------------------------------------------------------------------------------------------
// Settings and listener

void CSoundEngine::setSoundVolume(f32 volume) {
    Guard g(*Lock);
    // std::clamp would let NaN through, and updateMix multiplies by this value.
    if (!std::isfinite(volume))
        return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    const bool changed = volume != Listener.MasterVolume;
    Listener.MasterVolume = volume;
    // Without an update thread the new volume is applied to the sounds at once; update() locks
    // again, which the recursive mutex allows.
    if (changed && !isMultiThreaded())
        update();
}

f32 CSoundEngine::getSoundVolume() {
    Guard g(*Lock);
    return Listener.MasterVolume;
}

void CSoundEngine::setListenerPosition(const vec3df& position, const vec3df& lookDirection, const vec3df&,
                                       const vec3df& upVector) {
    Guard g(*Lock);
    Listener.Position = position;
    Listener.LookDirection = lookDirection;
    Listener.UpVector = upVector;
}

vec3df CSoundEngine::getListenerPosition() {
    Guard g(*Lock);
    return Listener.Position;
}

vec3df CSoundEngine::getListenerLookDirection() {
    Guard g(*Lock);
    return Listener.LookDirection;
}

void CSoundEngine::setDefault3DSoundMinDistance(f32 minDistance) {
    Guard g(*Lock);
    // Negative values and NaN are ignored. Sounds already playing keep their distance; it applies
    // to 3D sounds started later whose source sets none.
    if (minDistance >= 0)
        Default3DMinDistance = minDistance;
}
f32 CSoundEngine::getDefault3DSoundMinDistance() {
    Guard g(*Lock);
    return Default3DMinDistance;
}
void CSoundEngine::setDefault3DSoundMaxDistance(f32 maxDistance) {
    Guard g(*Lock);
    // Unlike the minimum, 0 is refused too.
    if (maxDistance > 0)
        Default3DMaxDistance = maxDistance;
}
f32 CSoundEngine::getDefault3DSoundMaxDistance() {
    Guard g(*Lock);
    return Default3DMaxDistance;
}
void CSoundEngine::setRolloffFactor(f32 rolloff) {
    Guard g(*Lock);
    if (std::isfinite(rolloff))
        Listener.RolloffFactor = std::clamp(rolloff, 0.0f, 10.0f);
}
void CSoundEngine::setDopplerEffectParameters(f32, f32) {}

} // namespace sonvale
