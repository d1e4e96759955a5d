#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace tf {

/// A block of zeroed bytes that takes memory only where it is written: the atlases' pages are
/// large and mostly empty, and a zero-filled vector would make every page of them resident.
class ZeroedPage {
 public:
  explicit ZeroedPage(std::size_t bytes)
      : bytes_(static_cast<std::uint8_t*>(std::calloc(bytes, 1))), size_(bytes) {
    if (!bytes_) std::abort();  // as a vector would fail: there is no page without memory
  }
  std::uint8_t* data() { return bytes_.get(); }
  const std::uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
  const std::uint8_t& operator[](std::size_t i) const { return bytes_[i]; }

 private:
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint8_t[], Free> bytes_;
  std::size_t size_ = 0;
};

}  // namespace tf
