#pragma once

#include <gst/gst.h>

#include <string>

#include "media/base_filter_record.h"
#include "media/gst/gst_owned.h"

namespace media {

// The metadata key under which an element factory declares the class id it stands for, e.g.
// gst_element_class_add_metadata(klass, "clsid", "{EE30215D-164F-4A92-A4EB-9D4C13390F9F}").
constexpr const char* kClassIdMetadataKey = "clsid";

// Creates, named `name`, an element of the first factory (highest rank first) that declares
// the reference's filter class id under kClassIdMetadataKey; null when the reference is not
// in the category of ordinary filters or no factory declares it.
Owned<GstElement> BindFilterReference(const TFilterReference& reference, const std::string& name);

}  // namespace media
