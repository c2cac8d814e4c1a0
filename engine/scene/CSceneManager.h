// CSceneManager: the scene manager and, at the same time, the root node of its scene graph.
// Each frame drawScene animates the tree, lets visible nodes enrol in render passes and draws
// the passes camera, light, sky box, solid (sorted by texture), shadow, transparent (farthest
// first) and overlay, then frees the nodes queued for deletion. It also answers node lookups,
// keeps the mesh cache (shared with its copies), the node and animator factories, the active
// camera and the input receivers. Passes live in CSceneManagerPasses.cpp.
#pragma once

#include <cstdint>

#include "IAttributes.h"
#include "IFileSystem.h"
#include "IMeshCache.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ITimer.h"
#include "IVideoDriver.h"
#include "RefPtr.h"

namespace krx {
namespace scene {

class CSceneCollisionManager;

// Being its own root node, the manager is the default starting point for lookups and the default
// parent for new nodes. Among its raw pointers, the active camera, loaders, factories, queued
// nodes and receivers are counted by hand: whatever stores one adds a reference, and whatever
// removes it must release it. The GUI environment and cursor control are not counted.
class CSceneManager : public ISceneManager, public ISceneNode {
public:
    // The cursor control and GUI environment are borrowed and must outlive the manager; the
    // driver, file system, mesh cache (created when null) and timer are referenced. Without a
    // timer the virtual time is always 0.
    CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem, gui::ICursorControl* cursorControl,
                  IMeshCache* meshCache = nullptr, gui::IGUIEnvironment* guiEnvironment = nullptr,
                  ITimer* timer = nullptr);
    ~CSceneManager() override;

    // ---- ISceneManager --------------------------------------------------------------------
    IAnimatedMesh* getMesh(io::IReadFile* file) override;
    // Returns a borrowed mesh, or null when the name is null, the file cannot be opened or no
    // loader yields a mesh. Add a reference to keep the mesh independently of the cache.
    IAnimatedMesh* getMesh(const c8* fileName) override;
    // Not null after construction, as the constructor creates a cache when it gets none.
    IMeshCache* getMeshCache() override;
    video::IVideoDriver* getVideoDriver() override;
    gui::IGUIEnvironment* getGUIEnvironment() override;

