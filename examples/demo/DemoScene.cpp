/*
 * Builds a scene in two passes and then lets two components run it. BuildWorld creates the camera,
 * tiles, dots and the Orbit component; BuildInterface then hands that Orbit its beat label, so the
 * passes cannot be swapped. From then on Orbit works out the dots, the shine and the beat text
 * from the current clock reading each frame instead of adding up steps, so a slow frame causes no
 * drift. ClickCounter is independent of the clock and acts only when the button raises its click
 * event.
 */
#include "examples/demo/DemoScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRect.h"

namespace demo {
namespace {

using namespace engine;

constexpr int kTileCount = 12;
// At 120 a beat lasts half a second and a hop comes once a second. Orbit takes all its beat timing
// through Beats, so changing this keeps the turn, hops, shine and label in step.
constexpr float kBpm = 120.f;

std::shared_ptr<Sprite> SolidSprite(const char* name, Color color, int pixels) {
  return Sprite::FromTexture(Texture::Solid(name, pixels, pixels, color));
}

// A white disc with a soft edge, so that the outline follows a round shape.
std::shared_ptr<Sprite> DiscSprite(const char* name, int pixels) {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(pixels * pixels * 4));
  // One pixel short of half the width, 31 for a 64 pixel disc, which leaves room for the soft edge
  // inside the texture.
  const float radius = static_cast<float>(pixels) / 2 - 1;
  for (int y = 0; y < pixels; ++y)
    for (int x = 0; x < pixels; ++x) {
      // The added half measures from the pixel's centre, which keeps the disc symmetric about the
      // middle of the texture.
      const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(pixels) / 2;
      const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(pixels) / 2;
      // Alpha falls from 1 to 0 across one pixel centred on the radius. With radius 31, a distance
      // of 30.5 gives 1, 31 gives 0.5 and 31.5 gives 0.
      const float coverage = math::Clamp01(radius - std::sqrt(dx * dx + dy * dy) + 0.5f);
      std::uint8_t* p = &rgba[static_cast<size_t>((y * pixels + x) * 4)];
      // The colour stays white even where alpha is 0, so the edge fades out without darkening.
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(std::lround(coverage * 255));
    }
  auto texture = Texture::Create(name, pixels, pixels, std::move(rgba));
  return Sprite::Create({texture, {0, 0, static_cast<float>(pixels), static_cast<float>(pixels)}, Sprite::kCentrePivot,
                         static_cast<float>(pixels) * 1.6f, name});
}

// A short decaying 880 Hz blip for the button.
AudioClipPtr ClickClip() {
  // A twelfth of a second: 4000 frames, about 83 ms.
  constexpr int kRate = 48000, kFrames = kRate / 12;
  std::vector<float> samples(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The sine starts at 0, so the sound begins without a jump. By the last frame the decay is
    // about exp(-3.3), or 0.04, so the cut at the end is faint.
    samples[static_cast<size_t>(i)] = 0.4f * std::sin(2 * math::kPi * 880 * t) * std::exp(-t * 40);
  }
  return AudioClip::Create("click", 1, kRate, std::move(samples));
}

// Converts the clock to beats, fractions included: 1.5 s is beat 3. Without an AudioOutput service
// it falls back to game time, so the scene still moves.
double Beats(World& world) {
  auto* audio = world.FindService<AudioOutput>();
  const double seconds = audio ? audio->dspTime() : world.time().time;
  return seconds * kBpm / 60.0;
}

// Sweeps the moving dot round the pivot from the DSP clock and hops one tile every two beats; the
// pivot shines once per beat and the beat label counts.
class Orbit : public Component {
 public:
  // Update uses pivot, mover and pivotRenderer without testing them, so they must be set before
  // the first frame; beatLabel and camera may stay empty.
  Ref<Node> pivot;
  Ref<Node> mover;
  Ref<SpriteRenderer> pivotRenderer;
  Ref<Label> beatLabel;
  Ref<Node> camera;
  // The tile the pivot stands on, 0 to 11. Update compares it with the clock's tile to notice a
  // hop once.
  int tile = 0;

