// Action 13: the shoot action's settings, attributes and payload.
#include "CQSActionShoot.h"

#include <cstdlib>
#include <string>

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "IAttributes.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "krxActionSupport.h"

namespace krx {
namespace scene {

namespace {
const c8* const BULLET_MODES[] = {"Directly hit, no bullet", "Use a scene node clone as bullet", nullptr};
}

IQSAction* CQSActionShoot::duplicate() {
    auto* copy = new CQSActionShoot();
    copy->BulletMode = BulletMode;
    copy->Damage = Damage;
    copy->BulletSpeed = BulletSpeed;
    copy->BulletNodeId = BulletNodeId;
    return copy;
}

void CQSActionShoot::run(ISceneNode* node, ISceneManager* manager) {
    if (!node || !manager)
        return;
    static bool logged = false;
    logActionOnce(logged, "The shoot action cannot run yet in this player");
}

void CQSActionShoot::writeAttributes(io::IAttributes* out, ISceneManager* manager) {
    if (!out)
        return;
    out->addEnum("Bullet", BulletMode, BULLET_MODES);
    if (BulletMode == 1) {
        std::string name;
        bool named = false;
        if (BulletNodeId != -1) {
            if (!manager) {
                name = std::to_string(BulletNodeId);
                named = true;
            } else if (ISceneNode* bullet = manager->findNodeById(BulletNodeId)) {
                name = bullet->getName();
                named = true;
            }
        }
        const c8* literals[] = {"", "<select>", named ? name.c_str() : nullptr, nullptr};
        out->addEnum("Which SceneNode as Bullet", named ? name.c_str() : "", literals);
        out->addFloat("BulletSpeed", BulletSpeed);
    }
    out->addInt("Damage", Damage);
    out->addFloat("WeaponRange", WeaponRange);
}

void CQSActionShoot::readAttributes(io::IAttributes* in, ISceneManager* manager) {
    if (!in)
        return;
    if (in->existsAttribute("Bullet"))
        BulletMode = in->getAsEnumeration("Bullet", BULLET_MODES);
    if (in->existsAttribute("Which SceneNode as Bullet")) {
        const core::stringc text = in->getAsString("Which SceneNode as Bullet");
        const s32 value = std::atoi(text.charData());
        if (value >= QS_FIRST_NODE_ID_IN_TEXT) {
            BulletNodeId = value;
        } else {
            ISceneNode* bullet = (manager && BulletNodeId != -1) ? manager->findNodeById(BulletNodeId) : nullptr;
            if (BulletMode != 1 || !bullet || text != bullet->getName())
                BulletNodeId = -1;
        }
    }
    if (in->existsAttribute("BulletSpeed"))
        BulletSpeed = in->getAsFloat("BulletSpeed");
    if (in->existsAttribute("Damage"))
        Damage = in->getAsInt("Damage");
    if (in->existsAttribute("WeaponRange"))
        WeaponRange = in->getAsFloat("WeaponRange");
}

void CQSActionShoot::writeToDocument(COrvelSerializer* writer) {
    writer->writeInt(BulletMode);
    writer->writeInt(Damage);
    writer->writeFloat(BulletSpeed);
    writer->writeInt(BulletNodeId);
    writer->writeFloat(WeaponRange);
    writer->writeInt(0);
}

void CQSActionShoot::readFromDocument(COrvelDeserializer* reader) {
    BulletMode = reader->readInt();
    Damage = reader->readInt();
    BulletSpeed = reader->readFloat();
    BulletNodeId = reader->readInt();
    WeaponRange = reader->readFloat();
    reader->readInt();
}

} // namespace scene
} // namespace krx
