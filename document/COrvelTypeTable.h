// COrvelTypeTable: the node kinds and behaviour types a document can hold, each with the factory
// that makes it. The node record reader asks it for the kind of every record and for every
// behaviour chunk; kinds and types that are not registered are skipped by their chunk lengths.
// The table lives below the node kinds (nodes/) and behaviours (behaviours/): they describe
// themselves as SOrvelNodeKind / SOrvelBehaviourType entries, and a layer that sees them all
// registers those into the process-wide table at start-up. Tests build tables of their own.
#pragma once

#include <functional>
#include <vector>

#include "krxTypes.h"
#include "vector3d.h"

namespace krx {
namespace gui {
class ICursorControl;
}
namespace scene {

class ISceneNode;
class ISceneManager;
class ISceneNodeAnimator;
class COrvelDeserializer;
class COrvelSerializer;

// Which material chunks the writer stores in a record of a node kind.
enum class EOrvelMaterialStore {
    ByType,    // the document's rule for the kind's type code (getDocumentMaterialStore)
    None,      // no material chunks
    Always,    // one chunk per material of the node
    WhenStored // only when the kind's HasStoredMaterials says the materials are the node's own
};

// A document node kind and how its records are made and written.
struct SOrvelNodeKind {
    // Type code (four characters, first in the lowest byte).
    u32 Type = 0;
    // Class name, for diagnostics.
    const c8* ClassName = "";

    // A new node (one reference, owned by the caller) under parent with that id and position;
    // null when it cannot be made. Required.
    std::function<ISceneNode*(ISceneNode* parent, ISceneManager* manager, s32 id, const core::vector3df& position)>
        Create;

    // Reads the node's payload (the content of its payload chunk). When empty, the node's own
    // IOrvelSerializationSupport is used, and a node without it reads nothing.
    std::function<void(ISceneNode* node, COrvelDeserializer* reader)> ReadPayload;
    // Writes the payload; empty: through IOrvelSerializationSupport as for reading.
    std::function<void(ISceneNode* node, COrvelSerializer* writer)> WritePayload;

    EOrvelMaterialStore Materials = EOrvelMaterialStore::ByType;
    // For EOrvelMaterialStore::WhenStored: true when the node's materials are its own.
    std::function<bool(ISceneNode* node)> HasStoredMaterials;

    // Reads the content of the node's metadata chunk; empty: the chunk is skipped.
    std::function<void(ISceneNode* node, COrvelDeserializer* reader)> ReadMetadata;
    // Writes the whole metadata chunk when the node has entries; empty: nothing is written.
    std::function<void(ISceneNode* node, COrvelSerializer* writer)> WriteMetadata;
};

// A behaviour type and its factory.
struct SOrvelBehaviourType {
    s32 Type = 0;
    const c8* ClassName = "";
    // A new behaviour (one reference, owned by the caller) with its construction defaults, for
    // manager and cursor (either may be null); null when it cannot be made. Required.
    std::function<ISceneNodeAnimator*(ISceneManager* manager, gui::ICursorControl* cursor)> Create;
};

class COrvelTypeTable {
public:
    // Adds a node kind; a kind registered again for the same type replaces the earlier one.
    // A kind without Create is ignored; Materials ByType becomes the document's rule.
    void registerNodeKind(SOrvelNodeKind kind);
    // Adds a behaviour type; the same type again replaces it. One without Create is ignored.
    void registerBehaviourType(SOrvelBehaviourType type);

    // The registered kind of that type code, or null.
    const SOrvelNodeKind* findNodeKind(u32 type) const;
    // The registered behaviour type, or null.
    const SOrvelBehaviourType* findBehaviourType(s32 type) const;

    // A new node of a registered kind (owned by the caller), or null for other types.
    ISceneNode* createNode(u32 type, ISceneNode* parent, ISceneManager* manager, s32 id,
                           const core::vector3df& position) const;
    // A new behaviour (owned by the caller) of a registered type, or null for other types.
    ISceneNodeAnimator* createBehaviour(s32 type, ISceneManager* manager, gui::ICursorControl* cursor) const;

    u32 getNodeKindCount() const { return static_cast<u32>(nodeKinds_.size()); }
    u32 getBehaviourTypeCount() const { return static_cast<u32>(behaviourTypes_.size()); }

    // The document's class name of a node type code ("fmsh" -> "COrvelMeshSceneNode"), or null
    // for codes outside the document's eleven kinds.
    static const c8* getDocumentNodeClassName(u32 type);
    // The document's class name of a behaviour type (100..113), or null.
    static const c8* getDocumentBehaviourClassName(s32 type);
    // True for the behaviour types whose payload the writer stores (100..113).
    static bool isDocumentBehaviourType(s32 type) { return type >= 100 && type <= 113; }
    // Which materials the writer stores for a node of that type code: none for lights,
    // hotspots and cameras, the node's own ones for meshes and sky boxes, all for the rest.
    static EOrvelMaterialStore getDocumentMaterialStore(u32 type);

    // The process-wide table that documents use when they are given none; empty until the
    // player (or a tool) registers the kinds and types it links in.
    static COrvelTypeTable& getDocumentTypes();

private:
    std::vector<SOrvelNodeKind> nodeKinds_;
    std::vector<SOrvelBehaviourType> behaviourTypes_;
};

} // namespace scene
} // namespace krx
