#pragma once
// GameCompleteDialog: the ending, shown in place of the level-complete panel when the last level
// is won: a title, a closing line, the player's records (each level's best percent with a mark on
// the won ones, how many levels were won, the average accuracy of the won levels) and the way home.
//
// Home acts once per showing, from its button or from the keyboard: Enter, Space or Esc press it.
// The keys count only once the ending has been up for kKeyGuardSeconds, so a key still held or
// tapped along with the last beats of the song does not skip the ending the moment it appears.

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Label.h"
#include "game/base/GameRecords.h"
#include "game/ui/DialogController.h"

namespace pivot {

class IngameUI;

class GameCompleteDialog : public DialogController {
 public:
  static constexpr float kKeyGuardSeconds = 0.5f;
  // The SDL backend's key codes of the keys that press Home.
  static constexpr engine::KeyCode kEnter = 13;
  static constexpr engine::KeyCode kSpace = 32;
  static constexpr engine::KeyCode kEscape = 27;
  static constexpr engine::KeyCode kKeypadEnter = 0x40000058;

  // A level's row of the records: its name on the left, its best on the right.
  struct RecordRow {
    engine::Ref<engine::Label> level;
    engine::Ref<engine::Label> best;
  };

  // --- set by the layout ------------------------------------------------------------------
  engine::Ref<IngameUI> ingameController;
  std::vector<RecordRow> rows;  // index: level number
  engine::Ref<engine::Label> lbLevelsWon;
  engine::Ref<engine::Label> lbAccuracy;

  // Fills the records (the rows the layout has, and the totals).
  void ShowRecords(const GameRecords& records);
  void OnReturnHomeClicked();

  // --- the texts, as the ending shows them ------------------------------------------------
  static std::string LevelText(int level);
  // "✓ 100%" for a won level, "45%" for one not won yet.
  static std::string BestText(const UserData::LevelBest& best);
  // "16 of 17 levels won".
  static std::string LevelsWonText(const GameRecords& records);
  // "Average accuracy: 23 ms" (whole ms), or that none was measured.
  static std::string AccuracyText(const GameRecords& records);

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  float m_shownSeconds = 0;
};

}  // namespace pivot
