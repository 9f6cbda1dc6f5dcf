#pragma once
// TimingSettings: the player's timing offsets for one audio output device, kept with the player's
// options in the preferences store: the input offset (the player's own latency, taken off every
// tap's press moment before it is judged) and the visual offset (how far the picture is moved
// against the sound), in whole milliseconds, positive for late. Each device has its own keys
// ("input_offset_ms@<device>", "visual_offset_ms@<device>", the name made safe for a key), since
// each device (speakers, wireless headphones) has a latency of its own; a device the store does
// not know starts from 0 and is flagged as new.
//
// A stored value outside -500..500 ms is not used: the default 0 instead, with one warning naming
// the key. A new value outside that range is refused with a message, and the old one kept. Only
// Save writes, and only these two keys: the store's other keys keep their values.

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Prefs;
}

namespace pivot {

class Calibration;

class TimingSettings {
 public:
  static constexpr int kMaxOffsetMs = 500;
  static constexpr const char* kInputKeyPrefix = "input_offset_ms@";
  static constexpr const char* kVisualKeyPrefix = "visual_offset_ms@";

  // The device's name as it appears in a key: letters, digits, '.', '-' and '_' kept, anything
  // else '_', at most 64 characters; "default" when nothing is left.
  static std::string DeviceKey(std::string_view deviceName);
  static std::string InputOffsetKey(std::string_view deviceName);
  static std::string VisualOffsetKey(std::string_view deviceName);
  // The refusal for an offset outside -500..500 ms (or not finite); none when it can be used.
  static std::optional<std::string> CheckOffsetMs(double ms);

  // The settings of `deviceName` as `store` holds them.
  static TimingSettings Load(const engine::Prefs& store, std::string deviceName);
  // The settings of the running Engine's audio output device, from its preferences; the defaults
  // when no Engine runs.
  static TimingSettings ForRunningEngine();
  // The name of the running Engine's audio output device ("none" without one).
  static std::string RunningDeviceName();

  const std::string& deviceName() const { return deviceName_; }
  // Whether the store had no offsets for this device (so they are the defaults).
  bool isNewDevice() const { return newDevice_; }
  int inputOffsetMs() const { return inputOffsetMs_; }
  int visualOffsetMs() const { return visualOffsetMs_; }
  double inputOffsetSeconds() const { return inputOffsetMs_ / 1000.0; }

  // Each returns the refusal and keeps the old value when `ms` is outside -500..500.
  std::optional<std::string> SetInputOffsetMs(int ms);
  std::optional<std::string> SetVisualOffsetMs(int ms);
  // Takes an accepted calibration's offset (rounded to whole ms) as the input offset; a refused
  // calibration gives its refusal and changes nothing.
  std::optional<std::string> UseCalibration(const Calibration& calibration);

  // Writes this device's two keys, then asks the store to write its file; whether it holds them.
  bool Save(engine::Prefs& store) const;

 private:
  std::string deviceName_;
  bool newDevice_ = true;
  int inputOffsetMs_ = 0;
  int visualOffsetMs_ = 0;
};

}  // namespace pivot
