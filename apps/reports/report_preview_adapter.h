// The bridge between a report's prepared pages and the page preview view: the view asks
// for page counts, sizes, drawn pages, the outline, the texts of a page and the mouse; the
// report reaches the view through its preview contract (pages changed, progress, hints,
// status texts, going to a page, detail tabs). The preview window the reports app
// registers holds one adapter and its view, and can be docked into a host's panel.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/ui/popup_menu.h"
#include "platform/ui/views/report_preview_view.h"
#include "platform/ui/widget.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/tree/component_interfaces.h"

namespace qv::report {
class PreviewObjectEditor;
}

namespace qv::apps::reports {

class ReportPreviewAdapter;

// One tab of the preview: a set of prepared pages shown by the view.
class PreparedPagesSource : public platform::ui::ReportPreviewSource {
 public:
  PreparedPagesSource(ReportPreviewAdapter& owner, report::CustomPreviewPages* pages)
      : owner_(owner), pages_(pages) {}
  report::CustomPreviewPages* Pages() const { return pages_; }

  int32_t PageCount() override;
  core::Size PageSize(int32_t index) override;
  platform::imaging::Bitmap DrawPage(int32_t index, double scale, bool thumbnail) override;
  std::vector<platform::ui::PreviewOutlineItem> Outline() override;
  std::vector<platform::ui::PreviewPageText> PageTexts(int32_t index) override;
  platform::ui::PreviewMouseResult Mouse(const platform::ui::PreviewMouseEvent& event) override;
  void MouseLeave() override;

 private:
  ReportPreviewAdapter& owner_;
  report::CustomPreviewPages* pages_;
};

// The preview's in-place editors: one per object that asks, made by the object class's
// registered preview editor (a combo box's drop-down), opening its windows over the view.
// They are kept until the pages change or the preview ends.
class PreviewEditorsList : public report::IComponentEditorsList {
 public:
  explicit PreviewEditorsList(platform::ui::ReportPreviewView& host);
  ~PreviewEditorsList();
  report::IComponentEditorsManager* EditorsFor(report::Component& component) override;
  void Clear();
  size_t Count() const { return editors_.size(); }

 private:
  platform::ui::ReportPreviewView& host_;
  std::map<report::Component*, std::unique_ptr<report::PreviewObjectEditor>> editors_;
};

class ReportPreviewAdapter : public report::CustomPreview {
 public:
  explicit ReportPreviewAdapter(platform::ui::ReportPreviewView& view);
  ~ReportPreviewAdapter() override;
  ReportPreviewAdapter(const ReportPreviewAdapter&) = delete;
  ReportPreviewAdapter& operator=(const ReportPreviewAdapter&) = delete;

  platform::ui::ReportPreviewView& View() const { return view_; }
  report::Report* Report() const { return report_; }

  // ---- the preview contract ----
  void Init(report::Report* report, report::CustomPreviewPages* pages) override;
  void UnInit() override;
  void RefreshReport() override;
  // Pages appear while they are prepared.
  void InternalOnProgress(int32_t page) override;
  void InternalOnProgressStop() override;
  void PagesChanged() override;
  // The events handed to objects carry the in-place editors list.
  void FillEventParams(report::InteractiveEventsParams& params) override;
  PreviewEditorsList& Editors() { return editors_; }
  void Unlock(bool repaint) override;
  void Repaint() override;
  void GoToPage(int32_t pageNumber, int32_t top) override;
  void ShowHint(const core::String& text, core::Point at) override;
  void HideHint() override;
  void SetStatusText(const core::String& text) override;
  bool ShowsTabs() const override { return view_.TabCount() > 1; }
  bool SwitchToTab(const core::String& name) override;
  void AddTab(std::unique_ptr<report::Report> report, const core::String& name,
              const core::String& caption) override;
  void AddPagesTab(report::CustomPreviewPages* pages, const core::String& name,
                   const core::String& caption) override;

  // ---- the context menu's commands ----
  // The print dialog (all pages, the current page or a range), then the store's printing.
  bool Print();
  // Saves the shown prepared pages as a prepared report file the user names; false when
  // cancelled or failed (after the message).
  bool SaveAs();
  // The registered export filters, by their menu captions.
  std::vector<core::String> ExportFilterNames() const;
  // Exports through the registered filter of that caption; false when it failed.
  bool Export(const core::String& caption);
  // The registered filters by caption, each exporting through its filter; made anew on
  // each call.
  platform::ui::PopupMenu& ExportMenu();

 private:
  friend class PreparedPagesSource;
  struct DetailTab {
    core::String Name;
    std::unique_ptr<report::Report> OwnedReport;  // a detail report, else null
    std::unique_ptr<PreparedPagesSource> Source;
  };
  void ResetTabs();

  platform::ui::ReportPreviewView& view_;
  PreviewEditorsList editors_;
  report::Report* report_ = nullptr;
  std::unique_ptr<PreparedPagesSource> main_;
  std::vector<DetailTab> details_;
  std::unique_ptr<platform::ui::PopupMenu> exportMenu_;
  // What the pages said during the last mouse event.
  core::String hint_, status_;
};

// The report's preview window: the view with its adapter, standing alone or docked into
// a host's panel.
class ReportPreviewForm : public report::ReportPreviewWindow {
 public:
  explicit ReportPreviewForm(report::Report& report);
  ~ReportPreviewForm() override;

  report::CustomPreview& Preview() override { return adapter_; }
  void Init() override;
  void ShowModal() override;
  void Show() override;
  void Close() override;
  void SetMessage(const core::String& text, bool hint) override;

  // The view moves into `panel`, filling it; the window stays hidden from then on.
  void Dock(platform::ui::Container& panel);
  bool Docked() const { return docked_; }
  platform::ui::ReportPreviewView& View() { return view_; }
  ReportPreviewAdapter& Adapter() { return adapter_; }
  // The standalone window.
  platform::ui::Form& Window() { return form_; }

 private:
  report::Report& report_;
  platform::ui::Form form_;
  platform::ui::ReportPreviewView view_;
  ReportPreviewAdapter adapter_;
  bool docked_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Registers the preview window above as the reports' preview.
void RegisterReportPreviewWindow();

}  // namespace qv::apps::reports
