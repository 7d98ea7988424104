// The ZRavaVodavi application's record and designer.
#include "apps/reports/zravavodavi_designer.h"

#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "shell/base_settings.h"

namespace qv::apps::reports {

// Lets one form designer serve two applications: the mode decides which record of code, folder and
// extensions is installed, and the file paths are filled after that. It also merges the report's
// own edits into the window's modified flag.
ZRavaVodaviViewerApplication::ZRavaVodaviViewerApplication() {
  Code = 9;
  Folder = u"/qvzravavodavi/viewer";
  Name = u"ZRavaVodavi Viewer";
  Ext1 = u".zrp";
  Ext2 = u".zrt";
  FileDialogFilter = u"RavaVodavi Prepared Files (*.zrp)|*.zrp|RavaVodavi Files (*.zrt)|*.zrt";
}

ZRavaVodaviDesignerApplication::ZRavaVodaviDesignerApplication() {
  Code = 10;
  Folder = u"/qvzravavodavi/designer";
  Name = u"ZRavaVodavi Designer";
  Ext1 = u".zrt";
  FileDialogFilter = u"RavaVodavi Files (*.zrt)|*.zrt";
}

ZRavaVodaviFormDesigner::ZRavaVodaviFormDesigner(platform::ui::Form* form)
    : BaseFormDesigner(form) {
  // The setter also installs the record and fills the paths, which the field's default value would
  // not do.
  SetReportMode(ZRavaVodaviMode::frmViewer);
}

void ZRavaVodaviFormDesigner::SetReportMode(ZRavaVodaviMode mode) {
  reportMode_ = mode;
  if (mode == ZRavaVodaviMode::frmViewer)
    SetApplicationInfo(std::make_unique<ZRavaVodaviViewerApplication>());
  else
    SetApplicationInfo(std::make_unique<ZRavaVodaviDesignerApplication>());
  Settings().FillFilePaths();
}

void ZRavaVodaviFormDesigner::SyncModified() {
  if (report_) {
    // The flags are only or-ed together, so an unchanged report never clears a change already
    // noted.
    bool modified = Modified() || report_->Modified();
    if (report::CustomDesigner* designer = report_->Designer())
      modified = modified || designer->Modified();
    SetModified(modified);
  }
}

}  // namespace qv::apps::reports
