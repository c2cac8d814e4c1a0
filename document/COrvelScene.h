// COrvelScene: one scene of a document: a name and its own scene manager (a copy of the main one
// sharing its mesh cache), whose root holds the scene's node tree. COrvel3DScene adds a default
// camera and a group of kept values; COrvelPanoramaScene a textured cube with hotspots.
// Scenes read and write themselves as the content of a scene chunk after its kind.
#pragma once

#include "IOrvelSerializationSupport.h"
#include "IReferenceCounted.h"
#include "RefPtr.h"
#include "krxArray.h"
#include "krxString.h"
#include "vector3d.h"

namespace krx {
namespace gui {
class ICursorControl;
}
namespace video {
class ITexture;
}
namespace scene {

class COrvelNodeRecord;
class COrvelTypeTable;
struct SOrvelNodeKind;
class ISceneManager;
class ISceneNode;

// Scene kinds as stored at the start of a scene chunk.
enum EOrvelSceneKind : s32 {
    EOSK_3D = 0,
    EOSK_PANORAMA = 1
};

class COrvelScene : public virtual IReferenceCounted, public IOrvelSerializationSupport {
public:
    // A scene over manager (grabbed; may be null). Node kinds and behaviours come from types
    // (null: the process-wide table); cursor (may be null) goes to the behaviours that need it.
    explicit COrvelScene(ISceneManager* manager, const COrvelTypeTable* types = nullptr,
                         gui::ICursorControl* cursor = nullptr);
    ~COrvelScene() override;

    COrvelScene(const COrvelScene&) = delete;
    COrvelScene& operator=(const COrvelScene&) = delete;

    const core::stringc& getName() const { return Name; }
    void setName(const core::stringc& name) { Name = name; }

    // The scene's own manager (borrowed); its root node is the scene's root.
    ISceneManager* getSceneManager() const { return SceneManager.get(); }

    // EOSK_3D for plain and 3D scenes, EOSK_PANORAMA for panoramas.
    virtual s32 getSceneType() const { return EOSK_3D; }

    // Removes every node of the scene.
    virtual void rebuild();

    // Writes the scene's content (without the chunk header and kind).
    void writeToDocument(COrvelSerializer* writer) override;

    // Reads the content of a scene chunk after its kind, settings included.
    void readFromDocument(COrvelDeserializer* reader) override { readFromDocument(reader, false); }

    // As above; with skipSettings the name, background colour and the kind's own settings are
    // read over and left as they are.
    virtual void readFromDocument(COrvelDeserializer* reader, bool skipSettings);

protected:
    // The scene base chunk, when it comes next: name and background colour. Steps back over any
    // other chunk header so that the caller's loop reads it.
    void readSceneBase(COrvelDeserializer* reader, bool skipSettings);
    void writeSceneBase(COrvelSerializer* writer) const;

    // The node tree chunk: the root record and its subtree.
    void readNodeTree(COrvelDeserializer* reader);
    void writeNodeTree(COrvelSerializer* writer) const;

    const COrvelTypeTable* getTypes() const { return Types; }

    core::stringc Name;
    RefPtr<ISceneManager> SceneManager;

private:
    const COrvelTypeTable* Types;
    gui::ICursorControl* Cursor;
};

class COrvel3DScene : public COrvelScene {
public:
    using COrvelScene::COrvelScene;
    using COrvelScene::readFromDocument;

    s32 getSceneType() const override { return EOSK_3D; }

    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader, bool skipSettings) override;

    // Where the player puts its camera when the scene has no active camera node.
    core::vector3df DefaultCameraPosition = core::vector3df(0, 0, 0);
    core::vector3df DefaultCameraTarget = core::vector3df(0, 0, 0);

    // Values the authoring tool keeps with the scene; stored and written back unchanged.
    s32 Setting1 = 4;
    s32 Setting2 = 256;
    s32 Setting3 = 1000;
    f32 Setting4 = 0.8f;
    s32 Setting5 = 1;
    bool Flag1 = false;
    bool Flag2 = true;
    bool Flag3 = true; // not stored
};

class COrvelPanoramaScene : public COrvelScene {
public:
    explicit COrvelPanoramaScene(ISceneManager* manager, const COrvelTypeTable* types = nullptr,
                                 gui::ICursorControl* cursor = nullptr);
    using COrvelScene::readFromDocument;
    ~COrvelPanoramaScene() override;

    s32 getSceneType() const override { return EOSK_PANORAMA; }

    // Empties the scene and builds the panorama cube: a document mesh node at the origin owning
    // a mesh of six faces 100 units wide. Without a mesh node kind only the scene is emptied.
    void rebuild() override;

    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader, bool skipSettings) override;

    video::ITexture* getPanoramaTexture() const { return PanoramaTexture.get(); }
    // Grabs texture (may be null) and drops the old one.
    void setPanoramaTexture(video::ITexture* texture);

    // The cube's mesh node and the hotspot nodes, as found after the node tree was read.
    ISceneNode* getCubeNode() const { return CubeNode.get(); }
    const core::array<ISceneNode*>& getHotspots() const { return Hotspots; }

    s32 CubeSizeX = 32;
    s32 CubeSizeY = 32;
    s32 ViewValue1 = 1;
    s32 ViewValue2 = 100;
    bool ViewFlag = true;

private:
    // Finds the cube and the hotspots in the tree.
    void collectNodes();
    // Hands the cube mesh to node, a new node of the mesh node kind, as its own mesh.
    static void giveOwnedMesh(const SOrvelNodeKind& kind, ISceneNode* node);
    void dropNodes();

    RefPtr<video::ITexture> PanoramaTexture;
    RefPtr<ISceneNode> CubeNode;
    core::array<ISceneNode*> Hotspots; // one reference each
};

} // namespace scene
} // namespace krx
