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

/// Parses ads.json text strictly: a wrong type, an unknown field, or a duration or network
/// number out of range refuses the whole file, the error naming `file` and the field.
std::optional<AdsConfig> ParseAdsConfig(const std::string& json, std::string* error = nullptr,
                                        const std::string& file = "ads.json");
/// ads.json of the content folder, read once per process; nullopt (logged once) when missing
/// or malformed, and the built-in placements are used.
const std::optional<AdsConfig>& ContentAdsConfig();

}  // namespace tf
