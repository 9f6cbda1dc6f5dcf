// My songs on the home screen, with a list, a remover and a maker of the test's own (no song is
// analysed here): the rows and the empty-list text, Remove behind its question, the path field,
// a file dropped on the window, and the "Making your level..." notice drawn before the make runs.

#include <gtest/gtest.h>

#include <future>

#include <string>
#include <vector>

#include "engine/input/KeyCodes.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/base/UserData.h"
#include "game/ui/HomeCanvas.h"
#include "game/ui/HomeCanvasLayout.h"
#include "game/ui/MessageBoxDialog.h"
#include "game/ui/MySongsLayout.h"
#include "game/ui/MySongsScreen.h"
#include "tests/game/GameTestEngine.h"

using namespace pivot;
namespace keys = engine::keys;

namespace {

// Drives the home canvas frame by frame in a headless engine and answers its song requests from
// memory, so that labels, drawn text and recorded calls can be checked. FakeSongs hands the screen
// an OwnSongsAccess whose functions read and change its vectors; the fixture registers the canvas
// template with that access, instantiates it and keeps refs to the screen. Input is queued for a
// coming frame and acts only when the engine is stepped, so the steps come before the checks. The
// background test builds its own engine, because the gate has to be set before Access is called.
constexpr float kDt = 1.f / 60.f;

// An in-memory library: what the screen lists, removes and makes.
struct FakeSongs {
  std::vector<OwnSongEntry> levels;
  std::vector<std::string> played;
  std::vector<std::string> makes;  // "path|difficulty"
  std::vector<std::string> statusAtMake;  // what the screen said as the make began
  std::vector<std::string> drawnAtMake;   // what the last drawn frame said then
  // Returned for each path but refusedPath. When no gate is set, its made flag also decides
  // whether the make adds a level.
  OwnSongMade answer{true, "Made Dropped: 120.0 bpm, 96 taps"};
  std::string playError;  // what play answers; empty: it starts
  std::string refusedPath;  // the one path whose make is refused as not audio
  // Can be set only once the canvas exists, and must be set before the first make without a gate,
  // which reads the status label through it.
  engine::Ref<MySongsScreen> screen;
  gametest::GameTestEngine* engine = nullptr;
  // Set: makes run on the screen's worker thread, each held until the gate opens (and touching
  // nothing the frames use).
  std::shared_future<void> gate;

  // Reads the gate at the moment of the call, so a gate set later would not turn on
  // makeInBackground. The functions capture this: the FakeSongs must stay where it is for as long
  // as the screen may call them.
  OwnSongsAccess Access() {
    OwnSongsAccess access;
    access.makeInBackground = gate.valid();
    access.list = [this] { return levels; };
    access.remove = [this](const std::string& id, std::string*) {
      std::erase_if(levels, [&](const OwnSongEntry& e) { return e.id == id; });
      return true;
    };
    access.make = [this](const std::string& path, const std::string& difficulty) {
      // Recorded before the gate is waited on, so a held make already counts as begun.
      makes.push_back(path + "|" + difficulty);
      if (gate.valid()) {
        gate.wait();
        // Each make adds an entry with the same id, "dropped", and nothing merges them: two makes
        // leave two entries.
        levels.push_back({"dropped", "Dropped", difficulty, 120, 95});  // the frames list only when it is done
        return answer;
      }
      statusAtMake.push_back(screen->lbStatus->text());
      // lastUi is the frame drawn before this make, so the notice is found here only if a frame
      // was drawn between setting the text and running the make. The label's own text cannot show
      // that.
      const engine::UiText* drawn = engine->platform().renderer().lastUi().FindText(my_songs::kStatus);
      drawnAtMake.push_back(drawn ? drawn->text : "");
      // Returns before the level is added, and whatever answer holds.
      if (path == refusedPath) return OwnSongMade{false, "notes.txt is not an audio file: choose an MP3"};
      if (answer.made) levels.push_back({"dropped", "Dropped", difficulty, 120, 95});
      return answer;
    };
    access.play = [this](const std::string& id, std::string* error) {
      // Recorded before the answer is known, so a play that fails is in the list too.
      played.push_back(id);
      *error = playError;
      return playError.empty();
    };
    return access;
  }
};

class MySongsScreenTest : public ::testing::Test {
 protected:
  // The order matters: the access goes in with the template, before Instantiate builds the screen
  // from it, and songs.screen is filled in before the first step, so no make can run without it.
  MySongsScreenTest() {
    UserData::LoadUserData();
    songs.engine = &e;
    RegisterHomeCanvasTemplate(e.world(), {}, songs.Access());
    root = e.world().Instantiate(home_canvas::kTemplatePath);
    home = root->GetComponent<HomeCanvas>();
    screen = home->mySongs;
    songs.screen = screen;
    e.Step(1, kDt);
  }
  // The key is queued for the next frame, which the first step runs; the second gives the screen
  // one more frame to react before the caller checks.
  void Press(engine::KeyCode key) {
    e.platform().PressKeyAt(e.platform().frame() + 1, key);
    e.Step(2, kDt);
  }
  void Type(const std::string& text) {
    e.platform().At(e.platform().frame() + 1, [text](engine::Input& in) { in.TextTyped(text); });
    e.Step(1, kDt);
  }
  // Presses the button through its component, not through a pointer position. A failed ASSERT here
  // leaves only this helper, so the calling test goes on with the failure recorded.
  void Click(const std::string& path) {
    engine::Ref<engine::Node> node = root->Find(path);
    ASSERT_TRUE(node) << path;
    ASSERT_TRUE(node->GetComponent<engine::Button>()->Click()) << path;
    e.Step(1, kDt);
  }
  // A path that finds no node counts as not shown, the same as a node switched off itself or under
  // an inactive parent.
  bool Shown(const std::string& path) {
    engine::Ref<engine::Node> node = root->Find(path);
    return node && node->activeInHierarchy();
  }

