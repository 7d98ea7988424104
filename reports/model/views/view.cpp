// The view base: properties, drawing into device pixels, data expansion, prepared-page
// attributes and vector capture; the stretching base; text objects.
#include "reports/model/views/view.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/canvas_image.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/text_functions.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/styles/styles.h"
#include "reports/model/template/expression_cache.h"
#include "reports/model/template/report.h"
#include "reports/model/tree/component_interfaces.h"
#include "reports/model/tree/type_casts.h"
#include "reports/model/views/data_links.h"

namespace qv::report {

using platform::components::PropertyTable;
namespace pc = platform::components;
namespace pg = platform::graphics;

namespace {

// Ties round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; the edges, frame widths and
// metafile sizes below go through here so that they round alike.
int32_t ViewRound(long double v) {
  return static_cast<int32_t>(RoundHalfEven(v));
}

const pc::EnumInfo& ShiftModeInfo() {
  static const pc::EnumInfo info{u"TrpShiftMode",
                                 {u"smDontShift", u"smAlways", u"smWhenOverlapped"}};
  return info;
}

const pc::EnumInfo& VisibilitiesInfo() {
  static const pc::EnumInfo info{u"TrpVisibilityTypes", {u"vsPreview", u"vsExport", u"vsPrint"}};
  return info;
}

const pc::EnumInfo& StretchModeInfo() {
  static const pc::EnumInfo info{
      u"TrpStretchMode", {u"smDontStretch", u"smActualHeight", u"smMaxHeight", u"smPartMaxHeight"}};
  return info;
}

// The text a hyperlink value takes for a string result of a detail link: a string
// literal of the report's script language, quoted by that language's own rules.
String ViewQuoteLiteral(StringView language, const String& text) {
  // An empty language name is treated like the first one: single quotes around the text, with
  // inner single quotes doubled, so it's becomes 'it''s'.
  String out;
  if (platform::text::EqualsIgnoreCase(language, u"DiraruRizazu") || language.empty()) {
    out = u"'";
    for (char16_t c : text) {
      out += c;
      if (c == u'\'') out += c;
    }
    return out + u"'";
  }
  out = u"\"";
  // This language also doubles the delimiter, here the double quote: a"b becomes "a""b", and
  // backslashes pass through unchanged.
  if (platform::text::EqualsIgnoreCase(language, u"RurazAzazoz")) {
    for (char16_t c : text) {
      out += c;
      if (c == u'"') out += c;
    }
    return out + u"\"";
  }
  // Any other language gets backslash escapes. The backslash itself has to be escaped too, or one
  // at the end of the text would swallow the closing quote.
  for (char16_t c : text) {
    if (c == u'"' || c == u'\\') out += u'\\';
    out += c;
  }
  return out + u"\"";
}

}  // namespace

// Paints a checkerboard of single pixels in one colour, leaving the pixels between untouched so
// that the content beneath shows through. Right and Bottom are exclusive, and an empty or inverted
// rectangle paints nothing.
void PatternedRectFill(pg::Canvas& canvas, const core::Rect& r, uint32_t color) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  pg::MaskBitmap mask(r.Width(), r.Height());
  // The starting column depends on the rectangle's origin, which ties the pattern to canvas
  // coordinates: a pixel is set when its canvas x and y have the same parity. With Left 3 and Top
  // 4, row 0 starts at column 1, which is canvas pixel (4, 4). Adjoining rectangles therefore
  // continue one pattern without a seam.
  for (int32_t y = 0; y < mask.Height; ++y)
    for (int32_t x = (r.Left + r.Top + y) & 1; x < mask.Width; x += 2) mask.Set(x, y);
  canvas.PaintMask(mask, r.Left, r.Top, color);
}

String QuoteScriptString(StringView language, const String& text) {
  return ViewQuoteLiteral(language, text);
}

const pc::EnumInfo& AlignInfo() {
  static const pc::EnumInfo info{u"TrpAlign",
                                 {u"baNone", u"baLeft", u"baRight", u"baCenter", u"baWidth",
                                  u"baBottom", u"baClient", u"baHidden"}};
  return info;
}

View::View(pc::Component* owner) : ReportComponent(owner) {
  SetRfComponentStyle(RfComponentStyle().Include(ComponentStyleFlag::DefaultDiff));
}

