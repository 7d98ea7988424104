// What each report object becomes in the export matrix: a text cell, a border cell, its
// replacements (shadow strips, the lines or "Rect" memo of a rectangle) or an object cell
// with its style; its URL and its bounds on the strip of pages.
#include <algorithm>
#include <cmath>

#include "platform/components/type_info.h"
#include "platform/text/encoding.h"
#include "reports/export/common/export_pictures.h"
#include "reports/export/matrix/export_matrix.h"
#include "reports/foundation/text_functions.h"
#include "reports/graphics/graphic_formats.h"
#include "reports/model/bands/band.h"
#include "reports/model/dialogs/dialog_control.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/picture_view.h"
#include "reports/model/views/shapes.h"
#include "reports/model/views/view.h"
#include "reports/prepared/picture_cache.h"
#include "reports/prepared/preview_pages.h"

namespace qv::report {

namespace {

std::vector<core::String> SplitLines(const core::String& text) {
  std::vector<core::String> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == core::String::npos) {
      if (start < text.size()) lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
  }
  return lines;
}

// A memo in the OEM character set: its text as the OEM code page holds it, read back
// through the ANSI code page, as the system's OEM-to-ANSI translation gives it.
core::String ThroughOemCodePage(const core::String& text) {
  const auto& oem = platform::text::Encoding::GetEncoding(437);
  const auto& ansi = platform::text::Encoding::GetEncoding(1252);
  core::String result = ansi.GetString(ansi.GetBytes(oem.GetString(oem.GetBytes(text))));
  // What neither page holds becomes "?" (the converters substitute a control character).
  if (result.size() == text.size())
    for (size_t i = 0; i < result.size(); ++i)
      if (result[i] == 0x1A && text[i] != 0x1A) result[i] = u'?';
  return result;
}

// A text through the ANSI code page ("?" for what it cannot hold).
core::String ThroughAnsiCodePage(const core::String& text) {
  const auto& ansi = platform::text::Encoding::GetEncoding(1252);
  core::String result = ansi.GetString(ansi.GetBytes(text));
  if (result.size() == text.size())
    for (size_t i = 0; i < result.size(); ++i)
      if (result[i] == 0x1A && text[i] != 0x1A) result[i] = u'?';
  return result;
}

// A rich-text object's text: its source, or its plain text while it is switched to plain
// text (by its "PlainText" property when its class has one).
core::String RichTextOf(View& view, bool plain) {
  const platform::components::PropertyInfo* property =
      plain ? view.GetClassInfo().FindProperty(u"PlainText") : nullptr;
  if (!property || !property->GetOrdinal || !property->SetOrdinal) return view.GetComponentText();
  const int64_t was = property->GetOrdinal(view);
  property->SetOrdinal(view, 1);
  core::String text;
  try {
    text = view.GetComponentText();
  } catch (...) {
    property->SetOrdinal(view, was);
    throw;
  }
  property->SetOrdinal(view, was);
  return text;
}

// A memo standing in for a part of another object, with absolute bounds.
std::unique_ptr<MemoView> StandIn(const core::String& name, long double left, long double top,
                                  long double width, long double height) {
  auto memo = std::make_unique<MemoView>(nullptr);
  memo->SetName(name);
  memo->SetLeft(left);
  memo->SetTop(top);
  memo->SetWidth(width);
  memo->SetHeight(height);
  return memo;
}

// Starts loading the cache lines of an object's fields from `begin` to `end` (at most
// 1 KiB): a hint only, nothing is read.
void PrefetchViewFields(const void* begin, const void* end) {
  const auto* from = static_cast<const char*>(begin);
  const auto* to = std::min(static_cast<const char*>(end), from + 1024);
  for (; from < to; from += 64) __builtin_prefetch(from);
}
// The value a short list holds for a key (a class), made and kept when it holds none.
// A reference into the list: adding to it later may move the value.
template <typename Key, typename Value, typename Make>
Value& MatrixValueByClass(std::vector<std::pair<Key, Value>>& list, Key key, Make make) {
  for (auto& [seen, value] : list)
    if (seen == key) return value;
  list.emplace_back(key, make());
  return list.back().second;
}

template <typename Field>
void PrefetchViewField(const Field& field) {
  PrefetchViewFields(&field, reinterpret_cast<const char*>(&field) + sizeof(Field));
}

}  // namespace

