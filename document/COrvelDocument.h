// COrvelDocument: what the player plays: the scenes in file order, the start scene's index, the
// settings (the title names the window), the document's script and the files it embeds. It
// loads itself from one read file and writes itself back in the same layout. Every scene gets
// its own scene manager, a copy of the main one that shares its mesh cache.
#pragma once

#include <functional>

#include "COrvelEmbeddedFiles.h"
#include "IReferenceCounted.h"
#include "RefPtr.h"
#include "SDocumentSettings.h"
#include "krxArray.h"
#include "krxString.h"

namespace krx {
namespace gui {
class ICursorControl;
}
namespace io {
class IReadFile;
class IWriteFile;
} // namespace io
namespace scene {

class COrvelScene;
class COrvelTypeTable;
class IAnimatedMesh;
class ISceneManager;

// Results of COrvelDocument::load.
enum EOrvelLoadResult : s32 {
    EOLR_LOADED = 0,
    EOLR_NEWER_VERSION = 1,   // the file's format version is newer than this reader's
    EOLR_NOT_A_DOCUMENT = 2,  // wrong magic, or the first chunk is not the document chunk
    EOLR_NO_FILE = 3
};

// What a document reads into. Every member may be null; what is missing is then left out
// (no scene manager: scenes are read without nodes and embedded files are only kept).
struct SOrvelDocumentServices {
    // The main scene manager (grabbed): the scenes' managers are copies of it, embedded textures
    // go to its video driver and embedded animated meshes to its mesh cache.
    ISceneManager* SceneManager = nullptr;
    // Handed to the behaviours that need it (borrowed).
    gui::ICursorControl* CursorControl = nullptr;
    // Where embedded sounds go (borrowed).
    IOrvelSoundSourceSink* Sounds = nullptr;
    // The node kinds and behaviour types; null: the process-wide table (borrowed).
    const COrvelTypeTable* Types = nullptr;
    // Reads an embedded animated mesh record; empty: such entries are only kept.
    std::function<IAnimatedMesh*(COrvelDeserializer* reader, u32 size)> ReadAnimatedMesh;
};

class COrvelDocument : public virtual IReferenceCounted {
public:
    // An empty document with default settings over services.
    explicit COrvelDocument(const SOrvelDocumentServices& services = SOrvelDocumentServices());
    ~COrvelDocument() override;

    COrvelDocument(const COrvelDocument&) = delete;
    COrvelDocument& operator=(const COrvelDocument&) = delete;

    // Loads the document from file (EOrvelLoadResult). The embedded files are registered first,
    // then the settings, script, start index and scenes are read; a damaged file loads what can
    // be read. On results 1 to 3 the document stays empty. Embedded files keep a reference to
    // file so that save can write their bytes again without holding copies.
    s32 load(io::IReadFile* file);

    // Writes the document: header, the document chunk (start index, settings, scenes, script),
    // the embedded files and the closing value. file must seek backwards. False when a write
    // failed or an embedded file could not be read back in full.
    bool save(io::IWriteFile* file) const;

    // The name of the file loaded last (set when a load succeeds).
    const core::stringc& getFileName() const { return FileName; }

    s32 getSceneCount() const { return static_cast<s32>(Scenes.size()); }
    // The scene at index (borrowed), or null outside 0..count-1.
    COrvelScene* getScene(s32 index) const;
    // The first scene named name exactly, or null.
    COrvelScene* findScene(const c8* name) const;
    // The scene at the start index, or null when it selects none.
    COrvelScene* getStartScene() const;

    s32 getStartSceneIndex() const { return StartSceneIndex; }
    void setStartSceneIndex(s32 index) { StartSceneIndex = index; }

    // A new empty scene of kind (EOrvelSceneKind) over a copy of the main scene manager, named
    // name and appended to the scenes; borrowed, or null for an unknown kind.
    COrvelScene* addScene(s32 kind, const c8* name);

    const SDocumentSettings& getSettings() const { return Settings; }
    SDocumentSettings& getSettings() { return Settings; }

    const core::stringc& getScript() const { return Script; }
    void setScript(const core::stringc& text) { Script = text; }

    // The files the document carries; entries added here are written by save.
    const COrvelEmbeddedFiles& getEmbeddedFiles() const { return EmbeddedFiles; }
    COrvelEmbeddedFiles& getEmbeddedFiles() { return EmbeddedFiles; }

    const SOrvelDocumentServices& getServices() const { return Services; }

private:
    // Back to the state after construction.
    void reset();
    // A scene of kind over a new copy of the main manager, or null for an unknown kind.
    COrvelScene* createScene(s32 kind) const;
    void readEmbeddedFiles(COrvelDeserializer* reader);
    void readDocumentChunk(COrvelDeserializer* reader);

    SOrvelDocumentServices Services;
    RefPtr<ISceneManager> MainSceneManager;

    core::stringc FileName;
    core::array<COrvelScene*> Scenes; // one reference each
    s32 StartSceneIndex = -1;
    SDocumentSettings Settings;
    core::stringc Script;
    COrvelEmbeddedFiles EmbeddedFiles;
};

} // namespace scene
} // namespace krx
