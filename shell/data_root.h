// The shell's per-user data root below the roaming folder, and the one-time copy of the
// previous data version into it.
#pragma once

#include "core/strings.h"

namespace qv::shell {

using core::String;

inline constexpr int kDataVersion = 1;

// The roaming folder, then "Terrow Soft" and "QV Office" (no trailing '/').
String ShellDataBase();
// `base` + "/" + "version " + the number.
String DataVersionFolder(const String& base, int version);

// Copies the tree below `source` into `destination` (made with its parents): files are
// copied over same-named ones, folders recursively, and symbolic links as links, never
// followed; other special files are skipped. False at the first failure.
bool CopyFolder(const String& source, const String& destination);

// When the data root of the current version does not exist: copies the previous
// version's folder into it when that exists, otherwise creates it. The copy is made in a
// temporary sibling folder that is renamed into place only when complete, so a copy that
// was interrupted or failed is made again at the next start. Never throws; returns
// whether the data root exists afterwards.
bool PrepareDataRoot(const String& base);

}  // namespace qv::shell
