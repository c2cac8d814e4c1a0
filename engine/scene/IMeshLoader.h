// IMeshLoader: reads one mesh file format. The scene manager asks its loaders, newest first,
// whether a file name has an extension they read, then lets the first that does create the mesh.
#pragma once

#include "IReferenceCounted.h"
#include "krxTypes.h"

namespace krx {
namespace io {
class IReadFile;
} // namespace io

namespace scene {

class IAnimatedMesh;

class IMeshLoader : public virtual IReferenceCounted {
public:
    // True when fileName (already lower-cased) ends in an extension this loader reads.
    virtual bool isALoadableFileExtension(const c8* fileName) const = 0;
    // The mesh read from file (owned by the caller), or null when the file is not readable.
    virtual IAnimatedMesh* createMesh(io::IReadFile* file) = 0;
};

} // namespace scene
} // namespace krx
