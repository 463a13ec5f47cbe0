#pragma once

#include <objbase.h>

namespace framework {

// The calling thread's COM apartment for as long as the object lives: entered as `model` says
// (COINIT_APARTMENTTHREADED for a thread with windows, COINIT_MULTITHREADED for a worker) and
// left again only when it was entered here. Lives and dies on one thread.
class ComApartment {
 public:
  explicit ComApartment(DWORD model) : result_(CoInitializeEx(nullptr, model)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  HRESULT result_;
};

}  // namespace framework
