// The report preview adapter and window: prepared pages shown by the page preview view.
#include "apps/reports/report_preview_adapter.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/exception.h"
#include "core/strings.h"
#include "platform/graphics/canvas_image.h"
#include "platform/ui/application.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/export_filter.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/object_registry.h"
#include "reports/model/views/memo_view.h"

namespace qv::apps::reports {

namespace ui = platform::ui;
namespace rp = qv::report;
using core::String;

namespace {

// Prepared pages keep margins and paper in millimetres; the view counts pixels at 96 dpi.
constexpr long double kPreviewPixelsPerMillimetre = 3.77953L;

// Halves round away from zero: a 10 mm margin is 37.7953 pixels and becomes 38.
int32_t RoundToPixels(long double v) {
  return static_cast<int32_t>(std::lround(static_cast<double>(v)));
}

// Move leaves the switch for the shared return, so a value outside the listed kinds also counts as
// a move.
rp::MouseIntEvent MouseKindOf(ui::PreviewMouseKind kind) {
  switch (kind) {
    case ui::PreviewMouseKind::Down:
      return rp::MouseIntEvent::meMouseDown;
    case ui::PreviewMouseKind::Up:
      return rp::MouseIntEvent::meMouseUp;
    case ui::PreviewMouseKind::Click:
      return rp::MouseIntEvent::meClick;
    case ui::PreviewMouseKind::DoubleClick:
      return rp::MouseIntEvent::meDbClick;
    case ui::PreviewMouseKind::Wheel:
      return rp::MouseIntEvent::meMouseWheel;
    case ui::PreviewMouseKind::Move:
      break;
  }
  return rp::MouseIntEvent::meMouseMove;
}

rp::MouseButton MouseButtonOf(ui::MouseButton button) {
  switch (button) {
    case ui::MouseButton::Right:
      return rp::MouseButton::Right;
    case ui::MouseButton::Middle:
      return rp::MouseButton::Middle;
    case ui::MouseButton::Left:
      break;
  }
  return rp::MouseButton::Left;
}

// The outline's entries below its current level, with their children.
std::vector<ui::PreviewOutlineItem> OutlineLevel(rp::CustomOutline& outline, int depth) {
  std::vector<ui::PreviewOutlineItem> items;
  const int32_t count = outline.Count();
  // A negative count would turn into a huge size_t here, so it is raised to zero; the loop below
  // then adds nothing either.
  items.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) {
    ui::PreviewOutlineItem item;
    outline.GetItem(i, item.Text, item.Page, item.Top);
    // A damaged file may nest without end; the panel shows a sane depth.
    if (depth < 64) {
      // The outline has a single cursor, which the recursion moves. Each LevelDown needs its
      // LevelUp before the next GetItem, or entry i + 1 would be read from the wrong level. Depths
      // 0 to 63 descend, so entries at depth 64 are still listed, but without children.
      outline.LevelDown(i);
      item.Children = OutlineLevel(outline, depth + 1);
      outline.LevelUp();
    }
    items.push_back(std::move(item));
  }
  return items;
}

// Walks the object tree depth first. The offsets go down unchanged because memo positions are
// taken as absolute within the page; adding a parent's position would count it twice. A memo's own
// children are not visited.
void CollectTexts(rp::Component& parent, long double ox, long double oy,
                  std::vector<ui::PreviewPageText>& texts) {
  for (int32_t i = 0; i < parent.ObjectCount(); ++i) {
    rp::Component* c = parent.ObjectAt(i);
    if (auto* memo = dynamic_cast<rp::CustomMemoView*>(c)) {
      const String text = memo->GetText();
      if (text.empty()) continue;
      // The page's margins are added before rounding, so the fractions of margin and position are
      // not rounded separately. Width and height are rounded on their own: left 10.4 and width
      // 20.4 give 10 and 20, although the right edge at 30.8 would round to 31.
      const int32_t left = RoundToPixels(ox + memo->AbsLeft());
      const int32_t top = RoundToPixels(oy + memo->AbsTop());
      texts.push_back(
          {text, ui::Rect{left, top, RoundToPixels(memo->Width()), RoundToPixels(memo->Height())}});
    } else if (c) {
      CollectTexts(*c, ox, oy, texts);
    }
  }
}

}  // namespace

