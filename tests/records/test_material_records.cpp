// Material records and texture references: every field through writer and reader, the field
// order against a hand-made record, name resolution, relative names and embedding records.
#include "COrvelMaterialRecord.h"
#include "COrvelTextureReference.h"
#include "RecordsTestKit.h"

using namespace qs_records;

namespace {

// A material in which every stored field differs from the default.
video::SMaterial unusualMaterial(Scene& scene) {
    video::SMaterial m;
    // Type 17 and the other numbers below are distinct from one another, so a field read into its
    // neighbour's place shows up in the comparison.
    m.MaterialType = 17;
    // No byte value is shared between the four colours, so swapping two of them, or reversing the
    // bytes of one, changes the result.
    m.AmbientColor = video::SColor(0x11223344);
    m.DiffuseColor = video::SColor(0x55667788);
    m.EmissiveColor = video::SColor(0x99AABBCC);
    m.SpecularColor = video::SColor(0xDDEEFF01);
    // These three floats have exact binary forms, which lets the test compare them with equality
    // after the round trip.
    m.Shininess = 12.5f;
    m.MaterialTypeParam = 0.25f;
    m.MaterialTypeParam2 = -3.75f;
    m.Wireframe = true;
    m.GouraudShading = false;
    m.Lighting = false;
    m.ZWriteEnable = false;
    // A depth mode of 2 would be lost if the record squeezed it into true or false.
    m.ZBuffer = 2;
    m.BackfaceCulling = false;
    m.FrontfaceCulling = true;
    m.FogEnable = true;
    m.NormalizeNormals = true;
    // Layer 2 has no texture and layer 1 has an internal name beginning with '#'. The other two
    // are absolute paths, so resolving them against a document folder leaves all the names
    // unchanged.
    const c8* names[] = {"c:/tex/layer0.png", "#internal_lightmap3", nullptr, "c:/tex/layer3.png"};
    for (u32 i = 0; i < 4; ++i) {
        video::SMaterialLayer& layer = m.TextureLayer[i];
        layer.Texture = names[i] ? scene.texture(names[i]) : nullptr;
        // Bilinear, trilinear and anisotropic come out as 0,1,0 for layer 0, then 1,0,0, then
        // 0,1,1, then 1,0,1. No two layers share a combination, so neither swapped layers nor
        // swapped flags can pass.
        layer.BilinearFilter = i % 2 == 1;
        layer.TrilinearFilter = i % 2 == 0;
        layer.AnisotropicFilter = i >= 2;
        layer.TextureWrap = static_cast<s32>(i + 1);
    }
    return m;
}

// Names are kept by default, so the record holds them exactly as the textures carry them and the
// reader can look up the same names in the driver.
Bytes writeMaterial(const video::SMaterial& m, bool keepNames = true) {
    MemoryWriter w;
    w->setKeepNames(keepNames);
    COrvelMaterialRecord::write(w.writer.get(), m);
    return w.bytes();
}

} // namespace

TEST(MaterialRecord, EveryStoredFieldSurvivesARoundTrip) {
    Scene scene;
    video::SMaterial source = unusualMaterial(scene);
    // Both fields are moved off their defaults on purpose: the read material must show the
    // defaults again, which proves that the record does not carry them.
    source.PointCloud = true; // not stored
    source.Thickness = 4.f;   // not stored
    const Bytes bytes = writeMaterial(source);

    MemoryReader r(bytes);
    const video::SMaterial read = COrvelMaterialRecord::read(r.reader.get(), scene.driver.get());
    // The reader must stop exactly at the last byte. A field read with the wrong width would move
    // this position even if the values before it were right.
    EXPECT_EQ(r->getPos(), static_cast<long>(bytes.size()));

    // The expected material is the source with the two unstored fields put back to their defaults,
    // so a single comparison covers the rest.
    video::SMaterial expected = source;
    expected.PointCloud = false;
    expected.Thickness = 1.f;
    EXPECT_TRUE(read == expected);
    // These fields and the wrap modes are also checked one by one, so the test does not depend on
    // what the material's comparison operator takes into account.
    EXPECT_FALSE(read.PointCloud);
    EXPECT_EQ(read.Thickness, 1.f);
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(read.TextureLayer[i].TextureWrap, static_cast<s32>(i + 1)) << i;
    // Texture pointers are compared by identity: reading must find the object that the driver
    // already holds under that name.
    EXPECT_EQ(read.TextureLayer[1].Texture, scene.driver->findTexture("#internal_lightmap3"));
    EXPECT_EQ(read.TextureLayer[2].Texture, nullptr);

    // Written again, the record is the same bytes.
    EXPECT_EQ(writeMaterial(read), bytes);
}

