// OpenGL textures: sizes with and without non-power-of-two support, colour formats from the
// creation flags (and that each format uploads with the right colours), mip levels made
// without automatic generation, locking, and render-target read-back.
#include "OpenGLTestKit.h"

namespace krx {
namespace {

using video::SColor;

// Restores the driver's features and texture creation flags after each test. Textures take their
// format, size and mip levels from these when they are created, so a leftover setting would change
// the textures of later tests.
class OpenGLTexture : public OpenGLFixture {
protected:
    void TearDown() override {
        if (!driver)
            return;
        driver->disableFeature(video::EVDF_TEXTURE_NPOT, false);
        driver->disableFeature(video::EVDF_MIP_MAP_AUTO_UPDATE, false);
        driver->disableFeature(video::EVDF_FRAMEBUFFER_OBJECT, false);
        // Puts back the 32-bit depth choice, which the colour format test replaces; the lock tests
        // treat pixels as u32 and depend on it.
        driver->setTextureOption(video::ETCF_ALWAYS_32_BIT, true);
        driver->setTextureOption(video::ETCF_NO_ALPHA_CHANNEL, false);
        driver->setTextureOption(video::ETCF_CREATE_MIP_MAPS, true);
    }

    // Draws texture with the solid material and returns the middle pixel.
    SRGB drawTexture(video::ITexture* texture) {
        video::SMaterial material = unlitMaterial(video::EMT_SOLID);
        material.setTexture(0, texture);
        return drawQuad(material, SColor(255, 255, 255, 255), SColor(255, 0, 0, 0));
    }
};

TEST_F(OpenGLTexture, SizeIsRaisedToPowersOfTwoOnlyWithoutNonPowerOfTwoSupport) {
    ASSERT_TRUE(driver->queryFeature(video::EVDF_TEXTURE_NPOT)) << "Mesa offers non-power-of-two textures";
    struct SCase {
        bool Npot;
        core::dimension2d<s32> Expected;
    };
    // Without support each side goes up to the next power of two: 100 to 128 and 60 to 64.
    const SCase cases[] = {{true, {100, 60}}, {false, {128, 64}}};
    for (const SCase& c : cases) {
        driver->disableFeature(video::EVDF_TEXTURE_NPOT, !c.Npot);
        RefPtr<video::ITexture> texture = makeTexture("Sized.PNG", SColor(255, 10, 200, 30), {100, 60});
        const std::string where = c.Npot ? "with npot" : "without npot";
        // The texture was created as "Sized.PNG"; names are stored in lower case.
        EXPECT_EQ(texture->getName(), "sized.png");
        EXPECT_EQ(texture->getOriginalSize(), core::dimension2d<s32>(100, 60)) << where;
        EXPECT_EQ(texture->getSize(), c.Expected) << where;
        GLint width = 0, height = 0;
        // Asks OpenGL itself for the size of level 0, so the test does not rest on getSize alone.
        // The query works on the bound texture, hence the bind before and the unbind after it.
        glBindTexture(GL_TEXTURE_2D, static_cast<video::COpenGLTexture*>(texture.get())->getOpenGLTextureName());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(width, c.Expected.Width) << where;
        EXPECT_EQ(height, c.Expected.Height) << where;
        // The scaled copy still shows the image.
        expectColor(drawTexture(texture.get()), {10, 200, 30}, where);
    }
}

// Each row gives a source format, a depth flag and the no-alpha flag, with the format that must
// result. For instance, A8R8G8B8 with the 16-bit flag becomes A1R5G5B5, or R5G6B5 when alpha is
// not wanted.
TEST_F(OpenGLTexture, ColourFormatFollowsCreationFlagsAndUploadsTrueColours) {
    struct SCase {
        video::ECOLOR_FORMAT Source;
        video::E_TEXTURE_CREATION_FLAG Depth;
        bool NoAlpha;
        video::ECOLOR_FORMAT Expected;
    };
    const SCase cases[] = {
        {video::ECF_A8R8G8B8, video::ETCF_ALWAYS_32_BIT, false, video::ECF_A8R8G8B8},
        {video::ECF_A8R8G8B8, video::ETCF_ALWAYS_16_BIT, false, video::ECF_A1R5G5B5},
        {video::ECF_A8R8G8B8, video::ETCF_ALWAYS_16_BIT, true, video::ECF_R5G6B5},
        {video::ECF_R8G8B8, video::ETCF_OPTIMIZED_FOR_SPEED, false, video::ECF_A1R5G5B5},
        {video::ECF_R8G8B8, video::ETCF_ALWAYS_32_BIT, true, video::ECF_R8G8B8},
        {video::ECF_R5G6B5, video::ETCF_ALWAYS_32_BIT, false, video::ECF_A8R8G8B8},
        {video::ECF_R5G6B5, video::ETCF_OPTIMIZED_FOR_QUALITY, false, video::ECF_A1R5G5B5},
        {video::ECF_A1R5G5B5, video::ETCF_ALWAYS_16_BIT, true, video::ECF_R5G6B5},
    };
    // The textures are 3 pixels wide, so tightly packed rows take 6 bytes at 16 bits and 9 at 24
    // bits. Neither is a multiple of 4, OpenGL's default row alignment for uploads, so a wrong
    // alignment would show.
    for (const SCase& c : cases) {
        // Only the wanted depth flag is set and the previous row's is not cleared, so the rows
        // rely on one depth flag replacing another.
        driver->setTextureOption(c.Depth, true);
        driver->setTextureOption(video::ETCF_NO_ALPHA_CHANNEL, c.NoAlpha);
        // Red and green distinct enough to tell the channel order apart.
        RefPtr<video::ITexture> texture =
            makeTexture("format", SColor(255, 248, 64, 0), core::dimension2d<s32>(3, 3), c.Source);
        const std::string where = "source " + std::to_string(c.Source) + " flag " + std::to_string(c.Depth) +
                                  (c.NoAlpha ? " no alpha" : "");
        EXPECT_EQ(texture->getColorFormat(), c.Expected) << where;
        // Checked in each round, so that an upload refused by OpenGL is reported with the row that
        // caused it.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << where;
        // Needs more than the default tolerance of 6: in five bits 248 is stored as 31, the
        // maximum, and comes back as 255, which is 7 off.
        expectColor(drawTexture(texture.get()), {248, 64, 0}, where, 10);
    }
}

// With automatic generation off, the lower levels have to be supplied by the texture class, both
// at creation and after a writing lock.
TEST_F(OpenGLTexture, MipLevelsAreMadeDownToOnePixelWithoutAutomaticGeneration) {
    driver->disableFeature(video::EVDF_MIP_MAP_AUTO_UPDATE);
    RefPtr<video::ITexture> texture = makeTexture("mipped", SColor(255, 0, 0, 255), {256, 256});
    ASSERT_TRUE(texture->hasMipMaps());
    glBindTexture(GL_TEXTURE_2D, static_cast<video::COpenGLTexture*>(texture.get())->getOpenGLTextureName());
    // Starts at the opposite of the expected value, so a query that writes nothing is noticed.
    GLint autoGenerate = GL_TRUE;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP_SGIS, &autoGenerate);
    EXPECT_EQ(autoGenerate, GL_FALSE);
    // 256 is 2^8, so halving ends at level 8 with 256 >> 8 = 1 pixel.
    for (GLint level = 1; level <= 8; ++level) {
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, 256 >> level) << "level " << level;
        EXPECT_EQ(height, 256 >> level) << "level " << level;
    }
    GLint beyond = -1;
    // A level that was never defined reports width 0, which shows that the chain stops at one
    // pixel.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 9, GL_TEXTURE_WIDTH, &beyond);
    EXPECT_EQ(beyond, 0);
    u8 last[4] = {0, 0, 0, 0};
    // Level 8 is a single pixel, so its four RGBA bytes just fill the array; index 2 is blue.
    glGetTexImage(GL_TEXTURE_2D, 8, GL_RGBA, GL_UNSIGNED_BYTE, last);
    EXPECT_EQ(last[2], 255);
    EXPECT_EQ(last[0], 0);

