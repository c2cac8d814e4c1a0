// A scene manager that does nothing but record registrations, for testing nodes and cameras
// without the real manager. The active camera is borrowed, not referenced.
#pragma once

#include <utility>
#include <vector>

#include "ISceneManager.h"
#include "SColor.h"

namespace krx {
namespace scene {

class StubSceneManager : public ISceneManager {
public:
    explicit StubSceneManager(video::IVideoDriver* driver = nullptr) : Driver(driver) {}

    IAnimatedMesh* getMesh(io::IReadFile* /*file*/) override { return nullptr; }
    IAnimatedMesh* getMesh(const c8* /*fileName*/) override { return nullptr; }
    IMeshCache* getMeshCache() override { return nullptr; }
    video::IVideoDriver* getVideoDriver() override { return Driver; }
    gui::IGUIEnvironment* getGUIEnvironment() override { return nullptr; }
    ISceneNode* addVolumeLightSceneNode(ISceneNode* /*parent*/, s32 /*id*/, u32 /*subdivU*/, u32 /*subdivV*/, core::SColor /*foot*/, core::SColor /*tail*/, const core::vector3df& /*position*/, const core::vector3df& /*rotation*/, const core::vector3df& /*scale*/) override { return nullptr; }
    IMeshSceneNode* addCubeSceneNode(f32 /*size*/, ISceneNode* /*parent*/, s32 /*id*/, const core::vector3df& /*position*/, const core::vector3df& /*rotation*/, const core::vector3df& /*scale*/) override { return nullptr; }
    IMeshSceneNode* addSphereSceneNode(f32 /*radius*/, s32 /*polyCount*/, ISceneNode* /*parent*/, s32 /*id*/, const core::vector3df& /*position*/, const core::vector3df& /*rotation*/, const core::vector3df& /*scale*/) override { return nullptr; }
    IAnimatedMeshSceneNode* addAnimatedMeshSceneNode(IAnimatedMesh* /*mesh*/, ISceneNode* /*parent*/, s32 /*id*/, const core::vector3df& /*position*/, const core::vector3df& /*rotation*/, const core::vector3df& /*scale*/, bool /*alsoAddIfMeshPointerZero*/) override { return nullptr; }
    IMeshSceneNode* addMeshSceneNode(IMesh* /*mesh*/, ISceneNode* /*parent*/, s32 /*id*/, const core::vector3df& /*position*/, const core::vector3df& /*rotation*/, const core::vector3df& /*scale*/, bool /*alsoAddIfMeshPointerZero*/) override { return nullptr; }
    ISceneNode* addWaterSurfaceSceneNode(IMesh* /*mesh*/, f32 /*waveHeight*/, f32 /*waveSpeed*/, f32 /*waveLength*/, ISceneNode* /*parent*/, s32 /*id*/, const core::vector3df& /*position*/, const core::vector3df& /*rotation*/, const core::vector3df& /*scale*/) override { return nullptr; }
    ISceneNode* addOctTreeSceneNode(IAnimatedMesh* /*mesh*/, ISceneNode* /*parent*/, s32 /*id*/, s32 /*minimalPolysPerNode*/, bool /*alsoAddIfMeshPointerZero*/) override { return nullptr; }
    ISceneNode* addOctTreeSceneNode(IMesh* /*mesh*/, ISceneNode* /*parent*/, s32 /*id*/, s32 /*minimalPolysPerNode*/, bool /*alsoAddIfMeshPointerZero*/) override { return nullptr; }
    ICameraSceneNode* addCameraSceneNode(ISceneNode* /*parent*/, const core::vector3df& /*position*/, const core::vector3df& /*lookAt*/, s32 /*id*/) override { return nullptr; }
    ICameraSceneNode* addCameraSceneNodeMaya(ISceneNode* /*parent*/, f32 /*rotateSpeed*/, f32 /*zoomSpeed*/, f32 /*translationSpeed*/, s32 /*id*/) override { return nullptr; }
    ICameraSceneNode* addCameraSceneNodeFPS(ISceneNode* /*parent*/, f32 /*rotateSpeed*/, f32 /*moveSpeed*/, s32 /*id*/, const SKeyMap* /*keyMapArray*/, s32 /*keyMapSize*/, bool /*noVerticalMovement*/, f32 /*jumpSpeed*/) override { return nullptr; }
    ILightSceneNode* addLightSceneNode(ISceneNode* /*parent*/, const core::vector3df& /*position*/, core::SColorf /*color*/, f32 /*radius*/, s32 /*id*/) override { return nullptr; }
    IBillboardSceneNode* addBillboardSceneNode(ISceneNode* /*parent*/, const core::dimension2d<f32>& /*size*/, const core::vector3df& /*position*/, s32 /*id*/, core::SColor /*colorTop*/, core::SColor /*colorBottom*/) override { return nullptr; }
    ISceneNode* addSkyBoxSceneNode(video::ITexture* /*top*/, video::ITexture* /*bottom*/, video::ITexture* /*left*/, video::ITexture* /*right*/, video::ITexture* /*front*/, video::ITexture* /*back*/, ISceneNode* /*parent*/, s32 /*id*/) override { return nullptr; }
    ISceneNode* addSkyDomeSceneNode(video::ITexture* /*texture*/, u32 /*horiRes*/, u32 /*vertRes*/, f32 /*texturePercentage*/, f32 /*spherePercentage*/, ISceneNode* /*parent*/, s32 /*id*/) override { return nullptr; }
    ISceneNode* addParticleSystemSceneNode(bool /*withDefaultEmitter*/, ISceneNode* /*parent*/, s32 /*id*/, const core::vector3df& /*position*/, const core::vector3df& /*rotation*/, const core::vector3df& /*scale*/) override { return nullptr; }
    ISceneNode* addTerrainSceneNode(const c8* /*heightMapFileName*/, ISceneNode* /*parent*/, s32 /*id*/, const core::vector3df& /*position*/, const core::vector3df& /*rotation*/, const core::vector3df& /*scale*/, core::SColor /*vertexColor*/, s32 /*maxLOD*/, s32 /*smoothFactor*/, bool /*addAlsoIfHeightmapEmpty*/) override { return nullptr; }
    ISceneNode* addTerrainSceneNode(io::IReadFile* /*heightMapFile*/, ISceneNode* /*parent*/, s32 /*id*/, const core::vector3df& /*position*/, const core::vector3df& /*rotation*/, const core::vector3df& /*scale*/, core::SColor /*vertexColor*/, s32 /*maxLOD*/, s32 /*smoothFactor*/, bool /*addAlsoIfHeightmapEmpty*/) override { return nullptr; }
    ISceneNode* addQuake3SceneNode(IMesh* /*meshBuffer*/, const void* /*shader*/, ISceneNode* /*parent*/, s32 /*id*/) override { return nullptr; }
    ISceneNode* addEmptySceneNode(ISceneNode* /*parent*/, s32 /*id*/) override { return nullptr; }
    IDummyTransformationSceneNode* addDummyTransformationSceneNode(ISceneNode* /*parent*/, s32 /*id*/) override { return nullptr; }
    ISceneNode* addTextSceneNode(gui::IGUIFont* /*font*/, const wchar_t* /*text*/, core::SColor /*color*/, ISceneNode* /*parent*/, const core::vector3df& /*position*/, s32 /*id*/) override { return nullptr; }
    ISceneNode* addBillboardTextSceneNode(gui::IGUIFont* /*font*/, const wchar_t* /*text*/, ISceneNode* /*parent*/, const core::dimension2d<f32>& /*size*/, const core::vector3df& /*position*/, s32 /*id*/, core::SColor /*colorTop*/, core::SColor /*colorBottom*/) override { return nullptr; }
    IAnimatedMesh* addHillPlaneMesh(const c8* /*name*/, const core::dimension2d<f32>& /*tileSize*/, const core::dimension2d<u32>& /*tileCount*/, const video::SMaterial* /*material*/, f32 /*hillHeight*/, const core::dimension2d<f32>& /*countHills*/, const core::dimension2d<f32>& /*textureRepeatCount*/) override { return nullptr; }
    IAnimatedMesh* addTerrainMesh(const c8* /*meshName*/, video::IImage* /*texture*/, video::IImage* /*heightmap*/, const core::dimension2d<f32>& /*stretchSize*/, f32 /*maxHeight*/, const core::dimension2d<s32>& /*defaultVertexBlockSize*/) override { return nullptr; }
    IAnimatedMesh* addArrowMesh(const c8* /*name*/, core::SColor /*vtxColor0*/, core::SColor /*vtxColor1*/, u32 /*tesselationCylinder*/, u32 /*tesselationCone*/, f32 /*height*/, f32 /*cylinderHeight*/, f32 /*widthCylinder*/, f32 /*widthCone*/) override { return nullptr; }
    IAnimatedMesh* addSphereMesh(const c8* /*name*/, f32 /*radius*/, u32 /*polyCountX*/, u32 /*polyCountY*/) override { return nullptr; }
    ISceneNode* getRootSceneNode() override { return nullptr; }
    ISceneNode* findNodeById(s32 /*id*/, ISceneNode* /*start*/) override { return nullptr; }
    ISceneNode* findNodeByName(const c8* /*name*/, ISceneNode* /*start*/) override { return nullptr; }
    ISceneNode* findNodeByType(u32 /*type*/, ISceneNode* /*start*/) override { return nullptr; }
    void collectNodesByType(u32 /*type*/, core::array<ISceneNode*>& /*outNodes*/, ISceneNode* /*start*/) override {  }
    ICameraSceneNode* getActiveCamera() override { return ActiveCamera; }
    void setActiveCamera(ICameraSceneNode* camera) override { ActiveCamera = camera; }
    void setShadowColor(core::SColor /*color*/) override {  }
    core::SColor getShadowColor() const override { return core::SColor(0); }
    bool registerForPass(ISceneNode* node, s32 pass) override { Registered.push_back({node, pass}); return true; }
    void drawScene(ISceneDrawHook* /*hook*/) override {  }
    ISceneNodeAnimator* createRotationAnimator(const core::vector3df& /*rotationPerSecond*/) override { return nullptr; }
    ISceneNodeAnimator* createFlyCircleAnimator(const core::vector3df& /*center*/, f32 /*radius*/, f32 /*speed*/, const core::vector3df& /*direction*/) override { return nullptr; }
    ISceneNodeAnimator* createFlyStraightAnimator(const core::vector3df& /*startPoint*/, const core::vector3df& /*endPoint*/, u32 /*timeForWay*/, bool /*loop*/) override { return nullptr; }
    ISceneNodeAnimator* createTextureAnimator(const core::array<video::ITexture*>& /*textures*/, s32 /*timePerFrame*/, bool /*loop*/) override { return nullptr; }
    ISceneNodeAnimator* createDeleteAnimator(u32 /*timeMs*/) override { return nullptr; }
    ISceneNodeAnimatorCollisionResponse* createCollisionResponseAnimator(ITriangleSelector* /*world*/, ISceneNode* /*node*/, const core::vector3df& /*ellipsoidRadius*/, const core::vector3df& /*gravityPerSecond*/, const core::vector3df& /*ellipsoidTranslation*/, f32 /*slidingValue*/) override { return nullptr; }
    ISceneNodeAnimator* createFollowSplineAnimator(s32 /*startTime*/, const core::array<core::vector3df>& /*points*/, f32 /*speed*/, f32 /*tightness*/) override { return nullptr; }
    ITriangleSelector* createTriangleSelector(IMesh* /*mesh*/, ISceneNode* /*node*/) override { return nullptr; }
    ITriangleSelector* createTriangleSelectorFromBoundingBox(ISceneNode* /*node*/) override { return nullptr; }
    ITriangleSelector* createOctTreeTriangleSelector(IMesh* /*mesh*/, ISceneNode* /*node*/, s32 /*minimalPolysPerNode*/) override { return nullptr; }
    IMetaTriangleSelector* createMetaTriangleSelector() override { return nullptr; }
    ITriangleSelector* createTerrainTriangleSelector(ISceneNode* /*node*/, s32 /*levelOfDetail*/) override { return nullptr; }
    void addMeshLoader(IMeshLoader* /*loader*/) override {  }
    ISceneCollisionManager* getCollisionManager() override { return nullptr; }
    IMeshManipulator* getMeshManipulator() override { return nullptr; }
    void queueForDeletion(ISceneNode* /*node*/) override {  }
    bool postInputEvent(const SEvent& /*event*/) override { return false; }
    void clear() override {  }
    io::IAttributes* getParameters() override { return nullptr; }
    s32 getCurrentPass() const override { return ESNRP_NONE; }
    ISceneNodeFactory* getDefaultNodeFactory() override { return nullptr; }
    void registerNodeFactory(ISceneNodeFactory* /*factory*/) override {  }
    u32 getNodeFactoryCount() const override { return 0; }
    ISceneNodeFactory* getNodeFactory(u32 /*index*/) override { return nullptr; }
    ISceneNodeAnimatorFactory* getDefaultAnimatorFactory() override { return nullptr; }
    void registerAnimatorFactory(ISceneNodeAnimatorFactory* /*factory*/) override {  }
    u32 getAnimatorFactoryCount() const override { return 0; }
    ISceneNodeAnimatorFactory* getAnimatorFactory(u32 /*index*/) override { return nullptr; }
    const c8* getNodeTypeName(u32 /*type*/) override { return nullptr; }
    ISceneNode* createNodeByTypeName(const c8* /*typeName*/, ISceneNode* /*parent*/) override { return nullptr; }
    ISceneManager* createSceneManagerCopy(bool /*cloneContent*/) override { return nullptr; }
    bool saveScene(const c8* /*fileName*/) override { return false; }
    bool saveScene(io::IWriteFile* /*file*/) override { return false; }
    bool loadScene(const c8* /*fileName*/) override { return false; }
    bool loadScene(io::IReadFile* /*file*/) override { return false; }
    IMeshWriter* createMeshWriter(s32 /*type*/) override { return nullptr; }
    void setAmbientLight(const core::SColorf& /*ambientColor*/) override {  }
    const core::SColorf& getAmbientLight() const override { return Ambient; }
    void setBackgroundColor(core::SColor /*color*/) override {  }
    core::SColor getBackgroundColor() const override { return core::SColor(0); }
    u32 getFirstFrameTime() const override { return 0; }
    s32 addEventReceiver(ISceneNodeAnimator* /*animator*/) override { return -1; }
    void removeEventReceiver(ISceneNodeAnimator* /*animator*/) override {  }
    const c8* getAnimatorTypeName(s32 /*type*/) override { return nullptr; }

    video::IVideoDriver* Driver = nullptr;
    ICameraSceneNode* ActiveCamera = nullptr;
    core::SColorf Ambient;
    std::vector<std::pair<ISceneNode*, s32>> Registered;
};

} // namespace scene
} // namespace krx
