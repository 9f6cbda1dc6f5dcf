/*
 * Assembles the play scene in code and connects its parts. Each load first settles the art, either
 * the given content or that of the current level's packaged world, and registers the tile and dot
 * templates with it. The camera comes next, because the background and the spectrum bars hang from
 * it, and then the clock, tiles, effects, fader and interface. The Game root is created after them
 * and receives references to them, while the parts that need the game get theirs at the very end.
 */
#include "game/scenes/MainGameScene.h"

#include "engine/audio/AudioDecoding.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/Conductor.h"
#include "game/audio/SoundManager.h"
#include "game/base/GameWorld.h"
#include "game/base/UserData.h"
#include "game/fx/Blinking.h"
#include "game/fx/FadeAnimator.h"
#include "game/fx/FloorFader.h"
#include "game/fx/GameCamera.h"
#include "game/fx/ScaleBackground.h"
#include "game/fx/SpectrumTemplate.h"
#include "game/fx/SpectrumVisualizer.h"
#include "game/play/AutoPlayer.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/scenes/PackagedContent.h"
#include "game/ui/IngameUI.h"

namespace pivot {

// The canvas part is not set here and keeps the defaults of its own type.
MainGameContent PlaceholderMainGameContent() {
  MainGameContent content;
  content.floor = PlaceholderFloorContent();
  content.dots = PlaceholderDotContent();
  content.camera = PlaceholderCameraContent();
  return content;
}

namespace {

// The world's background behind everything, hanging from the camera so that it follows and rolls
// with the view, stretched to the view.
void AddBackground(engine::World& w, engine::Node& camera, std::shared_ptr<engine::Sprite> background) {
  // A null background is a normal case, as when the packaged art is off; the camera's plain colour
  // then remains behind the scene.
  if (!background) return;
  engine::Ref<engine::Node> node = w.CreateNode("Background", &camera);
  node->SetLocalPosition({0, 0, 20});
  node->AddComponent<engine::SpriteRenderer>(std::move(background))->SetSortingLayer(-100);
  node->AddComponent<ScaleBackground>();
}

// The tile sounds (0, 1, 2: "sfx/<id>" in the packaged resources), given to the sound manager the
// first time a play scene is built. Missing ones stay silent.
void ProvideSoundEffects(engine::World& w) {
  auto sounds = SoundManager::Instance(w);
  if (!sounds->m_audioSource) sounds->m_audioSource = sounds->node().AddComponent<engine::AudioSource>();
  // A filled list means an earlier play scene has loaded the sounds. The loop adds an entry for
  // each id even when all files are missing, so the files are not looked for again.
  if (!sounds->m_clips.empty()) return;
  auto& resources = w.Service<engine::Resources>();
  for (int id = 0; id < 3; ++id) {
    const std::string path = "sfx/" + std::to_string(id);
    auto bytes = resources.LoadBytes(path, engine::Resources::MissingIs::Quiet);
    std::string error;
    engine::AudioClipPtr clip = bytes ? engine::DecodeAudioClip(*bytes, path, &error) : nullptr;
    // An absent file passes without a message; only one that is present but cannot be decoded is
    // reported.
    if (bytes && !clip) engine::Log::Warning("The sound effect " + path + " cannot be played: " + error);
    // A null clip is stored too, so that the index stays equal to the id: with only sfx/1 missing,
    // the list is clip 0, null, clip 2, and id 2 still finds its own sound.
    sounds->m_clips.push_back(clip);
  }
}

void BuildMainGame(engine::World& w, const MainGameContent& given, const MainGameOptions& options) {
  ProvideSoundEffects(w);
  // The given content belongs to the registered scene and serves later loads, so this load changes
  // only a copy.
  MainGameContent content = given;
  std::shared_ptr<engine::Sprite> background;
  if (options.packagedArt) {
    auto& resources = w.Service<engine::Resources>();
    // The level is read when the scene is built, not when it is registered, so moving on to a
    // level of another world changes the art at the next load.
    const int art = PackagedWorldOfLevel(resources, UserData::GetInstance().CurrentLevel());
    content = LoadPackagedMainGameContent(resources, art);
    background = LoadPackagedBackground(resources, art);
  }
  // The templates carry this load's art.
  RegisterFloorTemplate(w, content.floor);
  RegisterDotTemplates(w, content.dots);
  engine::Ref<GameCamera> camera = BuildGameCamera(w, content.camera);
  AddBackground(w, camera->node(), background);
  engine::Ref<Conductor> conductor = w.CreateNode("Conductor")->AddComponent<Conductor>();
  engine::Ref<GameWorld> tiles = w.CreateNode("World")->AddComponent<GameWorld>();

  auto effects = w.CreateNode("Effects");
  engine::Ref<EffectManager> effectManager = effects->AddComponent<EffectManager>();
  effectManager->m_effects.push_back(effects->AddComponent<Blinking>());

  // The bars hang from the camera, so they stay along the bottom of the view as it follows the
  // dots: 18 local units of bars spread over the view's width, behind everything else.
  SpectrumBars bars = BuildSpectrumBars(w, &camera->node());
  // Half the view's width for a 9:16 upright view, since camsize is half its height. With a
  // camsize of 8 this is 4.5, and the 18 units of bars are scaled by 9 / 18 = 0.5 to span it.
  const float viewHalfWidth = content.camera.camsize * 9.f / 16.f;
  bars.root->SetLocalScale({2 * viewHalfWidth / 18.f, 2 * viewHalfWidth / 18.f, 1});
  // Puts the root at the lower left corner of the view; the negated cameraZ offsets the camera's
  // own depth, so a cameraZ of -10 places the bars 10 units along z from it.
  bars.root->SetLocalPosition({-viewHalfWidth, -content.camera.camsize, -content.camera.cameraZ});
  // The bars share the tiles' colour table, so a change of world recolours both together.
  bars.visualizer->m_spriteData = content.floor.colours;
  bars.visualizer->m_colorScheme = std::make_shared<ColourScheme>();

  auto faderNode = w.CreateNode("FloorFader");
  engine::Ref<FadeEffectAnimator> fadeAnimator = faderNode->AddComponent<FadeEffectAnimator>();
  engine::Ref<FloorFader> fader = faderNode->AddComponent<FloorFader>();
  fader->m_conductor = conductor;
  fader->m_animator = fadeAnimator;

  engine::Ref<IngameUI> ui = BuildIngameCanvas(w, content.canvas);

  engine::Ref<AutoPlayer> autoplayer;
  // A list of tap times is enough to create the player, even with autoplay off; otherwise the
  // reference stays null and is skipped below.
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
  game->m_visualizer = bars.visualizer;
  // The fader and the visualizer were created before the game existed, so their links back to it
  // can be set only now.
  fader->m_game = game;
  bars.visualizer->m_game = game;
  game->ingameUIController = ui;
  game->m_world = tiles;
  game->m_conductor = conductor;
  if (autoplayer) autoplayer->game = game;
}

}  // namespace

void RegisterMainGameScene(engine::World& world, MainGameContent content, MainGameOptions options) {
  world.RegisterScene(Game::kSceneName, [content = std::move(content), options = std::move(options)](engine::World& w) {
    BuildMainGame(w, content, options);
  });
}

}  // namespace pivot