    // Written pixels reach the lower levels as well.
    u32* pixels = static_cast<u32*>(texture->lock());
    ASSERT_NE(pixels, nullptr);
    for (u32 i = 0; i < 256u * 256u; ++i)
        pixels[i] = 0xFF00FF00u;
    // Unlocking after a writing lock must upload level 0 and renew the levels below it; the single
    // pixel of level 8 shows whether the change got all the way down.
    texture->unlock();
    // Bound again because the test does not count on its binding surviving the lock and unlock.
    glBindTexture(GL_TEXTURE_2D, static_cast<video::COpenGLTexture*>(texture.get())->getOpenGLTextureName());
    glGetTexImage(GL_TEXTURE_2D, 8, GL_RGBA, GL_UNSIGNED_BYTE, last);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(last[1], 255);
    EXPECT_EQ(last[2], 0);
}

TEST_F(OpenGLTexture, WithoutMipMapFlagThereIsOnlyLevelZero) {
    // Must come before makeTexture, since the flag is read for textures being created.
    driver->setTextureOption(video::ETCF_CREATE_MIP_MAPS, false);
    RefPtr<video::ITexture> texture = makeTexture("flat", SColor(255, 0, 0, 255), {16, 16});
    EXPECT_FALSE(texture->hasMipMaps());
    glBindTexture(GL_TEXTURE_2D, static_cast<video::COpenGLTexture*>(texture.get())->getOpenGLTextureName());
    GLint width = -1, minFilter = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &width);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, 0);
    // OpenGL's initial minifying filter uses mip levels, and a texture that has only level 0 would
    // be incomplete with it; GL_LINEAR needs no further levels.
    EXPECT_EQ(minFilter, GL_LINEAR);
}