// ---- one tab's pages ---------------------------------------------------------------------

int32_t PreparedPagesSource::PageCount() {
  return pages_ ? pages_->Count() : 0;
}

core::Size PreparedPagesSource::PageSize(int32_t index) {
  if (!pages_) return {};
  const core::Point size = pages_->GetPageSize(index);
  // A page with an empty size still reports at least 1 by 1, so callers can divide by it or
  // allocate from it.
  return core::Size{std::max(size.X, 1), std::max(size.Y, 1)};
}

platform::imaging::Bitmap PreparedPagesSource::DrawPage(int32_t index, double scale,
                                                        bool thumbnail) {
  (void)thumbnail;  // an image canvas draws the pictures' thumbnails already
  const core::Size size = PageSize(index);
  // The size is clamped again after scaling, since a small scale can round to nothing: 794 pixels
  // at 0.5 give 397, at 0.0005 they give 0, which becomes 1. This also covers the empty size
  // PageSize returns without pages.
  const int32_t width = std::max(1, static_cast<int32_t>(std::lround(size.Width * scale)));
  const int32_t height = std::max(1, static_cast<int32_t>(std::lround(size.Height * scale)));
  platform::graphics::ImageCanvas canvas(width, height);
  // The sheet is filled white first, so without pages the result is a blank sheet.
  canvas.Clear(0xFFFFFF);
  if (pages_) pages_->DrawPage(index, canvas, scale, scale, 0, 0, false);
  return canvas.ToBitmap();
}

std::vector<ui::PreviewOutlineItem> PreparedPagesSource::Outline() {
  rp::CustomOutline* outline = pages_ ? pages_->Outline() : nullptr;
  if (!outline) return {};
  // The cursor may have been left on another level, so the walk starts by returning to the root.
  // The second LevelRoot leaves it there for the next user of the same outline.
  outline->LevelRoot();
  std::vector<ui::PreviewOutlineItem> items = OutlineLevel(*outline, 0);
  outline->LevelRoot();
  return items;
}

std::vector<ui::PreviewPageText> PreparedPagesSource::PageTexts(int32_t index) {
  std::vector<ui::PreviewPageText> texts;
  rp::ReportPage* page = pages_ ? pages_->GetPage(index) : nullptr;
  if (!page) return texts;
  // The index counts from zero, so odd indexes are the second, fourth and later even-numbered
  // pages. With mirrored margins of 10 mm left and 20 mm right, index 1 starts its texts at 20 mm,
  // about 76 pixels, and index 0 at 10 mm.
  const bool mirrored = page->MirrorMargins && index % 2 == 1;
  const long double ox =
      (mirrored ? page->RightMargin() : page->LeftMargin()) * kPreviewPixelsPerMillimetre;
  const long double oy = page->TopMargin() * kPreviewPixelsPerMillimetre;
  CollectTexts(*page, ox, oy, texts);
  return texts;
}

