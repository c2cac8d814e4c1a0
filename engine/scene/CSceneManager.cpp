// CSceneManager: construction and teardown, meshes and loaders, node factories, lookups,
// active camera, deletion queue, input routing, factory registries, copies and attributes.
#include "CSceneManager.h"

#include <cstring>

#include "CAttributes.h"
#include "CCameraSceneNode.h"
#include "CDefaultSceneNodeAnimatorFactory.h"
#include "CDefaultSceneNodeFactory.h"
#include "CDummyTransformationSceneNode.h"
#include "CEmptySceneNode.h"
#include "CLightSceneNode.h"
#include "CMeshCache.h"
#include "CMeshSceneNode.h"
#include "CMetaTriangleSelector.h"
#include "CSceneCollisionManager.h"
#include "COctTreeTriangleSelector.h"
#include "CSceneNodeAnimatorCameraFPS.h"
#include "CSceneNodeAnimatorCollisionResponse.h"
#include "CTriangleBBSelector.h"
#include "CTriangleSelector.h"
#include "IAnimatedMesh.h"
#include "IMeshLoader.h"
#include "IReadFile.h"
#include "ISceneNodeAnimator.h"
#include "ISceneNodeAnimatorFactory.h"
#include "ISceneNodeFactory.h"
#include "krxLog.h"

