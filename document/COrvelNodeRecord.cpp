// Node records: the common fields, the chunk loop that rebuilds a node tree through the type
// table, and the writer of records with their materials, metadata, behaviours and children.
#include "COrvelNodeRecord.h"

#include "COrvelDeserializer.h"
#include "COrvelMaterialRecord.h"
#include "COrvelSerializer.h"
#include "COrvelTypeTable.h"
#include "IOrvelSerializationSupport.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ISceneNodeAnimator.h"
#include "RefPtr.h"
#include "krxLog.h"

namespace krx {
namespace scene {

namespace {

// Turns a scene node tree into nested records and back. readNodeTree starts readNode, which takes
// the common fields, loops over the record's chunks and calls itself for child records. The
// payload chunk is what creates a node, and the chunks after it act on that node, so writeNode
// puts the payload ahead of materials, metadata, behaviours and children. The type table supplies
// the functions that create nodes and handle their payloads. The chunk loops end each round by
// seeking to the saved chunk end, which lets them pass over content that was not read.
const c8* fileNameOf(COrvelDeserializer* reader) {
    io::IReadFile* file = reader->getReadFile();
    return file ? file->getFileName() : "";
}

// The kind's own function comes first, and the node's interface is tried when the kind has none. A
// node with neither reads nothing, and the seek in readNode passes over the payload.
void readPayload(const SOrvelNodeKind& kind, ISceneNode* node, COrvelDeserializer* reader) {
    if (kind.ReadPayload)
        kind.ReadPayload(node, reader);
    else if (auto* payload = dynamic_cast<IOrvelSerializationSupport*>(node))
        payload->readFromDocument(reader);
}

// Chooses in the same order as readPayload. A kind that sets just one of its two payload functions
// would read and write through different code.
void writePayload(const SOrvelNodeKind& kind, ISceneNode* node, COrvelSerializer* writer) {
    if (kind.WritePayload)
        kind.WritePayload(node, writer);
    else if (auto* payload = dynamic_cast<IOrvelSerializationSupport*>(node))
        payload->writeToDocument(writer);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Common fields

SOrvelNodeCommon SOrvelNodeCommon::read(COrvelDeserializer* reader) {
    // The fields carry no tags, so their order here and in write has to stay the same.
    SOrvelNodeCommon common;
    common.Type = reader->readUInt();
    common.Id = reader->readInt();
    reader->readString(common.Name);
    common.Position = reader->readVector3();
    common.Rotation = reader->readVector3();
    common.Scale = reader->readVector3();
    common.Visible = reader->readBool();
    common.AutomaticCulling = reader->readUInt();
    return common;
}

SOrvelNodeCommon SOrvelNodeCommon::fromNode(const ISceneNode* node) {
    SOrvelNodeCommon common;
    common.Type = node->getType();
    common.Id = node->getId();
    common.Name = node->getName();
    common.Position = node->getPosition();
    common.Rotation = node->getRotation();
    common.Scale = node->getScale();
    common.Visible = node->isVisible();
    common.AutomaticCulling = node->getAutomaticCulling();
    return common;
}

void SOrvelNodeCommon::write(COrvelSerializer* writer) const {
    writer->writeUInt(Type);
    writer->writeInt(Id);
    writer->writeString(Name);
    writer->writeVector3(Position);
    writer->writeVector3(Rotation);
    writer->writeVector3(Scale);
    writer->writeBool(Visible);
    writer->writeUInt(AutomaticCulling);
}

// ---------------------------------------------------------------------------------------------
// Reading

COrvelNodeRecord::COrvelNodeRecord(const COrvelTypeTable* types, gui::ICursorControl* cursor)
    : types_(types ? types : &COrvelTypeTable::getDocumentTypes()), cursor_(cursor) {}

void COrvelNodeRecord::readNodeTree(COrvelDeserializer* reader, ISceneNode* root, ISceneManager* manager) const {
    if (!reader)
        return;
    const long end = reader->getChunkEnd();
    while (!reader->isAtEnd() && reader->getPos() < end) {
        const u16 id = reader->readChunkHeader();
        const long chunkEnd = reader->getChunkEnd();
        if (id == EOC_NODE)
            readNode(reader, root, manager, 0);
        reader->seek(chunkEnd);
    }
}

void COrvelNodeRecord::readNode(COrvelDeserializer* reader, ISceneNode* parent, ISceneManager* manager,
                                u32 depth) const {
    if (!reader)
        return;
    const long end = reader->getChunkEnd();
    // With the limit at 256, a record at depth 256 is still read and one at 257 is skipped with
    // its subtree. A null parent is skipped without a warning, as it says nothing about nesting.
    if (!parent || depth > ORVEL_MAX_NODE_DEPTH) {
        if (parent)
            os::log("Scene node records nested too deeply; subtree skipped", fileNameOf(reader), ELL_WARNING);
        reader->seek(end);
        return;
    }

    const SOrvelNodeCommon common = SOrvelNodeCommon::read(reader);
    // The root takes over its name, visibility and culling. Its position, rotation and scale have
    // been read to get past them but are not applied to parent.
    if (depth == 0) {
        parent->setVisible(common.Visible);
        parent->setName(common.Name);
        parent->setAutomaticCulling(static_cast<E_CULLING_TYPE>(common.AutomaticCulling));
    }

    const SOrvelNodeKind* kind = types_->findNodeKind(common.Type);
    // Without a manager there is no driver, and the materials are read without textures.
    video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
    // Null until a payload chunk makes a node. As long as it is null, child records go to parent,
    // and materials, metadata and behaviours are passed over.
    RefPtr<ISceneNode> created;
    u32 materialIndex = 0;
    bool metadataRead = false;

    while (!reader->isAtEnd() && reader->getPos() < end) {
        const u16 id = reader->readChunkHeader();
        const long chunkEnd = reader->getChunkEnd();
        switch (id) {
        case EOC_NODE: readNode(reader, created ? created.get() : parent, manager, depth + 1); break;

        case EOC_NODE_PAYLOAD: {
            RefPtr<ISceneNode> node;
            // Create returns a reference that belongs to this call, so it is adopted and not
            // grabbed a second time.
            if (kind)
                node.resetAdopt(kind->Create(parent, manager, common.Id, common.Position));
            if (node) {
                node->setRotation(common.Rotation);
                node->setScale(common.Scale);
                node->setVisible(common.Visible);
                node->setName(common.Name);
                node->setAutomaticCulling(static_cast<E_CULLING_TYPE>(common.AutomaticCulling));
                // Read after the common fields are set, so the payload code meets a node that
                // already has them, and whatever it sets itself has the last word.
                readPayload(*kind, node.get(), reader);
                parent->addChild(node.get());
                created = node;
            } else if (depth == 0 && manager) {
                // Reached when no node was made from the root record's payload. The payload is
                // then a colour, the counterpart of the one writeNode stores for a node without
                // parent.
                manager->setAmbientLight(reader->readColorf());
            }
            break;
        }

        case EOC_MATERIAL: {
            const video::SMaterial material = COrvelMaterialRecord::read(reader, driver);
            // The bound keeps surplus material records from reaching past the node's materials.
            if (created && materialIndex < created->getMaterialCount())
                created->getMaterial(materialIndex) = material;
            // Counts applied and unapplied records alike, so the third material chunk is meant for
            // material 2 even if the first two came before the payload.
            ++materialIndex;
            break;
        }

        case EOC_BEHAVIOUR: readBehaviour(reader, created.get(), manager); break;

        case EOC_METADATA:
            // kind needs no test here, because created is set only from kind->Create. A second
            // metadata chunk is ignored.
            if (created && kind->ReadMetadata && !metadataRead) {
                metadataRead = true;
                kind->ReadMetadata(created.get(), reader);
            }
            break;

        default: break;
        }
        reader->seek(chunkEnd);
    }
}

void COrvelNodeRecord::readBehaviour(COrvelDeserializer* reader, ISceneNode* node, ISceneManager* manager) const {
    if (!reader)
        return;
    const long end = reader->getChunkEnd();
    if (node) {
        const s32 type = reader->readInt();
        ISceneNodeAnimator* behaviour = types_->createBehaviour(type, manager, cursor_);
        if (behaviour) {
            // A behaviour without this interface is still added to the node, in the state
            // createBehaviour gave it.
            if (auto* payload = dynamic_cast<IOrvelSerializationSupport*>(behaviour))
                payload->readFromDocument(reader);
            node->addAnimator(behaviour);
            // The node keeps its own reference, so the one from createBehaviour is given back.
            behaviour->releaseReference();
        }
    }
    // Runs whether the behaviour was read, unknown or had no node, so a direct caller also finds
    // the reader at the end of the chunk.
    reader->seek(end);
}

// ---------------------------------------------------------------------------------------------
// Writing

void COrvelNodeRecord::writeNode(COrvelSerializer* writer, ISceneNode* node, ISceneManager* manager) const {
    // Returning before the child loop leaves out the whole subtree of a debug object.
    if (!writer || !node || node->isDebugObject())
        return;
    writer->beginChunk(EOC_NODE);
    const SOrvelNodeCommon common = SOrvelNodeCommon::fromNode(node);
    common.write(writer);

    // readNode turns this colour back into the ambient light at depth 0. Without a manager a zero
    // colour is written, so the chunk keeps its shape.
    if (!node->getParent()) {
        writer->beginChunk(EOC_NODE_PAYLOAD);
        writer->writeColorf(manager ? manager->getAmbientLight() : core::SColorf(0.f, 0.f, 0.f, 0.f));
        writer->endChunk(EOC_NODE_PAYLOAD);
    }

    const SOrvelNodeKind* kind = types_->findNodeKind(common.Type);
    if (kind) {
        writer->beginChunk(EOC_NODE_PAYLOAD);
        writePayload(*kind, node, writer);
        writer->endChunk(EOC_NODE_PAYLOAD);
    }

    // A type that this table lacks still gets its rule from the static lookup, so its record can
    // hold materials without having a payload.
    const EOrvelMaterialStore store = kind ? kind->Materials : COrvelTypeTable::getDocumentMaterialStore(common.Type);
    bool withMaterials = store == EOrvelMaterialStore::Always;
    // Here the kind's own test decides; with no kind or no test the materials are written. A store
    // value other than these two leaves them out.
    if (store == EOrvelMaterialStore::WhenStored)
        withMaterials = !kind || !kind->HasStoredMaterials || kind->HasStoredMaterials(node);
    if (withMaterials) {
        for (u32 i = 0; i < node->getMaterialCount(); ++i) {
            writer->beginChunk(EOC_MATERIAL);
            COrvelMaterialRecord::write(writer, node->getMaterial(i));
            writer->endChunk(EOC_MATERIAL);
        }
    }

    if (kind && kind->WriteMetadata && writer->getWriteMetadata())
        kind->WriteMetadata(node, writer);

    writeBehaviours(writer, node);

    const core::array<ISceneNode*>& children = node->getChildren();
    for (u32 i = 0; i < children.size(); ++i)
        writeNode(writer, children[i], manager);

    // Closed after the children, so their records lie inside this one; readNode takes the parent
    // of a node from that nesting.
    writer->endChunk(EOC_NODE);
}

void COrvelNodeRecord::writeBehaviours(COrvelSerializer* writer, ISceneNode* node) const {
    if (!writer || !node)
        return;
    const core::array<ISceneNodeAnimator*>& behaviours = node->getAnimators();
    for (u32 i = 0; i < behaviours.size(); ++i) {
        ISceneNodeAnimator* behaviour = behaviours[i];
        const s32 type = behaviour->getType();
        writer->beginChunk(EOC_BEHAVIOUR);
        // Written unsigned while readBehaviour reads it signed; the 32 bits are the same, so -1
        // comes back as -1.
        writer->writeUInt(static_cast<u32>(type));
        // Behaviours of other types leave a chunk with the type alone, so the chunks still match
        // the node's list in number and order.
        if (COrvelTypeTable::isDocumentBehaviourType(type))
            if (auto* payload = dynamic_cast<IOrvelSerializationSupport*>(behaviour))
                payload->writeToDocument(writer);
        writer->endChunk(EOC_BEHAVIOUR);
    }
}

} // namespace scene
} // namespace krx
