// CQSActionChangeSceneNodeTexture (action 4): puts a texture into the first texture layer of
// every material of a node; the other layers (light maps) stay.
#pragma once

#include "IQSAction.h"
#include "RefPtr.h"
#include "krxActionSupport.h"

namespace krx {
namespace video {
class ITexture;
}
namespace scene {

class CQSActionChangeSceneNodeTexture : public IQSAction {
public:
    CQSActionChangeSceneNodeTexture();
    ~CQSActionChangeSceneNodeTexture() override;

    // Stored and written back; not used.
    s32 KeptValue = 0;
    SQSNodeSelection Target;

    video::ITexture* getTexture() const { return Texture.get(); }
    // Grabs texture (may be null) and drops the previous one.
    void setTexture(video::ITexture* texture);

    s32 getType() const override { return EQSAT_CHANGE_SCENE_NODE_TEXTURE; }
    IQSAction* duplicate() override;
    void run(ISceneNode* node, ISceneManager* manager) override;
    void writeAttributes(io::IAttributes* out, ISceneManager* manager) override;
    void readAttributes(io::IAttributes* in, ISceneManager* manager) override;
    // The texture is written as a texture reference; a name that could not be loaded is
    // written back as it was read.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;

private:
    RefPtr<video::ITexture> Texture;
    core::stringc UnresolvedName;
};

} // namespace scene
} // namespace krx
