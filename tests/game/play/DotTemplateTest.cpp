// The two dot templates: what a dot node carries and how the parts are wired.

#include "game/play/DotTemplates.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/play/DotObject.h"
#include "game/play/Ring.h"

namespace pivot {
namespace {

TEST(DotTemplate, BothTemplatesWireTheDotItsRenderersAndItsRing) {
  engine::World world;
  RegisterDotTemplates(world, PlaceholderDotContent());
  std::shared_ptr<engine::Sprite> seen[2];
  int k = 0;
  for (const char* path : {kDotTemplatePath, kDotOtherTemplatePath}) {
    engine::Ref<engine::Node> made = world.Instantiate(path);
    ASSERT_TRUE(made) << path;
    engine::Ref<DotObject> dot = made->GetComponent<DotObject>();
    ASSERT_TRUE(dot) << path;
    // The sprite renderer on the root is the first in the hierarchy: the failure effect marks it.
    EXPECT_EQ(dot->spriteRender, made->GetComponentInChildren<engine::SpriteRenderer>()) << path;
    ASSERT_TRUE(dot->spriteRender->sprite()) << path;
    EXPECT_EQ(dot->trailRenderer, made->GetComponent<engine::TrailRenderer>()) << path;
    EXPECT_TRUE(dot->m_isEnableReplay) << path;
    engine::Ref<Ring> ring = made->GetComponentInChildren<Ring>();
    ASSERT_TRUE(ring) << path;
    EXPECT_EQ(ring->dot, dot) << path;
    engine::Ref<engine::SpriteRenderer> ringRenderer = ring->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(ringRenderer && ringRenderer->sprite()) << path;
    // Above the tiles (orders 0 and 1), the dot above its ring.
    EXPECT_GT(ringRenderer->sortingOrder(), 1) << path;
    EXPECT_GT(dot->spriteRender->sortingOrder(), ringRenderer->sortingOrder()) << path;
    seen[k++] = dot->spriteRender->sprite();
  }
  EXPECT_NE(seen[0], seen[1]);
}

TEST(DotTemplate, MissingSpritesAreReportedWhenTheTemplatesAreRegistered) {
  engine::World world;
  DotTemplateContent content = PlaceholderDotContent();
  content.ring = nullptr;
  engine::LogCapture log;
  RegisterDotTemplates(world, content);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no ring sprite"));
  EXPECT_TRUE(world.Instantiate(kDotTemplatePath));  // still made, the ring just is not drawn
}

TEST(DotTemplate, ADotWithoutASpriteRendererIsReportedWhenItIsMade) {
  engine::World world;
  engine::LogCapture log;
  world.CreateNode("Bare")->AddComponent<DotObject>();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no sprite renderer"));
}

}  // namespace
}  // namespace pivot