const IEMatrix::ViewKind& IEMatrix::KindOf(View& view) {
  return MatrixValueByClass(kinds_, &typeid(view), [&view] {
    ViewKind kind;
    kind.Memo = dynamic_cast<CustomMemoView*>(&view) != nullptr;
    kind.Line = dynamic_cast<CustomLineView*>(&view) != nullptr;
    kind.Shape = dynamic_cast<ShapeView*>(&view) != nullptr;
    kind.Picture = dynamic_cast<PictureView*>(&view) != nullptr;
    const core::String className = view.ClassName();
    kind.Rich = className == u"TrpRichView";
    kind.Gradient = className == u"TrpGradientView";
    return kind;
  });
}

View* IEMatrix::ExportedView(platform::components::Component* component) {
  if (!component) return nullptr;
  // 0 no View, 1 a View, 2 one of the page background picture class (its class name is
  // what tells it, as foundation::IsPageBackground reads it).
  const uint8_t kind = MatrixValueByClass(exportedKinds_, &typeid(*component), [component] {
    return static_cast<uint8_t>(dynamic_cast<View*>(component) == nullptr     ? 0
                                : component->ClassName() == u"TrpPictureView" ? 2
                                                                              : 1);
  });
  if (kind == 0) return nullptr;
  auto* view = static_cast<View*>(component);
  if (kind == 2 && core::AsciiEqualsIgnoreCase(view->Name(), u"_pagebackground")) return nullptr;
  return view;
}

void IEMatrix::AbsolutePosition(const View& view, long double& left, long double& top) {
  left = view.Left();
  top = view.Top();
  for (const Component* parent = view.Parent(); parent; parent = parent->Parent()) {
    const platform::components::ClassInfo* info = &parent->GetClassInfo();
    if (MatrixValueByClass(positionStops_, info,
                           [info] { return info->InheritsFrom(DialogPage::StaticClassInfo()); }))
      break;
    left += parent->Left();
    top += parent->Top();
  }
}

