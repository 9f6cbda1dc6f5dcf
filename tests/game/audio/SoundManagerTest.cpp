/*
 * Plays effects by index through a sound manager and reads the outcome from its single audio
 * source. SoundFixture starts an engine, loads the user data and gives the manager three clips.
 * The tests then call PlaySFX, directly or through SoundPlayer, and look at which clip the source
 * holds and whether it is playing.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "game/audio/SoundManager.h"
#include "game/base/UserData.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
using gametest::GameTestEngine;

namespace {

engine::AudioClipPtr Tone(const std::string& name, int frames) {
  return engine::AudioClip::Create(name, 1, 48000, std::vector<float>(static_cast<size_t>(frames), 0.5f));
}

struct SoundFixture {
  explicit SoundFixture(const std::string& name) : e(name) {
    UserData::LoadUserData();
    auto node = e.world().CreateNode("Sounds");
    manager = node->AddComponent<SoundManager>();
    manager->m_audioSource = node->AddComponent<engine::AudioSource>();
    manager->m_clips = {Tone("zero", 4800), Tone("one", 4800), Tone("two", 4800)};
  }
  // Declared before manager, so it is destroyed after the reference into its world.
  GameTestEngine e;
  engine::Ref<SoundManager> manager;
};

}  // namespace

TEST(SoundManager, PlaysTheEffectOfTheIdAndCutsOffTheOneBefore) {
  SoundFixture f("sfx_play");
  f.manager->PlaySFX(1);
  f.manager->PlaySFX(2);  // same frame: only the second sounds
  EXPECT_EQ(f.manager->m_audioSource->clip()->name(), "two");
  EXPECT_TRUE(f.manager->m_audioSource->isPlaying());
  EXPECT_EQ(f.e.engine().audio().mixer().activeVoiceCount(), 1u);
}

TEST(SoundManager, IdsOutsideTheTableAndTheSoundSwitchLeaveTheSourceAlone) {
  SoundFixture f("sfx_ignore");
  f.manager->PlaySFX(0);
  // The table holds ids 0 to 2, so 3 is the first past its end and -1 the first below it.
  for (int id : {3, 100, -1}) {
    f.manager->PlaySFX(id);
    EXPECT_EQ(f.manager->m_audioSource->clip()->name(), "zero") << id;
    EXPECT_TRUE(f.manager->m_audioSource->isPlaying()) << id;
  }
  UserData::GetInstance().SetIsSoundOn(false);
  f.manager->PlaySFX(1);
  EXPECT_EQ(f.manager->m_audioSource->clip()->name(), "zero");  // the playing effect goes on
  EXPECT_TRUE(f.manager->m_audioSource->isPlaying());
}

// The player is given no reference to the manager, so it has to reach it by itself.
TEST(SoundPlayer, ForwardsToTheSoundManager) {
  SoundFixture f("sfx_player");
  auto player = f.e.world().CreateNode("Player")->AddComponent<SoundPlayer>();
  player->playSfx(2);
  EXPECT_EQ(f.manager->m_audioSource->clip()->name(), "two");
}
