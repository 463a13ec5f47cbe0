/*
 * Finds an element for a filter reference by its class id. The registry's element factories are
 * listed highest rank first, each one's class-id metadata is parsed and compared, and an element
 * is created from the first match whose creation succeeds. Only references in the category of
 * ordinary filters are looked up.
 */
#include "media/gst/filter_binding.h"

namespace media {
namespace {

// The registry's element factories, highest rank first; freed with the list.
class FactoryList {
 public:
  FactoryList()
      : list_(
            g_list_sort(gst_registry_get_feature_list(gst_registry_get(), GST_TYPE_ELEMENT_FACTORY),
                        gst_plugin_feature_rank_compare_func)) {}
  ~FactoryList() { gst_plugin_feature_list_free(list_); }
  FactoryList(const FactoryList&) = delete;
  FactoryList& operator=(const FactoryList&) = delete;
  GList* First() const { return list_; }

 private:
  GList* list_;
};

bool Declares(GstElementFactory* factory, const TGuid& class_id) {
  const gchar* declared = gst_element_factory_get_metadata(factory, kClassIdMetadataKey);
  if (declared == nullptr) return false;
  // A declared value that does not parse counts as not declaring the id.
  const auto id = TGuid::Parse(declared);
  return id && *id == class_id;
}

}  // namespace

Owned<GstElement> BindFilterReference(const TFilterReference& reference, const std::string& name) {
  if (!(reference.Category == CLSID_LegacyAmFilterCategory)) return nullptr;
  const FactoryList factories;
  for (GList* item = factories.First(); item != nullptr; item = item->next) {
    auto* factory = GST_ELEMENT_FACTORY(item->data);
    if (!Declares(factory, reference.FilterClassId)) continue;
    // A matching factory that cannot create its element is passed over, and the search goes on to
    // the next one.
    if (Owned<GstElement> element = Sink(gst_element_factory_create(factory, name.c_str()))) {
      return element;
    }
  }
  return nullptr;
}

}  // namespace media
