#include "platform/audio/MappedSamples.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tf {

std::shared_ptr<const MappedSamples> MappedSamples::Open(const std::string& file,
                                                         std::size_t offset, std::size_t count) {
  if (offset % sizeof(std::int16_t) != 0) return nullptr;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0 && st.st_size > 0 &&
                     static_cast<std::size_t>(st.st_size) >= offset + count * sizeof(std::int16_t);
  void* base =
      sized ? ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0)
            : MAP_FAILED;
  ::close(fd);  // the mapping keeps the file
  if (base == MAP_FAILED) return nullptr;
  std::shared_ptr<MappedSamples> m(new MappedSamples());
  m->base_ = base;
  m->bytes_ = static_cast<std::size_t>(st.st_size);
  m->data_ = reinterpret_cast<const std::int16_t*>(static_cast<const char*>(base) + offset);
  m->count_ = count;
  return m;
}

MappedSamples::~MappedSamples() {
  if (base_) ::munmap(base_, bytes_);
}

void MappedSamples::drop(std::size_t from, std::size_t to) const {
  if (to > count_) to = count_;
  if (from >= to) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  auto lo = reinterpret_cast<std::uintptr_t>(data_ + from);
  auto hi = reinterpret_cast<std::uintptr_t>(data_ + to);
  lo = (lo + page - 1) / page * page;
  hi = hi / page * page;
  if (lo < hi) ::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_DONTNEED);
}

}  // namespace tf
