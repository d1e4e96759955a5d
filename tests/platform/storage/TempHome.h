#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/storage/Paths.h"
#include "platform/storage/PreferenceStore.h"

// A fresh home folder for one test; everything the game writes lands in it.
class TempHome {
 public:
  TempHome() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tfstore-XXXXXX").string();
    dir = mkdtemp(tmpl.data()) ? tmpl : std::string();
    tf::Paths::setHome(dir);
  }
  ~TempHome() {
    tf::PreferenceStore::closeShared();
    tf::Paths::setHome("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};
