// What the report asks of the engine, the prepared pages, their outline, the designer
// and its wizards. The engine and prepared-pages libraries implement these classes and
// register factories, so the report model never links them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/variant.h"
#include "platform/components/component.h"
#include "reports/model/tree/component_interfaces.h"

namespace qv::platform::storage {
class XMLItem;
}
namespace qv::core {
class IniFile;
class Stream;
}  // namespace qv::core
namespace qv::platform::components {
class ClassInfo;
}
namespace qv::platform::graphics {
class Canvas;
class Graphic;
}  // namespace qv::platform::graphics
namespace qv::platform::ui {
class Container;
}
namespace qv::report::foundation {
using platform::storage::XMLItem;
}

namespace qv::report {

using core::String;
using core::StringView;
class Band;
class Component;
class CustomAggregateList;
class CustomExportFilter;
class CustomIOTransport;
class CustomOutline;
class CustomPreviewPages;
class Page;
class PictureCacheOptions;
class PictureView;
class PostProcessor;
class Report;
class ReportPage;
class Styles;
class View;
class Watermarks;
class ICachedGraphic;
struct InteractiveEventsParams;
struct PreviewIntEventParams;
enum class CachedGraphicType : uint8_t;
enum class MouseButton : uint8_t;
enum class PrinterOrientation : uint8_t;

// The report engine: fills prepared pages from the report's pages. Scripts reach it as
// "Engine".
class CustomEngine : public platform::components::Object {
 public:
  explicit CustomEngine(report::Report* report);
  String ClassName() const override { return u"TrpCustomEngine"; }
  virtual ~CustomEngine();
  CustomEngine(const CustomEngine&) = delete;
  CustomEngine& operator=(const CustomEngine&) = delete;

  virtual CustomAggregateList* Aggregates() = 0;
  virtual long double CurColumnWidth() = 0;
  virtual long double CurColumnPos() = 0;
  virtual long double PageHeight() { return pageHeight_; }
  virtual void EndPage() = 0;
  virtual void BreakAllKeep() {}
  virtual bool IsMultiColumnPage() = 0;
  virtual void NewColumn() = 0;
  virtual void NewPage() = 0;
  virtual void PrepareShiftTree(Component* container) = 0;
  virtual Band* ShowBand(Band* band) = 0;
  virtual void ShowBand(const platform::components::ClassInfo& bandClass) = 0;
  virtual void Stretch(Band* band, bool skipGetData) = 0;
  virtual void UnStretch(Band* band) = 0;
  virtual void InitializeSplit(Component* container, std::vector<Component*>& savedObjects,
                               std::vector<Component*>& splitObjects) = 0;
  virtual bool SplitObjects(Component* container, std::vector<Component*>& savedObjects,
                            std::vector<Component*>& splitObjects, long double height) = 0;
  virtual void FinalizeSplit(Component* container, std::vector<Component*>& savedObjects,
                             std::vector<Component*>& splitObjects, long double splitHeight) = 0;
  virtual long double HeaderHeight(bool addReprint) = 0;
  virtual long double FooterHeight() = 0;
  virtual long double FreeSpace() = 0;
  virtual core::Variant GetAggregateValue(const String& name, const String& expression,
                                          Component* dataRow, int32_t flags) = 0;
  virtual Page* GetCurrentPage() = 0;
  virtual void ProcessObject(View* view) = 0;
  // Lets the application handle pending messages (and so set the report's Terminated
  // flag) during long work; nothing unless the engine does so.
  virtual void ProcessMessages() {}
  // True when the prepared pages are complete.
  virtual bool Run(bool runDialogs, bool clearLast, Page* page) = 0;

  // ShowBand of the report's object of that name.
  void ShowBandByName(StringView name);
  // Ends the preparation: the report is terminated.
  void StopReport();

  report::Report* Report() const { return report_; }
  CustomPreviewPages* PreviewPages() const { return previewPages_; }
  // Also makes this engine the pages' engine.
  void SetPreviewPages(CustomPreviewPages* pages);
  // The report's engine option.
  bool DoublePass() const;
  std::vector<Component*>& NotifyList() { return notifyList_; }

