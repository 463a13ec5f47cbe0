#include "media/dshow/dshow_api.h"

#include <gtest/gtest.h>

#include "media/dshow/dshow_graph_backend.h"
#include "media/dshow/moniker_binding.h"
#include "player/stored_layout.h"

namespace media {
namespace {

using player::stored_layout::kFilterBaseFilterData;

TFilterReference StoredReference() {
  auto reference = ReadFilterReference(kFilterBaseFilterData);
  if (!reference) throw std::runtime_error("the stored filter record does not read");
  return *reference;
}

// What OleLoadFromStream reads back is what the window layout stores after its length.
TEST(SavedMonikerImage, IsTheStoredRecordByteForByte) {
  const std::vector<std::uint8_t> stored(kFilterBaseFilterData.begin() + 4,
                                         kFilterBaseFilterData.end());
  EXPECT_EQ(SavedMonikerImage(StoredReference()), stored);
}

// The fixed filter is not installed here (and Wine cannot load a saved device moniker at
// all: OleLoadFromStream answers E_NOINTERFACE; on Windows the moniker loads and the binding
// finds no filter). Either way there is no filter, nothing is raised, and the graph holds
// no "Filter1".
TEST(FixedFilter, AbsentFilterIsSilent) {
  DShowGraphBackend backend(MakeNullRenderer);
  backend.Create([](TGraphEvent) {});
  const RendererHandles renderer = backend.CreateRenderer("VideoWindow1");
  ASSERT_TRUE(backend.AddFilter(renderer.filter));

  GraphFilter* filter = nullptr;
  ASSERT_NO_THROW(filter = backend.BindFilter(StoredReference(), "Filter1"));
  EXPECT_EQ(filter, nullptr);
  ComPtr<IBaseFilter> found;
  EXPECT_EQ(backend.Graph()->FindFilterByName(L"Filter1", found.Put()), VFW_E_NOT_FOUND);
}

}  // namespace
}  // namespace media
