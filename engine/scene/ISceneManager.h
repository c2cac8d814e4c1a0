// ISceneManager: the owner and painter of one scene graph, and the service point of a scene:
// active camera, node lookup, deletion queue, mesh cache and loaders, node, animator and
// selector factories, collision queries, lights, colours and input routing. The implementation
// is also the graph's root node (getRootSceneNode).
#pragma once

#include "ESceneNodeTypes.h"
#include "IReferenceCounted.h"
#include "SColor.h"
#include "dimension2d.h"
#include "krxArray.h"
#include "krxString.h"
#include "vector3d.h"

namespace krx {

struct SEvent;

namespace io {
class IReadFile;
class IWriteFile;
class IFileSystem;
class IAttributes;
} // namespace io

namespace gui {
class IGUIEnvironment;
class ICursorControl;
class IGUIFont;
} // namespace gui

namespace video {
class IVideoDriver;
class ITexture;
class IImage;
class SMaterial;
} // namespace video

namespace scene {

class IAnimatedMesh;
class IMesh;
class IMeshCache;
class IMeshLoader;
class IMeshWriter;
class IMeshManipulator;
class ISceneNode;
class ICameraSceneNode;
class IMeshSceneNode;
class IAnimatedMeshSceneNode;
class ILightSceneNode;
class IBillboardSceneNode;
class IDummyTransformationSceneNode;
class ISceneNodeAnimator;
class ISceneNodeAnimatorCollisionResponse;
class ISceneNodeFactory;
class ISceneNodeAnimatorFactory;
class ISceneCollisionManager;
class ITriangleSelector;
class IMetaTriangleSelector;

// Key binding of a first-person camera: an action (0 forward, 1 backward, 2 strafe left,
// 3 strafe right, 4 jump) and a virtual-key code.
struct SKeyMap {
    s32 Action = 0;
    s32 KeyCode = 0;
};

// Optional object called by drawScene between the shadow and the transparent passes.
class ISceneDrawHook {
public:
    virtual ~ISceneDrawHook() = default;
    virtual void onDraw(video::IVideoDriver* driver) = 0;
};

class ISceneManager : public virtual IReferenceCounted {
public:
    // ---- meshes ---------------------------------------------------------------------------
    // The cached mesh of the file's name, or the mesh loaded from it (then cached); null and a
    // logged error when the file cannot be opened or no loader reads it.
    virtual IAnimatedMesh* getMesh(io::IReadFile* file) = 0;
    virtual IAnimatedMesh* getMesh(const c8* fileName) = 0;

    virtual IMeshCache* getMeshCache() = 0;
    virtual video::IVideoDriver* getVideoDriver() = 0;
    virtual gui::IGUIEnvironment* getGUIEnvironment() = 0;