View::~View() = default;

// The table is built on the first call and shared by all views. Visibility defaults to 7, the
// three bits for preview, export and print together, and ShiftMode defaults to Always rather than
// to zero.
const ClassInfo& View::StaticClassInfo() {
  static const ClassInfo info(
      u"TrpView", &ReportComponent::StaticClassInfo(),
      PropertyTable<View>()
          .Set(u"Anchors", AnchorsInfo(), &Component::GetAnchors, &Component::SetAnchors)
          .Default(Anchors{AnchorKind::Left, AnchorKind::Top}.Bits())
          .Boolean(u"AllowMirrorMode", &Component::AllowMirrorMode, &Component::SetAllowMirrorMode)
          .Default(0)
          .Enumeration(u"Align", AlignInfo(), &View::GetAlign, &View::SetAlign)
          .Default(0)
          .Boolean(u"AllowVectorExport", &View::AllowVectorExport, &View::SetAllowVectorExport)
          .Boolean(u"Printable", &View::Printable, &View::SetPrintable)
          .NotStored()
          .Enumeration(u"ShiftMode", ShiftModeInfo(), &View::GetShiftMode, &View::SetShiftMode)
          .Default(static_cast<int64_t>(ShiftMode::Always))
          .Float(u"Left", &Component::Left, &Component::SetLeft)
          .StoredWhen(&Component::IsLeftStored)
          .Float(u"Top", &Component::Top, &Component::SetTop)
          .StoredWhen(&Component::IsTopStored)
          .Float(u"Width", &Component::Width, &Component::SetWidth)
          .StoredWhen(&Component::IsWidthStored)
          .Float(u"Height", &Component::Height, &Component::SetHeight)
          .StoredWhen(&Component::IsHeightStored)
          .Integer(u"GroupIndex", &Component::GroupIndex, &Component::SetGroupIndex)
          .Default(0)
          .Set(u"Editable", EditableRightsInfo(), &Component::Editable, &Component::SetEditable)
          .Default(0)
          .Set(u"Restrictions", RestrictionsInfo(), &Component::GetRestrictions,
               &Component::SetRestrictions)
          .Default(0)
          .Boolean(u"Visible", &Component::Visible, &Component::SetVisible)
          .Default(1)
          .String(u"OnAfterData", &ReportComponent::OnAfterData, &ReportComponent::SetOnAfterData)
          .String(u"OnAfterPrint", &ReportComponent::OnAfterPrint,
                  &ReportComponent::SetOnAfterPrint)
          .String(u"OnBeforePrint", &ReportComponent::OnBeforePrint,
                  &ReportComponent::SetOnBeforePrint)
          .String(u"OnContentChanged", &ReportComponent::OnContentChanged,
                  &ReportComponent::SetOnContentChanged)
          .String(u"OnMouseEnter", &View::OnMouseEnter, &View::SetOnMouseEnter)
          .String(u"OnMouseLeave", &View::OnMouseLeave, &View::SetOnMouseLeave)
          .String(u"OnMouseDown", &View::OnMouseDown, &View::SetOnMouseDown)
          .String(u"OnMouseMove", &View::OnMouseMove, &View::SetOnMouseMove)
          .String(u"OnMouseUp", &View::OnMouseUp, &View::SetOnMouseUp)
          .String(u"OnPreviewClick", &ReportComponent::OnPreviewClick,
                  &ReportComponent::SetOnPreviewClick)
          .String(u"OnPreviewDblClick", &ReportComponent::OnPreviewDblClick,
                  &ReportComponent::SetOnPreviewDblClick)
          .Object(u"Hyperlink", [](View& v) -> pc::Persistent* { return &v.GetHyperlink(); })
          .String(u"Hint", &View::Hint, &View::SetHint)
          .Boolean(u"ShowHint", &View::ShowHint, &View::SetShowHint)
          .Default(0)
          .Set(u"Visibility", VisibilitiesInfo(), &View::Visibility, &View::SetVisibility)
          .Default(7)
          .Take());
  return info;
}

// The type is switched first because Assign copies into the existing fill object, which must
// already be of the matching class. Passing the view's own fill works, since an equal type does
// not replace the object.
void View::SetFill(const CustomFill& fill) {
  SetFillType(report::GetFillType(&fill));
  fill_.Get().Assign(fill);
}

