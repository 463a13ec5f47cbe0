#pragma once

#include "media/dshow/dshow_api.h"

#include <cstdint>
#include <vector>

#include "media/base_filter_record.h"
#include "media/dshow/com_ptr.h"

namespace media {

// The saved image of the device moniker that `reference` was read from: its class id, then the
// moniker's own data, a 32-bit byte length and the UTF-16LE display name with its NUL. This is
// what the platform's save of the moniker wrote into the stored record, byte for byte.
std::vector<std::uint8_t> SavedMonikerImage(const TFilterReference& reference);

// Loads the moniker saved in `image` (OleLoadFromStream from a memory stream) and binds it to
// its filter (BindToObject, no bind context); none when either step fails: the filter is not
// installed, or the platform cannot load the moniker. Silent by design. UI thread, with COM
// initialised.
ComPtr<IBaseFilter> BindSavedMoniker(const std::vector<std::uint8_t>& image);

}  // namespace media
