/*
 * Works out the folders for saves, cache, screenshots and content; a home given to setHome
 * overrides the platform's choice for all but content. The folder queries build a path from gHome,
 * or from SDL and the environment, and pass it through ensure, which creates it. setHome also
 * raises the generation counter, which PreferenceStore::shared compares to learn that it must
 * reopen.
 */
#include "platform/storage/Paths.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/core/Log.h"

namespace tf {
namespace {

std::string gHome;
unsigned gGeneration = 1;
std::string gPlatformPref;  // cached SDL pref path

// Keeps a lone "/" whole, since stripping it would leave an empty path; "/a//" becomes "/a".
std::string stripSlash(std::string p) {
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  return p;
}

// Returns the path even when the folder cannot be made: the logged warning is the only sign, and
// the caller's own open will fail.
std::string ensure(std::string dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) Log::warnOnce("paths:" + dir, "cannot create folder " + dir + ": " + ec.message());
  return dir;
}

std::string platformPrefPath() {
  if (gPlatformPref.empty()) {
    if (char* p = SDL_GetPrefPath("trailflip", "trailflip")) {
      gPlatformPref = stripSlash(p);
      SDL_free(p);
    } else {
      // No writable home folder: fall back beside the working directory.
      gPlatformPref =
          stripSlash((std::filesystem::current_path() / ".trailflip" / "trailflip").string());
      Log::warnOnce("paths:pref", "no per-user data folder; using " + gPlatformPref);
    }
  }
  return gPlatformPref;
}

}  // namespace

void Paths::setHome(std::string_view dir) {
  gHome = dir.empty() ? std::string() : stripSlash(std::string(dir));
  if (!gHome.empty()) {
    std::error_code ec;
    // Made absolute so that a later change of working directory does not move the folders:
    // "x/../y/" set from /tmp becomes "/tmp/y".
    auto abs = std::filesystem::absolute(gHome, ec);
    if (!ec) gHome = stripSlash(abs.lexically_normal().string());
  }
  ++gGeneration;
}

const std::string& Paths::home() { return gHome; }
unsigned Paths::generation() { return gGeneration; }

std::string Paths::persistentDataPath() {
  if (!gHome.empty()) return ensure(gHome + "/data/trailflip");
  return ensure(platformPrefPath());
}

std::string Paths::documentsPath() { return ensure(parentOf(persistentDataPath())); }

std::string Paths::temporaryCachePath() {
  if (!gHome.empty()) return ensure(gHome + "/cache");
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x)
    return ensure(std::string(x) + "/trailflip");
  if (const char* h = std::getenv("HOME"); h && *h)
    return ensure(std::string(h) + "/.cache/trailflip");
  return ensure(persistentDataPath() + "/cache");
}

std::string Paths::screenshotsPath() {
  if (!gHome.empty()) return ensure(gHome + "/screenshots");
  return ensure(documentsPath() + "/screenshots");
}

std::string Paths::installedContentDir(std::string_view exeDir) {
  namespace fs = std::filesystem;
  // With its trailing slash left on, the path would have an empty filename. "/usr/bin/" becomes
  // "/usr/bin" and leads to "/usr/share/trailflip/content".
  const fs::path bin = fs::path(stripSlash(std::string(exeDir))).lexically_normal();
  // Only a program in a bin folder is installed: a build folder that happens to sit beside
  // an old install keeps reading the source tree.
  if (bin.filename() != "bin") return {};
  const fs::path content = bin.parent_path() / "share" / "trailflip" / "content";
  std::error_code ec;
  if (!fs::is_directory(content, ec)) return {};
  return content.string();
}

std::string Paths::contentDir() {
  if (const char* c = std::getenv("TRAILFLIP_CONTENT"); c && *c) return stripSlash(c);
  // Looked up once per run, while the environment variable above is read on each call.
  static const std::string installed = [] {
    std::string dir;
    if (char* base = SDL_GetBasePath()) {
      dir = installedContentDir(base);
      SDL_free(base);
    }
    return dir;
  }();
  if (!installed.empty()) return installed;
#ifdef TRAILFLIP_CONTENT_DIR
  return TRAILFLIP_CONTENT_DIR;
#else
  return "assets/content";
#endif
}

std::string Paths::parentOf(std::string_view path) {
  auto pos = path.find_last_of('/');
  if (pos == std::string_view::npos) return std::string(path);
  // The parent of "/a" is the root, not an empty text.
  if (pos == 0) return "/";
  return std::string(path.substr(0, pos));
}

std::string Paths::join(std::string_view dir, std::string_view name) {
  std::string out(dir);
  // An empty dir yields the bare name, not a path from the root.
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

}  // namespace tf
