// The background formatter.
#include "wordprocessor/layout/background/background_formatter.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/threading/fault_report.h"
#include "platform/threading/ui_thread.h"
#include "wordprocessor/layout/final/paragraph_final_formatter.h"
#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/formatter/document_formatting_controller.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tables/tables_controller.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// The run token (auto-reset), the secondary-layout signal and the commands (manual-reset),
// under one lock; every worker wait lasts at most a second and looks at termination again.
// A thread waiting to take the token is served before the worker takes it again, so the
// worker, which gives the token back after every row, cannot keep it from a suspender.
struct BackgroundFormatter::Events {
  std::mutex mutex;
  std::condition_variable changed;
  // True while the token is free. Whoever takes it sets this to false and must set it back, or
  // both the worker and the next suspender stay blocked.
  bool continueLayout = true;
  // Counts threads waiting inside SuspendWorkThread. The worker takes the token only while this is
  // zero.
  int32_t tokenWaiters = 0;
  bool secondaryLayoutComplete = false;
  // Indexed by the numeric value of Command, so the enum's order is also the order of priority. A
  // flag stays set until its work is finished, so one request drives as many steps as it takes.
  bool commands[4] = {false, false, false, false};
  bool terminate = false;
  std::exception_ptr error;
  // The text of the last fault reported, until a layout runs to the end: the same fault met
  // again after each change (a key typed at a place that always fails) is reported once.
  std::string reportedFault;
};

namespace {
constexpr auto kWorkerWait = std::chrono::milliseconds(1000);
// The formatter whose worker runs on this thread.
thread_local const BackgroundFormatter* tWorkerOf = nullptr;
constexpr size_t CommandIndex(BackgroundFormatter::Command command) {
  return static_cast<size_t>(command);
}
}  // namespace

BackgroundFormatter::BackgroundFormatter(DocumentFormattingController& controller)
    : BackgroundFormatter(controller, CommentPadding()) {}

BackgroundFormatter::BackgroundFormatter(DocumentFormattingController& controller,
                                         const CommentPadding& commentPadding)
    : controller_(controller),
      documentFormatter_(std::make_unique<DocumentFormatter>(controller)),
      commentPadding_(std::make_unique<CommentPadding>(commentPadding)),
      secondaryFormatter_(
          std::make_unique<ParagraphFinalFormatter>(controller.GetDocumentLayout())),
      events_(std::make_unique<Events>()),
      ownerIsUiThread_(platform::threading::IsUiThread()) {
  currentPosition_ = StoryStart();
  // Minus one lies before every real position and means that nothing is laid out yet. A change at
  // position 0 then counts as ahead of the layout, and NotifyDocumentChanged need not restart it.
  currentPosition_.LogPosition = -1;
  secondaryLayoutStart_ = StoryStart();
  secondaryLayoutEnd_ = StoryStart();
  pageCompleteToken_ = controller_.PageFormattingComplete.Add(
      [this](Page* page, bool complete) { PageFormattingComplete.Invoke(page, complete); });
  // Both commands are set before a worker exists, so the first step after Start finds work
  // waiting.
  ResetPrimaryLayout();
  ResetSecondaryLayout();
}

BackgroundFormatter::~BackgroundFormatter() {
  // With no worker started there is nothing to stop. Otherwise the token is taken first, so no
  // unit is half done when terminate is set; the command wakes the worker, and the join keeps the
  // members alive until its loop has ended.
  if (worker_.joinable()) {
    SuspendWorkThread();
    {
      std::lock_guard lock(events_->mutex);
      events_->terminate = true;
    }
    SetCommand(Command::Shutdown);
    ResumeWorkThread();
    worker_.join();
  }
  // Font changes the worker handed over refer to this layout's model.
  platform::threading::RemoveUiThreadWork(this);
  // The listener captures this object, so it leaves the controller here. The controller must
  // therefore outlive the formatter.
  controller_.PageFormattingComplete.Remove(pageCompleteToken_);
}

DocumentLayout& BackgroundFormatter::GetDocumentLayout() const {
  return controller_.GetDocumentLayout();
}

DocumentModelPosition BackgroundFormatter::StoryStart() const {
  return DocumentModelPosition::Create(&controller_.GetPieceTable());
}

std::exception_ptr BackgroundFormatter::WorkerError() const {
  std::lock_guard lock(events_->mutex);
  return events_->error;
}

