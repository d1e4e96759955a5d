#include "services/ShellConfig.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/ContentJson.h"
#include "platform/core/Log.h"
#include "platform/services/Browser.h"
#include "platform/storage/Paths.h"

namespace tf {
namespace {

std::unique_ptr<ShellConfig> gConfig;

void address(content::FieldReader& r, const nlohmann::json& obj, const char* key,
             std::string& out) {
  std::string v = out;
  r.text(obj, "addresses", key, v);
  if (!r.ok()) return;
  if (!Browser::isWebAddress(v))
    return r.fail("addresses", key, "must be an http or https address");
  out = v;
}

}  // namespace

ShellConfig ShellConfig::Parse(const std::string& text, const std::string& file,
                               std::string& error) {
  ShellConfig c;
  content::FieldReader r(file);
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = content::SyntaxError(text, file);
    return ShellConfig{};
  }
  if (r.onlyKnown(doc, "", {"addresses", "hints", "notification"})) {
    if (const auto* a = r.object(doc, "", "addresses")) {
      if (r.onlyKnown(*a, "addresses", {"privacyPolicy", "rateUs", "moreApps", "crossPromotion"})) {
        address(r, *a, "privacyPolicy", c.privacyPolicy);
        address(r, *a, "rateUs", c.rateUs);
        address(r, *a, "moreApps", c.moreApps);
        address(r, *a, "crossPromotion", c.crossPromotion);
      }
    }
    if (const auto* h = r.list(doc, "", "hints")) {
      for (std::size_t i = 0; i < h->size() && r.ok(); ++i) {
        if (!(*h)[i].is_string() || (*h)[i].get<std::string>().empty()) {
          r.fail(content::FieldReader::index("hints", i), "expected a tip text");
          break;
        }
        c.hints.push_back((*h)[i].get<std::string>());
      }
    }
    if (const auto* n = r.object(doc, "", "notification")) {
      if (r.onlyKnown(*n, "notification", {"title", "text"})) {
        r.text(*n, "notification", "title", c.notificationTitle);
        r.text(*n, "notification", "text", c.notificationText);
      }
    }
  }
  if (!r.ok()) {
    error = r.error();
    return ShellConfig{};
  }
  return c;
}

const ShellConfig& ShellConfig::Get() {
  if (!gConfig) {
    const std::string file = Paths::join(Paths::contentDir(), "shell.json");
    gConfig = std::make_unique<ShellConfig>();
    if (std::optional<std::string> text = content::ReadFile(file)) {
      std::string error;
      *gConfig = Parse(*text, file, error);
      if (!error.empty()) Log::warn(error, " (the built-in shell settings are used)");
    } else {
      Log::warn(file, ": cannot be read (the built-in shell settings are used)");
    }
  }
  return *gConfig;
}

void ShellConfig::ResetClassState() { gConfig.reset(); }

}  // namespace tf
