// A long calculation run on a worker thread while the thread that asked for it waits,
// showing progress and taking a stop: the workbook's calculation runner of the hosts.
#pragma once

#include <chrono>
#include <functional>

namespace qv::sheet {

// Runs `calculate` on a worker thread of its own, watched (SpreadSheetCalculationWatch),
// while the calling thread waits: every `interval` it asks `poll(done)`, with the share done
// (0 to 1); a true answer stops the calculation at its next checkpoint. True when the
// calculation ended, false when it was stopped; its failure is raised again here. The
// workbook is the calculation's until this returns: the caller touches nothing of it
// meanwhile (poll only shows the progress and reads the user's answer).
bool RunCalculationOnWorker(const std::function<void()>& calculate,
                            const std::function<bool(double done)>& poll,
                            std::chrono::milliseconds interval);

}  // namespace qv::sheet