void BackgroundFormatter::Start() {
  if (worker_.joinable()) return;
  // The worker's faults are those of the window whose work started it.
  worker_ = platform::threading::StartWorkerThread([this] { WorkerLoop(); });
}

void BackgroundFormatter::SetCommand(Command command) {
  // Flags do not count requests: setting one that is already set merges the two.
  std::lock_guard lock(events_->mutex);
  events_->commands[CommandIndex(command)] = true;
  events_->changed.notify_all();
}

// The worker.

void BackgroundFormatter::WorkerLoop() {
  tWorkerOf = this;
  // One step below the caller's priority.
  const auto thread = static_cast<id_t>(syscall(SYS_gettid));
  // getpriority may return -1 as a real priority, so a failure shows only in errno, which has to
  // be cleared beforehand. A higher nice value means less processor time, hence the plus one
  // below.
  errno = 0;
  const int priority = getpriority(PRIO_PROCESS, thread);
  if (errno == 0) setpriority(PRIO_PROCESS, thread, priority + 1);
  while (ExecuteStep()) {
  }
}

// Runs one unit: takes the token, picks a command, works with the events lock released and gives
// the token back. The result false ends the worker's loop.
bool BackgroundFormatter::ExecuteStep() {
  Events& e = *events_;
  std::unique_lock lock(e.mutex);
  for (;;) {
    if (e.terminate) return false;
    if (e.changed.wait_for(lock, kWorkerWait, [&] {
          return (e.continueLayout && e.tokenWaiters == 0) ||
                 e.commands[CommandIndex(Command::Shutdown)] || e.terminate;
        }))
      break;
  }
  // Shutdown ends the wait even while another thread holds the token. The worker then leaves
  // without touching it, as it is not the worker's to give back.
  if (e.terminate || !e.continueLayout || e.tokenWaiters != 0) return false;
  e.continueLayout = false;  // the token is the worker's
  int command = -1;
  // The worker waits for a command with the token already in hand. An idle worker would thus block
  // a suspender, which is why SuspendWorkThread raises None to get it out of here.
  for (;;) {
    if (e.terminate) break;
    const bool any = e.changed.wait_for(lock, kWorkerWait, [&] {
      for (const bool c : e.commands)
        if (c) return true;
      return e.terminate;
    });
    if (!any) continue;
    // The lowest index wins. With both layout commands set, index 1 (secondary) is taken before
    // index 2 (primary), and PerformSecondaryLayout lays out rows itself while they are still
    // needed. None, at index 3, matches no branch below, so that step just returns the token.
    for (int i = 0; i < 4; ++i)
      if (e.commands[i]) {
        command = i;
        break;
      }
    break;
  }
  lock.unlock();
  const auto giveBack = [&] {
    std::lock_guard guard(e.mutex);
    e.continueLayout = true;
    e.changed.notify_all();
  };
  // A negative command means that terminate ended the wait before a command was picked.
  if (command < 0 || command == static_cast<int>(Command::Shutdown)) {
    giveBack();
    return false;
  }
  // An exception leaving the thread's function would end the process, and it would also skip
  // giving back the token.
  try {
    if (command == static_cast<int>(Command::PerformSecondaryLayout))
      PerformSecondaryLayout();
    else if (command == static_cast<int>(Command::PerformPrimaryLayout))
      PerformPrimaryLayout();
  } catch (...) {
    StopOnError(std::current_exception());
  }
  giveBack();
  return true;
}

void BackgroundFormatter::StopOnError(const std::exception_ptr& error) {
  // The unit failed: layout stops where it is until the next change, the waits end, and the
  // window whose document it is says so, once for each fault.
  Events& e = *events_;
  // The text is made before the lock is taken and the report goes out after it is released, so
  // neither runs under the events lock.
  std::string text = platform::threading::FaultText(error);
  bool report = false;
  {
    std::lock_guard guard(e.mutex);
    // The first error stays until ClearError. If a fault is reported, a change clears it and the
    // same text comes up again, the error is stored anew but report stays false.
    if (!e.error) {
      e.error = error;
      report = text != e.reportedFault;
      e.reportedFault = std::move(text);
    }
    // With both commands dropped the worker does not retry the failing unit, and with both
    // completion flags set the waiting threads go on.
    e.commands[CommandIndex(Command::PerformPrimaryLayout)] = false;
    e.commands[CommandIndex(Command::PerformSecondaryLayout)] = false;
    e.secondaryLayoutComplete = true;
    primaryLayoutComplete_ = true;
    e.changed.notify_all();
  }
  if (report) platform::threading::ReportFault(platform::threading::CurrentFaultOwner(), error);
}