 protected:
  void Update() override {
    const double beats = Beats(world());
    // Beats 0 to 2 give tile 0, beats 2 to 4 tile 1, and beat 24 wraps back to tile 0.
    const int hop = static_cast<int>(beats / 2.0) % kTileCount;
    if (hop != tile) {
      tile = hop;
      // An ordinary hop shifts the dot by one tile and keeps the trail. The wrap from tile 11 to 0
      // crosses the whole row, so the trail is cleared before the dot is moved, or it would streak
      // across the screen.
      if (auto trail = mover->GetComponent<TrailRenderer>(); trail && hop == 0) trail->Clear();
    }
    pivot->SetLocalPosition({static_cast<float>(tile), 0, 0});
    // The portrait view is narrow: the camera glides after the pivot.
    if (camera) {
      Vec3 at = camera->localPosition();
      // Closes a share of the remaining gap, about 7% in a frame of 1/60 s. The clamp stops a
      // frame longer than a quarter second from overshooting the pivot.
      at.x += (static_cast<float>(tile) - at.x) * math::Clamp01(world().deltaTime() * 4);
      camera->SetLocalPosition(at);
    }
    // Half a turn per beat, 0 pointing up, clockwise.
    const float angle = static_cast<float>(std::fmod(beats, 2.0) * math::kPi);
    // The circle's radius equals the tile spacing: half a beat in, the angle is a quarter turn and
    // the dot lies over the next tile.
    mover->SetLocalPosition({static_cast<float>(tile) + std::sin(angle), std::cos(angle), 0});
    // The shine sweeps across in the first half of every beat.
    const float phase = static_cast<float>(beats - std::floor(beats));
    // Phase 0.25 gives 0.5; from 0.5 onwards the value rests at 1 until the next beat starts again
    // at 0.
    pivotRenderer->material()->SetFloat(shader_property::kShininess, math::Clamp01(phase * 2));
    if (beatLabel) beatLabel->SetText("beat " + std::to_string(static_cast<int>(beats)));
  }
};

// Plays the click and counts it on the label.
class ClickCounter : public Component {
 public:
  Ref<AudioSource> speaker;
  Ref<Label> label;
  AudioClipPtr clip;
  int clicks = 0;

