// SMaterialLayer: one texture stage of a material: the texture, its wrap mode, filters and an
// optional texture matrix (allocated on first write; absent means identity).
#pragma once

#include "CMatrix4.h"
#include "krxAllocator.h"

namespace krx {
namespace video {

class ITexture;

// How texture coordinates outside 0..1 are treated.
enum E_TEXTURE_CLAMP : s32 {
    ETC_REPEAT = 0,
    ETC_CLAMP = 1,
    ETC_CLAMP_TO_EDGE = 2,
    ETC_CLAMP_TO_BORDER = 3,
    ETC_MIRROR = 4
};

// The attribute literals of the clamp modes, in value order, null terminated.
inline const c8* const aTextureClampNames[] = {"texture_clamp_repeat", "texture_clamp_clamp",
                                               "texture_clamp_clamp_to_edge", "texture_clamp_clamp_to_border",
                                               "texture_clamp_mirror", nullptr};

class SMaterialLayer {
public:
    SMaterialLayer() = default;
    SMaterialLayer(const SMaterialLayer& other) { *this = other; }
    ~SMaterialLayer() { freeMatrix(); }

    SMaterialLayer& operator=(const SMaterialLayer& other) {
        if (this == &other)
            return *this;
        Texture = other.Texture;
        TextureWrap = other.TextureWrap;
        BilinearFilter = other.BilinearFilter;
        TrilinearFilter = other.TrilinearFilter;
        AnisotropicFilter = other.AnisotropicFilter;
        if (other.TextureMatrix) {
            if (TextureMatrix)
                *TextureMatrix = *other.TextureMatrix;
            else
                TextureMatrix = newMatrix(*other.TextureMatrix);
        } else {
            freeMatrix();
        }
        return *this;
    }

    // The texture matrix for writing; allocated (as identity) on first use.
    core::matrix4& getTextureMatrix() {
        if (!TextureMatrix)
            TextureMatrix = newMatrix(core::matrix4());
        return *TextureMatrix;
    }

    // The texture matrix, the identity when none was set.
    const core::matrix4& getTextureMatrix() const {
        static const core::matrix4 identity;
        return TextureMatrix ? *TextureMatrix : identity;
    }

    void setTextureMatrix(const core::matrix4& matrix) { getTextureMatrix() = matrix; }

    // True when a texture matrix has been allocated.
    bool hasTextureMatrix() const { return TextureMatrix != nullptr; }

    // Different texture, wrap mode or filters, or two present texture matrices that differ.
    bool operator!=(const SMaterialLayer& b) const {
        if (Texture != b.Texture || TextureWrap != b.TextureWrap || BilinearFilter != b.BilinearFilter ||
            TrilinearFilter != b.TrilinearFilter || AnisotropicFilter != b.AnisotropicFilter)
            return true;
        return TextureMatrix && b.TextureMatrix && *TextureMatrix != *b.TextureMatrix;
    }
    bool operator==(const SMaterialLayer& b) const { return !(b != *this); }

    // Not owned: the driver's texture cache (or whoever made it) keeps the texture alive.
    ITexture* Texture = nullptr;
    s32 TextureWrap = ETC_REPEAT;
    bool BilinearFilter = true;
    bool TrilinearFilter = false;
    bool AnisotropicFilter = false;

private:
    core::matrix4* newMatrix(const core::matrix4& value) {
        core::matrix4* m = MatrixAllocator.allocate(1);
        MatrixAllocator.construct(m, value);
        return m;
    }
    void freeMatrix() {
        if (TextureMatrix) {
            MatrixAllocator.destruct(TextureMatrix);
            MatrixAllocator.deallocate(TextureMatrix);
            TextureMatrix = nullptr;
        }
    }

    core::matrix4* TextureMatrix = nullptr;
    core::krxAllocator<core::matrix4> MatrixAllocator;
};

} // namespace video
} // namespace krx