    // Returns null whatever is passed, as do the other factories for node kinds that are not built
    // here, so callers have to test the result.
    ISceneNode* addVolumeLightSceneNode(ISceneNode* parent, s32 id, u32 subdivU, u32 subdivV, core::SColor foot,
                                        core::SColor tail, const core::vector3df& position,
                                        const core::vector3df& rotation, const core::vector3df& scale) override;
    IMeshSceneNode* addCubeSceneNode(f32 size, ISceneNode* parent, s32 id, const core::vector3df& position,
                                     const core::vector3df& rotation, const core::vector3df& scale) override;
    IMeshSceneNode* addSphereSceneNode(f32 radius, s32 polyCount, ISceneNode* parent, s32 id,
                                       const core::vector3df& position, const core::vector3df& rotation,
                                       const core::vector3df& scale) override;
    IAnimatedMeshSceneNode* addAnimatedMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent, s32 id,
                                                     const core::vector3df& position,
                                                     const core::vector3df& rotation, const core::vector3df& scale,
                                                     bool alsoAddIfMeshPointerZero) override;
    // Returns null for a null mesh unless alsoAddIfMeshPointerZero is set. A null parent means the
    // root, as for the other factories that build nodes.
    IMeshSceneNode* addMeshSceneNode(IMesh* mesh, ISceneNode* parent, s32 id, const core::vector3df& position,
                                     const core::vector3df& rotation, const core::vector3df& scale,
                                     bool alsoAddIfMeshPointerZero) override;
    ISceneNode* addWaterSurfaceSceneNode(IMesh* mesh, f32 waveHeight, f32 waveSpeed, f32 waveLength,
                                         ISceneNode* parent, s32 id, const core::vector3df& position,
                                         const core::vector3df& rotation, const core::vector3df& scale) override;
    ISceneNode* addOctTreeSceneNode(IAnimatedMesh* mesh, ISceneNode* parent, s32 id, s32 minimalPolysPerNode,
                                    bool alsoAddIfMeshPointerZero) override;
    ISceneNode* addOctTreeSceneNode(IMesh* mesh, ISceneNode* parent, s32 id, s32 minimalPolysPerNode,
                                    bool alsoAddIfMeshPointerZero) override;
    // Has a side effect beyond adding the node: the new camera becomes the active one. To keep the
    // former view, call setActiveCamera again afterwards.
    ICameraSceneNode* addCameraSceneNode(ISceneNode* parent, const core::vector3df& position,
                                         const core::vector3df& lookAt, s32 id) override;
    ICameraSceneNode* addCameraSceneNodeMaya(ISceneNode* parent, f32 rotateSpeed, f32 zoomSpeed,
                                             f32 translationSpeed, s32 id) override;
    // keyMapArray should hold keyMapSize entries; a size of zero or less hands the controller a
    // count of 0. The camera becomes active as with addCameraSceneNode.
    ICameraSceneNode* addCameraSceneNodeFPS(ISceneNode* parent, f32 rotateSpeed, f32 moveSpeed, s32 id,
                                            const SKeyMap* keyMapArray, s32 keyMapSize, bool noVerticalMovement,
                                            f32 jumpSpeed) override;
    ILightSceneNode* addLightSceneNode(ISceneNode* parent, const core::vector3df& position, core::SColorf color,
                                       f32 radius, s32 id) override;
    IBillboardSceneNode* addBillboardSceneNode(ISceneNode* parent, const core::dimension2d<f32>& size,
                                               const core::vector3df& position, s32 id, core::SColor colorTop,
                                               core::SColor colorBottom) override;
    ISceneNode* addSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom, video::ITexture* left,
                                   video::ITexture* right, video::ITexture* front, video::ITexture* back,
                                   ISceneNode* parent, s32 id) override;
    ISceneNode* addSkyDomeSceneNode(video::ITexture* texture, u32 horiRes, u32 vertRes, f32 texturePercentage,
                                    f32 spherePercentage, ISceneNode* parent, s32 id) override;
    ISceneNode* addParticleSystemSceneNode(bool withDefaultEmitter, ISceneNode* parent, s32 id,
                                           const core::vector3df& position, const core::vector3df& rotation,
                                           const core::vector3df& scale) override;
    ISceneNode* addTerrainSceneNode(const c8* heightMapFileName, ISceneNode* parent, s32 id,
                                    const core::vector3df& position, const core::vector3df& rotation,
                                    const core::vector3df& scale, core::SColor vertexColor, s32 maxLOD,
                                    s32 smoothFactor, bool addAlsoIfHeightmapEmpty) override;
    ISceneNode* addTerrainSceneNode(io::IReadFile* heightMapFile, ISceneNode* parent, s32 id,
                                    const core::vector3df& position, const core::vector3df& rotation,
                                    const core::vector3df& scale, core::SColor vertexColor, s32 maxLOD,
                                    s32 smoothFactor, bool addAlsoIfHeightmapEmpty) override;
    ISceneNode* addQuake3SceneNode(IMesh* meshBuffer, const void* shader, ISceneNode* parent, s32 id) override;
    ISceneNode* addEmptySceneNode(ISceneNode* parent, s32 id) override;
    IDummyTransformationSceneNode* addDummyTransformationSceneNode(ISceneNode* parent, s32 id) override;
    ISceneNode* addTextSceneNode(gui::IGUIFont* font, const wchar_t* text, core::SColor color, ISceneNode* parent,
                                 const core::vector3df& position, s32 id) override;
    ISceneNode* addBillboardTextSceneNode(gui::IGUIFont* font, const wchar_t* text, ISceneNode* parent,
                                          const core::dimension2d<f32>& size, const core::vector3df& position,
                                          s32 id, core::SColor colorTop, core::SColor colorBottom) override;

    // Only looks name up in the mesh cache; the shape parameters are ignored. The result is null
    // for a null name or one that is not cached, and the three mesh generators below behave alike.
    IAnimatedMesh* addHillPlaneMesh(const c8* name, const core::dimension2d<f32>& tileSize,
                                    const core::dimension2d<u32>& tileCount, const video::SMaterial* material,
                                    f32 hillHeight, const core::dimension2d<f32>& countHills,
                                    const core::dimension2d<f32>& textureRepeatCount) override;
    IAnimatedMesh* addTerrainMesh(const c8* meshName, video::IImage* texture, video::IImage* heightmap,
                                  const core::dimension2d<f32>& stretchSize, f32 maxHeight,
                                  const core::dimension2d<s32>& defaultVertexBlockSize) override;
    IAnimatedMesh* addArrowMesh(const c8* name, core::SColor vtxColor0, core::SColor vtxColor1,
                                u32 tesselationCylinder, u32 tesselationCone, f32 height, f32 cylinderHeight,
                                f32 widthCylinder, f32 widthCone) override;
    IAnimatedMesh* addSphereMesh(const c8* name, f32 radius, u32 polyCountX, u32 polyCountY) override;

    // The result is this same object, so it lives exactly as long as the manager and must not be
    // deleted as a separate node.
    ISceneNode* getRootSceneNode() override;
    // The start node is itself a candidate, and a null start means the whole scene. The result is
    // borrowed and null when nothing matches; this holds for the three find methods.
    ISceneNode* findNodeById(s32 id, ISceneNode* start) override;
    ISceneNode* findNodeByName(const c8* name, ISceneNode* start) override;
    ISceneNode* findNodeByType(u32 type, ISceneNode* start) override;
    // Appends to outNodes, so clear the array first if only the new matches are wanted. The nodes
    // are not referenced, and the pointers go stale when their nodes are destroyed.
    void collectNodesByType(u32 type, core::array<ISceneNode*>& outNodes, ISceneNode* start) override;

    // Borrowed; null before a camera is set and again after clear or removeAllChildren.
    ICameraSceneNode* getActiveCamera() override;
    // Null is allowed and leaves the scene without an active camera. The camera passed in is
    // referenced, so it need not stay in the tree.
    void setActiveCamera(ICameraSceneNode* camera) override;
    void setShadowColor(core::SColor color) override;
    core::SColor getShadowColor() const override;

    bool registerForPass(ISceneNode* node, s32 pass) override;
    // Does nothing when called again from inside a frame being drawn.
    void drawScene(ISceneDrawHook* hook) override;

    ISceneNodeAnimator* createRotationAnimator(const core::vector3df& rotationPerSecond) override;
    ISceneNodeAnimator* createFlyCircleAnimator(const core::vector3df& center, f32 radius, f32 speed,
                                                const core::vector3df& direction) override;
    ISceneNodeAnimator* createFlyStraightAnimator(const core::vector3df& startPoint, const core::vector3df& endPoint,
                                                  u32 timeForWay, bool loop) override;
    ISceneNodeAnimator* createTextureAnimator(const core::array<video::ITexture*>& textures, s32 timePerFrame,
                                              bool loop) override;
    ISceneNodeAnimator* createDeleteAnimator(u32 timeMs) override;
    // As with the other create methods that return an object, the caller owns the result and must
    // release it after handing it on.
    ISceneNodeAnimatorCollisionResponse* createCollisionResponseAnimator(ITriangleSelector* world, ISceneNode* node,
                                                                         const core::vector3df& ellipsoidRadius,
                                                                         const core::vector3df& gravityPerSecond,
                                                                         const core::vector3df& ellipsoidTranslation,
                                                                         f32 slidingValue) override;
    ISceneNodeAnimator* createFollowSplineAnimator(s32 startTime, const core::array<core::vector3df>& points,
                                                   f32 speed, f32 tightness) override;

    // Null for a null mesh. The caller owns the selector, in contrast to the nodes returned by the
    // add methods.
    ITriangleSelector* createTriangleSelector(IMesh* mesh, ISceneNode* node) override;
    ITriangleSelector* createTriangleSelectorFromBoundingBox(ISceneNode* node) override;
    ITriangleSelector* createOctTreeTriangleSelector(IMesh* mesh, ISceneNode* node, s32 minimalPolysPerNode) override;
    IMetaTriangleSelector* createMetaTriangleSelector() override;
    ITriangleSelector* createTerrainTriangleSelector(ISceneNode* node, s32 levelOfDetail) override;

    // The loader is referenced, so the caller may release its own reference afterwards. A loader
    // added later is preferred when several accept an extension.
    void addMeshLoader(IMeshLoader* loader) override;
    ISceneCollisionManager* getCollisionManager() override;
    IMeshManipulator* getMeshManipulator() override;
    // Removal is deferred: the node stays in the tree and can still be found by the lookups until
    // the queue is emptied. Use this for a node that must not vanish while the tree is being
    // walked. Null is ignored.
    void queueForDeletion(ISceneNode* node) override;
    // True when the active camera or one of the receivers consumed the event; false when nobody
    // did or nobody is there.
    bool postInputEvent(const SEvent& event) override;
    // Same as removeAllChildren. Mesh cache, loaders, factories, colours and the deletion queue
    // are left as they are.
    void clear() override;
    io::IAttributes* getParameters() override;
    s32 getCurrentPass() const override;

    ISceneNodeFactory* getDefaultNodeFactory() override;
    // Adds a reference and places the factory behind those already present, so existing indexes
    // remain valid. Null is ignored.
    void registerNodeFactory(ISceneNodeFactory* factory) override;
    u32 getNodeFactoryCount() const override;
    // Borrowed; null for an index at or past getNodeFactoryCount. Index 0 is the built-in factory.
    ISceneNodeFactory* getNodeFactory(u32 index) override;
    ISceneNodeAnimatorFactory* getDefaultAnimatorFactory() override;
    void registerAnimatorFactory(ISceneNodeAnimatorFactory* factory) override;
    u32 getAnimatorFactoryCount() const override;
    ISceneNodeAnimatorFactory* getAnimatorFactory(u32 index) override;
    const c8* getNodeTypeName(u32 type) override;
    // Null when typeName is null or no factory makes a node for it.
    ISceneNode* createNodeByTypeName(const c8* typeName, ISceneNode* parent) override;

    // The caller owns the copy. The mesh cache is shared, so a mesh loaded through one manager is
    // found by the other.
    ISceneManager* createSceneManagerCopy(bool cloneContent) override;

    // The engine's scene file format is not available: these log the cause and return false.
    bool saveScene(const c8* fileName) override;
    bool saveScene(io::IWriteFile* file) override;
    bool loadScene(const c8* fileName) override;
    bool loadScene(io::IReadFile* file) override;
    IMeshWriter* createMeshWriter(s32 type) override;

    void setAmbientLight(const core::SColorf& ambientColor) override;
    // Refers to the member itself, so a reference that is kept shows later changes and is valid
    // only as long as the manager.
    const core::SColorf& getAmbientLight() const override;
    void setBackgroundColor(core::SColor color) override;
    core::SColor getBackgroundColor() const override;
    u32 getFirstFrameTime() const override;

    // Returns the position in the receiver list, the existing one if animator is already
    // registered, or -1 for null.
    s32 addEventReceiver(ISceneNodeAnimator* animator) override;
    // Also drops the reference taken at registration, so the animator may be destroyed by this
    // call if nobody else holds it.
    void removeEventReceiver(ISceneNodeAnimator* animator) override;
    const c8* getAnimatorTypeName(s32 type) override;

    // ---- the root node -------------------------------------------------------------------
    void render() override {}
    const core::aabbox3df& getBoundingBox() const override { return RootBox; }
    // Also clears the active camera and the input receivers.
    void removeAllChildren() override;
    // "AmbientLight" (colour of floats) and "BackgroundColor" (colour).
    void writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options = nullptr) const override;
    // Attributes that are absent keep their present values, and a null in changes nothing.
    void readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options = nullptr) override;

    // ---- beyond the interface --------------------------------------------------------------
    // The virtual clock drawScene and the animator factories read; referenced, may be null.
    void setTimer(ITimer* timer);
    // Borrowed, and null when no timer was given; setTimer may release the timer behind a pointer
    // kept from here.
    ITimer* getTimer() const { return Timer.get(); }
    // True when node is refused by automatic culling against the active camera.
    bool isCulled(const ISceneNode* node) const;

