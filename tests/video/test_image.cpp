// Images: pixel conversions, fill, clipped and converting copies, alpha copies, scaling.
#include <gtest/gtest.h>

#include <cstring>

#include "CColorConverter.h"
#include "CImage.h"
#include "RefPtr.h"

using namespace krx;
using namespace krx::video;

namespace {

RefPtr<CImage> makeImage(ECOLOR_FORMAT format, s32 w, s32 h) {
    return adoptRef(new CImage(format, core::dimension2d<s32>(w, h)));
}

// Reads the stored bits directly, without the conversion getPixel applies. The offset uses two
// bytes per pixel, so it suits 16-bit formats only, and the coordinates must lie inside the image.
// Copying with memcpy avoids alignment and aliasing trouble.
u16 pixel16(IImage* image, s32 x, s32 y) {
    u16 v;
    std::memcpy(&v, static_cast<u8*>(image->lock()) + y * image->getPitch() + x * 2, 2);
    return v;
}

void setPixel16(IImage* image, s32 x, s32 y, u16 v) {
    std::memcpy(static_cast<u8*>(image->lock()) + y * image->getPitch() + x * 2, &v, 2);
}

} // namespace

TEST(Image, GetPixelConvertsEachFormatToArgb) {
    struct Case {
        ECOLOR_FORMAT format;
        u16 stored;
        u32 expected;
    };
    // The two formats widen differently. In R5G6B5 the channels are only shifted, so 31 becomes
    // 0xF8 and 63 becomes 0xFC. In A1R5G5B5 the top bits also fill the low ones: 31 gives 248 + 7
    // = 0xFF, while 1 gives just 0x08. The single alpha bit becomes 0x00 or 0xFF.
    const Case cases[] = {
        {ECF_R5G6B5, 0xFFFF, 0xFFF8FCF8},   {ECF_A1R5G5B5, 0x7FFF, 0x00FFFFFF},
        {ECF_A1R5G5B5, 0x8000, 0xFF000000}, {ECF_A1R5G5B5, 0x8421, 0xFF080808},
        {ECF_R5G6B5, 0x0821, 0xFF080408},
    };
    for (const Case& c : cases) {
        auto image = makeImage(c.format, 2, 2);
        // Pixel (1,1) makes both the column offset and the row pitch count; (0,0) would pass with
        // either one wrong.
        setPixel16(image.get(), 1, 1, c.stored);
        EXPECT_EQ(image->getPixel(1, 1).color, c.expected) << "format " << c.format << " value " << c.stored;
    }
}