// Setting the current type again keeps the fill with its settings; a different type replaces the
// fill object, so references taken from the old one must not be kept.
void View::SetFillType(report::FillType type) {
  if (type == GetFillType()) return;
  fill_.Reset(type);
}

// Fills that are neither brush, gradient nor glass have no single colour and report kClNone.
uint32_t View::Color() const {
  if (const auto* b = CastOnceAType<const BrushFill>(&fill_.Get())) return b->BackColor;
  if (const auto* g = CastOnceAType<const GradientFill>(&fill_.Get())) return g->GetColor();
  if (const auto* g = CastOnceAType<const GlassFill>(&fill_.Get())) return g->Color;
  return kClNone;
}

// Only brush and glass fills take the colour. A gradient is left as it is, although Color can read
// one from it.
void View::SetColor(uint32_t color) {
  if (auto* b = CastOnceAType<BrushFill>(&fill_.Get())) b->BackColor = color;
  if (auto* g = CastOnceAType<GlassFill>(&fill_.Get())) g->Color = color;
}

// A fill that is not a brush reports Clear, and the setter ignores such fills instead of
// converting them.
BrushStyle View::GetBrushStyle() const {
  const auto* b = CastOnceAType<const BrushFill>(&fill_.Get());
  return b ? b->Style : BrushStyle::Clear;
}

void View::SetBrushStyle(BrushStyle style) {
  if (auto* b = CastOnceAType<BrushFill>(&fill_.Get())) b->Style = style;
}

void View::SetProcessing(const ObjectProcessing& processing) {
  processing_.Assign(processing);
}

// The view does not own the data set. It registers for the free notification so that Notification
// can drop the pointer, and the old registration is withdrawn before the pointer is overwritten.
// The early return avoids a needless removal and renewed registration.
void View::SetDataSet(DataSet* dataSet) {
  if (dataSet_ == dataSet) return;
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->FreeNotification(this);
}

// A linked data set supplies its current name, so a rename is followed; the stored text serves
// only while no data set is linked.
String View::DataSetName() const {
  return dataSet_ ? dataSet_->UserName() : texts_.Get(kDataSetNameText);
}

// The name is stored before the lookup, so DataSetName can still return it when no data set is
// found.
void View::SetDataSetName(const String& name) {
  texts_.Set(kDataSetNameText, name);
  SetDataSet(FindDataSet(dataSet_, name));
}

void View::Notification(pc::Component* component, pc::Operation operation) {
  ReportComponent::Notification(component, operation);
  // Without this the view would keep a dangling pointer after the data set is destroyed.
  if (operation == pc::Operation::Remove && component == dataSet_) dataSet_ = nullptr;
}

// The first character selects the kind of link: @12 becomes page number 12, #top becomes the
// anchor top, and anything else is kept whole as a URL. The page text is cut to 255 characters. An
// empty value leaves the present link unchanged rather than clearing it.
void View::SetURL(const String& value) {
  if (value.empty()) return;
  if (value[0] == u'@') {
    hyperlink_.Kind = HyperlinkKind::PageNumber;
    hyperlink_.Value = value.substr(1, 255);
  } else if (value[0] == u'#') {
    hyperlink_.Kind = HyperlinkKind::Anchor;
    hyperlink_.Value = value.substr(1);
  } else {
    hyperlink_.Kind = HyperlinkKind::URL;
    hyperlink_.Value = value;
  }
}

// The name is kept even without a report or a matching style; in both cases the appearance stays
// as it was.
void View::SetStyle(const String& name) {
  style_ = name;
  if (Report* report = GetReport()) ApplyStyle(report->GetStyles().Find(name));
}

// Copies only the parts that the style's Apply flags select, and accepts null as nothing to apply.
void View::ApplyStyle(StyleItem* style) {
  if (!style) return;
  if (style->ApplyFill) SetFill(style->GetFill());
  if (style->ApplyFont) SetFont(style->GetFont());
  if (style->ApplyFrame) frame_.Assign(style->GetFrame());
}

// Unlike ApplyStyle, this copies fill, font and frame without consulting the Apply flags.
void View::AssignToStyle(StyleItem* style) {
  if (!style) return;
  style->SetFill(fill_.Get());
  style->SetFont(Font());
  style->SetFrame(frame_);
}

