// Shared pieces of the behaviour tests: an engine over the null driver whose virtual clock the
// test sets, a type table with the node kinds and behaviour types, documents saved to and loaded
// from memory, a cursor control the test moves, and helpers that write one behaviour payload
// chunk and read it back.
#pragma once

#include <cmath>
#include <functional>

#include "../document/chunk_test_util.h"
#include "OrvelBehaviourDocument.h"
#include "SMotionEngine.h"

namespace qs_test {

using namespace krx;

// The behaviour document written by our writer.
inline Bytes behaviourDocumentBytes(SMotionEngine& engine) {
    RefPtr<scene::COrvelDocument> doc = engine.newDocument();
    qs_samples::buildBehaviourDocument(*doc, engine.Driver.get());
    return qs_samples::save(*doc);
}

// Writes one behaviour chunk (type and payload) the way node records do.
inline Bytes writeBehaviourChunk(scene::ISceneNodeAnimator* behaviour) {
    MemoryWriter out;
    out->beginChunk(scene::EOC_BEHAVIOUR);
    out->writeUInt(static_cast<u32>(behaviour->getType()));
    if (auto* payload = dynamic_cast<scene::IOrvelSerializationSupport*>(behaviour))
        payload->writeToDocument(out.writer.get());
    out->endChunk();
    return out.bytes();
}

// Reads a behaviour chunk written by writeBehaviourChunk: the behaviour the table creates for
// its type with its payload read, or null for an unknown type.
inline RefPtr<scene::ISceneNodeAnimator> readBehaviourChunk(const Bytes& bytes, SMotionEngine& engine,
                                                           scene::ISceneManager* manager) {
    MemoryReader in(bytes);
    in->readChunkHeader();
    const s32 type = in->readInt();
    RefPtr<scene::ISceneNodeAnimator> behaviour =
        adoptRef(engine.Types.createBehaviour(type, manager, engine.Cursor.get()));
    if (auto* payload = dynamic_cast<scene::IOrvelSerializationSupport*>(behaviour.get()))
        payload->readFromDocument(in.reader.get());
    return behaviour;
}

inline bool isFinite(const core::vector3df& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

} // namespace qs_test
