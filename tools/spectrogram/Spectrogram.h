#pragma once
// Spectrogram: a song drawn as a picture: time left to right, frequency on a log scale bottom to
// top, loudness as colour (dark to bright over the top `dynamicRangeDb` decibels), with the song's
// name above and a time axis below.

#include <string>
#include <vector>

#include "engine/render/PngWriter.h"

namespace pivot::spectrogram {

struct SpectrogramLayout {
  int width = 1200;
  int height = 400;
  int titleHeight = 18;   // rows above the plot, for the name
  int axisHeight = 18;    // rows below the plot, for the time axis
  double lowestHz = 30;
  double highestHz = 16000;
  int fftSize = 4096;
  double dynamicRangeDb = 80;

  int plotTop() const { return titleHeight; }
  int plotHeight() const { return height - titleHeight - axisHeight; }
};

class Spectrogram {
 public:
  // `mono` at `sampleRate`; an empty song gives a black plot.
  static engine::RgbaImage Render(const std::vector<float>& mono, int sampleRate, const std::string& title,
                                  const SpectrogramLayout& layout);
  // The image row whose band holds `hz`.
  static int RowOf(double hz, const SpectrogramLayout& layout);
  // The frequency at the middle of image row `row` of the plot.
  static double FrequencyAt(int row, const SpectrogramLayout& layout);
};

}  // namespace pivot::spectrogram
