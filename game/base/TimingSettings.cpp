/*
 * Moves one audio device's two offsets between memory and a preferences store, under keys built
 * from the device's name. Load takes what the store holds, the setters change the values in
 * memory, and Save must follow for a change to outlast the object. Stored and new values are held
 * to the same limit; a setter checks before it assigns, so a refusal leaves the old value in
 * place.
 */
#include "game/base/TimingSettings.h"

#include <cmath>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "engine/runtime/Engine.h"
#include "game/base/Calibration.h"

namespace pivot {
namespace {

constexpr size_t kMaxDeviceKeyLength = 64;

// Plain ASCII ranges keep the key independent of the locale; each byte of a multi-byte UTF-8
// character turns into its own '_'.
bool KeepsInKey(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_';
}

bool Usable(int ms) { return ms >= -TimingSettings::kMaxOffsetMs && ms <= TimingSettings::kMaxOffsetMs; }

}  // namespace

std::string TimingSettings::DeviceKey(std::string_view deviceName) {
  std::string key;
  // "P (2)" becomes "P__2_". Names that differ only in replaced characters, or past the 64th byte,
  // share a key.
  for (char c : deviceName.substr(0, kMaxDeviceKeyLength)) key += KeepsInKey(c) ? c : '_';
  // Also true for an empty key, so a device without a name gets "default" too.
  if (key.find_first_not_of('_') == std::string::npos) return "default";
  return key;
}

std::string TimingSettings::InputOffsetKey(std::string_view deviceName) {
  return kInputKeyPrefix + DeviceKey(deviceName);
}

std::string TimingSettings::VisualOffsetKey(std::string_view deviceName) {
  return kVisualKeyPrefix + DeviceKey(deviceName);
}

std::optional<std::string> TimingSettings::CheckOffsetMs(double ms) {
  // Both ends are allowed: 500 passes, while 500.4 is refused and not rounded down.
  if (std::isfinite(ms) && std::fabs(ms) <= kMaxOffsetMs) return std::nullopt;
  return "an offset must lie between -" + std::to_string(kMaxOffsetMs) + " and " + std::to_string(kMaxOffsetMs) +
         " ms; the old offset is kept";
}

TimingSettings TimingSettings::Load(const engine::Prefs& store, std::string deviceName) {
  TimingSettings settings;
  settings.deviceName_ = std::move(deviceName);
  const std::string inputKey = InputOffsetKey(settings.deviceName_);
  const std::string visualKey = VisualOffsetKey(settings.deviceName_);
  // Goes by the presence of the keys, not their values: one key is enough to make the device
  // known, even if its value is unusable.
  settings.newDevice_ = !store.HasKey(inputKey) && !store.HasKey(visualKey);
  std::string unusable;
  // Leaves the default 0 in place when the key is absent or its value out of range, and gathers
  // the latter so that one warning covers both keys.
  auto read = [&](const std::string& key, int* into) {
    if (!store.HasKey(key)) return;
    const int stored = store.GetInt(key, 0);
    if (Usable(stored)) {
      *into = stored;
    } else {
      unusable += (unusable.empty() ? "" : ", ") + key + "=" + std::to_string(stored);
    }
  };
  read(inputKey, &settings.inputOffsetMs_);
  read(visualKey, &settings.visualOffsetMs_);
  if (!unusable.empty())
    engine::Log::Warning("TimingSettings: stored offset outside -" + std::to_string(kMaxOffsetMs) + ".." +
                         std::to_string(kMaxOffsetMs) + " ms (" + unusable +
                         "); using 0 ms instead: calibrate again in the options to set it");
  return settings;
}

std::string TimingSettings::RunningDeviceName() {
  engine::Engine* running = engine::Engine::TryCurrent();
  if (!running) return "none";
  const engine::AudioOutput* output = running->world().FindService<engine::AudioOutput>();
  // An Engine without an audio output service gives the same name as no Engine at all.
  return output ? output->deviceName() : "none";
}

TimingSettings TimingSettings::ForRunningEngine() {
  engine::Engine* running = engine::Engine::TryCurrent();
  if (!running) {
    TimingSettings defaults;
    defaults.deviceName_ = "none";
    return defaults;
  }
  return Load(running->prefs(), RunningDeviceName());
}

std::optional<std::string> TimingSettings::SetInputOffsetMs(int ms) {
  if (auto refusal = CheckOffsetMs(ms)) return "input " + *refusal;
  inputOffsetMs_ = ms;
  return std::nullopt;
}

std::optional<std::string> TimingSettings::SetVisualOffsetMs(int ms) {
  if (auto refusal = CheckOffsetMs(ms)) return "visual " + *refusal;
  visualOffsetMs_ = ms;
  return std::nullopt;
}

std::optional<std::string> TimingSettings::UseCalibration(const Calibration& calibration) {
  if (!calibration.accepted()) return calibration.refusal() + "; the old offset is kept";
  const double ms = *calibration.offsetMs();
  // Checked before rounding, so the conversion to int stays in range and the setter below cannot
  // refuse the result.
  if (auto refusal = CheckOffsetMs(ms)) return "the calibrated " + *refusal;
  return SetInputOffsetMs(static_cast<int>(std::lround(ms)));
}

bool TimingSettings::Save(engine::Prefs& store) const {
  // Both keys are written even if one offset changed, so the next load finds the device known.
  store.SetInt(InputOffsetKey(deviceName_), inputOffsetMs_);
  store.SetInt(VisualOffsetKey(deviceName_), visualOffsetMs_);
  return store.Save();
}

}  // namespace pivot
