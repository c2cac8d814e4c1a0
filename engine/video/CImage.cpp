// CImage: pixel storage, pixel access, clipped and converting copies, alpha blending,
// nearest-neighbour scaling and filling.
#include "CImage.h"

#include <cmath>
#include <cstring>
#include <new>

#include "CColorConverter.h"
#include "krxLog.h"

namespace krx {
namespace video {

namespace {

// Largest pixel buffer an image may hold.
constexpr u64 MAX_IMAGE_BYTES = 0x7FFFFFFFu;

// The area of a clipped copy: a destination rectangle and where its first pixel comes from.
struct SCopyArea {
    // destX and destY are target pixels, sourceX and sourceY source pixels. One width and height
    // serve both sides, as copies never scale. When computeCopyArea succeeds, the area is at least
    // 1 x 1 and lies inside both images.
    s32 destX, destY, width, height, sourceX, sourceY;
};

// Places sourceRect of an image of sourceSize at pos in a target of targetSize, clipped to
// both images and to clipRect; false when nothing remains.
bool computeCopyArea(const core::dimension2d<s32>& sourceSize, const core::dimension2d<s32>& targetSize,
                     const core::position2di& pos, const core::rect<s32>& sourceRect,
                     const core::rect<s32>* clipRect, SCopyArea& area) {
    // The arithmetic is done in 64 bits, so a position or rectangle near the s32 limits cannot
    // overflow before clipping. Results are narrowed to s32 only once they are bounded by the
    // image sizes.
    s64 sx0 = sourceRect.UpperLeftCorner.X, sy0 = sourceRect.UpperLeftCorner.Y;
    s64 sx1 = sourceRect.LowerRightCorner.X, sy1 = sourceRect.LowerRightCorner.Y;
    if (sx0 < 0) sx0 = 0;
    if (sy0 < 0) sy0 = 0;
    if (sx1 > sourceSize.Width) sx1 = sourceSize.Width;
    if (sy1 > sourceSize.Height) sy1 = sourceSize.Height;
    // Destination of the (clipped) source rectangle.
    s64 dx0 = s64(pos.X) + (sx0 - sourceRect.UpperLeftCorner.X);
    // Cutting the source on its top or left side shifts the destination by the same amount, so the
    // remaining pixels land where they would have without the cut. With a left edge of -10 and
    // pos.X 5, sx0 becomes 0 and dx0 becomes 15.
    s64 dy0 = s64(pos.Y) + (sy0 - sourceRect.UpperLeftCorner.Y);
    s64 dx1 = dx0 + (sx1 - sx0), dy1 = dy0 + (sy1 - sy0);
    s64 cx0 = 0, cy0 = 0, cx1 = targetSize.Width, cy1 = targetSize.Height;
    // The clip rectangle can only shrink the target's bounds; one that reaches outside the target
    // has no effect there.
    if (clipRect) {
        cx0 = core::max_<s64>(cx0, clipRect->UpperLeftCorner.X);
        cy0 = core::max_<s64>(cy0, clipRect->UpperLeftCorner.Y);
        cx1 = core::min_<s64>(cx1, clipRect->LowerRightCorner.X);
        cy1 = core::min_<s64>(cy1, clipRect->LowerRightCorner.Y);
    }
    const s64 nx0 = core::max_(dx0, cx0), ny0 = core::max_(dy0, cy0);
    const s64 nx1 = core::min_(dx1, cx1), ny1 = core::min_(dy1, cy1);
    // This also catches inverted rectangles and a source rectangle wholly outside its image: there
    // sx1 <= sx0 gives dx1 <= dx0, and the intersection stays empty.
    if (nx1 <= nx0 || ny1 <= ny0)
        return false;
    area.destX = static_cast<s32>(nx0);
    area.destY = static_cast<s32>(ny0);
    area.width = static_cast<s32>(nx1 - nx0);
    area.height = static_cast<s32>(ny1 - ny0);
    // Pixels cut from the left or top of the destination are skipped in the source too. With sx0 =
    // 0, dx0 = -3 and a bound of 0, nx0 is 0 and reading starts at source column 3.
    area.sourceX = static_cast<s32>(sx0 + (nx0 - dx0));
    area.sourceY = static_cast<s32>(sy0 + (ny0 - dy0));
    return true;
}

// Formats a plain copy can convert between.
bool canCopy(ECOLOR_FORMAT from, ECOLOR_FORMAT to) {
    // R5G6B5 copies only to itself, while the other three formats convert freely among each other.
    // copyTo leaves the target untouched, without a log line, when this is false.
    if (from == to)
        return true;
    return from != ECF_R5G6B5 && to != ECF_R5G6B5;
}

// Moves target toward source by alpha / 256 in each colour channel.
u32 blendChannels(u32 target, u32 source, u32 alpha) {
    // Only the three low bytes are computed, so the result has alpha 0 and the caller must add any
    // alpha it wants to keep.
    u32 result = 0;
    for (u32 shift = 0; shift < 24; shift += 8) {
        const s32 t = static_cast<s32>((target >> shift) & 0xFFu);
        const s32 s = static_cast<s32>((source >> shift) & 0xFFu);
        // Signed arithmetic is needed because s - t is negative when the source is darker. For t =
        // 200, s = 100 and alpha = 128 the step is -12800 / 256 = -50, giving 150.
        const s32 v = t + ((s - t) * static_cast<s32>(alpha)) / 256;
        result |= (static_cast<u32>(v) & 0xFFu) << shift;
    }
    return result;
}

// Channel-wise product of two colours, each channel x channel / 256.
u32 modulate(u32 a, u32 b) {
    // Alpha is multiplied like the colours. Dividing by 256 means white is not neutral: 255 x 255
    // / 256 = 254, so each nonzero channel multiplied by 255 drops by one.
    u32 result = 0;
    for (u32 shift = 0; shift < 32; shift += 8)
        result |= ((((a >> shift) & 0xFFu) * ((b >> shift) & 0xFFu)) / 256u) << shift;
    return result;
}

} // namespace

bool CImage::isKnownFormat(ECOLOR_FORMAT format) {
    return format == ECF_A1R5G5B5 || format == ECF_R5G6B5 || format == ECF_R8G8B8 || format == ECF_A8R8G8B8;
}

CImage::CImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size) {
    initData(format, size);
    allocate();
}

CImage::CImage(ECOLOR_FORMAT format, const core::dimension2d<s32>& size, void* data, bool ownForeignMemory,
               bool deleteMemoryWhenDropped) {
    initData(format, size);
    // initData turns an unusable size into 0 x 0, so a changed Size means the caller's buffer no
    // longer matches the image and must not be adopted.
    const bool sizeKept = Size == size;
    if (ownForeignMemory && data && sizeKept) {
        Data = static_cast<u8*>(data);
        DeleteMemory = deleteMemoryWhenDropped;
        return;
    }
    if (ownForeignMemory && data && deleteMemoryWhenDropped)
        delete[] static_cast<u8*>(data);  // adopted but unusable: still ours to free
    // A copy made here always belongs to the image.
    allocate();
    // Data is null for an empty image, hence the test. The length comes from the image's own
    // unpadded pitch, so the caller's rows must be tightly packed as well.
    if (!ownForeignMemory && data && Data)
        std::memcpy(Data, data, getImageDataSizeInBytes());
}

CImage::CImage(ECOLOR_FORMAT format, IImage* imageToCopy) {
    // Without a source the image is 0 x 0. When copyTo refuses the format pair, the image keeps
    // its size and its zeroed pixels.
    initData(format, imageToCopy ? imageToCopy->getDimension() : core::dimension2d<s32>(0, 0));
    allocate();
    if (imageToCopy)
        imageToCopy->copyTo(this);
}

CImage::CImage(IImage* imageToCopy, const core::position2di& pos, const core::dimension2d<s32>& size) {
    initData(imageToCopy ? imageToCopy->getColorFormat() : ECF_A8R8G8B8, imageToCopy ? size : core::dimension2d<s32>());
    allocate();
    // copyTo clips to the source, so parts of the requested size that lie beyond it stay zeroed.
    if (imageToCopy)
        imageToCopy->copyTo(this, core::position2di(0, 0), core::rect<s32>(pos, size));
}

CImage::~CImage() {
    // DeleteMemory is false only for an adopted buffer the caller chose to keep; that buffer must
    // outlive the image.
    if (DeleteMemory)
        delete[] Data;
}

void CImage::initData(ECOLOR_FORMAT format, const core::dimension2d<s32>& size) {
    // The format is replaced before anything is derived from it, since the byte size, the pitch
    // and the mask switch below rely on one of the four known formats.
    if (!isKnownFormat(format)) {
        os::log("Unknown colour format for image, using A8R8G8B8", ELL_ERROR);
        format = ECF_A8R8G8B8;
    }
    Format = format;
    BitsPerPixel = getBitsPerPixelFromFormat(format);
    BytesPerPixel = BitsPerPixel / 8;
    Size = size;
    if (Size.Width <= 0 || Size.Height <= 0) {
        // The byte count is taken in 64 bits, where even the largest s32 sides at 4 bytes per
        // pixel fit. The limit in turn keeps every later u32 offset into the pixels from wrapping.
        Size = core::dimension2d<s32>(0, 0);
    } else if (u64(Size.Width) * u64(Size.Height) * BytesPerPixel > MAX_IMAGE_BYTES) {
        os::log("Image too large, made empty", ELL_ERROR);
        Size = core::dimension2d<s32>(0, 0);
    }
    Pitch = BytesPerPixel * static_cast<u32>(Size.Width);
    switch (format) {
    case ECF_A1R5G5B5: AlphaMask = 0x8000; RedMask = 0x7C00; GreenMask = 0x03E0; BlueMask = 0x001F; break;
    case ECF_R5G6B5: AlphaMask = 0; RedMask = 0xF800; GreenMask = 0x07E0; BlueMask = 0x001F; break;
    case ECF_R8G8B8: AlphaMask = 0; RedMask = 0xFF0000; GreenMask = 0xFF00; BlueMask = 0xFF; break;
    case ECF_A8R8G8B8: AlphaMask = 0xFF000000; RedMask = 0xFF0000; GreenMask = 0xFF00; BlueMask = 0xFF; break;
    }
}

void CImage::allocate() {
    // Run once per constructor and only after initData: it takes the byte count from Pitch and
    // Size and overwrites Data without freeing an earlier buffer. An empty image gets a null Data,
    // which the pixel methods test for.
    DeleteMemory = true;
    const u32 bytes = getImageDataSizeInBytes();
    Data = bytes ? new u8[bytes]() : nullptr;
}

SColor CImage::getPixel(s32 x, s32 y) const {
    // Coordinates outside the image read as colour 0, so a caller cannot tell them from a pixel
    // that holds 0.
    if (!Data || x < 0 || y < 0 || x >= Size.Width || y >= Size.Height)
        return SColor(0);
    return SColor(readPixelAsA8R8G8B8(Data + u32(y) * Pitch + u32(x) * BytesPerPixel, Format));
}

void CImage::setPixel(s32 x, s32 y, const SColor& color) {
    if (!Data || x < 0 || y < 0 || x >= Size.Width || y >= Size.Height)
        return;
    writePixelFromA8R8G8B8(Data + u32(y) * Pitch + u32(x) * BytesPerPixel, Format, color.color);
}

void CImage::fill(const SColor& color) {
    if (!Data)
        return;
    // Rows have no padding, so the whole buffer can be filled as one run of pixels. memcpy stores
    // each value because Data is a byte buffer with no promised alignment for u16 or u32.
    const u32 pixels = getImageDataSizeInPixels();
    switch (Format) {
    case ECF_A1R5G5B5:
    case ECF_R5G6B5: {
        const u16 value = Format == ECF_A1R5G5B5 ? A8R8G8B8toA1R5G5B5(color.color) : A8R8G8B8toR5G6B5(color.color);
        for (u32 i = 0; i < pixels; ++i)
            std::memcpy(Data + i * 2, &value, 2);
        break;
    }
    case ECF_A8R8G8B8:
        for (u32 i = 0; i < pixels; ++i)
            std::memcpy(Data + i * 4, &color.color, 4);
        break;
    case ECF_R8G8B8: break;
    }
}

void CImage::copyTo(IImage* target, const core::position2di& pos) {
    copyTo(target, pos, core::rect<s32>(0, 0, Size.Width, Size.Height), nullptr);
}

void CImage::copyTo(IImage* target, const core::position2di& pos, const core::rect<s32>& sourceRect,
                    const core::rect<s32>* clipRect) {
    if (!target || !Data)
        return;
    const ECOLOR_FORMAT targetFormat = target->getColorFormat();
    // All refusals come before lock(), so the target is locked only when there is something to
    // write.
    if (!isKnownFormat(targetFormat) || !canCopy(Format, targetFormat))
        return;
    SCopyArea a;
    if (!computeCopyArea(Size, target->getDimension(), pos, sourceRect, clipRect, a))
        return;
    u8* targetData = static_cast<u8*>(target->lock());
    if (!targetData)
        return;
    const u32 targetPitch = target->getPitch();
    const u32 targetBpp = getBitsPerPixelFromFormat(targetFormat) / 8;
    // Each side steps by its own pitch and pixel size, because the target may have another format
    // or padded rows.
    for (s32 row = 0; row < a.height; ++row) {
        const u8* in = Data + u32(a.sourceY + row) * Pitch + u32(a.sourceX) * BytesPerPixel;
        u8* out = targetData + u32(a.destY + row) * targetPitch + u32(a.destX) * targetBpp;
        convertPixels(in, Format, u32(a.width), out, targetFormat);
    }
    target->unlock();
}

void CImage::copyToWithAlpha(IImage* target, const core::position2di& pos, const core::rect<s32>& sourceRect,
                             const SColor& color, const core::rect<s32>* clipRect) {
    // Both images must share one format, which is why the loop below uses BytesPerPixel for both
    // pointers.
    if (!target || !Data || target->getColorFormat() != Format || Format == ECF_R8G8B8)
        return;
    SCopyArea a;
    if (!computeCopyArea(Size, target->getDimension(), pos, sourceRect, clipRect, a))
        return;
    u8* targetData = static_cast<u8*>(target->lock());
    if (!targetData)
        return;
    const u32 targetPitch = target->getPitch();
    // White skips modulate, which would lower an alpha of 255 to 254 and send opaque pixels
    // through the blend instead of the direct write.
    const bool modulated = color.color != 0xFFFFFFFFu;
    for (s32 row = 0; row < a.height; ++row) {
        const u8* in = Data + u32(a.sourceY + row) * Pitch + u32(a.sourceX) * BytesPerPixel;
        u8* out = targetData + u32(a.destY + row) * targetPitch + u32(a.destX) * BytesPerPixel;
        for (s32 x = 0; x < a.width; ++x, in += BytesPerPixel, out += BytesPerPixel) {
            u32 source = readPixelAsA8R8G8B8(in, Format);
            if (modulated)
                source = modulate(source, color.color);
            const u32 alpha = source >> 24;
            if (alpha == 0)
                continue;
            // Opaque pixels are written directly, since a weight of 255 / 256 never quite reaches
            // the source: blending 255 over 0 would give 254.
            if (alpha == 0xFF) {
                writePixelFromA8R8G8B8(out, Format, source);
                continue;
            }
            const u32 dest = readPixelAsA8R8G8B8(out, Format);
            u32 blended = blendChannels(dest, source, alpha);
            // 32-bit results carry alpha 0; 16-bit ones keep the target's alpha bit.
            if (Format != ECF_A8R8G8B8)
                blended |= dest & 0xFF000000u;
            writePixelFromA8R8G8B8(out, Format, blended);
        }
    }
    target->unlock();
}

void CImage::copyToScaling(void* data, s32 width, s32 height, ECOLOR_FORMAT format, u32 pitch) {
    if (!data || width <= 0 || height <= 0 || !isKnownFormat(format) || !Data)
        return;
    const u32 bpp = getBitsPerPixelFromFormat(format) / 8;
    const u32 rowBytes = bpp * u32(width);
    // A pitch of 0 stands for tightly packed rows; one too small for a row is refused, as rows
    // would overlap.
    if (pitch == 0)
        pitch = rowBytes;
    if (pitch < rowBytes)
        return;
    u8* target = static_cast<u8*>(data);
    // With equal format and size no sampling is needed: equal pitches allow one block copy,
    // otherwise rows are copied singly and the padding after each is zeroed.
    if (format == Format && Size == core::dimension2d<s32>(width, height)) {
        if (pitch == Pitch) {
            std::memcpy(target, Data, getImageDataSizeInBytes());
            return;
        }
        for (s32 y = 0; y < height; ++y) {
            std::memcpy(target + u32(y) * pitch, Data + u32(y) * Pitch, Pitch);
            std::memset(target + u32(y) * pitch + Pitch, 0, pitch - Pitch);
        }
        return;
    }
    const f32 stepX = f32(Size.Width) / f32(width);
    const f32 stepY = f32(Size.Height) / f32(height);
    for (s32 y = 0; y < height; ++y) {
        // The step is source size over target size, so each target pixel takes one source pixel: 4
        // rows to 2 reads rows 0 and 2, and 2 rows to 4 reads 0, 0, 1, 1. The minimum guards
        // against float rounding reaching past the last row.
        const s32 sy = core::min_(static_cast<s32>(std::floor(f32(y) * stepY)), Size.Height - 1);
        u8* out = target + u32(y) * pitch;
        for (s32 x = 0; x < width; ++x, out += bpp) {
            const s32 sx = core::min_(static_cast<s32>(std::floor(f32(x) * stepX)), Size.Width - 1);
            writePixelFromA8R8G8B8(out, format, readPixelAsA8R8G8B8(Data + u32(sy) * Pitch + u32(sx) * BytesPerPixel, Format));
        }
    }
}

void CImage::copyToScaling(IImage* target) {
    // Scaling onto itself would change nothing, so it returns early.
    if (!target || target == this)
        return;
    const core::dimension2d<s32>& size = target->getDimension();
    void* data = target->lock();
    // A null pointer from lock() is left to the other overload, which returns before writing;
    // unlock() is called either way.
    copyToScaling(data, size.Width, size.Height, target->getColorFormat(), target->getPitch());
    target->unlock();
}

} // namespace video
} // namespace krx
