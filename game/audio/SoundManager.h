#pragma once
// SoundManager: plays the short sound effects (tile sounds) through one audio source. An effect
// is named by its index in the clip table set with the scene; a new effect cuts off the one
// before. The stored sound switch silences them, read at every call.

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/base/MonoSingleton.h"

namespace pivot {

class SoundManager : public MonoSingleton<SoundManager> {
 public:
  // Plays effect `id`; ids outside the table (including the -1 that marks a silent tile) do
  // nothing.
  void PlaySFX(int id);

  std::vector<engine::AudioClipPtr> m_clips;    // set with the scene
  engine::Ref<engine::AudioSource> m_audioSource;  // set with the scene
};

// Forwards to the SoundManager, for scene objects that play an effect.
class SoundPlayer : public engine::Component {
 public:
  void playSfx(int id);
};

}  // namespace pivot
