// COrvelNodeRecord: scene node records. A scene's node tree is one record for the scene manager's
// root holding its children's records, recursively. Every record holds the common fields (type,
// id, name, transformation, visibility, culling), then chunks: the node kind's payload, its
// materials, metadata, behaviours and the child records. Kinds and behaviours come from a
// COrvelTypeTable; records of other kinds and behaviours of other types are skipped by their
// lengths, and the children of a skipped record are attached to that record's parent.
#pragma once

#include "ESceneNodeTypes.h"
#include "krxString.h"
#include "vector3d.h"

namespace krx {
namespace gui {
class ICursorControl;
}
namespace scene {

class COrvelDeserializer;
class COrvelSerializer;
class COrvelTypeTable;
class ISceneManager;
class ISceneNode;

// Node records more than this many levels inside the root record are skipped with their subtrees.
constexpr u32 ORVEL_MAX_NODE_DEPTH = 256;

// The common fields at the start of every node record, in file order.
struct SOrvelNodeCommon {
    u32 Type = ESNT_UNKNOWN;
    s32 Id = -1;
    core::stringc Name;
    core::vector3df Position = core::vector3df(0, 0, 0);
    core::vector3df Rotation = core::vector3df(0, 0, 0);
    core::vector3df Scale = core::vector3df(1, 1, 1);
    bool Visible = true;
    u32 AutomaticCulling = EAC_BOX;

    static SOrvelNodeCommon read(COrvelDeserializer* reader);
    static SOrvelNodeCommon fromNode(const ISceneNode* node);
    void write(COrvelSerializer* writer) const;
};

class COrvelNodeRecord {
public:
    // Reads and writes records with the kinds and behaviours of types (null: the document's
    // process-wide table); cursor (may be null) is handed to the behaviours that need it.
    explicit COrvelNodeRecord(const COrvelTypeTable* types = nullptr, gui::ICursorControl* cursor = nullptr);

    // Reads the content of the node tree chunk whose header was just read: every node record in
    // it applies to root (the scene manager's root node) and the nodes it makes go under root.
    void readNodeTree(COrvelDeserializer* reader, ISceneNode* root, ISceneManager* manager) const;

    // Reads the content of the node record whose header was just read. At depth 0 the record
    // describes parent itself (the root: its name, visibility and culling, and the scene's
    // ambient light in place of a payload); deeper, it makes a node under parent.
    void readNode(COrvelDeserializer* reader, ISceneNode* parent, ISceneManager* manager, u32 depth) const;

    // Reads the content of the behaviour chunk whose header was just read and adds the
    // behaviour to node; skipped without a node or for a type the table does not know.
    void readBehaviour(COrvelDeserializer* reader, ISceneNode* node, ISceneManager* manager) const;

    // Writes the whole record of node with its subtree (nothing for debug objects). A node
    // without parent is written as a root, with manager's ambient light as its payload.
    void writeNode(COrvelSerializer* writer, ISceneNode* node, ISceneManager* manager) const;

    // Writes one behaviour chunk per behaviour of node, in order: the type, then the payload
    // for the document's behaviour types.
    void writeBehaviours(COrvelSerializer* writer, ISceneNode* node) const;

private:
    const COrvelTypeTable* types_;
    gui::ICursorControl* cursor_;
};

} // namespace scene
} // namespace krx
