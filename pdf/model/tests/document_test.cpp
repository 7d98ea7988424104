#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/model/content/view_state.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/resources.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/objects.h"
#include "tests/support/pdf_test_model.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

class RecordingListener : public IPDFDocumentListener {
 public:
  void DocumentChanged(PDFDocumentChanges changes) override { sets.push_back(changes); }
  std::vector<PDFDocumentChanges> sets;
};

TEST(Document, NotificationsOfLoadsChangesAndBatches) {
  PDFDocument document;
  std::string events;
  document.OnUnloaded = [&](PDFDocument&) { events += "unloaded "; };
  document.OnLoaded = [&](PDFDocument&) { events += "loaded "; };
  document.OnChanged = [&](PDFDocument&) { events += "changed "; };
  RecordingListener listener;
  document.AddListener(&listener);
  // Every load clears first.
  test::LoadBytes(document, test::LibreOfficeFixture());
  test::LoadBytes(document, test::LibreOfficeFixture());
  EXPECT_EQ(events, "unloaded loaded unloaded loaded ");
  EXPECT_TRUE(listener.sets.empty());
  EXPECT_FALSE(document.Modified());

  // A change outside an update is told at once; inside one, once at its end.
  events.clear();
  document.Pages().GetPage(0)->Rotate(90);
  ASSERT_EQ(listener.sets.size(), 1u);
  EXPECT_EQ(listener.sets[0], kPDFChangeModified | kPDFChangeLayout);
  EXPECT_TRUE(document.Modified());
  document.BeginUpdate();
  document.Pages().Move(0, 2);
  document.Pages().GetPage(1)->Rotate(180);
  EXPECT_EQ(listener.sets.size(), 1u);
  document.EndUpdate();
  EXPECT_EQ(listener.sets.size(), 2u);
  // A deletion runs as one batch of the document.
  document.Pages().Delete(0);
  EXPECT_EQ(listener.sets.size(), 3u);
  EXPECT_EQ(events, "changed changed changed ");
  document.RemoveListener(&listener);
  document.Pages().GetPage(0)->Rotate(90);
  EXPECT_EQ(listener.sets.size(), 3u);
  // Clearing tells the unload and forgets the modification.
  document.Clear();
  EXPECT_FALSE(document.Modified());
}

// A document whose view state records the change sets it is told of.
class StateRecordingDocument : public PDFDocument {
 public:
  class RecordingState : public PDFDocumentState {
   public:
    using PDFDocumentState::PDFDocumentState;
    void Update(PDFDocumentChanges changes) override { updates.push_back(changes); }
    std::vector<PDFDocumentChanges> updates;
  };

 protected:
  std::unique_ptr<PDFDocumentState> CreateDocumentState() override {
    return std::make_unique<RecordingState>(*this);
  }
};

TEST(Document, ViewState) {
  StateRecordingDocument document;
  EXPECT_TRUE(document.DocumentState().IsEmpty());
  test::LoadBytes(document, test::LibreOfficeFixture());
  // The state is made anew over the loaded catalog and follows it.
  auto& state = static_cast<StateRecordingDocument::RecordingState&>(document.DocumentState());
  EXPECT_FALSE(state.IsEmpty());
  EXPECT_EQ(state.Catalog(), document.Catalog());
  EXPECT_EQ(state.Pages().Count(), document.PageCount());
  // Page states are made once per index and hold the page of that moment.
  PDFPageState& first = state.GetPageState(0);
  EXPECT_EQ(&state.GetPageState(0), &first);
  EXPECT_NE(&state.GetPageState(1), &first);
  EXPECT_EQ(first.Page(), document.Pages().GetPage(0));
  EXPECT_EQ(first.PageIndex(), 0);
  EXPECT_THROW(state.GetPageState(document.PageCount()), core::ArgumentException);
  EXPECT_THROW(state.GetPageState(-1), core::ArgumentException);
  EXPECT_EQ(state.PageStates().size(), 2u);
  // A page's annotation states are built once and kept.
  const auto* annotations = &first.AnnotationStateList();
  EXPECT_TRUE(annotations->empty());
  EXPECT_EQ(&first.AnnotationStateList(), annotations);
  // The state hears each set of changes, once per update.
  document.BeginUpdate();
  document.Pages().GetPage(0)->Rotate(90);
  document.Pages().Move(0, 1);
  document.EndUpdate();
  EXPECT_EQ(state.updates,
            (std::vector<PDFDocumentChanges>{kPDFChangeModified | kPDFChangeLayout}));
  EXPECT_EQ(state.RotationAngle(), PDFRotationAngle::Angle0);
}

