// The document server's live layout: where a change batch restarts the layout on a document
// of sections, a nested table, framed paragraphs, hidden text and contextual spacing; the
// page events of a server switched to Automatic; the print layout of the layout service, its
// cache and its brackets around the worker; page fields of a loaded document; and what the
// control's changes handler asks of its view.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/stream.h"
#include "platform/threading/fault_report.h"
#include "wordprocessor/layout/background/background_formatter.h"
#include "wordprocessor/layout/formatter/document_formatting_controller.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/measuring/explicit_measurer_provider.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/tree/layout_dump.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/run_property_modifiers.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model_deferred_changes.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/server/document_changes_handler.h"
#include "wordprocessor/server/document_server_layout_service.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::wp {
namespace {

using A = DocumentModelChangeAction;
using namespace std::chrono_literals;

// Records, for each batch, the position the changes handler resets from and the position
// the layout restarts at.
class ResetRecordingServer : public InnerRichTextDocumentServer {
 public:
  using InnerRichTextDocumentServer::InnerRichTextDocumentServer;
  DocumentModelPosition From;
  DocumentModelPosition To;
  DocumentModelPosition Restart;
  int Notifications = 0;

 protected:
  DocumentModelPosition NotifyLayoutOfChange(PieceTable& pieceTable,
                                             DocumentModelDeferredChanges& changes,
                                             DocumentLayoutResetType resetType) override {
    ++Notifications;
    From = DocumentChangesHandler::CalculateResetFromPosition(*FormattingController(), pieceTable,
                                                              changes, resetType);
    To = changes.ChangeEnd();
    Restart = InnerRichTextDocumentServer::NotifyLayoutOfChange(pieceTable, changes, resetType);
    return Restart;
  }
};

class ResetRecordingApiServer : public InternalRichTextDocumentServer {
 public:
  static std::shared_ptr<ResetRecordingApiServer> Make() {
    std::shared_ptr<ResetRecordingApiServer> server(new ResetRecordingApiServer());
    server->Initialize(nullptr);
    return server;
  }
  ResetRecordingServer& Recording() const {
    return *static_cast<ResetRecordingServer*>(InnerServer());
  }

 protected:
  std::unique_ptr<InnerRichTextDocumentServer> CreateInnerServer(DocumentModel*) override {
    return std::make_unique<ResetRecordingServer>(this, 96.0f, 96.0f);
  }
};

// Waits on the worker's page events.
class PageEventLog {
 public:
  explicit PageEventLog(InnerRichTextDocumentServer& server) {
    server.OnPageFormatted.Add([this](void* sender, PageFormattedEventArgs& args) {
      std::lock_guard lock(mutex_);
      senders.insert(sender);
      pages.push_back(args.PageIndex());
      changed_.notify_all();
    });
    server.OnDocumentFormatted.Add([this](void* sender, EventArgs&) {
      std::lock_guard lock(mutex_);
      senders.insert(sender);
      ++documents;
      changed_.notify_all();
    });
  }
  // True when the document was formatted that many times within a minute.
  bool WaitForDocuments(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 60s, [&] { return documents >= count; });
  }
  bool WaitForAPage() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 60s, [&] { return !pages.empty(); });
  }
  std::vector<int32_t> Pages() {
    std::lock_guard lock(mutex_);
    return pages;
  }
  int Documents() {
    std::lock_guard lock(mutex_);
    return documents;
  }
  std::set<void*> Senders() {
    std::lock_guard lock(mutex_);
    return senders;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int32_t> pages;
  std::set<void*> senders;
  int documents = 0;
};