  // The count rises even when no speaker or label is set.
  void OnClicked() {
    ++clicks;
    if (speaker) speaker->PlayOneShot(clip);
    if (label) label->SetText(clicks == 1 ? "1 click" : std::to_string(clicks) + " clicks");
  }
};

void BuildWorld(World& w, Ref<Orbit>& orbit) {
  auto cameraNode = w.CreateNode(Camera::kMainCameraName);
  auto camera = cameraNode->AddComponent<Camera>();
  camera->SetOrthographicSize(4);
  camera->SetBackgroundColor(Color::FromBytes(24, 26, 38));
  cameraNode->SetLocalPosition({0, 0, -10});

  auto tileSprite = SolidSprite("tile", Color::FromBytes(230, 230, 240), 90);
  auto path = w.CreateNode("Path");
  for (int i = 0; i < kTileCount; ++i) {
    auto tile = w.CreateNode("Tile", path.get());
    // Tiles stand one unit apart with their index as x; Orbit relies on this when it uses the tile
    // number as a position.
    tile->SetLocalPosition({static_cast<float>(i), 0, 0});
    tile->SetLocalRotation(Quat::FromEuler({0, 0, 45}));
    tile->SetLocalScale({0.7f, 0.7f, 1});
    tile->AddComponent<SpriteRenderer>(tileSprite)->SetColor(Color::FromBytes(90, 100, 140));
  }

  auto disc = DiscSprite("dot", 64);
  auto pivot = w.CreateNode("Pivot");
  auto pivotRenderer = pivot->AddComponent<SpriteRenderer>(disc);
  pivotRenderer->SetColor(Color::FromBytes(240, 80, 90));
  pivotRenderer->SetSortingOrder(2);
  // The pivot has a material separate from the mover's, so the shininess Orbit writes every frame
  // leaves the mover alone.
  pivotRenderer->SetSharedMaterial(Material::Create("pivot shine", shader_name::kSpritesShine));

  auto mover = w.CreateNode("Mover");
  auto moverRenderer = mover->AddComponent<SpriteRenderer>(disc);
  moverRenderer->SetColor(Color::FromBytes(70, 150, 250));
  moverRenderer->SetSortingOrder(2);
  moverRenderer->SetSharedMaterial(Material::Create("mover outline", shader_name::kSpritesOutline));
  MaterialPropertyBlock outline;
  outline.SetFloat(shader_property::kOutline, 5);
  outline.SetColor(shader_property::kOutlineColor, Color(1, 1, 1, 1));
  moverRenderer->SetPropertyBlock(outline);
  auto trail = mover->AddComponent<TrailRenderer>();
  trail->SetTime(0.6f);
  trail->SetStartWidth(0.3f);
  trail->SetEndWidth(0.02f);
  trail->SetStartColor(Color(0.45f, 0.75f, 1, 0.9f));
  // Same colour as the start with alpha 0, so the tail fades without changing hue.
  trail->SetEndColor(Color(0.45f, 0.75f, 1, 0));
  trail->SetSortingOrder(1);

  // The references are filled in after the component is added, so no Update may run before this
  // builder is done.
  orbit = w.CreateNode("Orbit")->AddComponent<Orbit>();
  orbit->pivot = pivot;
  orbit->mover = mover;
  orbit->pivotRenderer = pivotRenderer;
  orbit->camera = cameraNode;
}

// Passing one anchor twice pins the element to a single point of its parent, so it keeps its given
// size. {0.5, 1} is the top centre, and a negative y offset moves down from it.
Ref<Node> Element(World& w, Node& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
  auto node = w.CreateNode(name, &parent);
  node->AddComponent<UiRect>()->Place(anchor, anchor, position, size);
  return node;
}

Ref<Label> AddLabel(Node& node, const std::string& text, float size, Color color, bool bold = false) {
  auto label = node.AddComponent<Label>(text, size, color);
  label->SetBold(bold);
  return label;
}

void BuildInterface(World& w, Orbit& orbit) {
  auto canvas = w.CreateNode("Canvas");
  canvas->AddComponent<Canvas>();  // laid out for 1080x1920, scaled to the screen

  auto title = Element(w, *canvas, "Title", {0.5f, 1}, {0, -170}, {1000, 120});
  AddLabel(*title, "Pivot", 110, Color(1, 1, 1, 1), true);
  auto subtitle = Element(w, *canvas, "Subtitle", {0.5f, 1}, {0, -270}, {1000, 80});
  AddLabel(*subtitle, "engine demo: sprites, shaders, trail, text", 40, Color::FromBytes(170, 180, 210));
  auto beat = Element(w, *canvas, "Beat", {0.5f, 0.5f}, {0, 520}, {600, 90});
  orbit.beatLabel = AddLabel(*beat, "beat 0", 60, Color::FromBytes(255, 210, 90));

  auto counterNode = w.CreateNode("Clicks");
  auto counter = counterNode->AddComponent<ClickCounter>();
  counter->speaker = counterNode->AddComponent<AudioSource>();
  counter->clip = ClickClip();
  auto clicks = Element(w, *canvas, "Click Count", {0.5f, 0}, {0, 430}, {600, 70});
  counter->label = AddLabel(*clicks, "no clicks yet", 44, Color::FromBytes(200, 205, 225));

  auto buttonNode = Element(w, *canvas, "Button", {0.5f, 0}, {0, 260}, {520, 150});
  buttonNode->AddComponent<Image>(Color::FromBytes(70, 150, 250));
  auto button = buttonNode->AddComponent<Button>();
  button->SetPressedColor(Color(0.6f, 0.6f, 0.6f, 1));
  // The handler outlives this function, so it holds its own copy of the reference to the counter.
  button->onClick.Join([counter] { counter->OnClicked(); });
  auto caption = w.CreateNode("Caption", buttonNode.get());
  caption->AddComponent<UiRect>()->Stretch();
  AddLabel(*caption, "Click me", 64, Color(1, 1, 1, 1), true);
}

void BuildDemo(World& w) {
  Ref<Orbit> orbit;
  BuildWorld(w, orbit);
  BuildInterface(w, *orbit);
}

}  // namespace

// Only records the builder under its name; the nodes are made when the scene is loaded.
void RegisterDemoScene(World& world) { world.RegisterScene(kDemoSceneName, BuildDemo); }

}  // namespace demo