  int32_t CurColumn = 0, CurVColumn = 0;
  int32_t CurLine = 0;         // "Line"
  int32_t CurLineThrough = 0;  // "Line#"
  bool FinalPass = false;
  long double PageWidth = 0;
  bool Running = false;
  double StartDate = 0, StartTime = 0;  // "Date", "Time"
  int32_t TotalPages = 0;               // "TotalPages#"
  std::function<void(Page& dialogPage)> OnRunDialog;
  bool SecondScriptCall = false;
  int32_t CurTableRow = 0, CurTableColumn = 0;
  long double CurX = 0, CurY = 0;

 protected:
  long double pageHeight_ = 0;

 private:
  report::Report* report_;
  CustomPreviewPages* previewPages_ = nullptr;
  std::vector<Component*> notifyList_;
};

enum class AddPageAction : uint8_t { apWriteOver, apAdd };

// One set of prepared pages. Owns its outline, post processor, watermarks and, once
// asked for, its picture cache options and preview styles. Scripts reach it as
// "PreviewPages".
class CustomPreviewPages : public platform::components::Object {
 public:
  explicit CustomPreviewPages(report::Report* report);
  String ClassName() const override { return u"TrpCustomPreviewPages"; }
  virtual ~CustomPreviewPages();
  CustomPreviewPages(const CustomPreviewPages&) = delete;
  CustomPreviewPages& operator=(const CustomPreviewPages&) = delete;

  // Sets the post processor's page count to Count.
  virtual void RefreshPages();
  virtual int32_t Count() = 0;
  virtual ReportPage* GetPage(int32_t index) = 0;
  virtual core::Point GetPageSize(int32_t index) = 0;
  // Made on the first call; the same object afterwards.
  virtual report::PictureCacheOptions& PictureCacheOptions();
  virtual void Clear() = 0;
  virtual void Initialize() = 0;
  virtual void AddObject(Component* component) = 0;
  // Sets the post processor's page count to Count.
  virtual void AddPage(ReportPage* page);
  virtual void AddSourcePage(Page* page) = 0;
  virtual void AddToSourcePage(Component* component) = 0;
  virtual void BeginPass() = 0;
  virtual void ClearFirstPassPages() = 0;
  virtual void CutObjects(int32_t position) = 0;
  virtual void DeleteObjects(int32_t position) = 0;
  virtual void DeleteAnchors(int32_t from) = 0;
  // Copies the report's styles as preview styles when their mode includes the preview.
  virtual void Finish();
  virtual void FireMouseLeave() {}
  virtual void IncLogicalPageNumber() = 0;
  virtual bool IsCompositeReport() = 0;
  virtual void ResetLogicalPageNumber() = 0;
  virtual void PasteObjects(long double x, long double y) = 0;
  virtual void ShiftAnchors(int32_t from, int32_t newTop) = 0;
  // The shared picture of that index and kind from the picture cache (null: none).
  virtual std::shared_ptr<ICachedGraphic> GetPicture(CachedGraphicType cacheType,
                                                     int32_t imageIndex) = 0;
  virtual void AddPicture(PictureView* picture) = 0;
  virtual int32_t AddGraphic(const platform::graphics::Graphic* graphic) = 0;
  virtual bool BandExists(Band* band) = 0;
  virtual int32_t GetCurPosition() = 0;
  virtual int32_t GetAnchorCurPosition() = 0;
  virtual long double GetLastY(long double columnPosition) = 0;
  virtual int32_t GetLogicalPageNo() = 0;
  virtual int32_t GetLogicalTotalPages() = 0;
  virtual void AddEmptyPage(int32_t index) = 0;
  virtual void DeletePage(int32_t index) = 0;
  virtual void ModifyPage(int32_t index, ReportPage* page) = 0;
  virtual void ModifyObject(Component* component) = 0;
  virtual void DrawPage(int32_t index, platform::graphics::Canvas& canvas, long double scaleX,
                        long double scaleY, long double offsetX, long double offsetY,
                        bool highlightEditable) = 0;
  // One mouse event over page `index` at device position (x, y), the page drawn at
  // `scale` from (offsetX, offsetY).
  virtual void ObjectOver(int32_t index, int32_t x, int32_t y, MouseButton button, ShiftState shift,
                          long double scale, int32_t offsetX, int32_t offsetY,
                          PreviewIntEventParams& event) = 0;
  virtual void AddFrom(report::Report* report) = 0;
  virtual void AddFromPreviewPages(CustomPreviewPages* pages) = 0;
  virtual void LoadFromStream(core::Stream& stream, bool allowPartialLoading) = 0;
  virtual void SaveToStream(core::Stream& stream) = 0;
  virtual bool SaveToFilter(CustomIOTransport& filter, const String& fileName) = 0;
  virtual bool LoadFromFile(const String& fileName, bool exceptionIfNotFound) = 0;
  virtual void SaveToFile(const String& fileName) = 0;
  virtual bool Print() = 0;
  virtual bool Export(CustomExportFilter& filter) = 0;
  // The last used column (from 1) and its X on the current page; `reset` first forgets
  // what an earlier pass recorded.
  virtual void UpdatePageLastColumn(int32_t column, long double x, bool reset) {
    (void)column, (void)x, (void)reset;
  }
  // What UpdatePageLastColumn recorded for the current page (column 0 and X 0 without).
  virtual void GetLastColumnPos(int32_t& column, long double& x) { column = 0, x = 0; }
  // The final paper of prepared page `index`, in millimetres.
  virtual void UpdatePageDimension(int32_t index, long double width, long double height,
                                   PrinterOrientation orientation) {
    (void)index, (void)width, (void)height, (void)orientation;
  }
  // The final size of the current prepared page, in report units.
  virtual void UpdatePageDimensions(Page* page, long double width, long double height) {
    (void)page, (void)width, (void)height;
  }

