#include "game/scenes/MainGameScene.h"

#include "engine/core/Log.h"
#include "game/audio/Conductor.h"
#include "game/fx/Blinking.h"
#include "game/fx/FadeAnimator.h"
#include "game/fx/FloorFader.h"
#include "game/fx/GameCamera.h"
#include "game/play/AutoPlayer.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/play/GameWorld.h"
#include "game/ui/IngameUI.h"

namespace pivot {

MainGameContent PlaceholderMainGameContent() {
  MainGameContent content;
  content.floor = PlaceholderFloorContent();
  content.dots = PlaceholderDotContent();
  content.camera = PlaceholderCameraContent();
  return content;
}

namespace {

void BuildMainGame(engine::World& w, const MainGameContent& content, const MainGameOptions& options) {
  engine::Ref<GameCamera> camera = BuildGameCamera(w, content.camera);
  engine::Ref<Conductor> conductor = w.CreateNode("Conductor")->AddComponent<Conductor>();
  engine::Ref<GameWorld> tiles = w.CreateNode("World")->AddComponent<GameWorld>();

  auto effects = w.CreateNode("Effects");
  engine::Ref<EffectManager> effectManager = effects->AddComponent<EffectManager>();
  effectManager->m_effects.push_back(effects->AddComponent<Blinking>());

  auto faderNode = w.CreateNode("FloorFader");
  faderNode->AddComponent<FadeEffectAnimator>();
  engine::Ref<FloorFader> fader = faderNode->AddComponent<FloorFader>();

  engine::Ref<IngameUI> ui = BuildIngameCanvas(w, content.canvas);

  engine::Ref<AutoPlayer> autoplayer;
  if (options.autoplay || !options.tapTimes.empty()) {
    autoplayer = w.CreateNode("AutoPlayer")->AddComponent<AutoPlayer>();
    autoplayer->tapTimes = options.tapTimes;
  }

  auto root = w.CreateNode("Game");
  engine::Ref<GameStateManager> states = root->AddComponent<GameStateManager>();
  engine::Ref<Game> game = root->AddComponent<Game>();
  game->m_stateManager = states;
  game->m_floorPrefab = kFloorTemplatePath;
  game->m_dotPrefab = kDotTemplatePath;
  game->m_dotOtherPrefab = kDotOtherTemplatePath;
  game->gameCamera = camera;
  game->m_effectManager = effectManager;
  game->m_previewController = fader;
  game->ingameUIController = ui;
  game->m_world = tiles;
  game->m_conductor = conductor;
  if (autoplayer) autoplayer->game = game;
}

}  // namespace

void RegisterMainGameScene(engine::World& world, MainGameContent content, MainGameOptions options) {
  RegisterFloorTemplate(world, content.floor);
  RegisterDotTemplates(world, content.dots);
  world.RegisterScene(Game::kSceneName, [content = std::move(content), options = std::move(options)](engine::World& w) {
    BuildMainGame(w, content, options);
  });
}

}  // namespace pivot
