// Reading cube files and streams: the current format and the old one with its field
// records, the fields computed because the file does not hold them, the groups block and
// the slices tail; appending a cube stream to an active cube; resolving a cube file name;
// and the hook through which the cube reaches this code.
#pragma once

#include "core/strings.h"

namespace qv::core {
class Stream;
}

namespace qv::olap {

class Cube;

// A stream whose 4 bytes are not "MDC2" or "MDC1" changes nothing. Otherwise the cube is
// loaded, or left not active (with empty fields) when the load fails; errors reach the
// caller as Error.
void LoadCubeStream(Cube& cube, core::Stream& stream);
// The body from its signature on (already inflated); when the body's size is known it
// bounds what a count may claim, otherwise the records grow as they are read.
void ReadCubeBody(Cube& cube, core::Stream& body);
// The records and values of the stream are merged into the active cube; a foreign header
// changes nothing, fields that do not match leave the cube not active.
void AppendCubeStream(Cube& cube, core::Stream& stream);
void ReadAppendBody(Cube& cube, core::Stream& body);

// A folder is relative when it is not empty and does not start with "/".
bool IsRelativeFolder(core::StringView folder);
// A name in a relative folder is taken from the program's folder when such a file exists
// there, else from the current folder; the process's current folder is never changed.
core::String ResolveCubeFileName(const core::String& name);

// The slices tail kept from a file is limited to this many bytes.
inline constexpr int64_t kMaxSlicesTail = int64_t{256} << 20;

// Registers this target with the cube (once): LoadFromFile, LoadFromStream, SaveToFile,
// SaveToStream, AppendFromFile and AppendFromStream work from then on.
void EnsureCubeFileRegistered();

}  // namespace qv::olap