namespace krx {
namespace scene {

namespace {

// Depth-first, pre-order: node itself, then its children in list order.
template <class Match> ISceneNode* findFirst(ISceneNode* node, const Match& match) {
    // The test on the node comes before its children, so the start node itself can be the result.
    // Among several matches the first in pre-order wins: the order is the start node, its first
    // child, everything below that child, and only then the second child.
    if (match(node))
        return node;
    // The list is read through a reference while the recursion runs, so match must not add or
    // remove nodes: that would change the list under the loop.
    const core::array<ISceneNode*>& children = node->getChildren();
    for (u32 i = 0; i < children.size(); ++i)
        if (ISceneNode* found = findFirst(children[i], match))
            return found;
    // Null here says only that this subtree has no match; one level up, the loop goes on with the
    // next sibling.
    return nullptr;
}

// Visits nodes in the same order as findFirst but does not stop at a match. Results are appended
// without clearing out, so earlier contents stay and repeated calls accumulate. The collected
// pointers carry no reference of their own.
void collectOfType(ISceneNode* node, u32 type, core::array<ISceneNode*>& out) {
    // ESNT_ANY accepts every node, the start node included, so collecting it from the root puts
    // the manager itself first among the new entries.
    if (type == ESNT_ANY || node->getType() == type)
        out.push_back(node);
    const core::array<ISceneNode*>& children = node->getChildren();
    for (u32 i = 0; i < children.size(); ++i)
        collectOfType(children[i], type, out);
}

} // namespace

// ---- construction ---------------------------------------------------------------------------

CSceneManager::CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
                             gui::ICursorControl* cursorControl, IMeshCache* meshCache,
                             gui::IGUIEnvironment* guiEnvironment, ITimer* timer)
    : ISceneNode(nullptr, this, -1), Driver(RefPtr<video::IVideoDriver>::grab(driver)),
      FileSystem(RefPtr<io::IFileSystem>::grab(fileSystem)), GUIEnvironment(guiEnvironment),
      CursorControl(cursorControl), Parameters(RefPtr<io::IAttributes>::adopt(new io::CAttributes(driver))),
      Timer(RefPtr<ITimer>::grab(timer)) {
    // A cache passed in gets an extra reference because the caller keeps its own. A new one is
    // adopted, since its creation reference already stands for this member; grabbing it as well
    // would leak it. Either way MeshCache is set from here on and is used without null checks.
    if (meshCache)
        MeshCache.resetGrab(meshCache);
    else
        MeshCache.resetAdopt(new CMeshCache());

    // The collision manager keeps only a borrowed pointer back to this object, which is why the
    // destructor has to detach it.
    CollisionManager = new CSceneCollisionManager(this, driver);
    // The built-in factories must be the first entries, because getDefaultNodeFactory and
    // getDefaultAnimatorFactory return index 0. The lists take over the creation references, so
    // there is no addReference here as there is in the register methods.
    SceneNodeFactoryList.push_back(new CDefaultSceneNodeFactory(this));
    AnimatorFactoryList.push_back(new CDefaultSceneNodeAnimatorFactory());
}

CSceneManager::~CSceneManager() {
    // Queued nodes hold a reference from the queue and would survive the removal of the children
    // below, so the queue has to be emptied before the tree is taken down.
    emptyDeletionQueue();
    // Nodes go first, while the services they may use on teardown are still here.
    ISceneNode::removeAllChildren();
    // This concerns animators attached to the manager in its role as root node.
    removeAllAnimators();
    // The active camera and the receivers are held by references of their own, so some can still
    // be alive after the tree is gone. Their last references may go here, while the factories and
    // the collision manager still exist.
    dropCameraAndReceivers();

    // One release per entry, matching the one reference addMeshLoader took for it; the two factory
    // lists below follow the same rule.
    for (u32 i = 0; i < MeshLoaderList.size(); ++i)
        MeshLoaderList[i]->releaseReference();
    for (u32 i = 0; i < SceneNodeFactoryList.size(); ++i)
        SceneNodeFactoryList[i]->releaseReference();
    for (u32 i = 0; i < AnimatorFactoryList.size(); ++i)
        AnimatorFactoryList[i]->releaseReference();
    if (CollisionManager) {
        // Someone else may still hold a reference to the collision manager. Detaching first makes
        // sure that it does not keep a pointer to a destroyed scene manager if it lives on.
        CollisionManager->detachSceneManager();
        CollisionManager->releaseReference();
    }
}

ISceneManager* createSceneManager(video::IVideoDriver* driver, io::IFileSystem* fileSystem,
                                  gui::ICursorControl* cursorControl, ITimer* timer) {
    // The null mesh cache makes the constructor create a private one. The result carries its
    // creation reference, which the caller has to release.
    return new CSceneManager(driver, fileSystem, cursorControl, nullptr, nullptr, timer);
}

void CSceneManager::setTimer(ITimer* timer) { Timer.resetGrab(timer); }

u32 CSceneManager::virtualTime() const { return Timer ? Timer->getTime() : 0; }

// ---- meshes ---------------------------------------------------------------------------------

IAnimatedMesh* CSceneManager::getMesh(const c8* fileName) {
    if (!fileName)
        return nullptr;
    // The lookup comes before any file access, so a cached mesh is returned even when there is no
    // file system or the file no longer exists.
    if (IAnimatedMesh* cached = MeshCache->getMeshByName(fileName))
        return cached;
    RefPtr<io::IReadFile> file;
    if (FileSystem)
        file.resetAdopt(FileSystem->openFileForReading(fileName));
    // A missing file system and a failed open both leave file empty and end in the same message.
    if (!file) {
        os::log("Could not load mesh, because file could not be opened.", fileName, ELL_ERROR);
        return nullptr;
    }
    // The overload looks in the cache again, this time under the name the file reports, and stores
    // the mesh under that name. The two lookups differ when the file reports another name than the
    // one passed in.
    return getMesh(file.get());
}

IAnimatedMesh* CSceneManager::getMesh(io::IReadFile* file) {
    // A file without a name is refused, because the name serves both as the cache key and to
    // choose a loader.
    if (!file || !file->getFileName())
        return nullptr;
    const c8* name = file->getFileName();
    if (IAnimatedMesh* cached = MeshCache->getMeshByName(name))
        return cached;

    // The lower-case copy is used only for the extension test; the cache keeps the name as the
    // file gives it. "House.OBJ" is offered to loaders as "house.obj" but stored as "House.OBJ".
    core::stringc lowerName(name);
    lowerName.toLowerCase();

    IAnimatedMesh* mesh = nullptr;
    // Loaders are asked from the last registered to the first, so a later one takes precedence for
    // an extension both accept. Counting i down to 1 and indexing with i - 1 keeps the unsigned
    // counter from wrapping: three loaders give indexes 2, 1, 0.
    for (u32 i = MeshLoaderList.size(); i > 0; --i) {
        IMeshLoader* loader = MeshLoaderList[i - 1];
        if (!loader->isALoadableFileExtension(lowerName.charData()))
            continue;
        // The loader has to start at the beginning even if the caller has already read from the
        // file.
        file->seek(0);
        mesh = loader->createMesh(file);
        // Only the first loader that accepts the extension gets a try. If it returns null, earlier
        // registered loaders are not asked, and the failure is logged below with the same message
        // as an unknown extension.
        break;
    }

    if (!mesh) {
        os::log("Could not load mesh, file format seems to be unsupported", name, ELL_ERROR);
        return nullptr;
    }
    MeshCache->addMesh(name, mesh);
    // Gives up the reference from createMesh, leaving the mesh to the cache. This must follow
    // addMesh: released earlier, the mesh could be destroyed before it is stored. The caller
    // receives a borrowed pointer.
    mesh->releaseReference();
    os::log("Loaded mesh", name, ELL_INFORMATION);
    return mesh;
}

IMeshCache* CSceneManager::getMeshCache() { return MeshCache.get(); }
video::IVideoDriver* CSceneManager::getVideoDriver() { return Driver.get(); }
gui::IGUIEnvironment* CSceneManager::getGUIEnvironment() { return GUIEnvironment; }

void CSceneManager::addMeshLoader(IMeshLoader* loader) {
    if (!loader)
        return;
    // There is no check for duplicates: a loader added twice has two entries and two references,
    // and the destructor releases both.
    loader->addReference();
    MeshLoaderList.push_back(loader);
}

IMeshManipulator* CSceneManager::getMeshManipulator() { return Driver ? Driver->getMeshManipulator() : nullptr; }

ISceneCollisionManager* CSceneManager::getCollisionManager() { return CollisionManager; }

// ---- node factories -------------------------------------------------------------------------
// Each factory hands the new node to its parent and returns it borrowed.

IMeshSceneNode* CSceneManager::addMeshSceneNode(IMesh* mesh, ISceneNode* parent, s32 id,
                                                const core::vector3df& position, const core::vector3df& rotation,
                                                const core::vector3df& scale, bool alsoAddIfMeshPointerZero) {
    // Without a mesh a node is made only on request; otherwise the caller gets null and the tree
    // is unchanged.
    if (!mesh && !alsoAddIfMeshPointerZero)
        return nullptr;
    auto* node = new CMeshSceneNode(mesh, parentOrRoot(parent), this, id, position, rotation, scale);
    // The creation reference is dropped at once, so that the parent is what keeps the node alive.
    // A caller that wants the node to outlive its removal from the tree must add a reference of
    // its own. The other factories that build nodes do the same.
    node->releaseReference();
    return node;
}

ICameraSceneNode* CSceneManager::addCameraSceneNode(ISceneNode* parent, const core::vector3df& position,
                                                    const core::vector3df& lookAt, s32 id) {
    auto* camera = new CCameraSceneNode(parentOrRoot(parent), this, id, position, lookAt);
    // A new camera becomes active at once, replacing the current one. The manager thereby holds a
    // reference to it besides the one of the parent, so the camera stays valid even when it is
    // taken out of the tree.
    setActiveCamera(camera);
    camera->releaseReference();
    return camera;
}

// The orbit controller is not part of this library; this makes the plain camera, active, so
// that a scene can still be viewed.
ICameraSceneNode* CSceneManager::addCameraSceneNodeMaya(ISceneNode* parent, f32 /*rotateSpeed*/, f32 /*zoomSpeed*/,
                                                        f32 /*translationSpeed*/, s32 id) {
    // The three speeds have no effect; the camera starts at the origin and looks at (0, 0, 100).
    return addCameraSceneNode(parent, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), id);
}

