// CSceneManager render passes: culling, registration into the pass lists with their sort keys,
// per-frame statistics, and drawScene, which runs animation, registration and the passes
// camera, light, sky box, solid, shadow, transparent and overlay in that order.
#include <cstring>

#include "CSceneManager.h"
#include "ICameraSceneNode.h"
#include "krxMaterialTransparency.h"

namespace krx {
namespace scene {

namespace {

// Orders entries by their own operator<, so each entry type decides what comes first. Entries that
// compare equal may come out in any order.
template <class T> void sortPassList(core::array<T>& list) {
    if (list.size() > 1)
        core::detail::heapSort(list.pointer(), static_cast<s32>(list.size()));
}

} // namespace

// ---- culling ----------------------------------------------------------------------------------

bool CSceneManager::isCulled(const ISceneNode* node) const {
    // False means "draw it", so every case that cannot be decided here keeps the node visible.
    if (!node || !ActiveCamera)
        return false;
    const SViewVolume* frustum = ActiveCamera->getFrustum();
    if (!frustum)
        return false;

    switch (node->getAutomaticCulling()) {
    case EAC_BOX:
        // Coarse test of two world-space boxes. The box around the frustum is larger than the
        // frustum, so some nodes outside the view still pass.
        return !node->getWorldBoundingBox().intersectsWithBox(frustum->getBoundingBox());
    case EAC_FRUSTUM_BOX: {
        // Test the node's own box against the frustum brought into the node's space.
        core::matrix4 toNodeSpace;
        // A transformation without an inverse, such as one with zero scale, rules out the test,
        // and the node is kept.
        if (!node->getAbsoluteTransformation().computeInverse(toNodeSpace))
            return false;
        // Work on a copy: transform changes the volume in place, and the camera's frustum is
        // needed for the next node.
        SViewVolume local = *frustum;
        local.transform(toNodeSpace);
        return local.isBoxOutside(node->getBoundingBox());
    }
    default:
        return false;
    }
}

// ---- registration -----------------------------------------------------------------------------

CSceneManager::STextureEntry CSceneManager::makeTextureEntry(ISceneNode* node) const {
    STextureEntry entry;
    entry.Node = node;
    // Only the first texture of the first material counts; without materials the key stays 0.
    if (node->getMaterialCount() > 0)
        entry.TextureKey = reinterpret_cast<uintptr_t>(node->getMaterial(0).getTexture(0));
    return entry;
}

CSceneManager::STransparentEntry CSceneManager::makeTransparentEntry(ISceneNode* node) const {
    STransparentEntry entry;
    entry.Node = node;
    // Measured to the node's position, not its nearest surface, so a large node sorts by its
    // origin.
    entry.Distance = node->getWorldPosition().getDistanceFromSQ(CameraWorldPosition);
    return entry;
}

CSceneManager::SLightEntry CSceneManager::makeLightEntry(ISceneNode* node) const {
    SLightEntry entry;
    entry.Node = node;
    const f64 distance = node->getWorldPosition().getDistanceFromSQ(CameraWorldPosition);
    // Lets large lights rank ahead of slightly nearer small ones. A 2x2x2 box at distance 10 gives
    // 100 - 12 * 0.5 = 94, while a 1x1x1 box at 9.8 gives 96.04 - 1.5 = 94.54, so the larger one
    // comes first. The box is in the node's own space, so its scale is not counted.
    const f64 reach = node->getBoundingBox().getExtent().getLengthSQ() * 0.5;
    entry.Key = distance - reach;
    return entry;
}

bool CSceneManager::registerForPass(ISceneNode* node, s32 pass) {
    addToStatistic(CallsStat, 1);

    bool taken = false;
    if (node) {
        switch (pass) {
        case ESNRP_CAMERA:
            if (CameraList.linear_search(node) < 0) {
                CameraList.push_back(node);
                taken = true;
            }
            break;
        case ESNRP_LIGHT:
            // No culling here, nor for cameras, sky boxes and overlays: a light outside the view
            // can still shine on what is inside it.
            LightList.push_back(makeLightEntry(node));
            taken = true;
            break;
        case ESNRP_SKY_BOX:
            SkyBoxList.push_back(node);
            taken = true;
            break;
        case ESNRP_OVERLAY:
            OverlayNodeList.push_back(node);
            taken = true;
            break;
        case ESNRP_AUTOMATIC:
            if (!isCulled(node)) {
                bool transparent = false;
                const u32 count = node->getMaterialCount();
                // One transparent material sends the whole node to the transparent pass, so the
                // search stops at the first. The node is listed once, not once per material.
                for (u32 i = 0; i < count && !transparent; ++i)
                    transparent = isTransparentMaterial(Driver.get(), node->getMaterial(i));
                if (transparent)
                    TransparentNodeList.push_back(makeTransparentEntry(node));
                else
                    SolidNodeList.push_back(makeTextureEntry(node));
                taken = true;
            }
            break;
        case ESNRP_SOLID:
            if (!isCulled(node)) {
                SolidNodeList.push_back(makeTextureEntry(node));
                taken = true;
            }
            break;
        case ESNRP_SHADOW:
            if (!isCulled(node)) {
                ShadowNodeList.push_back(node);
                taken = true;
            }
            break;
        case ESNRP_TRANSPARENT:
            if (!isCulled(node)) {
                TransparentNodeList.push_back(makeTransparentEntry(node));
                taken = true;
            }
            break;
        default:
            break;
        }
    }

    if (!taken)
        addToStatistic(CulledStat, 1);
    return taken;
}

// ---- statistics ---------------------------------------------------------------------------------

s32 CSceneManager::statisticIndex(SStatistic& statistic) {
    io::IAttributes* parameters = Parameters.get();
    // Other code can change the attribute set through getParameters, so the remembered index is
    // trusted only if it is in range and still carries the right name.
    if (statistic.Index >= 0 && statistic.Index < parameters->getAttributeCount()) {
        const c8* name = parameters->getAttributeName(statistic.Index);
        if (name && std::strcmp(name, statistic.Name) == 0)
            return statistic.Index;
    }
    statistic.Index = parameters->findAttribute(statistic.Name);
    if (statistic.Index < 0) {
        parameters->addInt(statistic.Name, 0);
        // Relies on addInt appending: with 5 attributes before, the new one is at index 5.
        statistic.Index = parameters->getAttributeCount() - 1;
    }
    return statistic.Index;
}

void CSceneManager::addToStatistic(SStatistic& statistic, s32 amount) {
    const s32 index = statisticIndex(statistic);
    Parameters->setInt(index, Parameters->getAsInt(index) + amount);
}

void CSceneManager::setStatistic(SStatistic& statistic, s32 value) { Parameters->setInt(statisticIndex(statistic), value); }

// ---- the frame --------------------------------------------------------------------------------

void CSceneManager::drawScene(ISceneDrawHook* hook) {
    // Checked before anything changes, so a refused call leaves the running frame untouched.
    if (!Driver || Drawing)
        return;
    Drawing = true;
    // A behaviour may drop the last outside reference to this manager during the frame.
    const RefPtr<ISceneManager> keepAlive = RefPtr<ISceneManager>::grab(this);
    video::IVideoDriver* driver = Driver.get();

    const u32 now = virtualTime();
    if (FirstFrameTime == 0)
        FirstFrameTime = now;

    // Must come before registration, which is where "calls" and "culled" are raised.
    setStatistic(CulledStat, 0);
    setStatistic(CallsStat, 0);
    setStatistic(DrawnStat, 0);

    // Clears transforms left over from earlier drawing, so nodes that set none start from a known
    // state.
    const core::matrix4 identity;
    driver->setTransform(video::ETS_PROJECTION, identity);
    driver->setTransform(video::ETS_VIEW, identity);
    driver->setTransform(video::ETS_WORLD, identity);
    driver->setTransform(video::ETS_TEXTURE_0, identity);
    driver->setTransform(video::ETS_TEXTURE_1, identity);
    driver->setTransform(video::ETS_TEXTURE_2, identity);
    driver->setTransform(video::ETS_TEXTURE_3, identity);
    driver->setAllowZWriteOnTransparent(Parameters->getAsBool("Allow_ZWrite_On_Transparent"));

    // Runs before registration so that culling and sort keys see this frame's positions.
    animate(now);

    CameraWorldPosition = core::vector3df(0, 0, 0);
    if (ActiveCamera) {
        ActiveCamera->registerForRendering();
        // Has to precede the registration of the tree below, whose transparent and light entries
        // measure their distance from this point.
        CameraWorldPosition = ActiveCamera->getWorldPosition();
    }
    registerForRendering();

    // Lists are walked by index: a node drawn in a pass may still enrol others.
    CurrentPass = ESNRP_CAMERA;
    for (u32 i = 0; i < CameraList.size(); ++i)
        CameraList[i]->render();
    CameraList.setUsed(0);

    CurrentPass = ESNRP_LIGHT;
    // Drops the previous frame's lights first; the lights rendered below add themselves anew.
    driver->deleteAllDynamicLights();
    driver->setAmbientLight(AmbientLight);
    // Sorting before the cut keeps the best-ranked lights: with 12 listed and a limit of 8, the
    // last 4 are skipped.
    sortPassList(LightList);
    const u32 maxLights = driver->getMaxDynamicLights();
    for (u32 i = 0; i < LightList.size() && i < maxLights; ++i)
        LightList[i].Node->render();
    LightList.setUsed(0);

    CurrentPass = ESNRP_SKY_BOX;
    for (u32 i = 0; i < SkyBoxList.size(); ++i)
        SkyBoxList[i]->render();
    SkyBoxList.setUsed(0);

    CurrentPass = ESNRP_SOLID;
    sortPassList(SolidNodeList);
    // Nodes enrolled during this walk are appended after the sort, so they are drawn last whatever
    // their texture.
    for (u32 i = 0; i < SolidNodeList.size(); ++i)
        SolidNodeList[i].Node->render();
    // Taken after the walk to include late arrivals, and before the list is emptied.
    setStatistic(DrawnStat, static_cast<s32>(SolidNodeList.size()));
    SolidNodeList.setUsed(0);

    CurrentPass = ESNRP_SHADOW;
    for (u32 i = 0; i < ShadowNodeList.size(); ++i)
        ShadowNodeList[i]->render();
    // The overlay darkens what the shadow nodes have marked, so it follows them and is skipped
    // when there are none.
    if (!ShadowNodeList.empty())
        driver->drawShadowOverlay(true, ShadowColor, ShadowColor, ShadowColor, ShadowColor);
    ShadowNodeList.setUsed(0);

    // Runs after solid geometry and shadows but before transparent nodes, which can then blend
    // over what the hook draws. CurrentPass is still ESNRP_SHADOW here.
    if (hook)
        hook->onDraw(driver);

    CurrentPass = ESNRP_TRANSPARENT;
    sortPassList(TransparentNodeList);
    for (u32 i = 0; i < TransparentNodeList.size(); ++i)
        TransparentNodeList[i].Node->render();
    TransparentNodeList.setUsed(0);

    CurrentPass = ESNRP_OVERLAY;
    for (u32 i = 0; i < OverlayNodeList.size(); ++i)
        OverlayNodeList[i]->render();
    OverlayNodeList.setUsed(0);

    // Only now, with all pass lists walked, can nodes be released without leaving a list entry to
    // be rendered.
    emptyDeletionQueue();
    CurrentPass = ESNRP_NONE;
    // Cleared last, so code run by a node's release cannot start a nested frame. keepAlive lets go
    // only after this, on return.
    Drawing = false;
}

} // namespace scene
} // namespace krx
