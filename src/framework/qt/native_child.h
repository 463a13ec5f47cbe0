#pragma once

#include <QPointer>
#include <QWidget>

#include "framework/native_child.h"

namespace framework {

// The native child on Qt: a QWidget with a native window of its own that Qt never paints (a late
// paint of Qt's would cover the picture). The X server keeps it black where nothing is drawn.
class QtNativeChild : public TNativeChild {
 public:
  explicit QtNativeChild(QWidget* parent);
  ~QtNativeChild() override;

  QWidget* Widget() const { return widget_; }

  std::uintptr_t NativeHandle() const override;
  bool IsChildWindow() const override;
  TSize Size() const override;
  void SetCaption(const std::string& caption) override;
  void SyncWindowSystem() override;

 private:
  class TWidget;

  // Owned here; the pointer clears itself should the parent have destroyed the widget first.
  QPointer<QWidget> widget_;
};

}  // namespace framework