ui::PreviewMouseResult PreparedPagesSource::Mouse(const ui::PreviewMouseEvent& event) {
  ui::PreviewMouseResult result;
  if (!pages_) return result;
  // The hint and status fields belong to the adapter and are shared by all its tabs. They are
  // cleared before ObjectOver and copied after it, so the result carries just what ShowHint and
  // SetStatusText stored during this event.
  owner_.hint_.clear();
  owner_.status_.clear();
  rp::PreviewIntEventParams params;
  params.MouseEventType = MouseKindOf(event.Kind);
  rp::ShiftState shift;
  if (event.Shift) shift.Include(rp::ShiftKey::Shift);
  if (event.Ctrl) shift.Include(rp::ShiftKey::Ctrl);
  if (event.Alt) shift.Include(rp::ShiftKey::Alt);
  // The held left button travels in the shift set, apart from event.Button, so a drag can be told
  // from a plain move.
  if (event.LeftDown) shift.Include(rp::ShiftKey::Left);
  params.WheelDelta = event.Delta;
  pages_->ObjectOver(event.Page, event.X, event.Y, MouseButtonOf(event.Button), shift, event.Scale,
                     event.OffsetX, event.OffsetY, params);
  result.HandCursor = params.Cursor == rp::kReportHandCursor;
  // RetResult matters for the wheel alone; other kinds report unhandled whatever the objects
  // answered.
  result.Handled = event.Kind == ui::PreviewMouseKind::Wheel && params.RetResult;
  result.Hint = owner_.hint_;
  result.StatusText = owner_.status_;
  return result;
}

void PreparedPagesSource::MouseLeave() {
  if (pages_) pages_->FireMouseLeave();
}

// ---- in-place editors ------------------------------------------------------------------------

PreviewEditorsList::PreviewEditorsList(ui::ReportPreviewView& host) : host_(host) {}

// Defined here because the header only forward-declares PreviewObjectEditor, and destroying the
// map's unique_ptrs needs the complete type.
PreviewEditorsList::~PreviewEditorsList() = default;

rp::IComponentEditorsManager* PreviewEditorsList::EditorsFor(rp::Component& component) {
  // The page area moves within the view (the outline beside it), so its place is given on
  // every request.
  const ui::Rect area = host_.PageAreaBounds();
  // Editors are keyed by the component's address. They must be cleared before the components go,
  // or a new component at a reused address would get the old one's editor.
  if (auto it = editors_.find(&component); it != editors_.end()) {
    it->second->SetHostWidget(&host_, {area.Left, area.Top});
    return it->second.get();
  }
  // A class without a registered editor, or a factory that makes none, gives null. Nothing is
  // stored then, so the next request looks it up again.
  const rp::PreviewEditorFactory make = rp::FindPreviewEditor(component.GetClassInfo());
  if (!make) return nullptr;
  std::unique_ptr<rp::PreviewObjectEditor> editor = make();
  if (!editor) return nullptr;
  editor->SetHostWidget(&host_, {area.Left, area.Top});
  rp::PreviewObjectEditor* made = editor.get();
  editors_[&component] = std::move(editor);
  return made;
}

void PreviewEditorsList::Clear() {
  editors_.clear();
}

// ---- the preview contract ----------------------------------------------------------------

ReportPreviewAdapter::ReportPreviewAdapter(ui::ReportPreviewView& view)
    : view_(view), editors_(view) {}

void ReportPreviewAdapter::FillEventParams(rp::InteractiveEventsParams& params) {
  params.EditorsList = &editors_;
}

ReportPreviewAdapter::~ReportPreviewAdapter() {
  // The view holds a plain pointer to main_, so it is detached before the members are destroyed.
  // The view must outlive the adapter.
  view_.SetSource(nullptr);
  ResetTabs();
}

void ReportPreviewAdapter::ResetTabs() {
  // The objects the editors belong to go with the pages.
  editors_.Clear();
  // The view closes its tabs before details_ frees the sources those tabs point to.
  view_.CloseDetailTabs();
  details_.clear();
}

// The pages are borrowed and must stay alive until UnInit or the next Init. With a null report
// they are still shown, but the view keeps its current panel settings, and refreshing, printing
// and exporting do nothing.
void ReportPreviewAdapter::Init(rp::Report* report, rp::CustomPreviewPages* pages) {
  report_ = report;
  ResetTabs();
  main_ = std::make_unique<PreparedPagesSource>(*this, pages);
  view_.SetSource(main_.get());
  if (report) {
    const rp::PreviewOptions& options = report->GetPreviewOptions();
    view_.SetOutlineVisible(options.OutlineVisible);
    view_.SetOutlineWidth(options.OutlineWidth);
    view_.SetThumbnailsVisible(options.ThumbnailVisible);
  }
  view_.OutlineChanged();
}

