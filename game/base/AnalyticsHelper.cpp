/*
 * Reports a level start to the world's usage-statistics service, refilling one parameter map each
 * time.
 */
#include "game/base/AnalyticsHelper.h"

namespace pivot {

void AnalyticsHelper::LogLevelStarted(const std::string& levelCaption) {
  eventParams.clear();
  eventParams["Level"] = levelCaption;
  world().Service<engine::UsageStats>().CustomEvent(kLevelEvent, eventParams);
}

}  // namespace pivot