// A round trip cannot notice a writer and reader that share the same wrong order. Fixed input
// written field by field pins the layout down independently of the material writer.
TEST(MaterialRecord, FieldsAreReadInRecordOrder) {
    // Built by hand: type, 4 colours, 3 floats, 4 bools, depth byte, 4 bools, 4 layers.
    MemoryWriter w;
    w->writeUInt(0xFFFFFFFF); // type -1
    for (u32 c = 1; c <= 4; ++c)
        w->writeUInt(c * 0x01010101u);
    w->writeFloat(1.f);
    w->writeFloat(2.f);
    w->writeFloat(3.f);
    for (u8 b : {1, 0, 2, 0}) // wireframe, Gouraud, lighting (2 = true), depth writing
        w->writeByte(b);
    w->writeByte(7); // depth mode stored as is
    for (u8 b : {0, 1, 0, 1}) // back-face, front-face, fog, normalise
        w->writeByte(b);
    for (u32 i = 0; i < 4; ++i) {
        // An empty name stands for a layer without a texture, which is why the read below can do
        // without a driver.
        w->writeString("");
        // Layers 0, 1 and 2 each set one different filter flag and layer 3 sets none, which ties
        // each byte to its flag.
        w->writeByte(i == 0);
        w->writeByte(i == 1);
        w->writeByte(i == 2);
        // The wrap mode is stored in 16 bits. For i = 3 the value is -4, stored as 0xFFFC;
        // widening it without the sign would give 65532. The index is cast to signed first so that
        // the subtraction is not done in unsigned arithmetic.
        w->writeShort(static_cast<s16>(-1 - static_cast<s32>(i)));
    }
    MemoryReader r(w.bytes());
    const video::SMaterial m = COrvelMaterialRecord::read(r.reader.get(), nullptr);
    EXPECT_EQ(m.MaterialType, -1);
    EXPECT_EQ(m.AmbientColor.color, 0x01010101u);
    EXPECT_EQ(m.DiffuseColor.color, 0x02020202u);
    EXPECT_EQ(m.EmissiveColor.color, 0x03030303u);
    EXPECT_EQ(m.SpecularColor.color, 0x04040404u);
    EXPECT_EQ(m.Shininess, 1.f);
    EXPECT_EQ(m.MaterialTypeParam, 2.f);
    EXPECT_EQ(m.MaterialTypeParam2, 3.f);
    EXPECT_TRUE(m.Wireframe);
    EXPECT_FALSE(m.GouraudShading);
    EXPECT_TRUE(m.Lighting);
    EXPECT_FALSE(m.ZWriteEnable);
    // Unlike the lighting byte, where 2 became true, the depth byte keeps its number.
    EXPECT_EQ(m.ZBuffer, 7);
    EXPECT_FALSE(m.BackfaceCulling);
    EXPECT_TRUE(m.FrontfaceCulling);
    EXPECT_FALSE(m.FogEnable);
    EXPECT_TRUE(m.NormalizeNormals);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_EQ(m.TextureLayer[i].BilinearFilter, i == 0) << i;
        EXPECT_EQ(m.TextureLayer[i].TrilinearFilter, i == 1) << i;
        EXPECT_EQ(m.TextureLayer[i].AnisotropicFilter, i == 2) << i;
        EXPECT_EQ(m.TextureLayer[i].TextureWrap, -1 - static_cast<s32>(i)) << i; // sign-extended
    }
    EXPECT_TRUE(r->isAtEnd());
}

