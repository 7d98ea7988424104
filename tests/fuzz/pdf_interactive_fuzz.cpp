// Whole PDF documents through the interactive layer: every page's annotations read with
// their flags, visibility, borders and appearances by state; the form's field tree walked,
// a field added and one deleted; the outline with the viewer's
// list, its targets and pages, named destinations and embedded files, a page deleted; then the
// document saved to memory, with its entries kept as read, and loaded again.
#include <algorithm>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/annotations/annotation_base.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/forms/form_fields.h"
#include "pdf/model/navigation/attachments.h"
#include "pdf/model/navigation/name_trees.h"
#include "pdf/model/navigation/outlines.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/objects/stream_filters.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::pdf::SetMaxDecodedStreamSize(64 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > 256 * 1024) return 0;
  pdf::PDFDocument document;
  document.SetPasswordAttemptsLimit(1);
  try {
    qv::core::MemoryStream stream(data, size);
    document.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return 0;
  }
  const int32_t count = std::min(document.Pages().Count(), 64);
  for (int32_t i = 0; i < count; ++i) {
    try {
      pdf::PDFPageData* pageData = document.Pages().GetPage(i)->GetPageData();
      if (!pageData) continue;
      for (const auto& annotation : pageData->Annotations()) {
        (void)annotation->Rect();
        (void)annotation->IsVisible();
        (void)annotation->Contents();
        if (pdf::PDFAnnotationAppearances* appearances = annotation->Appearance())
          (void)appearances->Names();
        for (const auto state : {pdf::PDFAnnotationAppearanceState::asNormal,
                                 pdf::PDFAnnotationAppearanceState::asRollover,
                                 pdf::PDFAnnotationAppearanceState::asDown})
          if (pdf::PDFXForm* form = annotation->EnsureAppearanceForm(state))
            (void)form->Commands().Count();
      }
    } catch (const qv::core::Exception&) {
    }
  }
  // The field tree walked with names, flags, values and text states; a value set, a field
  // added and the last top-level field deleted with its widgets flattened.
  try {
    if (pdf::PDFCatalog* catalog = document.Catalog()) {
      pdf::PDFInteractiveForm& form = catalog->Form();
      std::vector<pdf::PDFInteractiveFormField*> pending;
      for (int32_t i = 0; i < form.Fields().Count(); ++i) pending.push_back(form.Fields().Items(i));
      for (size_t walked = 0; !pending.empty() && walked < 4096; ++walked) {
        pdf::PDFInteractiveFormField* field = pending.back();
        pending.pop_back();
        (void)field->FullName();
        (void)field->ReadOnly();
        (void)field->GetEditValue().Text();
        (void)field->TextState().FontSize();
        (void)field->IsStateName(u"Off");
        if (pdf::PDFInteractiveFormFieldCollection* kids = field->Kids())
          for (int32_t i = 0; i < kids->Count(); ++i) pending.push_back(kids->Items(i));
      }
      if (form.Fields().Count() > 0) {
        form.Fields().Items(0)->SetExportEditValue(u"fuzz");
        form.Delete(form.Fields().Items(form.Fields().Count() - 1), true);
      }
      if (catalog->Pages().Count() > 0)
        (void)form.AddTextField(u"added", pdf::PDFPageRect(0, qv::core::RectF{10, 10, 60, 30}));
    }
  } catch (const qv::core::Exception&) {
  }
  // The outline, the viewer's list with its pages, named destinations, and a deletion
  // that walks the outline.
  try {
    pdf::PDFDocumentOutlineList outlines;
    outlines.Populate(document.Catalog());
    std::vector<int32_t> ids;
    for (const auto& item : outlines.Items()) ids.push_back(item.ID);
    (void)outlines.GetPageNumbers(ids, true);
    for (const auto& item : outlines.Items()) {
      pdf::PDFInteractiveOperation operation{item.Outline->Action(),
                                             item.Outline->GetDestination()};
      (void)operation.GetTarget();
    }
    if (pdf::PDFCatalog* catalog = document.Catalog()) {
      (void)catalog->FindDestination(u"intro");
      pdf::PDFDocumentNames& names = catalog->Names();
      for (const auto& key : names.PageDestinations().Keys())
        if (pdf::PDFCustomDestination* destination = names.PageDestinations().GetValue(key))
          (void)destination->GetTarget();
      for (const auto& key : names.EmbeddedFileSpecifications().Keys())
        if (pdf::PDFFileSpecification* file = names.EmbeddedFileSpecifications().GetValue(key))
          (void)file->Attachment().Data().size();
      if (catalog->Pages().Count() > 1) catalog->Pages().Delete(0);
    }
  } catch (const qv::core::Exception&) {
  }
  try {
    qv::core::MemoryStream saved;
    document.SaveToStream(saved);
    pdf::PDFDocument copy;
    saved.SetPosition(0);
    copy.LoadFromStream(saved);
  } catch (const qv::core::Exception&) {
  }
  return 0;
}
