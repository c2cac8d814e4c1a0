// The document: loading (embedded files first, then the document chunk with its settings, script,
// start index and scenes) and writing in the same layout.
#include "COrvelDocument.h"

#include "COrvelDeserializer.h"
#include "COrvelScene.h"
#include "COrvelSerializer.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "IWriteFile.h"
#include "krxLog.h"

namespace krx {
namespace scene {

// The services are copied as plain pointers; only the scene manager also gets a reference, held by
// MainSceneManager for the document's lifetime.
COrvelDocument::COrvelDocument(const SOrvelDocumentServices& services)
    : Services(services), MainSceneManager(RefPtr<ISceneManager>::grab(services.SceneManager)) {
    setDebugName("COrvelDocument");
}

COrvelDocument::~COrvelDocument() { reset(); }

// Scenes holds raw pointers with one reference each, so they must be released before the array is
// cleared. The services and the main scene manager stay, which lets the same document load again.
void COrvelDocument::reset() {
    for (u32 i = 0; i < Scenes.size(); ++i)
        Scenes[i]->releaseReference();
    Scenes.clear();
    FileName = "";
    StartSceneIndex = -1;
    Settings = SDocumentSettings();
    Script = "";
    EmbeddedFiles.clear();
}

COrvelScene* COrvelDocument::getScene(s32 index) const {
    // Also covers the initial start index of -1, for which getStartScene therefore returns null.
    if (index < 0 || index >= getSceneCount())
        return nullptr;
    return Scenes[static_cast<u32>(index)];
}

COrvelScene* COrvelDocument::findScene(const c8* name) const {
    if (!name)
        return nullptr;
    for (u32 i = 0; i < Scenes.size(); ++i)
        if (Scenes[i]->getName() == name)
            return Scenes[i];
    return nullptr;
}

COrvelScene* COrvelDocument::getStartScene() const { return getScene(StartSceneIndex); }

// The kind is checked first so that an unknown one does not cost a scene manager copy. The new
// scene's reference passes to the caller; both callers hand it to Scenes.
COrvelScene* COrvelDocument::createScene(s32 kind) const {
    if (kind != EOSK_3D && kind != EOSK_PANORAMA)
        return nullptr;
    RefPtr<ISceneManager> manager;
    // Adopts the copy's initial reference, which is dropped again when this function returns.
    // Without a main manager the scene is built over null.
    if (MainSceneManager)
        manager.resetAdopt(MainSceneManager->createSceneManagerCopy(false));
    if (kind == EOSK_3D)
        return new COrvel3DScene(manager.get(), Services.Types, Services.CursorControl);
    return new COrvelPanoramaScene(manager.get(), Services.Types, Services.CursorControl);
}

COrvelScene* COrvelDocument::addScene(s32 kind, const c8* name) {
    COrvelScene* scene = createScene(kind);
    if (!scene)
        return nullptr;
    scene->setName(name ? name : "");
    Scenes.push_back(scene);
    return scene;
}

// ---------------------------------------------------------------------------------------------
// Loading

s32 COrvelDocument::load(io::IReadFile* file) {
    if (!file)
        return EOLR_NO_FILE;
    // Clears the old content before the header is checked, so a rejected file leaves an empty
    // document rather than the previous one.
    reset();

    RefPtr<COrvelDeserializer> reader = RefPtr<COrvelDeserializer>::adopt(new COrvelDeserializer(file));
    SOrvelHeader header;
    if (!reader->readHeader(header)) {
        os::log("Not a Quillstone document", file->getFileName(), ELL_WARNING);
        return EOLR_NOT_A_DOCUMENT;
    }
    if (!COrvelDeserializer::isReadableVersion(header.Version)) {
        core::stringc text("Document version ");
        text += header.Version;
        text += " is newer than this player reads";
        os::log(text.charData(), file->getFileName(), ELL_WARNING);
        return EOLR_NEWER_VERSION;
    }
    if (reader->readChunkHeader() != EOC_DOCUMENT) {
        os::log("Document does not begin with its document chunk", file->getFileName(), ELL_WARNING);
        return EOLR_NOT_A_DOCUMENT;
    }

    // The embedded files follow the document chunk but are needed by everything in it.
    reader->skipChunk();
    // Only a chunk directly after the document chunk is considered; with any other id there, the
    // document loads without embedded files.
    if (!reader->isAtEnd() && reader->readChunkHeader() == EOC_EMBEDDED_FILES)
        readEmbeddedFiles(reader.get());
    // Second pass over the same bytes. Reading the file header again resets the chunk tracking,
    // and reading the document chunk's header makes its end current, which readDocumentChunk picks
    // up. The results are ignored because the first pass already checked them.
    reader->seek(0);
    reader->readHeader();
    reader->readChunkHeader();

    readDocumentChunk(reader.get());
    reader.reset();

    if (StartSceneIndex > getSceneCount())
        StartSceneIndex = 0;
    FileName = file->getFileName();
    return EOLR_LOADED;
}

void COrvelDocument::readEmbeddedFiles(COrvelDeserializer* reader) {
    SOrvelEmbeddingServices embedding;
    // Without a main scene manager the driver and mesh cache keep their defaults, while the sound
    // sink and mesh reader are still passed on.
    if (MainSceneManager) {
        embedding.Driver = MainSceneManager->getVideoDriver();
        embedding.MeshCache = MainSceneManager->getMeshCache();
    }
    embedding.Sounds = Services.Sounds;
    embedding.ReadAnimatedMesh = Services.ReadAnimatedMesh;
    EmbeddedFiles.read(reader, embedding, EOrvelEmbeddedBytes::Window);
}

void COrvelDocument::readDocumentChunk(COrvelDeserializer* reader) {
    // Taken before the loop because every readChunkHeader replaces the reader's current chunk end.
    const long end = reader->getChunkEnd();
    while (!reader->isAtEnd() && reader->getPos() < end) {
        const u16 id = reader->readChunkHeader();
        // Saved for the same reason: reading a scene may open nested chunks, after which
        // getChunkEnd would no longer mean this one.
        const long chunkEnd = reader->getChunkEnd();
        switch (id) {
        case EOC_SCENE: {
            // The kind precedes the scene's own data because it decides which class is created to
            // read the rest.
            const s32 kind = reader->readInt();
            COrvelScene* scene = createScene(kind);
            // A scene of unknown kind is passed over and takes no slot, so the scenes after it get
            // lower indexes than their place in the file.
            if (!scene)
                break;
            scene->readFromDocument(reader, false);
            Scenes.push_back(scene);
            break;
        }
        case EOC_DOCUMENT_SETTINGS: {
            // Read into a fresh object so that a repeated settings chunk replaces the earlier one
            // entirely instead of mixing with it.
            SDocumentSettings settings;
            settings.read(reader);
            Settings = settings;
            break;
        }
        case EOC_SCRIPT:
            // The number before the script text is read only to reach the string; save writes 0 in
            // its place.
            reader->readUInt();
            reader->readString(Script);
            break;
        case EOC_START_SCENE_INDEX: StartSceneIndex = reader->readInt(); break;
        default: break;
        }
        // Continues at the next sibling however much of the chunk was consumed, which covers
        // unknown ids, skipped scenes and strings that were refused.
        reader->seek(chunkEnd);
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

bool COrvelDocument::save(io::IWriteFile* file) const {
    if (!file)
        return false;
    RefPtr<COrvelSerializer> writer = RefPtr<COrvelSerializer>::adopt(new COrvelSerializer(file));
    // Texture names are written as the document knows them; the embedded files are its own list.
    writer->setKeepNames(true);
    writer->setWriteMetadata(true);
    writer->writeHeader();

    writer->beginChunk(EOC_DOCUMENT);
    // Chunks must be closed in the reverse order of opening, so everything up to the script is
    // nested in the document chunk. The order of these inner chunks is free for load, which
    // dispatches on their ids, but the order of the scenes sets their indexes.
    writer->beginChunk(EOC_START_SCENE_INDEX);
    writer->writeInt(StartSceneIndex);
    writer->endChunk(EOC_START_SCENE_INDEX);

    Settings.write(writer.get());

    for (u32 i = 0; i < Scenes.size(); ++i) {
        writer->beginChunk(EOC_SCENE);
        // Must come before the scene's data, as readDocumentChunk reads the kind first.
        writer->writeInt(Scenes[i]->getSceneType());
        Scenes[i]->writeToDocument(writer.get());
        writer->endChunk(EOC_SCENE);
    }

    writer->beginChunk(EOC_SCRIPT);
    writer->writeUInt(0);
    writer->writeString(Script);
    writer->endChunk(EOC_SCRIPT);
    writer->endChunk(EOC_DOCUMENT);

    // Written right after the document chunk closes, the one place load looks for it. The result
    // is kept until the end so that the closing value is still written when an embedded file is
    // incomplete.
    const bool embeddedComplete = EmbeddedFiles.write(writer.get());

    writer->beginChunk(EOC_CLOSING_VALUE);
    writer->writeUInt(0);
    writer->endChunk(EOC_CLOSING_VALUE);

    // Only writer failures are logged here; an incomplete embedded file shows up solely in the
    // false result.
    if (!writer->isOk())
        os::log("Could not write the document", file->getFileName(), ELL_ERROR);
    return writer->isOk() && embeddedComplete;
}

} // namespace scene
} // namespace krx
