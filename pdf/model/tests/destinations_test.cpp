// Destinations of every kind read, turned into targets and written back; named
// destinations found through the catalog; actions with "Next" chains, cycles included.
#include "pdf/model/navigation/destinations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/document_writer.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {
namespace {

// Two pages (objects 3 and 4, 612 × 792); object 20 is the array under test; a "Dests"
// name tree whose second kid leads back to the root, and an old "Dests" dictionary; two
// go-to actions whose "Next" entries name each other.
std::string DestinationFile(const std::string& array) {
  // The numbers have gaps on purpose of the tables' layout only; tests refer to objects 20 and 30
  // directly, so those two must keep their numbers.
  return test::ObjectsFile(
      {{1,
        "<< /Type /Catalog /Pages 2 0 R /Names << /Dests 10 0 R >> /Dests << /old [4 0 R "
        "/Fit] >> >>"},
       {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] >>"},
       {3, "<< /Type /Page /Parent 2 0 R >>"},
       {4, "<< /Type /Page /Parent 2 0 R >>"},
       {10, "<< /Kids [11 0 R 12 0 R] >>"},
       {11,
        "<< /Names [(aa) [3 0 R /Fit] (chapter) << /D [4 0 R /XYZ 1 2 3] >>] /Limits [(aa) "
        "(chapter)] >>"},
       {12, "<< /Kids [10 0 R] >>"},
       {20, array},
       {30, "<< /Type /Action /S /GoTo /D [3 0 R /Fit] /Next [31 0 R] >>"},
       {31, "<< /S /GoTo /D [4 0 R /Fit] /Next 30 0 R >>"}});
}

// Writes a file with a single registered root and no catalog. That is enough to see how the object
// is serialized, though it is no document to open again.
class DestinationTestWriter : public PDFDocumentCustomWriter {
 public:
  DestinationTestWriter(core::Stream* stream, PDFObject& object)
      : PDFDocumentCustomWriter(stream, nullptr), object_(object) {}

 protected:
  void WriteHeader() override { WriteStandardHeader(u"1.7"); }
  void RegisterRootObjects() override { RegisterObject(&object_); }
  void FillTrailer(PDFWriterDictionary& trailer) override {
    trailer.Add(u"Size", WriteObjectList().Count() + 1);
  }

