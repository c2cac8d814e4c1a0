// The OpenGL driver's drawing: vertex arrays, vertex buffer objects of mesh buffers, 3D lines
// and the 2D operations (images, rectangles, lines, pixels) with their render-state mode.
#include <algorithm>
#include <cstring>

#include "COpenGLDriver.h"
#include "COpenGLTexture.h"
#include "IMeshBuffer.h"

namespace krx {
namespace video {

namespace {

// Byte offset of the colour inside a vertex: three position floats at 0 and three normal floats at
// 12 come first, and the first texture coordinates follow at 28.
constexpr u32 COLOR_OFFSET = 24;

// Indices one draw of primitiveCount primitives of type reads.
u32 indexCountFor(E_PRIMITIVE_TYPE type, u32 n) {
    // Strips and fans share vertices between neighbours, so 4 triangles read 6 indices as a strip
    // but 12 as a list. Line loops, polygons and points fall to the default, where the count
    // passed in is already the number of indices.
    switch (type) {
    case EPT_LINE_STRIP: return n + 1;
    case EPT_TRIANGLE_STRIP:
    case EPT_TRIANGLE_FAN: return n + 2;
    case EPT_LINES: return 2 * n;
    case EPT_TRIANGLES: return 3 * n;
    case EPT_QUAD_STRIP: return 2 * n + 2;
    case EPT_QUADS: return 4 * n;
    default: return n;
    }
}

// Point types have no case of their own and end in the default; drawPrimitives draws them on a
// separate path and asks for a mode only for the others.
GLenum glModeFor(E_PRIMITIVE_TYPE type) {
    switch (type) {
    case EPT_LINE_STRIP: return GL_LINE_STRIP;
    case EPT_LINE_LOOP: return GL_LINE_LOOP;
    case EPT_LINES: return GL_LINES;
    case EPT_TRIANGLE_STRIP: return GL_TRIANGLE_STRIP;
    case EPT_TRIANGLE_FAN: return GL_TRIANGLE_FAN;
    case EPT_TRIANGLES: return GL_TRIANGLES;
    case EPT_QUAD_STRIP: return GL_QUAD_STRIP;
    case EPT_QUADS: return GL_QUADS;
    case EPT_POLYGON: return GL_POLYGON;
    default: return GL_POINTS;
    }
}

void glColor(SColor c) {
    glColor4ub(static_cast<GLubyte>(c.getRed()), static_cast<GLubyte>(c.getGreen()),
               static_cast<GLubyte>(c.getBlue()), static_cast<GLubyte>(c.getAlpha()));
}

// With a null base the result is the bare byte offset, which is the form OpenGL expects while a
// vertex buffer is bound.
const GLvoid* offsetPointer(const u8* base, u32 offset) { return base + offset; }

} // namespace

// ---- vertex arrays ----

void COpenGLDriver::convertColors(const void* vertices, u32 vertexCount, u32 pitch, u8* out) const {
    // Picks the colour out of each interleaved vertex and writes it tightly packed, four bytes per
    // vertex, so out must hold vertexCount * 4 bytes. The shifts work on the value of the word:
    // 0x80FF4020 becomes the bytes FF 40 20 80.
    const u8* in = static_cast<const u8*>(vertices) + COLOR_OFFSET;
    for (u32 i = 0; i < vertexCount; ++i, in += pitch, out += 4) {
        u32 argb;
        std::memcpy(&argb, in, 4);
        out[0] = static_cast<u8>(argb >> 16);
        out[1] = static_cast<u8>(argb >> 8);
        out[2] = static_cast<u8>(argb);
        out[3] = static_cast<u8>(argb >> 24);
    }
}

// Draws either from client memory (vertices set) or from the buffer named by BoundArrayBuffer
// (vertices null), and the same choice exists for indices. Array states are enabled here and
// disabled again at the end, so callers need not restore them.
void COpenGLDriver::drawPrimitives(const void* vertices, u32 vertexCount, const void* indices, u32 primitiveCount,
                                   E_VERTEX_TYPE vertexType, E_PRIMITIVE_TYPE primitiveType,
                                   E_INDEX_TYPE indexType) {
    if (!primitiveCount || !vertexCount || !checkPrimitiveCount(primitiveCount))
        return;
    const u32 pitch = getVertexPitchFromType(vertexType);
    // Null vertices are valid only while a vertex buffer is bound; otherwise OpenGL would take the
    // small offsets below for real addresses.
    if (!pitch || (!vertices && !BoundArrayBuffer))
        return;
    CNullDriver::drawPrimitives(vertices, vertexCount, indices, primitiveCount, vertexType, primitiveType,
                                indexType);

    // Vertex colours are ARGB words; OpenGL reads red, green, blue, alpha bytes.
    if (vertices) {
        // The buffer only grows here, so repeated draws of similar size do not allocate.
        if (ColorBuffer.size() < static_cast<size_t>(vertexCount) * 4)
            ColorBuffer.resize(static_cast<size_t>(vertexCount) * 4);
        convertColors(vertices, vertexCount, pitch, ColorBuffer.data());
    }

    setRenderStates3DMode();

    // Points use just position and colour. Their normal and texture coordinate arrays stay
    // disabled, so the pointers set for them below are not read.
    const bool points = primitiveType == EPT_POINTS || primitiveType == EPT_POINT_SPRITES;
    if (MultiTextureExtension)
        extGlClientActiveTexture(GL_TEXTURE0_ARB);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (!points) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
    }

