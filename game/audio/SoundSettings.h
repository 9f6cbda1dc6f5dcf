#pragma once
// The music and sound switches as the player changes them (home options, pause dialog): the
// new value goes into UserData, whose two switches (and nothing else: a level chosen on the home
// screen stays unsaved until play saves it) are saved at once so they are there next time; the music is
// muted or unmuted at once (the music bridge's near-silent volume, or the song's volume), and
// sound effects follow at once because each one asks UserData before it plays.

namespace pivot {

class SoundSettings {
 public:
  // The volume that mutes the music without stopping it, and the song's own volume.
  static constexpr float kMutedMusicVolume = 0.001f;
  static constexpr float kSongVolume = 1.0f;

  static void SetMusicOn(bool on);
  static void SetSoundOn(bool on);
};

}  // namespace pivot