// Each row of the story's pages with its bounds, then its boxes: run, offsets and extent.
// Finer than the page breaks: a paragraph laid out from stale boxes shows here.
std::string DumpRowsAndBoxes(const DocumentLayout& layout, CustomPieceTable* pieceTable) {
  std::string text;
  const auto rect = [](const core::Rect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width()) +
           "x" + std::to_string(r.Height());
  };
  for (int32_t i = 0; i < layout.Pages.Count(); ++i) {
    text += "page " + std::to_string(i) + "\n";
    for (const PageArea* area : layout.Pages[i]->Areas()) {
      if (area->PieceTable() != pieceTable) continue;
      for (const Column* column : area->Columns())
        for (const Row* row : column->Rows()) {
          text += " row " + rect(row->Bounds) + ":";
          for (const Box* box : row->Boxes())
            text += " " + std::to_string(box->StartPos().RunIndex) + "." +
                    std::to_string(box->StartPos().Offset) + "-" +
                    std::to_string(box->EndPos().RunIndex) + "." +
                    std::to_string(box->EndPos().Offset) + "@" + std::to_string(box->Bounds.Left) +
                    "+" + std::to_string(box->Bounds.Width());
          text += "\n";
        }
    }
  }
  return text;
}

// Paragraph indexes of the fixture's landmarks.
struct Landmarks {
  int32_t Plain = 1;
  int32_t FrameOne = 2, FrameTwo = 3;
  int32_t Hidden = 6, AfterHidden = 7;
  int32_t SpacedOne = 8, SpacedTwo = 9;
  int32_t BeforeBreak = 10, SectionBreak = 11, AfterBreak = 12;
  int32_t OuterTable = -1, InnerTable = -1;
};

class ServerLayoutFixture : public ::testing::Test {
 protected:
  ServerLayoutFixture() : api(ResetRecordingApiServer::Make()), server(api->Recording()) {
    model = server.GetDocumentModel();
    story = static_cast<PieceTable*>(model->MainPart());
  }
  ~ServerLayoutFixture() override { api.reset(); }

  // Runs f with the worker held: the model is read on this thread only while it is.
  template <typename F>
  auto Held(F&& f) {
    struct Hold {
      explicit Hold(BackgroundFormatter* formatter) : formatter(formatter) {
        if (formatter) formatter->BeginDocumentUpdate();
      }
      ~Hold() {
        if (formatter) formatter->EndDocumentUpdate();
      }
      BackgroundFormatter* formatter;
    } hold(server.BackgroundFormatter());
    return f();
  }
  SimpleParagraph& At(int32_t index) { return *story->Paragraphs().GetItem(index); }
  int32_t StartOf(int32_t index) {
    return Held([&] { return At(index).LogPosition(); });
  }
  // Made on first use and freed after the server, whose worker raises its events.
  PageEventLog& Log() {
    if (!log) log = std::make_unique<PageEventLog>(server);
    return *log;
  }