// Binding to null unlinks the data set but leaves the stored name in place, so DataSetName then
// returns that earlier text. The third argument is not used here.
void View::ApplyDataBinding(DataSet* dataSet, const String& dataField, const String&) {
  SetDataSet(dataSet);
  if (dataSet) texts_.Set(kDataSetNameText, dataSet->UserName());
  texts_.Set(kDataFieldText, dataField);
}

// Bit 1 of the flags permits moving a bottom-aligned view: with bottom 100 and height 30 the top
// becomes 70. The result tells the caller whether the view was adjusted.
bool View::AlignToBottom(int32_t flags, long double bottom) {
  if ((flags & 1) != 0 && align_ == Align::Bottom) {
    SetTop(bottom - Height());
    return true;
  }
  return false;
}

bool View::IsPostProcessAllowed() const {
  return processing_.ProcessAt != ProcessAtMode::Default;
}

long double View::ShadowSize() const {
  return frame_.DropShadow() ? frame_.ShadowWidth() : 0;
}

void View::PrepareDraw(pg::Canvas& canvas, long double scaleX, long double scaleY,
                       long double offsetX, long double offsetY) {
  PrepareGeometry(&canvas, scaleX, scaleY, offsetX, offsetY);
}

// Computes the pixel box that the drawing methods read, so it must run before them and again
// whenever scale, offset or bounds change. The canvas may be null when only the geometry is
// wanted; RenderBackground and RenderFrame then draw nothing.
void View::PrepareGeometry(pg::Canvas* canvas, long double scaleX, long double scaleY,
                           long double offsetX, long double offsetY) {
  canvas_ = canvas;
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  offsetX_ = offsetX;
  offsetY_ = offsetY;
  // Both edges are rounded from absolute positions instead of adding a rounded width, so
  // neighbouring views that share an edge meet on the same pixel. At scale 1.5 and offset 0, left
  // 10 and width 21 give 15 and 46 (46.5 rounded to even), hence a pixel width of 31.
  x_ = ViewRound(offsetX + scaleX * AbsLeft());
  y_ = ViewRound(offsetY + scaleY * AbsTop());
  x1_ = ViewRound(offsetX + scaleX * (AbsLeft() + Width()));
  y1_ = ViewRound(offsetY + scaleY * (AbsTop() + Height()));
  // The shadow lies inside the view's bounds, so the box for fill and frame shrinks at the right
  // and bottom to leave room for it.
  if (frame_.DropShadow()) {
    x1_ -= ViewRound(frame_.ShadowWidth() * scaleX);
    y1_ -= ViewRound(frame_.ShadowWidth() * scaleY);
  }
  // Taken after the shadow is removed, so these are the sizes of the framed box, not of the whole
  // view.
  dx_ = x1_ - x_;
  dy_ = y1_ - y_;
  frameWidth_ = ViewRound(frame_.Width() * scaleX);
}

void View::RenderBackground() {
  // While capturing to a metafile the fill is painted only if the caller asked for it.
  if (!canvas_ || (drawingToMetafile_ && !drawFillToMetafile_)) return;
  const long double w = frame_.Width() * scaleX_, h = frame_.Width() * scaleY_;
  const FrameTypes typ = frame_.Typ();
  int32_t l = x_, t = y_, r = x1_, b = y1_;
  // The frame line is centred on the edge, so the fill grows by half its width on each side that
  // has a line. An odd width puts its spare pixel at the right and bottom: a width of 3 extends
  // the left by 2 and the right by 3, a width of 1 by 0 and 1.
  if (typ.Has(FrameType::Left)) l -= ViewRound(w / 2);
  if (typ.Has(FrameType::Top)) t -= ViewRound(h / 2);
  if (typ.Has(FrameType::Right)) r += ViewRound(w / 2) + ViewRound(w) % 2;
  if (typ.Has(FrameType::Bottom)) b += ViewRound(h / 2) + ViewRound(h) % 2;
  fill_.Get().Draw(*canvas_, l, t, r, b, scaleX_, scaleY_);
}

void View::RenderFrame() {
  if (!canvas_) return;
  // The frame is left out of a metafile capture, but the custom editors below are still called
  // when a manager is registered.
  if (!drawingToMetafile_) frame_.Draw(*canvas_, x_, y_, x1_, y1_, scaleX_, scaleY_);
  if (IComponentEditorsManager* editors = ComponentEditors())
    editors->DrawCustomEditor(*canvas_, PixelRect());
}

