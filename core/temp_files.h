// The temporary folder and new temporary files in it or in a given folder.
#pragma once

#include "core/strings.h"

namespace qv::core {

// The temporary folder ($TMPDIR when it names a folder, else /tmp), ending in '/'.
String GetTempPath();
// A new empty file (private to the user) named prefix + unique characters + ".tmp" in
// `folder` when that is an existing folder, else in the temporary folder. Raises
// core::IOException when no file can be made.
String GetTempFileName(StringView folder, StringView prefix);
// The same with the prefix "rf" ('/' added to the folder when missing).
String GetTempFileName(StringView folder);
// GetTempFileName in the temporary folder with the prefix "ol".
String DefaultTempFileName();
// A new empty folder only this user can enter, named prefix + unique characters, in
// `folder` (the temporary folder when empty), without a trailing '/'. Made in one step, so
// that no other program can take its name between the choice and the creation. Raises
// core::IOException when none can be made.
String CreatePrivateTempFolder(StringView prefix, StringView folder = {});

}  // namespace qv::core
