/*
 * Plays keyed animation clips on a small dialog and checks the values they write, the frame in
 * which they end and what happens when they are interrupted, paused or faulty. A clip gathers keys
 * into tracks by node path and property, where the empty path means the animator's own node. The
 * animator takes clips with AddClip, starts one by name with Play, which writes the first values
 * at once, and moves it on with each frame. DialogScene notes every finished clip with its frame
 * number, so a test can tie an end to one exact frame. The last part checks the ready-made pop and
 * fade clips in the same way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiAnimator.h"
#include "engine/ui/UiClipPresets.h"
#include "tests/engine/ui/UiHarness.h"

namespace engine {
namespace {

using testing_ui::UiHarness;

// A dialog that pops open (scale 0.5 -> 1, fade in, its box sliding up) and shrinks away.
struct DialogScene : UiHarness {
  DialogScene() {
    dialog = Element("dialog", {0.5f, 0.5f}, {0, 0}, {800, 600});
    // Opacity is written to a Panel on the animated node, so the dialog needs one for its fade.
    // The box has none, which a later test relies on.
    panel = dialog->AddComponent<Panel>();
    box = Element("Box", {0.5f, 0.5f}, {0, 0}, {700, 500}, dialog.get());
    animator = dialog->AddComponent<UiAnimator>();
    UiAnimationClip open("open");
    // An ease given with a key shapes the way from that key to the next. Only the box's position
    // is eased here; the other tracks run straight. The clip gets no length of its own, so it
    // lasts until its last key at 0.2 s.
    open.AddKey("", UiProperty::Scale, 0, 0.5f)
        .AddKey("", UiProperty::Scale, 0.2f, 1)
        .AddKey("", UiProperty::Opacity, 0, 0)
        .AddKey("", UiProperty::Opacity, 0.1f, 1)
        .AddKey("Box", UiProperty::PositionY, 0, -100, Ease::OutQuad)
        .AddKey("Box", UiProperty::PositionY, 0.2f, 0)
        .AddKey("Box", UiProperty::Rotation, 0, 10)
        .AddKey("Box", UiProperty::Rotation, 0.2f, 0);
    animator->AddClip(open);
    // The clip runs 0.1 s past its last key at 0.3 s, and the scale stays at 0 for that time.
    UiAnimationClip close("close", 0.4f);
    close.AddKey("", UiProperty::Scale, 0, 1).AddKey("", UiProperty::Scale, 0.3f, 0);
    animator->AddClip(close);
    animator->onClipFinished.Join([this](const std::string& name) {
      // The frame number is added to the name, so "open@5" means that the clip ended in the fifth
      // frame of the world.
      finished.push_back(name + "@" + std::to_string(world.time().frameCount));
    });
  }
  Ref<Node> dialog;
  Ref<Panel> panel;
  Ref<Node> box;
  Ref<UiAnimator> animator;
  std::vector<std::string> finished;
};

TEST(UiAnimatorTest, ClipValuesAtExactTimes) {
  DialogScene s;
  s.Frame(0.05f);  // frame 1
  ASSERT_TRUE(s.animator->Play("open"));
  // Play puts the first values on at once.
  EXPECT_EQ(s.dialog->localScale().x, 0.5f);
  EXPECT_EQ(s.panel->alpha(), 0);
  EXPECT_EQ(s.box->localPosition().y, -100);

  // Values after each 0.05 s frame, a quarter of the 0.2 s clip. The opacity has only 0.1 s to
  // run, so it is at 0.5 after one frame and then holds 1. The box's rotation falls in a straight
  // line by 2.5 a frame.
  struct Expect {
    float scale, alpha, boxY, boxRotation;
  };
  // OutQuad on the box: 1 - (1 - t)^2 of the way at t = 0.25, 0.5, 0.75, 1.
  const Expect expected[] = {{0.625f, 0.5f, -100 + 100 * 0.4375f, 7.5f},
                             {0.75f, 1, -100 + 100 * 0.75f, 5},
                             {0.875f, 1, -100 + 100 * 0.9375f, 2.5f},
                             {1, 1, 0, 0}};
  for (const Expect& e : expected) {
    s.Frame(0.05f);
    EXPECT_NEAR(s.dialog->localScale().x, e.scale, 1e-5f);
    EXPECT_NEAR(s.dialog->localScale().y, e.scale, 1e-5f);
    EXPECT_NEAR(s.panel->alpha(), e.alpha, 1e-5f);
    EXPECT_NEAR(s.box->localPosition().y, e.boxY, 1e-4f);
    EXPECT_NEAR(s.box->localEulerAngles().z, e.boxRotation, 1e-4f);
  }
  EXPECT_FALSE(s.animator->isPlaying());
  EXPECT_EQ(s.finished, std::vector<std::string>{"open@5"});
  s.Frames(3);
  EXPECT_EQ(s.finished.size(), 1u) << "the end is raised once";
}

TEST(UiAnimatorTest, TheEndComesInTheFrameADelayedCallOfTheClipLengthDoes) {
  DialogScene s;
  s.Frames(2, 0.1f);
  // As a dialog's close does: start the clip, and deactivate after its length.
  std::vector<std::string> journal;
  // This is a second listener; the scene's own one keeps recording as well.
  s.animator->onClipFinished.Join([&](const std::string& name) { journal.push_back("end " + name); });
  s.Frame(0.1f);
  s.animator->Play("close");
  const float length = s.animator->ClipLength("close");
  EXPECT_FLOAT_EQ(length, 0.4f) << "the explicit length outlasts the last key";
  // The delay equals the clip's length, so both fall due in the same frame. The order matters: an
  // inactive node's animator stands still, so if the deactivation came first the end would not be
  // raised.
  s.world.routines().Invoke([&] { journal.push_back("deactivate"); }, length);
  for (int frame = 0; frame < 3; ++frame) s.Frame(0.1f);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(s.animator->isPlaying());
  EXPECT_EQ(s.dialog->localScale().x, 0) << "the last key is held until the clip's length";
  // Play came after frame 3, so this fourth step of 0.1 s is frame 7 and completes the 0.4 s.
  s.Frame(0.1f);
  EXPECT_EQ(journal, (std::vector<std::string>{"end close", "deactivate"}));
  EXPECT_EQ(s.finished, std::vector<std::string>{"close@7"});
}

TEST(UiAnimatorTest, PlayingAgainRestartsAndAnInterruptedClipRaisesNothing) {
  DialogScene s;
  s.animator->Play("open");
  s.Frames(2);
  EXPECT_TRUE(s.animator->IsPlaying("open"));
  s.animator->Play("close");
  EXPECT_EQ(s.dialog->localScale().x, 1) << "the close clip's first key";
  // Playing the running clip again starts it over instead of stacking a second run. Eight frames
  // of 0.05 s then end it once, at frame 10, and the interrupted "open" is missing from the list.
  s.animator->Play("close");
  s.Frames(8);
  EXPECT_EQ(s.finished, std::vector<std::string>{"close@10"});

  s.animator->Play("open");
  s.Frame();
  // Stopping leaves the values as they are and raises no end, so the count below is still the one
  // from "close".
  s.animator->Stop();
  const float scale = s.dialog->localScale().x;
  s.Frames(5);
  EXPECT_EQ(s.dialog->localScale().x, scale) << "stopped where it was";
  EXPECT_EQ(s.finished.size(), 1u);
}

TEST(UiAnimatorTest, APausedAnimatorResumesWhereItWas) {
  DialogScene s;
  s.animator->Play("open");
  s.Frame();
  s.dialog->SetActive(false);
  // Half a second passes without the clip moving. Afterwards it needs only the remaining 0.15 s,
  // frames 12 to 14, which is where the end is expected.
  s.Frames(10);
  EXPECT_NEAR(s.animator->time(), 0.05f, 1e-6f);
  s.dialog->SetActive(true);
  s.Frames(3);
  EXPECT_EQ(s.finished, std::vector<std::string>{"open@14"});
}

TEST(UiAnimatorTest, ALoopingClipWrapsAndNeverEnds) {
  DialogScene s;
  UiAnimationClip pulse("pulse");
  pulse.AddKey("Box", UiProperty::ScaleX, 0, 1).AddKey("Box", UiProperty::ScaleX, 0.2f, 2);
  pulse.SetLoop(true);
  s.animator->AddClip(pulse);
  s.animator->Play("pulse");
  s.Frames(5);  // 0.25 s: a quarter into the second round
  // 0.25 s less one round of 0.2 s leaves 0.05 s, a quarter of the way from 1 to 2.
  EXPECT_NEAR(s.box->localScale().x, 1.25f, 1e-4f);
  EXPECT_EQ(s.box->localScale().y, 1) << "only x is animated";
  EXPECT_TRUE(s.animator->isPlaying());
  EXPECT_TRUE(s.finished.empty());
}

TEST(UiAnimatorTest, BadClipsAndTracksAreReportedAndSkipped) {
  DialogScene s;
  LogCapture log;
  EXPECT_FALSE(s.animator->Play("shake"));
  EXPECT_TRUE(log.Has(LogLevel::Warning, "UiAnimator on 'dialog': no clip named 'shake'; its clips are: open, close"));
  EXPECT_EQ(s.animator->ClipLength("shake"), 0);
  EXPECT_FALSE(s.animator->isPlaying());

  UiAnimationClip broken("broken");
  // Three faults beside one good track: a path that leads to no node, an opacity on a node without
  // a Panel, and a key before time 0.
  broken.AddKey("Nope", UiProperty::PositionX, 0, 5)
      .AddKey("Box", UiProperty::Opacity, 0, 0.5f)
      .AddKey("", UiProperty::ScaleX, 0, 3)
      .AddKey("", UiProperty::ScaleX, -1, 9);
  // The negative time is reported while the key is being added, before an animator has the clip.
  // The other two faults depend on the node tree, which the clip alone does not know.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "key at -1 s on '' scale x ignored"));
  s.animator->AddClip(broken);
  EXPECT_TRUE(s.animator->Play("broken"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "animates 'Nope', which is not a node under it"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "fades 'Box', which has no Panel"));
  EXPECT_EQ(s.dialog->localScale().x, 3) << "the good track still plays";
  s.Frame();
  EXPECT_EQ(s.finished.size(), 1u) << "a clip of length 0 ends in the next frame";
}

TEST(UiAnimationClipTest, SamplesHoldTheEndsAndKeysStayInOrder) {
  UiAnimationClip clip("c");
  // The keys are added late one first, and the same time is then used twice. The track must sort
  // them by time and keep one key for each time.
  clip.AddKey("", UiProperty::Opacity, 0.5f, 1).AddKey("", UiProperty::Opacity, 0.1f, 0);
  clip.AddKey("", UiProperty::Opacity, 0.5f, 0.8f);  // replaces the key at 0.5
  const UiAnimationTrack& track = clip.tracks().front();
  ASSERT_EQ(track.keys.size(), 2u);
  EXPECT_EQ(track.Sample(0), 0);
  // Halfway between the keys at 0.1 and 0.5, so half of 0.8. Before the first key and after the
  // last one the nearest key's value holds.
  EXPECT_NEAR(track.Sample(0.3f), 0.4f, 1e-6f);
  EXPECT_FLOAT_EQ(track.Sample(2), 0.8f);
  EXPECT_FLOAT_EQ(clip.length(), 0.5f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(UiClipPresetsTest, ADialogPopsInAndOutOverTheGivenLengths) {
  testing_ui::UiHarness h;
  auto dialog = h.Element("dialog", {0.5f, 0.5f}, {0, 0}, {800, 600});
  auto panel = dialog->AddComponent<Panel>();
  auto animator = dialog->AddComponent<UiAnimator>();
  // The given length is the clip's whole length, so a caller can time other work by it.
  animator->AddClip(PopInClip("open", 0.3f));
  animator->AddClip(PopOutClip("close", 0.4f));
  EXPECT_FLOAT_EQ(animator->ClipLength("open"), 0.3f);
  EXPECT_FLOAT_EQ(animator->ClipLength("close"), 0.4f);

  animator->Play("open");
  // Play has already put the starting look on, transparent and at 0.8 of the size, so the dialog
  // is not seen at full size before the first frame.
  EXPECT_EQ(panel->alpha(), 0);
  EXPECT_FLOAT_EQ(dialog->localScale().x, 0.8f);
  h.Frames(3, 0.1f);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_EQ(panel->alpha(), 1);
  EXPECT_EQ(dialog->localScale().x, 1);

  animator->Play("close");
  // Four frames of 0.1 s make up the whole 0.4 s. The closing clip ends with the values the
  // opening one starts from.
  h.Frames(4, 0.1f);
  EXPECT_EQ(panel->alpha(), 0);
  EXPECT_FLOAT_EQ(dialog->localScale().x, 0.8f);

  animator->AddClip(FadeClip("fade", 0, 1));
  animator->Play("fade");
  h.Frame(0.05f);
  // The fade runs from 0 to 1 with no length given; a quarter of the way after 0.05 s matches a
  // straight ramp of 0.2 s.
  EXPECT_NEAR(panel->alpha(), 0.25f, 1e-6f);
}

}  // namespace
}  // namespace engine
