// The PDF application's record and designer.
#include "apps/pdf/pdf_designer.h"

#include "platform/ui/paths.h"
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
  SetApplicationInfo(std::make_unique<PdfApplication>());
  // A window made without a connector keeps its data in the user's own folder.
  SetLocalAppDataRootPath(platform::ui::RoamingAppDataFolder() + u"/" + u"Terrow Soft" + u"/" +
                          ApplicationInfo().Folder);
  Settings().FillFilePaths();
}

}  // namespace qv::apps::pdf
