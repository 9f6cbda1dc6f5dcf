/*
 * Builds a scene with twelve tiles in a row, one dot standing on the current tile and another
 * circling it in time with a fixed 120 bpm beat. RegisterDemoScene hands BuildDemo to the world,
 * and BuildDemo creates the nodes and gives the Orbit component its two dots. Orbit then derives
 * both positions from the clock on every update instead of adding up steps, so uneven frames cause
 * no drift.
 */
#include "game/demo/DemoScene.h"

#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace demo {
namespace {

using namespace engine;

constexpr int kTileCount = 12;
constexpr float kBpm = 120.f;

std::shared_ptr<Sprite> SolidSprite(const char* name, Color color, int pixels) {
  return Sprite::FromTexture(Texture::Solid(name, pixels, pixels, color));
}

// Sweeps the moving dot round the pivot from the DSP clock and hops one tile every two beats.
class Orbit : public Component {
 public:
  Ref<Node> pivot;
  Ref<Node> mover;
  int tile = 0;

 protected:
  void Update() override {
    auto* audio = world().FindService<AudioOutput>();
    // World time takes over when no audio output service is found.
    double seconds = audio ? audio->dspTime() : world().time().time;
    double beats = seconds * kBpm / 60.0;
    // The remainder returns the dot to tile 0 after the last tile: at 3 s there are 6 beats, so
    // tile 3; at 12 s there are 24, so tile 0 again.
    int hop = static_cast<int>(beats / 2.0) % kTileCount;
    if (hop != tile) tile = hop;
    pivot->SetLocalPosition({static_cast<float>(tile), 0, 0});
    // Half a turn per beat, 0 pointing up, clockwise.
    float angle = static_cast<float>(std::fmod(beats, 2.0) * 3.14159265358979);
    // At beat 2.5 the tile is 1 and the angle a quarter turn, which puts the dot at (2, 0).
    mover->SetLocalPosition({tile + std::sin(angle), std::cos(angle), 0});
  }
};

void BuildDemo(World& w) {
  auto cameraNode = w.CreateNode(Camera::kMainCameraName);
  auto camera = cameraNode->AddComponent<Camera>();
  camera->SetOrthographicSize(4);
  camera->SetBackgroundColor(Color::FromBytes(24, 26, 38));
  cameraNode->SetLocalPosition({kTileCount / 2.f, 0, -10});

  auto tileSprite = SolidSprite("tile", Color::FromBytes(230, 230, 240), 90);
  auto path = w.CreateNode("Path");
  for (int i = 0; i < kTileCount; ++i) {
    auto tile = w.CreateNode("Tile", path.get());
    tile->SetLocalPosition({static_cast<float>(i), 0, 0});
    tile->AddComponent<SpriteRenderer>(tileSprite);
  }

  auto pivot = w.CreateNode("Pivot");
  auto pivotRenderer = pivot->AddComponent<SpriteRenderer>(SolidSprite("pivot", Color::FromBytes(240, 80, 90), 40));
  pivotRenderer->SetSortingOrder(2);
  auto mover = w.CreateNode("Mover");
  auto moverRenderer = mover->AddComponent<SpriteRenderer>(SolidSprite("mover", Color::FromBytes(70, 150, 250), 40));
  moverRenderer->SetSortingOrder(2);

  auto orbit = w.CreateNode("Orbit")->AddComponent<Orbit>();
  // Orbit's update uses both references unchecked, so they must be set before it first runs.
  orbit->pivot = pivot;
  orbit->mover = mover;
}

}  // namespace

void RegisterDemoScene(World& world) { world.RegisterScene(kDemoSceneName, BuildDemo); }

}  // namespace demo
