/*
 * Covers the table of resource strings, the routines that raise exceptions with those texts, and
 * background tasks that report back to the UI thread. The raise routines look up their text at the
 * time of the call, so a replaced string shows in the next message until RestoreAll. In the task
 * tests a worker runs the task, and its completion arrives while the test pumps the UI thread.
 * Shared flags tell the test when it may read the result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "platform/threading/ui_thread.h"
#include "wordprocessor/model/units/background_tasks.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {
namespace {

using namespace std::chrono_literals;

// Runs fn and returns the message of the core::Exception it throws, or a fixed text if it returns
// normally. Exceptions of other types pass through and fail the test.
template <typename Fn>
String MessageOf(Fn fn) {
  try {
    fn();
  } catch (const core::Exception& e) {
    return e.Message();
  }
  return u"no exception";
}

TEST(ResourceStrings, EveryNameIsRegisteredOnceWithAText) {
  std::vector<core::StringView> captions, messages;
// The name lists are macros that apply their argument to each entry. Passing a collector turns
// them into push_back calls, so the test walks the same lists and needs no copy of the names.
#define QV_COLLECT_CAPTION(name) captions.push_back(name);
#define QV_COLLECT_MESSAGE(name) messages.push_back(name);
  QV_WP_RESOURCE_NAMES_CAPTIONS(QV_COLLECT_CAPTION)
  QV_WP_RESOURCE_NAMES_MESSAGES(QV_COLLECT_MESSAGE)
#undef QV_COLLECT_CAPTION
#undef QV_COLLECT_MESSAGE
  EXPECT_EQ(captions.size(), 42u);
  // 42 captions and 65 messages make the 107 used below. Adding a name to either list means
  // changing its count here and both totals.
  EXPECT_EQ(messages.size(), 65u);
  const std::vector<String> names = ResourceStrings().Names();
  // With the 626 texts of the editing commands.
  EXPECT_EQ(names.size(), 107u + 626u);
  // A set drops duplicates, so an equal size proves that no name occurs twice.
  EXPECT_EQ(std::set<String>(names.begin(), names.end()).size(), 107u + 626u);
  for (const auto list : {&captions, &messages}) {
    for (const core::StringView name : *list) {
      EXPECT_TRUE(ResourceStrings().IsRegistered(name)) << core::U8(name);
      EXPECT_FALSE(GetResString(name).empty()) << core::U8(name);
    }
  }
  // The texts are written out so that an accidental change of wording or of a placeholder is
  // noticed.
  struct Default {
    core::StringView name;
    const char16_t* text;
  } defaults[] = {
      {sqeRichTextExceptionThrowInternalException, u"An internal error occurred"},
      {sqeRichTextExceptionIsNotValid, u"'%s' is not a valid value for '%s'"},
      {sqeRichTextExceptionUnsupportedFormatException, u"File format is not supported"},
      {sqeRichTextMsg_EncryptedFile, u"Encrypted files are not currently supported"},
      {sqeRichTextExceptionEncryptedFile, u"Encrypted files are not currently supported"},
      {sqeRichTextExceptionZeroDivide, u"!Zero divide."},
      {sqeRichTextFileFilterDescription_DocFiles, u"Word 97-2003 Document"},
      {sqeRichTextCaption_SameAsPrevious, u"Same as Previous"},
      {sqeRichTextMsg_Loading, u"Loading..."},
      {sqeRichTextUnitsInches, u"\""},
      {sqeRichTextUnitsPicas, u" pi"},
      {sqeCurrentDocumentHyperlinkTooltip, u"Current Document"},
  };
  for (const auto& d : defaults) EXPECT_EQ(GetResString(d.name), d.text) << core::U8(d.name);
}

TEST(RaiseRoutines, MessagesComeFromTheResourceStringsWhenRaised) {
  EXPECT_EQ(MessageOf([] { RaiseInternalError(); }), u"An internal error occurred");
  // The call takes the name first and the value second, but the text shows the value first. A
  // translation has to keep its two placeholders in that order, as the one below does.
  EXPECT_EQ(MessageOf([] { RaiseArgumentExceptionText(u"Name", u"Value"); }),
            u"'Value' is not a valid value for 'Name'");
  EXPECT_EQ(MessageOf([] { RaiseArgumentException(u"logPosition", -3); }),
            u"'-3' is not a valid value for 'logPosition'");
  EXPECT_EQ(MessageOf([] {
              RaiseArgumentExceptionSize(u"Size", core::Size{3, 4});
            }),
            u"'(cx: 3, cy: 4)' is not a valid value for 'Size'");
  // A null object is shown as 'nil'; for a real object the message gives its type name, not its
  // contents.
  EXPECT_EQ(MessageOf([] { RaiseArgumentExceptionObject<int>(u"Obj", nullptr); }),
            u"'nil' is not a valid value for 'Obj'");
  const core::Size size;
  EXPECT_EQ(MessageOf([&] { RaiseArgumentExceptionObject(u"Obj", &size); }),
            u"'qv::core::Size' is not a valid value for 'Obj'");
  EXPECT_THROW(RaiseInvalidOperation(u"no"), core::InvalidOperationException);
  EXPECT_EQ(MessageOf([] { RaiseUnsupportedFormat(); }), u"File format is not supported");
  EXPECT_THROW(RaiseInternalError(), RichTextException);
  EXPECT_EQ(NotImplementedException().Message(), u"Not implemented!");
  EXPECT_EQ(InternalException().Message(), u"Internal error!");

  // The replacement is made after the same routines have already raised messages, so a text cached
  // at first use would be caught here.
  ASSERT_TRUE(ResourceStrings().Replace(
      sqeRichTextExceptionIsNotValid, u"\u00AB%s\u00BB nije ispravna vrednost za \u00AB%s\u00BB"));
  ASSERT_TRUE(ResourceStrings().Replace(sqeRichTextExceptionThrowInternalException, u"Interna"));
  EXPECT_EQ(MessageOf([] { RaiseArgumentException(u"Index", 5); }),
            u"\u00AB5\u00BB nije ispravna vrednost za \u00ABIndex\u00BB");
  EXPECT_EQ(MessageOf([] { RaiseInternalError(); }), u"Interna");
  // The string table is shared, so without this the replaced texts would carry over into tests
  // that run later in the process.
  ResourceStrings().RestoreAll();
  EXPECT_EQ(MessageOf([] { RaiseInternalError(); }), u"An internal error occurred");
}

TEST(RaiseRoutines, ExceptionEventArgumentsReferToTheException) {
  const RichTextArgumentException error(u"bad input");
  RichTextInvalidFormatExceptionEventArgs invalid(error);
  // Comparing addresses shows that the arguments refer to the original exception and hold no copy,
  // so the exception must outlive them.
  EXPECT_EQ(&invalid.Exception(), &error);
  RichTextUnhandledExceptionEventArgs unhandled(error);
  EXPECT_FALSE(unhandled.Handled());
  RichTextUnhandledExceptionEvent event;
  event.Add([](void*, RichTextUnhandledExceptionEventArgs& args) { args.SetHandled(true); });
  event.Invoke(nullptr, unhandled);
  EXPECT_TRUE(unhandled.Handled());
}

// A background task whose completion must come back on the UI thread.
class LoadTask : public ITask {
 public:
  // A plain bool, so it has to be set before the task is handed to AddTask; the worker reads it in
  // Run.
  bool WaitForCancel = false;
  // Atomic because the worker writes it while the test thread polls it.
  std::atomic<bool> Started{false};
  std::atomic<bool> Completed{false};
  bool CompletedOnUiThread = false;
  // Starts as Fail, a value neither test expects, so a missing completion cannot look like a
  // success.
  TaskCompletedStatus Status = TaskCompletedStatus::Fail;

  TaskCompletedStatus Run(const TaskCancelCallback& isCancelled) override {
    Started = true;
    // Without WaitForCancel the task ends at once; otherwise it polls the callback every
    // millisecond and runs until it is cancelled.
    if (!WaitForCancel) return TaskCompletedStatus::Success;
    while (!isCancelled()) std::this_thread::sleep_for(1ms);
    return TaskCompletedStatus::Cancelled;
  }
  void OnComplete(TaskCompletedStatus status) override {
    Status = status;
    CompletedOnUiThread = platform::threading::IsUiThread();
    // Written last: once a reader sees Completed as true, Status and CompletedOnUiThread are
    // already in place.
    Completed = true;
  }
};

// Call this on the UI thread, since the pumping here lets the completion run. It returns false
// after 20 seconds, so a lost completion fails the test instead of hanging it.
bool PumpUntilCompleted(const LoadTask& task) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!task.Completed) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    platform::threading::PumpUiThread(10ms);
  }
  return true;
}

TEST(BackgroundTasks, CompletionRunsOnTheUiThreadAndCancelIsReported) {
  BackgroundTaskController controller;
  IThreadPoolService& service = controller;
  // The test keeps its own reference, so the results can still be read after the controller is
  // done with the task.
  auto done = std::make_shared<LoadTask>();
  service.AddTask(done);
  ASSERT_TRUE(PumpUntilCompleted(*done));
  EXPECT_EQ(done->Status, TaskCompletedStatus::Success);
  EXPECT_TRUE(done->CompletedOnUiThread);

  auto cancelled = std::make_shared<LoadTask>();
  cancelled->WaitForCancel = true;
  service.AddTask(cancelled);
  while (!cancelled->Started) std::this_thread::sleep_for(1ms);
  // The wait above ensures that Run has begun, so this cancels a running task and not one still
  // queued. The dispatcher finds the task by its address.
  EXPECT_TRUE(platform::threading::TaskDispatcher::Instance().Cancel(cancelled.get()));
  ASSERT_TRUE(PumpUntilCompleted(*cancelled));
  EXPECT_EQ(cancelled->Status, TaskCompletedStatus::Cancelled);
  EXPECT_TRUE(cancelled->CompletedOnUiThread);
}

}  // namespace
}  // namespace qv::wp