  // Small pages; two sections, framed paragraphs, hidden text, contextual spacing, a table
  // holding a table, and filler over several pages.
  void BuildLandmarkDocument(int32_t filler = 40) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    Section& section = *static_cast<Section*>(model->Sections()->Items(0));
    section.Page().SetWidth(5760);
    section.Page().SetHeight(4320);
    section.Margins().SetLeft(720);
    section.Margins().SetRight(720);
    section.Margins().SetTop(720);
    section.Margins().SetBottom(720);
    core::String text =
        u"Intro\rPlain paragraph\rFrame one\rFrame two\rAfter the frames\rBefore hidden\r"
        u"Hidden\rAfter hidden\rSpaced one\rSpaced two\rBefore the break\rSecond section";
    for (int32_t i = 0; i < filler; ++i) text += u"\rFiller paragraph " + core::IntToStr(i);
    story->InsertPlainText(0, text);
    // The section mark goes into an empty paragraph of its own before "Second section".
    model->InsertSection(StartOf(marks.SectionBreak), false);
    for (int32_t index : {marks.FrameOne, marks.FrameTwo}) {
      At(index).CreateFrameProperties();
      FrameProperties& frame = *At(index).GetFrameProperties();
      frame.SetWidth(1440);
    }
    for (int32_t run = At(marks.Hidden).FirstRunIndex(); run <= At(marks.Hidden).LastRunIndex();
         ++run)
      story->Runs().GetItem(run)->SetHidden(true);
    for (int32_t index : {marks.SpacedOne, marks.SpacedTwo, marks.AfterBreak})
      At(index).SetContextualSpacing(true);
    // A table after the second section's first paragraph, with a table in its second cell.
    const int32_t tableAt = marks.AfterBreak + 2;
    Table* outer = story->InsertTable(StartOf(tableAt), 2, 2);
    const TableCell* host = outer->Rows().First()->Cells().Items(1);
    Table* inner = story->InsertTable(StartOf(host->StartParagraphIndex()), 2, 1);
    marks.OuterTable = outer->FirstRow()->FirstCell()->StartParagraphIndex();
    marks.InnerTable = inner->Rows().Last()->FirstCell()->StartParagraphIndex();
  }
  using Dumper = std::string (*)(const DocumentLayout&, CustomPieceTable*);
  // The layout complete, the formatter held while the page breaks are read.
  std::string LaidOutDump(Dumper dump = DumpPageBreaks) {
    BackgroundFormatter& formatter = *server.BackgroundFormatter();
    formatter.WaitForPrimaryLayoutComplete();
    formatter.SuspendWorkThread();
    const std::string text = dump(*server.ModelDocumentLayout(), story);
    formatter.ResumeWorkThread();
    return text;
  }
  // A layout made afresh: the paragraphs' cached boxes dropped before and after.
  std::string PrintedDump(Dumper dump = DumpPageBreaks) {
    BrickDocumentPrinter printer(*model);
    BackgroundFormatter* formatter = server.BackgroundFormatter();
    if (formatter) formatter->BeginDocumentUpdate();
    model->ResetParagraphs();
    printer.Format();
    model->ResetParagraphs();
    if (formatter) formatter->EndDocumentUpdate();
    return dump(*printer.GetDocumentLayout(), story);
  }
  void Batch(DocumentModelChangeActions actions, int32_t paragraph) {
    InModelBatch(model, [&] {
      const int32_t run = At(paragraph).FirstRunIndex();
      model->ApplyChangesCore(story, actions, run, run);
    });
  }

  std::unique_ptr<PageEventLog> log;
  std::shared_ptr<ResetRecordingApiServer> api;
  ResetRecordingServer& server;
  DocumentModel* model = nullptr;
  PieceTable* story = nullptr;
  Landmarks marks;
};

