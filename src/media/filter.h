#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/base_filter_record.h"
#include "media/graph_protocol.h"

namespace media {

class TFilterGraph;

// The stored reference to a filter: the bytes of the BaseFilter.data property as the window
// layout holds them (a 32-bit length, then that many bytes of saved moniker).
class TBaseFilter {
 public:
  // Reads the property: a 32-bit length, then exactly that many bytes. A length of 0, or fewer
  // bytes than the length says, leaves no buffer (no filter).
  void ReadData(std::span<const std::uint8_t> stored);
  // The moniker bytes read, empty for none.
  const std::vector<std::uint8_t>& Moniker() const { return moniker_; }
  // What the stored reference names, or nothing.
  std::optional<TFilterReference> Reference() const;

 private:
  std::vector<std::uint8_t> moniker_;
};

// The fixed filter: one filter named by the stored reference, bound when the graph is
// activated, held in the graph under the component's name for the whole run and used on the
// video path wherever it links. When no installed filter stands for the named class id, the
// graph runs without it, silently. UI thread only.
class TFilter : public TGraphMember {
 public:
  explicit TFilter(std::string name);
  ~TFilter() override;

  TBaseFilter BaseFilter;
  // Binds this component to `graph` as a member (nothing is created until activation).
  void SetFilterGraph(TFilterGraph* graph);

  const std::string& MemberName() const override { return name_; }
  GraphFilter* PrepareFilter(GraphBackend& backend) override;
  GraphFilter* Filter() const override { return filter_; }
  void FilterRemoved() override { filter_ = nullptr; }
  void GraphDestroyed() override { graph_ = nullptr; }

 private:
  std::string name_;
  TFilterGraph* graph_ = nullptr;
  GraphFilter* filter_ = nullptr;  // owned by the graph's backend
};

}  // namespace media
