// The combo box's drop-down in the preview.
#include "reports/dialogs/combo_box_drop_down.h"

#include <algorithm>
#include <cmath>

#include "platform/fonts/font.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/ui/popup_list.h"
#include "reports/model/dialogs/dialog_control.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/tree/component.h"
#include "reports/model/views/fills_frames.h"

namespace qv::report {

namespace pg = platform::graphics;

namespace {

// Ties a popup list to the combo box object that the preview is handling. A left click on an
// object that may be edited in the preview leads to Open, which fills and places the list from the
// object and from the host, offset and scale handed over earlier. The list's callbacks then carry
// the chosen row back and announce the change. Host and component must both be set before a click,
// since nothing opens without them.
int32_t DropDownRound(long double v) {
  return static_cast<int32_t>(RoundHalfEven(v));
}

// A platform colour as the list takes it, white for none.
uint32_t DropDownRgb(uint32_t color) {
  return color == kClNone ? 0xFFFFFF : pg::ColorToRGB(color);
}

}  // namespace

// ---- the combo box's drop-down in the preview -------------------------------------------------

ComboBoxDropDown::ComboBoxDropDown() : list_(std::make_unique<platform::ui::PopupList>()) {
  list_->OnChoose = [this](int index) {
    // Choosing the row that is already current leaves the object alone.
    if (combo_ && index != combo_->ItemIndex()) combo_->SetItemIndex(index);
  };
  list_->OnClose = [this] { Closed(); };
}

ComboBoxDropDown::~ComboBoxDropDown() {
  // The body runs before list_ is destroyed, so a close raised during that destruction can no
  // longer reach Closed on an editor that is half gone.
  list_->OnClose = nullptr;
}

void ComboBoxDropDown::SetComponent(Component* component) {
  // Null or an object of another class gives null here, which makes MouseDown refuse clicks and
  // Closed return at once.
  combo_ = dynamic_cast<ComboBoxView*>(component);
}

void ComboBoxDropDown::SetOffset(long double offsetX, long double offsetY) {
  offsetX_ = offsetX;
  offsetY_ = offsetY;
}

bool ComboBoxDropDown::MouseDown(int32_t, int32_t, MouseButton button, ShiftState,
                                 InteractiveEventsParams& p) {
  if (!combo_ || button != MouseButton::Left || p.EventSender != EventSenderKind::Preview ||
      !combo_->Editable().Has(EditableRight::AllowInPreview))
    return false;
  Open();
  return true;
}

void ComboBoxDropDown::DrawCustomEditor(pg::Canvas& canvas, core::Rect area) {
  // The button is 20 units wide at the scale but never wider than the object: at scale 1.5 that is
  // 30 pixels, or 18 in an object of 18 pixels.
  const int32_t side = std::min(DropDownRound(20 * scale_), area.Right - area.Left);
  const core::Rect button{area.Right - side, area.Top + 1, area.Right - 1, area.Bottom - 1};
  if (button.Right <= button.Left || button.Bottom <= button.Top) return;
  const pg::Brush savedBrush = canvas.GetBrush();
  const pg::Pen savedPen = canvas.GetPen();
  canvas.SetBrush({0xE0E0E0, BrushStyle::Solid});
  canvas.SetPen(pg::Pen{0x808080, 1, pg::PenStyle::Solid});
  canvas.Rectangle(button.Left, button.Top, button.Right, button.Bottom);
  const int32_t cx = (button.Left + button.Right) / 2, cy = (button.Top + button.Bottom) / 2;
  const int32_t r = std::max(2, side / 5);
  const core::Point arrow[] = {{cx - r, cy - r / 2}, {cx + r, cy - r / 2}, {cx, cy + r / 2}};
  canvas.SetBrush({0x000000, BrushStyle::Solid});
  canvas.SetPen(pg::Pen{0x000000, 1, pg::PenStyle::Solid});
  canvas.Polygon(arrow);
  canvas.SetBrush(savedBrush);
  canvas.SetPen(savedPen);
}

void ComboBoxDropDown::Open() {
  if (!host_ || list_->Visible()) return;
  ComboBoxView& c = *combo_;
  // A scale of zero or less counts as 1, so the list keeps a usable size.
  const long double s = scale_ > 0 ? scale_ : 1;
  const auto count = static_cast<int32_t>(c.Items().size());
  // With a DropDownCount of 8, 3 items give 3 rows, 20 give 8 and none gives 1. The clamp needs
  // DropDownCount to be at least 1.
  rows_ = std::clamp(count, 1, c.DropDownCount());
  rowHeight_ = std::max(1, static_cast<int32_t>(std::ceil((c.ContentHeight() + 3) * s)));
  platform::fonts::Font scaled;
  scaled.Assign(c.Font());
  scaled.SetHeight(DropDownRound(scaled.Height() * s));
  list_->SetFont(DialogWidgetFont(scaled));
  list_->SetColor(DropDownRgb(c.Color()));
  list_->SetItems(c.Items());
  list_->SetRowHeight(rowHeight_);
  list_->SetItemIndex(c.ItemIndex());
  const platform::ui::Rect at{origin_.X + DropDownRound(offsetX_ + s * c.AbsLeft()),
                              origin_.Y + DropDownRound(offsetY_ + s * c.AbsTop()),
                              DropDownRound(s * c.Width()), DropDownRound(s * c.Height())};
  c.NeedReDraw = true;
  list_->Popup(*host_, at, rows_, 3);
}

void ComboBoxDropDown::Closed() {
  if (!combo_) return;
  combo_->NeedReDraw = true;
  Report* report = combo_->GetReport();
  if (!report) return;
  // The page is marked changed before the repaint is asked for; either step is skipped when the
  // report has no such object.
  if (CustomPreviewPages* pages = report->PreviewPages()) pages->ModifyObject(combo_);
  if (CustomPreview* preview = report->Preview()) preview->Repaint();
}

namespace {

std::unique_ptr<PreviewObjectEditor> NewComboBoxDropDown() {
  return std::make_unique<ComboBoxDropDown>();
}

}  // namespace

void RegisterComboBoxDropDown() {
  RegisterReportObject({.Info = &ComboBoxView::StaticClassInfo(),
                        .Category = u"Other",
                        .PreviewEditor = &NewComboBoxDropDown});
}

}  // namespace qv::report