 private:
  PDFObject& object_;
};

std::string WrittenObject(PDFObject& object) {
  core::MemoryStream stream;
  DestinationTestWriter(&stream, object).Write();
  const std::string file(stream.Data().begin(), stream.Data().end());
  // The object is the only root registered and is looked for as number 1. Nine characters are "1 0
  // obj" and its two-character line end; the result is the text between that and "endobj".
  const size_t start = file.find("1 0 obj\r\n") + 9;
  return file.substr(start, file.find("\r\nendobj", start) - start);
}

TEST(Destinations, KindsTargetsAndWrittenArrays) {
  const float unset = kPDFDestinationNotSet;
  // One row: the array in the file, the target expected from it, and a piece of the text expected
  // when the destination is written back. The unset marker stands for a coordinate the array does
  // not give.
  struct Case {
    const char* array;
    PDFTargetMode mode;
    int32_t page;
    float x, y, zoom;
    double width, height;
    const char* written;  // after the page element
  };
  // The FitR row shows the corners being put in order: 500 700 100 200 is written as 100 200 500
  // 700. The target starts at the upper left, x 100 and y 700, so the width is 500 - 100 = 400 and
  // the height 200 - 700 = -500. In the XYZ rows a zoom of 0 counts as unset, and a single number
  // is the top, not the left.
  const Case cases[] = {
      {"[3 0 R /XYZ 100 700 0]", PDFTargetMode::tmXYZ, 0, 100, 700, unset, 0, 0, "/XYZ 100 700 0]"},
      {"[3 0 R /XYZ null null null]", PDFTargetMode::tmXYZ, 0, unset, unset, unset, 0, 0,
       "/XYZ null null null]"},
      {"[3 0 R /XYZ 100]", PDFTargetMode::tmXYZ, 0, unset, 100, unset, 0, 0, "/XYZ null 100 null]"},
      // A top above the page is clamped to its height.
      {"[4 0 R /XYZ 5 10000 2]", PDFTargetMode::tmXYZ, 1, 5, 792, 2, 0, 0, "/XYZ 5 10000 2]"},
      {"[4 0 R /FitR 500 700 100 200]", PDFTargetMode::tmFitRectangle, 1, 100, 700, unset, 400,
       -500, "/FitR 100 200 500 700]"},
      {"[3 0 R /FitH]", PDFTargetMode::tmFitHorizontally, 0, unset, unset, unset, 0, 0,
       "/FitH null]"},
      {"[3 0 R /FitH 300 1 2]", PDFTargetMode::tmFitHorizontally, 0, unset, 300, unset, 0, 0,
       "/FitH 300]"},
      {"[3 0 R /FitV 50]", PDFTargetMode::tmFitVertically, 0, 50, unset, unset, 0, 0, "/FitV 50]"},
      {"[3 0 R /FitB]", PDFTargetMode::tmFitBBox, 0, unset, unset, unset, 0, 0, "/FitB]"},
      {"[3 0 R /FitBH 300]", PDFTargetMode::tmFitBBoxHorizontally, 0, unset, 300, unset, 0, 0,
       "/FitBH 300]"},
      {"[3 0 R /FitBV 20]", PDFTargetMode::tmFitBBoxVertically, 0, 20, unset, unset, 0, 0,
       "/FitBV 20]"},
      // A page number stays in the page's place; a reference to no page gives none.
      {"[5 /Fit]", PDFTargetMode::tmFit, 5, unset, unset, unset, 0, 0, "[5 /Fit]"},
      {"[99 0 R /Fit]", PDFTargetMode::tmFit, -1, unset, unset, unset, 0, 0, "[0 /Fit]"},
      {"[3 0 R]", PDFTargetMode::tmXYZ, 0, unset, unset, unset, 0, 0, "/XYZ null null null]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.array);
    PDFDocument document;
    test::LoadBytes(document, DestinationFile(c.array));
    Ref<PDFCustomDestination> destination =
        document.Repository().CreateDestination(document.Repository().GetObject(20));
    ASSERT_NE(destination, nullptr);
    const PDFTarget target = destination->GetTarget();
    EXPECT_EQ(target.Mode, c.mode);
    EXPECT_EQ(target.PageIndex, c.page);
    // Whether a value is set is compared first and the number only if it is, so the marker itself
    // never enters a floating-point comparison.
    EXPECT_EQ(PDFTarget::IsSet(target.X), PDFTarget::IsSet(c.x));
    if (PDFTarget::IsSet(c.x)) EXPECT_FLOAT_EQ(target.X, c.x);
    EXPECT_EQ(PDFTarget::IsSet(target.Y), PDFTarget::IsSet(c.y));
    if (PDFTarget::IsSet(c.y)) EXPECT_FLOAT_EQ(target.Y, c.y);
    EXPECT_EQ(PDFTarget::IsSet(target.Zoom), PDFTarget::IsSet(c.zoom));
    if (PDFTarget::IsSet(c.zoom)) EXPECT_FLOAT_EQ(target.Zoom, c.zoom);
    EXPECT_DOUBLE_EQ(target.Width, c.width);
    EXPECT_DOUBLE_EQ(target.Height, c.height);
    // Written from the destination and not from the target, which is why the clamped row still
    // shows 10000 here while its target says 792.
    const std::string written = WrittenObject(*destination);
    EXPECT_NE(written.find(c.written), std::string::npos) << written;
  }
  // What is no destination, and what raises the format error.
  for (const char* array : {"[]", "[3 0 R /Bogus]", "(text)"}) {
    // An empty array, an unknown kind and a bare string give null without an exception, so a
    // caller has to check the result.
    PDFDocument document;
    test::LoadBytes(document, DestinationFile(array));
    EXPECT_EQ(document.Repository().CreateDestination(document.Repository().GetObject(20)), nullptr)
        << array;
  }
  // The number of operands decides: FitH with one or three is accepted above, with two it raises
  // the error, and so does FitBV with six.
  for (const char* array : {"[3 0 R /FitH 1 2]", "[3 0 R /FitBV 1 2 3 4 5 6]"}) {
    PDFDocument document;
    test::LoadBytes(document, DestinationFile(array));
    EXPECT_THROW(document.Repository().CreateDestination(document.Repository().GetObject(20)),
                 PDFException)
        << array;
  }
}

TEST(Destinations, NamedDestinationsAndInfos) {
  PDFDocument document;
  test::LoadBytes(document, DestinationFile("[3 0 R /Fit]"));
  PDFCatalog& catalog = *document.Catalog();
  // The name leads to a dictionary whose "D" holds the array, and its page is object 4, the second
  // page, hence index 1.
  Ref<PDFCustomDestination> chapter = catalog.FindDestination(u"chapter");
  ASSERT_NE(chapter, nullptr);
  EXPECT_EQ(chapter->GetTarget().PageIndex, 1);
  // This name is not in the tree but in the catalog's own "Dests" dictionary, so both places are
  // searched.
  ASSERT_NE(catalog.FindDestination(u"old"), nullptr);
  // The tree's cycle ends the search.
  EXPECT_EQ(catalog.FindDestination(u"missing"), nullptr);
  // A name the document lacks stays unresolved until the document has it.
  auto info = MakeRef<PDFDestinationInfo>(core::String(u"later"));
  // The failed lookup must not be remembered, since the same info is asked again further down once
  // the name exists.
  EXPECT_EQ(info->GetDestination(&catalog, true), nullptr);
  // The array [1 /Fit] gives its page by a number counted from 0, so it means the second page.
  auto array = MakeRef<PDFArray>();
  array->Add(MakeRef<PDFInteger>(1).get());
  array->Add(MakeRef<PDFName>(u"Fit").get());
  // The entry goes into the loaded dictionary in memory; no reload takes place before the second
  // lookup.
  catalog.Dictionary()->GetDictionary(u"Dests")->Add(u"later", array.get());
  PDFCustomDestination* later = info->GetDestination(&catalog, true);
  ASSERT_NE(later, nullptr);
  // Asked for as internal, the page number became the page.
  EXPECT_EQ(later->GetPage(), document.Pages().GetPage(1));
}

// Stands in for a viewer: it notes the page index of every position shown, in order, and ignores
// the other requests.
class RecordingController : public IPDFInteractivityController {
 public:
  std::vector<int32_t> shown;
  void GoToFirstPage() override {}
  void GoToLastPage() override {}
  void GoToNextPage() override {}
  void GoToPrevPage() override {}
  void OpenUri(const core::String&) override {}
  void ShowDocumentPosition(const PDFTarget& target) override { shown.push_back(target.PageIndex); }
};

TEST(Destinations, ActionChainsEndOnCycles) {
  PDFDocument document;
  test::LoadBytes(document, DestinationFile("[3 0 R /Fit]"));
  PDFDocumentRepository& repository = document.Repository();
  // The action is asked for through a reference, so the repository can tell by the number 30 that
  // it is the same action when the chain returns to it.
  Ref<PDFCustomAction> first = repository.GetAction(MakeRef<PDFReference>(30, 0).get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetTypeName(), u"GoTo");
  ASSERT_NE(first->GetNext(), nullptr);
  ASSERT_EQ(first->GetNext()->size(), 1u);
  PDFCustomAction* second = (*first->GetNext())[0];
  // "Next" as a single dictionary: one action, the first one again.
  ASSERT_EQ(second->GetNext()->size(), 1u);
  // Compared as pointers: the chain must lead back to the very same action and not to an equal
  // copy, or following it would create new actions without end.
  EXPECT_EQ((*second->GetNext())[0], first.get());
  // The operation has an action and no destination of its own, so its target comes from the
  // action: object 3, page index 0.
  PDFInteractiveOperation operation{first.get(), nullptr};
  EXPECT_EQ(operation.GetTarget().PageIndex, 0);
  RecordingController controller;
  // The chain runs 30, 31 and back to 30. Execution has to stop at the repeat, which gives pages 0
  // and 1 and nothing more.
  operation.Execute(controller, document.PageCount());
  // Each action once.
  EXPECT_EQ(controller.shown, (std::vector<int32_t>{0, 1}));
  // Writing has to end on the cycle as well; the action is written with its "Next" still in place.
  const std::string written = WrittenObject(*first);
  EXPECT_NE(written.find("/S /GoTo"), std::string::npos) << written;
  EXPECT_NE(written.find("/Next "), std::string::npos) << written;
}

}  // namespace
}  // namespace qv::pdf
