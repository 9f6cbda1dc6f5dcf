#pragma once
// FileUtilities: the few files the game handles itself. It copies packaged streaming assets (the
// songs) out to the same relative place under the persistent data folder, and saves and loads
// spectrum recordings.
//
// A copy is written under a temporary name and renamed into place, so a copy that exists is
// always whole and an interrupted copy is never used. A copy takes the packaged file's
// modification time; a copy whose size or time no longer matches the packaged file (the copy was
// damaged, or the package brought a new or mended file) is made again. A failed copy is reported to the caller
// (the optional failure callback) instead of leaving it waiting. In the browser build nothing is
// copied: the packaged file is fetched into the page's memory and used where it is. The browser
// build fetches the spectrum recordings late too, each when a level needs it (FetchSpectrumData).

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/io/FileRequest.h"
#include "game/audio/SpectrumData.h"
#include "game/base/MonoSingleton.h"

namespace pivot {

class FileUtilities : public MonoSingleton<FileUtilities> {
 public:
  using CopiedCallback = std::function<void(const std::string& fullPath)>;
  using FailedCallback = std::function<void(const std::string& error)>;

  // Makes sure a whole, current copy of the packaged file exists under the persistent root, then
  // calls onCompleted with the copy's full path: at once when the copy is there and matches the
  // packaged file, else once the read and the write have finished. A path that would leave the package or the persistent
  // folder (absolute, or with "..") is refused with an error; onFailed (when given) hears of
  // every failure.
  void CopyStreamingAssetsToPersistentFolder(const std::string& relativeStreamingAssetsPath,
                                             CopiedCallback onCompleted, FailedCallback onFailed = nullptr);

  // Writes the recording to "<persistent data path>/<name>.bytes" (atomically: a failed save
  // leaves the recording that was there) and logs where. Returns whether it was saved.
  bool SaveSpectrumData(const SpectrumData& data, const std::string& name);
  // The packaged recording of that name, or none: when there is no such raw-bytes resource
  // (silently), or when its bytes are not a recording (a warning naming the resource).
  std::optional<SpectrumData> LoadSpectrumData(const std::string& name);
  // The request that brings the packaged recording of that name into the page's file system, for
  // a caller to wait for before LoadSpectrumData; none when there is nothing to wait for: the file
  // is there already (always so on the desktop, where every packaged file is on disk), or it is
  // not one the page's server has. The request fails (quietly) when the server has no such file.
  std::shared_ptr<engine::FileRequest> FetchSpectrumData(const std::string& name);

  // Takes the running engine's folders again (its packaged folders moved: an own level is played
  // from its stage, or the stage was left).
  void ReadFolders();

  const std::string& persistentRoot() const { return m_persistentRoot; }
  const std::string& streamingAssetsRoot() const { return m_streamingAssetsRoot; }

  // Whether a relative path stays inside the folder it is relative to; otherwise *why says why.
  static bool IsSafeRelativePath(const std::string& path, std::string* why);
  // Whether `copy` is the file at `source` as copied: a regular file of the same size and the same
  // modification time (two looks at the file system, no read). True when `source` cannot be
  // looked at (nothing to compare with).
  static bool IsCopyOf(const std::string& source, const std::string& copy);

 protected:
  void Awake() override;

 private:
  engine::Routine CopyFile(std::string source, std::string outPath, CopiedCallback onCompleted,
                           FailedCallback onFailed);
  // The browser build's stand-in for the copy: makes sure the packaged file is in the page's file
  // system (fetching it when needed), then calls onCompleted with the packaged file's own path.
  engine::Routine BringPackagedFile(std::string source, CopiedCallback onCompleted, FailedCallback onFailed);
  void CreateMissingSubDirectories();

  std::string m_persistentRoot;
  std::string m_streamingAssetsRoot;
};

}  // namespace pivot
