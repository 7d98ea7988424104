// The background formatter on documents built through the model API: the worker lays the
// document out to the pages the printer makes; suspension nests and holds the worker;
// edits from this thread against the running worker end in the pages of a fresh layout;
// paints finish pages; waits lay rows out on the calling thread; shutdown while working.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/threading/fault_report.h"
#include "platform/threading/ui_thread.h"

#include "wordprocessor/layout/background/background_formatter.h"
#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/measuring/explicit_measurer_provider.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tables/tables_controller.h"
#include "wordprocessor/layout/tree/layout_dump.h"
#include "wordprocessor/model/fields/page_fields.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

class BackgroundFormatterFixture : public ::testing::Test {
 protected:
  BackgroundFormatterFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    Section& section = *static_cast<Section*>(model->Sections()->Items(0));
    section.Page().SetWidth(4320);
    section.Page().SetHeight(2880);
    core::String text;
    for (int p = 0; p < 60; ++p)
      text += (p ? u"\r" : u"") + core::String(u"para ") + core::IntToStr(p) + u" text";
    story->InsertPlainText(0, text);
    provider = std::make_shared<ExplicitBoxMeasurerProvider>(
        std::make_unique<GdiBoxMeasurer>(model.get()));
    layout = std::make_unique<DocumentLayout>(model.get(), provider);
    controller = std::make_unique<PrintLayoutViewDocumentFormattingController>(*layout, *story);
    formatter = std::make_unique<BackgroundFormatter>(*controller);
  }
  ~BackgroundFormatterFixture() override { formatter.reset(); }
  std::string PrintedDump() {
    BrickDocumentPrinter printer(*model);
    printer.Format();
    return DumpPageBreaks(*printer.GetDocumentLayout(), story);
  }
  std::string Dump() { return DumpPageBreaks(*layout, story); }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  std::shared_ptr<ExplicitBoxMeasurerProvider> provider;
  std::unique_ptr<DocumentLayout> layout;
  std::unique_ptr<PrintLayoutViewDocumentFormattingController> controller;
  std::unique_ptr<BackgroundFormatter> formatter;
};

TEST_F(BackgroundFormatterFixture, TheWorkerLaysTheDocumentOutAsThePrinterDoes) {
  const std::string printed = PrintedDump();
  formatter->Start();
  formatter->WaitForPrimaryLayoutComplete();
  EXPECT_TRUE(formatter->PrimaryLayoutComplete());
  formatter->SuspendWorkThread();
  const std::string dump = Dump();
  formatter->ResumeWorkThread();
  EXPECT_EQ(dump, printed);
  // A paint finishes the pages.
  formatter->BeginDocumentRendering();
  for (const Page* page : layout->Pages) EXPECT_TRUE(page->SecondaryFormattingComplete);
  formatter->EndDocumentRendering();
}

TEST_F(BackgroundFormatterFixture, SuspensionNestsAndHoldsTheWorker) {
  EXPECT_TRUE(formatter->SuspendWorkThread());
  EXPECT_FALSE(formatter->SuspendWorkThread());
  EXPECT_TRUE(formatter->AlreadySuspended());
  formatter->Start();
  const int32_t before = formatter->CurrentPosition().LogPosition;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(formatter->CurrentPosition().LogPosition, before);
  formatter->ResumeWorkThread();
  EXPECT_FALSE(formatter->AlreadySuspended());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(formatter->CurrentPosition().LogPosition, before);  // still held once
  formatter->ResumeWorkThread();
  formatter->WaitForPrimaryLayoutComplete();
  EXPECT_TRUE(formatter->PrimaryLayoutComplete());
}

TEST_F(BackgroundFormatterFixture, EditsAgainstTheRunningWorkerEndInTheLayoutOfTheFinalText) {
  formatter->Start();
  for (int edit = 0; edit < 20; ++edit) {
    formatter->BeginDocumentUpdate();
    const int32_t index = (edit * 7) % story->Paragraphs().Count();
    const SimpleParagraph& paragraph = *story->Paragraphs().GetItem(index);
    story->InsertText(paragraph.LogPosition(), u"edit ");
    story->ResetParagraphs(index, index);  // as the model's change handler does
    DocumentModelPosition from = DocumentModelPosition::FromParagraphStart(story, index);
    const DocumentModelPosition to = from;
    controller->ResetFrom(from, false);
    formatter->NotifyDocumentChanged(from, to, LayoutResetKind::PrimaryLayoutFromPosition);
    formatter->EndDocumentUpdate();
    if (edit % 5 == 0) {
      formatter->BeginDocumentRendering();
      formatter->EndDocumentRendering();
    }
  }
  formatter->WaitForPrimaryLayoutComplete();
  // The model and its box caches are shared: the printer runs while the worker is held.
  formatter->SuspendWorkThread();
  const std::string dump = Dump();
  const std::string printed = PrintedDump();
  formatter->ResumeWorkThread();
  EXPECT_EQ(dump, printed);
}

