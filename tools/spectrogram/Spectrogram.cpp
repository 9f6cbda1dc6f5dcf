/*
 * Turns mono samples into a picture in two passes. For each image column, Render takes a windowed
 * FFT around that moment and RowLevels reduces its bins to one level per plot row, while the
 * loudest level of the whole song is tracked; the second pass colours the levels relative to it.
 * Drawing, RowOf and FrequencyAt share one logarithmic scale, so they agree on which row holds a
 * frequency. The title and time axis are added last.
 */
#include "tools/spectrogram/Spectrogram.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <kiss_fftr.h>

#include "tools/spectrogram/PixelFont.h"

namespace pivot::spectrogram {
namespace {

using Colour = std::array<std::uint8_t, 4>;
constexpr double kPi = 3.14159265358979323846;
constexpr double kSilenceDb = -150;  // a bin this quiet holds no sound at all

// Black through blue, purple, red and orange to pale yellow, for 0 (quiet) to 1 (loudest).
Colour MapColour(double level) {
  static constexpr std::array<std::array<double, 3>, 6> kStops{{
      {0, 0, 0}, {30, 10, 90}, {120, 20, 140}, {210, 50, 60}, {250, 150, 20}, {255, 250, 190}}};
  // Stretches the level over the five gaps between the six stops. Level 0.5 becomes 2.5: stop 2
  // and halfway to stop 3, which gives (165, 35, 100).
  level = std::clamp(level, 0.0, 1.0) * (kStops.size() - 1);
  // At level 1 the position is 5; holding low at 4 keeps low + 1 inside the table, and t becomes
  // 1.
  const size_t low = std::min(static_cast<size_t>(level), kStops.size() - 2);
  const double t = level - static_cast<double>(low);
  Colour colour{0, 0, 0, 255};
  for (size_t i = 0; i < 3; ++i)
    colour[i] = static_cast<std::uint8_t>(std::lround(kStops[low][i] + (kStops[low + 1][i] - kStops[low][i]) * t));
  return colour;
}

// The frequency at a fraction 0 (bottom) to 1 (top) of the plot.
double FrequencyAtFraction(double fraction, const SpectrogramLayout& layout) {
  // Equal steps in fraction multiply the frequency by equal factors: halfway between 30 and 16000
  // Hz lies about 693 Hz.
  return layout.lowestHz * std::pow(layout.highestHz / layout.lowestHz, fraction);
}

// The power spectrum, in decibels, of the window centred on `centre`.
class WindowedFft {
 public:
  // The real FFT needs an even size and yields size / 2 + 1 bins, so 4096 samples give 2049.
  explicit WindowedFft(int size) : size_(size), config_(kiss_fftr_alloc(size, 0, nullptr, nullptr)),
                                   input_(static_cast<size_t>(size)), bins_(static_cast<size_t>(size / 2 + 1)),
                                   window_(static_cast<size_t>(size)) {
    // A Hann window: it fades both ends to zero, since a hard cut would smear a pure tone over
    // many bins.
    for (int i = 0; i < size; ++i)
      window_[static_cast<size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2 * kPi * i / (size - 1)));
  }
  ~WindowedFft() { kiss_fftr_free(config_); }
  WindowedFft(const WindowedFft&) = delete;
  WindowedFft& operator=(const WindowedFft&) = delete;

  // Each call overwrites the shared input_ and bins_ buffers, so one object cannot serve two
  // threads at once.
  std::vector<double> PowerDb(const std::vector<float>& mono, long centre) {
    for (int i = 0; i < size_; ++i) {
      const long at = centre - size_ / 2 + i;
      // Positions before the start or past the end count as silence, so the first and last columns
      // need no special case.
      const float sample = at >= 0 && at < static_cast<long>(mono.size()) ? mono[static_cast<size_t>(at)] : 0.f;
      input_[static_cast<size_t>(i)] = sample * window_[static_cast<size_t>(i)];
    }
    kiss_fftr(config_, input_.data(), bins_.data());
    std::vector<double> db(bins_.size());
    for (size_t k = 0; k < bins_.size(); ++k) {
      const double power = static_cast<double>(bins_[k].r) * bins_[k].r + static_cast<double>(bins_[k].i) * bins_[k].i;
      // The small addend avoids the logarithm of zero. Pure silence comes out at -200 dB, below
      // kSilenceDb, and is therefore painted black.
      db[k] = 10 * std::log10(power + 1e-20);
    }
    return db;
  }

