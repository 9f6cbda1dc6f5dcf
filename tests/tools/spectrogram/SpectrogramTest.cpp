/*
 * Feeds synthetic sounds to Spectrogram and checks where their energy lands in the picture. Tone
 * makes the input, SmallLayout fixes the drawing area, and BrightestRow reads the finished image
 * back into a row that can be compared with RowOf. The mapping between frequency and row is also
 * tested by itself, without an image, and silence covers the black case.
 */
#include "tools/spectrogram/Spectrogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace pivot::spectrogram {
namespace {

constexpr int kRate = 44100;

// A sine at half of full scale; the length is cut to whole samples, so 3 s gives 132300.
std::vector<float> Tone(double hz, double seconds) {
  std::vector<float> mono(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < mono.size(); ++i)
    mono[i] = static_cast<float>(0.5 * std::sin(2 * 3.14159265358979323846 * hz * static_cast<double>(i) / kRate));
  return mono;
}

SpectrogramLayout SmallLayout() {
  SpectrogramLayout layout;
  layout.width = 160;
  layout.height = 140;
  return layout;
}

// The plot row whose pixels are the brightest in all, summed over the columns.
int BrightestRow(const engine::RgbaImage& image, const SpectrogramLayout& layout) {
  int best = -1;
  long bestSum = -1;
  for (int y = layout.plotTop(); y < layout.plotTop() + layout.plotHeight(); ++y) {
    long sum = 0;
    for (int x = 0; x < image.width; ++x) {
      const auto pixel = image.At(x, y);
      sum += pixel[0] + pixel[1] + pixel[2];
    }
    // Strictly greater, so of equally bright rows the topmost is kept; an all-black plot still
    // gives its first row, because bestSum starts below zero.
    if (sum > bestSum) {
      bestSum = sum;
      best = y;
    }
  }
  return best;
}

TEST(Spectrogram, DrawsAToneOnItsOwnRowAsTheBrightest) {
  const SpectrogramLayout layout = SmallLayout();
  for (double hz : {110.0, 440.0, 1000.0, 3520.0, 9000.0}) {
    SCOPED_TRACE(std::to_string(hz) + " Hz");
    const auto image = Spectrogram::Render(Tone(hz, 3.0), kRate, "tone", layout);
    // BrightestRow takes the columns from the image but the rows from the layout, so both sizes
    // must match before it reads pixels.
    ASSERT_EQ(image.width, layout.width);
    ASSERT_EQ(image.height, layout.height);
    EXPECT_NEAR(BrightestRow(image, layout), Spectrogram::RowOf(hz, layout), 1);
  }
}

TEST(Spectrogram, PutsLowFrequenciesAtTheBottomOnALogScale) {
  const SpectrogramLayout layout = SmallLayout();
  EXPECT_EQ(Spectrogram::RowOf(layout.lowestHz, layout), layout.plotTop() + layout.plotHeight() - 1);
  // Just under the upper limit, so the test does not fix which row the limit itself maps to.
  EXPECT_EQ(Spectrogram::RowOf(layout.highestHz * 0.999, layout), layout.plotTop());
  // An octave takes the same number of rows wherever it is.
  EXPECT_NEAR(Spectrogram::RowOf(100, layout) - Spectrogram::RowOf(200, layout),
              Spectrogram::RowOf(2000, layout) - Spectrogram::RowOf(4000, layout), 1);
  for (int row : {layout.plotTop(), layout.plotTop() + 40, layout.plotTop() + layout.plotHeight() - 1})
    EXPECT_EQ(Spectrogram::RowOf(Spectrogram::FrequencyAt(row, layout), layout), row);
}

TEST(Spectrogram, DrawsSilenceBlackAndWritesAPng) {
  const SpectrogramLayout layout = SmallLayout();
  const auto image = Spectrogram::Render(std::vector<float>(kRate, 0.f), kRate, "quiet", layout);
  const auto middle = image.At(layout.width / 2, layout.plotTop() + layout.plotHeight() / 2);
  EXPECT_EQ(middle[0] + middle[1] + middle[2], 0);
  testing::ScratchFolder scratch("spectrogram");
  std::string error;
  ASSERT_TRUE(engine::WritePng(image, scratch.path() / "quiet.png", &error)) << error;
  EXPECT_GT(std::filesystem::file_size(scratch.path() / "quiet.png"), 0u);
}

}  // namespace
}  // namespace pivot::spectrogram