TEST_F(ServerLayoutFixture, ABatchResetsTheLayoutFromItsTopLevelParagraph) {
  BuildLandmarkDocument();
  ASSERT_EQ(At(marks.SectionBreak).Length(), 1);
  ASSERT_NE(dynamic_cast<const SectionRun*>(
                story->Runs().GetItem(At(marks.SectionBreak).FirstRunIndex())),
            nullptr);
  std::vector<int32_t> invalidated;
  server.OnDocumentLayoutInvalidated.Add(
      [&](void* sender, DocumentLayoutInvalidatedEventArgs& args) {
        EXPECT_EQ(sender, &server);
        invalidated.push_back(args.PageIndex());
      });
  server.SetLayoutCalculationMode(CalculationModeType::Automatic);
  EXPECT_EQ(server.CalculatePrintDocumentLayout(), server.ModelDocumentLayout());
  const std::string printed = PrintedDump();
  ASSERT_EQ(LaidOutDump(), printed);
  ASSERT_GT(server.ModelDocumentLayout()->Pages.Count(), 3);

  struct Case {
    const char* Name;
    DocumentModelChangeActions Actions;
    int32_t Changed;
    int32_t From;  // -1: the change resets nothing
  };
  const Case cases[] = {
      {"the secondary layout alone", {A::ResetSecondaryLayout}, marks.Plain, marks.Plain},
      {"inside the nested table", {A::ResetPrimaryLayout}, marks.InnerTable, marks.OuterTable},
      {"the second framed paragraph", {A::ResetPrimaryLayout}, marks.FrameTwo, marks.FrameOne},
      {"after hidden text", {A::ResetPrimaryLayout}, marks.AfterHidden, marks.Hidden},
      {"contextual spacing", {A::ResetPrimaryLayout}, marks.SpacedTwo, marks.SpacedOne},
      {"the empty section-break paragraph",
       {A::ResetPrimaryLayout},
       marks.SectionBreak,
       marks.BeforeBreak},
      {"spaced after the section break",
       {A::ResetPrimaryLayout},
       marks.AfterBreak,
       marks.BeforeBreak},
      {"no reset actions", {A::Redraw, A::RaiseContentChanged}, marks.InnerTable, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    invalidated.clear();
    server.Notifications = 0;
    Batch(c.Actions, c.Changed);
    EXPECT_EQ(server.Notifications, 1);
    if (c.From < 0) {
      EXPECT_TRUE(invalidated.empty());
      EXPECT_EQ(server.Restart.PieceTable, nullptr);
      continue;
    }
    EXPECT_EQ(server.From.ParagraphIndex, c.From);
    EXPECT_EQ(server.From.LogPosition, StartOf(c.From));
    // The layout restarts at or before that paragraph, on the page named as invalidated.
    EXPECT_LE(server.Restart.LogPosition, server.From.LogPosition);
    ASSERT_EQ(invalidated.size(), 1u);
    EXPECT_EQ(LaidOutDump(), printed);
    EXPECT_EQ(invalidated[0], Held([&] {
                return server.ModelDocumentLayout()->Pages.BinarySearchBoxIndex(
                    story, server.Restart.LogPosition);
              }));
  }
  // A whole reset restarts at the story's start, on the first page.
  invalidated.clear();
  Batch({A::ResetAllPrimaryLayout}, marks.AfterBreak);
  EXPECT_EQ(server.Restart.LogPosition, 0);
  EXPECT_EQ(invalidated, std::vector<int32_t>{0});
  EXPECT_EQ(LaidOutDump(), printed);
}

TEST_F(ServerLayoutFixture, EditsInAutomaticModeEndInThePrintedLayout) {
  BuildLandmarkDocument();
  server.SetLayoutCalculationMode(CalculationModeType::Automatic);
  for (int32_t index : {marks.InnerTable, marks.FrameTwo, marks.AfterBreak, 30, 4, 50}) {
    story->InsertText(StartOf(index), u"edited words ");
    if (index % 2 == 0) LaidOutDump();  // some edits against a finished layout
  }
  EXPECT_EQ(LaidOutDump(), PrintedDump());
}

// A layout that stopped on an error starts again no later than the paragraph it stopped in,
// however far after it the next change is, and ends in the printed layout.
TEST_F(ServerLayoutFixture, AfterAFaultTheNextChangeRestartsWhereTheLayoutStopped) {
  BuildLandmarkDocument();
  const platform::threading::ScopedFaultHandler quiet([](const void*, std::exception_ptr) {});
  server.SetLayoutCalculationMode(CalculationModeType::Automatic);
  BackgroundFormatter& formatter = *server.BackgroundFormatter();
  std::atomic<bool> failing{true};
  formatter.SuspendWorkThread();
  const uint64_t token = formatter.PageFormattingComplete.Add([&](Page* page, bool) {
    if (failing && page && page->PageIndex == 1) throw std::runtime_error("page 2 failed");
  });
  formatter.ResumeWorkThread();
  Batch({A::ResetAllPrimaryLayout}, 0);
  formatter.WaitForPrimaryLayoutComplete();
  ASSERT_TRUE(formatter.WorkerError());
  const int32_t stopped = formatter.CurrentPosition().ParagraphIndex;
  const int32_t last = story->Paragraphs().Count() - 1;
  ASSERT_LT(stopped, last - 5);
  failing = false;
  Batch({A::ResetPrimaryLayout}, last);
  EXPECT_EQ(server.From.ParagraphIndex, last);
  EXPECT_LE(server.Restart.LogPosition, StartOf(stopped));
  EXPECT_EQ(LaidOutDump(), PrintedDump());
  EXPECT_FALSE(formatter.WorkerError());
  formatter.SuspendWorkThread();
  formatter.PageFormattingComplete.Remove(token);
  formatter.ResumeWorkThread();
}

// Random steps (typing, Enter, deletions over paragraph marks, bold, and steps of two edits
// far apart) undone and redone one by one against a layout whose every paragraph holds its
// cached boxes: each time the rows and boxes are those of a layout made afresh, and an undo
// of one paragraph's edit resets the layout only near it.
TEST_F(ServerLayoutFixture, UndoneAndRedoneStepsEndInAFreshLayout) {
  Section& section = *static_cast<Section*>(model->Sections()->Items(0));
  section.Page().SetWidth(5760);
  section.Page().SetHeight(4320);
  story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  core::String text;
  for (int32_t i = 0; i < 40; ++i) {
    if (i) text += u"\r";
    text += u"Paragraph " + core::IntToStr(i);
    for (int32_t w = 0; w < i % 5 * 4; ++w) text += u" words";
  }
  story->InsertPlainText(0, text);
  for (int32_t i = 3; i < 40; i += 4) {
    At(i).SetContextualSpacing(true);
    At(i + 1 < 40 ? i + 1 : i).SetContextualSpacing(true);
  }
  model->History()->Clear();
  server.SetLayoutCalculationMode(CalculationModeType::Automatic);
  std::mt19937 random(191);
  const auto pick = [&](int32_t n) {
    return static_cast<int32_t>(random() % static_cast<uint32_t>(std::max(n, 1)));
  };
  // A position inside a paragraph (not its mark), from the paragraph `from` on.
  const auto somewhere = [&](int32_t from) {
    const int32_t count = story->Paragraphs().Count();
    const SimpleParagraph& paragraph = At(std::min(from + pick(count - from), count - 1));
    return paragraph.LogPosition() + pick(paragraph.Length() - 1);
  };
  const auto edit = [&](int32_t kind, int32_t from) {
    const int32_t at = somewhere(from);
    const int32_t end = story->DocumentEndLogPosition();
    switch (kind) {
      case 0:
        story->InsertText(at, u"typed words wrapping further");
        break;
      case 1:
        story->InsertParagraph(at);
        break;
      case 2:
        story->DeleteContent(at, std::min(1 + pick(60), end - at), false);
        break;
      default: {
        RunFontBoldModifier bold(true);
        story->ApplyCharacterFormatting(at, std::min(1 + pick(30), end - at), bold);
      }
    }
  };
  constexpr int32_t kSteps = 14;
  for (int32_t i = 0; i < kSteps; ++i) {
    if (i % 3 == 2) {
      // One step of two edits: the first may take paragraphs away before the second.
      InModelBatch(model, [&] {
        HistoryTransaction transaction(model->History());
        edit(2, 0);
        edit(pick(4), 20);
      });
    } else {
      edit(pick(4), 0);
    }
  }
  ASSERT_EQ(model->History()->Count(), kSteps);
  const auto check = [&](bool undo, int32_t step) {
    SCOPED_TRACE((undo ? "undo of step " : "redo of step ") + std::to_string(step));
    // Every paragraph laid out and holding its boxes before the step's undo or redo.
    Batch({A::ResetAllPrimaryLayout}, 0);
    LaidOutDump();
    if (undo)
      model->Undo();
    else
      model->Redo();
    EXPECT_EQ(LaidOutDump(DumpRowsAndBoxes), PrintedDump(DumpRowsAndBoxes));
  };
  for (int32_t i = kSteps - 1; i >= 0; --i) check(true, i);
  for (int32_t i = 0; i < kSteps; ++i) check(false, i);
  // Typing in one paragraph near the start, undone: the reset ends a few paragraphs on.
  story->InsertText(StartOf(5), u"typed");
  LaidOutDump();
  model->Undo();
  EXPECT_EQ(server.From.ParagraphIndex, 5);
  EXPECT_LE(server.To.ParagraphIndex, 8);
  EXPECT_EQ(LaidOutDump(DumpRowsAndBoxes), PrintedDump(DumpRowsAndBoxes));
}

TEST_F(ServerLayoutFixture, SwitchingModesStartsAndStopsTheLayout) {
  BuildLandmarkDocument(120);
  PageEventLog& log = Log();
  // Switched on inside a batch, the worker waits for its end.
  model->BeginUpdate();
  server.SetLayoutCalculationMode(CalculationModeType::Automatic);
  ASSERT_NE(server.BackgroundFormatter(), nullptr);
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(log.Pages().empty());
  model->EndUpdate();
  ASSERT_TRUE(log.WaitForDocuments(1));
  std::this_thread::sleep_for(20ms);
  const std::vector<int32_t> pages = log.Pages();
  const int32_t count = Held([&] { return server.ModelDocumentLayout()->Pages.Count(); });
  ASSERT_GT(count, 5);
  EXPECT_EQ(std::set<int32_t>(pages.begin(), pages.end()).size(), static_cast<size_t>(count));
  EXPECT_EQ(*std::max_element(pages.begin(), pages.end()), count - 1);
  EXPECT_EQ(log.Documents(), 1);
  EXPECT_EQ(log.Senders(), std::set<void*>{&server});
  EXPECT_EQ(Held([&] { return model->ExtendedDocumentProperties().Pages; }), count);

  server.SetLayoutCalculationMode(CalculationModeType::Manual);
  EXPECT_EQ(server.BackgroundFormatter(), nullptr);
  EXPECT_EQ(server.ModelDocumentLayout(), nullptr);
  EXPECT_THROW(server.CalculatePrintDocumentLayout(), core::NotImplementedException);
  story->InsertText(0, u"typed in Manual mode ");
  // And on again over the changed text; the server is freed while its worker runs.
  server.SetLayoutCalculationMode(CalculationModeType::Automatic);
  ASSERT_TRUE(log.WaitForAPage());
}

// The print layout as the tests shape it: probed while the worker is held, or failing.
class ProbedLayoutService : public DocumentServerLayoutService {
 public:
  using DocumentServerLayoutService::DocumentServerLayoutService;
  bool Fail = false;
  bool WorkerMoved = false;
  bool ParagraphsWereValid = false;
  int Layouts = 0;

 protected:
  std::unique_ptr<DocumentLayout> CalculateDocumentLayout() override {
    ++Layouts;
    auto* story = static_cast<PieceTable*>(Server()->GetDocumentModel()->MainPart());
    for (int32_t i = 0; i < story->Paragraphs().Count(); ++i)
      ParagraphsWereValid |= story->Paragraphs().GetItem(i)->BoxCollection().IsValid();
    if (Fail) throw std::runtime_error("out of paper");
    BackgroundFormatter* formatter = Server()->BackgroundFormatter();
    const int32_t before = formatter ? formatter->CurrentPosition().LogPosition : 0;
    std::unique_ptr<DocumentLayout> layout = DocumentServerLayoutService::CalculateDocumentLayout();
    std::this_thread::sleep_for(20ms);
    if (formatter) WorkerMoved = formatter->CurrentPosition().LogPosition != before;
    return layout;
  }
};

TEST_F(ServerLayoutFixture, ThePrintLayoutHoldsTheWorkerAndIsKeptUntilAReset) {
  BuildLandmarkDocument(400);
  PageEventLog& log = Log();
  server.SetLayoutCalculationMode(CalculationModeType::Automatic);
  ASSERT_TRUE(log.WaitForAPage());
  auto service = std::make_shared<ProbedLayoutService>(&server);
  DocumentLayout* first = service->GetLayoutCalculatedDocument();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(service->WorkerMoved);
  EXPECT_FALSE(service->ParagraphsWereValid);
  EXPECT_EQ(first->Pages.Count(), Held([&] { return model->ExtendedDocumentProperties().Pages; }));
  // The worker goes on and ends in the same pages.
  ASSERT_TRUE(log.WaitForDocuments(1));
  EXPECT_EQ(LaidOutDump(), Held([&] { return DumpPageBreaks(*first, story); }));
  // Kept through batches that do not touch the layout, dropped by one that does.
  EXPECT_EQ(service->GetLayoutCalculatedDocument(), first);
  Batch({A::Redraw, A::RaiseContentChanged}, 5);
  EXPECT_EQ(service->GetLayoutCalculatedDocument(), first);
  EXPECT_EQ(service->Layouts, 1);
  Batch({A::ResetSecondaryLayout}, 5);
  EXPECT_EQ(service->CachedLayout(), nullptr);
  ASSERT_NE(service->GetLayoutCalculatedDocument(), nullptr);
  EXPECT_EQ(service->Layouts, 2);
  service->DiscardCachedLayout();
  EXPECT_EQ(service->CachedLayout(), nullptr);
}

TEST_F(ServerLayoutFixture, AFailingPrintLayoutKeepsNothingAndReleasesTheWorker) {
  BuildLandmarkDocument();
  server.SetLayoutCalculationMode(CalculationModeType::Automatic);
  LaidOutDump();
  auto service = std::make_shared<ProbedLayoutService>(&server);
  // Laid out by the printer, so the paragraphs' boxes are valid before the request.
  PrintedDump();
  BrickDocumentPrinter warm(*model);
  server.BackgroundFormatter()->BeginDocumentUpdate();
  warm.Format();
  server.BackgroundFormatter()->EndDocumentUpdate();
  service->Fail = true;
  EXPECT_THROW(service->GetLayoutCalculatedDocument(), std::runtime_error);
  EXPECT_EQ(service->CachedLayout(), nullptr);
  EXPECT_FALSE(service->ParagraphsWereValid);  // reset before
  Held([&] {
    for (int32_t i = 0; i < story->Paragraphs().Count(); ++i)
      EXPECT_FALSE(At(i).BoxCollection().IsValid()) << i;  // and after
  });
  EXPECT_TRUE(server.BackgroundFormatter()->SuspendWorkThread());
  server.BackgroundFormatter()->ResumeWorkThread();
  service->Fail = false;
  EXPECT_NE(service->GetLayoutCalculatedDocument(), nullptr);
}

TEST(DocumentServerPageFieldsTest, PageFieldsOfALoadedDocumentShowTheirPages) {
  RegisterWordProcessorFormats();
  {
    auto api = InternalRichTextDocumentServer::Create();
    // The count comes first, before any page number laid the document out.
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0 "
        "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 0}} pages. "
        "Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 0}} of "
        "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 0}}\\par\\page "
        "Second {\\field{\\*\\fldinst PAGE}{\\fldrslt 0}}\\par\\page "
        "Third {\\field{\\*\\fldinst PAGE}{\\fldrslt 0}} of "
        "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 0}}\\par}";
    core::MemoryStream stream(rtf.data(), rtf.size());
    api->LoadDocument(stream, RichTextDocumentFormat::Rtf);
    auto* story = static_cast<PieceTable*>(api->GetDocumentModel()->MainPart());
    ASSERT_EQ(story->Fields().Count(), 6);
    story->GetFieldUpdater().UpdateFields(UpdateFieldOperationType::Normal);
    std::vector<core::String> results;
    for (int32_t i = 0; i < story->Fields().Count(); ++i)
      results.push_back(story->Fields().GetItem(i)->Result().GetText(*story));
    EXPECT_EQ(results, (std::vector<core::String>{u"3", u"1", u"3", u"2", u"3", u"3"}));
  }
  UnregisterWordProcessorFormats();
}

// A table of contents updated twice in one batch, as its insertion does: the second pass
// lays out the document with the entries the first put in, so each heading's page number is
// the page it is on (a stale layout gave the first page's heading a later page and the last
// ones none).
TEST(DocumentServerPageFieldsTest, ATableOfContentsNumbersItsHeadingsFromTheDocumentWithIt) {
  RegisterWordProcessorFormats();
  {
    auto api = InternalRichTextDocumentServer::Create();
    std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}{\\stylesheet{\\s1\\outlinelevel0 "
        "heading 1;}}\\f0 {\\field{\\*\\fldinst TOC \\\\o \"1-3\"}{\\fldrslt }}\\par ";
    for (const char* heading : {"Alpha", "Beta", "Gamma", "Delta"})
      rtf += std::string("\\pard\\s1\\outlinelevel0 ") + heading +
             "\\par\\pard Text of the chapter.\\par\\page ";
    rtf += "\\pard End.\\par}";
    core::MemoryStream stream(rtf.data(), rtf.size());
    api->LoadDocument(stream, RichTextDocumentFormat::Rtf);
    DocumentModel& model = *api->GetDocumentModel();
    auto* story = static_cast<PieceTable*>(model.MainPart());
    model.BeginUpdate();
    story->GetFieldUpdater().UpdateFields(UpdateFieldOperationType::Normal);
    model.ResetTemporaryLayout();
    story->GetFieldUpdater().UpdateFields(UpdateFieldOperationType::Normal);
    model.EndUpdate();
    std::vector<core::String> pages;
    for (int32_t i = 0; i < story->Fields().Count(); ++i) {
      const Field& field = *story->Fields().GetItem(i);
      if (field.Code().GetText(*story).find(u"PAGEREF") != core::String::npos)
        pages.push_back(field.Result().GetText(*story));
    }
    EXPECT_EQ(pages, (std::vector<core::String>{u"1", u"2", u"3", u"4"}));
  }
  UnregisterWordProcessorFormats();
}

// A view that records what the control's changes handler asks of it.
class RecordingView : public RichTextView {
 public:
  RecordingView(wp::DocumentLayout& layout, BackgroundFormatter& formatter)
      : layout_(layout), formatter_(formatter) {}
  wp::DocumentLayout& DocumentLayout() const override { return layout_; }
  std::unique_ptr<RichTextHitTestResultCore> HitTest(const RichTextHitTestRequest&) override {
    return nullptr;
  }
  PageViewInfo* GetPageViewInfoFromPhysicalPoint(core::Point, bool) override { return nullptr; }
  BackgroundFormatter* Formatter() const override { return &formatter_; }
  void ProcessSelectionChanges(DocumentModelChangeActions) override {
    Calls.push_back("selection");
  }
  void OnActivePieceTableChanged() override { Calls.push_back("active story"); }
  void SubscribePageFormattingComplete() override { Calls.push_back("subscribe"); }
  void UnsubscribePageFormattingComplete() override { Calls.push_back("unsubscribe"); }
  void ResetPages(PageGenerationStrategyType) override { Calls.push_back("reset pages"); }
  void GeneratePages() override { Calls.push_back("generate pages"); }
  std::vector<std::string> Calls;

 private:
  wp::DocumentLayout& layout_;
  BackgroundFormatter& formatter_;
};

TEST(ControlDocumentChangesHandlerTest, TheViewFollowsEachKindOfReset) {
  auto model = DocumentModel::CreateNew();
  auto* story = static_cast<PieceTable*>(model->MainPart());
  story->InsertPlainText(0, u"one\rtwo\rthree");
  auto measurer = std::make_unique<GdiBoxMeasurer>(model.get());
  DocumentLayout layout(model.get(), std::make_shared<ExplicitBoxMeasurerProvider>(measurer.get()));
  PrintLayoutViewDocumentFormattingController controller(layout, *story);
  BackgroundFormatter formatter(controller);
  formatter.WaitForPrimaryLayoutComplete();
  RecordingView view(layout, formatter);
  using R = DocumentLayoutResetType;
  struct Case {
    R Reset;
    DocumentModelChangeActions Actions;
    std::vector<std::string> Calls;
    int32_t Restart;  // paragraph
  };
  const Case cases[] = {
      {R::PrimaryLayoutFormPosition,
       {A::ResetPrimaryLayout, A::ActivePieceTableChanged},
       {"active story", "selection", "reset pages", "unsubscribe", "subscribe", "generate pages"},
       0},
      {R::AllPrimaryLayout, {A::ResetAllPrimaryLayout}, {"selection", "reset pages"}, 0},
      {R::None, {A::Redraw}, {"selection"}, 2},
  };
  for (const Case& c : cases) {
    view.Calls.clear();
    DocumentModelDeferredChanges changes(model.get());
    const int32_t run = story->Paragraphs().GetItem(2)->FirstRunIndex();
    changes.ApplyChanges(story, c.Actions, run, run);
    ControlDocumentChangesHandler handler(view);
    const DocumentModelPosition position =
        handler.NotifyDocumentChanged(*story, changes, false, c.Reset);
    EXPECT_EQ(view.Calls, c.Calls);
    EXPECT_LE(position.ParagraphIndex, c.Restart);
  }
}

}  // namespace
}  // namespace qv::wp
