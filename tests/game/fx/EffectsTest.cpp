/*
 * Runs the fade, blink and shine effects on real sprites and reads the resulting opacity, shader
 * and colour after a chosen number of frames. Each test builds its own GameTestEngine, puts the
 * effect on one node and the sprite on another, starts the effect and then moves time with Step. A
 * timed effect takes its first step inside the starting call, using the current frame's dt, so
 * some tests step once beforehand to set that dt. The frame counts below include that early step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/fx/Blinking.h"
#include "game/fx/FadeAnimator.h"
#include "game/fx/SpriteShininess.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
using engine::Color;
using gametest::GameTestEngine;

namespace {

// The sprite is solid white, so a colour read back later comes from the renderer or the material
// and not from the texture.
engine::Ref<engine::SpriteRenderer> SpriteNode(engine::World& world, const char* name, engine::Node* parent = nullptr) {
  auto node = world.CreateNode(name, parent);
  return node->AddComponent<engine::SpriteRenderer>(
      engine::Sprite::FromTexture(engine::Texture::Solid(name, 4, 4, Color::White())));
}

}  // namespace

TEST(FadeEffectAnimator, FadesThatChangeNothingAndInstantFades) {
  GameTestEngine e("fx_fade_instant");
  auto parent = SpriteNode(e.world(), "Parent");
  auto child = SpriteNode(e.world(), "Child", &parent->node());
  auto hidden = SpriteNode(e.world(), "Hidden", &parent->node());
  hidden->SetColor({0.5f, 0.5f, 0.5f, 1});
  hidden->node().SetActive(false);
  child->SetColor({0.2f, 0.4f, 0.6f, 1});
  auto fader = e.world().CreateNode("Fader")->AddComponent<FadeEffectAnimator>();
  // FadeIn starts at 0 and FadeOut at 1, so a target equal to the start leaves nothing to do. Not
  // even the starting opacity is applied: the sprites stay at 1 here.
  fader->FadeIn(&parent->node(), 0.f, 1.f);   // 0 -> 0: nothing
  fader->FadeOut(&parent->node(), 1.f, 1.f);  // 1 -> 1: nothing
  e.Step(5);
  EXPECT_EQ(child->color().a, 1.f);
  fader->FadeOut(&parent->node(), 0.f, 0.f);  // at once, keeping the colours
  EXPECT_EQ(child->color(), (Color{0.2f, 0.4f, 0.6f, 0}));
  EXPECT_EQ(parent->color().a, 0.f);
  EXPECT_EQ(hidden->color().a, 1.f);  // inactive sprites are not touched
}

TEST(FadeEffectAnimator, TimedFadeStepsEveryFrameReachesTheEndAndStopsAFrameLater) {
  GameTestEngine e("fx_fade_timed");
  auto sprite = SpriteNode(e.world(), "Tile");
  auto fader = e.world().CreateNode("Fader")->AddComponent<FadeEffectAnimator>();
  e.Step(1, 1.f / 60.f);
  fader->FadeIn(&sprite->node(), 1.f, 2.f);
  // The first step happens at once with this frame's dt.
  EXPECT_NEAR(sprite->color().a, 1.f / 120.f, 1e-6f);
  int frames = 0;
  // The limit of 500 frames makes a fade that never finishes fail the test instead of hanging it.
  while (sprite->color().a < 1.f && frames < 500) {
    e.Step(1, 1.f / 60.f);
    ++frames;
  }
  EXPECT_EQ(sprite->color().a, 1.f);  // clamped exactly
  // Two seconds at 60 frames per second are 120 steps of 1/120. The first was taken by FadeIn,
  // which leaves 119; the tolerance covers float rounding in the sum.
  EXPECT_NEAR(frames, 119, 1);
  // The routine is still alive in the frame that reaches 1 and ends on its next turn.
  EXPECT_EQ(e.world().routines().runningCount(), 1u);
  e.Step(1, 1.f / 60.f);
  EXPECT_EQ(e.world().routines().runningCount(), 0u);
}

TEST(Blinking, RampsTwiceAndEndsFullyOpaqueThenCallsBack) {
  GameTestEngine e("fx_blink");
  auto sprite = SpriteNode(e.world(), "Dot");
  sprite->SetColor({1, 0, 0, 0.5f});
  auto blink = e.world().CreateNode("Effects")->AddComponent<Blinking>();
  int callbacks = 0;
  e.Step(1, 0.1f);
  blink->play(&sprite->node(), [&](Effect*) { ++callbacks; }, {});
  EXPECT_NEAR(sprite->color().a, 0.142857f, 1e-4f);  // 1 + 1.4285714 * 0.1, fractional part
  // The 0.142857 just checked is left out of lowest. The rest of the first ramp runs from about
  // 0.29 upwards, so only a second ramp can bring the value below 0.2.
  float lowest = 1;
  // Each step adds 1/7, so two full ramps take 14 steps: one inside play and these 13.
  for (int i = 0; i < 13; ++i) {
    e.Step(1, 0.1f);
    lowest = std::min(lowest, sprite->color().a);
  }
  EXPECT_LT(lowest, 0.2f);  // the second ramp started again from near 0
  EXPECT_EQ(callbacks, 1);
  // The blink ends at opacity 1, not at the 0.5 the sprite had before; the red is kept.
  EXPECT_EQ(sprite->color(), (Color{1, 0, 0, 1}));
}

// The failed state zooms out from the blink's callback: by then the dot is fully opaque, and the
// callback comes exactly once, in the frame the blink ends.
TEST(Blinking, TheCallbackComesAfterTheLastOpacityIsSet) {
  GameTestEngine e("fx_blink_callback_order");
  auto sprite = SpriteNode(e.world(), "Dot");
  sprite->SetColor({0, 1, 0, 0.3f});
  auto blink = e.world().CreateNode("Effects")->AddComponent<Blinking>();
  e.Step(1, 0.1f);
  std::vector<Color> seenByCallback;
  blink->play(&sprite->node(), [&](Effect*) { seenByCallback.push_back(sprite->color()); }, {});
  // Twenty frames go well past the 14 steps of a blink, so a second callback would show up in the
  // list.
  for (int i = 0; i < 20; ++i) e.Step(1, 0.1f);
  ASSERT_EQ(seenByCallback.size(), 1u);
  EXPECT_EQ(seenByCallback[0], (Color{0, 1, 0, 1})) << "the callback saw the blink's last opacity already set";
}

TEST(SpriteShininess, ShinesInItsColourThenRestoresShaderAndColourAfterTheCallback) {
  GameTestEngine e("fx_shine");
  auto sprite = SpriteNode(e.world(), "Dot");
  auto shine = e.world().CreateNode("Effects")->AddComponent<SpriteShininess>();
  std::string shaderSeenByCallback;
  shine->play(&sprite->node(), [&](Effect*) { shaderSeenByCallback = sprite->material()->shader(); }, {});
  // Kept in a variable so that the checks after the shine look at the same material object that
  // play changed.
  auto material = sprite->material();
  EXPECT_EQ(material->shader(), "Sprites/Shine");
  EXPECT_EQ(material->GetColor("_Color"), (Color{1, 0, 0, 1}));
  EXPECT_NE(material, engine::Material::DefaultSprite());  // the shared material is left alone
  e.Step(4, 0.1f);
  EXPECT_EQ(shaderSeenByCallback, "Sprites/Shine");  // called back before the restore
  EXPECT_EQ(material->shader(), "Sprites/Default");
  EXPECT_EQ(material->GetColor("_Color"), Color::White());
}

TEST(SpriteShininess, WithoutASpriteNothingHappensAndNoCallback) {
  GameTestEngine e("fx_shine_none");
  auto shine = e.world().CreateNode("Effects")->AddComponent<SpriteShininess>();
  bool called = false;
  // A caller that waits for the callback to go on would wait forever on a node without a sprite.
  shine->play(e.world().CreateNode("Empty"), [&](Effect*) { called = true; }, {});
  e.Step(10, 0.1f);
  EXPECT_FALSE(called);
}

TEST(SpriteShininess, PingPongIsATriangleWave) {
  struct Case {
    float t, expected;
  };
  // With a length of 0.7 the wave repeats every 1.4: 1.05 is 0.35 past the peak and gives 0.7 -
  // 0.35 = 0.35, and 1.75 is 0.35 into the next period.
  for (Case c : {Case{0, 0}, Case{0.35f, 0.35f}, Case{0.7f, 0.7f}, Case{1.05f, 0.35f}, Case{1.4f, 0}, Case{1.75f, 0.35f}})
    EXPECT_NEAR(SpriteShininess::PingPong(c.t, 0.7f), c.expected, 1e-5f) << c.t;
}

TEST(SpriteShininess, TwoShinesAtOnceLeaveTheSpriteInItsOwnColour) {
  GameTestEngine e("fx_shine_twice");
  auto sprite = SpriteNode(e.world(), "Dot");
  auto shine = e.world().CreateNode("Effects")->AddComponent<SpriteShininess>();
  shine->play(&sprite->node(), nullptr, {});
  e.Step(1, 0.1f);
  // If this second shine took the red of the first for the sprite's own colour, its restore would
  // leave the sprite red for good.
  shine->play(&sprite->node(), nullptr, {});  // the game over plays the failure effect twice
  e.Step(10, 0.1f);
  EXPECT_EQ(sprite->material()->shader(), "Sprites/Default");
  EXPECT_EQ(sprite->material()->GetColor("_Color"), Color::White());
}