void View::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY, long double offsetX,
                long double offsetY) {
  // This must come first, since the steps after it use the canvas and pixel box it stores. The
  // background goes before the frame so that it cannot cover the lines.
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  RenderBackground();
  // In the designer, a view on an ordinary page whose frame lacks a side gets corner marks so that
  // its extent stays visible. The value 15 means all four sides are present, which makes the marks
  // needless.
  if (IsDesigning() && !dynamic_cast<DataPage*>(GetPage()) && frame_.Typ().Bits() != 15) {
    canvas.SetPen(pg::Pen{});
    // The dx and dy signs point into the view, so one routine draws all four corners: 3 pixels
    // along the vertical edge and 4 along the horizontal one.
    auto corner = [&](int32_t x, int32_t y, int32_t dx, int32_t dy) {
      canvas.MoveTo(x, y + 3 * dy);
      canvas.LineTo(x, y);
      canvas.LineTo(x + 4 * dx, y);
    };
    corner(x_, y_, 1, 1);
    corner(x1_, y_, -1, 1);
    corner(x_, y1_, 1, -1);
    corner(x1_, y1_, -1, -1);
  }
  RenderFrame();
}

// Sets no clip region itself. DrawAsVectorGraphic goes through this method, so it also determines
// what a metafile capture contains.
void View::DrawClipped(pg::Canvas& canvas, long double scaleX, long double scaleY,
                       long double offsetX, long double offsetY) {
  Draw(canvas, scaleX, scaleY, offsetX, offsetY);
}

void View::DrawThickLine(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t w) {
  if (canvas_) report::DrawThickLine(*canvas_, x, y, x1, y1, w);
}

// Prepares the geometry itself, so it does not depend on an earlier Draw. The colour argument is
// ignored; the colours are fixed here.
void View::DrawHighlight(pg::Canvas& canvas, long double scaleX, long double scaleY,
                         long double offsetX, long double offsetY, uint32_t) {
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  if (IsDesigning()) {
    canvas.SetPen(pg::Pen{0x0000FF, 1, pg::PenStyle::Dash});
    canvas.GetBrush().Style = BrushStyle::Clear;
    canvas.Rectangle(x_, y_, x1_, y1_);
  } else {
    // The pattern is inset by a pixel so that the view's outline stays visible.
    PatternedRectFill(canvas, {x_ + 1, y_ + 1, x1_ - 1, y1_ - 1}, 0xF0CAA6);
  }
  Report* report = GetReport();
  if (report && report->Designer()) {
    // The marker is a square at the top right, sized by the shorter side. A box 100 by 20 pixels
    // gives side 20, so the square runs from 18 to 2 pixels left of the right edge and from 2 to
    // 18 pixels below the top.
    const int32_t side = std::min(dx_, dy_);
    canvas.SetPen(pg::Pen{0x808080, 1, pg::PenStyle::Dot});
    canvas.SetBrush({0xFFFFFF, BrushStyle::Solid});
    canvas.Rectangle(x1_ - side + 2, y_ + 2, x1_ - 2, y_ + side - 2);
    // Zero means that the view has no index, and the square stays empty.
    if (IndexTag() != 0) {
      canvas.SetFont(canvas.Font(), 0x0000FF);
      canvas.SetBackgroundMode(pg::BackgroundMode::Transparent);
      canvas.TextOut(x1_ - side + 3, y_ + 3, core::IntToStr(IndexTag()));
    }
  }
}

// Uses the pixel box left by the last geometry preparation, so the view must have been drawn or
// prepared at the same scale first. The outline is a temporary frame, which leaves the view's own
// frame settings untouched.
void View::Highlighting(pg::Canvas& canvas, uint32_t color) {
  report::Frame temporary;
  temporary.SetTyp(FrameTypes::FromBits(15));
  temporary.SetWidth(1);
  temporary.SetColor(color + 0x202020);
  temporary.Draw(canvas, x_, y_, x1_, y1_, scaleX_, scaleY_);
  // The added pixel brings the right and bottom edges into the pattern, because PatternedRectFill
  // excludes them.
  PatternedRectFill(canvas, {x_, y_, x1_ + 1, y1_ + 1}, color);
}

