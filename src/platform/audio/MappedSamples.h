#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tf {

/// 16-bit samples read straight from a file through a read-only mapping: they take memory
/// only while their pages are touched, and dropping pages that were played costs nothing
/// (they are read back from the file when next wanted).
class MappedSamples {
 public:
  struct Range {
    std::size_t offset = 0;  // bytes into the file, a multiple of 2
    std::size_t count = 0;   // samples
  };
  /// One view per range, all sharing one mapping of the file; empty when the file cannot be
  /// mapped or a range is not inside it.
  static std::vector<std::shared_ptr<const MappedSamples>> Open(const std::string& file,
                                                                const std::vector<Range>& ranges);

  const std::int16_t* data() const { return data_; }
  std::size_t size() const { return count_; }
  /// Gives back the memory of the whole pages inside samples [from, to).
  void drop(std::size_t from, std::size_t to) const;

 private:
  struct Mapping;
  std::shared_ptr<const Mapping> map_;
  const std::int16_t* data_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace tf
