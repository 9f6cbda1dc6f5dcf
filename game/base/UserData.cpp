#include "game/base/UserData.h"

#include "engine/io/Prefs.h"
#include "engine/runtime/Engine.h"

namespace pivot {

std::unique_ptr<UserData> UserData::s_userData;

UserData& UserData::GetInstance() {
  if (!s_userData) return LoadUserData();
  return *s_userData;
}

UserData& UserData::LoadUserData() { return LoadFrom(nullptr); }

UserData& UserData::LoadUserData(engine::Prefs& store) { return LoadFrom(&store); }

UserData& UserData::LoadFrom(engine::Prefs* store) {
  s_userData.reset(new UserData());
  UserData& data = *s_userData;
  data.store_ = store;
  engine::Prefs& prefs = data.Store();
  data.m_maxLevel = prefs.GetInt(KEY_MAX_LEVEL, 0);
  data.m_currentLevel = prefs.GetInt(KEY_CUR_LEVEL, 0);
  data.m_isSoundOn = prefs.GetInt(KEY_SOUND_ON, 1) > 0;
  data.m_isMusicOn = prefs.GetInt(KEY_MUSIC_ON, 1) > 0;
  return data;
}

engine::Prefs& UserData::Store() const {
  return store_ ? *store_ : engine::Engine::Current().prefs();
}

bool UserData::Save() {
  engine::Prefs& prefs = Store();
  prefs.SetInt(KEY_MAX_LEVEL, m_maxLevel);
  prefs.SetInt(KEY_CUR_LEVEL, m_currentLevel);
  WriteSwitches(prefs);
  return Flush(prefs);
}

bool UserData::SaveSwitches() {
  engine::Prefs& prefs = Store();
  WriteSwitches(prefs);
  return Flush(prefs);
}

void UserData::WriteSwitches(engine::Prefs& prefs) const {
  prefs.SetInt(KEY_SOUND_ON, m_isSoundOn ? 1 : 0);
  prefs.SetInt(KEY_MUSIC_ON, m_isMusicOn ? 1 : 0);
}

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

void UserData::SetCurrentLevel(int value) {
  if (value > MAX_LEVEL - 1) value = MAX_LEVEL - 1;
  m_currentLevel = value;
  if (m_maxLevel < value) m_maxLevel = value;
}

}  // namespace pivot
