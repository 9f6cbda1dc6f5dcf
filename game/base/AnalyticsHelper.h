#pragma once
// AnalyticsHelper: the link to the usage-statistics sink (which writes only locally: the log and a
// file in the data folder).

#include <string>

#include "engine/io/UsageStats.h"
#include "game/base/MonoSingleton.h"

namespace pivot {

class AnalyticsHelper : public MonoSingleton<AnalyticsHelper> {
 public:
  static constexpr const char* kLevelEvent = "Level";

  // Sends the custom event "Level" with one parameter "Level" = levelCaption.
  void LogLevelStarted(const std::string& levelCaption);

 private:
  engine::UsageParams eventParams;  // reused between events, emptied before each
};

}  // namespace pivot
