// Texture and mesh references: name resolution against the document's folder, lookups in the
// driver and the mesh cache, and the writer's relative names and embedding records.
#include "COrvelTextureReference.h"

#include <string>
#include <vector>

#include "COrvelDeserializer.h"
#include "COrvelSerializer.h"
#include "IAnimatedMesh.h"
#include "IMeshCache.h"
#include "IVideoDriver.h"
#include "ITexture.h"

namespace krx {
namespace scene {

namespace {

// Translates between the names stored in a document and the names used to look up textures and
// meshes. Reading joins a relative name to the document's folder and then asks the driver or the
// mesh cache; writing goes the other way and records the file for embedding under the name it
// stores. Paths are handled purely as text, without touching the file system. Each read consumes
// its string before checking for a driver or cache, so the reader moves on past the reference even
// when nothing can be looked up.
const c8 LIGHTMAP_PREFIX[] = "#internal_lightmap";

std::string withSlashes(const c8* text) {
    std::string s = text ? text : "";
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

// Folds only A to Z, so "Tex" matches "tex" while bytes outside ASCII have to be identical.
char foldLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldLower(a[i]) != foldLower(b[i]))
            return false;
    return true;
}

// The root of a path ("/", "c:/" or "c:"), or "" for a relative path.
std::string rootOf(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return "/";
    if (path.size() >= 2 && path[1] == ':')
        return path.size() >= 3 && path[2] == '/' ? path.substr(0, 3) : path.substr(0, 2);
    return "";
}

// Empty and "." parts are dropped, so "a//./b/" gives "a" and "b". A ".." part is kept like an
// ordinary name and is not resolved.
std::vector<std::string> splitComponents(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        const std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

std::string stripDotSlash(std::string s) {
    // Repeats, so "././a.png" becomes "a.png"; "../a.png" is left alone because its second
    // character is not a slash.
    while (s.size() >= 2 && s[0] == '.' && s[1] == '/')
        s.erase(0, 2);
    return s;
}

// With no reader or file this gives "", in which resolveName finds no folder, so it returns the
// name unchanged.
const c8* documentName(COrvelDeserializer* reader) {
    io::IReadFile* file = reader ? reader->getReadFile() : nullptr;
    return file ? file->getFileName() : "";
}

} // namespace

core::stringc COrvelTextureReference::resolveName(const core::stringc& name, const c8* documentFileName) {
    const u32 length = name.size();
    if (length == 0)
        return name;
    const c8* text = name.charData();
    // Names such as the internal lightmaps are stored without a folder and have to come back
    // exactly as written.
    if (length >= 2 && text[0] == '#')
        return name;
    // A drive letter marks a full path, which must not get the folder put in front.
    if (length >= 3 && text[1] == ':')
        return name;

    const std::string document = withSlashes(documentFileName);
    const size_t slash = document.rfind('/');
    if (slash == std::string::npos)
        return name;
    // The cut keeps the trailing slash: "maps/level.doc" with "tex/a.png" gives "maps/tex/a.png".
    // Only the document part had its backslashes turned; name is appended as stored, and any "../"
    // in it stays.
    core::stringc resolved(document.substr(0, slash + 1).c_str());
    resolved.append(name);
    return resolved;
}

core::stringc COrvelTextureReference::makeRelativeName(const core::stringc& name, const c8* documentFileName) {
    const std::string target = withSlashes(name.charData());
    const std::string document = withSlashes(documentFileName);
    const size_t slash = document.rfind('/');
    if (slash == std::string::npos)
        return core::stringc(stripDotSlash(target).c_str());
    // The trailing slash is part of the comparison below, so the folder "c:/map/" does not match
    // "c:/maps/a.png".
    const std::string folder = document.substr(0, slash + 1);

    // Inside the document's folder: drop the folder part.
    if (target.size() > folder.size() && sameIgnoringCase(target.substr(0, folder.size()), folder))
        return core::stringc(stripDotSlash(target.substr(folder.size())).c_str());

    // Elsewhere under the same root: step up to the common folder, then down.
    const std::string targetRoot = rootOf(target);
    const std::string folderRoot = rootOf(folder);
    // No chain of "../" leads from one drive to another or between a relative and a rooted path,
    // so the target is kept whole.
    if (targetRoot.empty() || folderRoot.empty() || !sameIgnoringCase(targetRoot, folderRoot))
        return core::stringc(stripDotSlash(target).c_str());

    const std::vector<std::string> from = splitComponents(folder.substr(folderRoot.size()));
    const std::vector<std::string> to = splitComponents(target.substr(targetRoot.size()));
    size_t common = 0;
    // The bound on to holds back its last component, so the file name is never counted as a shared
    // folder. For the folder "c:/p/maps/" and the target "c:/p/tex/a.png" only "p" is common,
    // which leaves one step up and then down: "../tex/a.png".
    while (common < from.size() && common + 1 < to.size() && sameIgnoringCase(from[common], to[common]))
        ++common;
    std::string relative;
    for (size_t i = common; i < from.size(); ++i)
        relative += "../";
    for (size_t i = common; i < to.size(); ++i) {
        relative += to[i];
        if (i + 1 < to.size())
            relative += '/';
    }
    return core::stringc(relative.c_str());
}

core::stringc COrvelTextureReference::readResolvedName(COrvelDeserializer* reader) {
    core::stringc name;
    if (!reader)
        return name;
    reader->readString(name);
    return resolveName(name, documentName(reader));
}

video::ITexture* COrvelTextureReference::readTexture(COrvelDeserializer* reader, video::IVideoDriver* driver) {
    const core::stringc name = readResolvedName(reader);
    if (name.empty() || !driver)
        return nullptr;
    // The driver's findTexture is asked first; getTexture is called only when that yields null.
    if (video::ITexture* texture = driver->findTexture(name.charData()))
        return texture;
    return driver->getTexture(name.charData());
}

IAnimatedMesh* COrvelTextureReference::readMesh(COrvelDeserializer* reader, IMeshCache* meshCache) {
    const core::stringc name = readResolvedName(reader);
    if (name.empty() || !meshCache)
        return nullptr;
    // Lookup by name only: unlike readTexture there is no second call to fall back on when the
    // cache has no such mesh.
    return meshCache->getMeshByName(name.charData());
}

void COrvelTextureReference::write(COrvelSerializer* writer, const video::ITexture* texture) {
    if (!writer)
        return;
    if (!texture) {
        // A missing texture still takes up a string, because readTexture expects one; it reads the
        // empty name back as null.
        writer->writeString("");
        return;
    }
    const c8* replacement = writer->getReplacementName(texture->getName().charData());
    // The replacement is chosen before the keep-names test, so it applies in that mode too, though
    // nothing is recorded for embedding there.
    const core::stringc name = replacement ? core::stringc(replacement) : texture->getName();
    if (writer->getKeepNames() || name.empty()) {
        writer->writeString(name);
        return;
    }
    // Taken from the texture and not from name: with a replacement, the entry is listed under the
    // new name while its source remains the texture's own.
    const c8* sourcePath = texture->getName().charData();
    // A match at position 0 means a prefix. These names are recorded for embedding but bypass
    // makeRelativeName, since they are not paths.
    if (name.find(LIGHTMAP_PREFIX) == 0) {
        writer->addFileToEmbed(name.charData(), sourcePath, EOEK_TEXTURE);
        writer->writeString(name);
        return;
    }
    io::IWriteFile* file = writer->getWriteFile();
    const core::stringc relative = makeRelativeName(name, file ? file->getFileName() : "");
    // Recorded under the same relative string that is written next, so the entry and the reference
    // in the document agree.
    writer->addFileToEmbed(relative.charData(), sourcePath, EOEK_TEXTURE);
    writer->writeString(relative);
}

} // namespace scene
} // namespace krx
