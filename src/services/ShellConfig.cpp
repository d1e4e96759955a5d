/*
 * Reads the shell settings from shell.json once and keeps them for the life of the process or
 * until a reset. Parse walks the document through one FieldReader, which carries the error state
 * that the helpers test before going on. The result is all or nothing: a single bad field discards
 * everything read so far and gives back the built-in defaults with an error text.
 */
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

// Works on a copy, so `out` changes only after both the read and the address check have passed.
void address(content::FieldReader& r, const nlohmann::json& obj, std::string_view prefix,
             const char* key, std::string& out, bool required = false) {
  std::string v = out;
  r.text(obj, prefix, key, v, required);
  if (!r.ok()) return;
  if (!Browser::isWebAddress(v)) return r.fail(prefix, key, "must be an http or https address");
  out = v;
}

// Stops at the first bad entry. Entries already added stay in `c`, which Parse then throws away as
// a whole.
void promotions(content::FieldReader& r, const nlohmann::json& doc, ShellConfig& c) {
  const auto* list = r.list(doc, "", "crossPromotion");
  if (!list) return;
  for (std::size_t i = 0; i < list->size() && r.ok(); ++i) {
    const std::string at = content::FieldReader::index("crossPromotion", i);
    const auto& e = (*list)[i];
    if (!r.onlyKnown(e, at, {"name", "line", "icon", "color", "link"})) break;
    ShellConfig::Promotion p;
    r.text(e, at, "name", p.name, true);
    r.text(e, at, "line", p.line);
    std::string icon = "f11b";
    r.text(e, at, "icon", icon);
    Color color = Color::hex(p.color);
    r.color(e, at, "color", color);
    address(r, e, at, "link", p.link, true);
    if (!r.ok()) break;
    // strtoul gives 0 for text that does not start with a hex number, so such an icon fails the
    // range check below as well.
    const unsigned long code = std::strtoul(icon.c_str(), nullptr, 16);
    if (code < 0xf000 || code > 0xf2ff) {
      r.fail(at, "icon", "must be an icon code from f000 to f2ff");
      break;
    }
    p.icon = static_cast<char32_t>(code);
    // Packs the channels as 0xRRGGBB, adding 0.5 to round to the nearest byte: red 1.0, green 0.5
    // and blue 0 give 255, 128 and 0, that is 0xff8000.
    p.color = (static_cast<unsigned>(color.r * 255.0f + 0.5f) << 16) |
              (static_cast<unsigned>(color.g * 255.0f + 0.5f) << 8) |
              static_cast<unsigned>(color.b * 255.0f + 0.5f);
    c.crossPromotion.push_back(std::move(p));
  }
}

}  // namespace

// Sets `error` only on failure, so the caller passes in an empty string and tests it afterwards.
ShellConfig ShellConfig::Parse(const std::string& text, const std::string& file,
                               std::string& error) {
  ShellConfig c;
  content::FieldReader r(file);
  // With exceptions turned off, bad syntax comes back as a discarded value instead of a throw.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = content::SyntaxError(text, file);
    return ShellConfig{};
  }
  if (r.onlyKnown(doc, "", {"addresses", "hints", "notification", "crossPromotion"})) {
    if (const auto* a = r.object(doc, "", "addresses")) {
      if (r.onlyKnown(*a, "addresses", {"privacyPolicy", "rateUs", "moreApps"})) {
        address(r, *a, "addresses", "privacyPolicy", c.privacyPolicy);
        address(r, *a, "addresses", "rateUs", c.rateUs);
        address(r, *a, "addresses", "moreApps", c.moreApps);
      }
    }
    if (r.ok()) promotions(r, doc, c);
    if (const auto* h = r.list(doc, "", "hints")) {
      for (std::size_t i = 0; i < h->size() && r.ok(); ++i) {
        const std::string at = content::FieldReader::index("hints", i);
        std::string tip;
        if (!r.textAt((*h)[i], at, tip)) break;
        if (tip.empty()) {
          r.fail(at, "expected a tip text");
          break;
        }
        c.hints.push_back(std::move(tip));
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
    // The defaults are stored before the file is read, so a missing or faulty file is reported
    // once and not tried again on the next call.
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

// Ends the life of the object that Get() returned by reference, so no caller may hold on to it
// past this point; the next Get() reads the file again.
void ShellConfig::ResetClassState() { gConfig.reset(); }

}  // namespace tf