ICameraSceneNode* CSceneManager::addCameraSceneNodeFPS(ISceneNode* parent, f32 rotateSpeed, f32 moveSpeed, s32 id,
                                                       const SKeyMap* keyMapArray, s32 keyMapSize,
                                                       bool noVerticalMovement, f32 jumpSpeed) {
    // This already attaches the camera and makes it active; what is left is to give it the
    // controller.
    ICameraSceneNode* camera = addCameraSceneNode(parent, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100), id);
    if (!camera)
        return nullptr;
    // A negative keyMapSize must not reach the unsigned parameter: -1 would turn into 4294967295
    // keys. Zero and below are therefore passed as 0.
    auto* controller = new CSceneNodeAnimatorCameraFPS(CursorControl, rotateSpeed, moveSpeed, jumpSpeed, keyMapArray,
                                                       keyMapSize > 0 ? static_cast<u32>(keyMapSize) : 0u,
                                                       noVerticalMovement);
    camera->addAnimator(controller);
    // The camera keeps the controller through addAnimator, so the creation reference is no longer
    // needed.
    controller->releaseReference();
    return camera;
}

ILightSceneNode* CSceneManager::addLightSceneNode(ISceneNode* parent, const core::vector3df& position,
                                                  core::SColorf color, f32 radius, s32 id) {
    auto* light = new CLightSceneNode(parentOrRoot(parent), this, id, position, color, radius);
    light->releaseReference();
    return light;
}

