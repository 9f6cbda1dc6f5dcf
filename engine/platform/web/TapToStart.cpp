/*
 * Covers the page with an overlay, waits for the player's first gesture, and builds the Web Audio
 * graph inside that gesture's handler. The shared state is Module.pivotAudio, which
 * WebAudioOutput.cpp reads too: it sends sample chunks through `post` and takes the count of
 * consumed frames from `played`. Show() comes first, then Started() is polled until true, then
 * ReportAudio() may run. Failures caught here settle the state as well, with the reason kept in
 * `problem`.
 */
#include "engine/platform/web/TapToStart.h"

#include <emscripten.h>

namespace engine {
namespace {

// The worklet's processor: plays the posted chunks (interleaved stereo) from a queue, silence when
// it runs dry, and reports the frames it took from the queue every other render quantum.
EM_JS(void, pivot_tap_to_start_show, (), {
  if (Module.pivotTapScreen) return;
  var processor = [
    "class PivotFeed extends AudioWorkletProcessor {",
    "  constructor() { super(); this.queue = []; this.at = 0; this.played = 0; this.quanta = 0;",
    "    this.port.onmessage = (event) => { this.queue.push(event.data); }; }",
    "  process(inputs, outputs) {",
    "    const left = outputs[0][0], right = outputs[0][1] || left, n = left.length;",
    "    let i = 0;",
    "    while (i < n && this.queue.length) {",
    "      const chunk = this.queue[0], frames = chunk.length >> 1;",
    "      const take = Math.min(n - i, frames - this.at);",
    "      for (let k = 0; k < take; ++k) { left[i + k] = chunk[2 * (this.at + k)]; right[i + k] = chunk[2 * (this.at + k) + 1]; }",
    "      i += take; this.at += take;",
    "      if (this.at === frames) { this.queue.shift(); this.at = 0; }",
    "    }",
    "    this.played += i;",
    "    if ((++this.quanta & 1) === 0) this.port.postMessage(this.played);",
    "    return true;",
    "  }",
    "}",
    "registerProcessor('pivot-feed', PivotFeed);"
  ].join("\n");

  // The same queue on the main thread, for browsers without an AudioWorklet.
  function scriptFeed(audio) {
    // `at` counts the frames already taken from queue[0], so a chunk can span callbacks. With
    // chunks of 600 and 800 frames, a 1024-frame callback takes 600, drops that chunk, takes 424
    // of the next and leaves `at` at 424.
    var queue = [], at = 0;
    var node = audio.context.createScriptProcessor(1024, 0, 2);
    node.onaudioprocess = function(event) {
      var left = event.outputBuffer.getChannelData(0), right = event.outputBuffer.getChannelData(1);
      var n = left.length, i = 0;
      // Silence first: the loop below stops early when the queue runs dry, and the rest of the
      // buffer must not hold stray samples.
      left.fill(0); right.fill(0);
      while (i < n && queue.length) {
        var chunk = queue[0], frames = chunk.length >> 1, take = Math.min(n - i, frames - at);
        for (var k = 0; k < take; ++k) { left[i + k] = chunk[2 * (at + k)]; right[i + k] = chunk[2 * (at + k) + 1]; }
        i += take; at += take;
        if (at === frames) { queue.shift(); at = 0; }
      }
      // Adds the frames taken from the queue, not the silence, because WebAudioOutput's ledger
      // compares this total with what it posted.
      audio.played += i;
    };
    node.connect(audio.context.destination);
    audio.post = function(chunk) { queue.push(chunk); };
    // A non-empty `feed` moves pivot_audio_state() from 1 to 2 and lets Feed() post, so `post` has
    // to be in place before it.
    audio.feed = "script processor";
  }

  function startAudio() {
    // Published before any step that can fail, since Started() and the gesture guard look for this
    // object. Until a feed is connected, `post` discards its chunk.
    var audio = Module.pivotAudio = { context: null, feed: "", played: 0, post: function() {}, settled: false,
                                      problem: "" };
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) { audio.problem = "this browser has no Web Audio"; audio.settled = true; return; }
    try {
      audio.context = new Context({ latencyHint: "interactive" });
    } catch (error) {
      audio.problem = "the audio context could not be made (" + error + ")";
      audio.settled = true;
      return;
    }
    // Called directly in the gesture's handler, not after the module has loaded, because browsers
    // tie permission to start sound to the gesture.
    var resumed = audio.context.resume();
    var fed;
    if (audio.context.audioWorklet && window.AudioWorkletNode) {
      var url = URL.createObjectURL(new Blob([processor], { type: "application/javascript" }));
      fed = audio.context.audioWorklet.addModule(url).then(function() {
        var node = new AudioWorkletNode(audio.context, "pivot-feed", { numberOfInputs: 0, numberOfOutputs: 1,
                                                                      outputChannelCount: [2] });
        // The worklet reports a running total, so it is assigned, not added.
        node.port.onmessage = function(event) { audio.played = event.data; };
        node.connect(audio.context.destination);
        // Transfers the buffer instead of copying it, which detaches `chunk` for the sender. That
        // works because pivot_audio_post slices a fresh array out of the heap for each call.
        audio.post = function(chunk) { node.port.postMessage(chunk, [chunk.buffer]); };
        audio.feed = "audio worklet";
      }).catch(function(error) {
        // Reached when the module fails to load or the node cannot be made. Handling it here
        // leaves `fed` resolved once the fallback is connected.
        console.log("pivot: the audio worklet could not start (" + error + "); using a script processor");
        scriptFeed(audio);
      });
    } else {
      scriptFeed(audio);
      fed = Promise.resolve();
    }
    // The catch turns a rejection into `problem`, so the final step sets `settled` on success and
    // failure alike.
    Promise.all([resumed, fed]).catch(function(error) {
      audio.problem = "the audio could not start (" + error + ")";
    }).then(function() { audio.settled = true; });
  }

  // The home screen's look: its dark blue ground, the white title, an orange button, the tiles' pastels.
  var screen = document.createElement("div");
  screen.id = "pivot-tap-to-start";
  screen.style.cssText = "position:fixed;inset:0;display:flex;flex-direction:column;align-items:center;" +
      "justify-content:center;background:#161824;color:#fff;font-family:'DejaVu Sans',sans-serif;" +
      "cursor:pointer;user-select:none;-webkit-user-select:none;touch-action:none;z-index:10";
  var title = document.createElement("div");
  title.textContent = "PIVOT";
  title.style.cssText = "font-weight:bold;font-size:min(16vh,24vw);line-height:1";
  var button = document.createElement("div");
  button.textContent = "Tap to start";
  button.style.cssText = "margin-top:7vh;padding:2.2vh 7vh;border-radius:2vh;font-weight:bold;" +
      "font-size:min(5vh,8vw);background:linear-gradient(#ec7c4a,#d8693f);box-shadow:0 0.6vh 0 #a85130";
  var tiles = document.createElement("div");
  tiles.style.cssText = "display:flex;gap:1.5vh;margin-top:9vh";
  ["#fde9a4", "#b9dcfb", "#dcd3fb", "#fdbfc3"].forEach(function(colour) {
    var tile = document.createElement("div");
    tile.style.cssText = "width:6vh;height:6vh;border-radius:1vh;background:" + colour;
    tiles.appendChild(tile);
  });
  screen.appendChild(title);
  screen.appendChild(button);
  screen.appendChild(tiles);
  document.body.appendChild(screen);
  Module.pivotTapScreen = screen;

  var events = ["pointerdown", "touchstart", "mousedown", "keydown"];
  function onGesture(event) {
    if (Module.pivotAudio) return;
    event.preventDefault();
    // One tap can raise pointerdown, touchstart and mousedown in turn, so all the listeners go at
    // the first. Removal needs the same capture flag as registration.
    events.forEach(function(name) { window.removeEventListener(name, onGesture, true); });
    startAudio();
    screen.remove();
  }
  events.forEach(function(name) { window.addEventListener(name, onGesture, { capture: true, passive: false }); });
});

EM_JS(int, pivot_tap_to_start_started, (), { return Module.pivotAudio && Module.pivotAudio.settled ? 1 : 0; });

EM_JS(void, pivot_tap_to_start_report, (), {
  var audio = Module.pivotAudio;
  if (!audio.context || audio.problem) {
    console.log("pivot: no sound: " + (audio.problem || "no audio context") +
                "; the game plays in silence (try another browser for sound)");
    return;
  }
  var latency = audio.context.outputLatency || audio.context.baseLatency || 0;
  console.log("pivot: audio started (" + audio.context.sampleRate + " Hz, output latency " +
              Math.round(latency * 1000) + " ms, " + audio.feed + ")");
});

}  // namespace

void TapToStart::Show() {
  // Stays set after the overlay is gone, so a later call neither rebuilds the screen nor logs
  // again.
  static bool shown = false;
  if (shown) return;
  shown = true;
  pivot_tap_to_start_show();
  EM_ASM({ console.log("pivot: tap to start"); });
}

bool TapToStart::Started() { return pivot_tap_to_start_started() != 0; }

void TapToStart::ReportAudio() { pivot_tap_to_start_report(); }

}  // namespace engine
