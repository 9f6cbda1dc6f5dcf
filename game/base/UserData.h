#pragma once
// What the game remembers between runs: the level to play, the highest level reached, and the
// sound and music switches. One shared object, filled from the preferences store on first use
// and written back only by Save.
//
// Stored values are used as read: a stored level is not checked against 0..16 (the level loader
// simply finds no data for a level that does not exist, and the caller says so).

#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace engine {
class Prefs;
}

namespace pivot {

class UserData {
 public:
  static constexpr int MAX_LEVEL = 17;  // levels 0 to 16
  static constexpr const char* KEY_MAX_LEVEL = "max_level";
  static constexpr const char* KEY_CUR_LEVEL = "cur_level";
  static constexpr const char* KEY_SOUND_ON = "snd_on";
  static constexpr const char* KEY_MUSIC_ON = "music_on";

  // The shared instance, loaded from the running Engine's preferences on the first call.
  static UserData& GetInstance();
  // A new shared instance (in place of any earlier one; references to that one are then
  // stale), read from the running Engine's preferences, or from `store` when given. Save
  // writes back to the same store.
  static UserData& LoadUserData();
  static UserData& LoadUserData(engine::Prefs& store);

  // Raised when a save fails (the store has logged why), given the folder it could not write; once,
  // until a later save works again, so the player hears of it once and not at every attempt.
  static inline engine::Event<const std::string&> onSaveFailed;

  // Writes the four keys, then asks the store to write its file at once. Returns whether the
  // store's file now holds them.
  bool Save();
  // Writes only the sound and music switches, then asks the store to write its file at once: a
  // level chosen but not yet saved by play stays unsaved. Returns whether the file holds them.
  bool SaveSwitches();

  int CurrentLevel() const { return m_currentLevel; }
  // Caps the value at 16 (no lower bound) and raises MaxLevel to it when it is higher.
  void SetCurrentLevel(int value);
  int MaxLevel() const { return m_maxLevel; }
  bool IsSoundOn() const { return m_isSoundOn; }
  void SetIsSoundOn(bool on) { m_isSoundOn = on; }
  bool IsMusicOn() const { return m_isMusicOn; }
  void SetIsMusicOn(bool on) { m_isMusicOn = on; }

 private:
  UserData() = default;
  static UserData& LoadFrom(engine::Prefs* store);
  void WriteSwitches(engine::Prefs& prefs) const;
  // Asks the store to write its file and reports a failure (see onSaveFailed).
  bool Flush(engine::Prefs& prefs);
  // The store Save writes to: the one loaded from, or the running Engine's.
  engine::Prefs& Store() const;

  static std::unique_ptr<UserData> s_userData;

  int m_currentLevel = 0;
  int m_maxLevel = 0;
  bool m_isSoundOn = true;
  bool m_isMusicOn = true;
  engine::Prefs* store_ = nullptr;  // null: the running Engine's preferences
  bool failureReported_ = false;    // since the last save that worked
};

}  // namespace pivot
