#include "game/audio/FileUtilities.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/FileRequest.h"
#include "engine/io/FileRequests.h"
#include "engine/io/Files.h"
#include "engine/io/Resources.h"
#include "engine/io/WebFileFetch.h"

namespace pivot {

using engine::Log;

namespace {
// In the browser the packaged songs are fetched from the page's server into the page's memory
// when a level needs them, and are played from there: a copy in the player's folder would put
// every song (~30 MB) in the browser's storage, which keeps only the player's progress.
#if defined(__EMSCRIPTEN__)
constexpr bool kSongsPlayFromPackage = true;
#else
constexpr bool kSongsPlayFromPackage = false;
#endif
}  // namespace

void FileUtilities::Awake() {
  ReadFolders();
  CreateMissingSubDirectories();
}

void FileUtilities::ReadFolders() {
  const auto& paths = engine::Engine::Current().paths();
  m_persistentRoot = paths.dataDir().string() + "/";
  m_streamingAssetsRoot = paths.streamingAssetsDir().string() + "/";
}

void FileUtilities::CreateMissingSubDirectories() {
  const std::filesystem::path music = m_persistentRoot + "bgm";
  if (engine::Files::Exists(music)) return;
  std::string error;
  if (!engine::Files::CreateFolders(music, &error))
    Log::Warning("Could not create the music folder " + music.string() + ": " + error);
}

// Judges the text of the path alone, without looking at the disk. *why is written only when the
// result is false.
bool FileUtilities::IsSafeRelativePath(const std::string& path, std::string* why) {
  std::filesystem::path p(path);
  // An empty path is not absolute and has no parts, so the checks below would let it through.
  if (path.empty()) {
    *why = "the path is empty";
    return false;
  }
  if (p.is_absolute()) {
    *why = "'" + path + "' is absolute; give a path relative to the streaming assets";
    return false;
  }
  // Whole parts are compared, not substrings: "bgm/../x" is refused, while "bgm/a..b" passes.
  for (const auto& part : p)
    if (part == "..") {
      *why = "'" + path + "' climbs out of its folder with '..'";
      return false;
    }
  return true;
}

void FileUtilities::CopyStreamingAssetsToPersistentFolder(const std::string& relativePath, CopiedCallback onCompleted,
                                                          FailedCallback onFailed) {
  std::string why;
  if (!IsSafeRelativePath(relativePath, &why)) {
    std::string error = "Refused to copy a streaming asset: " + why;
    Log::Error(error);
    if (onFailed) onFailed(error);
    return;
  }
  const std::string outPath = m_persistentRoot + relativePath;
  const std::string source = m_streamingAssetsRoot + relativePath;
  if (kSongsPlayFromPackage) {
    StartRoutine(BringPackagedFile(source, std::move(onCompleted), std::move(onFailed)));
    return;
  }
  if (engine::Files::Exists(outPath)) {
    if (IsCopyOf(source, outPath)) {
      Log::Info("Will not copy file, file already existed at " + outPath);
      if (onCompleted) onCompleted(outPath);
      return;
    }
    Log::Info("The copy at " + outPath + " is not the packaged file as it is now; copying it again");
  }
  StartRoutine(CopyFile(source, outPath, std::move(onCompleted), std::move(onFailed)));
}

bool FileUtilities::IsCopyOf(const std::string& source, const std::string& copy) {
  namespace fs = std::filesystem;
  std::error_code code;
  const fs::file_status sourceStatus = fs::status(source, code);
  // A packaged file that cannot be looked at cannot be compared: the copy is all there is.
  if (code || !fs::is_regular_file(sourceStatus)) return true;
  if (!fs::is_regular_file(fs::status(copy, code)) || code) return false;
  const auto sourceSize = fs::file_size(source, code);
  // Each call sets the error code before the || to its right reads it, so the order of these
  // operands matters.
  if (code || fs::file_size(copy, code) != sourceSize || code) return false;
  const auto sourceTime = fs::last_write_time(source, code);
  // The times must be equal: a copy newer than the packaged file counts as different too.
  return !code && fs::last_write_time(copy, code) == sourceTime && !code;
}

engine::Routine FileUtilities::CopyFile(std::string source, std::string outPath, CopiedCallback onCompleted,
                                        FailedCallback onFailed) {
  // Taken before the read: should the packaged file change meanwhile, the copy carries the older
  // time and is simply made again next time.
  std::error_code timeError;
  const auto sourceTime = std::filesystem::last_write_time(source, timeError);
  engine::Files::RemoveStaleTemporaryFiles(outPath);  // a song copy cut short by a crash
  auto request = world().Service<engine::FileRequests>().Get(engine::Files::PathToFileUrl(source));
  co_await engine::WaitFor(request);
  if (!request->error().empty()) {
    Log::Warning("Failed to copy file from StreamingAssets at " + source);
    if (onFailed) onFailed("Failed to copy file from StreamingAssets at " + source + ": " + request->error());
    co_return;
  }
  std::string error;
  if (!engine::Files::WriteAllBytes(outPath, request->bytes(), &error)) {
    Log::Error("Failed to write the copy at " + outPath + ": " + error);
    if (onFailed) onFailed("Failed to write the copy at " + outPath + ": " + error);
    co_return;
  }
  // timeError serves both steps: if the source's time could not be read, stamping is skipped; if
  // stamping fails, it is set here. Either way the copy keeps its time of writing, and the load
  // still completes.
  if (!timeError) std::filesystem::last_write_time(outPath, sourceTime, timeError);
  if (timeError)
    Log::Warning("The copy at " + outPath + " could not be given the packaged file's time (" + timeError.message() +
                 "); it will be copied again next time");
  Log::Info("Copied file at " + outPath);
  if (onCompleted) onCompleted(outPath);
}

engine::Routine FileUtilities::BringPackagedFile(std::string source, CopiedCallback onCompleted,
                                                 FailedCallback onFailed) {
  // The request fetches the file into the page's file system when it is not there yet.
  auto request = world().Service<engine::FileRequests>().Get(engine::Files::PathToFileUrl(source));
  co_await engine::WaitFor(request);
  if (!request->error().empty()) {
    Log::Warning("Failed to load the packaged file " + source);
    if (onFailed) onFailed("Failed to load the packaged file " + source + ": " + request->error());
    co_return;
  }
  if (onCompleted) onCompleted(source);
}

// The name is checked before ".bytes" is added, so an empty name is refused instead of becoming a
// file called ".bytes".
bool FileUtilities::SaveSpectrumData(const SpectrumData& data, const std::string& name) {
  std::string why;
  if (!IsSafeRelativePath(name, &why)) {
    Log::Error("Refused to save a spectrum recording: " + why);
    return false;
  }
  const std::string path = engine::Engine::Current().paths().dataDir().string() + "/" + name + ".bytes";
  std::string error;
  if (!SaveSpectrumDataFile(data, path, &error)) {
    Log::Error("Could not save the spectrum at " + path + ": " + error);
    return false;
  }
  Log::Info("Saved spectrum at " + path);
  return true;
}

std::optional<SpectrumData> FileUtilities::LoadSpectrumData(const std::string& name) {
  // A missing recording is an expected case (the bars fall back to a stock one): no message.
  auto bytes = world().Service<engine::Resources>().LoadBytes(name, engine::Resources::MissingIs::Quiet);
  if (!bytes) return std::nullopt;
  std::string error;
  auto recording = ReadSpectrumData(*bytes, &error);
  if (!recording) Log::Warning("The spectrum recording '" + name + "' cannot be used (" + error + "); it is ignored");
  return recording;
}

std::shared_ptr<engine::FileRequest> FileUtilities::FetchSpectrumData(const std::string& name) {
  std::string why;
  if (!IsSafeRelativePath(name, &why)) return nullptr;  // LoadSpectrumData finds nothing there either
  const std::filesystem::path file = engine::Engine::Current().paths().resourcesDir() / (name + ".bytes");
  if (engine::Files::Exists(file) || !engine::WebFileFetch::ServedUrlOf(file)) return nullptr;
  return world().Service<engine::FileRequests>().Get(engine::Files::PathToFileUrl(file));
}

}  // namespace pivot
