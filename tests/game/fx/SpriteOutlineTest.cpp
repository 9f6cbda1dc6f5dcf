/*
 * Checks that an outline component puts its switch and colour into a sprite renderer's property
 * block without dropping values already there. The fixture stores an unrelated override before it
 * adds the outline, so each test starts from a block holding both. Tests change the outline and
 * read the result back through Block().
 */
#include "game/fx/SpriteOutline.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace pivot {
namespace {

class SpriteOutlineTest : public testing::Test {
 protected:
  SpriteOutlineTest() {
    auto node = world.CreateNode("Sprite");
    renderer = node->AddComponent<engine::SpriteRenderer>();
    engine::MaterialPropertyBlock mine;
    mine.SetFloat("_Shininess", 0.5f);
    renderer->SetPropertyBlock(mine);
    outline = node->AddComponent<SpriteOutline>();
  }
  void Frame() {
    world.BeginFrame(1.f / 60.f);
    world.RunUpdates();
    world.EndFrame();
  }
  const engine::MaterialPropertyBlock& Block() const { return renderer->propertyBlock(); }

  engine::World world;
  engine::Ref<engine::SpriteRenderer> renderer;
  engine::Ref<SpriteOutline> outline;
};

TEST_F(SpriteOutlineTest, EnablingSwitchesTheOutlineOnAndKeepsOtherOverrides) {
  EXPECT_EQ(Block().GetFloat("_Outline"), 5.f);
  EXPECT_EQ(Block().GetColor("_OutlineColor", engine::Color::Clear()), engine::Color::White());
  EXPECT_EQ(Block().GetFloat("_Shininess"), 0.5f);
  EXPECT_FALSE(renderer->sharedMaterial()->properties().HasProperty("_Outline"));
}

TEST_F(SpriteOutlineTest, ANewColourShowsInTheNextFrame) {
  outline->color = {0, 1, 0, 1};
  Frame();
  EXPECT_EQ(Block().GetColor("_OutlineColor"), (engine::Color{0, 1, 0, 1}));
}

TEST_F(SpriteOutlineTest, DisablingSetsTheWidthToZeroAndKeepsTheColour) {
  outline->color = {0, 0, 1, 1};
  // No Frame() runs in between, so disabling must itself bring the new blue into the block.
  outline->SetEnabled(false);
  // The -1 fallback tells a stored zero from a missing property.
  EXPECT_EQ(Block().GetFloat("_Outline", -1.f), 0.f);
  EXPECT_EQ(Block().GetColor("_OutlineColor"), (engine::Color{0, 0, 1, 1}));
}

}  // namespace
}  // namespace pivot