ISceneNode* CSceneManager::addEmptySceneNode(ISceneNode* parent, s32 id) {
    auto* node = new CEmptySceneNode(parentOrRoot(parent), this, id);
    node->releaseReference();
    return node;
}

IDummyTransformationSceneNode* CSceneManager::addDummyTransformationSceneNode(ISceneNode* parent, s32 id) {
    auto* node = new CDummyTransformationSceneNode(parentOrRoot(parent), this, id);
    node->releaseReference();
    return node;
}

// Node kinds the player never creates: not available.
ISceneNode* CSceneManager::addVolumeLightSceneNode(ISceneNode*, s32, u32, u32, core::SColor, core::SColor,
                                                   const core::vector3df&, const core::vector3df&,
                                                   const core::vector3df&) {
    return nullptr;
}
IMeshSceneNode* CSceneManager::addCubeSceneNode(f32, ISceneNode*, s32, const core::vector3df&,
                                                const core::vector3df&, const core::vector3df&) {
    return nullptr;
}
IMeshSceneNode* CSceneManager::addSphereSceneNode(f32, s32, ISceneNode*, s32, const core::vector3df&,
                                                  const core::vector3df&, const core::vector3df&) {
    return nullptr;
}
IAnimatedMeshSceneNode* CSceneManager::addAnimatedMeshSceneNode(IAnimatedMesh*, ISceneNode*, s32,
                                                                const core::vector3df&, const core::vector3df&,
                                                                const core::vector3df&, bool) {
    return nullptr;
}
ISceneNode* CSceneManager::addWaterSurfaceSceneNode(IMesh*, f32, f32, f32, ISceneNode*, s32, const core::vector3df&,
                                                    const core::vector3df&, const core::vector3df&) {
    return nullptr;
}
ISceneNode* CSceneManager::addOctTreeSceneNode(IAnimatedMesh*, ISceneNode*, s32, s32, bool) { return nullptr; }
ISceneNode* CSceneManager::addOctTreeSceneNode(IMesh*, ISceneNode*, s32, s32, bool) { return nullptr; }
IBillboardSceneNode* CSceneManager::addBillboardSceneNode(ISceneNode*, const core::dimension2d<f32>&,
                                                          const core::vector3df&, s32, core::SColor, core::SColor) {
    return nullptr;
}
ISceneNode* CSceneManager::addSkyBoxSceneNode(video::ITexture*, video::ITexture*, video::ITexture*, video::ITexture*,
                                              video::ITexture*, video::ITexture*, ISceneNode*, s32) {
    return nullptr;
}
ISceneNode* CSceneManager::addSkyDomeSceneNode(video::ITexture*, u32, u32, f32, f32, ISceneNode*, s32) {
    return nullptr;
}
ISceneNode* CSceneManager::addParticleSystemSceneNode(bool, ISceneNode*, s32, const core::vector3df&,
                                                      const core::vector3df&, const core::vector3df&) {
    return nullptr;
}
ISceneNode* CSceneManager::addTerrainSceneNode(const c8* heightMapFileName, ISceneNode* parent, s32 id,
                                               const core::vector3df& position, const core::vector3df& rotation,
                                               const core::vector3df& scale, core::SColor vertexColor, s32 maxLOD,
                                               s32 smoothFactor, bool addAlsoIfHeightmapEmpty) {
    RefPtr<io::IReadFile> file;
    if (FileSystem && heightMapFileName)
        file.resetAdopt(FileSystem->openFileForReading(heightMapFileName));
    // This decides only whether a missing file is logged. When the flag lets the call go on, the
    // overload below returns null as well, so no path yields a node.
    if (!file && !addAlsoIfHeightmapEmpty) {
        os::log("Could not load terrain, because file could not be opened.", heightMapFileName, ELL_ERROR);
        return nullptr;
    }
    return addTerrainSceneNode(file.get(), parent, id, position, rotation, scale, vertexColor, maxLOD, smoothFactor,
                               addAlsoIfHeightmapEmpty);
}
ISceneNode* CSceneManager::addTerrainSceneNode(io::IReadFile*, ISceneNode*, s32, const core::vector3df&,
                                               const core::vector3df&, const core::vector3df&, core::SColor, s32, s32,
                                               bool) {
    return nullptr;
}
ISceneNode* CSceneManager::addQuake3SceneNode(IMesh*, const void*, ISceneNode*, s32) { return nullptr; }
ISceneNode* CSceneManager::addTextSceneNode(gui::IGUIFont*, const wchar_t*, core::SColor, ISceneNode*,
                                            const core::vector3df&, s32) {
    return nullptr;
}
ISceneNode* CSceneManager::addBillboardTextSceneNode(gui::IGUIFont*, const wchar_t*, ISceneNode*,
                                                     const core::dimension2d<f32>&, const core::vector3df&, s32,
                                                     core::SColor, core::SColor) {
    return nullptr;
}