bool BackgroundFormatter::ClearError() {
  std::lock_guard guard(events_->mutex);
  if (!events_->error) return false;
  // The reported text is kept on purpose: StopOnError compares against it to recognise a repeated
  // fault.
  events_->error = nullptr;
  return true;
}

// Suspension and brackets.

bool BackgroundFormatter::SuspendWorkThread() {
  // The count is a plain integer changed outside the lock, so suspending and resuming belong to
  // one thread at a time. True tells the caller that this was the outermost call and that it took
  // the token.
  if (++threadSuspendCount_ > 1) return false;
  Events& e = *events_;
  std::unique_lock lock(e.mutex);
  // Wakes a worker that holds the token while it waits for a command.
  e.commands[CommandIndex(Command::None)] = true;
  e.changed.notify_all();
  // From here until the token is taken the worker's first wait cannot succeed, so it cannot take
  // the token again ahead of this thread.
  ++e.tokenWaiters;
  e.changed.wait(lock, [&] { return e.continueLayout; });
  --e.tokenWaiters;
  e.continueLayout = false;
  // Left set, None would keep the worker taking and returning the token without pause once it is
  // resumed.
  e.commands[CommandIndex(Command::None)] = false;
  return true;
}

void BackgroundFormatter::ResumeWorkThread() {
  if (--threadSuspendCount_ != 0) return;
  std::lock_guard lock(events_->mutex);
  events_->continueLayout = true;
  events_->changed.notify_all();
}

void BackgroundFormatter::BeginDocumentUpdate() {
  ++documentBeginUpdateCount_;
  SuspendWorkThread();
}

void BackgroundFormatter::EndDocumentUpdate() {
  --documentBeginUpdateCount_;
  ResumeWorkThread();
}

void BackgroundFormatter::WaitForSecondaryLayoutComplete() {
  // Expects exactly one suspension to be in force: the count goes from 1 to 0 so that the worker
  // can run, and back to 1 at the end. Under a deeper nesting the token would stay here and the
  // wait below could not end.
  ResumeWorkThread();
  {
    Events& e = *events_;
    std::unique_lock lock(e.mutex);
    // Without a worker this thread does the work itself.
    if (!worker_.joinable()) {
      lock.unlock();
      SuspendWorkThread();
      // Each pass lays out one row or finishes the pages. StopOnError also sets the flag, so a
      // failing unit ends the loop as well.
      while (!events_->secondaryLayoutComplete) {
        try {
          PerformSecondaryLayout();
        } catch (...) {
          StopOnError(std::current_exception());
        }
      }
      ResumeWorkThread();
    } else {
      // Ends through PerformSecondaryLayoutCore or through StopOnError; both set the flag and
      // notify.
      e.changed.wait(lock, [&] { return e.secondaryLayoutComplete; });
    }
  }
  SuspendWorkThread();
}

void BackgroundFormatter::BeginDocumentRendering(PositionPredicate performPrimaryLayoutUntil) {
  if (!performPrimaryLayoutUntil)
    performPrimaryLayoutUntil = [this](const DocumentModelPosition&) {
      return primaryLayoutComplete_;
    };
  if (!SuspendWorkThread()) return;
  // Stored while this thread holds the token, so the worker cannot be calling the predicate as it
  // is replaced.
  performPrimaryLayoutUntil_ = std::move(performPrimaryLayoutUntil);
  WaitForSecondaryLayoutComplete();
  // The stored index serves here just as a sign that some page was reset. The walk starts at the
  // first page, lets each page's own flag decide, and stops at the first page whose rows are not
  // all laid out.
  if (resetSecondaryLayoutFromPage_ >= 0) {
    for (Page* page : controller_.PageController().Pages()) {
      if (!page->PrimaryFormattingComplete) break;
      if (!page->SecondaryFormattingComplete) PerformPageSecondaryFormatting(*page);
    }
    resetSecondaryLayoutFromPage_ = -1;
  }
}

void BackgroundFormatter::EndDocumentRendering() {
  performPrimaryLayoutUntil_ = nullptr;
  ResumeWorkThread();
}

// Units of work.

