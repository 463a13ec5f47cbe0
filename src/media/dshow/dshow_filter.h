#pragma once

#include "media/dshow/dshow_api.h"

#include <string>
#include <utility>

#include "media/dshow/com_ptr.h"
#include "media/graph_backend.h"

namespace media {

// A member's filter of the graph on DirectShow: the filter object and the name it joins the
// graph under. Made and owned by DShowGraphBackend, which has an instance of the member's
// filter in each filter graph it keeps: the handle stands for the one in the graph whose file
// is shown. UI thread only.
class DShowFilter : public GraphFilter {
 public:
  DShowFilter(ComPtr<IBaseFilter> filter, std::wstring name)
      : filter_(std::move(filter)), name_(std::move(name)) {}

  // Borrowed: valid as long as the handle, or until Use.
  IBaseFilter* Filter() const { return filter_.Get(); }
  // The handle stands for `filter` from now on (the member's instance in another graph).
  void Use(ComPtr<IBaseFilter> filter) { filter_ = std::move(filter); }
  const std::wstring& Name() const { return name_; }

 private:
  ComPtr<IBaseFilter> filter_;  // never null
  std::wstring name_;
};

// The filter object of `filter`, which DShowGraphBackend made; null for null. For the backend,
// and for tests that look into the graph on DirectShow.
inline IBaseFilter* FilterOf(const GraphFilter* filter) {
  return filter == nullptr ? nullptr : static_cast<const DShowFilter*>(filter)->Filter();
}

}  // namespace media
