/*
 * Keeps the player's progress, sound switches, per-level bests and seen hints in one shared object
 * backed by a preferences store. Loading fills the object from the store; after that, setters
 * change only memory, while the save and end-of-attempt methods write keys and then go through one
 * common flush. Numbered levels are cached in an array, whereas results under a string id are read
 * from the store at each call. Both kinds are improved by the same comparison, so a worse attempt
 * never lowers a best.
 */
#include "game/base/UserData.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Prefs.h"
#include "engine/runtime/Engine.h"

namespace pivot {

// Empty until the first access; GetInstance then loads it from the running Engine's preferences.
std::unique_ptr<UserData> UserData::s_userData;

UserData& UserData::GetInstance() {
  if (!s_userData) return LoadUserData();
  return *s_userData;
}

UserData& UserData::LoadUserData() { return LoadFrom(nullptr); }

UserData& UserData::LoadUserData(engine::Prefs& store) { return LoadFrom(&store); }

// Replaces the shared object, so references obtained before a reload must not be used after it,
// and changes not yet saved are dropped. The store must be set before the reads below, because
// Store() chooses by it.
UserData& UserData::LoadFrom(engine::Prefs* store) {
  s_userData.reset(new UserData());
  UserData& data = *s_userData;
  data.store_ = store;
  engine::Prefs& prefs = data.Store();
  data.m_maxLevel = prefs.GetInt(KEY_MAX_LEVEL, 0);
  data.m_currentLevel = prefs.GetInt(KEY_CUR_LEVEL, 0);
  // A missing key reads as 1, so both switches start on.
  data.m_isSoundOn = prefs.GetInt(KEY_SOUND_ON, 1) > 0;
  data.m_isMusicOn = prefs.GetInt(KEY_MUSIC_ON, 1) > 0;
  data.ReadBest(prefs);
  return data;
}

// With no store given at load, the running Engine's preferences are looked up at each call, so an
// Engine must be running then. A given store is not owned and must outlive this object.
engine::Prefs& UserData::Store() const {
  return store_ ? *store_ : engine::Engine::Current().prefs();
}

bool UserData::Save() {
  engine::Prefs& prefs = Store();
  WriteProgress(prefs);
  return Flush(prefs);
}

void UserData::WriteProgress(engine::Prefs& prefs) const {
  prefs.SetInt(KEY_MAX_LEVEL, m_maxLevel);
  prefs.SetInt(KEY_CUR_LEVEL, m_currentLevel);
  WriteSwitches(prefs);
}

bool UserData::SaveSwitches() {
  engine::Prefs& prefs = Store();
  WriteSwitches(prefs);
  return Flush(prefs);
}

namespace {
std::string BestPercentKey(int level) { return UserData::KEY_BEST_PERCENT_PREFIX + std::to_string(level); }
std::string BestAccuracyKey(int level) { return UserData::KEY_BEST_ACCURACY_PREFIX + std::to_string(level); }
std::string WonKey(int level) { return UserData::KEY_WON_PREFIX + std::to_string(level); }
// Negative so that a missing key fails the `accuracy >= 0` test on reading; a real accuracy can be
// 0.
constexpr int kNoAccuracy = -1;
// The longest mean offset kept: anything slower than this is not a tap on the beat anyway.
constexpr double kLongestAccuracyMs = 100000;
}  // namespace

void UserData::ReadBest(const engine::Prefs& prefs) {
  for (int level = 0; level < MAX_LEVEL; ++level) {
    LevelBest& best = m_best[static_cast<size_t>(level)];
    // A value out of range (edited by hand) counts as no result rather than as a record.
    const int percent = prefs.GetInt(BestPercentKey(level), 0);
    best.percent = percent >= 0 && percent <= 100 ? percent : 0;
    const int accuracy = prefs.GetInt(BestAccuracyKey(level), kNoAccuracy);
    if (accuracy >= 0) best.accuracyMs = accuracy;
    // An accuracy is only ever kept for a won attempt, so it marks the level won as well (saves
    // from before the won mark existed).
    best.won = prefs.GetInt(WonKey(level), 0) > 0 || best.accuracyMs.has_value();
  }
}

bool UserData::SaveBest(int level) {
  if (!IsLevel(level)) return false;
  engine::Prefs& prefs = Store();
  WriteBest(prefs, level);
  return Flush(prefs);
}

// Accuracy and won mark are written only when present. Skipping them leaves the keys as they are,
// and an absent key reads back as no result.
void UserData::WriteBest(engine::Prefs& prefs, int level) const {
  const LevelBest& best = m_best[static_cast<size_t>(level)];
  prefs.SetInt(BestPercentKey(level), best.percent);
  if (best.accuracyMs) prefs.SetInt(BestAccuracyKey(level), *best.accuracyMs);
  if (best.won) prefs.SetInt(WonKey(level), 1);
}

UserData::LevelBest UserData::BestOf(int level) const {
  if (!IsLevel(level)) return {};
  return m_best[static_cast<size_t>(level)];
}

// Here an accuracy is what marks the attempt as won. The result tells whether a best improved, not
// whether the save succeeded; without an improvement nothing is written.
bool UserData::RecordAttempt(int level, int percentReached, std::optional<double> wonAccuracyMs) {
  if (!IsLevel(level)) return false;
  const bool better = TakeBetter(level, percentReached, wonAccuracyMs.has_value(), wonAccuracyMs);
  if (better) SaveBest(level);
  return better;
}

bool UserData::EndAttempt(int level, int percentReached, bool won, std::optional<double> accuracyMs) {
  if (!IsLevel(level)) return false;
  // A won attempt has played the whole level, whatever its count of tiles reached says (the tiles
  // past the goal are never reached).
  TakeBetter(level, won ? 100 : percentReached, won, won ? accuracyMs : std::nullopt);
  // Winning level 3 raises the highest level to at least 4; winning the last level stays at
  // MAX_LEVEL - 1. Replaying an earlier level never lowers it.
  if (won) m_maxLevel = std::max(m_maxLevel, std::min(level + 1, MAX_LEVEL - 1));
  engine::Prefs& prefs = Store();
  // Best and progress are both set before the single flush, so one file write carries them
  // together.
  WriteBest(prefs, level);
  WriteProgress(prefs);
  return Flush(prefs);
}

bool UserData::TakeBetter(int level, int percentReached, bool won, std::optional<double> accuracyMs) {
  return Better(m_best[static_cast<size_t>(level)], percentReached, won, accuracyMs);
}

// Each part improves on its own, so the kept best may combine several attempts. With a best of 80
// percent and no win, a win at 100 percent and 23.6 ms gives 100, won and 24 ms; a later win at
// 24.3 ms also rounds to 24 and changes nothing.
bool UserData::Better(LevelBest& best, int percentReached, bool won, std::optional<double> accuracyMs) {
  bool better = false;
  const int percent = std::clamp(percentReached, 0, 100);
  if (percent > best.percent) {
    best.percent = percent;
    better = true;
  }
  if (won && !best.won) {
    best.won = true;
    better = true;
  }
  if (won && accuracyMs && std::isfinite(*accuracyMs)) {
    // Clamping comes before rounding so that the value fits an int; negative input becomes 0.
    const int accuracy = static_cast<int>(std::lround(std::clamp(*accuracyMs, 0.0, kLongestAccuracyMs)));
    if (!best.accuracyMs || accuracy < *best.accuracyMs) {
      best.accuracyMs = accuracy;
      better = true;
    }
  }
  return better;
}

namespace {
std::string OwnKey(const char* prefix, const std::string& ownId) { return prefix + std::string(UserData::KEY_OWN_INFIX) + ownId; }
}  // namespace

UserData::LevelBest UserData::ReadOwnBest(const engine::Prefs& prefs, const std::string& ownId) {
  LevelBest best;
  const int percent = prefs.GetInt(OwnKey(KEY_BEST_PERCENT_PREFIX, ownId), 0);
  best.percent = percent >= 0 && percent <= 100 ? percent : 0;
  const int accuracy = prefs.GetInt(OwnKey(KEY_BEST_ACCURACY_PREFIX, ownId), kNoAccuracy);
  if (accuracy >= 0) best.accuracyMs = accuracy;
  best.won = prefs.GetInt(OwnKey(KEY_WON_PREFIX, ownId), 0) > 0 || best.accuracyMs.has_value();
  return best;
}

UserData::LevelBest UserData::BestOfOwn(const std::string& ownId) const {
  if (ownId.empty()) return {};
  return ReadOwnBest(Store(), ownId);
}

// Reads, improves and writes back in one call, as nothing is cached for these ids. Unlike
// EndAttempt it leaves the level progress alone, and it flushes even when nothing improved.
bool UserData::EndOwnAttempt(const std::string& ownId, int percentReached, bool won, std::optional<double> accuracyMs) {
  if (ownId.empty()) return false;
  engine::Prefs& prefs = Store();
  LevelBest best = ReadOwnBest(prefs, ownId);
  Better(best, won ? 100 : percentReached, won, won ? accuracyMs : std::nullopt);
  prefs.SetInt(OwnKey(KEY_BEST_PERCENT_PREFIX, ownId), best.percent);
  if (best.accuracyMs) prefs.SetInt(OwnKey(KEY_BEST_ACCURACY_PREFIX, ownId), *best.accuracyMs);
  if (best.won) prefs.SetInt(OwnKey(KEY_WON_PREFIX, ownId), 1);
  return Flush(prefs);
}

bool UserData::ForgetOwn(const std::string& ownId) {
  if (ownId.empty()) return false;
  engine::Prefs& prefs = Store();
  for (const char* prefix : {KEY_BEST_PERCENT_PREFIX, KEY_BEST_ACCURACY_PREFIX, KEY_WON_PREFIX})
    prefs.DeleteKey(OwnKey(prefix, ownId));
  return Flush(prefs);
}

bool UserData::HintSeen(const std::string& kind) const {
  return Store().GetInt(std::string(KEY_HINT_SEEN_PREFIX) + kind, 0) > 0;
}

bool UserData::MarkHintSeen(const std::string& kind) {
  engine::Prefs& prefs = Store();
  prefs.SetInt(std::string(KEY_HINT_SEEN_PREFIX) + kind, 1);
  return Flush(prefs);
}

void UserData::WriteSwitches(engine::Prefs& prefs) const {
  prefs.SetInt(KEY_SOUND_ON, m_isSoundOn ? 1 : 0);
  prefs.SetInt(KEY_MUSIC_ON, m_isMusicOn ? 1 : 0);
}

// Raises onSaveFailed, with the store's folder, only for the first of a run of failures; a
// successful save rearms it. Each caller still gets false for its own failed save.
bool UserData::Flush(engine::Prefs& prefs) {
  if (prefs.Save()) {
    failureReported_ = false;
    return true;
  }
  if (!failureReported_) {
    failureReported_ = true;
    onSaveFailed.Raise(prefs.file().parent_path().string());
  }
  return false;
}

// Choosing a level above the highest one raises that too, while choosing a lower one leaves it.
// Only memory changes until a method that writes progress runs.
void UserData::SetCurrentLevel(int value) {
  if (value > MAX_LEVEL - 1) value = MAX_LEVEL - 1;
  m_currentLevel = value;
  if (m_maxLevel < value) m_maxLevel = value;
}

}  // namespace pivot