void ReportPreviewAdapter::UnInit() {
  ResetTabs();
  // Detaches the view before the source it points to is freed.
  view_.SetSource(nullptr);
  main_.reset();
  report_ = nullptr;
}

void ReportPreviewAdapter::RefreshReport() {
  if (!report_) return;
  // Must come before preparing, so that no editor or detail tab tied to the old pages is left
  // while the report runs again.
  ResetTabs();
  report_->PrepareReport();
  PagesChanged();
}

void ReportPreviewAdapter::InternalOnProgress(int32_t page) {
  (void)page;
  // During preparation just the view's page information is updated; the outline and the repaint
  // wait for InternalOnProgressStop.
  view_.PagesChanged();
}

void ReportPreviewAdapter::InternalOnProgressStop() {
  PagesChanged();
}

void ReportPreviewAdapter::PagesChanged() {
  view_.PagesChanged();
  view_.OutlineChanged();
  view_.InvalidatePages();
}

void ReportPreviewAdapter::Unlock(bool repaint) {
  if (repaint) PagesChanged();
}

void ReportPreviewAdapter::Repaint() {
  view_.InvalidatePages();
}

void ReportPreviewAdapter::GoToPage(int32_t pageNumber, int32_t top) {
  // Callers count pages from 1 and the view from 0, so page 1 becomes index 0.
  view_.GoToPage(pageNumber - 1, top);
}

void ReportPreviewAdapter::ShowHint(const String& text, core::Point at) {
  (void)at;  // the view shows hints at the mouse
  // The text is only stored; Mouse hands it to the view with its result. A hint set outside a
  // mouse event is cleared when the next one begins.
  hint_ = text;
}

void ReportPreviewAdapter::HideHint() {
  hint_.clear();
}

void ReportPreviewAdapter::SetStatusText(const String& text) {
  status_ = text;
}

bool ReportPreviewAdapter::SwitchToTab(const String& name) {
  for (size_t i = 0; i < details_.size(); ++i)
    if (details_[i].Name == name) {
      // Tab 0 is the main pages, so details_[0] is tab 1. This relies on details_ keeping the
      // order in which the view's tabs were added. With duplicate names the first one wins.
      view_.SetActiveTab(static_cast<int>(i) + 1);
      return true;
    }
  return false;
}

void ReportPreviewAdapter::AddTab(std::unique_ptr<rp::Report> report, const String& name,
                                  const String& caption) {
  if (!report) return;
  DetailTab tab;
  tab.Name = name;
  // The pages are taken from the report before the next line moves it away. Moving the unique_ptr
  // leaves the report itself in place, so the pointer stays good.
  tab.Source = std::make_unique<PreparedPagesSource>(*this, report->PreviewPages());
  tab.OwnedReport = std::move(report);
  // Read before the tab is moved into the vector. The source lives on the heap, so the view's
  // pointer survives later growth of details_.
  PreparedPagesSource* source = tab.Source.get();
  details_.push_back(std::move(tab));
  view_.SetActiveTab(view_.AddTab(caption, source));
}

void ReportPreviewAdapter::AddPagesTab(rp::CustomPreviewPages* pages, const String& name,
                                       const String& caption) {
  if (!pages) return;
  DetailTab tab;
  tab.Name = name;
  // OwnedReport stays null: the caller keeps ownership, and the pages must outlive the tab.
  tab.Source = std::make_unique<PreparedPagesSource>(*this, pages);
  PreparedPagesSource* source = tab.Source.get();
  details_.push_back(std::move(tab));
  view_.SetActiveTab(view_.AddTab(caption, source));
}

