// The ZRavaVodavi application's record and designer.
#pragma once

#include "shell/base_connector.h"

namespace qv::report {
class Report;
}

namespace qv::apps::reports {

// Whether the window prepares and shows reports or edits report templates.
enum class ZRavaVodaviMode { frmViewer, frmDesigner };

// The ZRavaVodavi Viewer application's fixed facts.
class ZRavaVodaviViewerApplication : public shell::BaseApplicationInfo {
 public:
  ZRavaVodaviViewerApplication();
};

// The ZRavaVodavi Designer application's fixed facts.
class ZRavaVodaviDesignerApplication : public shell::BaseApplicationInfo {
 public:
  ZRavaVodaviDesignerApplication();
};

// The ZRavaVodavi window's state and file bookkeeping.
class ZRavaVodaviFormDesigner : public shell::BaseFormDesigner {
 public:
  explicit ZRavaVodaviFormDesigner(platform::ui::Form* form);
  ZRavaVodaviMode ReportMode() const { return reportMode_; }
  // Stores the mode and puts the viewer's or the designer's record in place.
  void SetReportMode(ZRavaVodaviMode mode);
  // The window's report (not owned).
  report::Report* Report() const { return report_; }
  void SetReport(report::Report* report) { report_ = report; }

 protected:
  // An edit of the report or of its open designer counts as a change too.
  void SyncModified() override;

 private:
  ZRavaVodaviMode reportMode_ = ZRavaVodaviMode::frmViewer;
  report::Report* report_ = nullptr;
};

}  // namespace qv::apps::reports