    // With a bound vertex buffer the pointers are offsets into it.
    const u8* base = static_cast<const u8*>(vertices);
    // Converted client colours are packed, hence stride 0. In a vertex buffer uploadVertices has
    // already reordered them in place, so they keep the vertex pitch as their stride.
    if (vertices)
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, ColorBuffer.data());
    else
        glColorPointer(4, GL_UNSIGNED_BYTE, static_cast<GLsizei>(pitch), offsetPointer(base, COLOR_OFFSET));
    glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(pitch), offsetPointer(base, 0));
    glNormalPointer(GL_FLOAT, static_cast<GLsizei>(pitch), offsetPointer(base, 12));
    glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(pitch), offsetPointer(base, 28));

    // Texture coordinates of the units after the first, from offset within each vertex.
    u32 extraUnits = 0;
    // The client active unit selects which unit glTexCoordPointer changes. extraUnits keeps the
    // last unit passed, so units must be set up in ascending order, without gaps, for the cleanup
    // loop to reach them all.
    const auto unitCoordinates = [&](u32 unit, GLint components, u32 offset) {
        extGlClientActiveTexture(GL_TEXTURE0_ARB + unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(components, GL_FLOAT, static_cast<GLsizei>(pitch), offsetPointer(base, offset));
        extraUnits = unit;
    };
    if (MultiTextureExtension && !points) {
        switch (vertexType) {
        // This vertex type has one set of coordinates, so a second texture reuses the set at 28.
        case EVT_STANDARD:
            if (CurrentTexture[1])
                unitCoordinates(1, 2, 28);
            break;
        // The second set follows the first: 28 plus two floats is 36.
        case EVT_2TCOORDS:
            unitCoordinates(1, 2, 36);
            break;
        // Two vectors of three floats, at 36 and 48, travel as texture coordinates of units 1 and
        // 2. The second is left out when there is no third unit.
        case EVT_TANGENTS:
            unitCoordinates(1, 3, 36);
            if (MaxTextureUnits > 2)
                unitCoordinates(2, 3, 48);
            break;
        }
    }

    if (points) {
        // OpenGL multiplies the point size by sqrt(1 / (a + b*d + c*d*d)) for distance d. With
        // only c set, the size falls in proportion to distance: size 10 becomes about 3.16 at
        // distance 1 and 1.58 at distance 2, before clamping.
        const GLfloat attenuation[3] = {0.0f, 0.0f, 10.01f};
        extGlPointParameterfv(GL_POINT_DISTANCE_ATTENUATION_ARB, attenuation);
        extGlPointParameterf(GL_POINT_FADE_THRESHOLD_SIZE_ARB, 60.0f);
        // glPointSize rejects sizes of zero or less, so an unset thickness falls back to 1.
        glPointSize(Material.Thickness > 0.0f ? Material.Thickness : 1.0f);
        const bool sprites = primitiveType == EPT_POINT_SPRITES && FeatureAvailable[KRX_ARB_point_sprite];
        if (sprites) {
            glEnable(GL_POINT_SPRITE_ARB);
            // Coordinate replacement makes OpenGL generate texture coordinates across each point,
            // so the whole texture covers the sprite. It is switched off after the draw so that it
            // does not affect later ones.
            glTexEnvf(GL_POINT_SPRITE_ARB, GL_COORD_REPLACE_ARB, GL_TRUE);
        }
        // One vertex makes one point, and indices are not used on this path. The minimum keeps the
        // draw within the vertices given.
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(std::min(primitiveCount, vertexCount)));
        if (sprites) {
            glTexEnvf(GL_POINT_SPRITE_ARB, GL_COORD_REPLACE_ARB, GL_FALSE);
            glDisable(GL_POINT_SPRITE_ARB);
        }
        // 2D points must not be scaled by the distance attenuation.
        const GLfloat none[3] = {1.0f, 0.0f, 0.0f};
        extGlPointParameterfv(GL_POINT_DISTANCE_ATTENUATION_ARB, none);
    } else {
        const GLenum mode = glModeFor(primitiveType);
        const u32 count = indexCountFor(primitiveType, primitiveCount);
        // A null indices pointer with an element buffer bound means offset 0 in that buffer.
        // Without any indices the count is capped by the vertices present: 3 triangles want 9, but
        // with 8 vertices only 8 are sent and OpenGL drops the incomplete last triangle.
        if (indices || BoundElementBuffer)
            glDrawElements(mode, static_cast<GLsizei>(count),
                           indexType == EIT_32BIT ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, indices);
        else
            glDrawArrays(mode, 0, static_cast<GLsizei>(std::min(count, vertexCount)));
    }

    // Runs from the highest extra unit down to 1; unit 0 is handled below. A texture coordinate
    // array left enabled would be read by the next draw through an old pointer.
    for (u32 unit = extraUnits; unit > 0; --unit) {
        extGlClientActiveTexture(GL_TEXTURE0_ARB + unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // Unit 0 must be the client active unit again before its texture coordinate array is disabled,
    // and later code finds it selected.
    if (MultiTextureExtension)
        extGlClientActiveTexture(GL_TEXTURE0_ARB);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// ---- hardware buffers ----

namespace {

// The usage is a hint to OpenGL about how often data changes; it affects speed, not results.
// EHM_NEVER does not get here, since updateHardwareBuffer skips the upload for it.
GLenum usageFor(scene::E_HARDWARE_MAPPING mapping) {
    switch (mapping) {
    case scene::EHM_STATIC: return GL_STATIC_DRAW_ARB;
    case scene::EHM_DYNAMIC: return GL_DYNAMIC_DRAW_ARB;
    default: return GL_STREAM_DRAW_ARB;
    }
}

// Forgets errors of earlier calls so that an upload judges only its own.
void clearGLErrors() {
    // Each glGetError call returns and clears one recorded error. The limit of 16 ends the loop
    // even if errors keep being reported.
    for (u32 i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace

// Copies the vertices into HardwareUploadBuffer, reorders the colours in that copy and sends it to
// the link's vertex buffer. The mesh buffer keeps its ARGB colours, which drawPrimitives needs
// when it draws the same mesh from client memory.
bool COpenGLDriver::uploadVertices(SHWBufferLinkGL* link) {
    if (!queryFeature(EVDF_VERTEX_BUFFER_OBJECT))
        return false;
    const scene::IMeshBuffer* mb = link->MeshBuffer;
    const u32 pitch = getVertexPitchFromType(mb->getVertexType());
    const u32 count = mb->getVertexCount();
    if (!pitch || !count || !mb->getVertices())
        return false;
    const u32 bytes = pitch * count;

    HardwareUploadBuffer.resize(bytes);
    std::memcpy(HardwareUploadBuffer.data(), mb->getVertices(), bytes);
    u8* colors = HardwareUploadBuffer.data() + COLOR_OFFSET;
    for (u32 i = 0; i < count; ++i, colors += pitch) {
        u32 argb;
        std::memcpy(&argb, colors, 4);
        colors[0] = static_cast<u8>(argb >> 16);
        colors[1] = static_cast<u8>(argb >> 8);
        colors[2] = static_cast<u8>(argb);
        colors[3] = static_cast<u8>(argb >> 24);
    }

    clearGLErrors();
    // The buffer object is created on the first upload and kept for later ones. A size of 0 makes
    // the test below allocate storage for it.
    if (!link->VertexBuffer) {
        extGlGenBuffers(1, &link->VertexBuffer);
        if (!link->VertexBuffer)
            return false;
        link->VertexBufferSize = 0;
    }
    extGlBindBuffer(GL_ARRAY_BUFFER_ARB, link->VertexBuffer);
    // VertexBufferSize is the allocated capacity, not the size of the latest data. After uploads
    // of 1000, 600 and 900 bytes, only the first has allocated; the others overwrite the start of
    // the same storage. A changed usage hint therefore takes effect only when the storage grows.
    if (bytes > link->VertexBufferSize) {
        extGlBufferData(GL_ARRAY_BUFFER_ARB, bytes, HardwareUploadBuffer.data(), usageFor(link->VertexMapping));
        link->VertexBufferSize = bytes;
    } else {
        extGlBufferSubData(GL_ARRAY_BUFFER_ARB, 0, bytes, HardwareUploadBuffer.data());
    }
    // While a buffer stays bound, OpenGL reads client array pointers as offsets into it.
    // BoundArrayBuffer mirrors the binding for drawPrimitives, so both must change together.
    extGlBindBuffer(GL_ARRAY_BUFFER_ARB, 0);
    BoundArrayBuffer = 0;
    return glGetError() == GL_NO_ERROR;
}

// Works like uploadVertices, but indices need no conversion and go straight from the mesh buffer
// to OpenGL.
bool COpenGLDriver::uploadIndices(SHWBufferLinkGL* link) {
    if (!queryFeature(EVDF_VERTEX_BUFFER_OBJECT))
        return false;
    const scene::IMeshBuffer* mb = link->MeshBuffer;
    const u32 count = mb->getIndexCount();
    if (!count || !mb->getIndices())
        return false;
    const u32 bytes = count * getIndexSizeFromType(mb->getIndexType());

    clearGLErrors();
    if (!link->IndexBuffer) {
        extGlGenBuffers(1, &link->IndexBuffer);
        if (!link->IndexBuffer)
            return false;
        link->IndexBufferSize = 0;
    }
    extGlBindBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, link->IndexBuffer);
    // The same capacity rule as for vertices: storage is replaced only when the data outgrows it.
    if (bytes > link->IndexBufferSize) {
        extGlBufferData(GL_ELEMENT_ARRAY_BUFFER_ARB, bytes, mb->getIndices(), usageFor(link->IndexMapping));
        link->IndexBufferSize = bytes;
    } else {
        extGlBufferSubData(GL_ELEMENT_ARRAY_BUFFER_ARB, 0, bytes, mb->getIndices());
    }
    // An element buffer left bound would turn the client index pointers of later glDrawElements
    // calls into offsets.
    extGlBindBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    BoundElementBuffer = 0;
    return glGetError() == GL_NO_ERROR;
}

// Brings the OpenGL copies in line with the mesh buffer, uploading vertices and indices separately
// and only where needed. It returns true when nothing had to be done.
bool COpenGLDriver::updateHardwareBuffer(SHWBufferLink* base) {
    auto* link = static_cast<SHWBufferLinkGL*>(base);
    if (!link || !link->MeshBuffer)
        return false;
    const scene::IMeshBuffer* mb = link->MeshBuffer;
    link->VertexMapping = mb->getVertexMappingHint();
    link->IndexMapping = mb->getIndexMappingHint();
    // The mesh buffer signals edits through its change count, so data changed without raising that
    // count is not uploaded again once a buffer exists.
    if (link->VertexMapping != scene::EHM_NEVER &&
        (link->VertexChangeCount != mb->getVertexChangeCount() || !link->VertexBuffer)) {
        if (!uploadVertices(link))
            return false;
        // Recorded only after a successful upload, so after a failure the counts still differ and
        // the next call tries again.
        link->VertexChangeCount = mb->getVertexChangeCount();
    }
    if (link->IndexMapping != scene::EHM_NEVER &&
        (link->IndexChangeCount != mb->getIndexChangeCount() || !link->IndexBuffer)) {
        if (!uploadIndices(link))
            return false;
        link->IndexChangeCount = mb->getIndexChangeCount();
    }
    return true;
}

// Returns a link whose requested buffers are already filled, or null when neither half wants a
// buffer, buffers are unsupported or the first upload fails.
CNullDriver::SHWBufferLink* COpenGLDriver::createHardwareBuffer(const scene::IMeshBuffer* mb) {
    if (!mb || (mb->getVertexMappingHint() == scene::EHM_NEVER && mb->getIndexMappingHint() == scene::EHM_NEVER))
        return nullptr;
    if (!queryFeature(EVDF_VERTEX_BUFFER_OBJECT))
        return nullptr;
    auto* link = new SHWBufferLinkGL(mb);
    HWBufferMap[mb] = link;
    // One half may have been uploaded before the other failed; deleteHardwareBuffer releases
    // whichever buffer objects exist.
    if (!updateHardwareBuffer(link)) {
        deleteHardwareBuffer(link);
        return nullptr;
    }
    return link;
}

// Draws the mesh buffer as a triangle list. Vertices and indices each come from their own buffer
// object if there is one, and otherwise from the mesh's memory, so the two sources can be mixed.
void COpenGLDriver::drawHardwareBuffer(SHWBufferLink* base) {
    auto* link = static_cast<SHWBufferLinkGL*>(base);
    if (!link || !link->MeshBuffer)
        return;
    updateHardwareBuffer(link);
    link->LastUsed = 0;
    const scene::IMeshBuffer* mb = link->MeshBuffer;
    const bool vertexBuffer = link->VertexMapping != scene::EHM_NEVER && link->VertexBuffer;
    const bool indexBuffer = link->IndexMapping != scene::EHM_NEVER && link->IndexBuffer;
    // Binding has to follow updateHardwareBuffer, because uploads leave both targets unbound.
    if (vertexBuffer) {
        extGlBindBuffer(GL_ARRAY_BUFFER_ARB, link->VertexBuffer);
        BoundArrayBuffer = link->VertexBuffer;
    }
    if (indexBuffer) {
        extGlBindBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, link->IndexBuffer);
        BoundElementBuffer = link->IndexBuffer;
    }
    // A null pointer tells drawPrimitives to read the bound buffer instead. 36 indices are passed
    // as 12 triangles, which indexCountFor turns back into 36; one or two left-over indices are
    // dropped.
    drawPrimitives(vertexBuffer ? nullptr : mb->getVertices(), mb->getVertexCount(),
                   indexBuffer ? nullptr : mb->getIndices(), mb->getIndexCount() / 3, mb->getVertexType(),
                   EPT_TRIANGLES, mb->getIndexType());
    // Unbinding restores the state that draws from client memory rely on.
    if (vertexBuffer) {
        extGlBindBuffer(GL_ARRAY_BUFFER_ARB, 0);
        BoundArrayBuffer = 0;
    }
    if (indexBuffer) {
        extGlBindBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        BoundElementBuffer = 0;
    }
}

void COpenGLDriver::deleteHardwareBuffer(SHWBufferLink* base) {
    auto* link = static_cast<SHWBufferLinkGL*>(base);
    if (!link)
        return;
    // The buffer names are stored in the OpenGL link, so they are released before the link goes to
    // the base class.
    if (link->VertexBuffer)
        extGlDeleteBuffers(1, &link->VertexBuffer);
    if (link->IndexBuffer)
        extGlDeleteBuffers(1, &link->IndexBuffer);
    link->VertexBuffer = link->IndexBuffer = 0;
    CNullDriver::deleteHardwareBuffer(link);
}

// ---- 3D lines ----

void COpenGLDriver::draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor color) {
    // State must be set before glBegin, since OpenGL allows few calls other than vertex data until
    // glEnd.
    setRenderStates3DMode();
    glBegin(GL_LINES);
    glColor(color);
    glVertex3f(start.X, start.Y, start.Z);
    glVertex3f(end.X, end.Y, end.Z);
    glEnd();
}

// ---- 2D ----

void COpenGLDriver::setRenderStates2DMode(bool alpha, bool texture, bool alphaChannel) {
    // The costly setup runs only on entering 2D mode or after a 3D transformation changed.
    // Blending and texture settings further down depend on the arguments and are applied on every
    // call.
    if (CurrentRenderMode != ERenderMode::Mode2D || Transformation3DChanged) {
        if (CurrentRenderMode != ERenderMode::Mode2D) {
            // The last 3D material may have set states of its own, so its renderer undoes them
            // before the plain 2D material is applied. LastMaterial then records that 2D material
            // as the one in force.
            if (IMaterialRenderer* last = rendererFor(LastMaterial.MaterialType))
                last->unapplyMaterial();
            SMaterial material;
            material.Lighting = false;
            material.ZBuffer = 0;
            material.TextureLayer[0].BilinearFilter = false;
            setBasicRenderStates(material, material, true);
            LastMaterial = material;
            // Set only on entry, because the blend function is not changed again by this method
            // while the mode stays 2D.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        const core::dimension2d<s32>& target = getCurrentRenderTargetSize();
        // An empty target would otherwise cause a division by zero in the matrix.
        const f32 w = target.Width > 0 ? static_cast<f32>(target.Width) : 1.0f;
        const f32 h = target.Height > 0 ? static_cast<f32>(target.Height) : 1.0f;
        glMatrixMode(GL_PROJECTION);
        // Column by column, this maps pixels to clip space with the origin at the upper left. On
        // an 800 by 600 target, x = 400 gives 2 / 800 * 400 - 1 = 0, y = 0 gives 1 and y = 600
        // gives -1.
        const GLfloat ortho[16] = {2.0f / w, 0.0f, 0.0f, 0.0f, 0.0f, -2.0f / h, 0.0f, 0.0f,
                                   0.0f,     0.0f, -1.0f, 0.0f, -1.0f, 1.0f,    0.0f, 1.0f};
        glLoadMatrixf(ortho);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The small shift keeps whole-number coordinates away from pixel edges and centres, where
        // rounding could move lines, points and quads by a pixel.
        glTranslatef(0.375f, 0.375f, 0.0f);
        if (MultiTextureExtension)
            extGlActiveTexture(GL_TEXTURE0_ARB);
        // A texture matrix left over from 3D drawing would displace image coordinates. The flag
        // keeps the driver's record of unit 0 in step with OpenGL.
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        TextureMatrixIsIdentity[0] = true;
        Transformation3DChanged = false;
    }

    if (alpha || alphaChannel) {
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        // Fully transparent pixels are dropped before blending.
        glAlphaFunc(GL_GREATER, 0.0f);
    } else {
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
    }

    if (texture) {
        if (MultiTextureExtension)
            extGlActiveTexture(GL_TEXTURE0_ARB);
        // These settings belong to the bound texture object, not to the unit, so callers must make
        // the texture active before calling this method.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // When both flags are set, texture alpha and colour alpha are multiplied; when neither is,
        // blending is off and alpha has no effect. With only one set, colours are still multiplied
        // but alpha comes from that source alone: a colour alpha of 128 over a texel of alpha 0,
        // without alphaChannel, still blends at 128.
        if (alphaChannel == alpha) {
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        } else {
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_MODULATE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GL_TEXTURE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, GL_PRIMARY_COLOR_ARB);
            glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_REPLACE);
            glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, alphaChannel ? GL_TEXTURE : GL_PRIMARY_COLOR_ARB);
        }
    }
    CurrentRenderMode = ERenderMode::Mode2D;
}

