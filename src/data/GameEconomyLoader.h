#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/GameEconomy.h"

namespace tf {

/// The designers' asset, or a message naming the file, the entry and the field at fault.
struct GameEconomyLoadResult {
  std::optional<GameEconomy> economy;
  std::string error;
  explicit operator bool() const { return economy.has_value(); }
};

/// economy.json in the content folder (Paths::contentDir()).
std::string GameEconomyContentPath();
GameEconomyLoadResult LoadGameEconomy(const std::string& path);
/// `file` only names the source in messages.
GameEconomyLoadResult ParseGameEconomy(std::string_view json, std::string_view file);
/// The asset of this process, loaded on first use from GameEconomyContentPath(). The app
/// checks it at start-up and exits with its error; later callers get the same result.
const GameEconomyLoadResult& GameEconomyAsset();

}  // namespace tf
