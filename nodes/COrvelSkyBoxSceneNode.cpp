// Sky box: the cube of six inward-facing quads, sky box pass registration, drawing centred on the
// camera (or one face full screen for an orthogonal camera) and its attributes.
#include "COrvelSkyBoxSceneNode.h"

#include <cmath>

#include "CMeshBuffer.h"
#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "ICameraSceneNode.h"
#include "IMesh.h"
#include "ISceneManager.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "SMesh.h"

namespace krx {
namespace scene {

namespace {

// Builds a cube with corners at -1 and 1, then at draw time scales it and moves it to the active
// camera, so the sky never comes nearer. The constructor hands the cube to setOwnedMesh,
// registerForRendering queues the node for the sky box pass, and render chooses between the whole
// cube and a single full-screen face. The order of cubeFaces is the buffer order, so a face number
// also selects a mesh buffer and its material.
struct SFaceCorner {
    f32 X, Y, Z, U, V;
};

struct SFace {
    f32 NX, NY, NZ;
    SFaceCorner Corners[4];
};

// The faces in buffer order: position and texture coordinates of each corner, normals inward.
constexpr SFace cubeFaces[6] = {
    {0, 0, 1, {{-1, -1, -1, 1, 1}, {1, -1, -1, 0, 1}, {1, 1, -1, 0, 0}, {-1, 1, -1, 1, 0}}},
    {-1, 0, 0, {{1, -1, -1, 1, 1}, {1, -1, 1, 0, 1}, {1, 1, 1, 0, 0}, {1, 1, -1, 1, 0}}},
    {0, 0, -1, {{1, -1, 1, 1, 1}, {-1, -1, 1, 0, 1}, {-1, 1, 1, 0, 0}, {1, 1, 1, 1, 0}}},
    {1, 0, 0, {{-1, -1, 1, 1, 1}, {-1, -1, -1, 0, 1}, {-1, 1, -1, 0, 0}, {-1, 1, 1, 1, 0}}},
    {0, -1, 0, {{1, 1, -1, 1, 1}, {1, 1, 1, 0, 1}, {-1, 1, 1, 0, 0}, {-1, 1, -1, 1, 0}}},
    {0, 1, 0, {{1, -1, 1, 0, 0}, {1, -1, -1, 1, 0}, {-1, -1, -1, 1, 1}, {-1, -1, 1, 0, 1}}},
};

SMesh* createCube() {
    auto* mesh = new SMesh();
    for (const SFace& face : cubeFaces) {
        auto* buffer = new SMeshBuffer();
        video::SMaterial& material = buffer->Material;
        material.Lighting = false;
        // With depth writes and the depth test off, the sky hides nothing drawn after it, whatever
        // its distance.
        material.ZWriteEnable = false;
        material.ZBuffer = 0;
        material.TextureLayer[0].TextureWrap = video::ETC_CLAMP_TO_EDGE;
        for (const SFaceCorner& c : face.Corners)
            buffer->Vertices.push_back(video::S3DVertex(c.X, c.Y, c.Z, face.NX, face.NY, face.NZ,
                                                        video::SColor(0xFFFFFFFF), c.U, c.V));
        for (u16 index : {0, 1, 2, 0, 2, 3})
            buffer->Indices.push_back(index);
        buffer->recomputeBoundingBox();
        mesh->addMeshBuffer(buffer);
        // The mesh holds its own reference, so the one from new is given up here.
        buffer->releaseReference();
    }
    mesh->recomputeBoundingBox();
    return mesh;
}

} // namespace

COrvelSkyBoxSceneNode::COrvelSkyBoxSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id)
    : COrvelMeshSceneNode(nullptr, parent, manager, id) {
    // The cube is drawn around the camera, so culling by the node's own box and position could
    // drop it while it fills the view.
    AutomaticCulling = EAC_OFF;
    Box = core::aabbox3df(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0));
    RefPtr<IMesh> cube = RefPtr<IMesh>::adopt(createCube());
    setOwnedMesh(cube.get());
}

void COrvelSkyBoxSceneNode::setOwnedMesh(IMesh* mesh) {
    COrvelMeshSceneNode::setOwnedMesh(mesh);
    if (!mesh)
        return;
    // Covers a mesh set later as well as the built cube: with wrapping, filtering at a face's
    // border would blend in the opposite edge and show seams.
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
        if (IMeshBuffer* buffer = mesh->getMeshBuffer(i))
            buffer->getMaterial().TextureLayer[0].TextureWrap = video::ETC_CLAMP_TO_EDGE;
}

