/*
 * Connects the analytics log file and the share sheet, guarded by a process-wide flag; the path is
 * kept beside it so that repeat calls can still return it.
 */
#include "services/GameServices.h"

#include <memory>

#include "platform/services/Analytics.h"
#include "platform/services/ShareSheet.h"
#include "platform/storage/Paths.h"

namespace tf {
namespace {
bool gInstalled = false;
std::string gPath;
}  // namespace

std::string InstallGameServices() {
  if (gInstalled) return gPath;
  gInstalled = true;
  const std::string folder = Paths::persistentDataPath();
  gPath = Paths::join(folder, "analytics.jsonl");
  Analytics::AddSink(std::make_shared<JsonlAnalyticsSink>(gPath));
  // A share sheet that is already installed stays in place.
  if (!ShareSheet::installed())
    ShareSheet::Install(std::make_shared<DesktopShareSheet>(Paths::join(folder, "share")));
  return gPath;
}

void ResetGameServicesForTests() {
  gInstalled = false;
  gPath.clear();
}

}  // namespace tf
