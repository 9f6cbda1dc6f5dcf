#include "engine/io/FileRequests.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Files.h"
#include "engine/io/WebFileFetch.h"

namespace engine {

namespace {
// The browser build is single-threaded: it reads each file from the page's file system as it is
// requested, on the frame thread, and delivers it in a later frame as the worker would. A packaged
// file that is not there yet is first fetched from the page's server (WebFileFetch).
#if defined(__EMSCRIPTEN__)
constexpr bool kReadOnFrameThread = true;
#else
constexpr bool kReadOnFrameThread = false;
#endif
}  // namespace

FileRequests::FileRequests(FileRequestMode mode, const World* world) : mode_(mode), world_(world) {
  if (!kReadOnFrameThread) worker_ = std::thread([this] { WorkerLoop(); });
}

FileRequests::~FileRequests() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  jobAdded_.notify_all();
  if (worker_.joinable()) worker_.join();
}

std::int64_t FileRequests::CurrentFrame() const { return world_ ? world_->time().frameCount : deliveries_; }

std::shared_ptr<FileRequest> FileRequests::Get(std::string url) {
  auto request = FileRequest::Make(url);
  const std::uint64_t id = nextId_++;
  const std::int64_t frame = CurrentFrame();
  waiting_.emplace(id, request);

  std::string error;
  auto file = Files::FileUrlToPath(url, &error);
  if (!file) {
    rejected_.push_back(Result{id, frame, {}, std::move(error)});
    return request;
  }
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{id, frame, std::move(*file)});
  }
  queuedFrames_.emplace_back(frame, ++jobsQueued_);
  if (kReadOnFrameThread) {
    ReadOrFetchNextJob();
  } else {
    jobAdded_.notify_one();
  }
  return request;
}

void FileRequests::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    jobAdded_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    Result result = Read(job);
    lock.lock();
    finished_.push_back(std::move(result));
    ++jobsFinished_;
    jobFinished_.notify_all();
  }
}

FileRequests::Result FileRequests::Read(const Job& job) {
  // No logging here: log sinks (and LogCapture in tests) belong to the frame thread.
  Result result{job.id, job.frame, {}, {}};
  if (auto bytes = Files::ReadAllBytes(job.file, &result.error)) result.bytes = std::move(*bytes);
  return result;
}

void FileRequests::ReadOrFetchNextJob() {
  std::unique_lock lock(mutex_);
  Job job = std::move(jobs_.front());
  jobs_.pop_front();
  lock.unlock();
  if (Files::Exists(job.file) || !WebFileFetch::ServedUrlOf(job.file)) {
    Finish(Read(job));
    return;
  }
  // The fetch may end after these requests are gone: it then only writes the file.
  std::weak_ptr<FileRequests*> alive = alive_;
  WebFileFetch::Fetch(job.file, [alive, id = job.id, frame = job.frame](std::vector<std::uint8_t> bytes,
                                                                           std::string error) {
    if (auto self = alive.lock()) (*self)->Finish(Result{id, frame, std::move(bytes), std::move(error)});
  });
}

void FileRequests::Finish(Result result) {
  std::lock_guard lock(mutex_);
  finished_.push_back(std::move(result));
  ++jobsFinished_;
}

// Jobs are read in the order they were queued, so "every job of an earlier frame is finished"
// is "as many jobs are finished as were queued up to the last job of an earlier frame".
void FileRequests::WaitForJobsOfEarlierFrames(std::unique_lock<std::mutex>& lock, std::int64_t frame) {
  std::uint64_t target = 0;
  while (!queuedFrames_.empty() && queuedFrames_.front().first < frame) {
    target = queuedFrames_.front().second;
    queuedFrames_.pop_front();
  }
  if (mode_ == FileRequestMode::Deterministic)
    jobFinished_.wait(lock, [this, target] { return jobsFinished_ >= target; });
}

void FileRequests::DeliverCompleted() {
  ++deliveries_;
  const std::int64_t frame = CurrentFrame();
  std::vector<Result> candidates = std::move(rejected_);
  rejected_.clear();
  for (auto& result : heldBack_) candidates.push_back(std::move(result));
  heldBack_.clear();
  {
    std::unique_lock lock(mutex_);
    WaitForJobsOfEarlierFrames(lock, frame);
    for (auto& result : finished_) candidates.push_back(std::move(result));
    finished_.clear();
  }

  std::vector<Result> ready;
  for (auto& result : candidates) (result.frame < frame ? ready : heldBack_).push_back(std::move(result));
  std::sort(ready.begin(), ready.end(), [](const Result& a, const Result& b) { return a.id < b.id; });
  for (auto& result : ready) Deliver(std::move(result));
}

void FileRequests::Deliver(Result result) {
  auto it = waiting_.find(result.id);
  if (it == waiting_.end()) return;
  std::shared_ptr<FileRequest> request = it->second.lock();
  waiting_.erase(it);
  if (!request) return;
  if (!result.error.empty()) Log::Warning("File request " + request->url() + " failed: " + result.error);
  request->Complete(std::move(result.bytes), std::move(result.error));
}

}  // namespace engine