// Generated meshes: not available; a mesh already cached under the name is still returned.
IAnimatedMesh* CSceneManager::addHillPlaneMesh(const c8* name, const core::dimension2d<f32>&,
                                               const core::dimension2d<u32>&, const video::SMaterial*, f32,
                                               const core::dimension2d<f32>&, const core::dimension2d<f32>&) {
    return name ? MeshCache->getMeshByName(name) : nullptr;
}
IAnimatedMesh* CSceneManager::addTerrainMesh(const c8* meshName, video::IImage*, video::IImage*,
                                             const core::dimension2d<f32>&, f32, const core::dimension2d<s32>&) {
    return meshName ? MeshCache->getMeshByName(meshName) : nullptr;
}
IAnimatedMesh* CSceneManager::addArrowMesh(const c8* name, core::SColor, core::SColor, u32, u32, f32, f32, f32, f32) {
    return name ? MeshCache->getMeshByName(name) : nullptr;
}
IAnimatedMesh* CSceneManager::addSphereMesh(const c8* name, f32, u32, u32) {
    return name ? MeshCache->getMeshByName(name) : nullptr;
}

// The engine animators other than the collision response and the mesh writers are not built.
ISceneNodeAnimator* CSceneManager::createRotationAnimator(const core::vector3df&) { return nullptr; }
ISceneNodeAnimator* CSceneManager::createFlyCircleAnimator(const core::vector3df&, f32, f32, const core::vector3df&) {
    return nullptr;
}
ISceneNodeAnimator* CSceneManager::createFlyStraightAnimator(const core::vector3df&, const core::vector3df&, u32,
                                                             bool) {
    return nullptr;
}
ISceneNodeAnimator* CSceneManager::createTextureAnimator(const core::array<video::ITexture*>&, s32, bool) {
    return nullptr;
}
ISceneNodeAnimator* CSceneManager::createDeleteAnimator(u32) { return nullptr; }
ISceneNodeAnimatorCollisionResponse* CSceneManager::createCollisionResponseAnimator(
    ITriangleSelector* world, ISceneNode* node, const core::vector3df& ellipsoidRadius,
    const core::vector3df& gravityPerSecond, const core::vector3df& ellipsoidTranslation, f32 slidingValue) {
    // The result carries its creation reference and is not attached to node here: the caller adds
    // it as an animator and then releases it.
    return new CSceneNodeAnimatorCollisionResponse(this, world, node, ellipsoidRadius, gravityPerSecond,
                                                   ellipsoidTranslation, slidingValue);
}
ISceneNodeAnimator* CSceneManager::createFollowSplineAnimator(s32, const core::array<core::vector3df>&, f32, f32) {
    return nullptr;
}
ITriangleSelector* CSceneManager::createTriangleSelector(IMesh* mesh, ISceneNode* node) {
    // Only the mesh is checked; node is handed on as it is, null included.
    return mesh ? new CTriangleSelector(mesh, node) : nullptr;
}
ITriangleSelector* CSceneManager::createTriangleSelectorFromBoundingBox(ISceneNode* node) {
    // Here the node is required, as it is the only source of the triangles.
    return node ? new CTriangleBBSelector(node) : nullptr;
}
ITriangleSelector* CSceneManager::createOctTreeTriangleSelector(IMesh* mesh, ISceneNode* node,
                                                                s32 minimalPolysPerNode) {
    // minimalPolysPerNode goes through without a range check at this point.
    return mesh ? new COctTreeTriangleSelector(mesh, node, minimalPolysPerNode) : nullptr;
}
IMetaTriangleSelector* CSceneManager::createMetaTriangleSelector() { return new CMetaTriangleSelector(); }
ITriangleSelector* CSceneManager::createTerrainTriangleSelector(ISceneNode*, s32) { return nullptr; }
IMeshWriter* CSceneManager::createMeshWriter(s32) { return nullptr; }