// Cuts dest to the visible area and trims source by the matching amount. It returns false when
// nothing is visible, and changes the rectangles only when it returns true.
bool COpenGLDriver::clip2DImage(core::rect<s32>& dest, core::rect<f32>& source,
                                const core::rect<s32>* clipRect) const {
    // Also protects the divisions by the destination size below.
    if (dest.getWidth() <= 0 || dest.getHeight() <= 0)
        return false;
    const core::dimension2d<s32>& target = getCurrentRenderTargetSize();
    core::rect<s32> visible = dest;
    if (clipRect)
        visible.clipAgainst(*clipRect);
    visible.clipAgainst(core::rect<s32>(0, 0, target.Width, target.Height));
    if (visible.getWidth() <= 0 || visible.getHeight() <= 0)
        return false;
    // Source pixels per destination pixel. For a 50 pixel wide source from 0 drawn at x = -20 to
    // 80, sx is 0.5; the 20 hidden pixels move the left source edge to 10, so 10 to 50 is drawn
    // across 0 to 80.
    const f32 sx = source.getWidth() / static_cast<f32>(dest.getWidth());
    const f32 sy = source.getHeight() / static_cast<f32>(dest.getHeight());
    source.UpperLeftCorner.X += static_cast<f32>(visible.UpperLeftCorner.X - dest.UpperLeftCorner.X) * sx;
    source.UpperLeftCorner.Y += static_cast<f32>(visible.UpperLeftCorner.Y - dest.UpperLeftCorner.Y) * sy;
    source.LowerRightCorner.X -= static_cast<f32>(dest.LowerRightCorner.X - visible.LowerRightCorner.X) * sx;
    source.LowerRightCorner.Y -= static_cast<f32>(dest.LowerRightCorner.Y - visible.LowerRightCorner.Y) * sy;
    dest = visible;
    return true;
}

