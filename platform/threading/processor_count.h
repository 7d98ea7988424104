// How many processors this process may run on.
#pragma once

namespace qv::platform::threading {

// The processors in the calling thread's affinity mask (taskset, cgroup cpusets, containers
// narrow it), so that pools are sized for the cores the work can use rather than the
// machine's; the machine's count where the mask cannot be read. At least 1.
int AvailableProcessorCount();

}  // namespace qv::platform::threading