void IEMatrix::AddObject(View* view) {
  if (!view) return;
  // Copied: a replacement added below may grow the list of kinds.
  const ViewKind kind = KindOf(*view);
  const bool pageBackground = kind.Picture && view->Name() == u"_pagebackground";
  if (pageBackground && !Background) return;

  auto* memo = kind.Memo ? static_cast<CustomMemoView*>(view) : nullptr;
  // A page's objects are made well before they are converted, and the fields read below
  // lie on many cache lines of a large object: their loads start together instead of
  // one miss after another.
  PrefetchViewField(view->GetFrame());
  PrefetchViewField(view->GetHyperlink());
  // The tree fields: name, font, bounds, parent.
  PrefetchViewFields(view, reinterpret_cast<const char*>(view) + sizeof(Component));
  if (memo)  // the text, the layout fields, formats and highlights
    PrefetchViewFields(&memo->Memo(), reinterpret_cast<const char*>(&memo->Highlights()) +
                                          sizeof(HighlightCollection));
  Frame& frame = view->GetFrame();
  // A drop-shadowed memo: itself less the shadow, then the right and bottom strips.
  if (memo && frame.DropShadow()) {
    const long double shadow = frame.ShadowWidth();
    const long double left = view->AbsLeft(), top = view->AbsTop();
    const long double width = view->Width(), height = view->Height();
    view->SetWidth(width - shadow);
    view->SetHeight(height - shadow);
    frame.SetDropShadow(false);
    struct Restore {
      View& v;
      Frame& f;
      long double w, h;
      ~Restore() {
        v.SetWidth(w);
        v.SetHeight(h);
        f.SetDropShadow(true);
      }
    };
    {
      Restore restore{*view, frame, width, height};
      AddObject(view);
    }
    for (auto& strip :
         {StandIn(u"Shadow", left + width - shadow, top + shadow, shadow, height - shadow),
          StandIn(u"Shadow", left + shadow, top + height - shadow, width - shadow, shadow)}) {
      strip->Font().SetSize(1);
      strip->SetColor(frame.ShadowColor());
      AddObject(strip.get());
    }
    return;
  }

  // A rich-text object as plain text: a memo of default font, colour and frame.
  const bool rich = kind.Rich;
  if (rich && RichText && PlainRich) {
    auto plain =
        StandIn(view->Name(), view->AbsLeft(), view->AbsTop(), view->Width(), view->Height());
    plain->SetText(ThroughAnsiCodePage(RichTextOf(*view, true)));
    AddObject(plain.get());
    return;
  }

  const bool hatched = BrushAsBitmap && static_cast<int>(view->GetBrushStyle()) >
                                            static_cast<int>(platform::graphics::BrushStyle::Clear);
  const bool asMemo = memo && !hatched && !(RotatedAsImage && memo->Rotation() != 0);
  auto* line = kind.Line ? static_cast<CustomLineView*>(view) : nullptr;
  const bool straightLine = line && (line->Width() == 0 || line->Height() == 0);
  auto* shape = kind.Shape ? static_cast<ShapeView*>(view) : nullptr;
  const bool rectangle = (shape && shape->Shape == ShapeKind::Rectangle) || kind.Gradient;
  if (rectangle) {
    const long double left = view->AbsLeft(), top = view->AbsTop();
    const long double width = view->Width(), height = view->Height();
    if (view->Color() == kClNone) {
      const struct {
        long double l, t, w, h;
      } sides[] = {{left, top, width, 0},
                   {left, top, 0, height},
                   {left, top + height, width, 0},
                   {left + width, top, 0, height}};
      for (const auto& s : sides) {
        LineView side(nullptr);
        side.SetName(u"Line");
        side.SetLeft(s.l);
        side.SetTop(s.t);
        side.SetWidth(s.w);
        side.SetHeight(s.h);
        side.SetFrame(frame);
        AddObject(&side);
      }
    } else {
      auto rect = StandIn(u"Rect", left, top, width, height);
      rect->SetFrame(frame);
      rect->GetFrame().SetTyp(
          {FrameType::Left, FrameType::Right, FrameType::Top, FrameType::Bottom});
      rect->SetColor(view->Color());
      rect->Font().SetSize(1);
      AddObject(rect.get());
    }
    return;
  }

  std::unique_ptr<IEMObject> object = NewObject();
  IEMObject& o = *object;
  o.Name = view->Name();
  o.StyleIndex = StyleOfView(*view, kind);
  if (o.StyleIndex >= 0) o.Style = styles_[static_cast<size_t>(o.StyleIndex)].get();
  // The URL (the object's own: "#" before an anchor, "@" before a page number), with the
  // page of an anchor it names.
  Hyperlink& link = view->GetHyperlink();
  if (OnGetURL)
    o.URL = OnGetURL(*view, ParentDetailURL);
  else if (!link.Value.empty() && link.Kind == HyperlinkKind::Anchor)
    o.URL = u"#" + link.Value;
  else if (!link.Value.empty() && link.Kind == HyperlinkKind::PageNumber)
    o.URL = u"@" + link.Value;
  else if (link.Kind == HyperlinkKind::URL && !link.Value.empty())
    o.URL = link.Value;
  if (SourceReport && !o.URL.empty() && o.URL[0] == u'#')
    if (auto* pages = dynamic_cast<PreviewPages*>(SourceReport->PreviewPages()))
      o.URL += u"@" + core::IntToStr(pages->GetAnchorPage(o.URL.substr(1)));
  long double absLeft = 0, absTop = 0;
  AbsolutePosition(*view, absLeft, absTop);
  o.Left = absLeft < 0 ? 0 : absLeft;
  o.Top = absTop < 0 ? deltaY_ : absTop + deltaY_;
  o.Width = view->Width();
  o.Height = view->Height();

  if (asMemo) {
    if (WrapText || (DeleteHTMLTags && memo->AllowHTMLTags()))
      o.Memo = SplitLines(memo->WrapText(true));
    else
      for (int32_t i = 0; i < memo->Memo().Count(); ++i) o.Memo.push_back(memo->Memo().Strings(i));
    if (memo->Font().Charset() == platform::fonts::kOemCharset)
      for (core::String& text : o.Memo) text = ThroughOemCodePage(text);
    if (!DeleteHTMLTags) o.HTMLTags = memo->AllowHTMLTags();
    o.IsText = true;
    o.IsRichText = false;
    o.RTL = memo->RTLReading();
    o.LineSpacing = memo->LineSpacing();
  } else if (rich && FormattedRich && view->GetFormattedText(o.Runs)) {
    o.IsText = true;
    core::String text;
    for (const FormattedTextRun& run : o.Runs) text += run.Text;
    o.Memo = SplitLines(text);
  } else if (rich && RichText) {
    o.IsText = true;
    o.IsRichText = true;
    o.Memo = SplitLines(ThroughAnsiCodePage(RichTextOf(*view, false)));
  } else if (straightLine) {
    o.IsText = true;
    if (o.Width < 0) {
      o.Left += o.Width;
      o.Width = -o.Width;
    }
    if (o.Height < 0) {
      o.Top += o.Height;
      o.Height = -o.Height;
    }
    if (o.Width == 0) o.Width = 1;
    if (o.Height == 0) o.Height = 1;
  } else if (Images && (!pageBackground || BackgroundImage)) {
    MakePicture(*view, o);
  }
  // Header and footer marks by the bands set for the page.
  if (header_ || footer_)
    for (Component* parent = view->Parent(); parent; parent = parent->Parent()) {
      if (header_ && parent == header_) o.Header = true;
      if (footer_ && parent == footer_) o.Footer = true;
    }
  AddIEMObject(std::move(object));
}

