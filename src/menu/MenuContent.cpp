/*
 * Turns menu.json into the menu's outside pages and loading tips. The parser accepts the whole
 * text or refuses it with a reason. The accessor reads the file on first use, keeps the result for
 * the process and falls back to empty settings, so its callers need no error path.
 */
#include "menu/MenuContent.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/ContentJson.h"
#include "platform/core/Log.h"
#include "platform/storage/Paths.h"

namespace tf {

std::optional<MenuContent> ParseMenuContent(const std::string& text, std::string* error,
                                            const std::string& file) {
  using json = nlohmann::json;
  auto refuse = [&](std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // The false turns exceptions off: bad syntax comes back as a discarded value, which must be
  // tested before any other use.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return refuse(content::SyntaxError(text, file));
  if (!j.is_object()) return refuse(file + ": expected an object");
  if (const char* unknown =
          content::UnknownField(j, {"storePage", "developerPage", "loadingHints"}))
    return refuse(file + ": unknown field \"" + unknown + "\"");
  MenuContent m;
  // An absent page stays empty. The key's first letter picks the field, so a further key would
  // need a different test.
  for (const char* key : {"storePage", "developerPage"}) {
    if (!j.contains(key)) continue;
    if (!j[key].is_string()) return refuse(file + ": \"" + key + "\" must be text");
    (key[0] == 's' ? m.storePage : m.developerPage) = j[key].get<std::string>();
  }
  if (j.contains("loadingHints")) {
    const json& hints = j["loadingHints"];
    if (!hints.is_array()) return refuse(file + ": \"loadingHints\" must be a list of texts");
    for (std::size_t i = 0; i < hints.size(); ++i) {
      if (!hints[i].is_string())
        return refuse(file + ": loadingHints[" + std::to_string(i) + "] must be text");
      m.loadingHints.push_back(hints[i].get<std::string>());
    }
  }
  return m;
}

const MenuContent& ContentMenu() {
  // The static's initialiser runs once, even with several threads calling, so later edits to the
  // file are not seen.
  static const MenuContent menu = [] {
    const std::string path = Paths::join(Paths::contentDir(), "menu.json");
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      Log::warnOnce("menu-content", "menu: no " + path + "; no outside pages or tips");
      return MenuContent{};
    }
    std::stringstream s;
    s << in.rdbuf();
    std::string error;
    auto m = ParseMenuContent(s.str(), &error, path);
    if (!m) {
      Log::warnOnce("menu-content", "menu: " + error + "; no outside pages or tips");
      return MenuContent{};
    }
    return *m;
  }();
  return menu;
}

}  // namespace tf
