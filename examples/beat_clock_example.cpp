// A beat from the audio clock. Rhythm code measures beats against the DSP clock of the audio
// output (AudioOutput::dspTime(): samples played divided by the output rate), not against the
// frame clock: the frame clock jitters with the frame rate, the sound does not.
//
// - The audio output is a World service: world().FindService<AudioOutput>() finds it on any
//   backend. On the headless backend its clock moves on by each frame's dt in whole samples.
// - At B beats per minute the beat number is dspTime() * B / 60; a new whole number is a beat.
//   A beat lands in the first frame whose clock has reached it, so it is late by less than a
//   frame, and the lateness is known (the clock minus the beat's time) where precision matters.
//
// Here a Metronome at 120 bpm counts the beats of three seconds of frames at 1/60 s and notes the
// frame of each; one beat is half a second, 30 frames. The last line lists what it counted.

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Component.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/runtime/Engine.h"

namespace {

using namespace engine;

class Metronome : public Component {
 public:
  explicit Metronome(double bpm) : bpm_(bpm) {}

  int beats = 0;
  std::string frames;  // the frame of each beat

 protected:
  void Update() override {
    auto* audio = world().FindService<AudioOutput>();
    if (!audio) return;
    const int beat = static_cast<int>(std::floor(audio->dspTime() * bpm_ / 60.0));
    if (beat <= beats) return;
    beats = beat;
    frames += (frames.empty() ? "" : " ") + std::to_string(world().time().frameCount);
  }

 private:
  double bpm_;
};

}  // namespace

int main() {
  Engine engine(std::make_unique<HeadlessPlatform>());
  auto metronome = engine.world().CreateNode("Metronome")->AddComponent<Metronome>(120.0);
  engine.StepFrames(180, 1.f / 60.f);
  std::printf("beat clock: %d beats in %.3f s of sound, at frames %s\n", metronome->beats, engine.audio().dspTime(),
              metronome->frames.c_str());
  return metronome->beats == 6 ? 0 : 1;
}
