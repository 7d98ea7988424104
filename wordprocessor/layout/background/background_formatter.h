// Layout while the user works: a worker thread one step below normal priority lays the
// document out a row at a time (and, when asked, finishes pages with the final pass), and
// gives the run token back after every unit. The user-interface thread takes the token to
// change the model or paint, and when it needs layout that does not exist yet it lays the
// rows out itself while the worker waits; it never stops inside a table. What the worker and
// the UI thread may touch when: the rule at the top of
// wordprocessor/server/document_server_layout_service.h.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/event.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

struct CommentPadding;
class DocumentFormatter;
class DocumentFormattingController;
class DocumentLayout;
class Page;
class ParagraphFinalFormatter;

// What a change of the model asks of the layout.
enum class LayoutResetKind : uint8_t {
  None,
  SecondaryLayout,
  AllPrimaryLayout,
  PrimaryLayoutFromPosition
};

class BackgroundFormatter {
 public:
  enum class Command : uint8_t { Shutdown, PerformSecondaryLayout, PerformPrimaryLayout, None };
  using PositionPredicate = std::function<bool(const DocumentModelPosition&)>;

  // The padding of comments beside the pages is copied (the default one without).
  explicit BackgroundFormatter(DocumentFormattingController& controller);
  BackgroundFormatter(DocumentFormattingController& controller,
                      const CommentPadding& commentPadding);
  ~BackgroundFormatter();
  BackgroundFormatter(const BackgroundFormatter&) = delete;
  BackgroundFormatter& operator=(const BackgroundFormatter&) = delete;

  DocumentFormatter& GetDocumentFormatter() const { return *documentFormatter_; }
  DocumentLayout& GetDocumentLayout() const;
  const CommentPadding& GetCommentPadding() const { return *commentPadding_; }
  const DocumentModelPosition& CurrentPosition() const { return currentPosition_; }
  bool PrimaryLayoutComplete() const { return primaryLayoutComplete_; }
  const DocumentModelPosition& SecondaryLayoutStart() const { return secondaryLayoutStart_; }
  const DocumentModelPosition& SecondaryLayoutEnd() const { return secondaryLayoutEnd_; }
  bool AlreadySuspended() const { return threadSuspendCount_ > 1; }
  // The error a unit of layout raised, on the worker or on a thread waiting for the layout,
  // until the next change that resets primary layout. Layout stopped there (CurrentPosition
  // is where) and counts as complete meanwhile, the pages laid out so far stay, and the
  // error went to the fault owner of the thread it came on (platform/threading/
  // fault_report.h), unless it is the fault last reported, met again with no layout run to
  // the end since.
  std::exception_ptr WorkerError() const;

  // Runs the worker; once, after creation.
  void Start();
  // Nested: only the outermost pair takes the token from the worker and gives it back.
  bool SuspendWorkThread();
  void ResumeWorkThread();
  void BeginDocumentUpdate();
  void EndDocumentUpdate();
  // While the view paints: the worker first lays out until the predicate holds (the
  // default: to the end) and finishes the pending pages.
  void BeginDocumentRendering(PositionPredicate performPrimaryLayoutUntil = nullptr);
  void EndDocumentRendering();

  // A change that resets primary layout also clears the error layout stopped on and starts
  // it again from `from`, which the caller puts no later than the paragraph of
  // CurrentPosition then.
  void NotifyDocumentChanged(const DocumentModelPosition& from, const DocumentModelPosition& to,
                             LayoutResetKind kind);
  void UpdateSecondaryPositions(const DocumentModelPosition& from, const DocumentModelPosition& to);
  void ResetSecondaryFormattingForPage(Page* page, int32_t pageIndex);
  void PerformPageSecondaryFormatting(Page& page);

  // On the user-interface thread: primary layout on the calling thread until the condition
  // holds outside a table (or the document ends, or the layout stops on an error, which
  // they do not raise: WorkerError). So the edits that follow a fault still reach the model.
  void WaitForPagePrimaryLayoutComplete(Page& page);
  void WaitForPrimaryLayoutComplete();
  void WaitForPrimaryLayoutReachesLogPosition(int32_t logPosition);
  void WaitForPrimaryLayoutReachesPreferredPage(int32_t preferredPageIndex);
  void WaitForSecondaryLayoutReachesPosition(const DocumentModelPosition& position);

  core::Event<Page*, bool> PageFormattingComplete;

 private:
  struct Events;
  void WorkerLoop();
  bool ExecuteStep();
  void SetCommand(Command command);
  void PerformPrimaryLayout();
  void PerformPrimaryLayoutCore();
  void PerformSecondaryLayout();
  void PerformSecondaryLayoutCore();
  void FormatNextRowAndUpdateCurrentPosition(bool& finished);
  void ResetSecondaryLayout();
  void ResetPrimaryLayout();
  void ResetPrimaryLayout(const DocumentModelPosition& from);
  void WaitForSecondaryLayoutComplete();
  bool IsOutsideTable() const;
  template <typename Condition>
  void WaitForPrimaryLayout(Condition condition);
  void StopOnError(const std::exception_ptr& error);
  // Drops the error layout stopped on; whether there was one.
  bool ClearError();
  DocumentModelPosition StoryStart() const;

  DocumentFormattingController& controller_;
  std::unique_ptr<DocumentFormatter> documentFormatter_;
  std::unique_ptr<CommentPadding> commentPadding_;
  std::unique_ptr<ParagraphFinalFormatter> secondaryFormatter_;
  std::unique_ptr<Events> events_;
  std::thread worker_;
  std::mutex lock_;  // held while a page gets its final pass
  PositionPredicate performPrimaryLayoutUntil_;
  DocumentModelPosition currentPosition_;
  DocumentModelPosition secondaryLayoutStart_;
  DocumentModelPosition secondaryLayoutEnd_;
  DocumentModelPosition predicatePosition_;
  bool primaryLayoutComplete_ = false;
  int32_t resetSecondaryLayoutFromPage_ = -1;
  int32_t documentBeginUpdateCount_ = 0;
  int32_t threadSuspendCount_ = 0;
  uint64_t pageCompleteToken_ = 0;
  // Made on the user-interface thread: the worker hands the model's changes to it.
  bool ownerIsUiThread_;
};

}  // namespace qv::wp
