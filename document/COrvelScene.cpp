// Scenes: the scene base chunk, the node tree, and the 3D and panorama kinds with their own chunks.
#include "COrvelScene.h"

#include "CMeshBuffer.h"
#include "COrvelDeserializer.h"
#include "COrvelMemoryWriteFile.h"
#include "COrvelMeshRecord.h"
#include "COrvelNodeRecord.h"
#include "COrvelSerializer.h"
#include "COrvelTextureReference.h"
#include "COrvelTypeTable.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ITexture.h"
#include "SMesh.h"

namespace krx {
namespace scene {

// ---------------------------------------------------------------------------------------------
// Base

COrvelScene::COrvelScene(ISceneManager* manager, const COrvelTypeTable* types, gui::ICursorControl* cursor)
    : SceneManager(RefPtr<ISceneManager>::grab(manager)), Types(types), Cursor(cursor) {
    setDebugName("COrvelScene");
}

COrvelScene::~COrvelScene() = default;

void COrvelScene::rebuild() {
    if (SceneManager)
        SceneManager->clear();
}

// Takes the scene base chunk only if it comes next. The header of another chunk is handed back, so
// the caller's loop meets that chunk as its first and a document without a base chunk can still be
// read. With skipSettings the content is passed over, and the name and background colour stay as
// they are.
void COrvelScene::readSceneBase(COrvelDeserializer* reader, bool skipSettings) {
    const u16 id = reader->readChunkHeader();
    if (id != EOC_SCENE_BASE) {
        reader->unreadChunkHeader();
        return;
    }
    const long end = reader->getChunkEnd();
    core::stringc name;
    // When this returns false, the scene keeps the name it has.
    const bool named = reader->readString(name);
    const core::SColor background = reader->readColor();
    if (!skipSettings) {
        if (named)
            Name = name;
        if (SceneManager)
            SceneManager->setBackgroundColor(background);
    }
    reader->seek(end);
}

void COrvelScene::writeSceneBase(COrvelSerializer* writer) const {
    writer->beginChunk(EOC_SCENE_BASE);
    writer->writeString(Name);
    // Without a manager colour 0 is written, so the chunk still holds a string and a colour as
    // readSceneBase expects.
    writer->writeColor(SceneManager ? SceneManager->getBackgroundColor() : core::SColor(0));
    writer->endChunk(EOC_SCENE_BASE);
}

void COrvelScene::readNodeTree(COrvelDeserializer* reader) {
    // Without a manager there is no root to attach nodes to; the calling loop then seeks past the
    // chunk.
    if (!SceneManager)
        return;
    COrvelNodeRecord(Types, Cursor).readNodeTree(reader, SceneManager->getRootSceneNode(), SceneManager.get());
}

void COrvelScene::writeNodeTree(COrvelSerializer* writer) const {
    // The chunk is written even without a manager. It is then empty, and reading it back makes no
    // nodes.
    writer->beginChunk(EOC_NODE_TREE);
    if (SceneManager)
        COrvelNodeRecord(Types, Cursor).writeNode(writer, SceneManager->getRootSceneNode(), SceneManager.get());
    writer->endChunk(EOC_NODE_TREE);
}

void COrvelScene::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    writeSceneBase(writer);
    writeNodeTree(writer);
}

void COrvelScene::readFromDocument(COrvelDeserializer* reader, bool skipSettings) {
    if (!reader)
        return;
    // Has to come before readSceneBase, which reads a header of its own and so makes getChunkEnd
    // answer for the inner chunk. The loop would otherwise stop at the end of the base chunk.
    const long end = reader->getChunkEnd();
    readSceneBase(reader, skipSettings);
    while (!reader->isAtEnd() && reader->getPos() < end) {
        const u16 id = reader->readChunkHeader();
        const long chunkEnd = reader->getChunkEnd();
        // Chunks of other kinds are passed over, so this reader can also take the base and node
        // tree from a record written by one of the derived scenes.
        if (id == EOC_NODE_TREE)
            readNodeTree(reader);
        reader->seek(chunkEnd);
    }
}

// ---------------------------------------------------------------------------------------------
// 3D scene

void COrvel3DScene::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    writeSceneBase(writer);