 private:
  int size_;
  kiss_fftr_cfg config_;
  std::vector<float> input_;
  std::vector<kiss_fft_cpx> bins_;
  std::vector<float> window_;
};

// The loudest bin in each plot row's band of frequencies, for one column.
std::vector<double> RowLevels(const std::vector<double>& binsDb, int sampleRate, const SpectrogramLayout& layout) {
  const int rows = layout.plotHeight();
  // The width of one bin: 44100 Hz over 4096 samples is about 10.8 Hz.
  const double binHz = static_cast<double>(sampleRate) / layout.fftSize;
  std::vector<double> levels(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    // Row 0 is the top of the plot, the highest band.
    const double low = FrequencyAtFraction(static_cast<double>(rows - 1 - r) / rows, layout);
    const double high = FrequencyAtFraction(static_cast<double>(rows - r) / rows, layout);
    const long first = std::lround(low / binHz);
    // Low bands can be narrower than a bin. With the default layout at 44100 Hz the bottom row
    // spans about 30 to 30.5 Hz, both ends round to bin 3, and that one bin is still read.
    const long last = std::max(first, std::lround(high / binHz));
    double loudest = -400;
    // Bands above half the sample rate have no bins; they keep -400 and end up black.
    for (long k = first; k <= last && k < static_cast<long>(binsDb.size()); ++k)
      loudest = std::max(loudest, binsDb[static_cast<size_t>(k)]);
    levels[static_cast<size_t>(r)] = loudest;
  }
  return levels;
}

// Does no bounds check, unlike PixelFont's plotting, so callers must pass coordinates inside the
// image.
void SetPixel(engine::RgbaImage& image, int x, int y, Colour colour) {
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
  for (size_t i = 0; i < 4; ++i) image.pixels[at + i] = colour[i];
}

std::string MinutesSeconds(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

// Ticks and labels under the plot, every 10 s (every 30 s for songs over three minutes).
void DrawTimeAxis(engine::RgbaImage& image, double seconds, const SpectrogramLayout& layout) {
  const Colour grey{170, 170, 170, 255};
  const int axisTop = layout.plotTop() + layout.plotHeight();
  const int step = seconds > 180 ? 30 : 10;
  for (int t = 0; t <= seconds; t += step) {
    // Time 0 falls on column 0 and the song's end on column width - 1.
    const int x = static_cast<int>(std::lround(t / seconds * (layout.width - 1)));
    for (int y = axisTop; y < std::min(axisTop + 4, layout.height); ++y) SetPixel(image, x, y, grey);
    const std::string label = MinutesSeconds(t);
    const int labelX = std::clamp(x - PixelFont::Width(label, 2) / 2, 0, layout.width - PixelFont::Width(label, 2));
    PixelFont::Draw(image, labelX, axisTop + 6, label, 2, grey);
  }
}

}  // namespace

double Spectrogram::FrequencyAt(int row, const SpectrogramLayout& layout) {
  const int rows = layout.plotHeight();
  // The added 0.5 aims at the middle of the row's band, so RowOf maps the result back to the same
  // row.
  return FrequencyAtFraction((rows - 1 - (row - layout.plotTop()) + 0.5) / rows, layout);
}

int Spectrogram::RowOf(double hz, const SpectrogramLayout& layout) {
  const int rows = layout.plotHeight();
  const double fraction = std::log(hz / layout.lowestHz) / std::log(layout.highestHz / layout.lowestHz);
  // highestHz itself gives fraction 1 and would land one row above the plot; the clamp puts it,
  // and frequencies beyond either end, on the nearest edge row. hz must be positive for the
  // logarithm.
  const int fromBottom = std::clamp(static_cast<int>(std::floor(fraction * rows)), 0, rows - 1);
  return layout.plotTop() + rows - 1 - fromBottom;
}

engine::RgbaImage Spectrogram::Render(const std::vector<float>& mono, int sampleRate, const std::string& title,
                                      const SpectrogramLayout& layout) {
  engine::RgbaImage image;
  image.width = layout.width;
  image.height = layout.height;
  image.pixels.assign(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height) * 4, 0);
  // Makes the zeroed, transparent pixels opaque black.
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;

  // Every column's levels first, so that the colours are scaled to the loudest moment.
  WindowedFft fft(layout.fftSize);
  std::vector<std::vector<double>> columns;
  double loudest = -400;
  for (int x = 0; x < layout.width; ++x) {
    // Samples the middle of the column's time slice: with 1200 columns and 1,200,000 samples,
    // column 0 is centred on sample 500.
    const long centre = static_cast<long>((x + 0.5) / layout.width * static_cast<double>(mono.size()));
    columns.push_back(RowLevels(fft.PowerDb(mono, centre), sampleRate, layout));
    for (double level : columns.back()) loudest = std::max(loudest, level);
  }
  for (int x = 0; x < layout.width; ++x)
    for (int r = 0; r < layout.plotHeight(); ++r) {
      const double db = columns[static_cast<size_t>(x)][static_cast<size_t>(r)];
      // Digital silence stays black, however quiet the loudest moment is.
      const double level = db < kSilenceDb ? 0 : 1 + (db - loudest) / layout.dynamicRangeDb;
      SetPixel(image, x, layout.plotTop() + r, MapColour(level));
    }

  const Colour white{235, 235, 235, 255};
  const double seconds = sampleRate > 0 ? static_cast<double>(mono.size()) / sampleRate : 0;
  char range[64];
  std::snprintf(range, sizeof range, "  %.0f HZ - %.0f KHZ, LOG", layout.lowestHz, layout.highestHz / 1000);
  // Text at scale 2 is 10 pixels tall, so this centres it in the title strip: (18 - 10) / 2 = 4.
  PixelFont::Draw(image, 4, (layout.titleHeight - 10) / 2, title + range, 2, white);
  if (seconds > 0) DrawTimeAxis(image, seconds, layout);
  return image;
}

}  // namespace pivot::spectrogram