    // ---- node factories -------------------------------------------------------------------
    // Each builds a node under parent (the root when null), drops the creation reference and
    // returns the node, borrowed; null when the kind is not available. Kinds the player never
    // creates may answer null.
    virtual ISceneNode* addVolumeLightSceneNode(ISceneNode* parent = nullptr, s32 id = -1, u32 subdivU = 32,
                                                u32 subdivV = 32, core::SColor foot = core::SColor(51, 0, 230, 180),
                                                core::SColor tail = core::SColor(0, 0, 0, 0),
                                                const core::vector3df& position = core::vector3df(0, 0, 0),
                                                const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                                const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
    virtual IMeshSceneNode* addCubeSceneNode(f32 size = 10.0f, ISceneNode* parent = nullptr, s32 id = -1,
                                             const core::vector3df& position = core::vector3df(0, 0, 0),
                                             const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                             const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
    virtual IMeshSceneNode* addSphereSceneNode(f32 radius = 5.0f, s32 polyCount = 16, ISceneNode* parent = nullptr,
                                               s32 id = -1, const core::vector3df& position = core::vector3df(0, 0, 0),
                                               const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                               const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
    // Null for a null mesh unless alsoAddIfMeshPointerZero is set.
    virtual IAnimatedMeshSceneNode* addAnimatedMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent = nullptr,
                                                             s32 id = -1,
                                                             const core::vector3df& position = core::vector3df(0, 0, 0),
                                                             const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                                             const core::vector3df& scale = core::vector3df(1, 1, 1),
                                                             bool alsoAddIfMeshPointerZero = false) = 0;
    // Null for a null mesh unless alsoAddIfMeshPointerZero is set.
    virtual IMeshSceneNode* addMeshSceneNode(IMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
                                             const core::vector3df& position = core::vector3df(0, 0, 0),
                                             const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                             const core::vector3df& scale = core::vector3df(1, 1, 1),
                                             bool alsoAddIfMeshPointerZero = false) = 0;
    virtual ISceneNode* addWaterSurfaceSceneNode(IMesh* mesh, f32 waveHeight = 2.0f, f32 waveSpeed = 300.0f,
                                                 f32 waveLength = 10.0f, ISceneNode* parent = nullptr, s32 id = -1,
                                                 const core::vector3df& position = core::vector3df(0, 0, 0),
                                                 const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                                 const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
    virtual ISceneNode* addOctTreeSceneNode(IAnimatedMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
                                            s32 minimalPolysPerNode = 512, bool alsoAddIfMeshPointerZero = false) = 0;
    virtual ISceneNode* addOctTreeSceneNode(IMesh* mesh, ISceneNode* parent = nullptr, s32 id = -1,
                                            s32 minimalPolysPerNode = 256, bool alsoAddIfMeshPointerZero = false) = 0;
    // The new camera becomes the active camera.
    virtual ICameraSceneNode* addCameraSceneNode(ISceneNode* parent = nullptr,
                                                 const core::vector3df& position = core::vector3df(0, 0, 0),
                                                 const core::vector3df& lookAt = core::vector3df(0, 0, 100),
                                                 s32 id = -1) = 0;
    // A camera with the orbit controller; becomes the active camera.
    virtual ICameraSceneNode* addCameraSceneNodeMaya(ISceneNode* parent = nullptr, f32 rotateSpeed = -1500.0f,
                                                     f32 zoomSpeed = 200.0f, f32 translationSpeed = 1500.0f,
                                                     s32 id = -1) = 0;
    // A camera with the first-person controller; becomes the active camera. A null key map
    // gives the default bindings.
    virtual ICameraSceneNode* addCameraSceneNodeFPS(ISceneNode* parent = nullptr, f32 rotateSpeed = 100.0f,
                                                    f32 moveSpeed = 0.5f, s32 id = -1, const SKeyMap* keyMapArray = nullptr,
                                                    s32 keyMapSize = 0, bool noVerticalMovement = false,
                                                    f32 jumpSpeed = 0.0f) = 0;
    virtual ILightSceneNode* addLightSceneNode(ISceneNode* parent = nullptr,
                                               const core::vector3df& position = core::vector3df(0, 0, 0),
                                               core::SColorf color = core::SColorf(1.0f, 1.0f, 1.0f),
                                               f32 radius = 100.0f, s32 id = -1) = 0;
    virtual IBillboardSceneNode* addBillboardSceneNode(ISceneNode* parent = nullptr,
                                                       const core::dimension2d<f32>& size = core::dimension2d<f32>(10.0f, 10.0f),
                                                       const core::vector3df& position = core::vector3df(0, 0, 0),
                                                       s32 id = -1, core::SColor colorTop = core::SColor(0xFFFFFFFF),
                                                       core::SColor colorBottom = core::SColor(0xFFFFFFFF)) = 0;
    virtual ISceneNode* addSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom, video::ITexture* left,
                                           video::ITexture* right, video::ITexture* front, video::ITexture* back,
                                           ISceneNode* parent = nullptr, s32 id = -1) = 0;
    virtual ISceneNode* addSkyDomeSceneNode(video::ITexture* texture, u32 horiRes = 16, u32 vertRes = 8,
                                            f32 texturePercentage = 0.9f, f32 spherePercentage = 2.0f,
                                            ISceneNode* parent = nullptr, s32 id = -1) = 0;
    virtual ISceneNode* addParticleSystemSceneNode(bool withDefaultEmitter = true, ISceneNode* parent = nullptr,
                                                   s32 id = -1, const core::vector3df& position = core::vector3df(0, 0, 0),
                                                   const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                                   const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
    // Logs "Could not load terrain, because file could not be opened." when the file is missing.
    virtual ISceneNode* addTerrainSceneNode(const c8* heightMapFileName, ISceneNode* parent = nullptr, s32 id = -1,
                                            const core::vector3df& position = core::vector3df(0, 0, 0),
                                            const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                            const core::vector3df& scale = core::vector3df(1, 1, 1),
                                            core::SColor vertexColor = core::SColor(255, 255, 255, 255),
                                            s32 maxLOD = 5, s32 smoothFactor = 0, bool addAlsoIfHeightmapEmpty = false) = 0;
    virtual ISceneNode* addTerrainSceneNode(io::IReadFile* heightMapFile, ISceneNode* parent = nullptr, s32 id = -1,
                                            const core::vector3df& position = core::vector3df(0, 0, 0),
                                            const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                            const core::vector3df& scale = core::vector3df(1, 1, 1),
                                            core::SColor vertexColor = core::SColor(255, 255, 255, 255),
                                            s32 maxLOD = 5, s32 smoothFactor = 0, bool addAlsoIfHeightmapEmpty = false) = 0;
    virtual ISceneNode* addQuake3SceneNode(IMesh* meshBuffer, const void* shader, ISceneNode* parent = nullptr,
                                           s32 id = -1) = 0;
    virtual ISceneNode* addEmptySceneNode(ISceneNode* parent = nullptr, s32 id = -1) = 0;
    virtual IDummyTransformationSceneNode* addDummyTransformationSceneNode(ISceneNode* parent = nullptr,
                                                                           s32 id = -1) = 0;
    virtual ISceneNode* addTextSceneNode(gui::IGUIFont* font, const wchar_t* text,
                                         core::SColor color = core::SColor(100, 255, 255, 255),
                                         ISceneNode* parent = nullptr,
                                         const core::vector3df& position = core::vector3df(0, 0, 0), s32 id = -1) = 0;
    virtual ISceneNode* addBillboardTextSceneNode(gui::IGUIFont* font, const wchar_t* text, ISceneNode* parent = nullptr,
                                                  const core::dimension2d<f32>& size = core::dimension2d<f32>(10.0f, 10.0f),
                                                  const core::vector3df& position = core::vector3df(0, 0, 0),
                                                  s32 id = -1, core::SColor colorTop = core::SColor(0xFFFFFFFF),
                                                  core::SColor colorBottom = core::SColor(0xFFFFFFFF)) = 0;

    // ---- generated meshes (cached under name; an existing name returns the cached mesh) ----
    virtual IAnimatedMesh* addHillPlaneMesh(const c8* name, const core::dimension2d<f32>& tileSize,
                                            const core::dimension2d<u32>& tileCount, const video::SMaterial* material = nullptr,
                                            f32 hillHeight = 0.0f,
                                            const core::dimension2d<f32>& countHills = core::dimension2d<f32>(0.0f, 0.0f),
                                            const core::dimension2d<f32>& textureRepeatCount = core::dimension2d<f32>(1.0f, 1.0f)) = 0;
    virtual IAnimatedMesh* addTerrainMesh(const c8* meshName, video::IImage* texture, video::IImage* heightmap,
                                          const core::dimension2d<f32>& stretchSize = core::dimension2d<f32>(10.0f, 10.0f),
                                          f32 maxHeight = 200.0f,
                                          const core::dimension2d<s32>& defaultVertexBlockSize = core::dimension2d<s32>(64, 64)) = 0;
    virtual IAnimatedMesh* addArrowMesh(const c8* name, core::SColor vtxColor0 = core::SColor(0xFFFFFFFF),
                                        core::SColor vtxColor1 = core::SColor(0xFFFFFFFF), u32 tesselationCylinder = 4,
                                        u32 tesselationCone = 8, f32 height = 1.0f, f32 cylinderHeight = 0.6f,
                                        f32 widthCylinder = 0.05f, f32 widthCone = 0.3f) = 0;
    virtual IAnimatedMesh* addSphereMesh(const c8* name, f32 radius = 5.0f, u32 polyCountX = 16,
                                         u32 polyCountY = 16) = 0;

    // ---- the graph ----------------------------------------------------------------------------
    virtual ISceneNode* getRootSceneNode() = 0;

    // Depth-first, pre-order searches from start (the root when null), the start node first;
    // the first match or null. Names compare exactly; ESNT_ANY matches every node.
    virtual ISceneNode* findNodeById(s32 id, ISceneNode* start = nullptr) = 0;
    virtual ISceneNode* findNodeByName(const c8* name, ISceneNode* start = nullptr) = 0;
    virtual ISceneNode* findNodeByType(u32 type, ISceneNode* start = nullptr) = 0;
    // Appends every node of that type (in search order) to outNodes.
    virtual void collectNodesByType(u32 type, core::array<ISceneNode*>& outNodes, ISceneNode* start = nullptr) = 0;

    virtual ICameraSceneNode* getActiveCamera() = 0;
    // Releases the old active camera and adds a reference to the new one (may be null).
    virtual void setActiveCamera(ICameraSceneNode* camera) = 0;

    virtual void setShadowColor(core::SColor color = core::SColor(150, 0, 0, 0)) = 0;
    virtual core::SColor getShadowColor() const = 0;

    // Enrols node in a render pass (E_SCENE_NODE_RENDER_PASS) for this frame; false when the
    // node is culled, already registered as a camera, or the pass is unknown.
    virtual bool registerForPass(ISceneNode* node, s32 pass = ESNRP_AUTOMATIC) = 0;

    // Animates, registers and draws the whole scene; hook (may be null) runs between the
    // shadow and the transparent passes.
    virtual void drawScene(ISceneDrawHook* hook = nullptr) = 0;

    // ---- animator factories (each takes its start time from the virtual timer) --------------
    virtual ISceneNodeAnimator* createRotationAnimator(const core::vector3df& rotationPerSecond) = 0;
    virtual ISceneNodeAnimator* createFlyCircleAnimator(const core::vector3df& center = core::vector3df(0, 0, 0),
                                                        f32 radius = 100.0f, f32 speed = 0.001f,
                                                        const core::vector3df& direction = core::vector3df(0, 1, 0)) = 0;
    virtual ISceneNodeAnimator* createFlyStraightAnimator(const core::vector3df& startPoint,
                                                          const core::vector3df& endPoint, u32 timeForWay,
                                                          bool loop = false) = 0;
    virtual ISceneNodeAnimator* createTextureAnimator(const core::array<video::ITexture*>& textures,
                                                      s32 timePerFrame, bool loop = true) = 0;
    // The node is deleted timeMs milliseconds from now.
    virtual ISceneNodeAnimator* createDeleteAnimator(u32 timeMs) = 0;
    virtual ISceneNodeAnimatorCollisionResponse* createCollisionResponseAnimator(
        ITriangleSelector* world, ISceneNode* node, const core::vector3df& ellipsoidRadius = core::vector3df(30, 60, 30),
        const core::vector3df& gravityPerSecond = core::vector3df(0, -10.0f, 0),
        const core::vector3df& ellipsoidTranslation = core::vector3df(0, 0, 0), f32 slidingValue = 0.0005f) = 0;
    virtual ISceneNodeAnimator* createFollowSplineAnimator(s32 startTime, const core::array<core::vector3df>& points,
                                                           f32 speed = 1.0f, f32 tightness = 0.5f) = 0;

    // ---- triangle selectors (create*: the caller owns the result) ----------------------------
    virtual ITriangleSelector* createTriangleSelector(IMesh* mesh, ISceneNode* node) = 0;
    virtual ITriangleSelector* createTriangleSelectorFromBoundingBox(ISceneNode* node) = 0;
    virtual ITriangleSelector* createOctTreeTriangleSelector(IMesh* mesh, ISceneNode* node,
                                                             s32 minimalPolysPerNode = 32) = 0;
    virtual IMetaTriangleSelector* createMetaTriangleSelector() = 0;
    virtual ITriangleSelector* createTerrainTriangleSelector(ISceneNode* node, s32 levelOfDetail = 0) = 0;

    // Adds a reference to loader and appends it; loaders added later are asked first.
    virtual void addMeshLoader(IMeshLoader* loader) = 0;

    virtual ISceneCollisionManager* getCollisionManager() = 0;
    // The video driver's mesh manipulator.
    virtual IMeshManipulator* getMeshManipulator() = 0;

    // Queues node for removal from its parent at the end of the next drawScene (adds a
    // reference until then). Duplicates are not checked.
    virtual void queueForDeletion(ISceneNode* node) = 0;

    // Offers an input event to the active camera, then to the registered event receivers;
    // true when one consumed it.
    virtual bool postInputEvent(const SEvent& event) = 0;

    // Removes every node under the root, clears the active camera and the event receivers.
    virtual void clear() = 0;

    // Statistics ("culled", "calls", "drawn") and switches of the manager.
    virtual io::IAttributes* getParameters() = 0;
    // The pass being drawn (E_SCENE_NODE_RENDER_PASS); ESNRP_NONE outside drawScene.
    virtual s32 getCurrentPass() const = 0;

    // ---- factory registries ---------------------------------------------------------------
    virtual ISceneNodeFactory* getDefaultNodeFactory() = 0;
    // Adds a reference to factory and appends it.
    virtual void registerNodeFactory(ISceneNodeFactory* factory) = 0;
    virtual u32 getNodeFactoryCount() const = 0;
    // Null beyond the count.
    virtual ISceneNodeFactory* getNodeFactory(u32 index) = 0;
    virtual ISceneNodeAnimatorFactory* getDefaultAnimatorFactory() = 0;
    // Adds a reference to factory and appends it.
    virtual void registerAnimatorFactory(ISceneNodeAnimatorFactory* factory) = 0;
    virtual u32 getAnimatorFactoryCount() const = 0;
    // Null beyond the count.
    virtual ISceneNodeAnimatorFactory* getAnimatorFactory(u32 index) = 0;
    // Name of a node type code from the node factories (last registered first), or null.
    virtual const c8* getNodeTypeName(u32 type) = 0;
    // A node of that type name under parent (the root when null) from the first node factory
    // (last registered first) that makes one, or null. The node is borrowed.
    virtual ISceneNode* createNodeByTypeName(const c8* typeName, ISceneNode* parent = nullptr) = 0;

    // A new manager (owned by the caller) sharing driver, file system, cursor control, GUI
    // environment, mesh cache and mesh loaders; with cloneContent the root and its subtree are
    // copied into it.
    virtual ISceneManager* createSceneManagerCopy(bool cloneContent = false) = 0;

    // ---- engine scene files ----------------------------------------------------------------
    virtual bool saveScene(const c8* fileName) = 0;
    virtual bool saveScene(io::IWriteFile* file) = 0;
    virtual bool loadScene(const c8* fileName) = 0;
    virtual bool loadScene(io::IReadFile* file) = 0;

    // A writer for an engine mesh format (caller owns it), or null.
    virtual IMeshWriter* createMeshWriter(s32 type) = 0;

    // ---- lights, colours, time --------------------------------------------------------------
    virtual void setAmbientLight(const core::SColorf& ambientColor) = 0;
    virtual const core::SColorf& getAmbientLight() const = 0;
    virtual void setBackgroundColor(core::SColor color) = 0;
    virtual core::SColor getBackgroundColor() const = 0;
    // Virtual time of the first drawScene, 0 before it.
    virtual u32 getFirstFrameTime() const = 0;

    // ---- input receivers ---------------------------------------------------------------------
    // Registers a behaviour that reacts to input; returns its index (the existing one when it
    // is registered already).
    virtual s32 addEventReceiver(ISceneNodeAnimator* animator) = 0;
    // Releases and removes every entry of animator.
    virtual void removeEventReceiver(ISceneNodeAnimator* animator) = 0;

    // Name of an animator type from the animator factories (first registered first), or null.
    virtual const c8* getAnimatorTypeName(s32 type) = 0;
};

} // namespace scene
} // namespace krx
