#include "media/filter.h"

#include <gst/gst.h>

#include "media/filter_graph.h"

namespace media {

void TBaseFilter::ReadData(std::span<const std::uint8_t> stored) {
  moniker_.clear();
  if (stored.size() < 4) return;
  const std::uint32_t length = stored[0] | stored[1] << 8 | stored[2] << 16 |
                               static_cast<std::uint32_t>(stored[3]) << 24;
  if (length == 0 || length > stored.size() - 4) return;
  moniker_.assign(stored.begin() + 4, stored.begin() + 4 + length);
}

std::optional<TFilterReference> TBaseFilter::Reference() const {
  if (moniker_.empty()) return std::nullopt;
  std::vector<std::uint8_t> stored(4 + moniker_.size());
  const auto n = static_cast<std::uint32_t>(moniker_.size());
  for (int i = 0; i < 4; ++i) stored[i] = static_cast<std::uint8_t>(n >> (8 * i));
  std::copy(moniker_.begin(), moniker_.end(), stored.begin() + 4);
  return ReadFilterReference(stored);
}

TFilter::TFilter(std::string name) : name_(std::move(name)) {}

TFilter::~TFilter() {
  if (graph_ != nullptr) graph_->RemoveMember(this);
  FilterRemoved();
}

void TFilter::SetFilterGraph(TFilterGraph* graph) {
  if (graph_ != nullptr) graph_->RemoveMember(this);
  graph_ = graph;
  if (graph_ != nullptr) graph_->InsertMember(this);
}

GstElement* TFilter::PrepareFilter() {
  if (filter_ != nullptr) return filter_;
  if (auto reference = BaseFilter.Reference()) {
    filter_ = BindFilterReference(*reference, name_);
    if (filter_ != nullptr) gst_object_ref_sink(filter_);
  }
  return filter_;
}

void TFilter::PrepareRemoval() {
  if (filter_ == nullptr) return;
  GstState state = GST_STATE_NULL;
  gst_element_get_state(filter_, &state, nullptr, 0);
  if (state >= GST_STATE_PAUSED) gst_element_set_state(filter_, GST_STATE_NULL);
}

void TFilter::FilterRemoved() {
  if (filter_ == nullptr) return;
  gst_element_set_state(filter_, GST_STATE_NULL);
  gst_object_unref(filter_);
  filter_ = nullptr;
}

GstElement* BindFilterReference(const TFilterReference& reference, const std::string& name) {
  if (!(reference.Category == CLSID_LegacyAmFilterCategory)) return nullptr;
  GList* factories = gst_registry_get_feature_list(gst_registry_get(), GST_TYPE_ELEMENT_FACTORY);
  factories = g_list_sort(factories, gst_plugin_feature_rank_compare_func);
  GstElement* element = nullptr;
  for (GList* item = factories; item != nullptr && element == nullptr; item = item->next) {
    auto* factory = GST_ELEMENT_FACTORY(item->data);
    const gchar* declared = gst_element_factory_get_metadata(factory, kClassIdMetadataKey);
    if (declared == nullptr) continue;
    auto id = TGuid::Parse(declared);
    if (id && *id == reference.FilterClassId) {
      element = gst_element_factory_create(factory, name.c_str());
    }
  }
  gst_plugin_feature_list_free(factories);
  return element;
}

}  // namespace media
