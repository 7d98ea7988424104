// Actions of links: each kind read, run against a controller that records its calls, and
// written back; kinds that are kept but never run; an action of another "Type".
#include "pdf/model/annotations/actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/model/annotations/annotations.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/peer_files.h"

namespace qv::pdf {
namespace {

class ActionCallRecorder : public IPDFInteractivityController {
 public:
  std::vector<std::string> calls;
  void GoToFirstPage() override { calls.push_back("first"); }
  void GoToLastPage() override { calls.push_back("last"); }
  void GoToNextPage() override { calls.push_back("next"); }
  void GoToPrevPage() override { calls.push_back("prev"); }
  void OpenUri(const core::String& uri) override { calls.push_back("uri " + core::U8(uri)); }
  void ShowDocumentPosition(const PDFTarget& target) override {
    calls.push_back("show " + std::to_string(target.PageIndex));
  }
};

// Two pages; the link (object 5) on the first carries the action; objects 20 and 21 are
// free for actions the case names.
std::string LinkFile(const std::string& link, const std::string& object20 = "<< >>",
                     const std::string& object21 = "<< >>") {
  return test::ObjectsFile(
      {{1, "<< /Type /Catalog /Pages 2 0 R /Names << /Dests 8 0 R >> >>"},
       {2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>"},
       {3,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Annots [5 0 R] /Contents 4 0 R "
        ">>"},
       {4, test::StreamBody("", "")},
       {5, "<< /Type /Annot /Subtype /Link /Rect [0 0 20 20] " + link + " >>"},
       {6, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 792] /Contents 4 0 R >>"},
       {8, "<< /Names [(there) [6 0 R /Fit]] >>"},
       {20, object20},
       {21, object21}});
}

TEST(Actions, ReadRunAndWrittenBack) {
  struct Case {
    std::string link;
    std::vector<std::string> calls;
    std::vector<std::string> written;
    std::string object20 = "<< >>";
    std::string object21 = "<< >>";
  };
  const Case cases[] = {
      {"/A << /S /GoTo /D [6 0 R /XYZ 0 792 null] >>", {"show 1"}, {"/S /GoTo", "/XYZ 0 792 null"}},
      // A named destination is looked up in the document's names.
      {"/A << /Type /Action /S /GoTo /D (there) >>", {"show 1"}, {"/D (there)"}},
      {"/Dest [6 0 R /Fit]", {"show 1"}, {"/Dest [", "/Fit]"}},
      {"/A << /S /Named /N /LastPage >>", {"last"}, {"/N /LastPage"}},
      {"/A << /S /Named /N /NextPage >>", {"next"}, {}},
      {"/A << /S /Named /N /PrevPage >>", {"prev"}, {}},
      {"/A << /S /Named /N /FirstPage >>", {"first"}, {}},
      // Names are compared exactly.
      {"/A << /S /Named /N /lastpage >>", {}, {"/N /lastpage"}},
      {"/A << /S /URI /URI (http://example.org/?q=a b#x) >>",
       {"uri http://example.org/?q=a b#x"},
       {"/URI (http://example.org/?q=a b#x)"}},
      // Kept and written back, never run.
      {"/A << /S /JavaScript /JS (app.alert\\(1\\)) >>",
       {},
       {"/S /JavaScript", "/JS (app.alert\\(1\\))"}},
      {"/A << /S /Launch /F (evil.exe) >>", {}, {"/S /Launch", "/F (evil.exe)"}},
      {"/A << /S /GoToR /F (other.pdf) /D [0 /Fit] >>",
       {},
       {"/S /GoToR", "/F (other.pdf)", "/D [0 /Fit]"}},
      {"/A << /S /SubmitForm /F << /FS /URL /F (http://x) >> >>",
       {},
       {"/S /SubmitForm", "/FS /URL"}},
      {"/A << /S /ImportData /F (data.fdf) >>", {}, {"/S /ImportData"}},
      {"/A << /S /ResetForm >>", {}, {"/S /ResetForm"}},
      {"/A << /S /Unknown /X 1 >>", {}, {"/S /Unknown", "/X 1"}},
      // "Next": one dictionary is a list of one and is written as an array; a chain that
      // leads back runs each action once.
      {"/A << /S /Named /N /NextPage /Next << /S /Named /N /LastPage >> >>",
       {"next", "last"},
       {"/Next ", "/N /LastPage"}},
      {"/A 20 0 R",
       {"next", "prev"},
       {"/Next "},
       "<< /S /Named /N /NextPage /Next 21 0 R >>",
       "<< /S /Named /N /PrevPage /Next [20 0 R] >>"},
      // An action of another "Type" is given up alone: the link runs nothing.
      {"/A << /Type /Annot /S /Named /N /LastPage >>", {}, {"/Type /Annot /S /Named"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    PDFDocument document;
    test::LoadBytes(document, LinkFile(c.link, c.object20, c.object21));
    PDFAnnotationList& list = document.Pages().GetPage(0)->GetPageData()->Annotations();
    ASSERT_EQ(list.size(), 1u);
    auto* link = dynamic_cast<PDFLinkAnnotation*>(list[0].get());
    ASSERT_NE(link, nullptr);
    ActionCallRecorder controller;
    link->InteractiveOperation().Execute(controller, document.PageCount());
    EXPECT_EQ(controller.calls, c.calls);
    core::MemoryStream stream;
    document.SaveToStream(stream);
    const std::string saved(stream.Data().begin(), stream.Data().end());
    for (const std::string& text : c.written)
      EXPECT_NE(saved.find(text), std::string::npos) << text << "\n" << saved;
  }
}

TEST(Actions, EveryKindHasItsClass) {
  const char* kinds[] = {"GoTo",       "URI",        "GoToE",       "GoTo3DView", "Hide",
                         "ImportData", "JavaScript", "Launch",      "Named",      "GoToR",
                         "Rendition",  "ResetForm",  "SetOCGState", "Sound",      "SubmitForm",
                         "Thread",     "Trans"};
  for (const char* kind : kinds) {
    PDFActionClass cls = nullptr;
    ASSERT_TRUE(PDFActionFactory().TryGetClass(core::U16(kind), cls)) << kind;
    EXPECT_EQ(core::U8(cls(nullptr)->GetTypeName()), kind);
  }
}

}  // namespace
}  // namespace qv::pdf