void BackgroundFormatter::FormatNextRowAndUpdateCurrentPosition(bool& finished) {
  const FormattingProcessResult result = documentFormatter_->FormatNextRow();
  finished = result.Process == FormattingProcess::Finish;
  const bool continueFrom = result.Process == FormattingProcess::ContinueFromParagraph;
  // ContinueFromParagraph names the paragraph to go on with, so the last one done is the one
  // before it: 5 gives 4, and the position becomes the end of paragraph 4. A result of 0 gives -1,
  // which is the state with nothing laid out.
  const int32_t index =
      continueFrom ? result.ParagraphIndex - 1 : documentFormatter_->ParagraphIndex;
  PieceTable& pieceTable = controller_.GetPieceTable();
  if (index < 0) {
    currentPosition_ = StoryStart();
    currentPosition_.LogPosition = -1;
    return;
  }
  const SimpleParagraph& paragraph = *pieceTable.Paragraphs().GetItem(index);
  ParagraphBoxFormatter& formatter = documentFormatter_->ParagraphFormatter();
  // The iterator may still stand on another paragraph. Its run and offset would then be wrong
  // here, and the paragraph's own end is taken instead.
  const bool hasIterator =
      formatter.HasIterator() && &formatter.Iterator().Paragraph() == &paragraph;
  const int32_t runIndex =
      hasIterator ? formatter.Iterator().RunIndex() : paragraph.FirstRunIndex();
  // The end is exclusive, so the loop adds up the runs before the iterator's run. For a paragraph
  // at 100 with runs of 4, 6 and 5 characters and the iterator at offset 2 of the third, length is
  // 10, the run starts at 110 and the position is 112.
  const int32_t end = continueFrom || !hasIterator ? paragraph.LastRunIndex() + 1 : runIndex;
  int32_t length = 0;
  for (int32_t run = paragraph.FirstRunIndex(); run < end; ++run)
    length += pieceTable.Runs().Items(run)->Length();
  currentPosition_.PieceTable = &pieceTable;
  currentPosition_.ParagraphIndex = index;
  currentPosition_.RunIndex = runIndex;
  currentPosition_.RunStartLogPosition = paragraph.LogPosition() + length;
  currentPosition_.LogPosition = continueFrom || !hasIterator ? paragraph.EndLogPosition()
                                                              : paragraph.LogPosition() + length +
                                                                    formatter.Iterator().Offset();
}

void BackgroundFormatter::PerformPrimaryLayoutCore() {
  bool finished = false;
  FormatNextRowAndUpdateCurrentPosition(finished);
  // One call lays out one row. Until the story ends the command stays set, which brings the worker
  // back for the next row.
  if (!finished) return;
  {
    // Laid out to the end: a fault met again later is news.
    std::lock_guard lock(events_->mutex);
    events_->commands[CommandIndex(Command::PerformPrimaryLayout)] = false;
    events_->reportedFault.clear();
  }
  primaryLayoutComplete_ = true;
  // Stretches the secondary range to the end of the story now that its last page is known. Without
  // pages the range stays as it was.
  if (Page* last = controller_.PageController().Pages().Last())
    secondaryLayoutEnd_ = last->GetLastPosition(&controller_.GetPieceTable());
}

void BackgroundFormatter::PerformPrimaryLayout() {
  PerformPrimaryLayoutCore();
}

bool BackgroundFormatter::IsOutsideTable() const {
  return !controller_.RowsController().TablesController().IsInsideTable();
}

void BackgroundFormatter::PerformSecondaryLayout() {
  // Rows come before the final pass: until one of these conditions holds, a call lays out one more
  // row and leaves the secondary command set. The predicate counts only outside a table, whereas a
  // finished primary layout is enough by itself.
  if (primaryLayoutComplete_ || (performPrimaryLayoutUntil_ &&
                                 performPrimaryLayoutUntil_(currentPosition_) && IsOutsideTable()))
    PerformSecondaryLayoutCore();
  else
    PerformPrimaryLayout();
}

namespace {
// The page showing the log position (by binary search), or `none`.
int32_t FindPage(PageCollection& pages, CustomPieceTable* pieceTable, int32_t logPosition,
                 int32_t none) {
  // Needs pages in ascending order of position, with both ends of a page inclusive. For pages
  // covering 0-99, 100-199 and 200-299, position 150 hits the middle page at once and gives 1.
  int32_t low = 0;
  int32_t high = pages.Count() - 1;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    const Page& page = *pages[mid];
    if (logPosition < page.GetFirstPosition(pieceTable).LogPosition)
      high = mid - 1;
    else if (page.GetLastPosition(pieceTable).LogPosition < logPosition)
      low = mid + 1;
    else
      return mid;
  }
  return none;
}
}  // namespace

