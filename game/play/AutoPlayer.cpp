#include "game/play/AutoPlayer.h"

#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/core/World.h"
#include "game/audio/Conductor.h"
#include "game/play/DotObject.h"
#include "game/play/FloorObject.h"
#include "game/play/Game.h"
#include "game/play/GameStateManager.h"
#include "game/base/GameWorld.h"

namespace pivot {
namespace {
constexpr float kTwoPi = 2.f * DotObject::PI;
}  // namespace

void AutoPlayer::Update() {
  auto& input = world().Service<engine::Input>();
  if (keyDown_) {
    input.KeyUp(kTapKey);
    keyDown_ = false;
  }
  if (!game || game->failed || game->won) return;
  // Given taps are pressed at their own song time as soon as the song clock runs, so that one
  // made during the count-in reaches the play state then and is ignored there, as a player's
  // early tap is; the ideal taps start with the fourth beat, when taps begin to count.
  const bool tap = tapTimes.empty() ? game->CountDowned() && IdealMomentHasCome()
                                    : SongClockRuns() && NextTapTimeHasCome();
  if (!tap) return;
  input.KeyDown(kTapKey);
  keyDown_ = true;
  ++taps_;
}

bool AutoPlayer::SongClockRuns() const {
  // The play state starts the clock as it is entered; before that there is no song position.
  auto states = game->StateManager();
  return states && states->CurrentStateId() == StateId(Game::State::Play);
}

bool AutoPlayer::NextTapTimeHasCome() {
  auto clock = game->m_conductor;
  if (!clock || nextTap_ >= tapTimes.size()) return false;
  auto* output = world().FindService<engine::AudioOutput>();
  const double dsp = output ? output->dspTime() : 0.0;
  const float position = clock->Clock().PositionAt(dsp, clock->SongData()->multiplier);
  if (position < tapTimes[nextTap_]) return false;
  ++nextTap_;
  return true;
}

bool AutoPlayer::IdealMomentHasCome() const {
  auto pivot = game->ChoosenDot();
  auto clock = game->m_conductor;
  if (!pivot || !pivot->ischosen || !clock || !game->World()) return false;
  const int next = game->CurrentSeqID() + 1;
  if (next >= game->World()->Count() || next == lastTappedSeq_) return false;
  auto* tile = dynamic_cast<FloorObject*>(game->World()->GetObject(next).get());
  if (!tile) return false;
  // Where the next tile lies from the pivot, as a sweep angle (0 up, clockwise).
  engine::Vec3 d = tile->node().position() - pivot->node().position();
  float direction = std::atan2(d.x, d.y);
  if (direction < 0) direction += kTwoPi;
  // The first angle past the sweep's base that points there (a full turn for a way back).
  const float base = pivot->snappedlastangle;
  float ahead = std::fmod(direction - base, kTwoPi);
  if (ahead < 0) ahead += kTwoPi;
  if (ahead < 1e-3f) ahead += kTwoPi;
  float target = base + ahead;
  // This frame's angle, as the pivot will compute it later in the frame.
  auto* output = world().FindService<engine::AudioOutput>();
  const double dsp = output ? output->dspTime() : 0.0;
  const float position = clock->Clock().PositionAt(dsp, clock->SongData()->multiplier);
  const float angle = base + game->speed * ((position - clock->LastHitPosition()) / clock->Crotchet() * DotObject::PI);
  // Before the first switch the sweep may already be past the first ideal moment (taps count only
  // from the fourth beat): aim at the next turn that brings the dot round to the tile.
  const float lateness = angle - DotObject::HalfPI * 0.5f - target;
  if (lateness > 0) target += kTwoPi * std::ceil(lateness / kTwoPi);
  // Tap in the frame closest to the ideal moment: when this frame is at most half a frame's sweep
  // before it.
  const float perFrame = game->speed * (clock->SongData()->multiplier * world().deltaTime() / clock->Crotchet() * DotObject::PI);
  if (angle + perFrame * 0.5f < target) return false;
  const_cast<AutoPlayer*>(this)->lastTappedSeq_ = next;
  return true;
}

}  // namespace pivot
