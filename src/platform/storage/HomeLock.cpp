/*
 * Keeps a second instance out of the same data folder with one non-blocking flock, remembered in a
 * file descriptor and path shared by the whole process.
 */
#include "platform/storage/HomeLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/storage/Paths.h"

namespace tf {
namespace {
int gFd = -1;
std::string gFile;
}  // namespace

bool HomeLock::acquire(std::string* why) {
  const std::string file = Paths::join(Paths::persistentDataPath(), "instance.lock");
  // A second open of the same file would conflict with this process's own flock, so a repeated
  // call is answered from the remembered path.
  if (gFd >= 0 && gFile == file) return true;
  release();
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    // No lock can be taken where nothing can be written; the save reports its own trouble.
    if (why) *why = "cannot open " + file + ": " + std::strerror(errno);
    return true;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Closing may change errno, so it is saved first.
    const int err = errno;
    ::close(fd);
    if (why) {
      const std::string where =
          Paths::home().empty() ? "the game's data folder" : "home " + Paths::home();
      *why = err == EWOULDBLOCK ? where + " is in use by another instance"
                                : "cannot lock " + file + ": " + std::strerror(err);
    }
    return err != EWOULDBLOCK;
  }
  gFd = fd;
  gFile = file;
  return true;
}

void HomeLock::release() {
  if (gFd >= 0) ::close(gFd);
  gFd = -1;
  gFile.clear();
}

}  // namespace tf
