// Path helpers of the report and cube files: collapsing "." and ".." in absolute paths, removing a
// folder tree.
#pragma once

#include "core/strings.h"

namespace qv::platform::storage {

// An absolute path ("/...") without its "." components and with each ".." taken away
// together with the folder before it (".." at the root stays at the root); other paths
// come back unchanged.
core::String NormalizePath(const core::String& path);

// The path of `path` as seen from the folder `baseFolder` (both absolute): the common
// leading folders dropped, one ".." for each remaining folder of the base. A path that
// is not absolute comes back unchanged.
core::String ExtractRelativePath(const core::String& baseFolder, const core::String& path);

// Deletes every file in the folder (failures ignored), removes its sub-folders the same
// way, then the folder itself (failure ignored); nothing when it does not exist. A
// symbolic link is removed as the link, never followed, so nothing outside the tree is
// touched.
void DeleteFolder(const core::String& folder);

}  // namespace qv::platform::storage