  report::Report* Report() const { return report_; }
  CustomEngine* Engine() const { return engine_; }
  void SetEngine(CustomEngine* engine) { engine_ = engine; }
  CustomOutline* Outline() const { return outline_.get(); }
  report::PostProcessor& PostProcessor() const { return *postProcessor_; }
  // The report's while it prepares and its engine has not started, else the own ones.
  report::Watermarks& Watermarks() const;
  // A copy of the given watermarks; null clears them.
  void SetWatermarks(const report::Watermarks* value);
  // The prepared pages' own watermarks, whatever the report is doing.
  report::Watermarks& OwnWatermarks() const { return *watermarks_; }
  // The preview styles (made on first request).
  report::Styles& Styles();
  void SetStyles(const report::Styles& value);
  bool IsStylesActive() const;
  // Activates a sheet of the preview styles and refreshes the pages; nothing when it
  // is already active.
  void SetActiveStyleSheet(const String& name);
  void ClearStyles();
  int32_t PrintCopyNo() const;
  void SetPrintCopyNo(int32_t value);
  long double PrintScale() const;
  void SetPrintScale(long double scale, long double scaleX, long double scaleY);

  report::AddPageAction AddPageAction = AddPageAction::apWriteOver;
  int32_t CurPage = -1;  // "Page#" is this plus one
  int32_t CurPreviewPage = 0;
  int32_t FirstPage = 0;

 private:
  report::Report* report_;
  CustomEngine* engine_ = nullptr;
  std::unique_ptr<CustomOutline> outline_;
  std::unique_ptr<report::PictureCacheOptions> pictureCacheOptions_;
  std::unique_ptr<report::Styles> styles_;
  std::unique_ptr<report::PostProcessor> postProcessor_;
  std::unique_ptr<report::Watermarks> watermarks_;
};

// The outline of prepared pages: a tree of items with a text, a page and a position.
// Scripts reach it as "Outline".
class CustomOutline : public platform::components::Object {
 public:
  explicit CustomOutline(CustomPreviewPages* previewPages) : previewPages_(previewPages) {}
  String ClassName() const override { return u"TrpCustomOutline"; }
  virtual ~CustomOutline() = default;
  virtual int32_t Count() = 0;
  virtual void AddItem(const String& text, int32_t top) = 0;
  virtual void DeleteItems(foundation::XMLItem* from) = 0;
  virtual void LevelDown(int32_t index) = 0;
  virtual void LevelRoot() = 0;
  virtual void LevelUp() = 0;
  virtual void GetItem(int32_t index, String& text, int32_t& page, int32_t& top) = 0;
  virtual void ShiftItems(foundation::XMLItem* from, int32_t newTop) = 0;
  virtual foundation::XMLItem* GetCurPosition() = 0;