private:
    // Pass list entries. The solid pass sorts by texture address, the transparent pass
    // farthest first, the light pass nearest first.
    struct STextureEntry {
        ISceneNode* Node = nullptr;
        // The address is held as an integer because comparing unrelated pointers with < has no
        // specified result in C++. The order itself carries no meaning; what counts is that nodes
        // with equal keys end up next to each other.
        uintptr_t TextureKey = 0;
        bool operator<(const STextureEntry& other) const { return TextureKey < other.TextureKey; }
    };
    struct STransparentEntry {
        ISceneNode* Node = nullptr;
        f32 Distance = 0.0f;
        // The comparison is reversed on purpose for an ascending sort: an entry at distance 12
        // counts as less than one at distance 3 and so comes first. Using < here would turn the
        // drawing order round.
        bool operator<(const STransparentEntry& other) const { return Distance > other.Distance; }
    };
    struct SLightEntry {
        ISceneNode* Node = nullptr;
        f64 Key = 0.0;
        // Plain ascending order, the opposite of STransparentEntry, so the smallest key comes
        // first.
        bool operator<(const SLightEntry& other) const { return Key < other.Key; }
    };

    // A per-frame counter in Parameters, found by name once and then by index.
    struct SStatistic {
        const c8* Name;
        // The value -1 marks a counter that has not been looked up yet; it cannot be mistaken for
        // a valid index, as those start at 0.
        s32 Index = -1;
    };

    STextureEntry makeTextureEntry(ISceneNode* node) const;
    STransparentEntry makeTransparentEntry(ISceneNode* node) const;
    SLightEntry makeLightEntry(ISceneNode* node) const;
    void addToStatistic(SStatistic& statistic, s32 amount);
    void setStatistic(SStatistic& statistic, s32 value);
    // Takes the statistic by non-const reference, which lets the index found be stored in it for
    // later calls.
    s32 statisticIndex(SStatistic& statistic);

    // Detaches and releases every queued node.
    void emptyDeletionQueue();
    // Releases every input receiver and the active camera.
    void dropCameraAndReceivers();
    // The parent a factory attaches to: parent, or the root.
    ISceneNode* parentOrRoot(ISceneNode* parent) { return parent ? parent : this; }
    // Returns 0 when there is no timer, so callers need no check of their own.
    u32 virtualTime() const;

    // Members are destroyed in reverse order of declaration, after the destructor body has run.
    // The mesh cache, declared further down, therefore gives up its reference before the driver
    // and the file system give up theirs; keep that in mind when moving these lines.
    RefPtr<video::IVideoDriver> Driver;
    RefPtr<io::IFileSystem> FileSystem;
    // Neither this pointer nor CursorControl is counted: the manager does not release them and
    // cannot notice when they go away.
    gui::IGUIEnvironment* GUIEnvironment;
    gui::ICursorControl* CursorControl;
    // Holds the creation reference. It is released by hand in the destructor, after the link back
    // to this manager has been cut.
    CSceneCollisionManager* CollisionManager = nullptr;

    // The pass lists hold plain node pointers, directly or inside small entries, so sorting or
    // copying an entry does not touch a reference count.
    core::array<ISceneNode*> CameraList;
    core::array<SLightEntry> LightList;
    core::array<ISceneNode*> ShadowNodeList;
    core::array<ISceneNode*> SkyBoxList;
    core::array<STextureEntry> SolidNodeList;
    core::array<ISceneNode*> OverlayNodeList;
    core::array<STransparentEntry> TransparentNodeList;

    // The order matters: getMesh searches from the end and stops at the first loader that accepts
    // the extension.
    core::array<IMeshLoader*> MeshLoaderList;
    // One reference per entry, and the same node may appear more than once.
    core::array<ISceneNode*> DeletionList;
    // Entry 0 is the built-in factory, placed there by the constructor; the same goes for
    // AnimatorFactoryList. Anything inserted before it would change what the default getters
    // return.
    core::array<ISceneNodeFactory*> SceneNodeFactoryList;
    core::array<ISceneNodeAnimatorFactory*> AnimatorFactoryList;
    // Each receiver appears at most once and is referenced once, which addEventReceiver ensures by
    // searching first.
    core::array<ISceneNodeAnimator*> EventReceivers;

    // Counted by hand. Change it through setActiveCamera, which keeps the references of the old
    // and the new camera in balance.
    ICameraSceneNode* ActiveCamera = nullptr;
    core::vector3df CameraWorldPosition;
    core::SColor ShadowColor = core::SColor(150, 0, 0, 0);
    core::SColorf AmbientLight = core::SColorf(0.0f, 0.0f, 0.0f, 0.0f);
    core::SColor BackgroundColor = core::SColor(128, 65, 65, 65);
    RefPtr<io::IAttributes> Parameters;
    // Filled in the constructor body and expected to be non-null from then on, as the mesh methods
    // use it unchecked.
    RefPtr<IMeshCache> MeshCache;
    s32 CurrentPass = ESNRP_NONE;
    u32 FirstFrameTime = 0;

    RefPtr<ITimer> Timer;
    // Starts as a box built from the single point at the origin; getBoundingBox returns it by
    // reference.
    core::aabbox3df RootBox = core::aabbox3df(core::vector3df(0, 0, 0));
    bool Drawing = false;
    // The braces set Name alone, and Index keeps its default of -1. Name is only a pointer, so it
    // needs a string that outlives the manager, as these literals do.
    SStatistic CulledStat{"culled"};
    SStatistic CallsStat{"calls"};
    SStatistic DrawnStat{"drawn"};
};

// A new scene manager (owned by the caller) for driver and fileSystem. cursorControl is
// borrowed and may be null; timer, when given, supplies the virtual time.
ISceneManager* createSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
                                  gui::ICursorControl* cursorControl = nullptr, ITimer* timer = nullptr);

} // namespace scene
} // namespace krx
