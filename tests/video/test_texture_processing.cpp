// Colour keys and normal maps on the null driver's software textures.
#include <gtest/gtest.h>

#include <cstring>

#include "CImage.h"
#include "CNullDriver.h"
#include "VideoTestSupport.h"

using namespace krx;
using namespace krx::video;

namespace {

// Each test builds small textures from listed pixels, runs one operation of the driver on them and
// reads the raw memory back. Going through lock() and the pitch checks the bytes as stored, in the
// texture's own format.
class TextureProcessing : public ::testing::Test {
protected:
    TextureProcessing()
        : Driver(adoptRef(static_cast<CNullDriver*>(createNullDriver(nullptr, core::dimension2d<s32>(8, 8))))) {}

    // A texture of format whose pixels are set from argb values, row by row.
    ITexture* texture(ECOLOR_FORMAT format, s32 w, s32 h, std::initializer_list<u32> argb) {
        RefPtr<CImage> image = adoptRef(new CImage(format, core::dimension2d<s32>(w, h)));
        s32 i = 0;
        for (u32 c : argb) {
            // Values fill the image row by row: with a width of 4, value 5 goes to column 1 of row
            // 1. setPixel converts each one to the image's format.
            image->setPixel(i % w, i / w, SColor(c));
            ++i;
        }
        // Textures are cached by name, so the counter gives each its own and a test can hold
        // several at once.
        return Driver->addTexture(("t" + std::to_string(Count++)).c_str(), image.get());
    }
    static u32 pixel32(ITexture* t, s32 x, s32 y) {
        u32 v;
        // Rows are found by the pitch and not by the width, as a row may be padded. Copying the
        // bytes avoids reading through a pointer of the wrong type or alignment.
        std::memcpy(&v, static_cast<u8*>(t->lock()) + y * t->getPitch() + x * 4, 4);
        return v;
    }
    static u16 pixel16(ITexture* t, s32 x, s32 y) {
        u16 v;
        std::memcpy(&v, static_cast<u8*>(t->lock()) + y * t->getPitch() + x * 2, 2);
        return v;
    }

    test::CCapturingLogger Log;
    RefPtr<CNullDriver> Driver;
    int Count = 0;
};

} // namespace

TEST_F(TextureProcessing, ColorKeyOnArgbTexture) {
    ITexture* t = texture(ECF_A8R8G8B8, 2, 2, {0x0000FF00, 0xFF00FF00, 0x80FF0000, 0x00000000});
    Driver->applyColorKey(t, SColor(0xFF00FF00));
    EXPECT_EQ(pixel32(t, 0, 0), 0u);  // green with any alpha is keyed
    EXPECT_EQ(pixel32(t, 1, 0), 0u);
    // Pixels that do not match the key are made fully opaque: alpha 0x80 becomes 0xFF here, and
    // the black pixel's alpha goes from 0 to 0xFF.
    EXPECT_EQ(pixel32(t, 0, 1), 0xFFFF0000u);
    EXPECT_EQ(pixel32(t, 1, 1), 0xFF000000u);
}

TEST_F(TextureProcessing, ColorKeyOn16BitTextureAndFromAPixel) {
    ITexture* t = texture(ECF_A1R5G5B5, 2, 1, {0xFFFF00FF, 0x00FFFFFF});
    // This form takes the key from the pixel at the given position, here magenta. The white pixel
    // starts with its alpha bit clear and ends as 0xFFFF, since it does not match.
    Driver->applyColorKey(t, core::position2di(0, 0));
    EXPECT_EQ(pixel16(t, 0, 0), 0u);
    EXPECT_EQ(pixel16(t, 1, 0), 0xFFFF);

    ITexture* u = texture(ECF_A8R8G8B8, 2, 2, {0xFF123456, 0xFF000000, 0xFF000000, 0x00123456});
    // The key pixel has alpha 0 and its match at 0,0 has alpha 0xFF; both are cleared, because
    // only the colour is compared.
    Driver->applyColorKey(u, core::position2di(1, 1));
    EXPECT_EQ(pixel32(u, 0, 0), 0u);
    EXPECT_EQ(pixel32(u, 1, 0), 0xFF000000u);
    EXPECT_EQ(pixel32(u, 1, 1), 0u);
}

