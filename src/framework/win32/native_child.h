#pragma once

#include <windows.h>

#include "framework/native_child.h"

namespace framework {

// The native child on Win32: a child window of the form, clipped by its siblings, whose class
// background is black; Windows erases it black wherever it is uncovered and nothing is drawn.
// Its handle is the HWND a renderer is docked into.
class Win32NativeChild : public TNativeChild {
 public:
  explicit Win32NativeChild(HWND parent);
  ~Win32NativeChild() override;

  std::uintptr_t NativeHandle() const override;
  bool IsChildWindow() const override;
  TSize Size() const override;
  void SetCaption(const std::string& caption) override;
  void SyncWindowSystem() override;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT msg, WPARAM wparam, LPARAM lparam);
  void Take(UINT msg);

  HWND handle_ = nullptr;
};

}  // namespace framework