void IEMatrix::AddDialogObject(platform::components::Component* object, bool useAbsolutePos) {
  auto* control = dynamic_cast<DialogControl*>(object);
  if (!control) return;
  auto o = std::make_unique<IEMObject>();
  o->StyleIndex = 0;
  o->Name = control->Name();
  o->Left = useAbsolutePos ? control->AbsLeft() : control->Left();
  o->Top = useAbsolutePos ? control->AbsTop() : control->Top();
  o->Width = control->Width();
  o->Height = control->Height();
  o->IsText = false;
  o->Link = control;
  AddIEMObject(std::move(o));
}

void IEMatrix::MakePicture(View& view, IEMObject& o) {
  auto* line = dynamic_cast<CustomLineView*>(&view);
  // The frame is the cell's border, not part of the picture (a line keeps its own).
  Frame& frame = view.GetFrame();
  const long double frameWidth = frame.Width();
  if (!line) frame.SetWidth(0);
  struct RestoreFrame {
    Frame& f;
    long double w;
    bool on;
    ~RestoreFrame() {
      if (on) f.SetWidth(w);
    }
  } restore{frame, frameWidth, line == nullptr};
  // A picture reaching past its object's bounds starts where it reaches.
  const foundation::RectF real = view.GetRealBounds();
  const long double realWidth = real.Right - real.Left, realHeight = real.Bottom - real.Top;
  const long double absLeft = view.AbsLeft(), absTop = view.AbsTop();
  if (realWidth > 0 && realWidth != o.Width && real.Left != absLeft) {
    const bool both = real.Right > absLeft + o.Width;
    o.Left -= both ? (realWidth - o.Width) / 2 : realWidth - o.Width;
    o.Width = realWidth;
  }
  if (realHeight > 0 && realHeight != o.Height && real.Top != absTop) {
    const bool both = real.Bottom > absTop + o.Height;
    o.Top -= both ? (realHeight - o.Height) / 2 : realHeight - o.Height;
    o.Height = realHeight;
  }
  if (o.Width < 0) {
    o.Left += o.Width;
    o.Width = -o.Width;
  }
  if (o.Height < 0) {
    o.Top += o.Height;
    o.Height = -o.Height;
  }
  if (std::lround(o.Width) == 0) o.Width = 1;
  if (std::lround(o.Height) == 0) o.Height = 1;
  const long double f = PictureScale / 100.0L;
  // A picture shrunk into its object keeps its own resolution: the object's scale
  // factor, capped at 1, divides the picture scale.
  long double own = view.GetScaleFactor();
  if (!(own > 0) || own > 1) own = 1;
  const long double fx = f / own, fy = f / own;
  const long double extra = dynamic_cast<ShapeView*>(&view) ? 1 : 0;
  // A vector surface with EMFPictures when the vector format is registered.
  const bool vector =
      EMFPictures && GraphicFormatList().FindByName(u"RPEMF", GraphicFormatCaps{}) != nullptr;
  const long double width = std::round((o.Width + extra) * (vector ? f : fx));
  const long double height = std::round((o.Height + extra) * (vector ? f : fy));
  if (width < 1 || height < 1 || width * height > kMaxExportCells) return;
  // A picture object's transparency, alpha and format come from its graphic.
  bool transparent = false, alpha = false, vectorSource = false;
  uint32_t transparentColor = kClNone;
  GraphicFormatClass format = GraphicFormatList().FindByName(rasterFormat_, GraphicFormatCaps{});
  auto* pictureView = dynamic_cast<PictureView*>(&view);
  if (const platform::graphics::Graphic* source = pictureView ? pictureView->GetGraphic() : nullptr;
      source && !vector) {
    const GraphicFormatClass own = GraphicFormatList().FindByGraphic(
        *source, GraphicFormatCaps{GraphicFormatCap::gcSaveTo, GraphicFormatCap::gcLoadFrom,
                                   GraphicFormatCap::gcDraw, GraphicFormatCap::gcConvert,
                                   GraphicFormatCap::gcConvertToBitmap});
    alpha = own && own->HasAlphaChanel(*source);
    vectorSource = own && own->IsVector();
    transparent = (alpha || pictureView->Transparent()) && view.Color() == kClNone;
    if (pictureView->Transparent()) transparentColor = pictureView->TransparentColor();
    if (transparentColor == kClNone && own && own->HasMaskColor(*source)) {
      transparentColor = pictureView->GraphicTransparentColor();
      transparent = true;
    }
    if (!transparent && own) format = own;
  }
  Picture picture(vector ? PictureFormat::pfEMF : PictureFormatOf(format),
                  static_cast<int32_t>(width), static_cast<int32_t>(height), transparent,
                  vector || vectorSource, alpha);
  if (transparent && transparentColor != kClNone)
    picture.SetTransparentColor(transparentColor);
  else if (!transparent)
    picture.FillColor(view.Color(), 0xFFFFFF);
  // The object draws itself with its top left at the picture's corner.
  const long double left = o.Left, top = o.Top - deltaY_;
  const long double sx = vector ? f : fx, sy = vector ? f : fy;
  view.Draw(picture.Canvas(), sx, sy, -left * sx, -top * sy);
  const platform::graphics::Graphic* graphic = picture.Release(1);
  if (!graphic || graphic->Width() <= 0 || graphic->Height() <= 0) return;
  const int32_t index = pictures_->AddPicture(graphic);
  if (index <= 0) return;
  o.cache_ = pictures_.get();
  o.ImageIndex = index;
  o.IsText = false;  // without a picture the object stays an empty text cell
}

}  // namespace qv::report
