/*
 * Plays one effect at a time on a shared source, once the sound switch, the index, the source and
 * the clip have all passed their checks.
 */
#include "game/audio/SoundManager.h"

#include "game/base/UserData.h"

namespace pivot {

void SoundManager::PlaySFX(int id) {
  if (!UserData::GetInstance().IsSoundOn()) return;
  if (id < 0 || static_cast<size_t>(id) >= m_clips.size()) return;
  if (!m_audioSource || !m_clips[static_cast<size_t>(id)]) return;
  m_audioSource->Stop();
  m_audioSource->SetClip(m_clips[static_cast<size_t>(id)]);
  m_audioSource->Play();
}

void SoundPlayer::playSfx(int id) { SoundManager::Instance(world())->PlaySFX(id); }

}  // namespace pivot