// GetData expands the tag and link value in place, so their template texts are saved here and
// AfterPrint puts them back. Without that pair the next record would start from the previous
// record's values instead of the expressions.
void View::BeforePrint() {
  ReportComponent::BeforePrint();
  texts_.Set(kSavedTagStrText, TagStr());
  texts_.Set(kSavedLinkValueText, hyperlink_.Value);
  if (Report* report = GetReport()) report->SetSelfValue(this);
}

// Needs a preceding BeforePrint, whose saved texts it restores unconditionally. The base class is
// called last, mirroring BeforePrint, where it is called first.
void View::AfterPrint() {
  texts_.Set(kTagStrText, texts_.Get(kSavedTagStrText));
  hyperlink_.Value = texts_.Get(kSavedLinkValueText);
  ReportComponent::AfterPrint();
}

// Replaces each bracketed expression with its calculated value, from left to right; without a
// report the text comes back unchanged. With raiseErrors false, a script error ends the work
// quietly: values already inserted stay, and the failing expression and everything after it remain
// as written.
String View::ExpandExpressions(const String& text, bool raiseErrors) {
  Report* report = GetReport();
  if (!report) return text;
  String out = text;
  int32_t pos = 0;
  while (pos < static_cast<int32_t>(out.size())) {
    if (out[static_cast<size_t>(pos)] != u'[') {
      ++pos;
      continue;
    }
    String expression;
    int32_t start = pos, end = pos;
    foundation::GetBracketedText(out, u"[", u"]", expression, end, start);
    if (end <= start) break;  // no closing bracket
    String value;
    // The count shows whether this calculation logged an error. Only then is the message removed,
    // so that a suppressed failure leaves no new entry in the report's error list.
    const int32_t errorsBefore = report->Errors().Count();
    try {
      value = core::VariantToText(report->Calc(expression));
    } catch (const ReportScriptError& e) {
      if (raiseErrors) throw;
      if (report->Errors().Count() > errorsBefore) {
        const int32_t at = report->Errors().IndexOf(e.Message());
        if (at >= 0) report->Errors().Delete(at);
      }
      break;
    }
    // Both positions are inclusive, hence the added 1. In Page [N]! they are 5 and 7, so three
    // characters are replaced; with N equal to 12 the scan goes on at position 7.
    out.replace(static_cast<size_t>(start), static_cast<size_t>(end - start + 1), value);
    // Continuing after the inserted value keeps brackets inside it from being calculated as
    // expressions.
    pos = start + static_cast<int32_t>(value.size());
  }
  return out;
}

// Expands each piece of a text split at the values separator, or the whole text.
String View::ExpandPieces(const String& text, bool raiseErrors) {
  // Pieces are expanded separately, so an unclosed bracket stops only its own piece. An empty
  // split result means that the text is handled as a whole.
  const std::vector<String> pieces = SplitLinkValues(text, hyperlink_.ValuesSeparator);
  if (pieces.empty()) return ExpandExpressions(text, raiseErrors);
  String out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += hyperlink_.ValuesSeparator;
    out += ExpandExpressions(pieces[i], raiseErrors);
  }
  return out;
}

// Turns the template texts into the current record's values. It overwrites them, so it belongs
// between BeforePrint and AfterPrint.
void View::GetData() {
  Report* report = GetReport();
  // Makes this view the report's self value before any expression below is calculated.
  if (report) report->SetSelfValue(this);
  if (TagStr().find(u'[') != String::npos) SetTagStr(ExpandExpressions(TagStr(), true));
  // A hint that is not shown is not calculated, and an error in a shown one is suppressed, whereas
  // errors in the tag and link are passed on.
  if (showHint_ && Hint().find(u'[') != String::npos) SetHint(ExpandExpressions(Hint(), false));
  report::Hyperlink& link = hyperlink_;
  if (link.Value.find(u'[') != String::npos) link.Value = ExpandPieces(link.Value, true);
  // A link expression takes precedence: its result replaces the value expanded just above. Its
  // pieces are calculated directly and so need no brackets.
  if (!link.Expression.empty() && report) {
    std::vector<String> pieces = SplitLinkValues(link.Expression, link.ValuesSeparator);
    if (pieces.empty()) pieces.push_back(link.Expression);
    String value;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const core::Variant result = report->Calc(pieces[i]);
      String text = core::VariantToText(result);
      // Text results are quoted for links other than URLs, while numbers stay bare. With a
      // semicolon as separator, the results 5 and Ann become 5;'Ann' in a language that uses
      // single quotes.
      if (link.Kind != HyperlinkKind::URL && result.IsText())
        text = QuoteScriptString(report->ScriptLanguage(), text);
      if (i > 0) value += link.ValuesSeparator;
      value += text;
    }
    link.Value = value;
  }
  if (auto* object = CastOnceAType<IDataLinkObject>(this)) {
    String dataLink = object->GetDataLink(DataLinkLoadMethod::OnGetData);
    if (!dataLink.empty() && object->IsExpressionDataLink()) {
      dataLink = ExpandExpressions(dataLink, true);
      // The old content is cleared before loading, and also when the expression expands to
      // nothing, so a record without a link does not show the previous record's content.
      object->ClearDataLinkContent();
    }
    if (!dataLink.empty()) DataLinkProtocols::Instance().LoadToObject(dataLink, object);
  }
}