// The locked pixels are a copy in main memory. The test changes that copy in both lock modes and
// draws, to see whether the texture OpenGL holds has followed.
TEST_F(OpenGLTexture, ReadOnlyLockDoesNotUploadButWritingLockDoes) {
    RefPtr<video::ITexture> texture = makeTexture("locked", SColor(255, 255, 0, 0), {8, 8});
    EXPECT_EQ(texture->getPitch(), 8u * 4u);
    // Writes green under the given lock mode, then sets the copy back to red under a read-only
    // lock. An assertion that fails in here leaves only the lambda, not the test.
    const auto paint = [&](bool readOnly) {
        u32* pixels = static_cast<u32*>(texture->lock(readOnly));
        ASSERT_NE(pixels, nullptr);
        // Holds in the second round only because the first one ended by making the copy red again.
        EXPECT_EQ(pixels[0], 0xFFFF0000u);
        for (u32 i = 0; i < 64; ++i)
            pixels[i] = 0xFF00FF00u;
        texture->unlock();
        // Restore the copy to red for the next round without uploading.
        pixels = static_cast<u32*>(texture->lock(true));
        for (u32 i = 0; i < 64; ++i)
            pixels[i] = 0xFFFF0000u;
        texture->unlock();
    };
    paint(true);
    expectColor(drawTexture(texture.get()), {255, 0, 0}, "after read-only lock");
    // This unlock uploads the green pixels. The red written afterwards stays in the copy, so the
    // draw below must show green.
    paint(false);
    expectColor(drawTexture(texture.get()), {0, 255, 0}, "after writing lock");
}

