/*
 * Exercises the UI work queue, the task dispatcher, task groups and fault reporting together, with
 * the thread that runs the tests acting as the UI thread. Work posted from other threads therefore
 * waits until a test pumps it, and a test that expects a completion or a fault there has to pump
 * before checking. Atomic flags, joins and WaitIdle order the checks after the work on other
 * threads. Fault handlers and the UI poster are process-wide, so the tests that replace them put
 * them back.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/threading/fault_report.h"
#include "platform/threading/task_dispatcher.h"
#include "platform/threading/task_group.h"
#include "platform/threading/ui_thread.h"

namespace qv::platform::threading {
namespace {

using namespace std::chrono_literals;

// Pumps the UI queue until `done` holds or a generous deadline passes.
template <typename Pred>
bool PumpUntil(Pred done) {
  // A steady clock is used so that a change of the system time cannot shorten or stretch the wait.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Pumping happens between checks of `done`, on the same thread, so a predicate may read data
    // that only UI work writes.
    PumpUiThread(10ms);
  }
  return true;
}

TEST(UiThread, PostedWorkRunsInOrderOnThePumpingThread) {
  ASSERT_TRUE(IsUiThread());
  std::string log;
  std::thread worker([&] {
    EXPECT_FALSE(IsUiThread());
    PostToUiThread([&] { log += "a"; });
    PostToUiThread([&] { log += "b"; });
  });
  // Joining before the first check means both items are queued by then, so the empty log shows
  // that posting alone runs nothing.
  worker.join();
  EXPECT_EQ(log, "");  // nothing runs until the UI thread pumps
  // The pump answers how many items it ran: both here, and none on the second call.
  EXPECT_EQ(PumpUiThread(), 2);
  EXPECT_EQ(log, "ab");
  EXPECT_EQ(PumpUiThread(), 0);
}

TEST(UiThread, AnOwnerWithdrawsItsQueuedWorkOnly) {
  int a = 0;
  int b = 0;
  // Owners are told apart by address alone; the equal values play no part.
  const int ownerA = 0;
  const int ownerB = 0;
  std::thread worker([&] {
    PostToUiThread(&ownerA, [&] { ++a; });
    PostToUiThread(&ownerB, [&] { ++b; });
    PostToUiThread(&ownerA, [&] { ++a; });
  });
  worker.join();
  // Two of the three queued items belong to this owner. The second call finds nothing, and the
  // pump then runs just the item of the other owner.
  EXPECT_EQ(RemoveUiThreadWork(&ownerA), 2);
  EXPECT_EQ(RemoveUiThreadWork(&ownerA), 0);
  PumpUiThread();
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  // Work that already ran cannot be withdrawn.
  EXPECT_EQ(RemoveUiThreadWork(&ownerB), 0);
}

TEST(UiThread, AnInstalledPosterReceivesTheWorkAndQueuedWorkMovesToIt) {
  int queued = 0;
  PostToUiThread([&] { ++queued; });
  std::vector<UiWork> received;
  // The item queued before this call is handed to the new poster, which is why two items arrive
  // although one is posted afterwards.
  SetUiThreadPoster([&](UiWork w) { received.push_back(std::move(w)); });
  PostToUiThread([&] { ++queued; });
  SetUiThreadPoster(nullptr);
  ASSERT_EQ(received.size(), 2u);
  // The poster only stored the work, so the test runs it by hand. The empty pump below shows that
  // the first item was moved, not copied.
  for (auto& w : received) w();
  EXPECT_EQ(queued, 2);
  EXPECT_EQ(PumpUiThread(), 0);
}

TEST(UiThread, WorkAfterAFailingItemStaysQueued) {
  int ran = 0;
  PostToUiThread([] { throw std::runtime_error("boom"); });
  PostToUiThread([&] { ++ran; });
  // The exception leaves the pump at the first item. The next pump runs exactly one, so the
  // failing item has left the queue and the one behind it has not.
  EXPECT_THROW(PumpUiThread(), std::runtime_error);
  EXPECT_EQ(PumpUiThread(), 1);
  EXPECT_EQ(ran, 1);
}

TEST(UiThread, RunInUiThreadWaitsForTheWorkAndCarriesItsFailureBack) {
  int direct = 0;
  RunInUiThread([&] { ++direct; });  // on the UI thread: at once
  EXPECT_EQ(direct, 1);
  std::atomic<bool> ranOnUi{false};
  std::atomic<bool> returned{false};
  std::atomic<bool> failed{false};
  std::thread worker([&] {
    // Blocks the worker until the test thread pumps, so `returned` is set only after the work has
    // run.
    RunInUiThread([&] { ranOnUi = IsUiThread(); });
    returned = true;
    try {
      RunInUiThread([] { throw std::runtime_error("boom"); });
    } catch (const std::runtime_error&) {
      failed = true;
    }
  });
  // The pumping must come before the join: the worker waits for the UI thread, and joining first
  // would leave both waiting for each other.
  ASSERT_TRUE(PumpUntil([&] { return failed.load(); }));
  worker.join();
  EXPECT_TRUE(ranOnUi);
  EXPECT_TRUE(returned);
}

// A task that records where and how it ran; it can wait for a gate before finishing.
class RecordingTask : public ITask {
 public:
  // Replaced by a test before the task is queued, as the worker reads it without a lock.
  std::function<TaskCompletedStatus(const TaskCancelCallback&)> Body = [](const auto&) {
    return TaskCompletedStatus::Success;
  };
  std::atomic<bool> Completed{false};
  std::atomic<bool> CompletedOnUiThread{false};
  // Starts true so that a false value proves Run was called, and on another thread.
  std::atomic<bool> RunOnUiThread{true};
  // Starts as Fail, so a Success or Cancelled seen later must have come through OnComplete.
  TaskCompletedStatus Status = TaskCompletedStatus::Fail;

  TaskCompletedStatus Run(const TaskCancelCallback& isCancelled) override {
    RunOnUiThread = IsUiThread();
    return Body(isCancelled);
  }
  void OnComplete(TaskCompletedStatus status) override {
    // Status is a plain field, so it is written before the atomic `Completed`: whoever reads that
    // as true also sees the status.
    Status = status;
    CompletedOnUiThread = IsUiThread();
    Completed = true;
  }
};

TEST(TaskDispatcher, CompletionOfATaskFromTheUiThreadWaitsForThePump) {
  TaskDispatcher dispatcher(2);
  auto task = std::make_shared<RecordingTask>();
  dispatcher.Run(task);
  // Returns without any pumping, because handing the completion to the UI thread is the last thing
  // the worker does for this job.
  ASSERT_TRUE(dispatcher.WaitIdle(20s));
  EXPECT_FALSE(task->RunOnUiThread);
  EXPECT_FALSE(task->Completed);  // posted, not yet run
  ASSERT_TRUE(PumpUntil([&] { return task->Completed.load(); }));
  EXPECT_TRUE(task->CompletedOnUiThread);
  EXPECT_EQ(task->Status, TaskCompletedStatus::Success);
}

TEST(TaskDispatcher, ATaskFromAWorkerCompletesOnTheWorker) {
  TaskDispatcher dispatcher(2);
  auto task = std::make_shared<RecordingTask>();
  // The temporary thread is not the UI thread, so the completion stays on the worker and WaitIdle
  // covers it without a pump.
  std::thread([&] { dispatcher.Run(task); }).join();
  ASSERT_TRUE(dispatcher.WaitIdle(20s));
  EXPECT_TRUE(task->Completed);
  EXPECT_FALSE(task->CompletedOnUiThread);
}

TEST(TaskDispatcher, ExceptionsFailAndCancellingReachesRunningAndQueuedTasks) {
  // A single worker takes the tasks strictly in the order queued, so the third cannot start while
  // the second loops.
  TaskDispatcher dispatcher(1);
  auto failing = std::make_shared<RecordingTask>();
  failing->Body = [](const auto&) -> TaskCompletedStatus { throw std::runtime_error("x"); };
  std::atomic<bool> started{false};
  auto running = std::make_shared<RecordingTask>();
  running->Body = [&](const TaskCancelCallback& cancelled) {
    started = true;
    while (!cancelled()) std::this_thread::sleep_for(1ms);
    return TaskCompletedStatus::Cancelled;
  };
  auto queued = std::make_shared<RecordingTask>();
  bool queuedSawCancel = false;
  queued->Body = [&](const TaskCancelCallback& cancelled) {
    queuedSawCancel = cancelled();
    return queuedSawCancel ? TaskCompletedStatus::Cancelled : TaskCompletedStatus::Success;
  };
  dispatcher.Run(failing);
  dispatcher.Run(running);
  dispatcher.Run(queued);
  while (!started) std::this_thread::sleep_for(1ms);
  // The queued task is cancelled first, since cancelling the running one frees the worker, which
  // could then start the queued one before its mark.
  EXPECT_TRUE(dispatcher.Cancel(queued.get()));
  EXPECT_TRUE(dispatcher.Cancel(running.get()));
  ASSERT_TRUE(dispatcher.WaitIdle(20s));
  EXPECT_FALSE(dispatcher.Cancel(running.get()));  // no longer held
  // With one worker the completions are posted in task order, so once the last has run the other
  // two statuses are set as well.
  ASSERT_TRUE(PumpUntil([&] { return queued->Completed.load(); }));
  EXPECT_EQ(failing->Status, TaskCompletedStatus::Fail);
  EXPECT_EQ(running->Status, TaskCompletedStatus::Cancelled);
  EXPECT_TRUE(queuedSawCancel);
  EXPECT_EQ(queued->Status, TaskCompletedStatus::Cancelled);
}

TEST(TaskDispatcher, DestroyingTheDispatcherCancelsWhatItRuns) {
  auto task = std::make_shared<RecordingTask>();
  std::atomic<bool> started{false};
  task->Body = [&](const TaskCancelCallback& cancelled) {
    started = true;
    while (!cancelled()) std::this_thread::sleep_for(1ms);
    return TaskCompletedStatus::Cancelled;
  };
  {
    // The inner block ends with the destructor, which sets the cancel flag that the body polls and
    // then joins the worker. Waiting for `started` makes sure the task is running, not just
    // queued, at that moment.
    TaskDispatcher dispatcher(1);
    dispatcher.Run(task);
    while (!started) std::this_thread::sleep_for(1ms);
  }
  // The posted completion owns the task and needs nothing of the dispatcher, which is already
  // destroyed here.
  ASSERT_TRUE(PumpUntil([&] { return task->Completed.load(); }));
  EXPECT_EQ(task->Status, TaskCompletedStatus::Cancelled);
}

// In a process of its own: workers whose stacks fit the address space left start, the next
// one cannot.
[[noreturn]] void StartMoreWorkersThanFit() {
  // Ends the process by signal after 20 seconds should the dispatcher hang, so the test fails
  // instead of waiting forever.
  alarm(20);
  constexpr size_t kStack = size_t(64) << 20;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kStack);
  // std::thread offers no stack size, so the process default is changed for the threads the
  // dispatcher will create.
  pthread_setattr_default_np(&attr);
  pthread_attr_destroy(&attr);
  std::ifstream status("/proc/self/status");
  size_t used = 0;
  // The figure is in kilobytes, hence the shift by 10 to bytes; the 7 skips the label, and stoull
  // skips the blanks after it.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) used = std::stoull(line.substr(7)) << 10;
  // Leaves room for two and a half stacks, 160 MiB, while eight workers would need 512 MiB. The
  // room is added to what the process already maps, as the limit covers its whole address space.
  const rlimit limit{used + 2 * kStack + kStack / 2, RLIM_INFINITY};
  // A separate exit code tells a failed set-up from a limit that did not hold.
  if (used == 0 || setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(3);
  try {
    TaskDispatcher dispatcher(8);
  } catch (const std::system_error&) {
    std::_Exit(0);
  }
  std::_Exit(4);  // every worker started: the limit did not hold
}

// The dispatcher's failure reaches the caller with the started workers stopped (a joinable
// thread destroyed would terminate the process).
TEST(TaskDispatcher, AWorkerThatCannotStartAfterOthersFailsTheDispatcherCleanly) {
  // In this style the child starts the test program afresh instead of going on from a fork, so
  // threads left by earlier tests do not affect it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StartMoreWorkersThanFit(), testing::ExitedWithCode(0), "");
}

TEST(TaskGroup, WaitRunsEveryTaskAndRethrowsTheFirstFailure) {
  TaskDispatcher dispatcher(2);
  std::atomic<int> sum{0};
  TaskGroup group(dispatcher);
  // `i` is captured by value because the tasks run after the loop variable has changed; 1 to 100
  // add up to 5050.
  for (int i = 1; i <= 100; ++i) group.Add([&sum, i] { sum += i; });
  group.Run();
  group.Wait();
  EXPECT_EQ(sum, 5050);

  TaskGroup failing(dispatcher);
  std::atomic<int> ran{0};
  for (int i = 0; i < 10; ++i)
    failing.Add([&ran, i] {
      ++ran;
      if (i == 3) throw std::runtime_error("task 3");
    });
  failing.Run();
  EXPECT_THROW(failing.Wait(), std::runtime_error);
  EXPECT_EQ(ran, 10);  // the others still ran
  // The first Wait took the stored exception out of the group, so this one finds nothing
  // unfinished and no error, and returns.
  failing.Wait();      // the error was reported once
}

TEST(TaskGroup, AGroupWaitedForOnEveryWorkerDoesNotDeadlock) {
  // Both workers wait for inner groups; their own waiting runs the inner tasks.
  TaskDispatcher dispatcher(2);
  std::atomic<int> inner{0};
  TaskGroup outer(dispatcher);
  for (int i = 0; i < 4; ++i)
    outer.Add([&] {
      TaskGroup nested(dispatcher);
      for (int k = 0; k < 8; ++k) nested.Add([&] { ++inner; });
      nested.Run();
      // Runs on a worker or on the test thread, whichever took the outer task. Any inner task not
      // yet taken is run right here, so no free worker is needed.
      nested.Wait();
    });
  outer.Run();
  outer.Wait();
  // Four outer tasks with eight inner ones each.
  EXPECT_EQ(inner, 32);
  EXPECT_EQ(PumpUiThread(), 0);  // group tasks hand nothing back to the UI thread
}

// Collects the faults the handler receives, with the thread they arrived on.
struct FaultLog {
  struct Entry {
    const void* Owner;
    std::string Text;
    bool OnUiThread;
  };
  std::vector<Entry> Entries;
  FaultHandler Previous;
  // The handler captures `this`, so the log has to stay where it was built until its destructor
  // puts the previous handler back.
  FaultLog() {
    Previous = SetFaultHandler([this](const void* owner, std::exception_ptr error) {
      Entries.push_back({owner, FaultText(error), IsUiThread()});
    });
  }
  ~FaultLog() { SetFaultHandler(std::move(Previous)); }
};

TEST(Faults, ATaskThatThrowsIsReportedToTheOwnerWhoseScopeQueuedIt) {
  FaultLog log;
  TaskDispatcher dispatcher(2);
  const int tabA = 0;
  const int tabB = 0;
  auto failing = std::make_shared<RecordingTask>();
  failing->Body = [](const auto&) -> TaskCompletedStatus { throw std::runtime_error("run"); };
  // A completion that throws, and a task that hands work on from its worker: the work it
  // queues there carries the owner on.
  struct ThrowingCompletion : RecordingTask {
    void OnComplete(TaskCompletedStatus status) override {
      // The base records the completion before the throw, so `Completed` is already true when the
      // fault is raised.
      RecordingTask::OnComplete(status);
      throw std::logic_error("complete");
    }
  };
  auto completion = std::make_shared<ThrowingCompletion>();
  auto inner = std::make_shared<RecordingTask>();
  inner->Body = [](const auto&) -> TaskCompletedStatus { throw std::runtime_error("inner"); };
  auto outer = std::make_shared<RecordingTask>();
  outer->Body = [&](const auto&) {
    // Called on a worker inside the scope the dispatcher opened for the outer task, so the inner
    // one inherits `tabB` and also completes on a worker.
    dispatcher.Run(inner);
    return TaskCompletedStatus::Success;
  };
  {
    const FaultScope scope(&tabA);
    EXPECT_EQ(CurrentFaultOwner(), &tabA);
    dispatcher.Run(failing);
    {
      const FaultScope nested(&tabB);
      dispatcher.Run(completion);
      dispatcher.Run(outer);
    }
    EXPECT_EQ(CurrentFaultOwner(), &tabA);
  }
  EXPECT_EQ(CurrentFaultOwner(), nullptr);
  // The completion flags alone are not enough: a flag can be set before its fault has been
  // delivered, so the count of three is awaited as well.
  ASSERT_TRUE(PumpUntil([&] {
    return failing->Completed && completion->Completed && inner->Completed &&
           log.Entries.size() == 3;
  }));
  ASSERT_TRUE(dispatcher.WaitIdle(20s));
  EXPECT_EQ(failing->Status, TaskCompletedStatus::Fail);
  // Keyed by text because two workers may deliver the faults in any order.
  std::map<std::string, const void*> owners;
  for (const auto& entry : log.Entries) {
    EXPECT_TRUE(entry.OnUiThread) << entry.Text;
    owners[entry.Text] = entry.Owner;
  }
  EXPECT_EQ(owners["run"], &tabA);
  EXPECT_EQ(owners["complete"], &tabB);
  EXPECT_EQ(owners["inner"], &tabB);
}

// A scope whose owner is looked up when first asked for: once, not at all when nobody
// asks, and the enclosing owner where the lookup finds none; scopes inside it and the
// work handed on from it see the owner found.
struct LazyOwnerSubject {
  const void* Owner = nullptr;
  int Lookups = 0;
};
const void* FindLazyOwner(const void* subject) {
  // The lookup receives a const pointer but has to count its calls; the cast is allowed because
  // the subjects in the test are not const objects.
  auto* s = static_cast<LazyOwnerSubject*>(const_cast<void*>(subject));
  ++s->Lookups;
  return s->Owner;
}

TEST(Faults, AScopeLooksItsOwnerUpOnceWhenAskedAndElseKeepsTheEnclosingOne) {
  int tab = 0, outer = 0;
  // The first two subjects would find `tab`; the third finds nothing and so hands the question to
  // the enclosing scope.
  LazyOwnerSubject unasked{&tab}, found{&tab}, none{nullptr};
  { const FaultScope scope(FindLazyOwner, &unasked); }
  EXPECT_EQ(unasked.Lookups, 0);
  {
    const FaultScope enclosing(&outer);
    {
      const FaultScope scope(FindLazyOwner, &found);
      {
        const FaultScope inner(FindLazyOwner, &none);
        // Asks the inner scope first, which finds none, and then the one around it, which finds
        // `tab`: one lookup for each subject.
        EXPECT_EQ(CurrentFaultOwner(), &tab);
      }
      EXPECT_EQ(CurrentFaultOwner(), &tab);
      const void* seen = nullptr;
      // The owner found is passed on to the new thread. Joining at once makes it sound to read the
      // plain `seen` afterwards.
      StartWorkerThread([&] { seen = CurrentFaultOwner(); }).join();
      EXPECT_EQ(seen, &tab);
    }
    const FaultScope scope(FindLazyOwner, &none);
    EXPECT_EQ(CurrentFaultOwner(), &outer);
  }
  // Three questions reached this scope, from the inner scope, directly and through the worker, yet
  // the lookup ran once because its answer is kept.
  EXPECT_EQ(found.Lookups, 1);
  // Two separate scopes used this subject and each looked once, so even a null answer is reached
  // by a lookup per scope.
  EXPECT_EQ(none.Lookups, 2);
  EXPECT_EQ(CurrentFaultOwner(), nullptr);
}

TEST(Faults, AWorkerThreadRunsInItsStartersScopeAndItsFaultIsReported) {
  FaultLog log;
  const int tab = 0;
  const void* seen = nullptr;
  std::thread worker;
  {
    // The scope may end before the thread has begun its work, so the owner has to be taken over
    // when the thread is started.
    const FaultScope scope(&tab);
    worker = StartWorkerThread([&] {
      seen = CurrentFaultOwner();
      throw std::runtime_error("worker");
    });
  }
  // The join returning at all shows that the exception did not leave the thread, which would have
  // terminated the process.
  worker.join();
  EXPECT_EQ(seen, &tab);
  ASSERT_TRUE(PumpUntil([&] { return !log.Entries.empty(); }));
  EXPECT_EQ(log.Entries[0].Owner, &tab);
  EXPECT_EQ(log.Entries[0].Text, "worker");
}

// A fault reported where it arose and raised on to the boundary that reports what escapes
// (as a wait on a stopped layout does) reaches the handler once, also when the first report
// came from a worker; another fault of the same text is a fault of its own.
TEST(Faults, AFaultReportedAgainOnItsWayOutIsDeliveredOnce) {
  FaultLog log;
  const int tab = 0;
  std::exception_ptr fromWorker;
  std::thread([&] {
    try {
      throw std::runtime_error("stopped");
    } catch (...) {
      fromWorker = std::current_exception();
    }
    // First of three reports of one exception object; the other two follow from the nested
    // handlers on the test thread.
    ReportFault(&tab, fromWorker);
  }).join();
  try {
    try {
      std::rethrow_exception(fromWorker);
    } catch (...) {
      ReportFault(&tab, std::current_exception());
      throw;
    }
  } catch (...) {
    ReportFault(&tab, std::current_exception());
  }
  PumpUiThread();
  // A new exception object with the same text. It counts separately, so the log ends with two
  // entries for four reports: identity decides, not the message.
  ReportFault(&tab, std::make_exception_ptr(std::runtime_error("stopped")));
  ASSERT_EQ(log.Entries.size(), 2u);
  EXPECT_EQ(log.Entries[0].Text, "stopped");
  EXPECT_EQ(log.Entries[1].Text, "stopped");
}

TEST(Faults, WithoutAHandlerAFaultIsWrittenOutAndTheProcessGoesOn) {
  const FaultHandler previous = SetFaultHandler(nullptr);
  testing::internal::CaptureStderr();
  std::thread([] {
    ReportFault(nullptr, std::make_exception_ptr(std::runtime_error("lost")));
  }).join();
  PumpUiThread();
  // An int carries no message, so it is written with the general text checked below.
  ReportFault(nullptr, std::make_exception_ptr(42));
  // The capture ends only after the pump, so anything the worker's report left for the UI thread
  // is included.
  const std::string written = testing::internal::GetCapturedStderr();
  SetFaultHandler(previous);
  EXPECT_NE(written.find("lost"), std::string::npos) << written;
  EXPECT_NE(written.find("unknown error"), std::string::npos) << written;
}
}  // namespace
}  // namespace qv::platform::threading
