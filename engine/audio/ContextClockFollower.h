#pragma once
// ContextClockFollower: the DSP clock of an audio context that is read now and then (the browser's
// AudioContext): between two reads it moves on with the page's clock, and it never runs backwards.
//
// Each Observe gives the context's time of the sound heard at a page moment. Read at a later page
// moment adds the page time since that observation, but at most kMaxAheadSeconds: a context that
// stops delivering (a stalled device, a suspended context) holds the clock near its last reading
// instead of letting it run on. A reading behind a value already given (the page clock ran a
// little fast since the last observation) holds the clock where it stood until the context catches
// up. While paused the clock stands still; after a resume it continues from the context's time.
// Page moments are milliseconds, context times seconds.

namespace engine {

class ContextClockFollower {
 public:
  // How far past its last observation the clock may run on the page's clock alone.
  static constexpr double kMaxAheadSeconds = 0.1;

  // The context played the sound of `contextSeconds` at page moment `pageMs`. A reading with a
  // non-finite value is ignored.
  void Observe(double contextSeconds, double pageMs);
  // Seconds of the clock at page moment `pageMs`: never less than any value returned before.
  double Read(double pageMs);
  // The last value Read returned (0 before the first).
  double lastRead() const { return lastRead_; }
  bool observed() const { return observed_; }

  void Pause(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

 private:
  double contextSeconds_ = 0;
  double pageMs_ = 0;
  double lastRead_ = 0;
  bool observed_ = false;
  bool paused_ = false;
};

}  // namespace engine
