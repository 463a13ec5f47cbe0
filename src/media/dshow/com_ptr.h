#pragma once

#include "media/dshow/dshow_api.h"

#include <utility>

namespace media {

// Holds one reference to a COM object and releases it when it goes: every interface pointer
// the graph on DirectShow keeps lives in one of these. UI thread, as the objects it holds.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr& other) : ptr_(other.ptr_) {
    if (ptr_ != nullptr) ptr_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  T* Get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  // Releases the object held, if any, and gives the slot for a call that hands out a new one.
  T** Put() {
    Reset();
    return &ptr_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  void Reset() {
    if (ptr_ != nullptr) std::exchange(ptr_, nullptr)->Release();
  }

  // The object's interface `iid` (of type U), or none when it has no such interface.
  template <class U>
  ComPtr<U> As(REFIID iid) const {
    ComPtr<U> other;
    if (ptr_ != nullptr) ptr_->QueryInterface(iid, other.PutVoid());
    return other;
  }

 private:
  T* ptr_ = nullptr;
};

}  // namespace media