// Footnotes at the foot of the worker's pages as at the printer's, while this thread edits the
// text and the notes' own stories are read by the worker.
TEST_F(BackgroundFormatterFixture, FootnotesLaidOutByTheWorkerAsByThePrinter) {
  for (int p = 50; p >= 0; p -= 5) {
    auto note = std::make_unique<FootNote>(model.get());
    auto& noteStory = *static_cast<PieceTable*>(note->GetPieceTable());
    model->UnsafeEditor().InsertFirstParagraph(&noteStory);
    noteStory.Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    noteStory.InsertPlainText(0, u"a note of its own");
    const int32_t index = model->FootNotes().Add(std::move(note));
    const SimpleParagraph& paragraph = *story->Paragraphs().GetItem(p);
    story->InsertFootNoteRun(p, paragraph.LogPosition() + 4, index);
  }
  formatter->Start();
  for (int edit = 0; edit < 10; ++edit) {
    formatter->BeginDocumentUpdate();
    const int32_t index = (edit * 11) % story->Paragraphs().Count();
    story->InsertText(story->Paragraphs().GetItem(index)->LogPosition(), u"more words ");
    story->ResetParagraphs(index, index);
    DocumentModelPosition from = DocumentModelPosition::FromParagraphStart(story, index);
    const DocumentModelPosition to = from;
    controller->ResetFrom(from, false);
    formatter->NotifyDocumentChanged(from, to, LayoutResetKind::PrimaryLayoutFromPosition);
    formatter->EndDocumentUpdate();
    formatter->BeginDocumentRendering();
    formatter->EndDocumentRendering();
  }
  formatter->WaitForPrimaryLayoutComplete();
  formatter->SuspendWorkThread();
  const std::string dump = Dump();
  int notes = 0;
  for (const Page* page : layout->Pages)
    if (page->InnerFootNotes()) notes += page->InnerFootNotes()->Count();
  const std::string printed = PrintedDump();
  formatter->ResumeWorkThread();
  EXPECT_EQ(dump, printed);
  EXPECT_EQ(notes, 11);
}

// Where the endnote areas stand: page, reference, top, bottom and rows of each.
std::string DumpEndNotes(const DocumentLayout& layout) {
  std::string text;
  for (int32_t i = 0; i < layout.Pages.Count(); ++i)
    if (const FootNotePageAreaList* notes = layout.Pages[i]->InnerFootNotes())
      for (const FootNotePageArea* area : *notes)
        if (dynamic_cast<const EndNotePageArea*>(area))
          text += std::to_string(i) + ": " + std::to_string(area->ReferenceRunIndex()) + " " +
                  std::to_string(area->Bounds.Top) + "-" + std::to_string(area->Bounds.Bottom) +
                  " rows " + std::to_string(area->Columns()[0]->Rows().Count()) + "\n";
  return text;
}