void COrvelSkyBoxSceneNode::registerForRendering() {
    if (IsVisible && SceneManager)
        SceneManager->registerForPass(this, ESNRP_SKY_BOX);
    // Calls ISceneNode directly, skipping the mesh node's own registration for the solid and
    // transparent passes.
    ISceneNode::registerForRendering();
}

// Picks the axis with the largest absolute component, then its sign: (0.2, -0.9, 0.4) gives 5. On
// equal sizes X goes before Z and Z before Y; a zero vector gives 2.
u32 COrvelSkyBoxSceneNode::getFaceForDirection(const core::vector3df& direction) {
    const f32 ax = std::fabs(direction.X);
    const f32 ay = std::fabs(direction.Y);
    const f32 az = std::fabs(direction.Z);
    if (ax >= ay && ax >= az)
        return direction.X > 0 ? 0 : 2;
    if (az >= ay)
        return direction.Z > 0 ? 1 : 3;
    return direction.Y > 0 ? 4 : 5;
}

void COrvelSkyBoxSceneNode::render() {
    video::IVideoDriver* driver = getDriver();
    ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!driver || !camera || !Mesh)
        return;

    if (camera->isOrthogonal()) {
        core::vector3df direction = camera->getTarget() - camera->getWorldPosition();
        direction.normalize();
        const u32 face = getFaceForDirection(direction);
        if (!Mesh->getMeshBuffer(face))
            return;
        const video::ITexture* texture = drawMaterial(face).getTexture(0);
        if (!texture)
            return;
        const core::dimension2d<s32>& screen = driver->getScreenSize();
        const core::dimension2d<s32>& size = texture->getOriginalSize();
        driver->draw2DImage(texture, core::rect<s32>(0, 0, screen.Width, screen.Height),
                            core::rect<s32>(0, 0, size.Width, size.Height));
        return;
    }

    core::matrix4 world(AbsoluteTransformation);
    // The node's rotation and scale stay in the matrix; only its position gives way to the
    // camera's.
    world.setTranslation(camera->getWorldPosition());
    // Halfway between the near and far values: 1 and 3000 give 1500.5, which at node scale 1 puts
    // the cube's corners about 2599 away, still short of the far plane.
    const f32 extent = (camera->getNearValue() + camera->getFarValue()) * 0.5f;
    core::matrix4 scale;
    scale.setScale(core::vector3df(extent, extent, extent));
    // Scaling applies first, about the cube's centre; the other order would also scale the
    // camera's position.
    driver->setTransform(video::ETS_WORLD, world * scale);
    for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i) {
        const IMeshBuffer* buffer = Mesh->getMeshBuffer(i);
        if (!buffer)
            continue;
        driver->setMaterial(drawMaterial(i));
        driver->drawMeshBuffer(buffer);
    }
}

ISceneNode* COrvelSkyBoxSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager) {
    ISceneManager* manager = newManager ? newManager : SceneManager;
    auto* copy = new COrvelSkyBoxSceneNode(newParent, manager, ID);
    copy->copyMembersFrom(this, newManager);
    // Replaces the default cube built by the constructor with a deep copy of this node's own mesh.
    copyMeshInto(copy);
    // The parent's reference keeps the copy alive; without a parent the caller owns the reference
    // from new.
    if (newParent)
        copy->releaseReference();
    return copy;
}

void COrvelSkyBoxSceneNode::writeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* /*options*/) const {
    writeDocumentAttributes(out);
}

void COrvelSkyBoxSceneNode::readAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* /*options*/) {
    readDocumentAttributes(in);
}

SOrvelNodeKind COrvelSkyBoxSceneNode::getDocumentKind() {
    // Starting from the mesh kind carries over its payload, material and metadata handling; type,
    // class name and creation are then replaced.
    SOrvelNodeKind kind = COrvelMeshSceneNode::getDocumentKind();
    kind.Type = ESNT_ORVEL_SKY_BOX;
    kind.ClassName = "COrvelSkyBoxSceneNode";
    kind.Create = [](ISceneNode* parent, ISceneManager* manager, s32 id, const core::vector3df& position) -> ISceneNode* {
        auto* node = new COrvelSkyBoxSceneNode(parent, manager, id);
        node->setPosition(position);
        return node;
    };
    return kind;
}

} // namespace scene
} // namespace krx
