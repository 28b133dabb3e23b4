#pragma once
// Large blocks of memory that go back to a small process-wide pool instead of to the system. Each Match needs
// a few blocks the size of its page (the subject's copy, its code points, the match offsets); Windows hands
// out large blocks as fresh pages (under Wine already from some tens of kilobytes on), and the first touch of
// each costs a page fault of some 15 us, so a 1 MB page spent more time faulting than matching. Reused blocks
// are already touched. The pool keeps a few blocks, at most kScratchPoolBytes in all.
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

constexpr size_t kScratchPoolBytes = 48u << 20;

class ScratchBlock {
 public:
  ScratchBlock() = default;
  explicit ScratchBlock(size_t bytes);  // throws std::bad_alloc like new
  ~ScratchBlock();
  ScratchBlock(ScratchBlock&& other) noexcept;
  ScratchBlock& operator=(ScratchBlock&& other) noexcept;
  ScratchBlock(const ScratchBlock&) = delete;
  ScratchBlock& operator=(const ScratchBlock&) = delete;

  char* data() const { return data_; }
  size_t capacity() const { return capacity_; }

 private:
  void Release();
  char* data_ = nullptr;
  size_t capacity_ = 0;
};

// A growing array of plain values in scratch blocks.
template <typename T>
class ScratchVector {
  static_assert(std::is_trivially_copyable<T>::value, "values are moved with memcpy");

 public:
  void push_back(T value) {
    if (size_ == block_.capacity() / sizeof(T)) Grow();
    reinterpret_cast<T*>(block_.data())[size_++] = value;
  }
  size_t size() const { return size_; }
  T* begin() { return reinterpret_cast<T*>(block_.data()); }
  T* end() { return begin() + size_; }
  const T* data() const { return reinterpret_cast<const T*>(block_.data()); }
  const T& operator[](size_t i) const { return data()[i]; }

 private:
  void Grow() {
    ScratchBlock bigger(size_ < 64 ? 64 * sizeof(T) : 2 * size_ * sizeof(T));
    if (size_) std::memcpy(bigger.data(), block_.data(), size_ * sizeof(T));
    block_ = std::move(bigger);
  }
  ScratchBlock block_;
  size_t size_ = 0;
};
