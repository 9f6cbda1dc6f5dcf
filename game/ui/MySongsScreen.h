#pragma once
// MySongsScreen: the home screen's "My songs", the levels the player made from their own songs.
//
// It lists them (name, difficulty, tempo, length and best result), a page of rows at a time, each
// with Play and Remove (Remove asks first, then takes the level's records with it); says how to
// add one when there are none; and adds one from "Add a song" (a path typed into a text field and
// a difficulty) or from a file dropped on the window. Making a level blocks, so the screen first
// shows "Making your level from <file>..." for a frame, then makes it and shows what the maker
// said (what was made, or what went wrong and what to do); a level made appears in the list.
//
// The screen knows the levels only through OwnSongsAccess, which the application gives it (the
// library of own levels, its maker and the way to play one), so tests give their own.
// The references are set by its layout (MySongsLayout).

#include <array>
#include <deque>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextField.h"
#include "game/base/UserData.h"

namespace pivot {

class DialogController;
class MessageBoxDialog;

// One own level as the list shows it.
struct OwnSongEntry {
  std::string id;
  std::string name;
  std::string difficulty;  // "easy", "normal" or "hard"
  double bpm = 0;
  double durationSeconds = 0;
};

// What a make gave: whether a level was made, and the maker's message for the player; for a song
// whose tempo is too slow or too fast to play, the half or double of it to make the level at.
struct OwnSongMade {
  bool made = false;
  std::string message;
  std::optional<double> suggestedBpm = std::nullopt;
};

struct OwnSongsAccess {
  std::function<std::vector<OwnSongEntry>()> list;
  // false with the reason in *error.
  std::function<bool(const std::string& id, std::string* error)> remove;
  std::function<OwnSongMade(const std::string& path, const std::string& difficulty)> make;
  // The same at the tempo given (the half or double a make suggested).
  std::function<OwnSongMade(const std::string& path, const std::string& difficulty, double bpm)> makeAt;
  // Starts the level; false with the reason in *error when it cannot be played.
  std::function<bool(const std::string& id, std::string* error)> play;
  // make and makeAt run on a worker thread, the screen checking each frame whether the level is
  // made; else inside the frame after the notice.
  bool makeInBackground = false;
};

class MySongsScreen : public engine::Component {
 public:
  static constexpr int kRowsPerPage = 5;
  static constexpr std::array<const char*, 3> kDifficulties{"easy", "normal", "hard"};

  struct Row {
    engine::Ref<engine::Node> node;
    engine::Ref<engine::Label> text;
    engine::Ref<engine::Button> play, remove;
  };

  // --- set by the layout ------------------------------------------------------------------
  OwnSongsAccess access;
  std::array<Row, kRowsPerPage> rows;
  engine::Ref<engine::Label> lbStatus, lbEmpty;
  engine::Ref<engine::Button> btnMore;
  // "Make it at 140 bpm": shown after a make that suggested another tempo.
  engine::Ref<engine::Button> btnMakeAtSuggested;
  engine::Ref<engine::Label> lbMakeAtSuggested;
  engine::Ref<DialogController> addDialog;
  engine::Ref<engine::TextField> pathField;
  std::array<engine::Ref<engine::Image>, 3> difficultyImages;  // tinted: the chosen one stands out
  engine::Color chosenColour, otherColour;
  engine::Ref<MessageBoxDialog> confirmDialog;

  bool isOpen() const { return node().activeSelf(); }
  void Open();
  void Close();
  // Esc or B: closes the open question, the add dialog, else the screen.
  void OnBackKey();

  // Reads the list again and shows the current page.
  void Refresh();
  void NextPage();
  void OnPlayClick(int row);
  // Asks whether to remove the row's level.
  void OnRemoveClick(int row);
  // Removes the level and its records, and says so (or why it could not).
  void Remove(const std::string& id, const std::string& name);

  void OpenAdd();
  void CloseAdd();
  void ChooseDifficulty(int index);
  const std::string& difficulty() const { return difficulty_; }
  // Starts making a level from `path` with the chosen difficulty: the notice now, the make in a
  // later frame (after the notice has been drawn). While a make is under way the song waits its
  // turn (several files dropped at once are made one after another).
  void StartMake(const std::string& path);
  bool making() const { return pending_.has_value(); }
  // The tempo the last make suggested, if any, and the make at it (from the same file and
  // difficulty), with the same notice first.
  std::optional<double> suggestedBpm() const { return suggested_ ? std::optional<double>(suggested_->bpm) : std::nullopt; }
  void MakeAtSuggested();
  static std::string MakeAtText(double bpm);

  const std::vector<OwnSongEntry>& entries() const { return entries_; }
  int page() const { return page_; }

  // One row: "Name · normal · 128 bpm · 3:32", then the best result once played
  // (" · 45%"); a won level's row starts with the won mark and ends with the best accuracy.
  static std::string RowText(const OwnSongEntry& entry, const UserData::LevelBest& best);
  static std::string MakingNotice(const std::string& path, size_t waiting = 0);
  static constexpr const char* kEmptyText =
      "No songs yet. Choose \"Add a song\" and type the path of an MP3 file, or drop an MP3 file on this "
      "window: Pivot makes a level on its beats.";
  static constexpr const char* kNoPathText = "Type the path of an MP3 file first, or drop one on this window.";

 protected:
  void Update() override;

 private:
  void SetStatus(const std::string& text);
  void RunMake();

  struct PendingMake {
    std::string path;
    std::string difficulty;
    int framesShown = 0;
    std::optional<double> bpm = std::nullopt;  // none: the tempo found
  };
  struct Suggestion {
    std::string path;
    std::string difficulty;
    double bpm = 0;
  };
  void Offer(std::optional<Suggestion> suggestion);
  void Begin(std::string path, std::string difficulty, std::optional<double> bpm);
  void Finish(const PendingMake& make, const OwnSongMade& made);
  // What a make gave: the message, the list, and the next waiting song's make.
  void Made(const PendingMake& make, const OwnSongMade& made);
  std::vector<OwnSongEntry> entries_;
  int page_ = 0;
  std::string difficulty_ = "normal";
  std::optional<PendingMake> pending_;
  // The pending make's answer while it runs on a worker thread.
  std::future<OwnSongMade> inFlight_;
  // Songs waiting for the make under way, with the difficulty chosen when they came.
  std::deque<std::pair<std::string, std::string>> waiting_;
  // The makes of one run of waiting songs: how many were tried and made, and the last refusal.
  struct MakeRun {
    int tried = 0;
    int made = 0;
    std::string refusal;
  };
  MakeRun run_;
  std::optional<Suggestion> suggested_;
};

}  // namespace pivot