// ---- engine scene files -----------------------------------------------------------------------

bool CSceneManager::saveScene(const c8* fileName) {
    os::log("Unable to write scene file, the format is not supported", fileName, ELL_ERROR);
    return false;
}

bool CSceneManager::saveScene(io::IWriteFile* /*file*/) {
    os::log("Unable to write scene file, the format is not supported", ELL_ERROR);
    return false;
}

bool CSceneManager::loadScene(const c8* fileName) {
    RefPtr<io::IReadFile> file;
    if (FileSystem && fileName)
        file.resetAdopt(FileSystem->openFileForReading(fileName));
    // No file system, a null name and a failed open are all reported here as a file that cannot be
    // opened.
    if (!file) {
        os::log("Unable to open scene file", fileName, ELL_ERROR);
        return false;
    }
    return loadScene(file.get());
}

bool CSceneManager::loadScene(io::IReadFile* file) {
    if (!file) {
        os::log("Unable to open scene file", ELL_ERROR);
        return false;
    }
    // The file's content is not read: every file that was opened ends here with its name in the
    // log.
    os::log("Scene is not a valid XML file", file->getFileName(), ELL_ERROR);
    return false;
}

// ---- lookups --------------------------------------------------------------------------------

ISceneNode* CSceneManager::getRootSceneNode() { return this; }

ISceneNode* CSceneManager::findNodeById(s32 id, ISceneNode* start) {
    // A null start searches the whole scene from the root. Ids are not required to be unique, and
    // the first node in pre-order is returned.
    return findFirst(start ? start : this, [id](const ISceneNode* node) { return node->getId() == id; });
}

ISceneNode* CSceneManager::findNodeByName(const c8* name, ISceneNode* start) {
    // strcmp needs two valid strings, so a null name is turned away before the search.
    if (!name)
        return nullptr;
    // Names are compared exactly, upper and lower case included. The comparison relies on getName
    // returning a string for every node visited.
    return findFirst(start ? start : this,
                     [name](const ISceneNode* node) { return std::strcmp(node->getName(), name) == 0; });
}

ISceneNode* CSceneManager::findNodeByType(u32 type, ISceneNode* start) {
    // With ESNT_ANY the very first test succeeds, so the start node itself comes back, or the
    // manager when start is null.
    return findFirst(start ? start : this,
                     [type](const ISceneNode* node) { return type == ESNT_ANY || node->getType() == type; });
}

void CSceneManager::collectNodesByType(u32 type, core::array<ISceneNode*>& outNodes, ISceneNode* start) {
    collectOfType(start ? start : this, type, outNodes);
}

// ---- camera, colours, time ------------------------------------------------------------------

ICameraSceneNode* CSceneManager::getActiveCamera() { return ActiveCamera; }

void CSceneManager::setActiveCamera(ICameraSceneNode* camera) {
    // The new camera is referenced before the old one is released because both may be the same
    // object. If this member held the last reference, releasing first would destroy the camera
    // that is about to be stored.
    if (camera)
        camera->addReference();
    if (ActiveCamera)
        ActiveCamera->releaseReference();
    ActiveCamera = camera;
}

void CSceneManager::setShadowColor(core::SColor color) { ShadowColor = color; }
core::SColor CSceneManager::getShadowColor() const { return ShadowColor; }
void CSceneManager::setAmbientLight(const core::SColorf& ambientColor) { AmbientLight = ambientColor; }
const core::SColorf& CSceneManager::getAmbientLight() const { return AmbientLight; }
void CSceneManager::setBackgroundColor(core::SColor color) { BackgroundColor = color; }
core::SColor CSceneManager::getBackgroundColor() const { return BackgroundColor; }
u32 CSceneManager::getFirstFrameTime() const { return FirstFrameTime; }
io::IAttributes* CSceneManager::getParameters() { return Parameters.get(); }
s32 CSceneManager::getCurrentPass() const { return CurrentPass; }

// ---- deletion queue ---------------------------------------------------------------------------