// Endnotes after the text of the first section and of the document, going on over the small
// pages, on the worker's pages as at the printer's, while this thread edits before, between
// and after them.
TEST_F(BackgroundFormatterFixture, EndnotesLaidOutByTheWorkerAsByThePrinter) {
  model->InsertSection(story->Paragraphs().GetItem(30)->LogPosition(), false);
  ASSERT_EQ(model->Sections()->Count(), 2);
  static_cast<Section*>(model->Sections()->Items(0))
      ->EndNote()
      .SetPosition(FootNotePosition::EndOfSection);
  static_cast<Section*>(model->Sections()->Items(1))
      ->GeneralSettings()
      .SetStartType(RichTextSectionStartType::NextPage);
  for (int p = 55; p >= 0; p -= 9) {
    auto note = std::make_unique<EndNote>(model.get());
    auto& noteStory = *static_cast<PieceTable*>(note->GetPieceTable());
    model->UnsafeEditor().InsertFirstParagraph(&noteStory);
    noteStory.Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    noteStory.InsertPlainText(0, u"an endnote\u000Bof three\u000Blines");
    const int32_t index = model->EndNotes().Add(std::move(note));
    const SimpleParagraph& paragraph = *story->Paragraphs().GetItem(p);
    story->InsertEndNoteRun(p, paragraph.LogPosition() + 4, index);
  }
  formatter->Start();
  const int32_t count = story->Paragraphs().Count();
  for (const int32_t index : {40, count - 1, 29, 31, 5, count - 2, 30}) {
    formatter->BeginDocumentUpdate();
    story->InsertText(story->Paragraphs().GetItem(index)->LogPosition(), u"more words ");
    story->ResetParagraphs(index, index);
    DocumentModelPosition from = DocumentModelPosition::FromParagraphStart(story, index);
    const DocumentModelPosition to = from;
    controller->ResetFrom(from, false);
    formatter->NotifyDocumentChanged(from, to, LayoutResetKind::PrimaryLayoutFromPosition);
    formatter->EndDocumentUpdate();
    formatter->BeginDocumentRendering();
    formatter->EndDocumentRendering();
  }
  formatter->WaitForPrimaryLayoutComplete();
  formatter->SuspendWorkThread();
  const std::string dump = Dump() + DumpEndNotes(*layout);
  BrickDocumentPrinter printer(*model);
  printer.Format();
  const std::string printed = DumpPageBreaks(*printer.GetDocumentLayout(), story) +
                              DumpEndNotes(*printer.GetDocumentLayout());
  formatter->ResumeWorkThread();
  EXPECT_EQ(dump, printed);
  EXPECT_NE(printed.find(": "), std::string::npos) << printed;
  // The pages of only notes between the sections hold no text position: each paragraph's
  // start is found on the page of text that shows it.
  const PageCollection& pages = printer.GetDocumentLayout()->Pages;
  for (int32_t p = 0; p < story->Paragraphs().Count(); ++p) {
    SCOPED_TRACE(p);
    const int32_t position = story->Paragraphs().GetItem(p)->LogPosition();
    DocumentLayoutPosition at(printer.GetDocumentLayout(), story, position);
    ASSERT_TRUE(at.Update(pages, DocumentLayoutDetailsLevel::Page));
    ASSERT_FALSE(at.Page->IsEmpty());
    EXPECT_LE(at.Page->GetFirstPosition(story).LogPosition, position);
    EXPECT_GE(at.Page->GetLastPosition(story).LogPosition, position);
  }
}

TEST_F(BackgroundFormatterFixture, WaitsLayRowsOutOnTheCallingThread) {
  // Without a running worker the waits do the work themselves.
  formatter->WaitForPrimaryLayoutReachesPreferredPage(2);
  EXPECT_GE(layout->Pages.Count(), 4);
  EXPECT_FALSE(formatter->PrimaryLayoutComplete());
  const int32_t position = story->Paragraphs().GetItem(40)->LogPosition();
  formatter->WaitForPrimaryLayoutReachesLogPosition(position);
  EXPECT_LT(position, formatter->CurrentPosition().LogPosition);
  formatter->WaitForPrimaryLayoutComplete();
  EXPECT_TRUE(formatter->PrimaryLayoutComplete());
  EXPECT_EQ(model->ExtendedDocumentProperties().Pages, layout->Pages.Count());
  // A change wholly after the laid-out part keeps primary layout where it was.
  DocumentModelPosition start = DocumentModelPosition::FromParagraphStart(story, 0);
  formatter->NotifyDocumentChanged(start, start, LayoutResetKind::AllPrimaryLayout);
  EXPECT_FALSE(formatter->PrimaryLayoutComplete());
  EXPECT_EQ(formatter->CurrentPosition().LogPosition, -1);
  controller->Reset(false);
  const DocumentModelPosition far = DocumentModelPosition::FromParagraphStart(story, 50);
  formatter->WaitForPrimaryLayoutReachesPreferredPage(0);
  const int32_t reached = formatter->CurrentPosition().LogPosition;
  formatter->NotifyDocumentChanged(far, far, LayoutResetKind::PrimaryLayoutFromPosition);
  EXPECT_EQ(formatter->CurrentPosition().LogPosition, reached);
}

