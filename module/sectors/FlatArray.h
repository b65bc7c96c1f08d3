// Growable arrays of plain values for the map, charged to one memory budget.
//
// The map is read inside the host's process, where nothing may throw and a
// failed allocation must not end the host: an array that cannot grow (the
// heap refuses, or the budget would be exceeded) says so with false and
// keeps what it has. Only values that can be copied bytewise are stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

namespace pelmora::sectors {

// Bytes the map may hold at once; every FlatArray of one map charges the
// same budget with what it has taken from the heap.
class MemoryBudget {
 public:
  explicit MemoryBudget(size_t limitBytes) : limit_(limitBytes) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  bool Take(size_t bytes) {
    if (bytes > limit_ - used_) return false;
    used_ += bytes;
    if (used_ > peak_) peak_ = used_;
    return true;
  }
  void Give(size_t bytes) { used_ -= bytes; }
  size_t Used() const { return used_; }
  size_t Peak() const { return peak_; }
  size_t Limit() const { return limit_; }

 private:
  size_t limit_;
  size_t used_ = 0;
  size_t peak_ = 0;
};

template <typename T>
class FlatArray {
  static_assert(std::is_trivially_copyable<T>::value, "FlatArray holds values copied bytewise");

 public:
  explicit FlatArray(MemoryBudget& budget) : budget_(&budget) {}
  ~FlatArray() { Free(); }
  FlatArray(const FlatArray&) = delete;
  FlatArray& operator=(const FlatArray&) = delete;
  FlatArray(FlatArray&& other) noexcept
      : budget_(other.budget_), data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  FlatArray& operator=(FlatArray&& other) noexcept {
    Swap(other);
    other.Free();
    return *this;
  }
  void Swap(FlatArray& other) noexcept {
    std::swap(budget_, other.budget_);
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  // False, with nothing changed, when room for it cannot be had.
  bool Push(const T& value) {
    if (size_ == capacity_ && !Grow(size_ + 1)) return false;
    data_[size_++] = value;
    return true;
  }
  bool Append(const T* values, size_t count) {
    if (size_ + count > capacity_ && !Grow(size_ + count)) return false;
    if (count > 0) std::memcpy(data_ + size_, values, count * sizeof(T));
    size_ += count;
    return true;
  }
  // Room for exactly `count` values, all zero bytes; false when refused.
  bool Resize(size_t count) {
    if (count > capacity_ && !Reallocate(count)) return false;
    if (count > size_) std::memset(static_cast<void*>(data_ + size_), 0, (count - size_) * sizeof(T));
    size_ = count;
    return true;
  }
  // Gives back what is held beyond the size (the map keeps no slack).
  void Shrink() {
    if (capacity_ > size_) Reallocate(size_);
  }
  void Clear() { size_ = 0; }
  void Free() {
    if (data_ != nullptr) budget_->Give(capacity_ * sizeof(T));
    std::free(data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }

  T* Data() { return data_; }
  const T* Data() const { return data_; }
  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& Back() { return data_[size_ - 1]; }
  void PopBack() { --size_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

 private:
  // By half again as much; near the budget's end by as much as it allows,
  // so that an array can fill its budget.
  bool Grow(size_t needed) {
    size_t capacity = capacity_ < 16 ? 16 : capacity_ + capacity_ / 2;
    if (capacity < needed) capacity = needed;
    while (!Reallocate(capacity)) {
      if (capacity == needed) return false;
      capacity = needed + (capacity - needed) / 2;
    }
    return true;
  }

  bool Reallocate(size_t capacity) {
    if (capacity > SIZE_MAX / sizeof(T)) return false;
    const size_t oldBytes = capacity_ * sizeof(T);
    const size_t newBytes = capacity * sizeof(T);
    if (newBytes > oldBytes && !budget_->Take(newBytes - oldBytes)) return false;
    if (newBytes == 0) {
      std::free(data_);
      data_ = nullptr;
    } else {
      void* grown = std::realloc(data_, newBytes);
      if (grown == nullptr) {
        if (newBytes > oldBytes) budget_->Give(newBytes - oldBytes);
        return false;
      }
      data_ = static_cast<T*>(grown);
    }
    if (newBytes < oldBytes) budget_->Give(oldBytes - newBytes);
    capacity_ = capacity;
    return true;
  }

  MemoryBudget* budget_;
  T* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace pelmora::sectors
