/*
 * Lists the player's own levels page by page and runs a queue that makes new ones, one at a time.
 * Levels are reached through the callbacks in access; entries_ is a snapshot that Refresh renews
 * and the row handlers index into. A make goes from StartMake or MakeAtSuggested to Begin, which
 * sets pending_ and the notice; Update lets a frame pass and calls RunMake, and the answer reaches
 * Made, which reports it, refreshes the list and begins the next waiting song. While pending_ is
 * set no other make may begin, so new songs go into waiting_.
 */
#include "game/ui/MySongsScreen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/ui/DialogController.h"
#include "game/ui/HomeCanvas.h"
#include "game/ui/MessageBoxDialog.h"

namespace pivot {
namespace {

constexpr const char* kSeparator = " \u00B7 ";

// Rounds to whole seconds before splitting, so 239.7 becomes 240 and reads 4:00, not 3:60. 65
// seconds give 1:05, and a negative length gives 0:00.
std::string Length(double seconds) {
  const long total = std::max(0L, std::lround(seconds));
  const long rest = total % 60;
  return std::to_string(total / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

// Strips the outer white space, then one pair of matching quotes; a lone quote or two different
// ones stay. White space alone gives an empty string, which StartMake takes as no path.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  std::string trimmed = text.substr(first, last - first + 1);
  // A path copied from a file manager often comes in quotes.
  if (trimmed.size() >= 2 && (trimmed.front() == '"' || trimmed.front() == '\'') && trimmed.back() == trimmed.front())
    trimmed = trimmed.substr(1, trimmed.size() - 2);
  return trimmed;
}

}  // namespace

std::string MySongsScreen::RowText(const OwnSongEntry& entry, const UserData::LevelBest& best) {
  std::string row = best.won ? std::string(HomeCanvas::kWonMark) + " " : "";
  row += entry.name + kSeparator + entry.difficulty + kSeparator + std::to_string(std::lround(entry.bpm)) + " bpm" +
         kSeparator + Length(entry.durationSeconds);
  if (best.percent <= 0 && !best.won) return row;
  row += kSeparator + std::to_string(best.percent) + "%";
  if (best.won && best.accuracyMs) row += kSeparator + std::to_string(*best.accuracyMs) + " ms";
  return row;
}

std::string MySongsScreen::MakingNotice(const std::string& path, size_t waiting) {
  std::string notice = "Making your level from " + std::filesystem::path(path).filename().string() + "...";
  if (waiting > 0) notice += " (" + std::to_string(waiting) + (waiting == 1 ? " more song waits)" : " more songs wait)");
  return notice;
}

void MySongsScreen::Open() {
  node().SetActive(true);
  if (btnMakeAtSuggested) btnMakeAtSuggested->node().SetActive(suggested_.has_value());
  Refresh();
}

// Closing hides the screen but leaves pending_, inFlight_, waiting_ and suggested_ as they are: a
// make under way is not cancelled.
void MySongsScreen::Close() {
  CloseAdd();
  node().SetActive(false);
}

void MySongsScreen::OnBackKey() {
  if (confirmDialog && confirmDialog->isOpen()) {
    confirmDialog->OnCancelClicked();
  } else if (addDialog && addDialog->isOpen()) {
    CloseAdd();
  } else {
    Close();
  }
}

void MySongsScreen::Refresh() {
  entries_ = access.list ? access.list() : std::vector<OwnSongEntry>{};
  // Rounds up to whole pages: 11 entries give (11 + 4) / 5 = 3, and none give 0, raised to 1 so
  // that the clamp has a valid range. The clamp matters after a removal: with 6 entries and page_
  // at 1, removing one leaves a single page and page_ falls back to 0.
  const int pages = std::max(1, (static_cast<int>(entries_.size()) + kRowsPerPage - 1) / kRowsPerPage);
  page_ = std::clamp(page_, 0, pages - 1);
  const UserData& user = UserData::GetInstance();
  for (int i = 0; i < kRowsPerPage; ++i) {
    const size_t index = static_cast<size_t>(page_ * kRowsPerPage + i);
    Row& row = rows[static_cast<size_t>(i)];
    if (!row.node) continue;
    row.node->SetActive(index < entries_.size());
    if (index < entries_.size() && row.text) row.text->SetText(RowText(entries_[index], user.BestOfOwn(entries_[index].id)));
  }
  if (lbEmpty) lbEmpty->node().SetActive(entries_.empty());
  if (btnMore) btnMore->node().SetActive(pages > 1);
}

void MySongsScreen::NextPage() {
  const int pages = std::max(1, (static_cast<int>(entries_.size()) + kRowsPerPage - 1) / kRowsPerPage);
  page_ = (page_ + 1) % pages;
  Refresh();
}

void MySongsScreen::OnPlayClick(int row) {
  const size_t index = static_cast<size_t>(page_ * kRowsPerPage + row);
  if (index >= entries_.size()) return;
  const OwnSongEntry entry = entries_[index];
  std::string error;
  if (access.play && access.play(entry.id, &error)) return;
  SetStatus("Could not play " + entry.name + ": " + (error.empty() ? "this build cannot play own levels" : error) + ".");
  Refresh();
}

void MySongsScreen::OnRemoveClick(int row) {
  const size_t index = static_cast<size_t>(page_ * kRowsPerPage + row);
  if (index >= entries_.size() || !confirmDialog) return;
  // The list may be read again while the question is open, so the handler keeps a copy of the
  // entry; looking the row up on confirming could remove another level.
  const OwnSongEntry entry = entries_[index];
  engine::Ref<MySongsScreen> self(this);
  confirmDialog->ShowMessage("Remove " + entry.name + "?",
                             "Its level and your best results on it go. The song file you chose stays where it is.",
                             "Remove",
                             [self, entry] {
                               if (self) self->Remove(entry.id, entry.name);
                             },
                             nullptr);
}

void MySongsScreen::Remove(const std::string& id, const std::string& name) {
  if (making()) {  // the make under way may be writing that very folder
    SetStatus("Could not remove " + name + " while a level is being made; remove it when the make is done.");
    return;
  }
  std::string error;
  if (!access.remove || !access.remove(id, &error)) {
    SetStatus("Could not remove " + name + ": " + (error.empty() ? "this build cannot remove levels" : error) +
              ". Check that the data folder can be written to, then try again.");
    Refresh();
    return;
  }
  // Only after the level is gone: a failed removal returns above and keeps the player's results.
  UserData::GetInstance().ForgetOwn(id);
  SetStatus("Removed " + name + ".");
  Refresh();
}

void MySongsScreen::OpenAdd() {
  if (!addDialog || addDialog->isOpen()) return;
  addDialog->Open();
  // difficulty_ starts as normal and is assigned only from kDifficulties, so the search finds it.
  // Choosing it again tints the buttons to match.
  ChooseDifficulty(static_cast<int>(std::find(kDifficulties.begin(), kDifficulties.end(), difficulty_) - kDifficulties.begin()));
  if (pathField) pathField->BeginEditing();
}

void MySongsScreen::CloseAdd() {
  if (pathField && pathField->isEditing()) pathField->Cancel();
  if (addDialog && addDialog->isOpen()) addDialog->Close(false);
}

void MySongsScreen::ChooseDifficulty(int index) {
  if (index < 0 || index >= static_cast<int>(kDifficulties.size())) return;
  difficulty_ = kDifficulties[static_cast<size_t>(index)];
  for (size_t i = 0; i < difficultyImages.size(); ++i)
    if (difficultyImages[i]) difficultyImages[i]->SetColor(static_cast<int>(i) == index ? chosenColour : otherColour);
}

void MySongsScreen::StartMake(const std::string& typed) {
  const std::string path = Trimmed(typed);
  if (path.empty()) {
    if (!making()) SetStatus(kNoPathText);
    return;
  }
  if (pathField && pathField->isEditing()) pathField->Confirm();
  if (addDialog && addDialog->isOpen()) addDialog->Close(false);
  if (making()) {  // one make at a time: this one waits its turn
    // The difficulty is stored with the path, so a later choice does not change songs already
    // waiting. Of three files dropped together the first begins, and the notice then counts 1 and
    // 2 waiting.
    waiting_.emplace_back(path, difficulty_);
    SetStatus(MakingNotice(pending_->path, waiting_.size()));
    return;
  }
  // Only a make begun while idle starts a new count; waiting songs go from Made straight to Begin
  // and stay in the same run.
  run_ = {};
  Begin(path, difficulty_, std::nullopt);
}

void MySongsScreen::Begin(std::string path, std::string difficulty, std::optional<double> bpm) {
  Offer(std::nullopt);
  SetStatus(MakingNotice(path, waiting_.size()));
  pending_ = PendingMake{std::move(path), std::move(difficulty), 0, bpm};
}

std::string MySongsScreen::MakeAtText(double bpm) { return "Make it at " + std::to_string(std::lround(bpm)) + " bpm"; }

void MySongsScreen::MakeAtSuggested() {
  if (making() || !suggested_) return;
  const Suggestion suggestion = *suggested_;
  run_ = {};
  Begin(suggestion.path, suggestion.difficulty, suggestion.bpm);
}

void MySongsScreen::Offer(std::optional<Suggestion> suggestion) {
  suggested_ = std::move(suggestion);
  if (btnMakeAtSuggested) btnMakeAtSuggested->node().SetActive(suggested_.has_value());
  if (suggested_ && lbMakeAtSuggested) lbMakeAtSuggested->SetText(MakeAtText(suggested_->bpm));
}

void MySongsScreen::Update() {
  // A valid future means a worker has the make; the zero wait only asks whether it has finished,
  // without holding up the frame. get() then empties the future, so the next Update goes on to
  // pending_.
  if (inFlight_.valid()) {
    if (inFlight_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    const OwnSongMade made = inFlight_.get();
    const PendingMake make = *pending_;
    // Reset before Made, since Made may begin the next waiting song and set pending_ again; a
    // reset afterwards would drop that song.
    pending_.reset();
    Made(make, made);
    return;
  }
  if (!pending_) return;
  // The frame that set the notice draws it; the make runs in the next one.
  if (pending_->framesShown < 1) {
    ++pending_->framesShown;
    return;
  }
  RunMake();
}

// The pending make stays set while it runs on the worker, so that the screen knows it is making.
void MySongsScreen::RunMake() {
  const PendingMake make = *pending_;
  if (make.bpm ? !access.makeAt : !access.make) {
    pending_.reset();
    OwnSongMade refused;
    refused.message = "Cannot make a level from " + std::filesystem::path(make.path).filename().string() +
                      ": this build has no level maker";
    Made(make, refused);
    return;
  }
  // The job holds copies of the request and both callbacks and reads no member of the screen, as
  // it may run on another thread.
  auto job = [make, makeFound = access.make, makeAt = access.makeAt] {
    return make.bpm ? makeAt(make.path, make.difficulty, *make.bpm) : makeFound(make.path, make.difficulty);
  };
  if (access.makeInBackground) {
    // The window goes on drawing (and the music playing) while the song is analysed; a screen
    // taken down meanwhile waits for the make to end, so its folder is whole.
    inFlight_ = std::async(std::launch::async, std::move(job));
    return;
  }
  pending_.reset();
  Made(make, job());
}

void MySongsScreen::Made(const PendingMake& make, const OwnSongMade& made) {
  engine::Log::Info("pivot: making a level from " + make.path + ": " + made.message);
  if (made.made && pathField) pathField->SetText("");
  // Finish must see waiting_ before the next song is taken from it: that tells it whether this was
  // the last of the run.
  Finish(make, made);
  Refresh();
  if (!waiting_.empty()) {
    auto [path, difficulty] = std::move(waiting_.front());
    waiting_.pop_front();
    Begin(std::move(path), std::move(difficulty), std::nullopt);
  }
}

// What the player reads after a make: its own message; after several songs made in a row, how many
// were made, and the last one refused and why (a tempo offer is kept only for the last song).
void MySongsScreen::Finish(const PendingMake& make, const OwnSongMade& made) {
  ++run_.tried;
  if (made.made) ++run_.made;
  if (!made.made) run_.refusal = made.message;
  if (waiting_.empty() && !made.made && made.suggestedBpm)
    Offer(Suggestion{make.path, make.difficulty, *made.suggestedBpm});
  // A single song shows its own message. For three songs with the second refused, the last call
  // has tried 3 and made 2, so the summary says 2 of 3 and adds the stored refusal. Between songs
  // the message gives way to Begin's notice as soon as Made goes on.
  if (run_.tried == 1 || !waiting_.empty()) {
    SetStatus(made.message);
    return;
  }
  std::string summary = "Made " + std::to_string(run_.made) + " of " + std::to_string(run_.tried) + " songs.";
  if (!run_.refusal.empty()) summary += " " + run_.refusal;
  SetStatus(summary);
}

void MySongsScreen::SetStatus(const std::string& text) {
  if (lbStatus) lbStatus->SetText(text);
}

}  // namespace pivot