// OpenGL counts rows from the bottom while locked pixels begin with the top row. Different halves
// reveal a missing or doubled flip, on reading and on writing back, for both kinds of render
// target.
TEST_F(OpenGLTexture, RenderTargetIsReadBackTopRowFirstWithAndWithoutFrameBufferObjects) {
    ASSERT_TRUE(driver->queryFeature(video::EVDF_FRAMEBUFFER_OBJECT));
    for (bool fbo : {true, false}) {
        const std::string where = fbo ? "frame-buffer object" : "copied from the frame buffer";
        driver->disableFeature(video::EVDF_FRAMEBUFFER_OBJECT, !fbo);
        video::ITexture* target = driver->addRenderTargetTexture(core::dimension2d<s32>(32, 16), "target");
        ASSERT_NE(target, nullptr) << where;
        EXPECT_TRUE(target->isRenderTarget()) << where;
        EXPECT_EQ(static_cast<video::COpenGLTexture*>(target)->isFrameBufferObject(), fbo) << where;

        driver->beginScene(true, true, SColor(255, 0, 0, 0));
        // Clears the whole target to blue, so the lower half stays blue under the red rectangle,
        // which covers rows 0 to 7 of 16.
        ASSERT_TRUE(driver->setRenderTarget(target, true, true, SColor(255, 0, 0, 255)));
        // Top half red, drawn with the 2D rectangle call (top-left origin).
        driver->draw2DRectangle(SColor(255, 255, 0, 0), core::rect<s32>(0, 0, 32, 8));
        // Drawing goes back to the window before the target is locked and read.
        driver->setRenderTarget(nullptr);
        driver->endScene();

        u32* pixels = static_cast<u32*>(target->lock(true));
        ASSERT_NE(pixels, nullptr) << where;
        EXPECT_EQ(target->getPitch(), 32u * 4u) << where;
        // The mask leaves alpha out of the comparison, as only the colours matter here.
        EXPECT_EQ(pixels[0] & 0x00FFFFFFu, 0x00FF0000u) << where << ": top row is red";
        // 15 * 32 is the index of the first pixel in the last of the 16 rows.
        EXPECT_EQ(pixels[15 * 32] & 0x00FFFFFFu, 0x000000FFu) << where << ": bottom row is blue";
        target->unlock();

        // Written pixels go back into the target the right way up.
        pixels = static_cast<u32*>(target->lock());
        // 32 * 8 pixels are the upper eight rows; the others keep the blue that was read back.
        for (u32 i = 0; i < 32 * 8; ++i)
            pixels[i] = 0xFF00FF00u;
        target->unlock();
        pixels = static_cast<u32*>(target->lock(true));
        EXPECT_EQ(pixels[0] & 0x00FFFFFFu, 0x0000FF00u) << where << ": top row is green";
        EXPECT_EQ(pixels[15 * 32] & 0x00FFFFFFu, 0x000000FFu) << where << ": bottom row stays blue";
        target->unlock();
        // The target belongs to the driver, so it is removed here rather than released through a
        // RefPtr; the next round then adds its own under the same name.
        driver->removeTexture(target);
    }
}

TEST_F(OpenGLTexture, FrameBufferTargetsOfOneSizeShareTheirDepthBuffer) {
    ASSERT_TRUE(driver->queryFeature(video::EVDF_FRAMEBUFFER_OBJECT));
    // Compared as a difference, because the shared device may already hold depth buffers.
    const u32 before = driver->getDepthTextureCount();
    video::ITexture* a = driver->addRenderTargetTexture(core::dimension2d<s32>(48, 48), "a");
    video::ITexture* b = driver->addRenderTargetTexture(core::dimension2d<s32>(48, 48), "b");
    video::ITexture* c = driver->addRenderTargetTexture(core::dimension2d<s32>(24, 24), "c");
    ASSERT_TRUE(a && b && c);
    // Three targets add two depth buffers: one for both 48 x 48 targets and one for the 24 x 24
    // target.
    EXPECT_EQ(driver->getDepthTextureCount(), before + 2);
    EXPECT_FALSE(recorder.logged("FBO"));
    driver->removeTexture(a);
    driver->removeTexture(b);
    driver->removeTexture(c);
    // A depth buffer must go once the last target using it is removed; one kept too long would
    // leave the count above its starting value.
    EXPECT_EQ(driver->getDepthTextureCount(), before);
}

// Construction cannot return an error, so a missing or empty image is reported through the log and
// leaves a texture whose lock gives null.
TEST_F(OpenGLTexture, MissingOrEmptyImageLeavesATextureWithoutContents) {
    RefPtr<video::ITexture> none = adoptRef<video::ITexture>(new video::COpenGLTexture(nullptr, "none", driver));
    EXPECT_TRUE(recorder.logged("No image for OpenGL texture."));
    EXPECT_EQ(none->lock(), nullptr);
    // Calling unlock after a lock that returned null must do no harm.
    none->unlock();
    EXPECT_EQ(none->getPitch(), 0u);
    // An image that exists but measures 0 x 0 takes a different path from a null image and logs
    // its own message.
    RefPtr<video::CImage> empty = adoptRef(new video::CImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(0, 0)));
    RefPtr<video::ITexture> zero =
        adoptRef<video::ITexture>(new video::COpenGLTexture(empty.get(), "zero", driver));
    EXPECT_TRUE(recorder.logged("Invalid size of image for OpenGL Texture."));
    EXPECT_EQ(zero->lock(), nullptr);
}

} // namespace
} // namespace krx
