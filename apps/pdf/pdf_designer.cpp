// The PDF application's record and designer.
#include "apps/pdf/pdf_designer.h"

#include "shell/base_settings.h"

namespace qv::apps::pdf {

PdfApplication::PdfApplication() {
  Code = 3;
  Folder = u"/qvpdf";
  Name = u"PDF";
  Ext1 = u".pdf";
  FileDialogFilter = u"PDF Files (*.pdf)|*.pdf";
}

PdfFormDesigner::PdfFormDesigner(platform::ui::Form* form) : BaseFormDesigner(form) {
  // The record is handed over first because the next line reads its Folder back through
  // ApplicationInfo(); the data root depends on it being there.
  SetApplicationInfo(std::make_unique<PdfApplication>());
  UseStandaloneDataRoot(ApplicationInfo().Folder);
}

}  // namespace qv::apps::pdf