TEST_F(TextureProcessing, ColorKeyRejectsBadInput) {
    ITexture* rgb = texture(ECF_R8G8B8, 1, 1, {0xFF00FF00});
    Driver->applyColorKey(rgb, SColor(0xFF00FF00));
    EXPECT_TRUE(Log.has("Error: Unsupported texture color format for making color key channel.", ELL_ERROR));
    // Byte 1 of the pixel is green, and its old value shows that the texture was left alone.
    EXPECT_EQ(static_cast<u8*>(rgb->lock())[1], 0xFF);

    ITexture* t = texture(ECF_A8R8G8B8, 2, 2, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000});
    // Columns run from 0 to 1, so 2 is the first position outside; it must be refused before a
    // pixel is read there. The null textures below are simply ignored.
    Driver->applyColorKey(t, core::position2di(2, 0));
    Driver->applyColorKey(t, core::position2di(0, -1));
    EXPECT_EQ(pixel32(t, 0, 0), 0xFF000000u);
    EXPECT_TRUE(Log.has("Color key position lies outside the texture", ELL_ERROR));
    Driver->applyColorKey(nullptr, SColor(0));
    Driver->applyColorKey(nullptr, core::position2di(0, 0));
}

TEST_F(TextureProcessing, NormalMapOfAFlatHeightFieldPointsUp) {
    ITexture* t = texture(ECF_A8R8G8B8, 4, 2, {0xFF404040, 0xFF404040, 0xFF404040, 0xFF404040, 0xFF404040,
                                               0xFF404040, 0xFF404040, 0xFF404040});
    // With no slope the strength of 9 has no effect. A component of 0 is stored as 127.5 cut to
    // 0x7F and a component of 1 as 0xFF, while the alpha is the height 0x40.
    Driver->convertToNormalMap(t, 9.f);
    // Normal (0, 1, 0): red = X, green = Z, blue = Y; alpha keeps the height.
    for (s32 y = 0; y < 2; ++y)
        for (s32 x = 0; x < 4; ++x)
            EXPECT_EQ(pixel32(t, x, y), 0x407F7FFFu) << x << "," << y;

    ITexture* t16 = texture(ECF_A1R5G5B5, 2, 2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    Driver->convertToNormalMap(t16);
    // In five bits the same normal gives 15, 15 and 31. The top bit is set because the height is
    // white.
    EXPECT_EQ(pixel16(t16, 1, 1), 0x8000 | (15 << 10) | (15 << 5) | 31);
}

TEST_F(TextureProcessing, NormalMapSlopeTiltsTheNormal) {
    // Heights rise to the right: the normal leans toward -X (red below the middle).
    ITexture* t = texture(ECF_A8R8G8B8, 3, 1, {0xFF000000, 0xFF800000, 0xFFFF0000});
    Driver->convertToNormalMap(t, 1.f);
    EXPECT_LT((pixel32(t, 1, 0) >> 16) & 0xFF, 0x7Fu);
    // The alpha equals the middle pixel's red value, so the height is read from red alone; an
    // average of the three channels would be 0x2A.
    EXPECT_EQ(pixel32(t, 1, 0) >> 24, 0x80u);
}

TEST_F(TextureProcessing, NormalMapRejectsUnsupportedFormats) {
    ITexture* rgb = texture(ECF_R8G8B8, 1, 1, {0xFF00FF00});
    // The one-pixel texture is refused for its format, before any neighbouring heights are looked
    // at.
    Driver->convertToNormalMap(rgb);
    EXPECT_TRUE(Log.has("Error: Unsupported texture color format for making normal map.", ELL_ERROR));
    Driver->convertToNormalMap(nullptr);
}