TEST(Image, SetPixelStoresTheConvertedColour) {
    struct Case {
        ECOLOR_FORMAT format;
        u32 color;
        u16 expected;
    };
    // For 0x80FF0000 the alpha bit gives 0x8000 and red 0xFF >> 3 = 31, moved up ten bits, gives
    // 0x7C00, together 0xFC00.
    const Case cases[] = {
        {ECF_A1R5G5B5, 0x7FFFFFFF, 0x7FFF},  // alpha below 128 clears the alpha bit
        {ECF_A1R5G5B5, 0x80FF0000, 0xFC00},
        {ECF_R5G6B5, 0xFF00FF00, 0x07E0},
        {ECF_R5G6B5, 0x00FFFFFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        auto image = makeImage(c.format, 1, 1);
        image->setPixel(0, 0, SColor(c.color));
        EXPECT_EQ(pixel16(image.get(), 0, 0), c.expected) << std::hex << c.color;
    }
    auto rgb = makeImage(ECF_R8G8B8, 1, 1);
    // The 24-bit format keeps its bytes in memory order red, green, blue. Alpha 0x10 has nowhere
    // to go, so reading back gives opaque 0xFF.
    rgb->setPixel(0, 0, SColor(0x10203040));
    const u8* p = static_cast<u8*>(rgb->lock());
    EXPECT_EQ(p[0], 0x20);
    EXPECT_EQ(p[1], 0x30);
    EXPECT_EQ(p[2], 0x40);
    EXPECT_EQ(rgb->getPixel(0, 0).color, 0xFF203040u);
}

TEST(Image, PixelAccessOutsideTheImageIsHarmless) {
    auto image = makeImage(ECF_A8R8G8B8, 2, 2);
    image->fill(SColor(0xFF112233));
    // Each point is one step past a different edge. A row is 8 bytes, so (2,0) would address the
    // same memory as (0,1); a check on the byte offset alone would let that write through, and the
    // loop below would find the damage.
    for (const core::position2di p : {core::position2di(-1, 0), core::position2di(0, -1), core::position2di(2, 0),
                                      core::position2di(0, 2)}) {
        EXPECT_EQ(image->getPixel(p.X, p.Y).color, 0u);
        image->setPixel(p.X, p.Y, SColor(0));
    }
    for (s32 y = 0; y < 2; ++y)
        for (s32 x = 0; x < 2; ++x)
            EXPECT_EQ(image->getPixel(x, y).color, 0xFF112233u);
}

TEST(Image, LayoutAndMasks) {
    auto image = makeImage(ECF_R8G8B8, 5, 3);
    EXPECT_EQ(image->getBitsPerPixel(), 24u);
    EXPECT_EQ(image->getBytesPerPixel(), 3u);
    // Rows are packed without alignment padding: 5 pixels of 3 bytes give 15, not 16, and three
    // such rows give 45.
    EXPECT_EQ(image->getPitch(), 15u);
    EXPECT_EQ(image->getImageDataSizeInBytes(), 45u);
    EXPECT_EQ(image->getImageDataSizeInPixels(), 15u);
    EXPECT_EQ(image->getRedMask(), 0xFF0000u);
    EXPECT_EQ(image->getAlphaMask(), 0u);
    auto image16 = makeImage(ECF_A1R5G5B5, 1, 1);
    EXPECT_EQ(image16->getAlphaMask(), 0x8000u);
    EXPECT_EQ(image16->getGreenMask(), 0x03E0u);
}

TEST(Image, BadSizesGiveAnEmptyImage) {
    // One size is negative, one has a zero side, and the last needs far more bytes than 32 bits
    // can count. All three must give a 0 x 0 image on which later calls still work.
    for (const core::dimension2d<s32> size : {core::dimension2d<s32>(-4, 4), core::dimension2d<s32>(4, 0),
                                              core::dimension2d<s32>(0x7FFFFFFF, 0x7FFFFFFF)}) {
        CImage* image = new CImage(ECF_A8R8G8B8, size);
        EXPECT_EQ(image->getDimension(), core::dimension2d<s32>(0, 0));
        EXPECT_EQ(image->getImageDataSizeInBytes(), 0u);
        image->fill(SColor(0xFFFFFFFF));
        EXPECT_EQ(image->getPixel(0, 0).color, 0u);
        // The image is held by a raw pointer here, so its reference has to be dropped by hand.
        image->releaseReference();
    }
}

TEST(Image, FillUsesTheImageFormatAndLeavesRgbUnchanged) {
    auto a1 = makeImage(ECF_A1R5G5B5, 3, 2);
    a1->fill(SColor(0xFFFF0000));
    // The last pixel is read to show that the fill runs to the end of the last row.
    EXPECT_EQ(pixel16(a1.get(), 2, 1), 0xFC00);
    auto argb = makeImage(ECF_A8R8G8B8, 3, 2);
    argb->fill(SColor(0x12345678));
    EXPECT_EQ(argb->getPixel(2, 1).color, 0x12345678u);
    auto rgb = makeImage(ECF_R8G8B8, 3, 2);
    rgb->setPixel(1, 1, SColor(0xFF010203));
    rgb->fill(SColor(0xFFFFFFFF));
    EXPECT_EQ(rgb->getPixel(1, 1).color, 0xFF010203u);
    // The 24-bit image still holds its initial zeros here, and the missing alpha reads as 0xFF.
    EXPECT_EQ(rgb->getPixel(0, 0).color, 0xFF000000u);
}

TEST(Image, CopyToConvertsBetweenAllowedFormatsOnly) {
    struct Case {
        ECOLOR_FORMAT from, to;
        bool copies;
    };
    // R5G6B5 copies only to itself; the other pairs listed convert.
    const Case cases[] = {
        {ECF_A8R8G8B8, ECF_A1R5G5B5, true}, {ECF_A1R5G5B5, ECF_R8G8B8, true}, {ECF_R8G8B8, ECF_A8R8G8B8, true},
        {ECF_R5G6B5, ECF_R5G6B5, true},     {ECF_R5G6B5, ECF_A8R8G8B8, false}, {ECF_A8R8G8B8, ECF_R5G6B5, false},
    };
    for (const Case& c : cases) {
        auto source = makeImage(c.from, 2, 2);
        source->fill(SColor(0xFFFFFFFF));
        // The fill above leaves a 24-bit image black, so white has to be written into its memory
        // directly.
        if (c.from == ECF_R8G8B8)
            std::memset(source->lock(), 0xFF, source->getImageDataSizeInBytes());
        auto target = makeImage(c.to, 2, 2);
        source->copyTo(target.get());
        // Reading outside the image gives 0, which stands for "untouched". That is not enough for
        // formats without alpha, where an untouched pixel reads as 0xFF000000, so the colour bits
        // must be non-zero as well.
        const bool copied = target->getPixel(1, 1).color != target->getPixel(-1, -1).color &&
                            (target->getPixel(1, 1).color & 0x00FFFFFF) != 0;
        EXPECT_EQ(copied, c.copies) << c.from << " -> " << c.to;
    }
}

TEST(Image, CopyToClipsAgainstTargetAndClipRect) {
    auto source = makeImage(ECF_A8R8G8B8, 4, 4);
    // The low byte spells out the position in hex, row then column: 0x12 comes from x = 2, y = 1.
    for (s32 y = 0; y < 4; ++y)
        for (s32 x = 0; x < 4; ++x)
            source->setPixel(x, y, SColor(0xFF000000u | u32(y * 16 + x)));
    auto target = makeImage(ECF_A8R8G8B8, 4, 4);

    // Source rect (1,1)-(3,3) placed at (-1, 2): only the rectangle's right column lands in the target.
    source->copyTo(target.get(), core::position2di(-1, 2), core::rect<s32>(1, 1, 3, 3));
    // Source column 1 would land at x = -1 and is cut off; column 2 lands at x = 0. Rows 1 and 2
    // go to rows 2 and 3. Column 3 is not copied because the right edge of a rectangle is
    // exclusive, so (1,2) stays 0.
    EXPECT_EQ(target->getPixel(0, 2).color, 0xFF000000u | 0x12u);
    EXPECT_EQ(target->getPixel(0, 3).color, 0xFF000000u | 0x22u);
    EXPECT_EQ(target->getPixel(1, 2).color, 0u);

    auto clipped = makeImage(ECF_A8R8G8B8, 4, 4);
    // With exclusive right and bottom edges this rectangle covers the single pixel (1,1).
    const core::rect<s32> clip(1, 1, 2, 2);
    source->copyTo(clipped.get(), core::position2di(0, 0), core::rect<s32>(0, 0, 4, 4), &clip);
    for (s32 y = 0; y < 4; ++y)
        for (s32 x = 0; x < 4; ++x)
            EXPECT_EQ(clipped->getPixel(x, y).color, (x == 1 && y == 1) ? (0xFF000000u | 0x11u) : 0u);

    // Far outside: nothing happens and nothing is touched out of bounds.
    source->copyTo(clipped.get(), core::position2di(100000, -100000));
    source->copyTo(nullptr);
}

TEST(Image, CopyConstructorsTakePartsAndConvert) {
    auto source = makeImage(ECF_A8R8G8B8, 4, 3);
    source->setPixel(2, 1, SColor(0xFFFF0000));
    // The part spans columns 2 to 3 and rows 1 to 2, ending exactly at the source's edges, and its
    // first pixel is the source's (2,1).
    RefPtr<CImage> part = adoptRef(new CImage(source.get(), core::position2di(2, 1), core::dimension2d<s32>(2, 2)));
    EXPECT_EQ(part->getColorFormat(), ECF_A8R8G8B8);
    EXPECT_EQ(part->getDimension(), core::dimension2d<s32>(2, 2));
    EXPECT_EQ(part->getPixel(0, 0).color, 0xFFFF0000u);

    RefPtr<CImage> converted = adoptRef(new CImage(ECF_A1R5G5B5, source.get()));
    EXPECT_EQ(converted->getDimension(), source->getDimension());
    EXPECT_EQ(pixel16(converted.get(), 2, 1), 0xFC00);
}

TEST(Image, ForeignMemoryIsAdoptedOrCopied) {
    // The image takes over this block, so the test does not free it.
    u8* data = new u8[8];
    std::memset(data, 0xAB, 8);
    RefPtr<CImage> adopted = adoptRef(new CImage(ECF_A8R8G8B8, core::dimension2d<s32>(2, 1), data, true, true));
    EXPECT_EQ(adopted->lock(), data);

    // An array on the stack can never be handed over for deletion, so the image has to make its
    // own copy.
    u8 local[4] = {1, 2, 3, 4};
    RefPtr<CImage> copied = adoptRef(new CImage(ECF_A8R8G8B8, core::dimension2d<s32>(1, 1), local, false, false));
    EXPECT_NE(copied->lock(), static_cast<void*>(local));
    EXPECT_EQ(std::memcmp(copied->lock(), local, 4), 0);
}

TEST(Image, AlphaCopyBlendsBySourceAlpha) {
    auto target = makeImage(ECF_A8R8G8B8, 4, 1);
    target->fill(SColor(0xFF000000));
    auto source = makeImage(ECF_A8R8G8B8, 4, 1);
    source->setPixel(0, 0, SColor(0x00FFFFFF));  // transparent: target kept
    source->setPixel(1, 0, SColor(0xFFFFFFFF));  // opaque: replaced
    source->setPixel(2, 0, SColor(0x80FF8000));  // half: blended, alpha byte 0
    source->setPixel(3, 0, SColor(0xFFFFFFFF));
    source->copyToWithAlpha(target.get(), core::position2di(0, 0), core::rect<s32>(0, 0, 3, 1), SColor(0xFFFFFFFF));
    EXPECT_EQ(target->getPixel(0, 0).color, 0xFF000000u);
    EXPECT_EQ(target->getPixel(1, 0).color, 0xFFFFFFFFu);
    // Over black, red becomes 255 * 128 / 256 = 127 (0x7F) and green 128 * 128 / 256 = 64 (0x40).
    // These values also show that a white modulating colour leaves the source unscaled.
    EXPECT_EQ(target->getPixel(2, 0).color, 0x007F4000u);
    EXPECT_EQ(target->getPixel(3, 0).color, 0xFF000000u);  // outside the source rectangle

    // A modulating colour scales colour and alpha first.
    auto target2 = makeImage(ECF_A8R8G8B8, 1, 1);
    target2->fill(SColor(0xFF000000));
    source->copyToWithAlpha(target2.get(), core::position2di(0, 0), core::rect<s32>(1, 0, 2, 1), SColor(0x80FF0000));
    // The white source pixel is first scaled: red 255 * 255 / 256 = 254 and alpha 255 * 128 / 256
    // = 127. Blending over black then gives 254 * 127 / 256 = 126, or 0x7E, each step rounding
    // down.
    EXPECT_EQ(target2->getPixel(0, 0).color, 0x007E0000u);

    // Different formats: nothing happens.
    auto other = makeImage(ECF_A1R5G5B5, 1, 1);
    source->copyToWithAlpha(other.get(), core::position2di(0, 0), core::rect<s32>(1, 0, 2, 1), SColor(0xFFFFFFFF));
    EXPECT_EQ(pixel16(other.get(), 0, 0), 0u);
}

TEST(Image, ScalingCopy) {
    auto source = makeImage(ECF_A8R8G8B8, 2, 2);
    source->setPixel(0, 0, SColor(0xFF0000FF));
    source->setPixel(1, 0, SColor(0xFF00FF00));
    source->setPixel(0, 1, SColor(0xFFFF0000));
    source->setPixel(1, 1, SColor(0xFFFFFFFF));

    // Same format and size with a padded pitch: rows copied, padding zeroed.
    u8 padded[2 * 12];
    // The marker value makes zeroed padding distinguishable from bytes that were never written.
    // Each 12-byte row holds 8 bytes of pixels and 4 of padding.
    std::memset(padded, 0xEE, sizeof(padded));
    source->copyToScaling(padded, 2, 2, ECF_A8R8G8B8, 12);
    u32 v;
    // Skips one whole row and one pixel to reach (1,1).
    std::memcpy(&v, padded + 12 + 4, 4);
    EXPECT_EQ(v, 0xFFFFFFFFu);
    for (u32 i = 8; i < 12; ++i)
        EXPECT_EQ(padded[i], 0) << i;

    // Doubled with nearest-neighbour sampling into another format.
    auto big = makeImage(ECF_A1R5G5B5, 4, 4);
    source->copyToScaling(big.get());
    // A target coordinate is halved and rounded down, so columns 0 and 1 read source column 0, and
    // columns 2 and 3 read column 1. Pure colours survive the 16-bit format exactly.
    EXPECT_EQ(big->getPixel(1, 1).color, 0xFF0000FFu);
    EXPECT_EQ(big->getPixel(2, 1).color, 0xFF00FF00u);
    EXPECT_EQ(big->getPixel(1, 3).color, 0xFFFF0000u);
    EXPECT_EQ(big->getPixel(3, 3).color, 0xFFFFFFFFu);

    // Halved.
    auto small = makeImage(ECF_A8R8G8B8, 1, 1);
    source->copyToScaling(small.get());
    // The result is the top-left source pixel, not an average of the four.
    EXPECT_EQ(small->getPixel(0, 0).color, 0xFF0000FFu);

    // Bad arguments do nothing.
    source->copyToScaling(nullptr, 2, 2);
    // There is no result to compare for these calls; padded must simply not be overrun.
    source->copyToScaling(padded, 0, 2);
    source->copyToScaling(padded, 2, 2, ECF_A8R8G8B8, 4);  // pitch shorter than a row
}

TEST(ColorConverter, RoundTripsBetweenFormats) {
    // Going from 16 to 32 bits and back loses nothing, because narrowing drops just the bits that
    // widening added: red 10 becomes 0x52, and 0x52 >> 3 is 10 again. The opposite round trip
    // would lose low bits.
    EXPECT_EQ(A8R8G8B8toA1R5G5B5(A1R5G5B5toA8R8G8B8(0xABCD)), 0xABCD);
    EXPECT_EQ(A8R8G8B8toR5G6B5(R5G6B5toA8R8G8B8(0xABCD)), 0xABCD);
    u8 rgb[3];
    writePixelFromA8R8G8B8(rgb, ECF_R8G8B8, 0x00123456);
    EXPECT_EQ(readPixelAsA8R8G8B8(rgb, ECF_R8G8B8), 0xFF123456u);
}
