// A calculation on a worker thread, waited for with progress and a stop.
#include "spreadsheet/model/background_calculation.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "spreadsheet/formulas/calculation_monitor.h"

namespace qv::sheet {

// Runs the calculation on a thread of its own and reports how it ended through locals guarded by
// one mutex. The caller wakes at each interval to poll with the share done, and passes a stop on
// to the monitor. A failure in the worker is carried over as an exception pointer and raised here
// after the join.
bool RunCalculationOnWorker(const std::function<void()>& calculate,
                            const std::function<bool(double done)>& poll,
                            std::chrono::milliseconds interval) {
  SpreadSheetCalculationMonitor monitor;
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false, stopped = false;
  std::exception_ptr failure;
  std::thread worker([&] {
    const SpreadSheetCalculationWatch watch(&monitor);
    bool wasStopped = false;
    std::exception_ptr error;
    try {
      calculate();
    } catch (const SpreadSheetCalculationStopped&) {
      wasStopped = true;
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard lock(mutex);
    finished = true;
    stopped = wasStopped;
    failure = std::move(error);
    ended.notify_all();
  });
  {
    std::unique_lock lock(mutex);
    while (!ended.wait_for(lock, interval, [&] { return finished; })) {
      // The lock is released while polling, so a slow poll does not hold up the worker's final
      // report.
      lock.unlock();
      bool stop = false;
      try {
        stop = poll(monitor.Done());
      } catch (...) {
        // What shows the progress failed: the calculation is stopped and the failure told.
        monitor.RequestStop();
        lock.lock();
        ended.wait(lock, [&] { return finished; });
        lock.unlock();
        worker.join();
        throw;
      }
      if (stop) monitor.RequestStop();
      lock.lock();
    }
  }
  // After the join the worker's results can be read without the lock.
  worker.join();
  if (failure) std::rethrow_exception(failure);
  return !stopped;
}

}  // namespace qv::sheet