void BackgroundFormatter::PerformSecondaryLayoutCore() {
  PageCollection& pages = controller_.PageController().Pages();
  PieceTable* pieceTable = &controller_.GetPieceTable();
  // The fallbacks widen the range when a position is on no page: the first page for the start, the
  // last for the end. With no pages this gives 0 and -1, and the loop does not run.
  const int32_t first = FindPage(pages, pieceTable, secondaryLayoutStart_.LogPosition, 0);
  const int32_t last =
      FindPage(pages, pieceTable, secondaryLayoutEnd_.LogPosition, pages.Count() - 1);
  for (int32_t i = first; i <= last && i < pages.Count(); ++i)
    if (!pages[i]->SecondaryFormattingComplete) PerformPageSecondaryFormatting(*pages[i]);
  // Completion is announced after the pages are done, because a painting thread goes on as soon as
  // it sees the flag.
  std::lock_guard lock(events_->mutex);
  events_->secondaryLayoutComplete = true;
  events_->commands[CommandIndex(Command::PerformSecondaryLayout)] = false;
  events_->changed.notify_all();
}

void BackgroundFormatter::PerformPageSecondaryFormatting(Page& page) {
  {
    std::lock_guard lock(lock_);
    secondaryFormatter_->FormatPage(page);
    // A page whose rows are still being laid out gets a final pass but stays marked as pending, so
    // a later pass formats it again with its remaining rows.
    page.SecondaryFormattingComplete = page.PrimaryFormattingComplete;
  }
  // Fonts the page's text asked for go into the model after the pass: the change they
  // cause is handled as any other edit. The worker never changes the model itself, as the
  // model's listeners run on the user-interface thread: it hands them over.
  if (ownerIsUiThread_ && tWorkerOf == this) {
    // An empty function means there is nothing to hand over. The work is posted under this object
    // as its key, by which the destructor withdraws whatever has not run yet.
    if (std::function<void()> apply = secondaryFormatter_->TakeFontSubstitutions())
      platform::threading::PostToUiThread(this, std::move(apply));
    return;
  }
  // Reached on other threads than the worker, and on the worker too when the formatter was not
  // made on the user-interface thread.
  secondaryFormatter_->ApplyFontSubstitutions();
}

// Changes.

void BackgroundFormatter::ResetSecondaryLayout() {
  {
    // The flag drops before the command is set. In the opposite order a pass finishing between the
    // two would have its completion wiped, and a thread waiting for it would not wake.
    std::lock_guard lock(events_->mutex);
    events_->secondaryLayoutComplete = false;
  }
  SetCommand(Command::PerformSecondaryLayout);
}

void BackgroundFormatter::ResetPrimaryLayout() {
  // Holds the index before the paragraph to lay out next, hence -1 for the whole story. The
  // overload below does the same: a change in paragraph 7 stores 6.
  documentFormatter_->ParagraphIndex = -1;
  documentFormatter_->ChangeState(DocumentFormatterStateType::BeginParagraphFormatting);
  currentPosition_ = StoryStart();
  currentPosition_.LogPosition = -1;
  primaryLayoutComplete_ = false;
  SetCommand(Command::PerformPrimaryLayout);
  secondaryFormatter_->ResetCalculators();
}

void BackgroundFormatter::ResetPrimaryLayout(const DocumentModelPosition& from) {
  documentFormatter_->ParagraphIndex = from.ParagraphIndex - 1;
  documentFormatter_->ChangeState(DocumentFormatterStateType::BeginParagraphFormatting);
  // Goes back to the paragraph's start, not to the changed position, because the paragraph is laid
  // out again as a whole.
  currentPosition_ =
      DocumentModelPosition::FromParagraphStart(&controller_.GetPieceTable(), from.ParagraphIndex);
  primaryLayoutComplete_ = false;
  SetCommand(Command::PerformPrimaryLayout);
}