// ---- printing and exporting --------------------------------------------------------------

bool ReportPreviewAdapter::Print() {
  rp::CustomPreviewPages* pages = main_ ? main_->Pages() : nullptr;
  if (!report_ || !pages || pages->Count() == 0) return false;
  rp::PrintOptions& options = report_->GetPrintOptions();
  // These three settings are changed for one print and put back afterwards. Copies and Printer are
  // not saved, so what the dialog sets there stays in the report's options.
  const bool showDialog = options.ShowDialog;
  const String pageNumbers = options.PageNumbers;
  const String outFile = options.PrnOutFileName;
  if (showDialog) {
    ui::PrintDialogRequest request;
    request.MinPage = 1;
    request.MaxPage = pages->Count();
    request.FromPage = 1;
    request.ToPage = pages->Count();
    request.Copies = std::max(options.Copies, 1);
    request.AllowPageNums = true;
    request.AllowSelection = true;  // the current page
    request.AllowPrintToFile = true;
    request.PrintToFile = !outFile.empty();
    request.FileName = outFile;
    // Cancelling returns before any option has been changed, so there is nothing to restore.
    if (!ui::ExecutePrintDialog(request)) return false;
    // The file chosen for this print only; the report's own setting comes back after it.
    options.PrnOutFileName = request.PrintToFile ? request.FileName : String();
    options.Copies = request.Copies;
    if (!request.PrinterName.empty()) options.Printer = request.PrinterName;
    switch (request.Range) {
      case ui::PrintRange::Selection:
      case ui::PrintRange::CurrentPage:
        // CurrentPage counts from zero and the option from one: index 4 is written as "5". A range
        // from 2 to 5 is written as "2-5", and an empty text stands for all pages.
        options.PageNumbers = core::IntToStr(view_.CurrentPage() + 1);
        break;
      case ui::PrintRange::PageNums:
        options.PageNumbers =
            core::IntToStr(request.FromPage) + u"-" + core::IntToStr(request.ToPage);
        break;
      case ui::PrintRange::AllPages:
        options.PageNumbers.clear();
        break;
    }
    // The question has been answered here, so the pages print with the dialog switched off.
    options.ShowDialog = false;
  }
  bool printed = false;
  try {
    // A failing print must not leave the temporary settings in the report, so the handler restores
    // them and rethrows. The normal path repeats the same three assignments; another temporary
    // setting has to be added to both.
    printed = pages->Print();
  } catch (...) {
    options.ShowDialog = showDialog;
    options.PageNumbers = pageNumbers;
    options.PrnOutFileName = outFile;
    throw;
  }
  options.ShowDialog = showDialog;
  options.PageNumbers = pageNumbers;
  options.PrnOutFileName = outFile;
  return printed;
}

bool ReportPreviewAdapter::SaveAs() {
  rp::CustomPreviewPages* pages = main_ ? main_->Pages() : nullptr;
  if (!pages) return false;
  ui::SaveDialogRequest request;
  request.Filter = u"Prepared report files (*.zrp)|*.zrp";
  request.DefaultExt = u".zrp";
  request.FileName = u"Report";
  String name;
  if (!ui::ExecuteSaveDialog(request, name)) return false;
  // Only core::Exception is turned into messages and a false result; other exceptions pass to the
  // caller.
  try {
    pages->SaveToFile(name);
  } catch (const core::Exception& e) {
    ui::ShowMessage(u"Error saving file. File is not saved.");
    ui::ShowMessage(e.Message());
    return false;
  }
  return true;
}

std::vector<String> ReportPreviewAdapter::ExportFilterNames() const {
  std::vector<String> names;
  for (rp::CustomExportFilter* filter : rp::ExportFilters())
    if (filter) names.push_back(filter->GetDescription());
  return names;
}