// Must be called between glBegin(GL_QUADS) and glEnd. The colours are ordered upper left, lower
// left, lower right, upper right, while the corners are sent clockwise on screen; hence the index
// order 0, 3, 2, 1.
void COpenGLDriver::emit2DQuad(const core::rect<s32>& dest, const core::rect<f32>& tc, const SColor* colors) {
    const f32 x0 = static_cast<f32>(dest.UpperLeftCorner.X);
    const f32 y0 = static_cast<f32>(dest.UpperLeftCorner.Y);
    const f32 x1 = static_cast<f32>(dest.LowerRightCorner.X);
    const f32 y1 = static_cast<f32>(dest.LowerRightCorner.Y);
    glColor(colors[0]);
    glTexCoord2f(tc.UpperLeftCorner.X, tc.UpperLeftCorner.Y);
    glVertex2f(x0, y0);
    glColor(colors[3]);
    glTexCoord2f(tc.LowerRightCorner.X, tc.UpperLeftCorner.Y);
    glVertex2f(x1, y0);
    glColor(colors[2]);
    glTexCoord2f(tc.LowerRightCorner.X, tc.LowerRightCorner.Y);
    glVertex2f(x1, y1);
    glColor(colors[1]);
    glTexCoord2f(tc.UpperLeftCorner.X, tc.LowerRightCorner.Y);
    glVertex2f(x0, y1);
}