void BackgroundFormatter::NotifyDocumentChanged(const DocumentModelPosition& from,
                                                const DocumentModelPosition& to,
                                                LayoutResetKind kind) {
  // Call this with the token held: the positions and the document formatter's state change here
  // outside the events lock, and the worker uses both.
  switch (kind) {
    case LayoutResetKind::None:
      return;
    case LayoutResetKind::SecondaryLayout:
      ResetSecondaryLayout();
      return;
    case LayoutResetKind::AllPrimaryLayout:
      ClearError();
      ResetSecondaryLayout();
      ResetPrimaryLayout();
      return;
    case LayoutResetKind::PrimaryLayoutFromPosition: {
      // A layout that stopped on an error starts again from the change, which the caller
      // put no later than where it stopped: the unit that failed left its state unsound.
      const bool stopped = ClearError();
      ResetSecondaryLayout();
      // A change wholly ahead of the layout needs no restart, as its rows are still to come. With
      // the layout at 50, a change over 80-90 lets it run on, while one over 40-60 restarts it
      // from the change.
      if (stopped || !(currentPosition_.LogPosition < from.LogPosition &&
                       currentPosition_.LogPosition < to.LogPosition))
        ResetPrimaryLayout(from);
      secondaryFormatter_->ResetCalculators();
      return;
    }
  }
  // Reached just for a value outside the enum, since each case above returns.
  RaiseInternalError();
}

void BackgroundFormatter::UpdateSecondaryPositions(const DocumentModelPosition& from,
                                                   const DocumentModelPosition& to) {
  secondaryLayoutStart_ = from;
  secondaryLayoutEnd_ = to;
}

void BackgroundFormatter::ResetSecondaryFormattingForPage(Page*, int32_t pageIndex) {
  // Minus one means that no reset is pending; otherwise the smallest index is kept, so 5 followed
  // by 3 leaves 3.
  resetSecondaryLayoutFromPage_ = resetSecondaryLayoutFromPage_ < 0
                                      ? pageIndex
                                      : std::min(resetSecondaryLayoutFromPage_, pageIndex);
}

// Waits.

template <typename Condition>
void BackgroundFormatter::WaitForPrimaryLayout(Condition condition) {
  // The bracket takes the token, so the rows are laid out on the calling thread while the worker
  // stands still. Errors are caught before the closing call, which keeps the suspension count
  // balanced.
  BeginDocumentUpdate();
  try {
    // A layout stopped on an error counts as complete: the wait ends at once.
    while (!condition() && !primaryLayoutComplete_) PerformPrimaryLayoutCore();
  } catch (...) {
    StopOnError(std::current_exception());
  }
  EndDocumentUpdate();
}

void BackgroundFormatter::WaitForPagePrimaryLayoutComplete(Page& page) {
  WaitForPrimaryLayout([&] { return page.PrimaryFormattingComplete; });
}

void BackgroundFormatter::WaitForPrimaryLayoutComplete() {
  WaitForPrimaryLayout([] { return false; });
}

void BackgroundFormatter::WaitForPrimaryLayoutReachesLogPosition(int32_t logPosition) {
  // The layout must be strictly past the position: for 120 it has to reach at least 121, and then
  // go on to the end of a table it is in.
  WaitForPrimaryLayout(
      [&] { return logPosition < currentPosition_.LogPosition && IsOutsideTable(); });
}

void BackgroundFormatter::WaitForPrimaryLayoutReachesPreferredPage(int32_t preferredPageIndex) {
  WaitForPrimaryLayout([&] {
    // Asks for one page beyond the preferred one. For index 2 there must be at least four pages,
    // as 2 < 4 - 1.
    return preferredPageIndex < controller_.PageController().Pages().Count() - 1 &&
           IsOutsideTable();
  });
}

void BackgroundFormatter::WaitForSecondaryLayoutReachesPosition(
    const DocumentModelPosition& position) {
  BeginDocumentUpdate();
  const DocumentModelPosition start = secondaryLayoutStart_;
  const DocumentModelPosition end = secondaryLayoutEnd_;
  // Widens the secondary range just enough to take in the position: 100-200 with position 250
  // becomes 100-250.
  const DocumentModelPosition from = position.LogPosition < start.LogPosition ? position : start;
  const DocumentModelPosition to = end.LogPosition < position.LogPosition ? position : end;
  UpdateSecondaryPositions(from, to);
  NotifyDocumentChanged(from, to, LayoutResetKind::SecondaryLayout);
  // Closed before rendering begins, because BeginDocumentRendering does its waiting only when its
  // own suspension is the outermost.
  EndDocumentUpdate();
  predicatePosition_ = position;
  BeginDocumentRendering([this](const DocumentModelPosition& current) {
    return predicatePosition_.LogPosition < current.LogPosition;
  });
  // Puts the caller's range back and asks for secondary layout again, so the worker goes on with
  // that range once rendering ends.
  UpdateSecondaryPositions(start, end);
  NotifyDocumentChanged(start, end, LayoutResetKind::SecondaryLayout);
  EndDocumentRendering();
}

}  // namespace qv::wp
