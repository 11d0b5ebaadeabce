// The host's side of the saved-settings sequence: the transfers of code 13
// are kept in call order, and code 14 fills its destinations from the stored
// sequence in the same order (zeros past its end).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

class SettingsExchange {
 public:
  // The sequence code 14 hands out (the host's stored settings).
  void SetStored(std::vector<uint8_t> bytes) { stored_ = std::move(bytes); }
  // The sequence the last save sent through code 13.
  const std::vector<uint8_t>& saved() const { return saved_; }

  void BeginSave() { saved_.clear(); }
  void Save(const uint8_t* bytes, size_t count) { saved_.insert(saved_.end(), bytes, bytes + count); }

  void BeginLoad() { cursor_ = 0; }
  void Load(uint8_t* dst, size_t count) {
    const size_t available = cursor_ < stored_.size() ? stored_.size() - cursor_ : 0;
    const size_t copied = std::min(count, available);
    if (copied) std::memcpy(dst, stored_.data() + cursor_, copied);
    if (copied < count) std::memset(dst + copied, 0, count - copied);
    cursor_ += count;
  }

 private:
  std::vector<uint8_t> stored_;
  size_t cursor_ = 0;
  std::vector<uint8_t> saved_;
};
