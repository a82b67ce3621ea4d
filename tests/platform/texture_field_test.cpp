// Pictures named by a resource path belong to the asset folder they were found in.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/texture.h"
#include "platform/texture_field.h"
#include "tests/support/temp_dir.h"

namespace {

// An asset folder holding "Textures/Pic" as one pixel of the given colour.
void WritePic(testing_support::TempDir& dir, pf::Color c) {
    dir.Write("Textures/.keep", "");
    pf::Texture2D pic(1, 1);
    pic.SetPixel(0, 0, c);
    ASSERT_TRUE(pic.SavePng(dir.path() + "/Textures/Pic.png"));
}

pf::Color PixelSeenBy(const std::string& assetsDir) {
    pf::EngineOptions o;
    o.assetsDir = assetsDir;
    pf::Engine engine(o);
    const auto pic = pf::LoadTexture("Textures/Pic");
    return pic ? pic->GetPixel(0, 0) : pf::Color{0, 0, 0, 0};
}

}  // namespace

TEST(TextureField, EnginesOnTwoAssetFoldersSeeTheirOwnPicture) {
    testing_support::TempDir red, green, none;
    WritePic(red, pf::Color{1, 0, 0, 1});
    WritePic(green, pf::Color{0, 1, 0, 1});
    EXPECT_EQ(PixelSeenBy(red.path()), (pf::Color{1, 0, 0, 1}));
    EXPECT_EQ(PixelSeenBy(green.path()), (pf::Color{0, 1, 0, 1}));
    EXPECT_EQ(PixelSeenBy(none.path()), (pf::Color{0, 0, 0, 0})) << "a folder without the picture has none";
}
