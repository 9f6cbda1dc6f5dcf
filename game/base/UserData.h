#pragma once
// What the game remembers between runs: the level to play, the highest level reached, the
// sound and music switches, and each level's best result. One shared object, filled from the
// preferences store on first use and written back only by Save, SaveSwitches and SaveBest.
//
// A level's best result sits under two keys of its own, "best_percent_<level>" (the most of the
// level reached, whole percent) and "best_accuracy_<level>" (the lowest mean absolute offset of
// the landed taps of a won attempt, whole milliseconds; absent until the level is won). They are
// written by SaveBest, which writes nothing else, and by EndAttempt. A third key, "won_<level>"
// (1), marks a level won at least once.
//
// EndAttempt is the record of a finished attempt, won or failed, written the moment it ends: the
// level's record (won mark and best figures) and the progress (the level to play and the highest
// level reached, raised to the next level by a win) go to the file in one atomic save, so a win
// followed by Home or by closing the window is kept.
//
// An own level (one the player made from a song) keeps the same three records under its id:
// "best_percent_own_<id>", "best_accuracy_own_<id>" and "won_own_<id>", read from the store when
// asked (own levels come and go, so they are not held in memory), kept by the same rules, and
// forgotten when the level is removed.
//
// The tutorial's seen-flags sit under "hint_seen_<kind>" (1 once that hint was seen), written
// only by MarkHintSeen, which writes nothing else.
//
// Stored values are used as read: a stored level is not checked against 0..16 (the level loader
// simply finds no data for a level that does not exist, and the caller says so).

#include <array>
#include <memory>
#include <optional>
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
  static constexpr const char* KEY_BEST_PERCENT_PREFIX = "best_percent_";
  static constexpr const char* KEY_BEST_ACCURACY_PREFIX = "best_accuracy_";
  static constexpr const char* KEY_HINT_SEEN_PREFIX = "hint_seen_";
  static constexpr const char* KEY_WON_PREFIX = "won_";
  static constexpr const char* KEY_OWN_INFIX = "own_";  // after a record's prefix, before the id

  // The best result of one level: the most of it reached in whole percent (0 until an attempt
  // gets past the start), the best accuracy of a won attempt as the lowest mean absolute tap
  // offset in whole milliseconds (none until the level is won with taps to measure), and whether
  // it has been won at least once.
  struct LevelBest {
    int percent = 0;
    std::optional<int> accuracyMs;
    bool won = false;
  };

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
  // Writes only the best-result keys of `level`, then asks the store to write its file at once.
  // Returns whether the file holds them (false for a level outside 0..16, nothing written).
  bool SaveBest(int level);

  // The best result of `level` so far (nothing for a level outside 0..16).
  LevelBest BestOf(int level) const;
  // Takes the result of one attempt at `level` (the percent reached; the mean absolute offset in
  // ms when it was won, none when it failed) and, when it betters the level's best percent or
  // best accuracy, keeps the better figures and saves them (SaveBest). A failed attempt never
  // touches the accuracy of a won one. Returns whether the best changed.
  bool RecordAttempt(int level, int percentReached, std::optional<double> wonAccuracyMs);
  // The end of one attempt at `level`, won or failed: keeps the better figures as RecordAttempt
  // does (a won attempt counts as 100 percent; the accuracy only of a won attempt), marks the level won on a win and raises the
  // highest level reached to the next level (at most 16), then writes the level's record keys
  // and the progress keys (the level to play, the highest level reached, the switches) in one
  // save, better or not. Returns whether the file now holds them (false for a level outside
  // 0..16, nothing written).
  bool EndAttempt(int level, int percentReached, bool won, std::optional<double> accuracyMs);

  // The best result of the own level `ownId` so far (the empty result for an id never played).
  LevelBest BestOfOwn(const std::string& ownId) const;
  // The end of one attempt at the own level `ownId`: keeps the better figures as EndAttempt does
  // (a won attempt counts as 100 percent, the accuracy only of a won one) and writes the level's
  // record keys, better or not. The packaged progress is not touched. Returns whether the file
  // now holds them (false for an empty id, nothing written).
  bool EndOwnAttempt(const std::string& ownId, int percentReached, bool won, std::optional<double> accuracyMs);
  // Deletes the records of the own level `ownId` (it was removed). Returns whether the file no
  // longer holds them.
  bool ForgetOwn(const std::string& ownId);

  // Whether the tutorial hint `kind` ("first_tap", "slow", ...) was seen, as the store holds it.
  bool HintSeen(const std::string& kind) const;
  // Writes only the seen-flag of `kind`, then asks the store to write its file at once (the
  // store replaces it atomically). Returns whether the file holds it.
  bool MarkHintSeen(const std::string& kind);

  // The own level being played, by id (empty: a packaged level). Held in memory only: while it is
  // set, the level in play is the own level staged as level 0, an attempt's end goes to the own
  // level's records (EndOwnAttempt) and the packaged progress and records are left alone.
  void SetPlayingOwn(std::string ownId) { m_playingOwn = std::move(ownId); }
  const std::string& PlayingOwn() const { return m_playingOwn; }
  bool IsPlayingOwn() const { return !m_playingOwn.empty(); }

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
  static bool IsLevel(int level) { return level >= 0 && level < MAX_LEVEL; }
  void ReadBest(const engine::Prefs& prefs);
  static LevelBest ReadOwnBest(const engine::Prefs& prefs, const std::string& ownId);
  static bool Better(LevelBest& best, int percentReached, bool won, std::optional<double> accuracyMs);
  // Keeps the better figures of one attempt at an existing level; returns whether the best changed.
  bool TakeBetter(int level, int percentReached, bool won, std::optional<double> accuracyMs);
  void WriteBest(engine::Prefs& prefs, int level) const;
  void WriteProgress(engine::Prefs& prefs) const;
  // Asks the store to write its file and reports a failure (see onSaveFailed).
  bool Flush(engine::Prefs& prefs);
  // The store Save writes to: the one loaded from, or the running Engine's.
  engine::Prefs& Store() const;

  static std::unique_ptr<UserData> s_userData;

  int m_currentLevel = 0;
  int m_maxLevel = 0;
  bool m_isSoundOn = true;
  bool m_isMusicOn = true;
  std::array<LevelBest, MAX_LEVEL> m_best{};  // index: level number
  engine::Prefs* store_ = nullptr;  // null: the running Engine's preferences
  bool failureReported_ = false;    // since the last save that worked
  std::string m_playingOwn;
};

}  // namespace pivot
