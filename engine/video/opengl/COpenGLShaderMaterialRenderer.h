// COpenGLShaderMaterialRenderer: a material renderer drawing with an ARB vertex program and/or
// an ARB fragment program over the fixed-function state of a base renderer; a constant-setting
// callback is asked for the program constants before each draw.
#pragma once

#include <GL/gl.h>

#include "IMaterialRenderer.h"
#include "IShaderConstantSetCallBack.h"
#include "RefPtr.h"

namespace krx {
namespace video {

class COpenGLDriver;

class COpenGLShaderMaterialRenderer : public IMaterialRenderer {
public:
    // Compiles the program texts (either may be null) and registers the renderer with driver;
    // outMaterialTypeNr is its type number, or -1 (logged, not registered) when a program does
    // not compile. callback and baseMaterial are grabbed.
    COpenGLShaderMaterialRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr, const c8* vertexShaderProgram,
                                  const c8* pixelShaderProgram, IShaderConstantSetCallBack* callback,
                                  IMaterialRenderer* baseMaterial, s32 userData);
    ~COpenGLShaderMaterialRenderer() override;

    void applyMaterial(const SMaterial& material, const SMaterial& lastMaterial, bool resetAllRenderstates,
                       IMaterialRendererServices* services) override;
    bool prepareDraw(IMaterialRendererServices* services, E_VERTEX_TYPE vertexType) override;
    void unapplyMaterial() override;
    bool isTransparent() const override;
    // 0 when ARB vertex and fragment programs are both available, 1 otherwise.
    s32 getRenderCapability() const override;

    // Whether a compiled program is in use (false: only the base renderer draws).
    bool hasPrograms() const { return VertexProgram != 0 || FragmentProgram != 0; }
    GLuint getVertexProgram() const { return VertexProgram; }
    GLuint getFragmentProgram() const { return FragmentProgram; }

protected:
    // For renderers that compile their own programs (see initBuiltIn); the callback is not
    // grabbed, so a renderer may be its own callback.
    COpenGLShaderMaterialRenderer(COpenGLDriver* driver, IShaderConstantSetCallBack* callback,
                                  IMaterialRenderer* baseMaterial, s32 userData);

    // Uses the programs of family (a renderer of the same family that already compiled them)
    // or compiles the texts; registers the renderer in any case. Without ARB programs, or when
    // compiling fails, the renderer draws with its base renderer only.
    void initBuiltIn(s32& outMaterialTypeNr, COpenGLShaderMaterialRenderer* family, const c8* vertexProgram,
                     const c8* fragmentProgram);

    // Compiles text into program (target GL_VERTEX_PROGRAM_ARB or GL_FRAGMENT_PROGRAM_ARB);
    // false (logged) on failure.
    bool createProgram(GLuint& program, GLenum target, const c8* text);
    void deletePrograms();

    COpenGLDriver* Driver;
    IShaderConstantSetCallBack* CallBack = nullptr;
    bool OwnsCallBack = false;
    RefPtr<IMaterialRenderer> BaseMaterial;
    // The renderer whose programs are shared (kept alive while they are used).
    RefPtr<IMaterialRenderer> ProgramOwner;
    GLuint VertexProgram = 0;
    GLuint FragmentProgram = 0;
    s32 UserData = 0;
};

} // namespace video
} // namespace krx
