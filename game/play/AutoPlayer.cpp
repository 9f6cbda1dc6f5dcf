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
  if (tapTimes.empty()) {
    if (!game->CountDowned()) return;
    if (auto due = IdealTapDue()) Press(input, WithinTheMissRule(game->m_conductor->DspAtPosition(*due)));
    return;
  }
  if (!SongClockRuns()) return;
  for (float position : GivenTapsDue()) Press(input, game->m_conductor->DspAtPosition(position));
}

double AutoPlayer::WithinTheMissRule(double dsp) const {
  // A whole turn at the slowest speed lasts exactly as long as the miss rule allows, so its ideal
  // moment ties with the rule's limit; rounding must not put the tap past it.
  const Conductor& clock = *game->m_conductor;
  const float limit = (2.f * clock.Crotchet()) / game->speed;
  if (game->CurrentSeqID() < 1) return dsp;  // no switch has landed: the rule measures from none
  for (int step = 0; step < 64 && clock.PositionAtDsp(dsp) - clock.ActualLastHit() > limit; ++step) dsp -= 1e-6;
  return dsp;
}

float AutoPlayer::LatestAllowedPosition(const Game& game, float ideal) {
  const Conductor& clock = *game.m_conductor;
  const float limit = (2.f * clock.Crotchet()) / game.speed;
  if (game.CurrentSeqID() < 1 || !(ideal - clock.ActualLastHit() > limit)) return ideal;
  float latest = clock.ActualLastHit() + limit;
  while (latest - clock.ActualLastHit() > limit) latest = std::nextafter(latest, -1e30f);
  return latest;
}

void AutoPlayer::Press(engine::Input& input, double dsp) {
  // A second press in one frame is a new press: the key goes up in between.
  if (keyDown_) input.KeyUp(kTapKey);
  input.KeyDown(kTapKey, dsp);
  keyDown_ = true;
  ++taps_;
}

bool AutoPlayer::SongClockRuns() const {
  // The play state starts the clock as it is entered; before that there is no song position.
  auto states = game->StateManager();
  return states && states->CurrentStateId() == StateId(Game::State::Play);
}

float AutoPlayer::FramePosition() const {
  auto* output = world().FindService<engine::AudioOutput>();
  const double dsp = output ? output->dspTime() : 0.0;
  return game->m_conductor->PositionAtDsp(dsp);
}

std::vector<float> AutoPlayer::GivenTapsDue() {
  std::vector<float> due;
  if (!game->m_conductor) return due;
  const float now = FramePosition();
  while (nextTap_ < tapTimes.size() && now >= tapTimes[nextTap_]) due.push_back(tapTimes[nextTap_++]);
  return due;
}

std::optional<float> AutoPlayer::IdealTapDue() {
  const int next = game->CurrentSeqID() + 1;
  if (next == lastTappedSeq_) return std::nullopt;
  const float now = FramePosition();
  const std::optional<float> ideal = NextIdealPosition(*game, now);
  // The tap is pressed at the first frame at or after its moment, stamped with that moment.
  if (!ideal || now < *ideal) return std::nullopt;
  lastTappedSeq_ = next;
  return ideal;
}

std::optional<float> AutoPlayer::NextIdealPosition(const Game& game, float now) {
  auto pivot = game.ChoosenDot();
  auto clock = game.m_conductor;
  if (!pivot || !pivot->ischosen || !clock || !game.World() || !(clock->Crotchet() > 0)) return std::nullopt;
  const int next = game.CurrentSeqID() + 1;
  if (next >= game.World()->Count()) return std::nullopt;
  auto* tile = dynamic_cast<FloorObject*>(game.World()->GetObject(next).get());
  if (!tile) return std::nullopt;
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
  const float angle = pivot->AngleAt(now);
  // Before the first switch the sweep may already be past the first ideal moment (taps count only
  // from the fourth beat): aim at the next turn that brings the dot round to the tile.
  const float lateness = angle - DotObject::HalfPI * 0.5f - target;
  if (lateness > 0) target += kTwoPi * std::ceil(lateness / kTwoPi);
  // The moment the sweep reaches the target.
  return LatestAllowedPosition(
      game, clock->LastHitPosition() + (target - base) / (game.speed * DotObject::PI) * clock->Crotchet());
}

}  // namespace pivot