namespace {

// Source pixels to texture coordinates of texture (flipped vertically for render targets).
core::rect<f32> textureCoordinates(const ITexture* texture, const core::rect<f32>& source) {
    // Source rectangles are in pixels of the original image, so its size is the divisor: pixels 64
    // to 128 of a width of 256 become 0.25 to 0.5.
    const core::dimension2d<s32>& size = texture->getOriginalSize();
    const f32 w = size.Width > 0 ? static_cast<f32>(size.Width) : 1.0f;
    const f32 h = size.Height > 0 ? static_cast<f32>(size.Height) : 1.0f;
    core::rect<f32> tc(source.UpperLeftCorner.X / w, source.UpperLeftCorner.Y / h, source.LowerRightCorner.X / w,
                       source.LowerRightCorner.Y / h);
    if (texture->isRenderTarget()) {
        // The top row, at 0, becomes 1, and 0.25 becomes 0.75.
        tc.UpperLeftCorner.Y = 1.0f - tc.UpperLeftCorner.Y;
        tc.LowerRightCorner.Y = 1.0f - tc.LowerRightCorner.Y;
    }
    return tc;
}

core::rect<f32> toFloat(const core::rect<s32>& r) {
    return core::rect<f32>(static_cast<f32>(r.UpperLeftCorner.X), static_cast<f32>(r.UpperLeftCorner.Y),
                           static_cast<f32>(r.LowerRightCorner.X), static_cast<f32>(r.LowerRightCorner.Y));
}

} // namespace

