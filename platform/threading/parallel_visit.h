// A visit of every index of a list, spread over worker threads, that returns when all
// visits are done.
#pragma once

#include <cstddef>
#include <functional>

namespace qv::platform::threading {

// Calls `visit(i)` for every i in [0, count). With more than one item and multithreading
// allowed, the range is split into up to one share per processor the process may
// run on (at most 8), run as a task
// group on the dispatcher's workers and the calling thread; otherwise the items are
// visited in order on the calling thread, last to first when `reverse` is set. Visits must
// only read shared data and write their own item's results. The first exception a visit
// throws is rethrown here once every share has stopped (after a failure the remaining
// visits are skipped).
void ParallelVisit(size_t count, const std::function<void(size_t)>& visit, bool reverse = false);

// Whether ParallelVisit may use worker threads (on at start).
void SetMultithreadingAllowed(bool allowed);
bool MultithreadingAllowed();

}  // namespace qv::platform::threading