// Runs inserted before laid-out paragraphs move their run indexes: rows laid out from the
// paragraphs' cached boxes end at their own paragraph mark, so that a restart finds the page
// of a position (this thread lays out, without a worker).
TEST_F(BackgroundFormatterFixture, CachedBoxesFollowRunsInsertedBeforeThem) {
  formatter->WaitForPrimaryLayoutComplete();
  for (const int32_t index : {0, 7, 3, 6, 13}) {
    story->InsertText(story->Paragraphs().GetItem(index)->LogPosition(), u"edit ");
    story->ResetParagraphs(index, index);  // as the model's change handler does
    DocumentModelPosition from = DocumentModelPosition::FromParagraphStart(story, index);
    controller->ResetFrom(from, false);
    formatter->NotifyDocumentChanged(from, from, LayoutResetKind::PrimaryLayoutFromPosition);
    formatter->WaitForPrimaryLayoutComplete();
  }
  for (const Page* page : layout->Pages)
    for (const Row* row : page->Areas()[0]->Columns()[0]->Rows()) {
      const auto* paragraph = static_cast<const SimpleParagraph*>(row->Paragraph());
      for (int32_t b = 0; b < row->Boxes().Count(); ++b) {
        const int32_t run = row->Boxes()[b]->StartPos().RunIndex;
        EXPECT_GE(run, paragraph->FirstRunIndex()) << paragraph->Index();
        EXPECT_LE(run, paragraph->LastRunIndex()) << paragraph->Index();
      }
    }
  EXPECT_EQ(Dump(), PrintedDump());
}

// A restart that empties the first page's column lays it out from the column's top, not
// below the rows of a later page's column that the restart dropped.
TEST_F(BackgroundFormatterFixture, ARestartOnTheFirstPageStartsAtItsTop) {
  Section& section = *static_cast<Section*>(model->Sections()->Items(0));
  section.Page().SetWidth(5760);
  section.Page().SetHeight(4320);
  section.Margins().SetLeft(720);
  section.Margins().SetRight(720);
  section.Margins().SetTop(720);
  section.Margins().SetBottom(720);
  controller->Reset(false);
  for (const int32_t index : {2, 3}) {
    story->Paragraphs().GetItem(index)->CreateFrameProperties();
    story->Paragraphs().GetItem(index)->GetFrameProperties()->SetWidth(1440);
  }
  formatter->WaitForPrimaryLayoutComplete();
  ASSERT_GT(layout->Pages.Count(), 2);
  for (const int32_t index : {1, 2}) {
    story->ResetParagraphs(index, index);
    DocumentModelPosition from = DocumentModelPosition::FromParagraphStart(story, index);
    const DocumentModelPosition to = from;
    controller->ResetFrom(from, false);
    formatter->NotifyDocumentChanged(from, to, LayoutResetKind::PrimaryLayoutFromPosition);
    formatter->WaitForPrimaryLayoutComplete();
    EXPECT_EQ(Dump(), PrintedDump()) << index;
  }
}

TEST_F(BackgroundFormatterFixture, WaitsDoNotStopInsideATable) {
  Table* table = story->InsertTable(story->Paragraphs().GetItem(10)->LogPosition(), 12, 2);
  const TableCell& first = *table->Rows().First()->Cells().First();
  const TableCell& last = *table->Rows().Last()->Cells().Last();
  formatter->WaitForPrimaryLayoutReachesLogPosition(
      story->Paragraphs().GetItem(first.StartParagraphIndex())->LogPosition());
  EXPECT_FALSE(controller->RowsController().TablesController().IsInsideTable());
  EXPECT_LT(story->Paragraphs().GetItem(last.EndParagraphIndex())->LogPosition(),
            formatter->CurrentPosition().LogPosition);
  EXPECT_GE(layout->Pages.Count(), 3);  // the table runs over pages
}

