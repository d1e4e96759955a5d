#include "platform/storage/DurableFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/Paths.h"

namespace tf {
namespace {

bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string DurableFile::tempPrefix(const std::string& path) { return path + ".tmp-"; }

std::string DurableFile::resolveTarget(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path p(path);
  std::error_code ec;
  // A bounded walk: a link cycle ends here and the write then fails on the link itself.
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
    fs::path t = fs::read_symlink(p, ec);
    if (ec) break;
    p = t.is_absolute() ? t : p.parent_path() / t;
  }
  return p.lexically_normal().string();
}

bool DurableFile::replace(const std::string& linkOrPath, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  const std::string path = resolveTarget(linkOrPath);
  const std::string tmp =
      tempPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::warn("cannot write ", tmp, ": ", std::strerror(errno));
    return false;
  }
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  int err = errno;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    if (ok) err = errno;
    Log::warn("cannot replace ", path, ": ", std::strerror(err));
    ::unlink(tmp.c_str());
    return false;
  }
  // The folder is not flushed: the data was flushed before the rename, so after a power loss
  // the name points at the old or the new whole file; flushing it too would only pin which one,
  // at the price of a journal commit per update (about three times the cost of the write).
  return true;
}

std::optional<std::string> DurableFile::read(const std::string& path) {
  std::string out;
  if (readChecked(path, out) != ReadStatus::Ok) return std::nullopt;
  return out;
}

DurableFile::ReadStatus DurableFile::readChecked(const std::string& path, std::string& out,
                                                 std::string* why) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    if (why) *why = std::strerror(err);
    return err == ENOENT ? ReadStatus::Missing : ReadStatus::Error;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (why) *why = S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file";
    ::close(fd);
    return ReadStatus::Error;
  }
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (why) *why = std::strerror(errno);
      ::close(fd);
      out.clear();
      return ReadStatus::Error;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ReadStatus::Ok;
}

bool DurableFile::exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string DurableFile::keepAside(const std::string& path) {
  const DateTime::Parts p = DateTime::now().parts();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  std::string target = path + ".damaged-" + stamp;
  struct stat st {};
  for (int n = 2; ::lstat(target.c_str(), &st) == 0; ++n)
    target = path + ".damaged-" + stamp + "-" + std::to_string(n);
  if (std::rename(path.c_str(), target.c_str()) != 0) return {};
  return target;
}

void DurableFile::removeStaleTemps(const std::string& linkOrPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Temporaries are named "<target>.tmp-<pid>-<n>"; one whose writer still runs (a link from
  // another home to the same target) is left to it.
  const std::string path = resolveTarget(linkOrPath);
  const std::string dir = Paths::parentOf(path);
  const std::string prefix = fs::path(tempPrefix(path)).filename().string();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    const bool alive =
        pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
    if (!alive) fs::remove(it->path(), ec);
  }
}

}  // namespace tf
