#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/services/SimulatedAdNetwork.h"
#include "services/AdsManager.h"

namespace tf {

/// The ad content file: how the simulated networks answer and the placements by position.
struct AdsConfig {
  SimulatedAdNetwork::Config network;
  std::vector<AdsManager::AdPlaceholder> placements;
};

/// Parses ads.json text. Unknown network numbers read as None; a malformed file is an error.
std::optional<AdsConfig> ParseAdsConfig(const std::string& json, std::string* error = nullptr);
/// ads.json of the content folder, read once per process; nullopt (logged once) when missing
/// or malformed, and the built-in placements are used.
const std::optional<AdsConfig>& ContentAdsConfig();

}  // namespace tf
