// ARB program material renderer: program compilation with logged errors, program sharing
// within a built-in family and the fallback to the base renderer.
#include "COpenGLShaderMaterialRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "COpenGLDriver.h"
#include "krxLog.h"

namespace krx {
namespace video {

// Used for programs supplied by the caller. Either text may be null, but one that is given must
// compile, or the renderer stays unregistered with type -1. The callback is referenced by hand,
// and OwnsCallBack records that the destructor has to release it.
COpenGLShaderMaterialRenderer::COpenGLShaderMaterialRenderer(COpenGLDriver* driver, s32& outMaterialTypeNr,
                                                             const c8* vertexShaderProgram,
                                                             const c8* pixelShaderProgram,
                                                             IShaderConstantSetCallBack* callback,
                                                             IMaterialRenderer* baseMaterial, s32 userData)
    : Driver(driver), CallBack(callback), OwnsCallBack(callback != nullptr),
      BaseMaterial(grabRef(baseMaterial)), UserData(userData) {
    setDebugName("COpenGLShaderMaterialRenderer");
    if (CallBack)
        CallBack->addReference();
    outMaterialTypeNr = -1;
    if (!Driver)
        return;
    if (vertexShaderProgram && !createProgram(VertexProgram, GL_VERTEX_PROGRAM_ARB, vertexShaderProgram))
        return;
    // The vertex program may already exist at this point, so it is deleted too; a half-built pair
    // is not kept.
    if (pixelShaderProgram && !createProgram(FragmentProgram, GL_FRAGMENT_PROGRAM_ARB, pixelShaderProgram)) {
        deletePrograms();
        return;
    }
    outMaterialTypeNr = Driver->addMaterialRenderer(this);
}

// For derived renderers that act as their own callback. No reference is taken, because an object
// holding a reference to itself would never reach zero and never be destroyed. Programs and
// registration are left to initBuiltIn.
COpenGLShaderMaterialRenderer::COpenGLShaderMaterialRenderer(COpenGLDriver* driver,
                                                             IShaderConstantSetCallBack* callback,
                                                             IMaterialRenderer* baseMaterial, s32 userData)
    : Driver(driver), CallBack(callback), BaseMaterial(grabRef(baseMaterial)), UserData(userData) {
    setDebugName("COpenGLShaderMaterialRenderer");
}

// Programs borrowed from a family member are left alone: ProgramOwner marks them as shared, and
// the reference it holds keeps the owner, and thus the programs, alive until this object is gone.
COpenGLShaderMaterialRenderer::~COpenGLShaderMaterialRenderer() {
    if (OwnsCallBack && CallBack)
        CallBack->releaseReference();
    if (!ProgramOwner)
        deletePrograms();
}

void COpenGLShaderMaterialRenderer::deletePrograms() {
    if (!Driver)
        return;
    if (VertexProgram)
        Driver->extGlDeletePrograms(1, &VertexProgram);
    if (FragmentProgram)
        Driver->extGlDeletePrograms(1, &FragmentProgram);
    // Zeroed so that a later call, such as the one in the destructor, does not delete the same
    // names twice.
    VertexProgram = 0;
    FragmentProgram = 0;
}

// Ends in one of three states: programs shared with family, programs compiled here, or no programs
// at all. Unlike the public constructor, it registers the renderer in each of them, because
// without programs the base renderer can still draw.
void COpenGLShaderMaterialRenderer::initBuiltIn(s32& outMaterialTypeNr, COpenGLShaderMaterialRenderer* family,
                                                const c8* vertexProgram, const c8* fragmentProgram) {
    outMaterialTypeNr = -1;
    if (!Driver)
        return;
    if (Driver->queryFeature(EVDF_ARB_VERTEX_PROGRAM_1) && Driver->queryFeature(EVDF_ARB_FRAGMENT_PROGRAM_1)) {
        // Only the program names are copied, so the reference to their owner must be taken along
        // with them. The check against this prevents a self-reference.
        if (family && family != this && family->hasPrograms()) {
            VertexProgram = family->VertexProgram;
            FragmentProgram = family->FragmentProgram;
            ProgramOwner = grabRef<IMaterialRenderer>(family);
        } else if (!createProgram(VertexProgram, GL_VERTEX_PROGRAM_ARB, vertexProgram) ||
                   !createProgram(FragmentProgram, GL_FRAGMENT_PROGRAM_ARB, fragmentProgram)) {
            // If the vertex program compiled and the fragment program did not, the first is
            // removed as well, so that drawing falls back to the base renderer as a whole.
            deletePrograms();
        }
    }
    outMaterialTypeNr = Driver->addMaterialRenderer(this);
}

// Compiles one program for target. On success program holds its name and the target is left
// unbound; on failure the reason is logged and program is 0.
bool COpenGLShaderMaterialRenderer::createProgram(GLuint& program, GLenum target, const c8* text) {
    const bool vertex = target == GL_VERTEX_PROGRAM_ARB;
    const c8* format = vertex ? "Vertex shader compilation failed at position %d:\n%s"
                              : "Pixel shader compilation failed at position %d:\n%s";
    const bool available = Driver->queryFeature(vertex ? EVDF_ARB_VERTEX_PROGRAM_1 : EVDF_ARB_FRAGMENT_PROGRAM_1);
    program = 0;
    if (available)
        Driver->extGlGenPrograms(1, &program);
    // Covers both an unsupported target and a name that could not be generated. There is no
    // position in the text to report, so -1 is logged.
    if (!program) {
        char message[256];
        std::snprintf(message, sizeof(message), format, -1,
                      vertex ? "ARB vertex programs are not available" : "ARB fragment programs are not available");
        os::log(message, ELL_ERROR);
        return false;
    }
    // Each glGetError call returns and clears one recorded error. Older errors are drained first,
    // since the check after the upload would otherwise blame this program for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The text is loaded into whatever program is bound to the target, so binding has to come
    // first.
    Driver->extGlBindProgram(target, program);
    Driver->extGlProgramString(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(std::strlen(text)), text);
    if (glGetError() != GL_NO_ERROR) {
        GLint position = -1;
        glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
        const GLubyte* error = glGetString(GL_PROGRAM_ERROR_STRING_ARB);
        std::string message(1024, '\0');
        const int length = std::snprintf(&message[0], message.size(), format, static_cast<int>(position),
                                         error ? reinterpret_cast<const char*>(error) : "");
        // snprintf returns the length the full message would have had, even when it was cut. For
        // 1500 characters the size is limited to 1023, the part that fits before the terminator.
        message.resize(length > 0 ? std::min<size_t>(static_cast<size_t>(length), message.size() - 1) : 0);
        os::log(message.c_str(), ELL_ERROR);
        Driver->extGlBindProgram(target, 0);
        Driver->extGlDeletePrograms(1, &program);
        program = 0;
        return false;
    }
    Driver->extGlBindProgram(target, 0);
    return true;
}

void COpenGLShaderMaterialRenderer::applyMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                  bool resetAllRenderstates, IMaterialRendererServices* services) {
    if (!hasPrograms()) {
        // Without programs the base renderer draws alone, with its own textures and states.
        if (BaseMaterial)
            BaseMaterial->applyMaterial(material, lastMaterial, resetAllRenderstates, services);
        else
            Driver->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
        return;
    }
    // The two stages are bound and enabled separately, so a renderer with only one program leaves
    // the other stage as it is. The base renderer then sets its full state, being told to reset
    // and given the same material twice.
    if (material.MaterialType != lastMaterial.MaterialType || resetAllRenderstates) {
        if (VertexProgram) {
            Driver->extGlBindProgram(GL_VERTEX_PROGRAM_ARB, VertexProgram);
            glEnable(GL_VERTEX_PROGRAM_ARB);
        }
        if (FragmentProgram) {
            Driver->extGlBindProgram(GL_FRAGMENT_PROGRAM_ARB, FragmentProgram);
            glEnable(GL_FRAGMENT_PROGRAM_ARB);
        }
        if (BaseMaterial)
            BaseMaterial->applyMaterial(material, material, true, services);
    }
    // Runs on each call, even when the type is unchanged, because textures and basic states can
    // differ between materials of one type. Coming after the base renderer, these settings
    // prevail.
    for (u32 i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
        Driver->setActiveTexture(i, material.getTexture(i));
    Driver->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
}

// Skipped in fallback mode, where there is no program to receive constants. The caller's services
// are passed on to the callback, and the result is true either way.
bool COpenGLShaderMaterialRenderer::prepareDraw(IMaterialRendererServices* services, E_VERTEX_TYPE) {
    if (CallBack && hasPrograms())
        CallBack->onSetConstants(services, UserData);
    return true;
}

// Switches off just the stages this renderer has programs for, then lets the base renderer clean
// up. In fallback mode only that last step remains, which mirrors applyMaterial.
void COpenGLShaderMaterialRenderer::unapplyMaterial() {
    if (VertexProgram)
        glDisable(GL_VERTEX_PROGRAM_ARB);
    if (FragmentProgram)
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
    if (BaseMaterial)
        BaseMaterial->unapplyMaterial();
}

// The programs have no say in this: transparency follows the base renderer, and without one the
// material counts as opaque.
bool COpenGLShaderMaterialRenderer::isTransparent() const {
    return BaseMaterial ? BaseMaterial->isTransparent() : false;
}

// Returns 0 only if both program kinds are supported, even for a renderer that uses just one; a
// null driver gives 1.
s32 COpenGLShaderMaterialRenderer::getRenderCapability() const {
    return Driver && Driver->queryFeature(EVDF_ARB_VERTEX_PROGRAM_1) &&
                   Driver->queryFeature(EVDF_ARB_FRAGMENT_PROGRAM_1)
               ? 0
               : 1;
}

} // namespace video
} // namespace krx
