// The report engine's names for the path helpers of platform/storage.
#pragma once

#include "platform/storage/path_utils.h"

namespace qv::report::foundation {

using platform::storage::DeleteFolder;
using platform::storage::ExtractRelativePath;
using platform::storage::NormalizePath;

}  // namespace qv::report::foundation