void CSceneManager::queueForDeletion(ISceneNode* node) {
    if (!node)
        return;
    // The reference keeps the node valid until the queue is emptied, even if it is removed from
    // the tree in the meantime. A node queued twice has two entries with one reference each, so
    // the second entry still points to a live object when its turn comes.
    node->addReference();
    DeletionList.push_back(node);
}

void CSceneManager::emptyDeletionQueue() {
    // Indexing, not iterators: a node's teardown may queue further nodes.
    for (u32 i = 0; i < DeletionList.size(); ++i) {
        // The pointer is copied out because detach can queue further nodes, and the growing array
        // may then move its storage.
        ISceneNode* node = DeletionList[i];
        // The node leaves its parent first; the queue's own reference keeps it alive through that
        // step and is given up right after.
        node->detach();
        node->releaseReference();
    }
    // The size is read anew on each pass, so nodes queued during the loop have been handled too
    // when the list is emptied here.
    DeletionList.setUsed(0);
}

// ---- input ------------------------------------------------------------------------------------

bool CSceneManager::postInputEvent(const SEvent& event) {
    // The active camera has first say. If it consumes the event, the registered receivers do not
    // see it.
    if (ActiveCamera) {
        // The camera's controllers may change the active camera while handling the event.
        const RefPtr<ICameraSceneNode> camera = RefPtr<ICameraSceneNode>::grab(ActiveCamera);
        if (camera->handleEvent(event))
            return true;
    }
    if (EventReceivers.empty())
        return false;

    // Receivers may register or unregister receivers while handling the event: offer it to
    // the list as it was, each receiver kept alive for its call.
    const u32 count = EventReceivers.size();
    // Copy and references are completed before the first receiver runs, since any of them may
    // change EventReceivers.
    core::array<ISceneNodeAnimator*> receivers(count);
    for (u32 i = 0; i < count; ++i) {
        receivers.push_back(EventReceivers[i]);
        EventReceivers[i]->addReference();
    }
    bool consumed = false;
    // The first receiver that consumes the event ends the round: if the second of three returns
    // true, the third is not called.
    for (u32 i = 0; i < count && !consumed; ++i)
        consumed = receivers[i]->handleEvent(event);
    // All the copied entries are released, including those that were not called because an earlier
    // one consumed the event.
    for (u32 i = 0; i < count; ++i)
        receivers[i]->releaseReference();
    return consumed;
}

s32 CSceneManager::addEventReceiver(ISceneNodeAnimator* animator) {
    if (!animator)
        return -1;
    // A receiver already in the list keeps its place and gets no second reference, so that one
    // removeEventReceiver undoes any number of registrations.
    const s32 existing = EventReceivers.linear_search(animator);
    if (existing >= 0)
        return existing;
    animator->addReference();
    EventReceivers.push_back(animator);
    // The index describes the list at this moment; removing an earlier receiver shifts the later
    // ones down by one.
    return static_cast<s32>(EventReceivers.size()) - 1;
}

void CSceneManager::removeEventReceiver(ISceneNodeAnimator* animator) {
    // Going from the end means that an erase moves only entries already visited. An animator that
    // is not in the list matches nothing and is not released.
    for (u32 i = EventReceivers.size(); i > 0; --i) {
        if (EventReceivers[i - 1] != animator)
            continue;
        EventReceivers.erase(i - 1);
        // The release follows the erase, so the list does not hold a pointer to an animator that
        // this call may destroy.
        animator->releaseReference();
    }
}

void CSceneManager::dropCameraAndReceivers() {
    setActiveCamera(nullptr);
    core::array<ISceneNodeAnimator*> receivers;
    receivers = EventReceivers;
    // The member list is emptied before anything is released. A release can destroy an animator,
    // and if its teardown calls removeEventReceiver, that call finds an empty list instead of one
    // being walked here.
    EventReceivers.setUsed(0);
    for (u32 i = 0; i < receivers.size(); ++i)
        receivers[i]->releaseReference();
}

void CSceneManager::clear() { removeAllChildren(); }

void CSceneManager::removeAllChildren() {
    // Base version first: it takes down the tree. A camera that was active survives this through
    // the manager's reference and is let go in the next step.
    ISceneNode::removeAllChildren();
    dropCameraAndReceivers();
}

// ---- factory registries -------------------------------------------------------------------

ISceneNodeFactory* CSceneManager::getDefaultNodeFactory() { return getNodeFactory(0); }