// Writes only what differs from the dictionary object. If that object is not a view, the base
// class's differences are all there is to report.
String View::Diff(Component* dictionaryObject) {
  String out = ReportComponent::Diff(dictionaryObject);
  auto* d = CastOnceAType<View>(dictionaryObject);
  if (!d) return out;
  if (align_ != d->align_) AppendDiff(out, u"Align", core::IntToStr(static_cast<int32_t>(align_)));
  out += frame_.Diff(d->frame_);
  if (cursor_ != d->cursor_) AppendDiff(out, u"Cursor", core::IntToStr(cursor_));
  if (visibility_ != d->visibility_)
    AppendDiff(out, u"Visibility", core::IntToStr(static_cast<int32_t>(visibility_.Bits())));
  // The tag is free text and is escaped so that its characters cannot break the XML attribute.
  if (TagStr() != d->TagStr()) AppendDiff(out, u"TagStr", foundation::XMLEscape(TagStr()));
  // The type is written ahead of the fill's own attributes, so a reader applying them in order has
  // the right kind of fill before setting its members.
  if (GetFillType() != d->GetFillType())
    AppendDiff(out, u"FillType", core::IntToStr(static_cast<int32_t>(GetFillType())));
  out += fill_.Get().Diff(&d->fill_.Get(), u"Fill");
  out += hyperlink_.Diff(d->hyperlink_, u"Hyperlink");
  if (Editable() != d->Editable())
    AppendDiff(out, u"Editable", core::IntToStr(static_cast<int32_t>(Editable().Bits())));
  return out;
}

void View::AssignApperence(Component* source) {
  ReportComponent::AssignApperence(source);
  if (auto* v = CastOnceAType<View>(source)) {
    frame_.Assign(v->frame_);
    SetFill(v->fill_.Get());
  }
}

void View::MirrorContent(MirrorControlModes modes) {
  // Only the frame is mirrored here, its sides swapping places per axis; the base class handles
  // the rest first.
  ReportComponent::MirrorContent(modes);
  if (modes.Has(MirrorControlMode::RTLAppearance)) frame_.SwapLeftRight();
  if (modes.Has(MirrorControlMode::BTTAppearance)) frame_.SwapTopBottom();
}

pg::EmfMetafile View::GetVectorGraphic(bool drawFill) {
  return GetVectorGraphic(drawFill, 1, 1);
}

namespace {

// The real bounds' reach beyond the view's width and height, as whole pixels.
core::Point VectorGraphicExtra(View& view) {
  // If the real bounds cannot be determined, the capture goes on with the view's plain size
  // instead of failing.
  try {
    const foundation::RectF real = view.GetRealBounds();
    return {ViewRound((real.Right - real.Left) - view.Width()),
            ViewRound((real.Bottom - real.Top) - view.Height())};
  } catch (...) {
    return {0, 0};
  }
}

}  // namespace