void COpenGLDriver::draw2DImage(const ITexture* texture, const core::position2di& destPos,
                                const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect, SColor color,
                                bool useAlphaChannelOfTexture) {
    if (!texture || sourceRect.getWidth() < 0 || sourceRect.getHeight() < 0)
        return;
    // Drawn unscaled, as the destination takes the size of the source. An empty source passes the
    // check above but yields an empty destination, which clip2DImage refuses.
    core::rect<s32> dest(destPos, sourceRect.getSize());
    core::rect<f32> source = toFloat(sourceRect);
    if (!clip2DImage(dest, source, clipRect))
        return;
    disableTextures(1);
    // Comes before setRenderStates2DMode, which sets filters on whatever texture is bound.
    if (!setActiveTexture(0, texture))
        return;
    setRenderStates2DMode(color.getAlpha() < 255, true, useAlphaChannelOfTexture);
    const SColor colors[4] = {color, color, color, color};
    glBegin(GL_QUADS);
    emit2DQuad(dest, textureCoordinates(texture, source), colors);
    glEnd();
}

void COpenGLDriver::draw2DImage(const ITexture* texture, const core::rect<s32>& destRect,
                                const core::rect<s32>& sourceRect, const core::rect<s32>* clipRect,
                                const SColor* colors, bool useAlphaChannelOfTexture) {
    if (!texture || sourceRect.getWidth() < 0 || sourceRect.getHeight() < 0)
        return;
    core::rect<s32> dest = destRect;
    core::rect<f32> source = toFloat(sourceRect);
    if (!clip2DImage(dest, source, clipRect))
        return;
    // White leaves the texture's colours unchanged when multiplied, so null colors draws the image
    // as it is.
    const SColor white(0xFFFFFFFF);
    const SColor corners[4] = {colors ? colors[0] : white, colors ? colors[1] : white, colors ? colors[2] : white,
                               colors ? colors[3] : white};
    disableTextures(1);
    if (!setActiveTexture(0, texture))
        return;
    // One translucent corner is enough to need blending, because alpha is interpolated across the
    // quad.
    const bool alpha = corners[0].getAlpha() < 255 || corners[1].getAlpha() < 255 || corners[2].getAlpha() < 255 ||
                       corners[3].getAlpha() < 255;
    setRenderStates2DMode(alpha, true, useAlphaChannelOfTexture);
    glBegin(GL_QUADS);
    emit2DQuad(dest, textureCoordinates(texture, source), corners);
    glEnd();
}