  CustomPreviewPages* PreviewPages() const { return previewPages_; }
  CustomEngine* Engine() const { return previewPages_ ? previewPages_->Engine() : nullptr; }
  foundation::XMLItem* CurItem = nullptr;

 private:
  CustomPreviewPages* previewPages_;
};

// The report designer (a window of the report user interface).
class CustomDesigner : public platform::components::Component {
 public:
  CustomDesigner(platform::components::Component* owner, report::Report* report,
                 bool isPreviewDesigner);
  ~CustomDesigner() override;

  virtual void SetModified(bool on);
  virtual void SetPage(Page* page) { page_ = page; }
  virtual String Code() { return String(); }
  virtual core::IniFile* DefaultPreferences() { return nullptr; }
  virtual void ReplaceCustomMenuStyleWithDefault() {}
  virtual void RestoreCustomMenuStyle() {}
  // Takes the object out of both lists and frees it.
  virtual void DeleteObject(Component* component);
  virtual void AddPictureToCache(PictureView* picture) { (void)picture; }
  virtual bool CheckOp(int32_t restriction) { return (void)restriction, true; }
  virtual void ClearLastActiveObject() = 0;
  virtual String InsertExpression(const String& expression) = 0;
  virtual bool IsChangedExpression(const String& expression, String& newExpression) = 0;
  virtual void Lock() = 0;
  virtual void ReloadPages(int32_t index) = 0;
  virtual void ReloadReport() = 0;
  virtual void ReloadObjects(bool resetSelection) = 0;
  virtual void UpdateDataTree() = 0;
  virtual void UpdatePage() = 0;
  virtual void UpdateInspector() = 0;
  virtual void DisableInspectorUpdate() = 0;
  virtual void EnableInspectorUpdate() = 0;
  virtual void InternalCopy() = 0;
  virtual void InternalPaste() = 0;
  virtual bool InternalIsPasteAvailable() = 0;
  virtual void ReportDataEdit() = 0;
  virtual void ReportEditVariable() = 0;
  virtual bool IsDataTree(platform::components::Object* object) = 0;
  virtual void SetSelection(Component* component, const String& propertyName,
                            int32_t selectionStart, int32_t selectionEnd) = 0;
  virtual String GetDataSelectedAsExp() = 0;
  // Shows the designer window (its first user message posted): modally, returning when
  // it closes, or not; an MDI child when asked.
  virtual void ShowDesigner(bool modal, bool mdiChild) { (void)modal, (void)mdiChild; }
  // Places the designer's controls in a panel of the host (its outermost form hosts it).
  virtual void HostControls(platform::ui::Container& panel) { (void)panel; }

  // The report's settings store unless the default one is asked for; null without a
  // report. The caller owns a store made from the report.
  std::unique_ptr<core::IniFile> GetPreferencesStorage(bool useDefault);

  report::Report* Report() const { return report_; }
  void SetReport(report::Report* report) { report_ = report; }
  bool IsPreviewDesigner() const { return isPreviewDesigner_; }
  bool Modified() const { return modified_; }
  std::vector<Component*>& Objects() { return objects_; }
  std::vector<Component*>& SelectedObjects() { return selectedObjects_; }
  Page* GetPage() const { return page_; }

  bool UseObjectFont = false;
  String MemoFontName;
  int32_t MemoFontSize = 0;
  bool IsMemoHightlighting = false;
  int32_t MemoHightlightingValue = 0;

 private:
  report::Report* report_;
  bool isPreviewDesigner_;
  bool modified_ = false;
  std::vector<Component*> objects_;
  std::vector<Component*> selectedObjects_;
  Page* page_ = nullptr;
};

// A preview control the host attaches to a report (not owned by the report).
class CustomPreview {
 public:
  virtual ~CustomPreview() = default;
  // Shows the prepared pages of the report.
  virtual void Init(Report* report, CustomPreviewPages* pages) = 0;
  // Lets go of the report.
  virtual void UnInit() {}
  // Builds the previewed report again.
  virtual void RefreshReport() {}
  // The engine's progress while it prepares pages (page numbers from 0).
  virtual void InternalOnProgressStart() {}
  virtual void InternalOnProgress(int32_t page) { (void)page; }
  virtual void InternalOnProgressStop() {}
  // The prepared pages changed.
  virtual void PagesChanged() {}

