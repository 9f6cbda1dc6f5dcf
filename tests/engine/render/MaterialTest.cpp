/*
 * Checks the properties a material holds and how a renderer's property block is laid over them.
 * ResolveProperties merges the two into a separate ShaderProperties, with the block's values
 * winning, and that merged set is what the tests read. Materials are handled through shared
 * pointers, so a change to one is seen by everyone holding it unless it was cloned first.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include "engine/render/MaterialPropertyBlock.h"

namespace engine {
namespace {

using namespace shader_property;

TEST(MaterialTest, PropertiesReadBackAndMissingOnesGiveTheFallback) {
  auto shine = Material::Create("Dot", shader_name::kSpritesShine);
  shine->SetFloat(kShininess, 0.75f);
  shine->SetColor(kOutlineColor, Color(1, 0, 0));
  shine->SetFloat(kShininess, 0.5f);  // replaces, does not add

  EXPECT_EQ(shine->shader(), "Sprites/Shine");
  EXPECT_EQ(shine->GetFloat(kShininess), 0.5f);
  // Setting the same float twice must leave one entry; the colour is not counted among the floats.
  EXPECT_EQ(shine->properties().floats().size(), 1u);
  EXPECT_EQ(shine->GetColor(kOutlineColor), Color(1, 0, 0));
  EXPECT_TRUE(shine->HasProperty(kShininess));
  EXPECT_TRUE(shine->HasProperty(kOutlineColor));
  EXPECT_FALSE(shine->HasProperty(kOutline));
  // Without an explicit fallback, a missing float reads as 0 and a missing colour as white, so a
  // returned value does not prove that the property is set; HasProperty does.
  EXPECT_EQ(shine->GetFloat(kOutline), 0.f);
  EXPECT_EQ(shine->GetFloat(kOutline, 2.f), 2.f);
  EXPECT_EQ(shine->GetColor(kColor), Color::White());
  EXPECT_EQ(shine->GetColor(kColor, Color::Clear()), Color::Clear());
}

TEST(MaterialTest, ACloneIsIndependentOfItsOriginal) {
  auto original = Material::Create("Outline", shader_name::kSpritesOutline);
  original->SetFloat(kOutline, 1.f);
  auto copy = original->Clone("Outline copy");
  // Changing the copy after cloning shows that the values were copied and are not shared.
  copy->SetFloat(kOutline, 3.f);
  EXPECT_NE(copy->id(), original->id());
  EXPECT_EQ(copy->shader(), "Sprites/Outline");
  EXPECT_EQ(original->GetFloat(kOutline), 1.f);
  EXPECT_EQ(copy->GetFloat(kOutline), 3.f);
}

TEST(MaterialTest, DefaultSpriteMaterialIsSharedAndWhite) {
  // Compares pointers, so both calls must return the very same object and not merely equal ones.
  EXPECT_EQ(Material::DefaultSprite(), Material::DefaultSprite());
  EXPECT_EQ(Material::DefaultSprite()->shader(), "Sprites/Default");
  EXPECT_EQ(Material::DefaultSprite()->color(), Color::White());
}

TEST(MaterialPropertyBlockTest, BlockValuesWinOverTheMaterialsAndTheRestShowsThrough) {
  auto material = Material::Create("Dot", shader_name::kSpritesShine);
  material->SetColor(kColor, Color(0, 0, 1));
  material->SetFloat(kShininess, 0.2f);
  MaterialPropertyBlock block;
  block.SetColor(kColor, Color(0, 1, 0));
  block.SetFloat(kOutline, 4.f);

  ShaderProperties effective;
  // The result goes into a third object, which leaves both the material and the block reusable for
  // the next draw.
  ResolveProperties(material.get(), block, effective);
  EXPECT_EQ(effective.GetColor(kColor), Color(0, 1, 0));   // from the block
  EXPECT_EQ(effective.GetFloat(kShininess), 0.2f);         // from the material
  EXPECT_EQ(effective.GetFloat(kOutline), 4.f);            // only in the block
  EXPECT_FALSE(effective.HasProperty(kOutlineColor));      // in neither
  EXPECT_EQ(effective.GetColor(kOutlineColor), Color::White());
  EXPECT_EQ(material->GetColor(kColor), Color(0, 0, 1));   // the material is left alone

  block.Clear();
  EXPECT_TRUE(block.isEmpty());
  // effective still holds the earlier merge, so equality with the material's properties also
  // proves that the outline of 4 was dropped.
  ResolveProperties(material.get(), block, effective);
  EXPECT_EQ(effective, material->properties());
}

TEST(MaterialPropertyBlockTest, WithoutAMaterialOnlyTheBlockCounts) {
  MaterialPropertyBlock block;
  block.SetFloat(kShininess, 1.f);
  ShaderProperties effective;
  effective.SetColor(kColor, Color::Black());  // left over from an earlier frame
  // A null material is allowed and counts as having no properties; the output must still be
  // emptied first, or the stale black would survive.
  ResolveProperties(nullptr, block, effective);
  EXPECT_FALSE(effective.HasProperty(kColor));
  EXPECT_EQ(effective.GetFloat(kShininess), 1.f);
}

}  // namespace
}  // namespace engine