void COpenGLDriver::draw2DImage(const ITexture* texture, const core::position2di& pos,
                                const core::array<core::rect<s32>>& sourceRects, const core::array<s32>& indices,
                                s32 kerningWidth, const core::rect<s32>* clipRect, SColor color,
                                bool useAlphaChannelOfTexture) {
    if (!texture || indices.size() == 0)
        return;
    // Texture and states are set once for all rectangles, so the loop can emit its quads inside a
    // single glBegin and glEnd.
    disableTextures(1);
    if (!setActiveTexture(0, texture))
        return;
    setRenderStates2DMode(color.getAlpha() < 255, true, useAlphaChannelOfTexture);
    const SColor colors[4] = {color, color, color, color};
    core::position2di target(pos);
    glBegin(GL_QUADS);
    for (u32 i = 0; i < indices.size(); ++i) {
        const s32 index = indices[i];
        // An index outside sourceRects is skipped without moving the pen position.
        if (index < 0 || static_cast<u32>(index) >= sourceRects.size())
            continue;
        const core::rect<s32>& sourceRect = sourceRects[static_cast<u32>(index)];
        if (sourceRect.getWidth() >= 0 && sourceRect.getHeight() >= 0) {
            core::rect<s32> dest(target, sourceRect.getSize());
            core::rect<f32> source = toFloat(sourceRect);
            if (clip2DImage(dest, source, clipRect))
                emit2DQuad(dest, textureCoordinates(texture, source), colors);
        }
        // The position advances even when the quad was clipped away, so later ones keep their
        // place. With a width of 10 and kerning of 2, a quad at x = 100 is followed by one at 112.
        target.X += sourceRect.getWidth() + kerningWidth;
    }
    glEnd();
}

