#include "game/play/DotObject.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Sprite.h"
#include "game/audio/Conductor.h"
#include "game/base/GameWorld.h"
#include "game/fx/GameCamera.h"
#include "game/play/FloorObject.h"
#include "game/play/FloorTemplate.h"
#include "game/play/Game.h"
#include "game/play/TapMark.h"

namespace pivot {
namespace {

// The quarter-turn count of an angle, rounded as SnapAngle rounds.
int QuarterTurns(float angle) { return engine::math::RoundToEvenInt(angle / DotObject::HalfPI); }

}  // namespace

// --- set-up ---------------------------------------------------------------------------------

void DotObject::Awake() {
  if (!spriteRender)
    engine::Log::Error("DotObject on '" + node().name() +
                       "' has no sprite renderer (spriteRender); set it in the dot template, or the "
                       "level's dot sprite cannot be shown");
}

void DotObject::Start() {
  if (ischosen) snappedlastangle = HalfPI;
  tf = &node();
  if (m_isEnableReplay && !m_lastPositions)
    m_lastPositions = std::make_unique<std::array<engine::Vec3, MAX_CACHE_SIZE>>();
}

namespace {

// The level's picture of the dot, drawn at the template dot's size: pictures are painted at any
// resolution, and a dot must stay the size the tiles and the ring are made for.
std::shared_ptr<engine::Sprite> KeepingSize(const std::shared_ptr<engine::Sprite>& picture,
                                            const std::shared_ptr<engine::Sprite>& templateSprite) {
  if (!templateSprite || !picture || picture->rect().width <= 0) return picture;
  const float width = templateSprite->worldSize().x;
  if (width <= 0) return picture;
  engine::Sprite::Params params;
  params.texture = picture->texture();
  params.rect = picture->rect();
  params.pivot = picture->pivot();
  params.pixelsPerUnit = static_cast<float>(picture->rect().width) / width;
  params.name = picture->name();
  return engine::Sprite::Create(params);
}

}  // namespace

void DotObject::Initialize(engine::Ref<Game> game, engine::Ref<DotObject> other, bool isChoosen,
                           bool isOther) {
  otherDot = other;
  m_cacheOtherTransf = nullptr;  // a new partner is looked up afresh
  m_gameRef = game;
  conductor = game ? game->m_conductor : nullptr;
  ischosen = isChoosen;

  // A level that names no dot sprite (or one that could not be loaded) keeps the template's own
  // sprite, so the dot never turns invisible.
  if (game && spriteRender) {
    if (const auto& level = game->Data().levelData) {
      const SpriteRef& wanted = isOther ? level->spriteDotOther : level->spriteDot;
      if (wanted.sprite) spriteRender->SetSprite(KeepingSize(wanted.sprite, spriteRender->sprite()));
    }
  }

  int floorLayer = -1;
  if (auto* physics = world().FindService<engine::Physics2D>()) floorLayer = physics->NameToLayer(kFloorLayerName);
  // Only the low five bits of the index count, as with any 32-bit layer mask.
  layerMask = static_cast<std::int32_t>(1u << (static_cast<unsigned>(floorLayer) & 31u));

  ReportMissingSceneParts();
}

void DotObject::ReportMissingSceneParts() const {
  const std::string who = "DotObject on '" + node().name() + "'";
  if (!m_gameRef) {
    engine::Log::Error(who + " was initialised without a game root; the dot will not move. Pass the "
                             "scene's Game to Initialize");
    return;
  }
  if (!otherDot)
    engine::Log::Error(who + " was initialised without a partner dot; it cannot sweep or switch. Make "
                             "both dots before Game.Initialize");
  if (!conductor)
    engine::Log::Error(who + ": the game root has no music clock (m_conductor); the dot cannot follow "
                             "the music. Set m_conductor in the play scene");
  if (!m_gameRef->gameCamera)
    engine::Log::Error(who + ": the game root has no game camera (gameCamera); camera turns of the "
                             "tiles will be skipped. Set gameCamera in the play scene");
  auto* physics = world().FindService<engine::Physics2D>();
  if (!physics)
    engine::Log::Error(who + ": the world has no 2D physics service; no tile can be found and every "
                             "tap will fail. Add Physics2D to the world");
  else if (physics->NameToLayer(kFloorLayerName) < 0)
    engine::Log::Error(who + ": the physics world has no layer named \"" + std::string(kFloorLayerName) +
                       "\"; no tile can be found and every tap will fail. Add the layer to the "
                       "physics settings");
}

void DotObject::SwitchChosen() {
  m_switchChoosen = true;
  m_switched = false;
  m_hitObject = nullptr;
  m_pressPosition.reset();
  m_laterPresses.clear();
}

void DotObject::SwitchChosenAt(const std::vector<float>& pressPositions) {
  if (pressPositions.empty()) return;
  SwitchChosen();
  m_pressPosition = pressPositions.front();
  m_laterPresses.assign(pressPositions.begin() + 1, pressPositions.end());
}

float DotObject::AngleAt(float position) const {
  if (!m_gameRef || !conductor || !(conductor->Crotchet() > 0)) return angle;
  return snappedlastangle +
         m_gameRef->speed * ((position - conductor->LastHitPosition()) / conductor->Crotchet() * PI);
}

std::optional<float> DotObject::NextTileAngleNear(float near) const {
  if (!m_gameRef || !m_gameRef->World()) return std::nullopt;
  auto* tile = dynamic_cast<FloorObject*>(m_gameRef->World()->GetObject(m_gameRef->CurrentSeqID() + 1).get());
  if (!tile) return std::nullopt;
  constexpr float kTurn = 2 * PI;
  // Where the tile lies from this pivot, as a sweep angle (0 up, clockwise), then the first angle
  // past the sweep's base that points there (a full turn for the way back).
  const engine::Vec3 d = tile->node().position() - Self().position();
  float ahead = std::fmod(std::atan2(d.x, d.y) - snappedlastangle, kTurn);
  if (ahead < 0) ahead += kTurn;
  if (ahead < 1e-3f) ahead += kTurn;
  float target = snappedlastangle + ahead;
  if (near - target > PI) target += kTurn * std::ceil((near - target - PI) / kTurn);
  return target;
}

FailureReason DotObject::FailedTapReason() const {
  const float press = m_pressPosition ? *m_pressPosition : (conductor ? conductor->Position() : 0.f);
  const float pressed = AngleAt(press);
  const float ideal = NextTileAngleNear(pressed).value_or(snappedlastangle + PI);
  // The sweep only ever turns forward (every tile's speed is positive), so a smaller angle is an
  // earlier moment.
  return pressed < ideal ? FailureReason::early : FailureReason::late;
}

// --- per-frame update -----------------------------------------------------------------------

void DotObject::Update() {
  if (!m_switchChoosen) {
    UpdateMovement();
    return;
  }
  UpdateMovement();  // runs the check: nothing has been found yet
  std::vector<float> later = std::move(m_laterPresses);
  m_laterPresses.clear();
  const bool landed = m_hitObject && m_gameRef && conductor && otherDot;
  DoSwitch();
  OnSwitched(m_hitObject.get());
  m_switchChoosen = false;
  m_switched = false;
  m_hitObject = nullptr;
  m_pressPosition.reset();
  // The frame's further taps belong to the new pivot, each at its own moment.
  if (landed && !later.empty() && otherDot && !(m_gameRef && m_gameRef->failed)) otherDot->SwitchChosenAt(later);
}

void DotObject::UpdateMovement() {
  if (m_isReplay) return;
  // A clock that has not loaded its song has no crotchet yet; the sweep waits for it.
  if (ischosen && m_gameRef && conductor && conductor->Crotchet() > 0) {
    // The moving dot is drawn at the picture's position (the visual offset); the switch is
    // judged at the clock's.
    angle = AngleAt(conductor->DrawnPosition());
    SetOthersToAngle();
    angle = AngleAt(conductor->Position());
    // The switch is judged where the moving dot was when the tap was pressed.
    if (m_switchChoosen && !m_switched && m_pressPosition) angle = AngleAt(*m_pressPosition);
  }
  if (m_gameRef && m_gameRef->failed && radius > 0) radius = radius - kShrinkPerUpdate;
  if (radius < 0 && !flashed) {
    flashed = true;
    node().SetActive(false);
    OnStop();
  }
  if (m_switchChoosen && !m_switched) CheckSwitch();
}

engine::Vec3 DotObject::MovingPositionAt(float sweepAngle) const {
  engine::Vec3 position = Self().position();
  position.x += engine::math::Sin(sweepAngle) * radius;
  position.y += engine::math::Cos(sweepAngle) * radius;
  return position;
}

void DotObject::SetOthersToAngle() {
  if (!m_cacheOtherTransf) {
    if (!otherDot) return;
    m_cacheOtherTransf = &otherDot->node();
  }
  const engine::Vec3 position = MovingPositionAt(angle);
  m_cachePosition = position;
  m_cacheOtherTransf->SetPosition(position);
  if (m_isEnableReplay && otherDot) otherDot->storePosition(position);
}

// --- snapping -------------------------------------------------------------------------------

float DotObject::SnapAngle(float angle) { return engine::math::RoundToEven(angle / HalfPI) * HalfPI; }

engine::Vec3 DotObject::CardinalOffset(float snappedangle) {
  // The quarter count goes below zero after more left turns than right ones (each left turn
  // lowers the snapped angle by a quarter turn). A remainder taken with the sign of the count
  // would give those cells no offset, so a well-timed tap on such a left turn would look under
  // the pivot and fail; the remainder is therefore taken in 0..3 (-1 is left, -2 down, ...).
  int r = QuarterTurns(snappedangle) % 4;
  if (r < 0) r += 4;
  switch (r) {
    case 0: return {0, 1, 0};
    case 1: return {1, 0, 0};
    case 2: return {0, -1, 0};
    default: return {-1, 0, 0};
  }
}

engine::Vec3 DotObject::SnappedCardinalDirection(float snappedangle) const {
  return Self().position() + CardinalOffset(snappedangle);
}

void DotObject::SnapToCardinalDirection(float snappedangle) {
  if (!otherDot) return;
  Self().SetPosition(otherDot->Self().position() + CardinalOffset(snappedangle));
}

bool DotObject::SnapToGrid() {
  engine::Vec3 p = Self().position();
  Self().SetPosition({engine::math::RoundToEven(p.x), engine::math::RoundToEven(p.y), 0});
  return true;
}

// --- the switch -----------------------------------------------------------------------------

void DotObject::CheckSwitch() {
  if (!m_gameRef) return;
  engine::Vec3 cell = SnappedCardinalDirection(SnapAngle(angle));
  auto* physics = world().FindService<engine::Physics2D>();
  if (!physics) return;  // reported at Initialize: nothing can be found
  const std::vector<engine::Ref<engine::BoxCollider2D>> colliders =
      physics->OverlapPointAll({cell.x, cell.y}, engine::LayerMask(static_cast<std::uint32_t>(layerMask)));
  const int current = m_gameRef->CurrentSeqID();
  engine::Ref<FloorObject> found;
  for (const auto& collider : colliders) {
    // Anything else on the layer that is not a tile is passed over.
    engine::Ref<FloorObject> tile = collider ? collider->GetComponent<FloorObject>() : nullptr;
    if (!tile) continue;
    if (tile->seqID == current + 1) {
      found = tile;
      break;
    }
    if (tile->seqID == current) {
      OnDamage();
      return;
    }
  }
  if (found) {
    m_switched = true;
    m_hitObject = found;
  }
}

void DotObject::DoSwitch() {
  if (!m_hitObject || !m_gameRef || !conductor || !otherDot) {
    OnDamage();
    return;
  }
  FloorObject& tile = *m_hitObject;
  Game& game = *m_gameRef;
  tile.flashycolor = true;
  tile.SetToRandomSprite();
  game.SetCurrentSeqID(game.CurrentSeqID() + 1);
  snappednextangle = SnapAngle(angle);
  otherDot->snappedlastangle = snappednextangle - PI;
  // The clock takes the hit and measures the new sweep from the moment the old one reached the
  // snapped angle exactly, so an early or late tap does not shift the rhythm; the speed still in
  // force sets that moment.
  const float pressPosition = m_pressPosition.value_or(conductor->Position());
  conductor->RecordHitAt(pressPosition, (snappednextangle - snappedlastangle) / PI, game.speed);
  // The new reference is the ideal moment of this tile: the tap's offset from it, late positive.
  game.tapOffsets.Add(pressPosition, conductor->LastHitPosition());
  // The tile shows where the moving dot was at the press, before it is snapped onto the cell.
  TapMark::Place(tile, MovingPositionAt(angle), static_cast<double>(pressPosition) - conductor->LastHitPosition());
  if (tile.isportal) {
    game.won = true;
    game.leveltogoto = tile.levelnumber;
  }
  game.speed = tile.Speed;
  if (game.gameCamera) game.gameCamera->RotateSmooth(tile.rotatecamera);
  ischosen = false;
  otherDot->ischosen = true;
  otherDot->SnapToCardinalDirection(snappednextangle);
  OnHit(&tile);
}

void DotObject::OnHit(FloorObject* obj) {
  onHit.Raise(this, obj);
  if (obj) obj->OnHit(this);
}

// --- replay ---------------------------------------------------------------------------------

void DotObject::storePosition(engine::Vec3 position) {
  if (!m_lastPositions) return;
  int slot = m_currentPointer + 1;
  if (slot >= MAX_CACHE_SIZE) slot = 0;
  (*m_lastPositions)[static_cast<size_t>(slot)] = position;
  m_currentPointer = slot;
  ++m_storeCounter;
}

void DotObject::ReplayFailStep() {
  m_isReplay = true;
  if (StartRoutine(C_ReplayLastPosition()) == 0) {
    // The routine could not start (the dot's node is inactive): nothing will ever clear the flag,
    // and whoever waits for the replay would wait forever.
    engine::Log::Warning("DotObject on '" + node().name() + "': the replay could not start; it is skipped");
    m_isReplay = false;
  }
}

engine::Routine DotObject::C_ReplayLastPosition() {
  const float stepDelay = kReplayStepDelay;
  if (m_storeCounter < 1 || !m_lastPositions) {
    co_await engine::WaitSeconds(kReplayPause);
  } else {
    int index = 0;
    if (m_storeCounter > MAX_CACHE_SIZE) {
      index = m_currentPointer + 1;
      if (index >= MAX_CACHE_SIZE) index = 0;
    }
    const int count = engine::math::Clamp(m_storeCounter, 0, MAX_CACHE_SIZE);
    co_await engine::WaitSeconds(kReplayPause);
    for (int shown = 0; shown < count; ++shown) {
      Self().SetPosition((*m_lastPositions)[static_cast<size_t>(index)]);
      index = index + 1 >= MAX_CACHE_SIZE ? 0 : index + 1;
      co_await engine::WaitSeconds(stepDelay);
    }
    co_await engine::WaitSeconds(kReplayPause);
  }
  m_isReplay = false;
}

}  // namespace pivot