TEST(TextureReference, NamesResolveAgainstTheDocumentFolder) {
    struct Case {
        const c8* name;
        const c8* document;
        const c8* expected;
    };
    // Backslashes become slashes and the file name of the document is cut off, so "games\level
    // 1/doc.qsd" gives the folder "games/level 1/". A document without a folder adds nothing. The
    // short names mark the limits: a lone "#" is not an internal name and a bare "c:" is not an
    // absolute path, so both get the folder in front.
    const Case cases[] = {
        {"", "dir/doc.qsd", ""},
        {"tex/a.png", "archive", "tex/a.png"},
        {"tex/a.png", "games\\level 1/doc.qsd", "games/level 1/tex/a.png"},
        {"tex/a.png", "C:\\work\\doc.qsd", "C:/work/tex/a.png"},
        {"#internal_lightmap7", "dir/doc.qsd", "#internal_lightmap7"},
        {"#", "dir/doc.qsd", "dir/#"},
        {"C:/abs/a.png", "dir/doc.qsd", "C:/abs/a.png"},
        {"c:", "dir/doc.qsd", "dir/c:"},
        {"ab", "dir/doc.qsd", "dir/ab"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(COrvelTextureReference::resolveName(c.name, c.document).charData(), c.expected)
            << c.name << " in " << c.document;
}

TEST(TextureReference, WrittenNamesAreRelativeToTheDocument) {
    struct Case {
        const c8* name;
        const c8* document;
        const c8* expected;
    };
    // Folders are compared without regard to letter case or kind of slash. For "/home/me/x/y.png"
    // the common part with the document's folder is "/home/me", and leaving "docs/a" takes two
    // "../" steps. A path on another drive stays absolute, and an already relative name loses only
    // a leading "./".
    const Case cases[] = {
        {"c:/work/game/tex/a.png", "C:\\Work\\Game\\doc.qsd", "tex/a.png"},
        {"c:/work/shared/b.png", "c:/work/game/doc.qsd", "../shared/b.png"},
        {"/home/me/x/y.png", "/home/me/docs/a/doc.qsd", "../../x/y.png"},
        {"d:/other/c.png", "c:/work/doc.qsd", "d:/other/c.png"},
        {".\\local.png", "doc.qsd", "local.png"},
        {"rel/d.png", "c:/work/doc.qsd", "rel/d.png"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(COrvelTextureReference::makeRelativeName(c.name, c.document).charData(), c.expected)
            << c.name << " from " << c.document;
}

TEST(TextureReference, WriterRecordsTexturesForEmbedding) {
    Scene scene;
    video::ITexture* plain = scene.texture("/data/game/tex/Stone.png");
    video::ITexture* lightmap = scene.texture("#internal_lightmap2");
    video::ITexture* renamed = scene.texture("/data/game/old.png");

    // The overridden file name gives the in-memory file a document path, which the serializer
    // needs to make texture names relative to "/data/game".
    struct WriterOnFile : qs_test::CVectorWriteFile {
        const c8* getFileName() const override { return "/data/game/level.qsd"; }
    };
    auto file = RefPtr<WriterOnFile>::adopt(new WriterOnFile());
    auto writer = RefPtr<COrvelSerializer>::adopt(new COrvelSerializer(file.get()));
    // The replacement is set before any texture is written. It changes the stored name to
    // "new.png", while the embedding record still points to the old file as its source.
    writer->setReplacementName("/data/game/old.png", "new.png");
    COrvelTextureReference::write(writer.get(), plain);
    COrvelTextureReference::write(writer.get(), lightmap);
    COrvelTextureReference::write(writer.get(), renamed);
    // A null texture still writes an empty string, but adds no embedding record: four strings are
    // read back below against three files to embed.
    COrvelTextureReference::write(writer.get(), nullptr);

    MemoryReader r(file->bytes());
    // The strings come back in the order of the write calls, with "Stone.png" in lower case.
    const char* expected[] = {"tex/stone.png", "#internal_lightmap2", "new.png", ""};
    for (const char* name : expected) {
        core::stringc text;
        EXPECT_TRUE(r->readString(text));
        EXPECT_STREQ(text.charData(), name);
    }
    EXPECT_TRUE(r->isAtEnd());

    // The order here differs from the order of writing: '#' sorts before 'n', and 'n' before 't'.
    ASSERT_EQ(writer->getFileToEmbedCount(), 3u); // sorted by name
    EXPECT_STREQ(writer->getFileToEmbed(0).Name.charData(), "#internal_lightmap2");
    EXPECT_STREQ(writer->getFileToEmbed(1).Name.charData(), "new.png");
    EXPECT_STREQ(writer->getFileToEmbed(1).SourcePath.charData(), "/data/game/old.png");
    EXPECT_STREQ(writer->getFileToEmbed(2).Name.charData(), "tex/stone.png");
    EXPECT_STREQ(writer->getFileToEmbed(2).SourcePath.charData(), "/data/game/tex/stone.png");
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(writer->getFileToEmbed(i).KindFlags, static_cast<u32>(EOEK_TEXTURE));

    // Kept names are written as they are and recorded nowhere.
    MemoryWriter kept;
    kept->setKeepNames(true);
    COrvelTextureReference::write(kept.writer.get(), plain);
    EXPECT_EQ(kept->getFileToEmbedCount(), 0u);
}

TEST(TextureReference, MissingTexturesAndMissingDriverGiveNull) {
    Scene scene;
    MemoryWriter w;
    w->writeString("no/such/texture.png");
    w->writeString("c:/tex/known.png");
    // The driver knows the second name but not the first, so each null result below has a
    // different cause.
    scene.texture("c:/tex/known.png");
    MemoryReader r(w.bytes());
    EXPECT_EQ(COrvelTextureReference::readTexture(r.reader.get(), scene.driver.get()), nullptr);
    // This name would be found with a driver; the missing driver alone makes the result null.
    EXPECT_EQ(COrvelTextureReference::readTexture(r.reader.get(), nullptr), nullptr);
    // Both names were consumed although neither gave a texture, so fields that follow a texture
    // name in a record keep their place.
    EXPECT_TRUE(r->isAtEnd());
}
