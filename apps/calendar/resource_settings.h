// The Calendar's resources kept with the component settings: each resource's position and
// visibility, working hours and days under the storage's stored names, with the name,
// colour and resource ID the resources dialog gives in keys of our own beside them.
#pragma once

#include "core/strings.h"

namespace qv::cal {
class StorageResources;
}

namespace qv::apps::calendar {

// Writes the resources to the INI file at `path` (throws core::IOException when it cannot
// be written).
void StoreCalendarResources(cal::StorageResources& resources, const core::String& path);
// Replaces the resources with those of the INI file at `path`, in one update. Files of the
// earlier form ("ResourceNN.key" keys and a "Count") load too.
void RestoreCalendarResources(cal::StorageResources& resources, const core::String& path);

}  // namespace qv::apps::calendar
