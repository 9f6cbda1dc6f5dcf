#pragma once
// Game: the root component of the play scene. It holds the references to the scene's parts (set by
// the scene builder, never by the game), the running level's data, the two dots and the flags that
// the play states and the dot logic share during one attempt. On creation it registers the five
// play-scene states and enters Init, which builds the level and calls Initialize. It also offers
// the three ways out of a level: restart, quit to the home screen, and the next level.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/base/AttemptResult.h"
#include "game/base/TapOffsets.h"
#include "game/level/GameData.h"

namespace pivot {

class GameStateManager;
class SpectrumVisualizer;
class FloorFader;
class GameCamera;
class EffectManager;
class IngameUI;
class GameWorld;
class Conductor;
class DotObject;

class Game : public engine::Component {
 public:
  // The play-scene state identifiers. There is no 0; nothing is registered under Exit.
  enum class State : std::int32_t { Init = 1, Play = 2, Pause = 3, Failed = 4, Won = 5, Exit = 6 };

  // The scene name a restart loads.
  static constexpr const char* kSceneName = "MainGame";

  // --- references set by the scene ---------------------------------------------------------
  engine::Ref<GameStateManager> m_stateManager;
  std::string m_floorPrefab;  // template path of a tile
  engine::Ref<SpectrumVisualizer> m_visualizer;
  engine::Ref<FloorFader> m_previewController;
  std::string m_dotPrefab, m_dotOtherPrefab;  // template paths of the two dots
  engine::Ref<GameCamera> gameCamera;
  engine::Ref<EffectManager> m_effectManager;
  engine::Ref<IngameUI> ingameUIController;
  engine::Ref<GameWorld> m_world;
  engine::Ref<Conductor> m_conductor;

  // --- flags shared during one attempt -------------------------------------------------------
  bool failed = false;
  bool isalive = false;
  bool won = false;
  float speed = 1.0f;
  int leveltogoto = -1;
  // The landed taps' offsets from their ideal moments, and how the attempt ended once it has.
  TapOffsets tapOffsets;
  bool attemptEnded = false;
  AttemptResult attemptResult;

  // --- operations ---------------------------------------------------------------------------
  // Prepares the attempt once both dots exist: dots, clock, music switch, analytics, interface,
  // preview fader and spectrum bars (called by the Init state).
  void Initialize(const GameData& data);
  void OnConductorInitialized();
  void StopMusic();
  // The three ways out are navigations: only the first one of a frame goes through, a later one
  // in the same frame does nothing but say so in the log (see NavigationGate).
  // Loads "MainGame" again: the whole play scene is rebuilt for the current level.
  void Restart();
  // Back to the home screen through the application state machine.
  void Quit();
  // Raises and saves the stored current level, then loads "MainGame" again.
  void nextLevel();

  // The level cannot start (missing data, a malformed level string, music that cannot be
  // loaded): logs why and tells the player, who keeps the way home. Nothing waits for ever.
  void CannotPlay(const std::string& why);
  bool cannotPlay() const { return m_cannotPlay; }

  // What Quit does: the application shell sets it (back to the home screen). With none set,
  // Quit says so in the log and stays.
  static void SetQuitHandler(std::function<void()> handler);

  // --- properties ---------------------------------------------------------------------------
  const GameData& Data() const { return m_data; }
  void SetData(const GameData& data) { m_data = data; }
  engine::Ref<DotObject> Dot() const { return m_dot; }
  void SetDot(engine::Ref<DotObject> dot) { m_dot = dot; }
  engine::Ref<DotObject> DotOther() const { return m_dotOther; }
  void SetDotOther(engine::Ref<DotObject> dot) { m_dotOther = dot; }
  engine::Ref<DotObject> ChoosenDot() const { return m_choosenDot; }
  void SetChoosenDot(engine::Ref<DotObject> dot) { m_choosenDot = dot; }
  bool Responsive() const { return m_responsive; }
  void SetResponsive(bool value) { m_responsive = value; }
  bool CountDowned() const { return m_countDowned; }
  void SetCountDowned(bool value) { m_countDowned = value; }
  int CurrentSeqID() const { return m_currentSeqID; }
  void SetCurrentSeqID(int value) { m_currentSeqID = value; }
  float Percent() const { return m_percent; }
  void SetPercent(float value) { m_percent = value; }
  bool IsInitialized() const { return m_isInitialized; }
  void SetIsInitialized(bool value) { m_isInitialized = value; }
  engine::Ref<GameStateManager> StateManager() const { return m_stateManager; }
  engine::Ref<GameWorld> World() const { return m_world; }

 protected:
  // Creation: registers the states and enters Init (which builds the level at once).
  void Awake() override;

 private:
  void ReloadScene();

  GameData m_data;
  engine::Ref<DotObject> m_dot, m_dotOther, m_choosenDot;
  bool m_responsive = false;
  bool m_countDowned = false;
  int m_currentSeqID = 0;
  float m_percent = 0;
  bool m_isInitialized = false;
  bool m_cannotPlay = false;
};

// "Init", "Play", ...; empty for a value without a name (it then prints as its number).
std::string_view EnumeratorName(Game::State state);

}  // namespace pivot
