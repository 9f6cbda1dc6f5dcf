#pragma once
// QueuedFrameLedger: the accounting of a feed of sample frames mixed on one side and played on the
// other (the page's main thread mixes chunks and posts them to the audio thread's ring, which says
// now and then how many frames it has played).
//
// FramesToMix says how many frames to mix now so that about `aheadFrames` are queued ahead of the
// player, in whole chunks; Posted counts what was sent; OnPlayedReport takes the player's running
// count, which never goes down and never passes what was posted (a report out of order or past the
// posts is clamped). A player that ran dry is not owed the silence it played: it counts only the
// frames it took from the ring.

#include <cstdint>

namespace engine {

class QueuedFrameLedger {
 public:
  // `chunkFrames`: the mixing granularity (a Web Audio render quantum is 128 frames); at least 1.
  explicit QueuedFrameLedger(int chunkFrames = 128);

  // Frames to mix now to bring the queue up to at least `aheadFrames`, a whole number of chunks
  // (0 when enough is queued).
  std::int64_t FramesToMix(std::int64_t aheadFrames) const;
  void Posted(std::int64_t frames);
  void OnPlayedReport(std::int64_t playedTotal);

  std::int64_t posted() const { return posted_; }
  std::int64_t played() const { return played_; }
  std::int64_t queued() const { return posted_ - played_; }
  int chunkFrames() const { return chunkFrames_; }

 private:
  int chunkFrames_;
  std::int64_t posted_ = 0;
  std::int64_t played_ = 0;
};

}  // namespace engine
