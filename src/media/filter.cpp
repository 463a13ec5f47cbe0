/*
 * Holds a component's stored moniker bytes and turns them into a reference bound once per
 * activation; the component joins its graph and leaves it on destruction or on a change of graph.
 */
#include "media/filter.h"

#include "media/filter_graph.h"
#include "media/graph_backend.h"

namespace media {

void TBaseFilter::ReadData(std::span<const std::uint8_t> stored) {
  moniker_.clear();
  if (stored.size() < 4) return;
  // Little-endian: 05 00 00 00 followed by seven bytes reads 5 and keeps the first five, ignoring
  // the rest.
  const std::uint32_t length = stored[0] | stored[1] << 8 | stored[2] << 16 |
                               static_cast<std::uint32_t>(stored[3]) << 24;
  if (length == 0 || length > stored.size() - 4) return;
  moniker_.assign(stored.begin() + 4, stored.begin() + 4 + length);
}

std::optional<TFilterReference> TBaseFilter::Reference() const {
  if (moniker_.empty()) return std::nullopt;
  // Rebuilds the stored form, length then moniker, so that ReadFilterReference parses exactly what
  // ReadData accepted.
  std::vector<std::uint8_t> stored(4 + moniker_.size());
  const auto n = static_cast<std::uint32_t>(moniker_.size());
  for (int i = 0; i < 4; ++i) stored[i] = static_cast<std::uint8_t>(n >> (8 * i));
  std::copy(moniker_.begin(), moniker_.end(), stored.begin() + 4);
  return ReadFilterReference(stored);
}

TFilter::TFilter(std::string name) : name_(std::move(name)) {}

TFilter::~TFilter() {
  if (graph_ != nullptr) graph_->RemoveMember(this);
}

void TFilter::SetFilterGraph(TFilterGraph* graph) {
  // Leaving the old graph first keeps the component from being a member of two graphs.
  if (graph_ != nullptr) graph_->RemoveMember(this);
  graph_ = graph;
  if (graph_ != nullptr) graph_->InsertMember(this);
}

// The stored reference is bound once per activation; a reference that binds to nothing leaves
// the component without a filter, silently.
GraphFilter* TFilter::PrepareFilter(GraphBackend& backend) {
  if (filter_ != nullptr) return filter_;
  if (auto reference = BaseFilter.Reference()) filter_ = backend.BindFilter(*reference, name_);
  return filter_;
}

}  // namespace media
