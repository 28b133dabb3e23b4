#include "regex/scratch_block.h"

#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {

// Smaller blocks come from the ordinary heap, which reuses its own memory.
constexpr size_t kPooledFrom = 32u << 10;
constexpr size_t kGranule = 64u << 10;  // rounding, so that pages of about the same size share blocks

class Pool {
 public:
  char* Take(size_t bytes, size_t& capacity) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto best = blocks_.end();
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
      if (it->capacity >= bytes && (best == blocks_.end() || it->capacity < best->capacity)) best = it;
    }
    if (best == blocks_.end()) return nullptr;
    char* data = best->data;
    capacity = best->capacity;
    kept_ -= capacity;
    blocks_.erase(best);
    return data;
  }

  void Give(char* data, size_t capacity) {
    std::vector<char*> dropped;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Make room by dropping the smallest blocks: the block coming back is the one the last page needed.
      while (kept_ + capacity > kScratchPoolBytes && !blocks_.empty()) {
        auto smallest = blocks_.begin();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
          if (it->capacity < smallest->capacity) smallest = it;
        }
        if (smallest->capacity > capacity) break;
        dropped.push_back(smallest->data);
        kept_ -= smallest->capacity;
        blocks_.erase(smallest);
      }
      if (kept_ + capacity <= kScratchPoolBytes) {
        blocks_.push_back({data, capacity});
        kept_ += capacity;
        data = nullptr;
      }
    }
    for (char* p : dropped) delete[] p;
    delete[] data;
  }

 private:
  struct Block {
    char* data;
    size_t capacity;
  };
  std::mutex mutex_;
  std::vector<Block> blocks_;
  size_t kept_ = 0;
};

// Never destroyed: blocks may come back from objects that outlive any static.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

}  // namespace

ScratchBlock::ScratchBlock(size_t bytes) {
  if (bytes < kPooledFrom) {
    capacity_ = bytes;
    data_ = new char[bytes > 0 ? bytes : 1];
    return;
  }
  data_ = ThePool().Take(bytes, capacity_);
  if (data_ == nullptr) {
    capacity_ = (bytes + kGranule - 1) / kGranule * kGranule;
    data_ = new char[capacity_];
  }
}

ScratchBlock::~ScratchBlock() { Release(); }

ScratchBlock::ScratchBlock(ScratchBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}

ScratchBlock& ScratchBlock::operator=(ScratchBlock&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void ScratchBlock::Release() {
  if (data_ == nullptr) return;
  if (capacity_ >= kPooledFrom) {
    ThePool().Give(data_, capacity_);
  } else {
    delete[] data_;
  }
  data_ = nullptr;
  capacity_ = 0;
}
