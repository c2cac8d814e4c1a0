// The golden scenes. Pictures are 160 x 120; cameras look along +Z at squares laid out in rows,
// so that every material, blend and 2D operation has its own region of the picture.
#include "GoldenScenes.h"

#include "GoldenNodeScenes.h"

#include "CMeshBuffer.h"
#include "ICameraSceneNode.h"
#include "IGUIEnvironment.h"
#include "IGUIFont.h"
#include "ILightSceneNode.h"
#include "IMeshSceneNode.h"
#include "ITexture.h"

namespace golden {

namespace {

using video::SColor;

// Packed colours read alpha, red, green, blue from the top byte down, so 0x80FFFFFF further down
// is white at about half opacity.
const SColor WHITE(0xFFFFFFFF);
const SColor DARK_BLUE(0xFF1A2238);

// Square centres of a columns x rows grid seen by a camera at (0, 0, -10) looking along +Z.
core::vector3df cell(s32 column, s32 row, s32 columns, s32 rows, f32 spacing) {
    // Subtracting half the span centres the grid on the origin, and the row is subtracted so that
    // row 0 ends up at the top. With 4 x 2 cells and spacing 4.6, column 0, row 0 gives (0 - 1.5)
    // * 4.6 = -6.9 and (0.5 - 0) * 4.6 = 2.3.
    return core::vector3df((static_cast<f32>(column) - static_cast<f32>(columns - 1) / 2.f) * spacing,
                           (static_cast<f32>(rows - 1) / 2.f - static_cast<f32>(row)) * spacing, 0);
}

// The picture is held by a temporary that drops its reference at the end of the statement, so the
// raw pointer from get() is good only during the addTexture call. The other addTexture calls
// follow the same pattern.
video::ITexture* checker(CGoldenDocument& d) {
    return d.addTexture("textures/checker.png", makeChecker(32, 8, SColor(0xFFE8E0C8), SColor(0xFF3050A0)).get());
}

// A checkered cube turned to show three faces, unlit.
bool texturedCube(CGoldenDocument& d) {
    scene::ISceneManager* m = d.addScene("cube", DARK_BLUE);
    // Returning false makes renderDocument report that the scene could not be built, and qsplayer
    // is not started for it.
    if (!m)
        return false;
    // The new mesh goes straight into addMesh and no reference is kept or released here, unlike in
    // setupLitCube, where the cube is adopted by a local RefPtr.
    d.addMesh(m, makeCube(8, makeMaterial(video::EMT_SOLID, checker(d))), core::vector3df(0, 0, 0),
              core::vector3df(30, 40, 0));
    d.addCamera(m, core::vector3df(0, 0, -18), core::vector3df(0, 0, 0));
    return true;
}

// Opaque material types in a 4 x 2 grid: solid, solid 2-layer, lightmap, lightmap add,
// lightmap x2, lightmap x4, detail map, sphere map.
bool solidMaterials(CGoldenDocument& d) {
    scene::ISceneManager* m = d.addScene("solid materials", DARK_BLUE);
    if (!m)
        return false;
    video::ITexture* base = checker(d);
    video::ITexture* light = d.addTexture("textures/light.png", makeRamp(32, SColor(0xFF202020), SColor(0xFFFFFFFF)).get());
    video::ITexture* second =
        d.addTexture("textures/bars.png", makeBars(32, 3, SColor(0xFFD03020), SColor(0xFF20A040)).get());
    video::ITexture* detail =
        d.addTexture("textures/detail.png", makeChecker(16, 2, SColor(0xFF606060), SColor(0xFFA0A0A0)).get());
    video::ITexture* sphere = d.addTexture("textures/sphere.png", makeRamp(32, SColor(0xFF0000FF), SColor(0xFFFFFF00)).get());
    // solid_2layer mixes the layers by the vertex alpha: layer 0 on the left, layer 1 on the right.
    const SColor mix[4] = {SColor(0xFF, 255, 255, 255), SColor(0x00, 255, 255, 255), SColor(0x00, 255, 255, 255),
                           SColor(0xFF, 255, 255, 255)};
    struct SEntry {
        video::E_MATERIAL_TYPE Type;
        video::ITexture* First;
        video::ITexture* Second;
    };
    // The order decides the place in the picture: the index fills the grid row by row, so entry 5
    // (lightmap x4) lands in column 1, row 1, at (-2.3, -2.3). Moving an entry changes the
    // expected picture and its description in goldenCases.
    const SEntry entries[8] = {{video::EMT_SOLID, base, nullptr},          {video::EMT_SOLID_2_LAYER, base, second},
                               {video::EMT_LIGHTMAP, base, light},         {video::EMT_LIGHTMAP_ADD, base, light},
                               {video::EMT_LIGHTMAP_M2, base, light},      {video::EMT_LIGHTMAP_M4, base, light},
                               {video::EMT_DETAIL_MAP, base, detail},      {video::EMT_SPHERE_MAP, sphere, nullptr}};
    for (s32 i = 0; i < 8; ++i) {
        const SEntry& e = entries[i];
        const video::SMaterial material = makeMaterial(e.Type, e.First, e.Second);
        // The 2-layer type has to be tested first: it also has a second texture, so the next
        // branch would take it and drop the corner alphas that mix its layers. Solid and sphere
        // map have no second texture and use the plain form.
        scene::SMesh* quad = e.Type == video::EMT_SOLID_2_LAYER ? makeQuad(3.6f, material, mix, true)
                             : e.Second                          ? makeQuad(3.6f, material, true)
                                                                 : makeQuad(3.6f, material);
        // The spacing of 4.6 is wider than the 3.6 squares, which leaves a strip of background
        // between neighbours.
        d.addMesh(m, quad, cell(i % 4, i / 4, 4, 2, 4.6f));
    }
    d.addCamera(m, core::vector3df(0, 0, -10), core::vector3df(0, 0, 0));
    return true;
}

// Transparent material types in a 3 x 2 grid over a checkered wall: add colour, alpha channel,
// alpha channel reference, vertex alpha, one-texture blend (alpha) and one-texture blend (add).
bool transparentMaterials(CGoldenDocument& d) {
    scene::ISceneManager* m = d.addScene("transparent materials", DARK_BLUE);
    if (!m)
        return false;
    video::ITexture* wall = checker(d);
    video::ITexture* glow = d.addTexture("textures/glow.png", makeRamp(32, SColor(0xFF000000), SColor(0xFFFF8000)).get());
    video::ITexture* disc = d.addTexture("textures/disc.png", makeDisc(32, SColor(0xFFFF2020)).get());
    video::ITexture* green = d.addTexture("textures/green.png", makeBars(32, 3, SColor(0xFF20E020), SColor(0xFF108010)).get());
    // The wall stands at z = 4, behind the grid at z = 0 as seen from z = -10, so the transparent
    // squares have a pattern to blend with. On a plain background, blending errors would be harder
    // to see.
    d.addMesh(m, makeQuad(24, makeMaterial(video::EMT_SOLID, wall)), core::vector3df(0, 0, 4));

    // Corners run upper left, upper right, lower right, lower left, so the top edge is opaque and
    // the bottom edge has alpha 32 of 255, about an eighth. draw2D lists its image corners in
    // another order, so the arrays cannot be swapped.
    const SColor fade[4] = {SColor(0xFF, 255, 255, 255), SColor(0xFF, 255, 255, 255), SColor(0x20, 255, 255, 255),
                            SColor(0x20, 255, 255, 255)};
    // Packed one-texture blend parameters: (modulate << 16) | (source factor << 8) | destination factor.
    const f32 blendAlpha = static_cast<f32>((1 << 16) | (6 << 8) | 7);
    // This is 65536 + 256 + 1 = 65793, and the value above is 65536 + 1536 + 7 = 67079. Both are
    // below 2^24, so a 32-bit float holds them exactly and the packed fields survive the cast.
    const f32 blendAdd = static_cast<f32>((1 << 16) | (1 << 8) | 1);
    struct SEntry {
        video::E_MATERIAL_TYPE Type;
        video::ITexture* Texture;
        f32 Param;
    };
    // The disc serves three entries, so blending, the alpha cut and the one-texture blend can be
    // compared on the same picture. The glow ramp starts at black, which adds nothing, so the wall
    // shows through unchanged at that end.
    const SEntry entries[6] = {{video::EMT_TRANSPARENT_ADD_COLOR, glow, 0.f},
                               {video::EMT_TRANSPARENT_ALPHA_CHANNEL, disc, 0.f},
                               {video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, disc, 0.f},
                               {video::EMT_TRANSPARENT_VERTEX_ALPHA, green, 0.f},
                               {video::EMT_ONETEXTURE_BLEND, disc, blendAlpha},
                               {video::EMT_ONETEXTURE_BLEND, glow, blendAdd}};
    for (s32 i = 0; i < 6; ++i) {
        video::SMaterial material = makeMaterial(entries[i].Type, entries[i].Texture);
        // The parameter has to be set before makeQuad receives the material. Only the two
        // one-texture blend entries carry a value other than 0.
        material.MaterialTypeParam = entries[i].Param;
        scene::SMesh* quad = entries[i].Type == video::EMT_TRANSPARENT_VERTEX_ALPHA ? makeQuad(5, material, fade)
                                                                                     : makeQuad(5, material);
        d.addMesh(m, quad, cell(i % 3, i / 3, 3, 2, 5.8f));
    }
    d.addCamera(m, core::vector3df(0, 0, -10), core::vector3df(0, 0, 0));
    return true;
}

// A half-transparent square in front of a solid cube; the square is added first, so only the
// render passes put it after the cube.
bool transparentOverSolid(CGoldenDocument& d) {
    scene::ISceneManager* m = d.addScene("transparent over solid", DARK_BLUE);
    if (!m)
        return false;
    // Both checker colours are the same, which gives a plain opaque texture. The transparency
    // comes from the corner colours alone: 0x80 is 128 of 255, about half.
    video::ITexture* glass = d.addTexture("textures/glass.png", makeChecker(32, 32, SColor(0xFF40C0FF), SColor(0xFF40C0FF)).get());
    const SColor half(0x80, 255, 255, 255);
    const SColor corners[4] = {half, half, half, half};
    d.addMesh(m, makeQuad(8, makeMaterial(video::EMT_TRANSPARENT_VERTEX_ALPHA, glass), corners),
              core::vector3df(-2, 1, -3));
    // The cube's centre is 17 units from the camera along Z and the square 11. Turned by 30
    // degrees, a cube 7 wide reaches 3.5 * (cos 30 + sin 30), about 4.8, towards the camera, to z
    // = -1.8, so it stays behind the square at z = -3.
    d.addMesh(m, makeCube(7, makeMaterial(video::EMT_SOLID, checker(d))), core::vector3df(2, -1, 3),
              core::vector3df(0, 30, 0));
    d.addCamera(m, core::vector3df(0, 0, -14), core::vector3df(0, 0, 0));
    return true;
}

// A sky box of six differently coloured faces, seen towards a corner, behind a small cube.
bool skyBox(CGoldenDocument& d) {
    // Magenta is the clear colour and belongs to no face, so a gap in the sky box stands out at
    // once.
    scene::ISceneManager* m = d.addScene("sky box", SColor(0xFFFF00FF));
    if (!m)
        return false;
    const SColor colours[6] = {SColor(0xFFC04040), SColor(0xFF40C040), SColor(0xFF4040C0),
                               SColor(0xFFC0C040), SColor(0xFF40C0C0), SColor(0xFFC040C0)};
    const c8* names[6] = {"textures/sky0.png", "textures/sky1.png", "textures/sky2.png",
                          "textures/sky3.png", "textures/sky4.png", "textures/sky5.png"};
    video::ITexture* faces[6] = {};
    // Face i gets i + 1 bars, so swapped faces can be told apart by bar count as well as by
    // colour.
    for (s32 i = 0; i < 6; ++i)
        faces[i] = d.addTexture(names[i], makeBars(32, i + 1, WHITE, colours[i]).get());
    d.addSkyBox(m, faces);
    d.addMesh(m, makeCube(2, makeMaterial(video::EMT_SOLID, checker(d))), core::vector3df(0, 0, 6),
              core::vector3df(20, 20, 0));
    // The view is turned left and up from the +Z axis, about 17 degrees sideways (3 in 10), so the
    // cube at (0, 0, 6) appears right of and below the centre.
    d.addCamera(m, core::vector3df(0, 0, 0), core::vector3df(-3, 2, 10));
    return true;
}

// ---- device scenes --------------------------------------------------------------------------

RefPtr<video::IImage> alphaDiscPicture() { return makeDisc(32, SColor(0xFF30D0FF)); }

// A checkered cube lit by one white point light from the upper left, with a dim ambient light.
void setupLitCube(KrellixDevice* device) {
    scene::ISceneManager* m = device->getSceneManager();
    video::IVideoDriver* driver = device->getVideoDriver();
    video::ITexture* texture =
        driver->addTexture("checker", makeChecker(32, 8, SColor(0xFFE8E0C8), SColor(0xFF3050A0)).get());
    video::SMaterial material = makeMaterial(video::EMT_SOLID, texture);
    // Without this the light and the ambient colour below would not shade the cube. It is set
    // before makeCube is given the material.
    material.Lighting = true;
    // adoptRef takes over the reference that makeCube returns. It is dropped when this function
    // ends, before the first frame is drawn, so the node must hold its own by then.
    RefPtr<scene::SMesh> cube = adoptRef(makeCube(8, material));
    scene::IMeshSceneNode* node = m->addMeshSceneNode(cube.get());
    node->setRotation(core::vector3df(30, 40, 0));
    m->addLightSceneNode(nullptr, core::vector3df(-30, 30, -30), core::SColorf(1.f, 1.f, 1.f), 200.f);
    // The ambient part keeps faces turned away from the light from going black, which the case's
    // description requires.
    m->setAmbientLight(core::SColorf(0.2f, 0.2f, 0.2f, 1.f));
    // Cube size, rotation and camera match texturedCube, so the two pictures can be compared to
    // see what lighting changes.
    m->addCameraSceneNode(nullptr, core::vector3df(0, 0, -18), core::vector3df(0, 0, 0));
}

// 2D drawing: whole images, images with alpha, a stretched part with corner colours, filled and
// shaded rectangles, a half-transparent rectangle, lines and a polygon outline.
void setup2D(KrellixDevice* device) {
    video::IVideoDriver* driver = device->getVideoDriver();
    // draw2D finds the textures by these names on each frame, so a name changed here must change
    // there too.
    driver->addTexture("checker", makeChecker(32, 8, SColor(0xFFE8E0C8), SColor(0xFF3050A0)).get());
    driver->addTexture("disc", alphaDiscPicture().get());
}

// Runs after drawScene on each frame, between beginScene and endScene. The screen is cleared first
// each time, so the half-transparent parts do not build up over the frames.
void draw2D(KrellixDevice* device) {
    video::IVideoDriver* driver = device->getVideoDriver();
    video::ITexture* checkerTexture = driver->getTexture("checker");
    video::ITexture* disc = driver->getTexture("disc");
    driver->draw2DImage(checkerTexture, core::position2di(4, 4));
    driver->draw2DImage(disc, core::position2di(40, 4), core::rect<s32>(0, 0, 32, 32), nullptr, WHITE, true);
    // The same disc without alpha: its transparent surroundings overwrite the background, which
    // gives the black box named in the description.
    driver->draw2DImage(disc, core::position2di(76, 4), core::rect<s32>(0, 0, 32, 32), nullptr, WHITE, false);
    // Corner colours: upper left, lower left, lower right, upper right.
    const SColor corners[4] = {SColor(0xFFFF0000), SColor(0xFF00FF00), SColor(0xFF0000FF), SColor(0xFFFFFFFF)};
    // A 16 x 16 part holds 2 x 2 checker squares of 8 pixels. Stretched to 44 x 44, a factor of
    // 2.75, each becomes 22 pixels wide.
    driver->draw2DImage(checkerTexture, core::rect<s32>(112, 4, 156, 48), core::rect<s32>(0, 0, 16, 16), nullptr,
                        corners, false);
    driver->draw2DRectangle(SColor(0xFFE0A020), core::rect<s32>(4, 44, 44, 76));
    driver->draw2DRectangle(core::rect<s32>(48, 44, 108, 76), SColor(0xFFFF0000), SColor(0xFF00FF00),
                            SColor(0xFF0000FF), SColor(0xFFFFFFFF));
    // Has to come after the two rectangles above, as it blends with what is already there. It
    // overlaps both between y = 60 and 76 and lies over bare background below that.
    driver->draw2DRectangle(SColor(0x80FFFFFF), core::rect<s32>(24, 60, 84, 90));
    driver->draw2DLine(core::position2di(4, 100), core::position2di(156, 100), SColor(0xFFFFFF00));
    // Crosses the yellow line at (52, 100), where cyan wins because it is drawn later.
    driver->draw2DLine(core::position2di(4, 116), core::position2di(100, 84), SColor(0xFF00FFFF));
    driver->draw2DPolygon(core::position2di(132, 88), 20.f, SColor(0xFFFF80FF), 6);
}

// Text in the built-in font: plain, coloured, centred in a box and clipped by its box.
void drawText(KrellixDevice* device) {
    gui::IGUIFont* font = device->getGUIEnvironment() ? device->getGUIEnvironment()->getDefaultFont() : nullptr;
    // Without a font nothing is drawn and the picture keeps its background colour, so the
    // comparison with the expected text fails instead of the program crashing.
    if (!font)
        return;
    video::IVideoDriver* driver = device->getVideoDriver();
    font->draw(L"Quillstone 0123", core::rect<s32>(4, 4, 156, 20), WHITE);
    font->draw(L"Loading...", core::rect<s32>(4, 24, 156, 40), SColor(0xFFFFD040));
    // The box is drawn before its text and shares the text's rectangle, so off-centre text is easy
    // to spot.
    driver->draw2DRectangle(SColor(0xFF304060), core::rect<s32>(20, 50, 140, 74));
    font->draw(L"centred", core::rect<s32>(20, 50, 140, 74), SColor(0xFF80FF80), true, true);
    // The clip ends at x = 60 while the layout rectangle runs on to 156, so the text keeps its
    // position and is only cut off.
    const core::rect<s32> clip(4, 90, 60, 110);
    font->draw(L"clipped text here", core::rect<s32>(4, 90, 156, 110), SColor(0xFFFF8080), false, true, &clip);
}

} // namespace

// The list is built once, on the first call, and lives until the program ends, so the test can
// keep references to its entries. The tests address cases by index, and each Name becomes both a
// file name and a test name, so names must be unique and use only letters, digits and underscores.
const std::vector<SGoldenCase>& goldenCases() {
    static const std::vector<SGoldenCase> cases = [] {
        std::vector<SGoldenCase> c;
        // A case with a Document function is played by qsplayer; with nullptr there, it is drawn
        // in the test process with Setup and Draw, either of which may be null.
        c.push_back({"textured_cube", "a checkered cube (cream and blue squares) turned to show three faces, unlit",
                     texturedCube, nullptr, nullptr});
        c.push_back({"solid_materials",
                     "4 x 2 squares: solid checker; 2-layer checker fading into red/green bars; lightmap, lightmap add, "
                     "x2, x4 (checker under a dark-to-white ramp); detail map; sphere map (blue/yellow)",
                     solidMaterials, nullptr, nullptr});
        c.push_back({"transparent_materials",
                     "over a checkered wall, 3 x 2: orange ramp added; red disc blended; red disc cut at half alpha; "
                     "green bars fading downwards; red disc blended by one-texture blend; orange ramp added by it",
                     transparentMaterials, nullptr, nullptr});
        c.push_back({"transparent_over_solid",
                     "a checkered cube seen through a half-transparent light blue square in front of it",
                     transparentOverSolid, nullptr, nullptr});
        c.push_back({"sky_box", "sky box faces with white bars (different colour and bar count per face) meeting at a "
                                "corner, a small checkered cube in front; no magenta",
                     skyBox, nullptr, nullptr});
        c.push_back({"lit_textured_cube",
                     "a checkered cube lit from the upper left: its faces differ in brightness, none black", nullptr,
                     setupLitCube, nullptr, SColor(0xFF101010)});
        c.push_back({"draw_2d",
                     "top: checker, blended cyan disc, disc on black box, 2 x 2 checker stretched and tinted red (upper left), "
                     "white (upper right), green (lower left), blue (lower right); middle: orange "
                     "and shaded rectangles under a half-white one; bottom: yellow and cyan lines, pink hexagon",
                     nullptr, setup2D, draw2D, SColor(0xFF202830)});
        c.push_back({"builtin_font_text",
                     "\"Quillstone 0123\" in white, \"Loading...\" in yellow, \"centred\" in green in a blue box, "
                     "\"clipped\" cut off in red",
                     nullptr, nullptr, drawText, SColor(0xFF000000)});
        addNodeCases(c);
        return c;
    }();
    return cases;
}

} // namespace golden
