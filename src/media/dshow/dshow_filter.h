#pragma once

#include "media/dshow/dshow_api.h"

#include <string>
#include <utility>

#include "media/dshow/com_ptr.h"
#include "media/graph_backend.h"

namespace media {

// A filter of the graph on DirectShow: the filter object and the name it joins the graph
// under. Made and owned by DShowGraphBackend. UI thread only.
class DShowFilter : public GraphFilter {
 public:
  DShowFilter(ComPtr<IBaseFilter> filter, std::wstring name)
      : filter_(std::move(filter)), name_(std::move(name)) {}

  // Borrowed: valid as long as the handle.
  IBaseFilter* Filter() const { return filter_.Get(); }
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