void COpenGLDriver::draw2DRectangle(const core::rect<s32>& position, SColor colorLeftUp, SColor colorRightUp,
                                    SColor colorLeftDown, SColor colorRightDown, const core::rect<s32>* clip) {
    core::rect<s32> pos = position;
    // Clipping comes before the colours are assigned, so the four colours belong to the corners of
    // the clipped rectangle.
    if (clip)
        pos.clipAgainst(*clip);
    if (!pos.isValid())
        return;
    disableTextures(0);
    const bool alpha = colorLeftUp.getAlpha() < 255 || colorRightUp.getAlpha() < 255 ||
                       colorLeftDown.getAlpha() < 255 || colorRightDown.getAlpha() < 255;
    setRenderStates2DMode(alpha, false, false);
    const f32 x0 = static_cast<f32>(pos.UpperLeftCorner.X);
    const f32 y0 = static_cast<f32>(pos.UpperLeftCorner.Y);
    const f32 x1 = static_cast<f32>(pos.LowerRightCorner.X);
    const f32 y1 = static_cast<f32>(pos.LowerRightCorner.Y);
    glBegin(GL_QUADS);
    // A quad needs its corners in order around the edge, so lower right is sent before lower left,
    // unlike the parameter order. Otherwise its sides would cross.
    glColor(colorLeftUp);
    glVertex2f(x0, y0);
    glColor(colorRightUp);
    glVertex2f(x1, y0);
    glColor(colorRightDown);
    glVertex2f(x1, y1);
    glColor(colorLeftDown);
    glVertex2f(x0, y1);
    glEnd();
}

void COpenGLDriver::draw2DRectangle(SColor color, const core::rect<s32>& pos, const core::rect<s32>* clip) {
    draw2DRectangle(pos, color, color, color, color, clip);
}

void COpenGLDriver::draw2DLine(const core::position2di& start, const core::position2di& end, SColor color) {
    disableTextures(0);
    // Must precede glBegin, like the other state changes.
    setRenderStates2DMode(color.getAlpha() < 255, false, false);
    glBegin(GL_LINES);
    glColor(color);
    glVertex2f(static_cast<f32>(start.X), static_cast<f32>(start.Y));
    glVertex2f(static_cast<f32>(end.X), static_cast<f32>(end.Y));
    glEnd();
}

void COpenGLDriver::drawPixel(u32 x, u32 y, const SColor& color) {
    const core::dimension2d<s32>& target = getCurrentRenderTargetSize();
    // The maximum with 0 keeps a negative size from turning into a huge unsigned limit. With a
    // size of 0 every pixel is rejected.
    if (x >= static_cast<u32>(std::max(target.Width, 0)) || y >= static_cast<u32>(std::max(target.Height, 0)))
        return;
    disableTextures(0);
    setRenderStates2DMode(color.getAlpha() < 255, false, false);
    glBegin(GL_POINTS);
    glColor(color);
    glVertex2i(static_cast<GLint>(x), static_cast<GLint>(y));
    glEnd();
}

// Stencil shadows are not drawn by this driver: no document asks for shadow volumes.
void COpenGLDriver::drawShadowVolume(const core::vector3df*, s32, bool) {}

// With no shadow volumes drawn there is nothing to darken, so the colours are ignored and no state
// changes.
void COpenGLDriver::drawShadowOverlay(bool, SColor, SColor, SColor, SColor) {}

} // namespace video
} // namespace krx