// A page's annotation states follow its annotations in order: name, read-only flag, the
// rectangle measured from the page's top and visibility (hidden, or without width).
TEST(Document, AnnotationStates) {
  PDFDocument document;
  test::LoadBytes(
      document,
      test::ObjectsFile(
          {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
           {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
           {3,
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Annots [5 0 R 6 0 R 7 0 R] "
            "/Contents 4 0 R >>"},
           {4, test::StreamBody("", "")},
           {5, "<< /Type /Annot /Subtype /Square /Rect [10 20 50 40] /NM (first) /F 68 >>"},
           {6, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /NM (hidden) /F 2 >>"},
           {7, "<< /Type /Annot /Subtype /Link /Rect [30 30 30 60] >>"}}));
  PDFPageState& page = document.DocumentState().GetPageState(0);
  const auto& states = page.AnnotationStateList();
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[0]->GetName(), u"first");
  EXPECT_TRUE(states[0]->IsReadOnly());
  EXPECT_TRUE(states[0]->IsVisible());
  EXPECT_EQ(states[0]->PageRect(), PDFPageRect(0, core::RectF{10, 60, 50, 80}));
  EXPECT_EQ(states[1]->GetName(), u"hidden");
  EXPECT_FALSE(states[1]->IsReadOnly());
  EXPECT_FALSE(states[1]->IsVisible());
  EXPECT_EQ(states[2]->GetName(), u"");
  EXPECT_FALSE(states[2]->IsVisible());
  // The list is kept: the page's data released and read again leaves the states readable.
  document.Pages().GetPage(0)->PackData();
  EXPECT_EQ(&page.AnnotationStateList(), &states);
  EXPECT_EQ(states[0]->GetName(), u"first");
}

// Appended pages are copies with the boxes, rotation, content and fonts of the source's
// pages, in one update; the saved file passes qpdf --check and shows both texts.
TEST(Document, AppendAndClonePages) {
  PDFDocument document;
  test::LoadBytes(document, test::LibreOfficeFixture());
  const int32_t count = document.PageCount();
  ASSERT_GT(count, 1);
  PDFDocument source;
  test::LoadBytes(source, test::LibreOfficeFixture());
  source.Pages().GetPage(1)->Rotate(90);
  RecordingListener listener;
  document.AddListener(&listener);
  document.Append(source);
  ASSERT_EQ(document.PageCount(), 2 * count);
  EXPECT_EQ(listener.sets.size(), 1u);
  for (int32_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    PDFPage* copy = document.Pages().GetPage(count + i);
    PDFPage* original = source.Pages().GetPage(i);
    EXPECT_TRUE(PDFPageTreeObject::SameRect(copy->GetMediaBox(), original->GetMediaBox()));
    EXPECT_EQ(copy->RotationAngle(), original->RotationAngle());
    EXPECT_TRUE(copy->GetPageData()->Commands().Equals(original->GetPageData()->Commands()));
    EXPECT_EQ(copy->GetResources()->Fonts().Count(), original->GetResources()->Fonts().Count());
  }
  // Inserted at a position; indexes outside the source are left out.
  const int32_t indexes[] = {1, 99, -1};
  document.ClonePages(source, indexes, 0, false);
  ASSERT_EQ(document.PageCount(), 2 * count + 1);
  EXPECT_EQ(document.Pages().GetPage(0)->RotationAngle(), 90);

  const std::string saved = test::SaveModel(document);
  PDFDocument reopened;
  test::LoadBytes(reopened, saved);
  EXPECT_EQ(reopened.PageCount(), 2 * count + 1);
  if (!qv::test::FindProgram("qpdf").empty() && !qv::test::FindProgram("pdftotext").empty()) {
    const qv::test::TempDir dir;
    const std::string copy = core::U8(dir.Write(u"appended.pdf", saved));
    const std::string original = core::U8(dir.Write(u"original.pdf", test::LibreOfficeFixture()));
    std::string log, text, originalText;
    EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", copy}, log), 0) << log;
    ASSERT_EQ(qv::test::RunProgram({"pdftotext", copy, "-"}, text), 0);
    ASSERT_EQ(
        qv::test::RunProgram({"pdftotext", "-f", "2", "-l", "2", original, "-"}, originalText), 0);
    // The inserted copy of page 2, then the document's pages, then the appended ones.
    const std::string line = originalText.substr(0, originalText.find('\n'));
    ASSERT_FALSE(line.empty());
    size_t seen = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++seen;
    EXPECT_EQ(seen, 3u) << line;
  }
  // A stream appended to an empty document is loaded; one that fails to load leaves the
  // document as it was.
  PDFDocument empty;
  const std::string fixture = test::LibreOfficeFixture();
  core::MemoryStream stream(fixture.data(), fixture.size());
  empty.Append(stream);
  EXPECT_EQ(empty.PageCount(), count);
  const std::string junk = "not a PDF";
  core::MemoryStream bad(junk.data(), junk.size());
  EXPECT_THROW(empty.Append(bad), core::Exception);
  EXPECT_EQ(empty.PageCount(), count);
}

TEST(Document, SlotsAndRotationRoutines) {
  PDFDocument document;
  test::LoadBytes(document, test::LibreOfficeFixture());
  PDFDocumentRepository& repository = document.Repository();
  const int32_t highest = repository.MaxObjectNumber();
  const Ref<PDFInteger> a = MakeRef<PDFInteger>(1);
  const Ref<PDFInteger> b = MakeRef<PDFInteger>(2);
  EXPECT_EQ(repository.AddSlot(a.get()), highest + 1);
  EXPECT_EQ(repository.AddSlot(b.get()), highest + 2);
  EXPECT_EQ(repository.GetObject(highest + 2), b.get());
  repository.RemoveObject(b.get());
  EXPECT_EQ(repository.GetObject(highest + 2), nullptr);
  EXPECT_TRUE(repository.IsValidReferences());

  // Three A4 portrait pages: odd page numbers of 1..5 (1-based) are pages 1 and 3.
  const int32_t oneBased[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(PDFGetPageIndexes(document, oneBased, true, 0, 1), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(PDFGetPageIndexes(document, oneBased, true, 2, 0), std::vector<int32_t>{});
  const int32_t all[] = {0, 1, 2};
  PDFRotatePages(&document, all, 0, 0, PDFRotationAngle::Angle0);
  EXPECT_EQ(document.Pages().GetPage(0)->RotationAngle(), 0);
  PDFRotatePages(&document, all, 1, 0, PDFRotationAngle::Plus90);
  EXPECT_EQ(document.Pages().GetPage(0)->RotationAngle(), 90);
  EXPECT_EQ(document.Pages().GetPage(1)->RotationAngle(), 0);
  EXPECT_EQ(document.Pages().GetPage(2)->RotationAngle(), 90);
  // Turned pages are landscape now.
  EXPECT_EQ(PDFGetPageIndexes(document, all, false, 2, 0), (std::vector<int32_t>{0, 2}));
}

}  // namespace
}  // namespace qv::pdf
