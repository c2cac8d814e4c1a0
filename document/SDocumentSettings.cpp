// The document settings chunk: the title and the four groups of kept values.
#include "SDocumentSettings.h"

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "COrvelTextureReference.h"

namespace krx {
namespace scene {

namespace {

// N comes from the field itself, so the declared array length fixes how many values are stored:
// five for Web, seven for Executable. Changing a length in the struct changes the file layout.
template <size_t N> void readInts(COrvelDeserializer* reader, s32 (&values)[N]) {
    for (s32& v : values)
        v = reader->readInt();
}

template <size_t N> void writeInts(COrvelSerializer* writer, const s32 (&values)[N]) {
    for (s32 v : values)
        writer->writeInt(v);
}

// The four switches of a window group are kept in the reverse of the order they are stored in.
void readFlags(COrvelDeserializer* reader, bool (&flags)[4]) {
    // The first stored switch goes to slot 3 and the last to slot 0: stored true, false, false,
    // false becomes {false, false, false, true}.
    for (int i = 3; i >= 0; --i)
        flags[i] = reader->readBool();
}

void writeFlags(COrvelSerializer* writer, const bool (&flags)[4]) {
    for (int i = 3; i >= 0; --i)
        writer->writeBool(flags[i]);
}

template <class T, size_t N> bool equal(const T (&a)[N], const T (&b)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Looks at the three low bits of the last web value: 0 and 8 mean no image name, 1 and 6 mean
// there is one. Reading and writing share this test so that they agree on whether the name is
// present.
bool hasWebImage(const s32 (&web)[5]) { return (web[4] & 7) != 0; }

} // namespace

void SDocumentSettings::read(COrvelDeserializer* reader) {
    if (!reader)
        return;
    // Taken before any group header is read, because getChunkEnd then reports the end of that
    // group instead.
    const long end = reader->getChunkEnd();
    Value0 = reader->readInt();
    reader->readString(Title);
    // Groups may come in any order or be absent; an absent group leaves its fields as they were.
    // The isAtEnd test ends the loop when the data stops before the declared end.
    while (!reader->isAtEnd() && reader->getPos() < end) {
        const u16 id = reader->readChunkHeader();
        const long chunkEnd = reader->getChunkEnd();
        switch (id) {
        case EOC_SETTINGS_EXECUTABLE:
            readInts(reader, Executable);
            readFlags(reader, ExecutableFlags);
            break;
        case EOC_SETTINGS_WEB:
            readInts(reader, Web);
            // The integers must be read first, since they decide whether a name follows. Without
            // one, WebImageName keeps its earlier value.
            if (hasWebImage(Web))
                WebImageName = COrvelTextureReference::readResolvedName(reader);
            break;
        case EOC_SETTINGS_THIRD:
            readInts(reader, Third);
            reader->readString(ThirdText);
            ThirdFinal = reader->readInt();
            break;
        case EOC_SETTINGS_FOURTH:
            readInts(reader, Fourth);
            readFlags(reader, FourthFlags);
            break;
        default: break;
        }
        // Moves to the recorded end whatever was consumed, which skips unknown groups and extra
        // trailing fields and puts the next header at the right position.
        reader->seek(chunkEnd);
    }
}

void SDocumentSettings::write(COrvelSerializer* writer) const {
    if (!writer)
        return;
    // The groups are nested in this chunk, so each is closed before the next opens and this one is
    // closed last.
    writer->beginChunk(EOC_DOCUMENT_SETTINGS);
    writer->writeInt(Value0);
    writer->writeString(Title);

    writer->beginChunk(EOC_SETTINGS_EXECUTABLE);
    writeInts(writer, Executable);
    writeFlags(writer, ExecutableFlags);
    writer->endChunk(EOC_SETTINGS_EXECUTABLE);

    writer->beginChunk(EOC_SETTINGS_WEB);
    writeInts(writer, Web);
    if (hasWebImage(Web))
        writer->writeString(WebImageName);
    writer->endChunk(EOC_SETTINGS_WEB);

    writer->beginChunk(EOC_SETTINGS_THIRD);
    writeInts(writer, Third);
    writer->writeString(ThirdText);
    writer->writeInt(ThirdFinal);
    writer->endChunk(EOC_SETTINGS_THIRD);

    writer->beginChunk(EOC_SETTINGS_FOURTH);
    writeInts(writer, Fourth);
    writeFlags(writer, FourthFlags);
    writer->endChunk(EOC_SETTINGS_FOURTH);

    writer->endChunk(EOC_DOCUMENT_SETTINGS);
}

bool SDocumentSettings::operator==(const SDocumentSettings& o) const {
    // Every field takes part, WebImageName even when Web[4] keeps it from being stored. A new
    // field has to be added here as well as in read and write.
    return Value0 == o.Value0 && Title == o.Title && equal(Web, o.Web) && WebImageName == o.WebImageName &&
           equal(Executable, o.Executable) && equal(ExecutableFlags, o.ExecutableFlags) && equal(Third, o.Third) &&
           ThirdText == o.ThirdText && ThirdFinal == o.ThirdFinal && equal(Fourth, o.Fourth) &&
           equal(FourthFlags, o.FourthFlags);
}

} // namespace scene
} // namespace krx
