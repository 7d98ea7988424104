// A page whose annotations come from the input: the input up to its first NUL byte is the
// content of the page's "Annots" array, each further NUL-separated part one more object
// (numbered from 10) those entries may refer to. Every annotation's keys are read through
// its class, its appearance built, its action run against a controller that records
// nothing, then the document is saved and read again.
#include <algorithm>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/annotations/actions.h"
#include "pdf/model/annotations/annotations.h"
#include "pdf/model/annotations/path_annotations.h"
#include "pdf/model/annotations/text_markup.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/objects/stream_filters.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // 16 << 20 is 16,777,216 bytes. libFuzzer calls this function once, before the first input, so
  // the limit holds for the whole run.
  qv::pdf::SetMaxDecodedStreamSize(16 << 20);
  return 0;
}

namespace {

namespace pdf = qv::pdf;

// Every override is empty, so executing an action exercises its own code without navigating or
// opening anything.
class FuzzAnnotationController : public pdf::IPDFInteractivityController {
 public:
  void GoToFirstPage() override {}
  void GoToLastPage() override {}
  void GoToNextPage() override {}
  void GoToPrevPage() override {}
  void OpenUri(const qv::core::String&) override {}
  void ShowDocumentPosition(const pdf::PDFTarget&) override {}
};

// A file of the catalog, two pages (the first with the annotations) and the objects.
std::string AnnotationsFuzzFile(const std::string& annots, const std::vector<std::string>& extra) {
  // Numbers must ascend, since the table size below is taken from the last entry. 6 to 9 stay
  // unused, which keeps input objects apart from the fixed ones.
  std::vector<std::pair<int, std::string>> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [] /NeedAppearances true >> >>"},
      {2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Annots [" +
              annots + "] >>"},
      {4, "<< /Length 0 >>\nstream\n\nendstream"},
      {5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>"}};
  // The parts are inserted as raw text under numbers 10 to 25 at most, given the caller's limit of
  // 16.
  for (size_t i = 0; i < extra.size(); ++i)
    objects.emplace_back(10 + static_cast<int>(i), extra[i]);
  std::string file = "%PDF-1.7\n";
  std::vector<std::pair<int, size_t>> offsets;
  for (const auto& [number, body] : objects) {
    // Taken before the object is appended, so the offset points at the first digit of its number.
    // Object 1 starts at 9, right after the 9-byte header line.
    offsets.emplace_back(number, file.size());
    file += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  // One more than the highest number: 6 without extra objects, 13 with three of them (10, 11 and
  // 12).
  const int size = objects.back().first + 1;
  const size_t xref = file.size();
  file += "xref\n0 " + std::to_string(size) + "\n";
  // The table is a single section from 0, so each number needs a line even if no object has it.
  // With one extra object the size is 11, and 0 and 6 to 9 are written as free.
  for (int n = 0; n < size; ++n) {
    const auto it = std::find_if(offsets.begin(), offsets.end(),
                                 [&](const auto& entry) { return entry.first == n; });
    // A cross-reference entry is exactly 20 bytes: 10 digits, a space, 5 digits, a space, a letter
    // and CR LF. The buffer also has room for the terminator.
    char line[32];
    if (it == offsets.end())
      snprintf(line, sizeof line, "%010d 65535 f\r\n", 0);
    else
      snprintf(line, sizeof line, "%010zu 00000 n\r\n", it->second);
    file += line;
  }
  file += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n";
  return file;
}

// The casts are separate tests rather than an else chain, so an annotation is asked through every
// class it belongs to, base and derived alike. An exception skips the remaining questions for this
// annotation only, because the caller catches it per annotation.
void AskAnnotation(pdf::PDFCustomAnnotation& annotation, int32_t pageCount) {
  (void)annotation.Rect();
  (void)annotation.IsVisible();
  (void)annotation.Color();
  if (auto* action = dynamic_cast<pdf::PDFActionAnnotation*>(&annotation)) {
    FuzzAnnotationController controller;
    action->InteractiveOperation().Execute(controller, pageCount);
  }
  if (auto* link = dynamic_cast<pdf::PDFLinkAnnotation*>(&annotation)) (void)link->Hint();
  if (auto* markup = dynamic_cast<pdf::PDFMarkupAnnotation*>(&annotation)) {
    (void)markup->Hint();
    (void)markup->Opacity();
  }
  if (auto* widget = dynamic_cast<pdf::PDFWidgetAnnotation*>(&annotation)) {
    (void)widget->ButtonStyle();
    (void)widget->BackgroundColor();
    (void)widget->AppearanceContentRectangle();
    (void)widget->GetOnAppearanceName();
    (void)widget->GetStateAppearanceName();
    // The icon fit is optional, as are the command list, border effect, measure and number formats
    // below; each is tested for null before use.
    if (pdf::PDFIconFit* fit = widget->AppearanceCharacteristics()->IconFitIfAny())
      (void)fit->HorizontalPosition();
  }
  if (auto* text = dynamic_cast<pdf::PDFTextAnnotation*>(&annotation)) (void)text->IconName();
  if (auto* freeText = dynamic_cast<pdf::PDFFreeTextAnnotation*>(&annotation)) {
    (void)freeText->FreeTextIntent();
    (void)freeText->Padding();
    if (pdf::PDFCommandList* commands = freeText->AppearanceCommands()) (void)commands->Count();
  }
  if (auto* file = dynamic_cast<pdf::PDFFileAttachmentAnnotation*>(&annotation)) {
    (void)file->FileName();
    (void)file->Attachment();
  }
  if (auto* shape = dynamic_cast<pdf::PDFShapeAnnotation*>(&annotation)) {
    (void)shape->Padding();
    if (pdf::PDFAnnotationBorderEffect* effect = shape->BorderEffect()) (void)effect->Intensity();
  }
  if (auto* ink = dynamic_cast<pdf::PDFInkAnnotation*>(&annotation)) (void)ink->Inks().size();
  if (auto* markup = dynamic_cast<pdf::PDFTextMarkupAnnotation*>(&annotation))
    (void)markup->GetQuadArray().size();
  if (auto* path = dynamic_cast<pdf::PDFPathAnnotation*>(&annotation)) {
    (void)path->Vertices().size();
    if (pdf::PDFRectilinearMeasure* measure = path->Measure())
      if (const pdf::PDFNumberFormatList* formats = measure->YAxisNumberFormats())
        (void)formats->size();
  }
  if (auto* line = dynamic_cast<pdf::PDFLineAnnotation*>(&annotation)) (void)line->CaptionOffset();
  // Both appearance states are requested after the keys have been read; a state that yields no
  // form is skipped.
  for (const auto state :
       {pdf::PDFAnnotationAppearanceState::asNormal, pdf::PDFAnnotationAppearanceState::asDown})
    if (pdf::PDFXForm* form = annotation.EnsureAppearanceForm(state))
      (void)form->Commands().Count();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A limit of 65,536 bytes, set here instead of the shared kMaxInputSize.
  if (size > 64 * 1024) return 0;
  qv::fuzz::FuzzInput input(data, size);
  // For example, "10 0 R", a NUL and "<< /Subtype /Link >>" make an Annots array with one
  // reference and object 10 that it points to.
  const std::span<const uint8_t> annots = input.Until(0);
  std::vector<std::string> extra;
  // Parts past the sixteenth are ignored. An empty part still takes a number, so later references
  // keep their positions.
  while (input.Left() > 0 && extra.size() < 16) {
    const std::span<const uint8_t> part = input.Until(0);
    extra.emplace_back(part.begin(), part.end());
  }
  const std::string file = AnnotationsFuzzFile(std::string(annots.begin(), annots.end()), extra);
  pdf::PDFDocument document;
  document.SetPasswordAttemptsLimit(1);
  try {
    qv::core::MemoryStream stream(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    // The wrapper is well formed but the inserted text may not be, so a refused document is an
    // ordinary end for an input.
    document.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return 0;
  }
  try {
    if (document.Pages().Count() > 0)
      if (pdf::PDFPageData* page = document.Pages().GetPage(0)->GetPageData())
        for (const auto& annotation : page->Annotations()) {
          // This inner catch lets the loop go on to the next annotation; the outer one covers
          // failures in reaching the page or its annotation list.
          try {
            AskAnnotation(*annotation, document.PageCount());
          } catch (const qv::core::Exception&) {
          }
        }
  } catch (const qv::core::Exception&) {
  }
  // Runs even when annotations threw above, so the document is saved with whatever asking them
  // changed. The reread only checks that loading and reading rectangles survive; nothing is
  // compared with the first document, and an exception is accepted.
  try {
    qv::core::MemoryStream saved;
    document.SaveToStream(saved);
    pdf::PDFDocument again;
    qv::core::MemoryStream reread(saved.Data().data(), saved.Data().size());
    again.LoadFromStream(reread);
    if (again.Pages().Count() > 0)
      if (pdf::PDFPageData* page = again.Pages().GetPage(0)->GetPageData())
        for (const auto& annotation : page->Annotations()) (void)annotation->Rect();
  } catch (const qv::core::Exception&) {
  }
  return 0;
}
