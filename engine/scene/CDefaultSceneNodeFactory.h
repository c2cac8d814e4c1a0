// CDefaultSceneNodeFactory: names the engine's own node kinds and makes those of them that the
// scene manager's node factories can build. It does not hold a reference to its manager (the
// manager owns it).
#pragma once

#include "ISceneNodeFactory.h"

namespace krx {
namespace scene {

class ISceneManager;

class CDefaultSceneNodeFactory : public ISceneNodeFactory {
public:
    explicit CDefaultSceneNodeFactory(ISceneManager* manager) : Manager(manager) {}

    ISceneNode* addSceneNode(u32 type, ISceneNode* parent = nullptr) override;
    ISceneNode* addSceneNode(const c8* typeName, ISceneNode* parent = nullptr) override;
    u32 getCreatableSceneNodeTypeCount() const override;
    u32 getCreatableSceneNodeType(u32 index) const override;
    const c8* getCreatableSceneNodeTypeName(u32 index) const override;
    const c8* getTypeName(u32 type) const override;
    u32 getTypeFromName(const c8* name) const override;

private:
    ISceneManager* Manager;
};

} // namespace scene
} // namespace krx
