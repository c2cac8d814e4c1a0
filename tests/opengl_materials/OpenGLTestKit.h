// A shared OpenGL device for the texture and material tests (SDL's offscreen driver, Mesa),
// with helpers that draw a textured quad over the whole target and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "CImage.h"
#include "COpenGLDriver.h"
#include "COpenGLTexture.h"
#include "CLogRecorder.h"
#include "KrellixDevice.h"

namespace krx {

struct SRGB {
    s32 R, G, B;
};

class OpenGLFixture : public ::testing::Test {
protected:
    static constexpr s32 W = 64;
    static constexpr s32 H = 64;

    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDeviceParameters parameters;
        parameters.DriverType = video::EDT_OPENGL;
        parameters.WindowSize = core::dimension2d<s32>(W, H);
        parameters.Bits = 32;
        parameters.ZBufferBits = 24;
        parameters.EventReceiver = &recorder;
        device = RefPtr<KrellixDevice>::adopt(createDeviceEx(parameters));
    }
    static void TearDownTestSuite() { device.reset(); }

    void SetUp() override {
        if (!device || !device->getVideoDriver())
            GTEST_SKIP() << "no OpenGL context on this machine";
        driver = static_cast<video::COpenGLDriver*>(device->getVideoDriver());
        recorder.Logs.clear();
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    // A texture of size filled with color, made with the driver's current creation flags.
    RefPtr<video::ITexture> makeTexture(const c8* name, video::SColor color,
                                        core::dimension2d<s32> size = core::dimension2d<s32>(4, 4),
                                        video::ECOLOR_FORMAT format = video::ECF_A8R8G8B8) {
        RefPtr<video::CImage> image = adoptRef(new video::CImage(format, size));
        for (s32 y = 0; y < size.Height; ++y)
            for (s32 x = 0; x < size.Width; ++x)
                image->setPixel(x, y, color);
        return adoptRef<video::ITexture>(new video::COpenGLTexture(image.get(), name, driver));
    }

    // Clears to background, draws a quad over the whole target with material (vertices in
    // vertexColor) and returns the pixel in the middle; the frame is ended.
    SRGB drawQuad(const video::SMaterial& material, video::SColor vertexColor, video::SColor background) {
        driver->beginScene(true, true, background);
        driver->setTransform(video::ETS_PROJECTION, core::matrix4());
        driver->setTransform(video::ETS_VIEW, core::matrix4());
        driver->setTransform(video::ETS_WORLD, core::matrix4());
        driver->setMaterial(material);
        const f32 xy[4][2] = {{-1.f, -1.f}, {-1.f, 1.f}, {1.f, 1.f}, {1.f, -1.f}};
        video::S3DVertex2TCoords v[4];
        for (u32 i = 0; i < 4; ++i) {
            v[i].Pos = core::vector3df(xy[i][0], xy[i][1], 0.f);
            v[i].Normal = core::vector3df(0.f, 0.f, -1.f);
            v[i].Color = vertexColor;
            v[i].TCoords = core::vector2df((xy[i][0] + 1.f) / 2.f, (1.f - xy[i][1]) / 2.f);
            v[i].TCoords2 = v[i].TCoords;
        }
        const u16 indices[6] = {0, 1, 2, 0, 2, 3};
        driver->drawPrimitives(v, 4, indices, 2, video::EVT_2TCOORDS, video::EPT_TRIANGLES, video::EIT_16BIT);
        const SRGB middle = pixel(W / 2, H / 2);
        driver->endScene();
        return middle;
    }

    // The pixel at (x, y) from the top left of the back buffer.
    static SRGB pixel(s32 x, s32 y) {
        unsigned char rgb[3] = {0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, H - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }

    static void expectColor(SRGB got, SRGB want, const std::string& where, s32 tolerance = 6) {
        EXPECT_NEAR(got.R, want.R, tolerance) << where;
        EXPECT_NEAR(got.G, want.G, tolerance) << where;
        EXPECT_NEAR(got.B, want.B, tolerance) << where;
    }

    static video::SMaterial unlitMaterial(s32 type) {
        video::SMaterial material;
        material.MaterialType = type;
        material.Lighting = false;
        material.BackfaceCulling = false;
        return material;
    }

    static inline CLogRecorder recorder;
    static inline RefPtr<KrellixDevice> device;
    video::COpenGLDriver* driver = nullptr;
};

} // namespace krx
