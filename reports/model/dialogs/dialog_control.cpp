// Dialog controls over their peers, and the maker of dialog pages' forms.
#include "reports/model/dialogs/dialog_control.h"

#include <algorithm>
#include <cmath>

#include "core/variant.h"
#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "platform/fonts/font.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/imaging/bitmap.h"
#include "platform/threading/ui_thread.h"
#include "reports/foundation/functions.h"
#include "reports/model/dialogs/web_control_models.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/script/bindings.h"

namespace qv::report {

using platform::components::PropertyTable;
namespace ui = platform::ui;

namespace {

// Connects dialog controls of a report with the peers that stand for them on screen. Setters store
// a value in the report component, where it has a place for it, and pass it to the peer; caption,
// colour, hint and enabled state live in the peer alone, with fixed answers when there is none.
// Positions are kept in units of 1/96 inch and turned into pixels with the control's own
// resolution. Events come back from the peer through the Forward methods, which run the report's
// handlers. Work on creating, placing and removing peers goes through RunDialogWork, which picks
// the thread.
constexpr uint32_t kDialogButtonFace = 0xFF00000F;

// A platform colour (red in the low byte) as the widgets' 0xRRGGBB, and back.
uint32_t DialogColorOfRgb(uint32_t rgb) {
  // Swapping the outer bytes is its own inverse, so the same formula serves both ways: 0x332211
  // becomes 0x112233. Anything above the low 24 bits is dropped.
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// Units to pixels: 100 units at 144 ppi give 150. Halves go to the even pixel, so 50 units at 120
// ppi, 62.5, give 62.
int DialogDevice(long double value, int32_t ppi) {
  return static_cast<int>(RoundHalfEven(static_cast<long double>(ppi) * value / 96.0L));
}

// Pixels back to whole units: 150 pixels at 144 ppi give 100, and 151 give 101. The fraction is
// lost, so a position read back may differ from the one set.
long double DialogUnits(int value, int32_t ppi) {
  return static_cast<long double>(
      RoundHalfEven(static_cast<long double>(value) / (static_cast<long double>(ppi) / 96.0L)));
}

uint8_t DialogAnchorSides(Anchors a) {
  uint8_t s = 0;
  if (a.Has(AnchorKind::Left)) s |= ui::AnchorSide::Left;
  if (a.Has(AnchorKind::Top)) s |= ui::AnchorSide::Top;
  if (a.Has(AnchorKind::Right)) s |= ui::AnchorSide::Right;
  if (a.Has(AnchorKind::Bottom)) s |= ui::AnchorSide::Bottom;
  return s;
}

DialogFormPeerMaker& DialogFormMaker() {
  // Built on first use, so a maker can be registered even from the static initialisation of
  // another source file.
  static DialogFormPeerMaker maker;
  return maker;
}

}  // namespace

void SetDialogFormPeerMaker(DialogFormPeerMaker maker) {
  DialogFormMaker() = std::move(maker);
}

const DialogFormPeerMaker& GetDialogFormPeerMaker() {
  return DialogFormMaker();
}

// The colour is resolved to plain RGB before its bytes are swapped, since a value such as
// kDialogButtonFace is not an RGB triple itself.
uint32_t DialogWidgetRgb(uint32_t color) {
  const uint32_t c = platform::graphics::ColorToRGB(color);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

ui::WidgetFont DialogWidgetFont(platform::fonts::Font& font) {
  platform::fonts::Font screen;
  foundation::AssignScreenFont(font, screen);
  ui::WidgetFont f;
  f.Name = screen.Name();
  // Heights may be negative, and the widget wants a positive pixel size: -13 gives 13, and 0 is
  // raised to 1.
  f.PixelHeight = std::max(1, std::abs(screen.Height()));
  const platform::fonts::FontStyles style = screen.Style();
  f.Bold = style.Has(platform::fonts::FontStyle::Bold);
  f.Italic = style.Has(platform::fonts::FontStyle::Italic);
  f.Underline = style.Has(platform::fonts::FontStyle::Underline);
  f.StrikeOut = style.Has(platform::fonts::FontStyle::StrikeOut);
  f.Color = DialogWidgetRgb(screen.Color());
  return f;
}

// Runs the work directly only when there is a report whose EnableThreadSafe option is off. A
// control without a report takes the user-interface thread.
void RunDialogWork(Report* report, const std::function<void()>& work) {
  if (report && !report->GetEngineOptions().EnableThreadSafe)
    work();
  else
    platform::threading::RunInUiThread(work);
}

// ---- the control ------------------------------------------------------------

DialogControl::DialogControl(platform::components::Component* owner) : ReportComponent(owner) {
  // A nested control takes the resolution of its owner, a top one that of its page; with any other
  // owner the screen decides.
  if (auto* control = dynamic_cast<DialogControl*>(owner))
    currentPPI_ = control->CurrentPPI();
  else if (auto* page = dynamic_cast<DialogPage*>(owner))
    currentPPI_ = page->CurrentPPI();
  else
    currentPPI_ = foundation::ScreenDPI();
}

DialogControl::~DialogControl() {
  // The children go first, then the control, on the user-interface thread.
  DestroyChildren();
  if (!peer_) return;
  RunDialogWork(GetReport(), [this] {
    // No event reaches this object while the control goes.
    peer_->HookEvents(nullptr);
    peer_->Detach();
    peer_.reset();
  });
}

// The font is stored only while ParentFont is off; otherwise it follows the parent and need not be
// kept.
const ClassInfo& DialogControl::StaticClassInfo() {
  using D = DialogControl;
  static const ClassInfo info(
      u"TrpDialogControl", &ReportComponent::StaticClassInfo(),
      PropertyTable<D>()
          .Set(u"Anchors", AnchorsInfo(), &Component::GetAnchors, &D::SetAnchors)
          .Default(Anchors{AnchorKind::Left, AnchorKind::Top}.Bits())
          .Float(u"Left", &Component::Left, &D::SetLeft)
          .Float(u"Top", &Component::Top, &D::SetTop)
          .Float(u"Width", &Component::Width, &D::SetWidth)
          .Float(u"Height", &Component::Height, &D::SetHeight)
          .Object(u"Font", [](D& c) { return &c.Font(); })
          .Holds(&platform::fonts::Font::StaticClassInfo)
          .StoredWhen([](const D& c) { return !c.ParentFont(); })
          .Integer(u"GroupIndex", &Component::GroupIndex, &Component::SetGroupIndex)
          .Default(0)
          .Boolean(u"ParentFont", &Component::ParentFont, &D::SetParentFont)
          .Default(1)
          .Boolean(u"Enabled", &D::Enabled, &D::SetEnabled)
          .Default(1)
          .String(u"Hint", &D::Hint, &D::SetHint)
          .Boolean(u"ShowHint", &D::ShowHint, &D::SetShowHint)
          .Boolean(u"Visible", &Component::Visible, &D::SetVisible)
          .Default(1)
          .Take());
  return info;
}

// An explicit base name wins. Otherwise the class name loses its first "Trp" and its first
// "Control": "TrpDialogControl" gives "Dialog".
String DialogControl::BaseName() const {
  if (!OwnBaseName().empty()) return OwnBaseName();
  String name = ClassName();
  if (const size_t p = name.find(u"Trp"); p != String::npos) name.erase(p, 3);
  if (const size_t p = name.find(u"Control"); p != String::npos) name.erase(p, 7);
  return name;
}

// A null peer just drops the old one. A new one is hooked first, then placed in its parent, and
// gets its bounds last.
void DialogControl::SetPeer(std::unique_ptr<DialogControlPeer> peer) {
  peer_ = std::move(peer);
  if (!peer_) return;
  RunDialogWork(GetReport(), [this] { peer_->HookEvents(this); });
  ApplyControlParent();
  ApplyControlBounds();
}

void DialogControl::SetFocus() {
  // Only a windowed control takes the focus.
  if (peer_ && peer_->IsWindowed()) peer_->SetFocus();
}

// Passes the value down to all nested controls before storing it. The peer's bounds are not
// recomputed here; the next ApplyControlBounds uses the new value.
void DialogControl::SetCurrentPPI(int32_t ppi) {
  for (int32_t i = 0; i < ObjectCount(); ++i)
    if (auto* c = dynamic_cast<DialogControl*>(ObjectAt(i))) c->SetCurrentPPI(ppi);
  currentPPI_ = ppi;
}

// Colour and enabled state are read from the peer, so without one the model gets the button face
// colour and an enabled control.
void DialogControl::LoadDataToControlModel(CustomWebControlModel& model) {
  model.Left = Left();
  model.Top = Top();
  model.Width = Width();
  model.Height = Height();
  model.SetFont(Font());
  model.Color = Color();
  model.Enabled = Enabled();
  model.Visible = Visible();
}

// ---- bounds and state --------------------------------------------------------

void DialogControl::ApplyControlBounds() {
  // Without a peer the units are simply stored; SetPeer applies them once there is one.
  if (!peer_) return;
  peer_->SetBounds({DialogDevice(Left(), currentPPI_), DialogDevice(Top(), currentPPI_),
                    DialogDevice(Width(), currentPPI_), DialogDevice(Height(), currentPPI_)});
}

void DialogControl::SetLeft(long double value) {
  ReportComponent::SetLeft(value);
  ApplyControlBounds();
  // Comes after the peer has its new bounds. Only a change of position is reported this way, not
  // one of size.
  ControlMoved();
}

void DialogControl::SetTop(long double value) {
  ReportComponent::SetTop(value);
  ApplyControlBounds();
  ControlMoved();
}

void DialogControl::SetWidth(long double value) {
  ReportComponent::SetWidth(value);
  ApplyControlBounds();
}

void DialogControl::SetHeight(long double value) {
  ReportComponent::SetHeight(value);
  ApplyControlBounds();
}

// Asks the peer for where the control really is, which can differ from the stored values; these
// are returned only when there is no peer.
ControlUnitBounds DialogControl::ControlBoundsInUnits() const {
  if (!peer_) return {Left(), Top(), Width(), Height()};
  const ui::Rect r = peer_->Bounds();
  return {DialogUnits(r.Left, currentPPI_), DialogUnits(r.Top, currentPPI_),
          DialogUnits(r.Width, currentPPI_), DialogUnits(r.Height, currentPPI_)};
}

void DialogControl::SetVisible(bool value) {
  ReportComponent::SetVisible(value);
  if (peer_) peer_->SetVisible(value);
}

void DialogControl::SetAnchors(Anchors value) {
  ReportComponent::SetAnchors(value);
  if (peer_) peer_->SetAnchors(DialogAnchorSides(value));
}

void DialogControl::SetParentFont(bool value) {
  ReportComponent::SetParentFont(value);
  if (peer_) peer_->SetParentFont(value);
}

void DialogControl::AfterFontChange() {
  ReportComponent::AfterFontChange();
  if (!peer_) return;
  peer_->SetFont(DialogWidgetFont(Font()));
}

void DialogControl::SetName(const String& name) {
  // Must be worked out before the name changes, as it compares the caption with the old name. A
  // control "Button1" captioned "Button1" takes the new name as caption, but one captioned "Send"
  // keeps its text. While loading, the caption is left alone.
  const bool follows =
      peer_ && peer_->SetsCaptionFromName() && peer_->CaptionText() == Name() && !IsLoading();
  ReportComponent::SetName(name);
  if (follows) peer_->SetCaptionText(Name());
}

void DialogControl::SetParent(Component* parent) {
  ReportComponent::SetParent(parent);
  ApplyControlParent();
}

// The peer is placed first and its window is ensured last, all in one piece of work on the chosen
// thread. A control without a parent reports no move.
void DialogControl::ApplyControlParent() {
  if (!peer_) return;
  RunDialogWork(GetReport(), [this] {
    peer_->PlaceIn(*this);
    if (Parent()) ControlMoved();
    peer_->EnsureWindow();
  });
}

// The text is kept only in the peer: without one it reads as empty and SetCaption has no effect.
String DialogControl::Caption() const {
  return peer_ ? peer_->CaptionText() : String();
}

void DialogControl::SetCaption(const String& caption) {
  if (peer_) peer_->SetCaptionText(caption);
}

uint32_t DialogControl::Color() const {
  return peer_ ? DialogColorOfRgb(peer_->BackColor()) : kDialogButtonFace;
}

void DialogControl::SetColor(uint32_t color) {
  if (peer_) peer_->SetBackColor(DialogWidgetRgb(color));
}

// A control without a peer counts as enabled.
bool DialogControl::Enabled() const {
  return !peer_ || peer_->Enabled();
}

void DialogControl::SetEnabled(bool on) {
  if (peer_) peer_->SetEnabled(on);
}

String DialogControl::Hint() const {
  return peer_ ? peer_->Hint() : String();
}

void DialogControl::SetHint(const String& hint) {
  if (peer_) peer_->SetHint(hint);
}

bool DialogControl::ShowHint() const {
  return peer_ && peer_->ShowHint();
}

void DialogControl::SetShowHint(bool on) {
  if (peer_) peer_->SetShowHint(on);
}

bool DialogControl::TabStop() const {
  // A control without a window answers true, and SetTabStop ignores it.
  if (!peer_ || !peer_->IsWindowed()) return true;
  return peer_->TabStop();
}

void DialogControl::SetTabStop(bool on) {
  if (peer_ && peer_->IsWindowed()) peer_->SetTabStop(on);
}

bool DialogControl::IsAcceptControls() const {
  return peer_ && peer_->AcceptsControls();
}

// Only dialog pages and dialog controls can be parents. A direct child of this control is refused,
// since the two would then be each other's parent.
bool DialogControl::IsAcceptAsChild(Component* parent) const {
  if (!dynamic_cast<DialogPage*>(parent) && !dynamic_cast<DialogControl*>(parent)) return false;
  return parent->Parent() != this;
}

// The question climbs the chain of parent controls and ends with false at the first parent that is
// not a dialog control.
bool DialogControl::IsOwnerDraw() const {
  if (auto* control = dynamic_cast<DialogControl*>(Parent())) return control->IsOwnerDraw();
  return false;
}

void DialogControl::Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                         long double, long double) {
  // A control its owner draws (on a page control's hidden sheet) paints nothing itself.
  if (IsOwnerDraw()) return;
  const auto w = static_cast<int32_t>(RoundHalfEven(scaleX * Width()));
  const auto h = static_cast<int32_t>(RoundHalfEven(scaleY * Height()));
  // An area that rounds to nothing is not drawn, so the bitmap below has at least one pixel each
  // way.
  if (w <= 0 || h <= 0) return;
  // The bitmap starts filled with the button face colour, which stays visible wherever the control
  // paints nothing, and all over when there is no peer.
  const uint32_t face = DialogWidgetRgb(kDialogButtonFace);
  platform::imaging::Bitmap bitmap(
      w, h,
      platform::imaging::MakeArgb(static_cast<uint8_t>(face >> 16), static_cast<uint8_t>(face >> 8),
                                  static_cast<uint8_t>(face)));
  if (peer_) {
    // The control paints itself at (0, 0) of the bitmap.
    const ui::Snapshot shot = peer_->Grab();
    // Pixels are copied one to one, without scaling, so both sizes limit the loop: a snapshot 100
    // wide in a bitmap 150 wide leaves columns 100 to 149 in the face colour. Fully transparent
    // pixels are skipped and the others made opaque.
    for (int32_t y = 0; y < std::min(h, shot.Height); ++y)
      for (int32_t x = 0; x < std::min(w, shot.Width); ++x)
        if ((shot.Pixel(x, y) >> 24) != 0) bitmap.SetPixel(x, y, shot.Pixel(x, y) | 0xFF000000u);
  }
  const auto left = static_cast<int32_t>(RoundHalfEven(scaleX * AbsLeft()));
  const auto top = static_cast<int32_t>(RoundHalfEven(scaleY * AbsTop()));
  canvas.StretchBitmap({left, top, left + w, top + h}, bitmap);
}

// ---- event forwarding ----------------------------------------------------------

void DialogControl::ForwardClick() {
  // Without a report there is nothing to run the handler, and the event is dropped.
  if (Report* report = GetReport()) report->DoNotifyEvent(this, OnClick, true);
}

void DialogControl::ForwardDblClick() {
  if (Report* report = GetReport()) report->DoNotifyEvent(this, OnDblClick, true);
}

void DialogControl::ForwardEnter() {
  if (Report* report = GetReport()) report->DoNotifyEvent(this, OnEnter, true);
}

void DialogControl::ForwardExit() {
  if (Report* report = GetReport()) report->DoNotifyEvent(this, OnExit, true);
}

// The handler gets sender, key and shift state in one array and may replace the key there. The
// second element is then read back into key, so a handler that stores 0 hands 0 to the caller. A
// value that is no number leaves key unchanged.
void RunDialogKeyEvent(Report* report, platform::components::Object* sender, const String& handler,
                       uint16_t& key, uint8_t shift) {
  if (!report || handler.empty()) return;
  core::Variant params = core::Variant::FromArray(
      {script::ValueOfObject(sender), core::Variant::FromWord(key), core::Variant(int32_t{shift})});
  report->DoParamEvent(handler, params, true);
  int64_t back = 0;
  if (params.IsArray() && params.AsArray().size() > 1 && params.AsArray()[1].TryAsInt64(back))
    key = static_cast<uint16_t>(back);
}

// The character travels as a one-letter string. Of the text that comes back only the first
// character counts: "ab" gives "a", and an empty text gives 0.
void RunDialogKeyPress(Report* report, platform::components::Object* sender, const String& handler,
                       char16_t& key) {
  if (!report || handler.empty()) return;
  core::Variant params =
      core::Variant::FromArray({script::ValueOfObject(sender), core::Variant(String(1, key))});
  report->DoParamEvent(handler, params, true);
  // When the handler leaves no second element, the key stays as it was.
  if (!params.IsArray() || params.AsArray().size() < 2) return;
  const String text = core::VariantToText(params.AsArray()[1]);
  key = text.empty() ? char16_t{0} : text[0];
}

void DialogControl::ForwardKeyEvent(const String& handler, uint16_t& key, uint8_t shift) {
  RunDialogKeyEvent(GetReport(), this, handler, key, shift);
}

void DialogControl::ForwardKeyDown(uint16_t& key, uint8_t shift) {
  ForwardKeyEvent(OnKeyDown, key, shift);
}

void DialogControl::ForwardKeyUp(uint16_t& key, uint8_t shift) {
  ForwardKeyEvent(OnKeyUp, key, shift);
}

void DialogControl::ForwardKeyPress(char16_t& key) {
  RunDialogKeyPress(GetReport(), this, OnKeyPress, key);
}

// Nothing is read back from the parameters, unlike with the key events.
void DialogControl::ForwardMouseButtonEvent(const String& handler, ui::MouseButton button,
                                            uint8_t shift, int x, int y) {
  Report* report = GetReport();
  if (!report) return;
  core::Variant params = core::Variant::FromArray(
      {script::ValueOfObject(this), core::Variant(static_cast<int32_t>(button)),
       core::Variant(int32_t{shift}), core::Variant(int32_t{x}), core::Variant(int32_t{y})});
  report->DoParamEvent(handler, params, true);
}

void DialogControl::ForwardMouseDown(ui::MouseButton button, uint8_t shift, int x, int y) {
  ForwardMouseButtonEvent(OnMouseDown, button, shift, x, y);
}

void DialogControl::ForwardMouseUp(ui::MouseButton button, uint8_t shift, int x, int y) {
  ForwardMouseButtonEvent(OnMouseUp, button, shift, x, y);
}

void DialogControl::ForwardMouseMove(uint8_t shift, int x, int y) {
  Report* report = GetReport();
  if (!report) return;
  // With hints on, the part of the hint after the first bar becomes the report's progress message:
  // "Save|Writes the file" shows "Writes the file", and a hint without a bar is shown whole. An
  // empty hint leaves the message as it is. This happens before the handler runs.
  if (peer_ && peer_->ShowHint()) {
    const String hint = peer_->Hint();
    if (!hint.empty()) {
      const size_t bar = hint.find(u'|');
      report->SetProgressMessage(bar == String::npos ? hint : hint.substr(bar + 1), true);
    }
  }
  core::Variant params =
      core::Variant::FromArray({script::ValueOfObject(this), core::Variant(int32_t{shift}),
                                core::Variant(int32_t{x}), core::Variant(int32_t{y})});
  report->DoParamEvent(OnMouseMove, params, true);
}

}  // namespace qv::report
