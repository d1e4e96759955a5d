/*
 * Maps a file once and hands out views of sample ranges within it. The views share ownership of
 * the mapping, so it is undone when the last of them goes. Open gives either a view for every
 * range or none at all.
 */
#include "platform/audio/MappedSamples.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tf {

struct MappedSamples::Mapping {
  void* base = nullptr;
  std::size_t bytes = 0;
  ~Mapping() {
    if (base) ::munmap(base, bytes);
  }
};

std::vector<std::shared_ptr<const MappedSamples>> MappedSamples::Open(
    const std::string& file, const std::vector<Range>& ranges) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  // Mapping zero bytes fails, so an empty file is turned away here.
  const bool sized = ::fstat(fd, &st) == 0 && st.st_size > 0;
  void* base =
      sized ? ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0)
            : MAP_FAILED;
  ::close(fd);  // the mapping keeps the file
  if (base == MAP_FAILED) return {};
  auto map = std::make_shared<Mapping>();
  map->base = base;
  map->bytes = static_cast<std::size_t>(st.st_size);
  std::vector<std::shared_ptr<const MappedSamples>> out;
  for (const Range& r : ranges) {
    // Dividing the bytes left avoids overflow in count * 2. In a 10-byte file, offset 4 leaves
    // room for 3 samples. The offset is tested first because the subtraction is unsigned.
    if (r.offset % sizeof(std::int16_t) != 0 || r.offset > map->bytes ||
        r.count > (map->bytes - r.offset) / sizeof(std::int16_t))
      return {};
    auto m = std::make_shared<MappedSamples>();
    m->map_ = map;
    m->data_ = reinterpret_cast<const std::int16_t*>(static_cast<const char*>(base) + r.offset);
    m->count_ = r.count;
    out.push_back(std::move(m));
  }
  return out;
}

void MappedSamples::drop(std::size_t from, std::size_t to) const {
  if (to > count_) to = count_;
  if (from >= to) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  auto lo = reinterpret_cast<std::uintptr_t>(data_ + from);
  auto hi = reinterpret_cast<std::uintptr_t>(data_ + to);
  // Rounds inward, so pages shared with neighbouring samples stay. With 4096-byte pages, addresses
  // 100 to 9000 become 4096 to 8192.
  lo = (lo + page - 1) / page * page;
  hi = hi / page * page;
  if (lo < hi) ::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_DONTNEED);
}

}  // namespace tf
