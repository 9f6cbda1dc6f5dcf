#pragma once
// TapToStart: the page's "Tap to start" screen. Browsers let a page make sound only after a
// gesture of the player's, so before the game starts the page shows a screen in the game's colours
// with big text; the first touch, click or key makes (and resumes) the page's audio context, with
// the AudioWorklet that WebAudioOutput feeds, and then the game can start.
//
// Everything here happens in the page (an overlay above the canvas and its gesture listeners);
// the game polls Started() once a frame. The audio's set-up finishes asynchronously (the
// worklet's module, the context's resume): Started() is true once it has succeeded or failed.

namespace engine {

class TapToStart {
 public:
  // Shows the screen (once) and listens for the gesture; prints "pivot: tap to start".
  static void Show();
  // The gesture came and the audio is set up (or has failed and the game plays in silence).
  static bool Started();
  // "pivot: audio started (<rate> Hz, output latency N ms)" or why there is no sound.
  static void ReportAudio();
};

}  // namespace engine
