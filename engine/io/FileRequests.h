#pragma once
// Reads files named by file:// URLs on a worker thread and hands the results over on the frame
// thread, in DeliverCompleted(), which the Engine calls once per frame before routines run.
//
// Frames are counted by the World's frame clock when a World is given (so DeliverCompleted may
// come after the updates: a request made in an Update of the same frame still waits for the next
// frame); without one, each DeliverCompleted call begins a new frame.
//
//   auto request = world.Service<FileRequests>().Get(Files::PathToFileUrl(path));
//   co_await WaitFor(request);
//   if (request->succeeded()) clip = request->audioClip();
//
// A request is never done in the frame that made it: it is completed by a later frame's
// DeliverCompleted(). In Deterministic mode (the default: headless backend and tests) that call
// first waits until the worker has read every request made before it, so a request made in frame
// N is always done in frame N+1. In Asynchronous mode (the desktop game) it delivers whatever has
// finished and never waits, so a slow disk does not stall frames.
//
// Bad URLs (another scheme, a remote host) are not read: they complete in the next frame with an
// error, like a missing file. Failures are also a warning in the log.
//
// One worker thread with a queue; the destructor stops it after the file it is reading and joins
// it. Requests still queued then stay not done. The browser build has no worker: it reads each
// file when it is requested and still completes the request in a later frame; a packaged file
// (under /pivot) not in the page's file system yet is fetched from the page's server first and
// written there (WebFileFetch), and its request completes in the first frame after the download.
// A failed download is a failed request whose error names the URL and the HTTP status. The
// browser build runs in Asynchronous mode (a download cannot be waited for on the page's one
// thread).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/io/FileRequest.h"

namespace engine {

class World;

enum class FileRequestMode { Deterministic, Asynchronous };

class FileRequests {
 public:
  explicit FileRequests(FileRequestMode mode = FileRequestMode::Deterministic, const World* world = nullptr);
  ~FileRequests();
  FileRequests(const FileRequests&) = delete;
  FileRequests& operator=(const FileRequests&) = delete;

  std::shared_ptr<FileRequest> Get(std::string url);

  // Completes the requests of earlier frames whose reads have finished (in Deterministic mode: all
  // of them), in the order they were made. Call once per frame on the frame thread.
  void DeliverCompleted();

  FileRequestMode mode() const { return mode_; }
  // Requests made but not yet delivered.
  size_t pendingCount() const { return waiting_.size(); }

 private:
  struct Job {
    std::uint64_t id;
    std::int64_t frame;  // the frame that made the request
    std::filesystem::path file;
  };
  struct Result {
    std::uint64_t id;
    std::int64_t frame;
    std::vector<std::uint8_t> bytes;
    std::string error;
  };

  std::int64_t CurrentFrame() const;
  void WaitForJobsOfEarlierFrames(std::unique_lock<std::mutex>& lock, std::int64_t frame);
  void WorkerLoop();
  static Result Read(const Job& job);
  // Without a worker (the browser build): reads the oldest queued job now, or starts fetching it
  // when it is a served file the page's file system does not have yet.
  void ReadOrFetchNextJob();
  // Hands a read (or fetched) job's result to the next DeliverCompleted.
  void Finish(Result result);
  void Deliver(Result result);

  const FileRequestMode mode_;
  const World* world_;
  // Frame thread only, from here to rejected_.
  std::int64_t deliveries_ = 0;  // DeliverCompleted calls so far: the frame count without a World
  std::uint64_t nextId_ = 1;
  std::uint64_t jobsQueued_ = 0;
  // For each queued job in order: its frame and how many jobs were queued up to it.
  std::deque<std::pair<std::int64_t, std::uint64_t>> queuedFrames_;
  // Requests by id until delivered; weak, so a request nobody holds any more is just dropped.
  std::map<std::uint64_t, std::weak_ptr<FileRequest>> waiting_;
  std::vector<Result> rejected_;  // bad URLs, completed in the next frame without being read
  std::vector<Result> heldBack_;  // read, but made in the frame being delivered

  std::mutex mutex_;
  std::condition_variable jobAdded_;
  std::condition_variable jobFinished_;
  std::deque<Job> jobs_;
  std::vector<Result> finished_;
  std::uint64_t jobsFinished_ = 0;
  bool stopping_ = false;
  // Held by fetches still running in the browser, so that one ending after these requests are
  // gone does nothing.
  std::shared_ptr<FileRequests*> alive_ = std::make_shared<FileRequests*>(this);
  std::thread worker_;  // last: it starts after everything it uses exists
};

}  // namespace engine