void CSceneManager::registerNodeFactory(ISceneNodeFactory* factory) {
    if (!factory)
        return;
    factory->addReference();
    // Appending keeps the built-in factory at index 0 and gives the new one precedence in the
    // lookups that run from the end.
    SceneNodeFactoryList.push_back(factory);
}

u32 CSceneManager::getNodeFactoryCount() const { return SceneNodeFactoryList.size(); }

ISceneNodeFactory* CSceneManager::getNodeFactory(u32 index) {
    return index < SceneNodeFactoryList.size() ? SceneNodeFactoryList[index] : nullptr;
}

ISceneNodeAnimatorFactory* CSceneManager::getDefaultAnimatorFactory() { return getAnimatorFactory(0); }

void CSceneManager::registerAnimatorFactory(ISceneNodeAnimatorFactory* factory) {
    if (!factory)
        return;
    factory->addReference();
    AnimatorFactoryList.push_back(factory);
}

u32 CSceneManager::getAnimatorFactoryCount() const { return AnimatorFactoryList.size(); }

ISceneNodeAnimatorFactory* CSceneManager::getAnimatorFactory(u32 index) {
    return index < AnimatorFactoryList.size() ? AnimatorFactoryList[index] : nullptr;
}

const c8* CSceneManager::getNodeTypeName(u32 type) {
    // The factory registered last is asked first, so it can supply its own name for a type that
    // the built-in one also knows.
    for (u32 i = SceneNodeFactoryList.size(); i > 0; --i)
        if (const c8* name = SceneNodeFactoryList[i - 1]->getTypeName(type))
            return name;
    return nullptr;
}

ISceneNode* CSceneManager::createNodeByTypeName(const c8* typeName, ISceneNode* parent) {
    if (!typeName)
        return nullptr;
    // Factories are tried in the same order until one makes a node. A null parent is passed on as
    // it is, not replaced by the root here.
    for (u32 i = SceneNodeFactoryList.size(); i > 0; --i)
        if (ISceneNode* node = SceneNodeFactoryList[i - 1]->addSceneNode(typeName, parent))
            return node;
    return nullptr;
}

const c8* CSceneManager::getAnimatorTypeName(s32 type) {
    // Unlike the node factories, these are asked in order of registration, so the built-in factory
    // answers first.
    for (u32 i = 0; i < AnimatorFactoryList.size(); ++i)
        if (const c8* name = AnimatorFactoryList[i]->getAnimatorTypeName(type))
            return name;
    return nullptr;
}

// ---- copies -----------------------------------------------------------------------------------

ISceneManager* CSceneManager::createSceneManagerCopy(bool cloneContent) {
    // The copy shares driver, file system, mesh cache and timer by reference, and borrows the same
    // cursor control and GUI environment, which must therefore outlive the copy too. Its
    // parameters and built-in factories are its own; factories registered here are not passed on
    // by this method.
    auto* copy = new CSceneManager(Driver.get(), FileSystem.get(), CursorControl, MeshCache.get(), GUIEnvironment,
                                   Timer.get());
    for (u32 i = 0; i < copy->MeshLoaderList.size(); ++i)
        copy->MeshLoaderList[i]->releaseReference();
    copy->MeshLoaderList.setUsed(0);
    // Loaders are added in their present order because getMesh depends on it when several accept
    // the same extension.
    for (u32 i = 0; i < MeshLoaderList.size(); ++i)
        copy->addMeshLoader(MeshLoaderList[i]);

    // Without cloneContent the copy is an empty scene with the same services and loaders.
    if (cloneContent)
        copy->copyMembersFrom(this, copy);
    return copy;
}

// ---- attributes -----------------------------------------------------------------------------

void CSceneManager::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* /*options*/) const {
    if (!out)
        return;
    // The names must match those in readAttributes. These two colours are all that is written; the
    // shadow colour, for instance, is not included.
    out->addColorf("AmbientLight", AmbientLight);
    out->addColor("BackgroundColor", BackgroundColor);
}

void CSceneManager::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* /*options*/) {
    if (!in)
        return;
    // Each attribute is tested for first, so a set that lacks one leaves the current colour as it
    // is.
    if (in->existsAttribute("AmbientLight"))
        AmbientLight = in->getAsColorf("AmbientLight");
    if (in->existsAttribute("BackgroundColor"))
        BackgroundColor = in->getAsColor("BackgroundColor");
}

} // namespace scene
} // namespace krx