TEST_F(BackgroundFormatterFixture, RenderingBracketsAndPagesMarkedForTheirFinalPass) {
  const auto finished = [&] {
    int32_t count = 0;
    for (const Page* page : layout->Pages) count += page->SecondaryFormattingComplete;
    return count;
  };
  formatter->WaitForPrimaryLayoutComplete();
  ASSERT_GT(layout->Pages.Count(), 3);
  // Opened while already suspended, a bracket neither waits for the final pass nor takes
  // its predicate.
  formatter->SuspendWorkThread();
  bool asked = false;
  formatter->BeginDocumentRendering([&](const DocumentModelPosition&) { return asked = true; });
  EXPECT_EQ(finished(), 0);
  formatter->EndDocumentRendering();
  formatter->ResumeWorkThread();
  EXPECT_FALSE(asked);
  formatter->BeginDocumentRendering();
  formatter->EndDocumentRendering();
  EXPECT_EQ(finished(), layout->Pages.Count());
  // Pages marked again are finished by the next bracket, from the smallest mark on; the
  // mark is cleared then.
  for (const int32_t index : {3, 1}) {
    layout->Pages[index]->SecondaryFormattingComplete = false;
    formatter->ResetSecondaryFormattingForPage(layout->Pages[index], index);
  }
  formatter->BeginDocumentRendering();
  formatter->EndDocumentRendering();
  EXPECT_EQ(finished(), layout->Pages.Count());
  layout->Pages[2]->SecondaryFormattingComplete = false;
  formatter->BeginDocumentRendering();
  formatter->EndDocumentRendering();
  EXPECT_FALSE(layout->Pages[2]->SecondaryFormattingComplete);
}

TEST_F(BackgroundFormatterFixture, AFailingUnitOnTheWorkerStopsTheLayoutAndReachesItsWindow) {
  std::atomic<int> completed{0};
  formatter->PageFormattingComplete.Add([&](Page*, bool) {
    if (++completed == 2) throw std::runtime_error("page handler failed");
  });
  std::vector<std::pair<const void*, std::string>> faults;
  const platform::threading::ScopedFaultHandler handler(
      [&](const void* owner, std::exception_ptr error) {
        faults.emplace_back(owner, platform::threading::FaultText(error));
      });
  const int window = 0;
  {
    const platform::threading::FaultScope scope(&window);
    formatter->Start();
  }
  for (int i = 0; i < 1000 && !formatter->WorkerError(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(formatter->WorkerError());
  // The window whose work started the worker hears of it once, on this thread.
  for (int i = 0; i < 1000 && faults.empty(); ++i)
    platform::threading::PumpUiThread(std::chrono::milliseconds(10));
  // The waits neither block nor raise it: the layout stands where it stopped, with the pages
  // laid out before, and counts as complete.
  const int32_t pages = layout->Pages.Count();
  EXPECT_NO_THROW(formatter->WaitForPrimaryLayoutComplete());
  EXPECT_NO_THROW(formatter->WaitForSecondaryLayoutReachesPosition(
      DocumentModelPosition::FromParagraphStart(story, 30)));
  EXPECT_TRUE(formatter->PrimaryLayoutComplete());
  EXPECT_EQ(layout->Pages.Count(), pages);
  EXPECT_GE(pages, 2);
  EXPECT_FALSE(formatter->AlreadySuspended());
  platform::threading::PumpUiThread(std::chrono::milliseconds(10));
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].first, &window);
  EXPECT_EQ(faults[0].second, "page handler failed");
  // The worker still takes part in suspension and shuts down.
  EXPECT_TRUE(formatter->SuspendWorkThread());
  formatter->ResumeWorkThread();
}

