// IOrvelSerializationSupport: implemented by everything that stores itself in a document (scenes,
// document node kinds, behaviours, actions, metadata entries). Each object reads and writes only
// its own payload, through the chunk reader and writer.
#pragma once

namespace krx {
namespace scene {

class COrvelSerializer;
class COrvelDeserializer;

class IOrvelSerializationSupport {
public:
    virtual ~IOrvelSerializationSupport() = default;

    // Writes the object's payload at the writer's position, inside the chunk the caller opened.
    virtual void writeToDocument(COrvelSerializer* writer) = 0;

    // Reads the payload written by writeToDocument from the reader's position; must stay within
    // the chunk the caller read the header of (getChunkEnd).
    virtual void readFromDocument(COrvelDeserializer* reader) = 0;
};

} // namespace scene
} // namespace krx