    // The values of this scene kind go into chunks of their own, which lets
    // COrvelScene::readFromDocument step over them. The node tree is written last, but the reading
    // loop accepts these chunks in a different order too.
    writer->beginChunk(EOC_3D_SCENE_VECTORS);
    writer->writeVector3(DefaultCameraPosition);
    writer->writeVector3(DefaultCameraTarget);
    writer->endChunk(EOC_3D_SCENE_VECTORS);

    writer->beginChunk(EOC_3D_SCENE_SETTINGS);
    writer->writeInt(Setting1);
    writer->writeInt(Setting2);
    writer->writeInt(Setting3);
    writer->writeFloat(Setting4);
    writer->writeInt(Setting5);
    writer->writeBool(Flag1);
    writer->writeBool(Flag2);
    writer->endChunk(EOC_3D_SCENE_SETTINGS);

    writeNodeTree(writer);
}

void COrvel3DScene::readFromDocument(COrvelDeserializer* reader, bool skipSettings) {
    if (!reader)
        return;
    const long end = reader->getChunkEnd();
    readSceneBase(reader, skipSettings);
    while (!reader->isAtEnd() && reader->getPos() < end) {
        const u16 id = reader->readChunkHeader();
        const long chunkEnd = reader->getChunkEnd();
        switch (id) {
        case EOC_NODE_TREE: readNodeTree(reader); break;
        case EOC_3D_SCENE_SETTINGS:
            // Leaving without reading is enough, since the seek after the switch passes over the
            // content. The node tree is read whatever skipSettings says.
            if (skipSettings)
                break;
            // The values have no tags, so they are read in the order and with the types
            // writeToDocument uses.
            Setting1 = reader->readInt();
            Setting2 = reader->readInt();
            Setting3 = reader->readInt();
            Setting4 = reader->readFloat();
            Setting5 = reader->readInt();
            Flag1 = reader->readBool();
            Flag2 = reader->readBool();
            break;
        case EOC_3D_SCENE_VECTORS:
            if (skipSettings)
                break;
            DefaultCameraPosition = reader->readVector3();
            DefaultCameraTarget = reader->readVector3();
            break;
        default: break;
        }
        reader->seek(chunkEnd);
    }
}

// ---------------------------------------------------------------------------------------------
// Panorama scene

