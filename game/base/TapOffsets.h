#pragma once
// TapOffsets: how early or late the landed taps of one attempt were, each the moment the tap was
// pressed minus the ideal moment (when the moving dot was exactly over the tile), in seconds,
// positive for late; with their mean and spread in milliseconds.

#include <vector>

namespace pivot {

class TapOffsets {
 public:
  // A tap pressed at song position `pressed` landed on a tile whose ideal moment was `ideal`.
  void Add(double pressed, double ideal) {
    offsets_.push_back(pressed - ideal);
    idealMoments_.push_back(ideal);
  }
  void Clear() {
    offsets_.clear();
    idealMoments_.clear();
  }
  int count() const { return static_cast<int>(offsets_.size()); }
  // Each landed tap's offset in seconds, and its tile's ideal moment (song seconds), in order.
  const std::vector<double>& seconds() const { return offsets_; }
  const std::vector<double>& idealMoments() const { return idealMoments_; }
  // The mean offset in milliseconds; 0 with no taps.
  double MeanMs() const;
  // The standard deviation of the offsets (of the population) in milliseconds; 0 with fewer than two.
  double SpreadMs() const;
  // The mean of the offsets' sizes (early and late alike) in milliseconds: how far from the ideal
  // moments the taps were on the whole; 0 with no taps.
  double MeanAbsoluteMs() const;

 private:
  std::vector<double> offsets_;
  std::vector<double> idealMoments_;
};

}  // namespace pivot