  // ---- what the prepared pages ask while the mouse is over them ----
  // The preview's defaults of the events handed to objects.
  virtual void FillEventParams(InteractiveEventsParams& params) { (void)params; }
  virtual void Lock() {}
  virtual void Unlock(bool repaint) { (void)repaint; }
  virtual void Repaint() {}
  // Shows page `pageNumber` (from 1) from `top` (report units) on.
  virtual void GoToPage(int32_t pageNumber, int32_t top) { (void)pageNumber, (void)top; }
  virtual void ShowHint(const String& text, core::Point at) { (void)text, (void)at; }
  virtual void HideHint() {}
  virtual void SetStatusText(const String& text) { (void)text; }
  virtual bool UsesReportHints() const { return true; }
  virtual bool ShowsTabs() const { return false; }
  // Detail tabs: switches to the tab of that name; false when there is none.
  virtual bool SwitchToTab(const String& name) { return (void)name, false; }
  // A new tab with a prepared detail report, which the preview keeps.
  virtual void AddTab(std::unique_ptr<Report> report, const String& name, const String& caption) {
    (void)report, (void)name, (void)caption;
  }
  // A new tab with the current report's new prepared pages (a detail page).
  virtual void AddPagesTab(CustomPreviewPages* pages, const String& name, const String& caption) {
    (void)pages, (void)name, (void)caption;
  }
};

// The report's own preview window, made through the factory the host registers.
class ReportPreviewWindow {
 public:
  virtual ~ReportPreviewWindow() = default;
  virtual CustomPreview& Preview() = 0;
  // Sets the window up for the report's preview options (size, position, buttons).
  virtual void Init() {}
  // Returns when the window is closed.
  virtual void ShowModal() = 0;
  // Shows the window and returns; the window tells the report when it closes.
  virtual void Show() = 0;
  virtual void Close() = 0;
  // A status text, or a hint.
  virtual void SetMessage(const String& text, bool hint) { (void)text, (void)hint; }
};

// A wizard of the designer.
class CustomWizard : public platform::components::Component {
 public:
  explicit CustomWizard(CustomDesigner* designer);
  virtual String GetDescription() const { return String(); }
  virtual bool Execute() = 0;
  CustomDesigner* Designer() const { return designer_; }
  report::Report* Report() const { return report_; }

 private:
  CustomDesigner* designer_;
  report::Report* report_;
};

// The classes the report makes its parts from; the engine, prepared-pages and
// user-interface libraries register them. Without a registration the part is absent.
using EngineFactory = std::function<std::unique_ptr<CustomEngine>(Report& report)>;
using PreviewPagesFactory = std::function<std::unique_ptr<CustomPreviewPages>(Report& report)>;
using OutlineFactory = std::function<std::unique_ptr<CustomOutline>(CustomPreviewPages& pages)>;
using DesignerFactory = std::function<std::unique_ptr<CustomDesigner>(
    platform::components::Component* owner, Report& report, bool isPreviewDesigner)>;
void SetEngineFactory(EngineFactory factory);
EngineFactory GetEngineFactory();
void SetPreviewPagesFactory(PreviewPagesFactory factory);
PreviewPagesFactory GetPreviewPagesFactory();
void SetOutlineFactory(OutlineFactory factory);
OutlineFactory GetOutlineFactory();
void SetDesignerFactory(DesignerFactory factory);
DesignerFactory GetDesignerFactory();
// The report's own preview window (`owner`: the open designer, or null).
using PreviewWindowFactory =
    std::function<std::unique_ptr<ReportPreviewWindow>(Report& report, CustomDesigner* owner)>;
void SetPreviewWindowFactory(PreviewWindowFactory factory);
PreviewWindowFactory GetPreviewWindowFactory();

}  // namespace qv::report