namespace {

// Half the edge of the panorama cube.
constexpr f32 PANORAMA_CUBE_SCALE = 50.0f;

// One face of the unit cube: four corners in drawing order and the normal pointing inwards,
// so that the faces are seen from the cube's centre.
struct SCubeFace {
    // Each coordinate is -1 or 1, in units of half the cube's edge; createPanoramaCube scales
    // them.
    f32 Corners[4][3];
    f32 Normal[3];
};

// On the four side faces the first two corners are the upper ones, with y = 1, so the v = 0 edge
// of the texture lies at the top.
constexpr SCubeFace CUBE_FACES[6] = {
    {{{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}, {0, 0, -1}},     // front (+Z)
    {{{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}}, {0, 0, 1}},  // back (-Z)
    {{{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}}, {-1, 0, 0}},     // right (+X)
    {{{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}}, {1, 0, 0}},  // left (-X)
    {{{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {0, -1, 0}},     // top (+Y)
    {{{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}}, {0, 1, 0}}}; // bottom (-Y)

// Entry i belongs to corner i of a face: corner 0 gets (0, 0) and corner 2 gets (1, 1), so a face
// shows the whole texture once. Reordering the corners means reordering these as well.
constexpr f32 FACE_TCOORDS[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// Two triangles that share the diagonal from corner 0 to corner 2. The numbers start at 0 for
// every face because each face has its own buffer.
constexpr u16 FACE_INDICES[6] = {0, 1, 2, 0, 2, 3};

// Builds one buffer of four vertices and six indices per face, so that each face can have its own
// material. The caller owns the returned mesh.
SMesh* createPanoramaCube() {
    SMesh* mesh = new SMesh();
    for (const SCubeFace& face : CUBE_FACES) {
        RefPtr<SMeshBuffer> buffer = RefPtr<SMeshBuffer>::adopt(new SMeshBuffer());
        const core::vector3df normal(face.Normal[0], face.Normal[1], face.Normal[2]);
        for (u32 i = 0; i < 4; ++i) {
            // Corner (-1, 1, 1) becomes (-50, 50, 50), so the cube reaches from -50 to 50 on each
            // axis.
            const core::vector3df pos =
                core::vector3df(face.Corners[i][0], face.Corners[i][1], face.Corners[i][2]) * PANORAMA_CUBE_SCALE;
            buffer->Vertices.push_back(video::S3DVertex(pos, normal, core::SColor(0xFFFFFFFF),
                                                        core::vector2df(FACE_TCOORDS[i][0], FACE_TCOORDS[i][1])));
        }
        for (u16 index : FACE_INDICES)
            buffer->Indices.push_back(index);
        buffer->recomputeBoundingBox();
        // The mesh keeps its own reference; the local one ends with this round of the loop.
        mesh->addMeshBuffer(buffer.get());
    }
    mesh->recomputeBoundingBox();
    return mesh;
}

} // namespace

COrvelPanoramaScene::COrvelPanoramaScene(ISceneManager* manager, const COrvelTypeTable* types,
                                         gui::ICursorControl* cursor)
    : COrvelScene(manager, types, cursor) {}

// Hotspots holds plain pointers whose references are counted by hand, so they have to be released
// explicitly.
COrvelPanoramaScene::~COrvelPanoramaScene() { dropNodes(); }

void COrvelPanoramaScene::setPanoramaTexture(video::ITexture* texture) { PanoramaTexture.resetGrab(texture); }

// Gives up the scene's references but does not take the nodes out of the tree. The list is cleared
// afterwards, so a second call releases nothing twice.
void COrvelPanoramaScene::dropNodes() {
    CubeNode.reset();
    for (u32 i = 0; i < Hotspots.size(); ++i)
        Hotspots[i]->releaseReference();
    Hotspots.clear();
}

// Looks up the cube and the hotspots in the manager's tree, because reading a node tree creates
// nodes without setting these members. The old references are dropped first, so repeated calls
// neither lengthen the list nor count a node twice. Without a manager both stay empty.
void COrvelPanoramaScene::collectNodes() {
    dropNodes();
    if (!SceneManager)
        return;
    CubeNode.resetGrab(SceneManager->findNodeByType(ESNT_ORVEL_MESH));
    SceneManager->collectNodesByType(ESNT_ORVEL_HOTSPOT, Hotspots);
    // Pairs with the release in dropNodes, and keeps a listed hotspot alive even if it leaves the
    // tree.
    for (u32 i = 0; i < Hotspots.size(); ++i)
        Hotspots[i]->addReference();
}

// Empties the scene and puts one new cube at the origin. The base call clears the manager, and
// dropNodes then gives up the references to the former nodes. If there is no manager, the table
// has no mesh kind or Create gives nothing, the scene is left without a cube node.
void COrvelPanoramaScene::rebuild() {
    COrvelScene::rebuild();
    dropNodes();
    if (!SceneManager)
        return;
    // The same fallback as in COrvelNodeRecord, so the cube is made by the same table as nodes
    // read from a document.
    const COrvelTypeTable& types = getTypes() ? *getTypes() : COrvelTypeTable::getDocumentTypes();
    const SOrvelNodeKind* kind = types.findNodeKind(ESNT_ORVEL_MESH);
    if (!kind)
        return;
    ISceneNode* root = SceneManager->getRootSceneNode();
    // The id -1 is also the default in SOrvelNodeCommon.
    RefPtr<ISceneNode> node = RefPtr<ISceneNode>::adopt(kind->Create(root, SceneManager.get(), -1, core::vector3df(0, 0, 0)));
    if (!node)
        return;
    node->setRotation(core::vector3df(0, 0, 0));
    node->setScale(core::vector3df(1, 1, 1));
    root->addChild(node.get());
    giveOwnedMesh(*kind, node.get());
    CubeNode = node;
}

void COrvelPanoramaScene::giveOwnedMesh(const SOrvelNodeKind& kind, ISceneNode* node) {
    // The mesh node kind takes a mesh of its own from its payload, so the cube is handed over as
    // one: the node's default switches followed by the mesh chunk.
    RefPtr<SMesh> mesh = RefPtr<SMesh>::adopt(createPanoramaCube());
    // Has to outlive the file and reader below, which work on its bytes. Locals are destroyed in
    // reverse order, so declaring it ahead of them ensures that.
    RefPtr<io::COrvelMemoryWriteFile> bytes = RefPtr<io::COrvelMemoryWriteFile>::adopt(new io::COrvelMemoryWriteFile());
    {
        // The block ends the writer's use of the bytes before data refers to them; a later write
        // could make the vector grow and move its memory.
        RefPtr<COrvelSerializer> writer = RefPtr<COrvelSerializer>::adopt(new COrvelSerializer(bytes.get()));
        writer->setKeepNames(true);
        writer->beginChunk(EOC_NODE_PAYLOAD);
        // The box and the four switches have no tags. Their order has to match what the payload
        // code of the mesh kind reads, so both sides must change together.
        writer->writeBox(mesh->getBoundingBox());
        writer->writeBool(false); // read-only materials
        writer->writeBool(true);
        writer->writeBool(true);  // collision
        writer->writeBool(true);  // occludes light
        writer->beginChunk(EOC_MESH);
        // writeMesh writes the content of a mesh chunk without its header, so the chunk is opened
        // and closed around it.
        COrvelMeshRecord::writeMesh(writer.get(), mesh.get());
        writer->endChunk(EOC_MESH);
        writer->endChunk(EOC_NODE_PAYLOAD);
    }
    const std::vector<u8>& data = bytes->getBytes();
    RefPtr<io::IReadFile> file = RefPtr<io::IReadFile>::adopt(
        io::openMemoryFile(data.data(), static_cast<long>(data.size()), "panorama cube", false));
    RefPtr<COrvelDeserializer> reader = RefPtr<COrvelDeserializer>::adopt(new COrvelDeserializer(file.get()));
    // Besides checking the id, this makes getChunkEnd describe the payload, the state in which
    // readNode also calls the payload code.
    if (reader->readChunkHeader() != EOC_NODE_PAYLOAD)
        return;
    // The same choice as for nodes read from a document: first the kind's function, then the
    // node's own interface.
    if (kind.ReadPayload)
        kind.ReadPayload(node, reader.get());
    else if (auto* payload = dynamic_cast<IOrvelSerializationSupport*>(node))
        payload->readFromDocument(reader.get());
}

void COrvelPanoramaScene::writeToDocument(COrvelSerializer* writer) {
    if (!writer)
        return;
    writeSceneBase(writer);

    // The size and view values are written without tags, in the order the cases of
    // readFromDocument take them.
    writer->beginChunk(EOC_PANORAMA_CUBE_SIZE);
    writer->writeInt(CubeSizeX);
    writer->writeInt(CubeSizeY);
    writer->endChunk(EOC_PANORAMA_CUBE_SIZE);

    writer->beginChunk(EOC_PANORAMA_VIEW);
    writer->writeInt(ViewValue1);
    writer->writeInt(ViewValue2);
    writer->writeBool(ViewFlag);
    writer->endChunk(EOC_PANORAMA_VIEW);

    writer->beginChunk(EOC_PANORAMA_TEXTURE);
    COrvelTextureReference::write(writer, PanoramaTexture.get());
    writer->endChunk(EOC_PANORAMA_TEXTURE);

    writeNodeTree(writer);
}

// Here skipSettings affects the base chunk alone; the cube size, view values and texture are read
// either way.
void COrvelPanoramaScene::readFromDocument(COrvelDeserializer* reader, bool skipSettings) {
    if (!reader)
        return;
    const long end = reader->getChunkEnd();
    readSceneBase(reader, skipSettings);
    while (!reader->isAtEnd() && reader->getPos() < end) {
        const u16 id = reader->readChunkHeader();
        const long chunkEnd = reader->getChunkEnd();
        switch (id) {
        case EOC_NODE_TREE:
            readNodeTree(reader);
            // Has to follow readNodeTree, because the nodes it looks for do not exist before.
            // Otherwise CubeNode and Hotspots would still refer to the nodes from before the read.
            collectNodes();
            break;
        case EOC_PANORAMA_CUBE_SIZE:
            CubeSizeX = reader->readInt();
            CubeSizeY = reader->readInt();
            break;
        case EOC_PANORAMA_VIEW:
            ViewValue1 = reader->readInt();
            ViewValue2 = reader->readInt();
            ViewFlag = reader->readBool();
            break;
        case EOC_PANORAMA_TEXTURE:
            // Without a manager there is no driver to find the texture with, so null is passed on
            // as the driver.
            setPanoramaTexture(
                COrvelTextureReference::readTexture(reader, SceneManager ? SceneManager->getVideoDriver() : nullptr));
            break;
        default: break;
        }
        reader->seek(chunkEnd);
    }
}

} // namespace scene
} // namespace krx
