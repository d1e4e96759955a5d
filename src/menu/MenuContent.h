#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tf {

/// Designer settings of the main menu (menu.json): the outside pages and the loading tips.
struct MenuContent {
  std::string storePage;
  std::string developerPage;
  std::vector<std::string> loadingHints;
};

/// Parses menu.json text strictly; nullopt with the reason in `error` when it is refused.
std::optional<MenuContent> ParseMenuContent(const std::string& json, std::string* error = nullptr,
                                            const std::string& file = "menu.json");
/// menu.json of the content folder, read once per process; empty settings (logged once) when
/// missing or malformed.
const MenuContent& ContentMenu();

}  // namespace tf