bool ReportPreviewAdapter::Export(const String& caption) {
  if (!report_) return false;
  // The filter is found by comparing descriptions, so of two filters with the same one the first
  // registered in the list is used.
  for (rp::CustomExportFilter* filter : rp::ExportFilters())
    if (filter && filter->GetDescription() == caption) return report_->Export(*filter);
  return false;
}

ui::PopupMenu& ReportPreviewAdapter::ExportMenu() {
  // The menu is kept as a member so its items outlive this call. The returned reference is good
  // until the next call, which replaces the menu.
  exportMenu_ = std::make_unique<ui::PopupMenu>();
  for (const String& caption : ExportFilterNames())
    exportMenu_->AddItem(caption, [this, caption] { Export(caption); });
  return *exportMenu_;
}

// ---- the window --------------------------------------------------------------------------

ReportPreviewForm::ReportPreviewForm(rp::Report& report)
    : report_(report), view_(), adapter_(view_) {
  form_.SetCaption(u"Preview");
  form_.SetSize(1000, 760);
  view_.SetParent(form_, ui::Align::Client);
  view_.OnPrint = [this] { adapter_.Print(); };
  view_.OnSaveAs = [this] { adapter_.SaveAs(); };
  view_.OnExport = [this] {
    ui::PopupMenu& menu = adapter_.ExportMenu();
    if (menu.Count() > 0) menu.PopupAtCursor();
  };
  form_.OnClose = [this](ui::CloseAction& action) {
    // The form is hidden rather than destroyed, because this handler is running inside form_,
    // which is a member of the window the report will free.
    action = ui::CloseAction::Hide;
    if (docked_) return;
    // The report frees this window once the close has been handled, unless it is gone
    // by then (with the report, or replaced).
    std::weak_ptr<bool> alive = alive_;
    ui::PostToUiThread([this, alive] {
      // This window is the sole owner of alive_, so the weak pointer expires with it. The test has
      // to come before anything is reached through `this`.
      if (!alive.expired()) report_.PreviewWindowClosed();
    });
  };
}

ReportPreviewForm::~ReportPreviewForm() {
  // The handler captures `this`, so it is dropped before the members start to go.
  form_.OnClose = nullptr;
  // The report's preview is cleared only if it is still this adapter; one set by someone else
  // stays.
  if (report_.Preview() == &adapter_) report_.SetPreview(nullptr);
}

void ReportPreviewForm::Init() {
  const rp::PreviewOptions& options = report_.GetPreviewOptions();
  if (options.Maximized) form_.SetState(ui::WindowState::Maximized);
  // The pages tell the preview of hints, status texts and detail tabs through the report.
  if (!report_.Preview()) report_.SetPreview(&adapter_);
}

void ReportPreviewForm::ShowModal() {
  // When docked there is no window to run, so the call returns at once without blocking.
  if (!docked_) form_.ShowModal();
}

void ReportPreviewForm::Show() {
  if (docked_)
    view_.Show();
  else
    form_.ShowWindow();
}

void ReportPreviewForm::Close() {
  if (docked_)
    view_.Hide();
  else
    form_.Hide();
}

void ReportPreviewForm::SetMessage(const String& text, bool hint) {
  // Hint texts are ignored here; just status messages reach the view.
  if (!hint) view_.SetStatusMessage(text);
}

void ReportPreviewForm::Dock(ui::Container& panel) {
  // From here on Show, Close, ShowModal and the close handler take their docked path; nothing sets
  // the flag back.
  docked_ = true;
  form_.Hide();
  view_.SetParent(panel, ui::Align::Client);
  // An earlier Close may have hidden the view, so it is shown explicitly in its new parent.
  view_.Show();
}

void RegisterReportPreviewWindow() {
  // Each call makes a new window bound to the given report; the designer argument is not used.
  rp::SetPreviewWindowFactory([](rp::Report& report, rp::CustomDesigner*) {
    return std::make_unique<ReportPreviewForm>(report);
  });
}

}  // namespace qv::apps::reports
