// Writing a cube file: the header, the body uncompressed or as one zlib stream, and the
// body's sections in their order (signature and version, framework, caption and
// description, the fields document, the value blocks, the records, the groups, the slices).
#pragma once

#include "olap/cube/cube.h"

namespace qv::core {
class Stream;
}

namespace qv::olap {

class Component;

// The whole file into `stream`: "MDC2", then the body, deflated unless `level` is clNone.
// `filter` (a filter manager over the cube, or null) limits the records written.
void SaveCubeStream(Cube& cube, core::Stream& stream, CompressionLevel level, Component* filter);

// The body alone. CubeLock and the save filter are set for its duration and reset also
// when it fails.
void WriteCubeBody(Cube& cube, core::Stream& stream, Component* filter);

}  // namespace qv::olap