  // Declared first, so it is destroyed last, after the refs to nodes of its world.
  gametest::GameTestEngine e{"my_songs_screen"};
  FakeSongs songs;
  engine::Ref<engine::Node> root;
  engine::Ref<HomeCanvas> home;
  engine::Ref<MySongsScreen> screen;
};

const std::string kScreen = my_songs::kScreen;
// Must stay below kScreen, which it is built from: globals of one file are initialised in the
// order they are defined.
const std::string kAdd = kScreen + "/" + my_songs::kAddDialog;

TEST_F(MySongsScreenTest, TheHomeButtonOpensAnEmptyListThatSaysHowToAddASong) {
  ASSERT_FALSE(Shown(kScreen));
  Click(std::string(home_canvas::kHomePanel) + "/" + home_canvas::kMySongsButton);
  EXPECT_TRUE(Shown(kScreen));
  EXPECT_TRUE(Shown(kScreen + "/" + my_songs::kEmpty));
  EXPECT_NE(screen->lbEmpty->text().find("drop an MP3 file on this window"), std::string::npos);
  for (int i = 0; i < MySongsScreen::kRowsPerPage; ++i) EXPECT_FALSE(Shown(kScreen + "/rowSong" + std::to_string(i)));
  Press(keys::kEscape);
  EXPECT_FALSE(Shown(kScreen)) << "Esc goes back to the home screen";
  EXPECT_TRUE(Shown(home_canvas::kHomePanel));
}

TEST_F(MySongsScreenTest, EachRowShowsTheLevelAndItsRecordAndPlayGivesItsId) {
  songs.levels = {{"calm", "Calm", "easy", 92.4, 201}, {"fast", "Fast", "hard", 174, 65.4}};
  // Stored before Open, so the record is there when the rows are filled. Only "fast" gets one;
  // "calm" shows how a row without a record looks.
  UserData::GetInstance().EndOwnAttempt("fast", 100, true, 12.2);
  screen->Open();
  e.Step(1, kDt);
  EXPECT_FALSE(Shown(kScreen + "/" + my_songs::kEmpty));
  // 92.4 bpm is shown as 92, and 201 seconds as 3:21 (3 x 60 + 21). With no record the text ends
  // at the length.
  EXPECT_EQ(screen->rows[0].text->text(), "Calm \u00B7 easy \u00B7 92 bpm \u00B7 3:21");
  // 65.4 seconds become 1:05 and 12.2 ms become 12 ms; the tick in front comes from the attempt
  // being won.
  EXPECT_EQ(screen->rows[1].text->text(), "\u2713 Fast \u00B7 hard \u00B7 174 bpm \u00B7 1:05 \u00B7 100% \u00B7 12 ms");
  EXPECT_FALSE(Shown(kScreen + "/rowSong2"));
  EXPECT_FALSE(Shown(kScreen + "/" + my_songs::kMoreButton)) << "one page";
  Click(kScreen + "/rowSong1/btnPlaySong1");
  EXPECT_EQ(songs.played, (std::vector<std::string>{"fast"}));

  // The status line is put together from the entry's name, not its id, and the error that play
  // wrote.
  songs.playError = "the data folder is full";
  Click(kScreen + "/rowSong0/btnPlaySong0");
  EXPECT_TRUE(screen->isOpen()) << "a level that cannot start leaves the player in My songs";
  EXPECT_EQ(screen->lbStatus->text(), "Could not play Calm: the data folder is full.");
}

TEST_F(MySongsScreenTest, RemoveAsksFirstThenTakesTheLevelAndItsRecords) {
  songs.levels = {{"calm", "Calm", "easy", 92, 201}, {"fast", "Fast", "hard", 174, 65}};
  // Gives "calm" a best of 40 percent, so that the 0 read after the removal shows the record is
  // gone, not that there never was one.
  UserData::GetInstance().EndOwnAttempt("calm", 40, false, std::nullopt);
  screen->Open();
  e.Step(1, kDt);
  const std::string dialog = kScreen + "/" + my_songs::kRemoveDialog;
  Click(kScreen + "/rowSong0/btnRemoveSong0");
  ASSERT_TRUE(Shown(dialog));
  EXPECT_EQ(screen->confirmDialog->lbHeader->text(), "Remove Calm?");
  Click(dialog + "/Window/btnCancel");
  e.Step(30, kDt);
  EXPECT_EQ(songs.levels.size(), 2u) << "Cancel keeps it";
  Click(kScreen + "/rowSong0/btnRemoveSong0");
  Click(dialog + "/Window/btnConfirm");
  e.Step(30, kDt);
  // ASSERT, because the next line reads levels[0].
  ASSERT_EQ(songs.levels.size(), 1u);
  EXPECT_EQ(songs.levels[0].id, "fast");
  EXPECT_EQ(UserData::GetInstance().BestOfOwn("calm").percent, 0) << "its records went with it";
  EXPECT_EQ(screen->lbStatus->text(), "Removed Calm.");
  EXPECT_EQ(screen->rows[0].text->text(), "Fast \u00B7 hard \u00B7 174 bpm \u00B7 1:05");
}

TEST_F(MySongsScreenTest, ThePathFieldTypesTakesBackspaceAndEnterMakesWithTheChosenDifficulty) {
  screen->Open();
  e.Step(1, kDt);
  Click(kScreen + "/" + my_songs::kAddButton);
  ASSERT_TRUE(Shown(kAdd));
  ASSERT_TRUE(screen->pathField->isEditing()) << "the field is ready for typing at once";
  Click(kAdd + "/Window/btnHard");
  EXPECT_EQ(screen->difficulty(), "hard");
  // Editing is started again after the click on the difficulty, so the typed text reaches the
  // field whatever that click did to its focus.
  screen->pathField->BeginEditing();
  // The leading spaces stay in the field and are trimmed only for the make; the last "x" is there
  // for Backspace to take.
  Type("  /music/song.mp3x");
  Press(keys::kBackspace);
  EXPECT_EQ(screen->pathField->text(), "  /music/song.mp3");
  Press(keys::kReturn);
  // The make does not run in the frame that takes the Enter: the notice needs a drawn frame first,
  // so a few more frames are stepped.
  e.Step(3, kDt);
  EXPECT_EQ(songs.makes, (std::vector<std::string>{"/music/song.mp3|hard"}));
  EXPECT_FALSE(Shown(kAdd));
  EXPECT_TRUE(Shown(kScreen)) << "the Enter that confirms does not leave the screen";
  EXPECT_EQ(songs.statusAtMake, (std::vector<std::string>{"Making your level from song.mp3..."}));
  EXPECT_EQ(songs.drawnAtMake, songs.statusAtMake) << "the notice was drawn before the make ran";
  EXPECT_EQ(screen->lbStatus->text(), "Made Dropped: 120.0 bpm, 96 taps");
  EXPECT_TRUE(Shown(kScreen + "/rowSong0")) << "the new level is in the list";
}

TEST_F(MySongsScreenTest, EscapeInThePathFieldCancelsTheAddButStaysOnMySongs) {
  screen->Open();
  e.Step(1, kDt);
  Click(kScreen + "/" + my_songs::kAddButton);
  Type("/half/typed");
  Press(keys::kEscape);
  // Half a second of frames, so that anything else acting on the same Esc would have shown itself
  // by now.
  e.Step(30, kDt);
  EXPECT_FALSE(Shown(kAdd));
  EXPECT_TRUE(Shown(kScreen));
  EXPECT_TRUE(songs.makes.empty());
  EXPECT_FALSE(root->Find(home_canvas::kQuitDialog)->activeSelf()) << "one Esc, one step back";
}

TEST_F(MySongsScreenTest, AnEmptyPathSaysWhatToDoAndMakesNothing) {
  screen->Open();
  Click(kScreen + "/" + my_songs::kAddButton);
  // Only spaces: after trimming nothing is left, so this takes the same way as an empty field.
  Type("   ");
  Press(keys::kReturn);
  e.Step(3, kDt);
  EXPECT_TRUE(songs.makes.empty());
  EXPECT_EQ(screen->lbStatus->text(), MySongsScreen::kNoPathText);
}

TEST_F(MySongsScreenTest, AFileDroppedOnTheHomeScreenOpensMySongsAndMakesItsLevel) {
  // The space in the name must survive to the make. No difficulty was chosen, so "normal" is used.
  e.platform().At(e.platform().frame() + 1, [](engine::Input& in) { in.FileDropped("/home/player/drop me.mp3"); });
  e.Step(4, kDt);
  EXPECT_TRUE(Shown(kScreen));
  EXPECT_EQ(songs.makes, (std::vector<std::string>{"/home/player/drop me.mp3|normal"}));
  EXPECT_EQ(songs.drawnAtMake, (std::vector<std::string>{"Making your level from drop me.mp3..."}));
}

// Files dropped together are made one after another, each with its notice drawn first; the end
// says how many were made and why one was not.
TEST_F(MySongsScreenTest, SeveralDroppedFilesAreMadeInTurnAndTheEndSaysHowManyWereMade) {
  // The refused file is the middle one, which shows that a failure does not stop the files after
  // it.
  songs.refusedPath = "/tmp/notes.txt";
  e.platform().At(e.platform().frame() + 1, [](engine::Input& in) {
    for (const char* path : {"/tmp/a.mp3", "/tmp/notes.txt", "/tmp/b.mp3"}) in.FileDropped(path);
  });
  e.Step(10, kDt);
  EXPECT_EQ(songs.makes, (std::vector<std::string>{"/tmp/a.mp3|normal", "/tmp/notes.txt|normal", "/tmp/b.mp3|normal"}));
  // The count is of the files still waiting, without the one being made: 2 of the three, then 1
  // with its singular wording, then no bracket at all.
  EXPECT_EQ(songs.drawnAtMake, (std::vector<std::string>{"Making your level from a.mp3... (2 more songs wait)",
                                                         "Making your level from notes.txt... (1 more song waits)",
                                                         "Making your level from b.mp3..."}));
  EXPECT_FALSE(screen->making());
  EXPECT_EQ(screen->lbStatus->text(), "Made 2 of 3 songs. notes.txt is not an audio file: choose an MP3");
  EXPECT_EQ(songs.levels.size(), 2u);
}

// On a worker thread the make leaves the frames going, the notice on the screen, and a second
// song waiting; once done, the level is listed and the next make starts.
TEST(MySongsScreenBackground, FramesGoOnWhileASongIsMadeAndItsLevelIsListedWhenDone) {
  // Not a fixture test: the fixture calls Access in its constructor, before a test body could set
  // the gate.
  gametest::GameTestEngine e("my_songs_background");
  UserData::LoadUserData();
  FakeSongs songs;
  songs.engine = &e;
  std::promise<void> open;
  songs.gate = open.get_future().share();
  RegisterHomeCanvasTemplate(e.world(), {}, songs.Access());
  engine::Ref<engine::Node> root = e.world().Instantiate(home_canvas::kTemplatePath);
  engine::Ref<MySongsScreen> screen = root->GetComponent<HomeCanvas>()->mySongs;
  songs.screen = screen;
  e.Step(1, kDt);
  e.platform().At(e.platform().frame() + 1, [](engine::Input& in) {
    in.FileDropped("/tmp/a.mp3");
    in.FileDropped("/tmp/b.mp3");
  });
  const std::int64_t before = e.platform().frame();
  // The worker is held at the gate all this time. If the make ran on this thread instead, the
  // first wait would never return.
  e.Step(30, kDt);
  EXPECT_EQ(e.platform().frame(), before + 30) << "the frames went on";
  EXPECT_TRUE(screen->making());
  EXPECT_EQ(screen->lbStatus->text(), "Making your level from a.mp3... (1 more song waits)");
  EXPECT_TRUE(screen->entries().empty());
  // A shared future stays ready once set, so this also lets the second make pass without waiting.
  open.set_value();
  // Frames here take no fixed real time while the worker needs some, hence the large limit; it
  // also ends the loop with a failure if a make never finishes.
  for (int frame = 0; frame < 100000 && screen->making(); ++frame) e.Step(1, kDt);
  EXPECT_FALSE(screen->making());
  // The worker writes this list, so it is read only after making() has turned false.
  EXPECT_EQ(songs.makes, (std::vector<std::string>{"/tmp/a.mp3|normal", "/tmp/b.mp3|normal"}));
  EXPECT_EQ(screen->lbStatus->text(), "Made 2 of 2 songs.");
  EXPECT_EQ(screen->entries().size(), 2u);
}

TEST_F(MySongsScreenTest, AFailedMakeShowsTheMakersMessageAndAddsNothing) {
  songs.answer = {false, "notes.txt is not an audio file: choose an MP3"};
  screen->Open();
  e.platform().At(e.platform().frame() + 1, [](engine::Input& in) { in.FileDropped("/tmp/notes.txt"); });
  e.Step(4, kDt);
  EXPECT_EQ(songs.makes.size(), 1u);
  EXPECT_EQ(screen->lbStatus->text(), "notes.txt is not an audio file: choose an MP3");
  // Looks at the drawn frame as well as the label: the message must have replaced the "Making your
  // level" notice on the screen.
  const engine::UiText* drawn = e.platform().renderer().lastUi().FindText(my_songs::kStatus);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->text, "notes.txt is not an audio file: choose an MP3");
  EXPECT_TRUE(Shown(kScreen + "/" + my_songs::kEmpty));
}

TEST_F(MySongsScreenTest, MoreThanAPageOfLevelsPagesWithMoreSongs) {
  // Seven levels at five rows a page fill page 0 and leave Song 5 and Song 6 for page 1.
  for (int i = 0; i < 7; ++i) songs.levels.push_back({"s" + std::to_string(i), "Song " + std::to_string(i), "normal", 120, 60});
  screen->Open();
  e.Step(1, kDt);
  ASSERT_TRUE(Shown(kScreen + "/" + my_songs::kMoreButton));
  Click(kScreen + "/" + my_songs::kMoreButton);
  EXPECT_EQ(screen->page(), 1);
  // rfind with position 0 tests only the start of the text, so the result 0 means "begins with
  // Song 5".
  EXPECT_EQ(screen->rows[0].text->text().rfind("Song 5", 0), 0u);
  EXPECT_FALSE(Shown(kScreen + "/rowSong2"));
  // Row 1 of page 1 is entry 1 x 5 + 1 = 6, so the id played must be "s6"; forgetting the page
  // would play "s1".
  Click(kScreen + "/rowSong1/btnPlaySong1");
  EXPECT_EQ(songs.played, (std::vector<std::string>{"s6"}));
}

}  // namespace
