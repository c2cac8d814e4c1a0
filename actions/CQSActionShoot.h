// CQSActionShoot (action 13): fires a shot along a line, either hitting the nearest game actor
// at once or sending a clone of a node along the line as a projectile.
#pragma once

#include "IQSAction.h"

namespace krx {
namespace scene {

class CQSActionShoot : public IQSAction {
public:
    // 0 "Directly hit, no bullet", 1 "Use a scene node clone as bullet".
    s32 BulletMode = 0;
    s32 Damage = 10;
    // Units per millisecond of the projectile.
    f32 BulletSpeed = 0.1f;
    s32 BulletNodeId = -1;
    // Length of the shot line.
    f32 WeaponRange = 1000.0f;

    s32 getType() const override { return EQSAT_SHOOT; }
    // Copies BulletMode, Damage, BulletSpeed and BulletNodeId; WeaponRange takes its default.
    IQSAction* duplicate() override;
    void run(ISceneNode* node, ISceneManager* manager) override;
    void writeAttributes(io::IAttributes* out, ISceneManager* manager) override;
    void readAttributes(io::IAttributes* in, ISceneManager* manager) override;
    // Payload: i32 BulletMode, i32 Damage, f32 BulletSpeed, i32 BulletNodeId, f32 WeaponRange,
    // i32 reserved.
    void writeToDocument(COrvelSerializer* writer) override;
    void readFromDocument(COrvelDeserializer* reader) override;
};

} // namespace scene
} // namespace krx
