#pragma once
// ClockStepStats: how a clock moved from one animation frame to the next: the median and the
// largest step, and how many times it went backwards. For the page's console report on its audio
// clock; Record costs one push per frame.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ClockStepStats {
 public:
  // The clock read `seconds` at this frame.
  void Record(double seconds);
  // Steps recorded (one fewer than the frames).
  std::size_t steps() const { return steps_.size(); }
  int backwards() const { return backwards_; }
  // In milliseconds; 0 without steps.
  double medianStepMs() const;
  double maxStepMs() const;
  // "audio clock over N frames: steps median X ms, max Y ms, backwards B".
  std::string Report() const;
  void Clear();

 private:
  std::vector<double> steps_;  // seconds
  double last_ = 0;
  bool started_ = false;
  int backwards_ = 0;
};

}  // namespace engine
