#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tf {

/// 16-bit samples read straight from a file through a read-only mapping: they take memory
/// only while their pages are touched, and dropping pages that were played costs nothing
/// (they are read back from the file when next wanted).
class MappedSamples {
 public:
  /// `count` samples from byte `offset` of the file (a multiple of 2); nullptr when the file
  /// cannot be mapped or is too short.
  static std::shared_ptr<const MappedSamples> Open(const std::string& file, std::size_t offset,
                                                   std::size_t count);
  ~MappedSamples();
  MappedSamples(const MappedSamples&) = delete;
  MappedSamples& operator=(const MappedSamples&) = delete;

  const std::int16_t* data() const { return data_; }
  std::size_t size() const { return count_; }
  /// Gives back the memory of the whole pages inside samples [from, to).
  void drop(std::size_t from, std::size_t to) const;

 private:
  MappedSamples() = default;
  void* base_ = nullptr;
  std::size_t bytes_ = 0;
  const std::int16_t* data_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace tf