// After a fault the next change lays the text out again, from where the layout stopped or
// the change, whichever comes first (as the changes handler asks): the same fault met
// after each change is reported once, one met again after a layout that ran to the end is
// reported again, and a layout that no longer fails ends as the printer's.
TEST_F(BackgroundFormatterFixture, TheNextChangeAfterAFaultLaysTheTextOutAgain) {
  std::atomic<int> failures{0};  // pages still to fail
  formatter->PageFormattingComplete.Add([&](Page* page, bool) {
    if (page && page->PageIndex == 2 && failures > 0) {
      --failures;
      throw std::runtime_error("page 3 failed");
    }
  });
  std::vector<std::string> faults;
  const platform::threading::ScopedFaultHandler handler([&](const void*, std::exception_ptr error) {
    faults.push_back(platform::threading::FaultText(error));
  });
  const auto pump = [] { platform::threading::PumpUiThread(std::chrono::milliseconds(20)); };
  // The worker posts its report after it stores the error: under load it may come late.
  const auto pumpUntilReports = [&](size_t count) {
    for (int i = 0; i < 1500 && faults.size() < count; ++i) pump();
  };
  const auto waitForFault = [&] {
    for (int i = 0; i < 6000 && !formatter->WorkerError(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  // An edit as the changes handler makes it: from the edit's paragraph, or from the one
  // layout stopped in when that comes first.
  bool cleared = false;  // by the last change, before the worker went on
  const auto edit = [&](int32_t index) {
    formatter->BeginDocumentUpdate();
    story->InsertText(story->Paragraphs().GetItem(index)->LogPosition(), u"edit ");
    story->ResetParagraphs(index, index);
    if (formatter->WorkerError())
      index = std::min(index, formatter->CurrentPosition().ParagraphIndex);
    DocumentModelPosition from = DocumentModelPosition::FromParagraphStart(story, index);
    controller->ResetFrom(from, false);
    formatter->NotifyDocumentChanged(from, from, LayoutResetKind::PrimaryLayoutFromPosition);
    cleared = !formatter->WorkerError() && !formatter->PrimaryLayoutComplete();
    formatter->EndDocumentUpdate();
  };
  failures = 100;
  formatter->Start();
  waitForFault();
  ASSERT_TRUE(formatter->WorkerError());
  // Changes after the place that fails, on the worker and on this thread's waits: each lays
  // out again and fails again, reported once in all.
  for (int round = 0; round < 3; ++round) {
    edit(55);
    EXPECT_TRUE(cleared);
    if (round == 1) formatter->WaitForPrimaryLayoutComplete();
    waitForFault();
    EXPECT_TRUE(formatter->WorkerError()) << round;
    pump();
  }
  pumpUntilReports(1);
  EXPECT_EQ(faults, std::vector<std::string>{"page 3 failed"});
  // The next change after the cause is gone: laid out to the end without the error.
  failures = 0;
  edit(58);
  formatter->WaitForPrimaryLayoutComplete();
  EXPECT_FALSE(formatter->WorkerError());
  EXPECT_TRUE(formatter->PrimaryLayoutComplete());
  formatter->SuspendWorkThread();
  EXPECT_EQ(Dump(), PrintedDump());
  formatter->ResumeWorkThread();
  // A fault after that is news, reported again; and recovered from by the next change.
  failures = 1;
  edit(0);
  formatter->WaitForPrimaryLayoutComplete();
  ASSERT_TRUE(formatter->WorkerError());
  pumpUntilReports(2);
  EXPECT_EQ(faults, (std::vector<std::string>{"page 3 failed", "page 3 failed"}));
  edit(1);
  formatter->WaitForPrimaryLayoutComplete();
  EXPECT_FALSE(formatter->WorkerError());
  formatter->SuspendWorkThread();
  EXPECT_EQ(Dump(), PrintedDump());
  formatter->ResumeWorkThread();
  pump();
  EXPECT_EQ(faults.size(), 2u);
}

// What the model fills on read is filled by the end of each batch: after an edit that moves
// bookmarks, a worker reading their places (to draw their marks) and the UI thread reading
// them and their names (a dialog, without a hold) only read, as does reading a metafile's
// size on both. The stress test of the Docs window reads them the same way.
TEST_F(BackgroundFormatterFixture, BookmarksAndMetafileSizesAreReadOnlyReads) {
  std::vector<core::String> names;
  for (int p = 10; p < 60; p += 5) {
    const int32_t at = story->Paragraphs().GetItem(p)->LogPosition();
    names.push_back(u"bm" + core::IntToStr(p));
    story->CreateBookmark(at, 4, names.back());
  }
  story->InsertPlainText(5, u"moved ");  // the bookmarks after it owe the move
  OfficeMetafile metafile(40, 20, 0xFF000000);
  const auto read = [&](int64_t& sum) {
    for (int32_t i = 0; i < story->Bookmarks().Count(); ++i)
      sum += story->Bookmarks().GetItem(i)->Start() + story->Bookmarks().GetItem(i)->End();
    for (const core::String& name : names)
      if (const Bookmark* b = story->Bookmarks().FindByName(name)) sum += b->NormalizedStart();
    sum += metafile.MetafileSizeInHundredthsOfMillimeter().Width;
  };
  int64_t worker = 0, ui = 0;
  std::thread other([&] { read(worker); });
  read(ui);
  other.join();
  EXPECT_EQ(worker, ui);
  EXPECT_EQ(story->Bookmarks().FindByName(u"bm10")->Start(),
            story->Paragraphs().GetItem(10)->LogPosition());
}

// The same reads many times over, on several threads at once and while the worker lays the
// document out, each round after a batch that moves the bookmarks and with a picture whose
// size nobody has read yet, so the first readers race to fill it (the ThreadSanitizer run
// of scripts/test-threads checks that they only read or publish atomically).
TEST_F(BackgroundFormatterFixture, BookmarksAndMetafileSizesReadOnManyThreadsAfterEachBatch) {
  std::vector<core::String> names;
  for (int p = 5; p < 60; p += 5) {
    names.push_back(u"bm" + core::IntToStr(p));
    story->CreateBookmark(story->Paragraphs().GetItem(p)->LogPosition(), 3, names.back());
  }
  formatter->Start();
  constexpr int kReaders = 4;
  for (int round = 0; round < 20; ++round) {
    // An edit as a batch makes it: the worker held while the bookmarks take up the move and
    // fill their index at the batch's end.
    formatter->BeginDocumentUpdate();
    const int32_t index = round % 10;
    story->InsertText(story->Paragraphs().GetItem(index)->LogPosition(), u"x");
    story->ResetParagraphs(index, index);
    DocumentModelPosition from = DocumentModelPosition::FromParagraphStart(story, index);
    controller->ResetFrom(from, false);
    formatter->NotifyDocumentChanged(from, from, LayoutResetKind::PrimaryLayoutFromPosition);
    formatter->EndDocumentUpdate();
    OfficeMetafile metafile(40 + round, 20, 0xFF000000);
    const auto read = [&](int64_t& sum) {
      for (const core::String& name : names)
        if (const Bookmark* b = story->Bookmarks().FindByName(name)) sum += b->Start() + b->End();
      for (int32_t i = 0; i < story->Bookmarks().Count(); ++i)
        sum += story->Bookmarks().GetItem(i)->NormalizedStart();
      const Size size = metafile.GetSizeInOriginalUnits();
      sum += size.Width * 7 + size.Height + metafile.MetafileSizeInHundredthsOfMillimeter().Width;
    };
    std::vector<int64_t> sums(kReaders + 1, 0);
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) readers.emplace_back([&, r] { read(sums[r]); });
    read(sums[kReaders]);
    for (std::thread& reader : readers) reader.join();
    for (int r = 0; r < kReaders; ++r) EXPECT_EQ(sums[r], sums[kReaders]) << "round " << round;
    EXPECT_EQ(story->Bookmarks().FindByName(u"bm5")->Start(),
              story->Paragraphs().GetItem(5)->LogPosition());
  }
  formatter->WaitForPrimaryLayoutComplete();
}

TEST_F(BackgroundFormatterFixture, TheWorkerHandsTheFontsItsPassSubstitutesToTheUiThread) {
  // A page count in kanji numerals, which the Latin face lacks: the final pass asks for a
  // substitute font. The model changes only on this thread, where its listeners run.
  story->InsertLayoutDependentTextRun(0, 0,
                                      std::make_unique<NumPagesFieldResultFormatting>(
                                          std::nullopt, std::vector<core::String>{u"KANJINUM1"}));
  const auto& run = *static_cast<TextRunBase*>(story->Runs().GetItem(0));
  std::vector<std::thread::id> batches;
  std::mutex batchesMutex;
  model->OnBeginDocumentUpdate.Add([&](void*, EventArgs&) {
    std::lock_guard lock(batchesMutex);
    batches.push_back(std::this_thread::get_id());
  });
  formatter->Start();
  // A paint has the worker finish the pages.
  formatter->BeginDocumentRendering();
  formatter->EndDocumentRendering();
  EXPECT_EQ(run.FontName(), u"Liberation Serif");
  for (int i = 0; i < 200 && run.FontName() == u"Liberation Serif"; ++i)
    platform::threading::PumpUiThread(std::chrono::milliseconds(10));
  EXPECT_NE(run.FontName(), u"Liberation Serif");
  std::lock_guard lock(batchesMutex);
  ASSERT_FALSE(batches.empty());
  for (const std::thread::id thread : batches) EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(BackgroundFormatterFixture, ShutdownWhileTheWorkerRunsLeavesNothingOfItBehind) {
  const size_t listeners = controller->PageFormattingComplete.Count();
  formatter->Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  formatter.reset();  // joins the worker, wherever its pass stands
  // Nothing of the formatter runs once it is gone: the controller's page events no longer
  // reach it, and the work its worker handed to this thread is dropped (a call into it would
  // be a use after free).
  EXPECT_EQ(controller->PageFormattingComplete.Count(), listeners - 1);
  platform::threading::PumpUiThread(std::chrono::milliseconds(20));
  story->InsertPlainText(0, u"edited ");
  controller->PageFormattingComplete.Invoke(nullptr, true);
}

}  // namespace
}  // namespace qv::wp