core::Size View::VectorGraphicSize(long double scaleX, long double scaleY) {
  // The screen scale: tests and headless hosts run at 96 pixels per inch, where it is 1.
  const long double screenX = 1, screenY = 1;
  // Content reaching beyond the view enlarges the picture: width 100 with 6 extra pixels at scale
  // 2 gives 212 plus the margin. The minimum of 1 keeps an empty view from producing a picture of
  // size zero.
  const core::Point extra = VectorGraphicExtra(*this);
  return {std::max(1, GetMetafileMargin() + ViewRound((extra.X + Width()) * screenX * scaleX)),
          std::max(1, GetMetafileMargin() + ViewRound((extra.Y + Height()) * screenY * scaleY))};
}

void View::DrawAsVectorGraphic(pg::Canvas& canvas, bool drawFill, long double scaleX,
                               long double scaleY, long double unitsX, long double unitsY) {
  const core::Point extra = VectorGraphicExtra(*this);
  // These flags make RenderFrame skip the frame and RenderBackground obey drawFill.
  drawingToMetafile_ = true;
  drawFillToMetafile_ = drawFill;
  // The guard resets the flags even when drawing throws; otherwise later drawing on screen would
  // lack its frame and background.
  struct MetafileFlagsScope {
    View& view;
    ~MetafileFlagsScope() { view.drawingToMetafile_ = view.drawFillToMetafile_ = false; }
  } scope{*this};
  // The offset cancels the view's page position and centres the extra reach. With AbsLeft 40,
  // extra 6 and scale 2 it is 2 * (3 - 40) = -74, which puts the left edge at 80 - 74 = 6 pixels.
  // The halving is an integer division, so an extra of 5 counts as 2.
  DrawClipped(canvas, scaleX * unitsX, scaleY * unitsY, unitsX * scaleX * (extra.X / 2 - AbsLeft()),
              unitsY * scaleY * (extra.Y / 2 - AbsTop()));
}

pg::EmfMetafile View::GetVectorGraphic(bool drawFill, long double scaleX, long double scaleY) {
  // The canvas needs its size at creation, so the size is worked out before anything is drawn.
  const core::Size size = VectorGraphicSize(scaleX, scaleY);
  String description = platform::text::ToUpper(ClassName());
  pg::EmfCanvas canvas(size.Width, size.Height, description);
  DrawAsVectorGraphic(canvas, drawFill, scaleX, scaleY, 1, 1);
  return canvas.Finish();
}

// ---- styled and stretching views

const ClassInfo& StyledView::StaticClassInfo() {
  static const ClassInfo info(u"TrpStyledView", &View::StaticClassInfo(), {});
  return info;
}

Stretcheable::Stretcheable(pc::Component* owner) : StyledView(owner) {}
Stretcheable::~Stretcheable() = default;

const ClassInfo& Stretcheable::StaticClassInfo() {
  using S = Stretcheable;
  static const ClassInfo info(
      u"TrpStretcheable", &StyledView::StaticClassInfo(),
      PropertyTable<S>()
          .Enumeration(u"StretchMode", StretchModeInfo(), &S::GetStretchMode, &S::SetStretchMode)
          .Default(0)
          .Boolean(u"CanShrink", &S::CanShrink, &S::SetCanShrink)
          .Default(0)
          .Take());
  return info;
}

// Created on first use, so views that never scale their content carry no options object. The view
// owns it, and the reference stays valid as long as that object does.
ContentScaleOptions& Stretcheable::GetContentScaleOptions() {
  if (!contentScale_) contentScale_ = std::make_unique<ContentScaleOptions>();
  return *contentScale_;
}

// Tests the pointer directly, because going through the getter would create the options just to
// answer no.
bool Stretcheable::IsCanScaleContent() const {
  return contentScale_ && contentScale_->AutoScale != ContentAutoScale::None;
}

// This base version scales nothing: it ignores its arguments and returns the present height.
long double Stretcheable::ScaleContent(int32_t, void*, long double) {
  return Height();
}

bool Stretcheable::AlignToBottom(int32_t flags, long double bottom) {
  // Bottom alignment is tried first and moves the view without resizing it; only if that does not
  // apply is stretching considered.
  if (View::AlignToBottom(flags, bottom)) return true;
  // Bit 2 permits stretching for the two maximum-height modes. The top stays fixed: with top 20
  // and bottom 100 the height becomes 80.
  if ((flags & 2) != 0 &&
      (stretchMode_ == StretchMode::MaxHeight || stretchMode_ == StretchMode::PartMaxHeight)) {
    SetHeight(bottom - Top());
    return true;
  }
  return false;
}

}  // namespace qv::report
