// Comments and their legacy VML boxes.
#include "spreadsheet/formats/xlsx/xlsx_comments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "core/exception.h"
#include "platform/graphics/color_names.h"
#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "platform/storage/xml_stream_writer.h"
#include "platform/storage/xml_values.h"
#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/xlsx/xlsx_drawingml.h"
#include "spreadsheet/formats/xlsx/xlsx_helper.h"
#include "spreadsheet/formats/xlsx/xlsx_reader.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace {

using platform::graphics::GPBrush;
using platform::graphics::GPBrushGradientMode;
using platform::graphics::GPBrushStyle;
using platform::graphics::GPPen;
using platform::graphics::GPPenStyle;
using platform::storage::XmlConvert;
using platform::storage::XmlStreamWriter;

// XlsxWriteCommentShapes binds these three to the prefixes v, o and x. The reading code compares
// element names without a prefix but asks for prefixed attributes in full, as with o:relid and
// o:insetmode.
constexpr char kVmlNamespace[] = "urn:schemas-microsoft-com:vml";
constexpr char kOfficeNamespace[] = "urn:schemas-microsoft-com:office:office";
constexpr char kExcelNamespace[] = "urn:schemas-microsoft-com:office:excel";
// The default text insets, 91440 and 45720 EMU, in pixels.
constexpr core::Rect kDefaultInsets{10, 5, 10, 5};
constexpr uint32_t kInfoBackground = 0xFF000018;  // the system colour clInfoBk

// Works in double, so the product cannot overflow an integer on the way; the result itself has to
// fit 32 bits and c must not be zero. For example 255 * 50 / 100 is 127.5 and gives 128.
int32_t MulDivRounded(int64_t a, int64_t b, int64_t c) {
  const double v = static_cast<double>(a) * static_cast<double>(b) / static_cast<double>(c);
  return static_cast<int32_t>(std::round(v));  // halves away from zero
}

bool ParseInteger(StringView text, int64_t& value) {
  return core::TryStrToInt64(text, value);
}

// The strict counterpart of ParseInteger: text that is no integer, or one outside 32 bits, raises
// ConvertException instead of falling back to a default. Opacities with a suffix and the cell
// numbers of an anchor go through here.
int32_t IntegerOrFail(StringView text) {
  int64_t v = 0;
  if (!ParseInteger(text, v) || v < INT32_MIN || v > INT32_MAX)
    throw core::ConvertException(u"'" + String(text) + u"' is not a valid integer value");
  return static_cast<int32_t>(v);
}

// Covers tabs, line breaks and the other control characters as well as the space, which matters
// for anchors that are wrapped over several lines. A no-break space is not blank here.
bool IsCommentBlank(char16_t c) {
  return c <= u' ';
}

String Trim(StringView text) {
  size_t b = 0, e = text.size();
  while (b < e && IsCommentBlank(text[b])) ++b;
  while (e > b && IsCommentBlank(text[e - 1])) --e;
  return String(text.substr(b, e - b));
}

// VML's lists: items end at the separator or at white space; a quoted item runs to its
// closing quote (a doubled quote inside stands for one); a separator at the very end adds
// an empty item.
std::vector<String> SplitList(StringView text, char16_t separator) {
  std::vector<String> items;
  size_t i = 0;
  while (i < text.size() && IsCommentBlank(text[i])) ++i;
  // Blanks are skipped before each pass, so a pass always starts on a character it consumes and
  // the loop ends. Two separators in a row give an empty item: "1, 15,,3" split at commas becomes
  // "1", "15", "" and "3".
  while (i < text.size()) {
    String item;
    if (text[i] == u'"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == u'"') {
          if (i + 1 < text.size() && text[i + 1] == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      while (i < text.size() && text[i] != separator && !IsCommentBlank(text[i])) item += text[i++];
    }
    // Quoted items are trimmed too, so quotes protect separators and inner blanks but not blanks
    // at the ends of the item.
    items.push_back(Trim(item));
    while (i < text.size() && IsCommentBlank(text[i])) ++i;
    if (i < text.size() && text[i] == separator) {
      ++i;
      while (i < text.size() && IsCommentBlank(text[i])) ++i;
      // "a;" gives "a" and an empty item. For an anchor this counts: eight numbers followed by a
      // final comma make nine items, and ApplyShape uses only a list of exactly eight.
      if (i == text.size()) items.emplace_back();
    }
  }
  return items;
}

// The text after "name:" of the first item that has that name (ignoring case).
String StyleValue(const std::vector<String>& items, StringView name) {
  // The first item with the name wins and items without a colon are passed over. A missing name
  // and a name with nothing after its colon both return an empty string, which CssLength reports
  // as no length.
  for (const String& item : items) {
    const size_t colon = item.find(u':');
    if (colon == String::npos) continue;
    if (XlsxAsciiSame(StringView(item).substr(0, colon), core::U8(name)))
      return item.substr(colon + 1);
  }
  return String();
}

// A CSS length in pixels; none when it is not a length. A percentage cannot be one.
std::optional<int32_t> CssLength(StringView text) {
  // Anything before the first digit, sign or point is skipped, then the number and its unit are
  // read. "12pt" is 12 * 96 / 72 = 16 pixels, a bare "12" counts as pixels, and "auto" has no
  // number and so gives none.
  size_t i = 0;
  const auto numberChar = [](char16_t c) {
    return c == u'+' || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9');
  };
  while (i < text.size() && !numberChar(text[i])) ++i;
  const size_t start = i;
  while (i < text.size() && (numberChar(text[i]) || text[i] == u'E' || text[i] == u'e')) ++i;
  double value = 0;
  if (i == start || !core::TryStrToFloat(text.substr(start, i - start), value, u'.'))
    return std::nullopt;
  while (i < text.size() && IsCommentBlank(text[i])) ++i;
  const String unit = Trim(text.substr(i));
  double pixels = value;
  if (unit.empty() || XlsxAsciiSame(unit, "px"))
    pixels = value;
  else if (XlsxAsciiSame(unit, "pt"))
    pixels = value * 96 / 72;
  else if (XlsxAsciiSame(unit, "pc"))
    pixels = value * 96 * 12 / 72;
  else if (XlsxAsciiSame(unit, "in"))
    pixels = value * 96;
  else if (XlsxAsciiSame(unit, "cm"))
    pixels = value * 96 / 2.54;
  else if (XlsxAsciiSame(unit, "mm"))
    pixels = value * 96 / 25.4;
  else if (unit == u"%")
    throw core::ConvertException(u"A percentage is not a length in pixels");
  else
    return std::nullopt;
  // The limit keeps the rounding within 32 bits and also leaves room for ReadShapeAttributes,
  // which subtracts one length from another: two values of at most 1e9 differ by at most
  // 2,000,000,000, below the limit of 2,147,483,647.
  if (!std::isfinite(pixels) || std::fabs(pixels) > 1e9) return std::nullopt;
  return RoundHalfEven(pixels);
}

// A VML colour: "#rrggbb", "infoBackground" or a colour name; black when unknown.
uint32_t VmlColor(StringView source) {
  // Only the text up to the first space counts, so "#ffffe1 [80]" is read as "#ffffe1". When there
  // is no space, find returns npos and min turns that into the full length.
  StringView text = source.substr(0, std::min(source.find(u' '), source.size()));
  if (!text.empty() && text[0] == u'#')
    return XlsxColorToAlphaColor(XLSXUtils::DecodeColor(text.substr(1)));
  if (XlsxAsciiSame(text, "infoBackground")) return XlsxColorToAlphaColor(kInfoBackground);
  uint32_t color = 0;
  // The colour table lists its names with a "cl" prefix, so "red" is looked up as "clred".
  if (!platform::graphics::IdentToColor(u"cl" + String(text), color)) return 0xFF000000u;
  return XlsxColorToAlphaColor(color);
}

// Accepts three notations: a percentage, a fraction of 65535 marked with f, and a plain number
// from 0 to 255. "50%" and "32768f" both give 128. Empty text means opaque, as does a plain value
// that does not parse, while a bad number before % or f throws. Results are clamped to a byte.
uint8_t VmlOpacity(StringView text) {
  if (text.empty()) return 255;
  if (text.back() == u'%')
    return static_cast<uint8_t>(std::clamp(
        MulDivRounded(255, IntegerOrFail(text.substr(0, text.size() - 1)), 100), 0, 255));
  if (text.back() == u'f')
    return static_cast<uint8_t>(std::clamp(
        MulDivRounded(255, IntegerOrFail(text.substr(0, text.size() - 1)), 65535), 0, 255));
  int64_t v = 0;
  if (!ParseInteger(text, v)) return 255;
  return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

uint32_t WithAlpha(uint32_t argb, uint8_t alpha) {
  if (argb == 0) return 0;  // transparent stays transparent
  // The old alpha is replaced, not multiplied: 0xFF112233 with an alpha of 128 becomes 0x80112233.
  return (argb & 0x00FFFFFFu) | (uint32_t{alpha} << 24);
}

// Brings an angle into the range from 0 up to but not including 360, so -90 becomes 270 and 360
// becomes 0. ReadFill relies on this before it divides the circle into sectors of 45 degrees.
double ReduceAngle(double a) {
  while (a < 0) a += 360;
  while (a >= 360) a -= 360;
  return a;
}

// One v:shape while it is read.
struct CommentShape {
  // The cell that the comment belongs to, taken from x:Row and x:Column. It stays -1 when the
  // element is absent or its text is not a usable index.
  int32_t Row = -1, Column = -1;
  bool AbsoluteAssigned = false;
  // Absolute1 is the top-left position, but Absolute2 is a width and a height, not the opposite
  // corner.
  core::Point Absolute1{0, 0}, Absolute2{0, 0};
  std::vector<String> Anchor;
  bool MoveWithCells = false, SizeWithCells = false, Visible = false;
  Alignment AlignHorz = Alignment::taLeftJustify;
  VerticalAlignment AlignVert = VerticalAlignment::taAlignTop;
  bool AutoSize = false;
  core::Rect Insets{0, 0, 0, 0};
  GPBrush Fill;
  uint32_t StrokeColor = 0xFF000000u;
  GPPenStyle StrokeStyle = GPPenStyle::gppsSolid;
  float StrokeWidth = 1;

  // A shape without a fillcolor keeps this solid tooltip colour, and the first colour of a v:fill
  // is derived from it as well.
  CommentShape() {
    Fill.Style = GPBrushStyle::gpbsSolid;
    Fill.Color = XlsxColorToAlphaColor(kInfoBackground);
  }
};

// Has to run before the children of the shape are read: ReadFill starts from the fill colour set
// here, and the inset of a v:textbox overwrites the default insets set here.
void ReadShapeAttributes(XlsxPartWalker& w, CommentShape& shape) {
  if (w.Attr("o:insetmode") == u"auto") shape.Insets = kDefaultInsets;
  const std::vector<String> style = SplitList(w.Attr("style"), u';');
  // With any other position the margins and sizes are not read, and ApplyShape leaves out its
  // absolute step.
  if (StyleValue(style, u"position") == u"absolute") {
    shape.AbsoluteAssigned = true;
    const auto length = [&](StringView name) { return CssLength(StyleValue(style, name)); };
    // The left and top margins come first because the branches below subtract them. A right or
    // bottom margin is taken as the position of that edge and has priority over width or height:
    // with margin-left 80 and margin-right 200 pixels the width is 120.
    if (auto v = length(u"margin-left")) shape.Absolute1.X = *v;
    if (auto v = length(u"margin-top")) shape.Absolute1.Y = *v;
    if (auto v = length(u"margin-right"))
      shape.Absolute2.X = *v - shape.Absolute1.X;
    else if (auto width = length(u"width"))
      shape.Absolute2.X = *width;
    if (auto v = length(u"margin-bottom"))
      shape.Absolute2.Y = *v - shape.Absolute1.Y;
    else if (auto height = length(u"height"))
      shape.Absolute2.Y = *height;
  }
  if (w.HasAttr("strokecolor")) shape.StrokeColor = VmlColor(w.Attr("strokecolor"));
  if (w.HasAttr("strokeweight"))
    shape.StrokeWidth = static_cast<float>(ValueUnitsHelper::ValueToPixels(w.Attr("strokeweight")));
  if (w.HasAttr("fillcolor")) shape.Fill.Color = VmlColor(w.Attr("fillcolor"));
}

// What a v:fill needs beyond its own attributes: the VML part's name and relationships.
struct CommentFillSource {
  SpreadSheetXLSXReader& Owner;
  const String& PartName;
  const XLSXRelationships& Rels;
};

// The picture of o:relid as the fill's texture; false when there is none. A relationship
// whose part is missing keeps the fill and warns; a picture that cannot be decoded keeps
// it too.
bool ReadFillPicture(const CommentFillSource& source, StringView relId, GPBrush& fill) {
  const XLSXRelationship* rel = source.Rels.Find(relId);
  if (!rel) return false;
  if (!source.Owner.FileExists(rel->Target)) {
    source.Owner.DoError(SpreadSheetText(u"sqeSpreadSheetPictureNotFound"),
                         {source.PartName + u":" + rel->Target},
                         SpreadSheetMessageType::ssmtWarning);
    return false;
  }
  auto image = std::make_shared<platform::graphics::Image>();
  try {
    image->LoadFromBytes(source.Owner.ReadFile(rel->Target));
  } catch (const core::Exception&) {
    return false;
  }
  if (image->Empty()) return false;
  // The brush is changed only from here on, after the picture has loaded, so each of the early
  // returns leaves the fill exactly as the caller had it.
  fill.Style = GPBrushStyle::gpbsTexture;
  fill.GradientPoints.clear();
  fill.Texture = std::move(image);
  return true;
}

// A pattern's picture in two colours: pixels whose lowest byte is not 0 take the second
// colour, the others the first.
void RecolorPattern(GPBrush& fill, uint32_t color1, uint32_t color2) {
  if (fill.Texture->IsMetafile()) return;  // a drawing has no pixels to recolour
  std::vector<uint32_t> pixels;
  int32_t width = 0, height = 0;
  try {
    const platform::imaging::Bitmap& bitmap = fill.Texture->Pixels();
    width = bitmap.Width(), height = bitmap.Height();
    // One operand is widened before the multiplication, so the pixel count is not computed in 32
    // bits. The pixels are copied out because the call at the end receives the very fill whose
    // texture owns the bitmap.
    pixels.resize(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        pixels[static_cast<size_t>(y) * width + x] = bitmap.Pixel(x, y);
  } catch (const core::Exception&) {
    return;  // pixels that do not decode stay as the file has them
  }
  // The colour for the non-zero pixels is passed first, which is why color2 stands before color1.
  SetTwoColorTexture(fill, width, height, color2, color1, pixels);
}

void ReadFill(XlsxPartWalker& w, const CommentFillSource& source, CommentShape& shape) {
  // Shape.Fill.Color already holds the fillcolor of the v:shape or the default; v:fill adds only
  // the opacity to it. The second colour is opaque black unless color2 names another.
  const uint32_t color1 = WithAlpha(shape.Fill.Color, VmlOpacity(w.Attr("opacity")));
  const uint32_t color2 = WithAlpha(w.HasAttr("color2") ? VmlColor(w.Attr("color2")) : 0xFF000000u,
                                    VmlOpacity(w.Attr("o:opacity2")));
  const String type = w.Attr("type");
  GPBrush& fill = shape.Fill;
  if (type == u"gradient") {
    // Turns a VML angle and focus into one of four gradient modes plus a colour order. With angle
    // -45 and no focus, a is 315 and k is 7, so b becomes 100; r is then 315 + 180 = 495, which
    // reduces to 135, and k2 is 3: backward diagonal, colours in their given order.
    double a = ReduceAngle(XlsxParseFloatOr(w.Attr("angle"), 0));
    String focus = w.Attr("focus");
    // The focus may be written as "100%", and the percent sign has to go before the integer parse.
    // A missing focus counts as 0.
    focus.erase(std::remove(focus.begin(), focus.end(), u'%'), focus.end());
    int32_t b = XlsxParseInt(focus, 0);
    const int32_t k = RoundHalfEven(a / 45);
    // The two kinds of diagonal are treated apart: sectors 3 and 7 mirror the focus, 1 and 5 stay
    // as they are, and the others are turned by a quarter. An angle of 350 rounds to k = 8 and
    // takes the last path just as 0 does.
    if (k == 3 || k == 7)
      b = 100 - b;
    else if (k != 1 && k != 5)
      a += 90;
    const double r = b < 50 ? a : a + 180;
    // The modulo is needed because rounding can reach 8: from 337.5 degrees up the quotient rounds
    // to 8, which is sector 0 again.
    const int32_t k2 = RoundHalfEven(ReduceAngle(r) / 45) % 8;
    fill.Style = GPBrushStyle::gpbsGradient;
    fill.GradientPoints = {{0, color1}, {1, color2}};
    if (k2 == 1 || k2 == 5)
      fill.GradientMode = GPBrushGradientMode::gpbgmForwardDiagonal;
    else if (k2 == 2 || k2 == 6)
      fill.GradientMode = GPBrushGradientMode::gpbgmVertical;
    else if (k2 == 3 || k2 == 7)
      fill.GradientMode = GPBrushGradientMode::gpbgmBackwardDiagonal;
    else
      fill.GradientMode = GPBrushGradientMode::gpbgmHorizontal;
    // Sectors four apart lie on the same line in opposite directions. They share a mode above, and
    // the upper half is told apart by exchanging the two colours.
    if (k2 >= 4) {
      fill.GradientPoints[0].Color = color2;
      fill.GradientPoints[1].Color = color1;
    }
  } else if (type == u"tile") {
    // The result can be ignored here: when no picture is found or decoded, the fill stays the
    // solid colour of the shape.
    ReadFillPicture(source, w.Attr("o:relid"), fill);
  } else if (type == u"pattern") {
    // Recolouring depends on the success of the picture, because RecolorPattern dereferences the
    // texture straight away.
    if (ReadFillPicture(source, w.Attr("o:relid"), fill)) RecolorPattern(fill, color1, color2);
  } else {
    // Also reached when the type is missing or is a value not handled above.
    fill.Style = GPBrushStyle::gpbsSolid;
    fill.GradientPoints.clear();
    fill.Color = color1;
  }
}

// An element that is present but empty means true, as in <x:Visible/>, which is how WriteShape
// writes its flags. Text that is not a boolean gives false.
bool FlagText(XlsxPartWalker& w) {
  const String text = w.Text(true);
  return text.empty() || XlsxParseBool(text, false);
}

// Looks up the comment by the cell named in the shape, so XlsxReadComments must have created the
// sheet's comments before this runs; a shape without a matching comment is dropped. Looks are set
// first, then the absolute position, then the cell anchor, which overrides it, then the anchor
// type, and finally the fitting to the text.
void ApplyShape(SpreadSheetXLSXReader& owner, SpreadSheetTableView& sheet, CommentShape& shape) {
  SpreadSheetCommentContainer* comment =
      sheet.Containers().FindCommentContainer(shape.Row, shape.Column);
  if (!comment) return;
  SpreadSheetCustomTextBox& box = comment->TextBox();
  box.SetContentOffsets(shape.Insets);
  box.SetAlignHorz(shape.AlignHorz);
  box.SetAlignVert(shape.AlignVert);
  SpreadSheetShape look;
  // Starts from a copy of the current shape so that only its brush and pen change. The pen's brush
  // is reset before it gets its colour, so nothing of an earlier brush style remains in it.
  look.Assign(comment->Shape());
  look.SetBrush(shape.Fill);
  GPPen pen = look.Pen();
  pen.Brush = GPBrush();
  pen.Brush.Color = shape.StrokeColor;
  pen.Style = shape.StrokeStyle;
  pen.Width = shape.StrokeWidth;
  look.SetPen(pen);
  comment->SetShape(look);
  comment->SetVisible(shape.Visible);

  using Anchor = SpreadSheetContainerAnchorType;
  // Provisional when the shape also has a usable x:Anchor, which replaces this position below.
  // Without one, these offsets alone decide where the box lies.
  if (shape.AbsoluteAssigned) {
    comment->BeginUpdate();
    comment->SetAnchorType(Anchor::catAbsolute);
    comment->AnchorPoint1().SetOffset(shape.Absolute1);
    comment->AnchorPoint2().SetOffset(shape.Absolute2);
    comment->EndUpdate();
  }
  if (shape.Anchor.size() == 8) {
    // The order is column, x offset, row, y offset for the top-left corner, then the same for the
    // bottom-right. "1, 15, 0, 2, 3, 31, 4, 1" runs from column 1 plus 15 pixels, row 0 plus 2, to
    // column 3 plus 31, row 4 plus 1.
    int32_t v[8];
    for (size_t i = 0; i < 8; ++i) {
      const bool cellItem = i % 2 == 0;
      // Even positions are cell indexes and must be integers, otherwise the conversion throws; a
      // bad offset merely counts as 0.
      if (cellItem) {
        v[i] = IntegerOrFail(shape.Anchor[i]);
      } else {
        int64_t offset = 0;
        v[i] = ParseInteger(shape.Anchor[i], offset) && offset >= INT32_MIN && offset <= INT32_MAX
                   ? static_cast<int32_t>(offset)
                   : 0;
      }
    }
    // Cells outside the sheet make the anchor unusable, like one of seven values.
    const bool inside = v[0] >= 0 && v[0] <= kMaxColumnIndex && v[2] >= 0 && v[2] <= kMaxRowIndex &&
                        v[4] >= 0 && v[4] <= kMaxColumnIndex && v[6] >= 0 && v[6] <= kMaxRowIndex;
    // Checked before CreateCell is called, so no cell is requested outside the grid. The shape
    // then keeps the position it had, and reading goes on with a warning.
    if (!inside) {
      owner.DoError(SpreadSheetText(u"sqeSpreadSheetAnchorIsInvalid"),
                    SpreadSheetMessageType::ssmtWarning);
    } else {
      comment->BeginUpdate();
      comment->SetAnchorType(Anchor::catTwoCell);
      // CreateCell takes the row before the column, while the anchor lists the column first, hence
      // v[2] before v[0] and v[6] before v[4].
      comment->AnchorPoint1().SetCell(sheet.CreateCell(v[2], v[0]));
      comment->AnchorPoint1().SetOffset(core::Point{v[1], v[3]});
      comment->AnchorPoint2().SetCell(sheet.CreateCell(v[6], v[4]));
      comment->AnchorPoint2().SetOffset(core::Point{v[5], v[7]});
      comment->EndUpdate();
    }
  }
  // Excel's flags say what the box does not do: x:MoveWithCells marks a box that stays
  // where it is, x:SizeWithCells one that moves without sizing (the writer below writes
  // them so).
  const Anchor wanted = shape.MoveWithCells   ? Anchor::catAbsolute
                        : shape.SizeWithCells ? Anchor::catOneCell
                                              : Anchor::catTwoCell;
  // The bounds are measured while the old anchor type still holds and are then expressed in the
  // new one, so the box stays in place. Switching first would measure the old points by the new
  // type's rules. A shape with only absolute offsets and no flags passes through here to become a
  // two-cell anchor.
  if (wanted != comment->AnchorType()) {
    comment->BeginUpdate();
    const core::Rect bounds = comment->Calculator().CalculateBounds();
    comment->SetAnchorType(wanted);
    comment->Calculator().UpdateAnchors(bounds);
    comment->EndUpdate();
  }
  // After the geometry, whose changes would end the box's fitting to its text.
  box.SetAutoSize(shape.AutoSize);
}

}  // namespace

void XlsxReadComments(SpreadSheetXLSXReader& owner, StringView partName,
                      SpreadSheetTableView& sheet) {
  XlsxPartWalker w(owner.ReadFile(partName), String(partName));
  // Comments refer to authors by position in this list, so it must be filled before commentList is
  // walked; the file format puts authors first. Empty names are kept too, since dropping one would
  // shift the later indexes. An id outside the list gives an empty author.
  std::vector<String> authors;
  if (w.ReadRoot()) {
    w.ForEachChild([&](std::string_view name) {
      if (name == "authors") {
        w.ForEachChild([&](std::string_view author) {
          if (author == "author") authors.push_back(XmlConvert::DecodeEscapes(w.Text(false)));
        });
      } else if (name == "commentList") {
        w.ForEachChild([&](std::string_view item) {
          if (item != "comment") return;
          const String ref = w.Attr("ref");
          int32_t row = 0, column = 0;
          // The limits are tested before CreateCell sees the indexes. The return leaves only this
          // comment's callback, so the remaining comments are still read.
          if (!XlsxParseCellReference(ref, row, column) || row > kMaxRowIndex ||
              column > kMaxColumnIndex) {
            owner.DoError(SpreadSheetText(u"sqeSpreadSheetCellReferenceIsInvalid"), {ref},
                          SpreadSheetMessageType::ssmtError);
            return;
          }
          SpreadSheetCommentContainer* comment =
              sheet.Containers().AddCommentContainer(sheet.CreateCell(row, column));
          // Hidden until a VML shape says otherwise through ApplyShape; a comment that has no
          // shape therefore stays hidden.
          comment->SetVisible(false);
          const int32_t authorId = w.AttrInt("authorId", -1);
          comment->SetAuthor(authorId >= 0 && static_cast<size_t>(authorId) < authors.size()
                                 ? authors[static_cast<size_t>(authorId)]
                                 : String());
          w.ForEachChild([&](std::string_view child) {
            if (child != "text") return;
            SpreadSheetSharedString* text = owner.ReadRichText(w);
            comment->TextBox().SetText(text);
            // Only formatted text has runs. The box takes the font of the first run if that run
            // has one; plain text leaves the box's font alone.
            if (auto* rich = dynamic_cast<SpreadSheetFormattedSharedString*>(text))
              if (rich->Runs().Count() > 0 && rich->Runs().GetItem(0)->FontHandle())
                comment->TextBox().Font().SetHandle(rich->Runs().GetItem(0)->FontHandle());
          });
        });
      }
    });
  }
  // Placed after the if so that a part without a readable root gets here as well.
  owner.CheckWalk(w);
}

void XlsxReadCommentShapes(SpreadSheetXLSXReader& owner, StringView partName,
                           SpreadSheetTableView& sheet) {
  XlsxPartWalker w(owner.ReadFile(partName), String(partName));
  // CommentFillSource keeps only references, so the name is copied into a local that, like rels,
  // lives until the walk is over.
  const String part(partName);
  const XLSXRelationships rels = owner.GetFileRelationships(partName);
  const CommentFillSource fillSource{owner, part, rels};
  if (w.ReadRoot()) {
    w.ForEachChild([&](std::string_view name) {
      if (name != "shape") return;
      // A new record for each shape, so nothing carries over from the one before. Other children
      // of the root, such as the shapetype and shapelayout that the writer emits, are passed over.
      CommentShape shape;
      ReadShapeAttributes(w, shape);
      w.ForEachChild([&](std::string_view child) {
        if (child == "fill") {
          ReadFill(w, fillSource, shape);
        } else if (child == "stroke") {
          shape.StrokeStyle = SpreadSheetXLSXHelper::StringToVMLDashStyle(w.Attr("dashstyle"));
        } else if (child == "textbox") {
          const std::vector<String> inset = SplitList(w.Attr("inset"), u',');
          int32_t* sides[] = {&shape.Insets.Left, &shape.Insets.Top, &shape.Insets.Right,
                              &shape.Insets.Bottom};
          // A short list changes only the sides it names: "5mm,2mm" sets left and top, and right
          // and bottom keep their earlier values. Items after the fourth are ignored.
          for (size_t i = 0; i < inset.size() && i < 4; ++i)
            *sides[i] = ValueUnitsHelper::ValueToPixels(inset[i]);
          shape.AutoSize =
              Trim(StyleValue(SplitList(w.Attr("style"), u';'), u"mso-fit-shape-to-text")) == u"t";
        } else if (child == "ClientData") {
          w.ForEachChild([&](std::string_view data) {
            if (data == "Anchor") {
              // Kept as text; ApplyShape converts it once the comment has been found and the list
              // is known to have eight items.
              shape.Anchor = SplitList(w.Text(false), u',');
            } else if (data == "Column" || data == "Row") {
              int64_t v = -1;
              const int32_t index = ParseInteger(Trim(w.Text(false)), v) && v >= 0 && v <= INT32_MAX
                                        ? static_cast<int32_t>(v)
                                        : -1;
              (data == "Column" ? shape.Column : shape.Row) = index;
            } else if (data == "MoveWithCells") {
              shape.MoveWithCells = FlagText(w);
            } else if (data == "SizeWithCells") {
              shape.SizeWithCells = FlagText(w);
            } else if (data == "Visible") {
              shape.Visible = FlagText(w);
            } else if (data == "TextHAlign") {
              shape.AlignHorz = SpreadSheetXLSXHelper::StringToVMLTextAlignHorz(w.Text(true));
            } else if (data == "TextVAlign") {
              shape.AlignVert = SpreadSheetXLSXHelper::StringToVMLTextAlignVert(w.Text(true));
            }
          });
        }
      });
      // Called only after the children have been walked, because the row and column needed to find
      // the comment come from ClientData, which may follow the fill and the text box.
      ApplyShape(owner, sheet, shape);
    });
  }
  owner.CheckWalk(w);
}

// ---- Writing ------------------------------------------------------------------------------

std::vector<SpreadSheetCommentContainer*> XlsxCommentContainers(SpreadSheetTableView& sheet) {
  // Collects comments in container order and leaves out those without a cell, since both writers
  // below take such a list and dereference Cell() unchecked.
  std::vector<SpreadSheetCommentContainer*> comments;
  SpreadSheetContainers& containers = sheet.Containers();
  for (int32_t i = 0; i < containers.Count(); ++i)
    if (auto* comment = dynamic_cast<SpreadSheetCommentContainer*>(containers.Items(i)))
      if (comment->Cell()) comments.push_back(comment);
  return comments;
}

namespace {

// At 96 pixels to the inch one pixel is 0.75 points: 128 pixels become "96.00pt", which CssLength
// turns back into 128.
std::string Points(int32_t pixels) {
  char text[32];
  std::snprintf(text, sizeof text, "%0.2fpt", pixels * 0.75);
  return text;
}

// Drops the alpha, so 0x80FFFFE1 gives "#ffffe1"; where transparency matters, AlphaText writes it
// in a separate attribute.
std::string VmlColorText(uint32_t argb) {
  if (argb == 0) return "none";
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", (argb >> 16) & 0xFF, (argb >> 8) & 0xFF,
                argb & 0xFF);
  return text;
}

// Alpha as a fraction of 65535, the form that VmlOpacity reads with its f suffix. 65535 / 255 is
// exactly 257, so no precision is lost: 128 becomes "32896f" and is read back as 128.
std::string AlphaText(uint32_t argb) {
  return std::to_string(MulDivRounded(argb >> 24, 65535, 255)) + "f";
}

// Column, offset, row, offset of a corner: the cell under it and the distance from that
// cell's top-left corner, else the anchor point's own values.
void AnchorCorner(SpreadSheetTableView& sheet, const SpreadSheetContainerAnchorPoint& point,
                  const core::Point& corner, int32_t out[4]) {
  // The point's own values go in first and are overwritten when a cell lies under the corner. A
  // corner at (70, 45) over a cell that starts at (64, 40) gives the offsets 6 and 5.
  out[0] = point.Cell() ? point.Cell()->ColumnIndex() : 0;
  out[1] = point.Offset().X;
  out[2] = point.Cell() ? point.Cell()->RowIndex() : 0;
  out[3] = point.Offset().Y;
  int32_t row = 0, column = 0;
  if (sheet.CellAtPoint(corner, row, column)) {
    const core::Rect cell = sheet.GetAbsoluteCellBounds(row, column);
    out[0] = column;
    out[1] = corner.X - cell.Left;
    out[2] = row;
    out[3] = corner.Y - cell.Top;
  }
}

void WriteShape(XmlStreamWriter& w, SpreadSheetTableView& sheet,
                SpreadSheetCommentContainer& comment, XLSXRelationships& rels,
                const XlsxTexturePartWriter& texturePart) {
  // Computed once and used both for the style's position and for the x:Anchor corners, so the two
  // descriptions of the box agree.
  const core::Rect bounds = comment.Calculator().CalculateBounds();
  const SpreadSheetShape& look = comment.Shape();
  const GPBrush& brush = look.Brush();
  const GPPen& pen = look.Pen();
  w.StartElement("v:shape");
  w.WriteAttributeAscii("type", "#_x0000_t202");
  // The z-index starts at 1 for the container with index 0. Visibility is written here and again
  // as x:Visible; only the latter is used when the shape is read.
  const std::string style =
      "position:absolute;margin-left:" + Points(bounds.Left) + ";margin-top:" + Points(bounds.Top) +
      ";width:" + Points(bounds.Width()) + ";height:" + Points(bounds.Height()) +
      ";z-index:" + std::to_string(comment.Index() + 1) +
      ";visibility:" + (comment.Visible() ? "visible" : "hidden") + ";";
  w.WriteAttributeAscii("style", style);
  // At least two points are required because the first and last are used as the two colours of the
  // VML fill. Colours between them are not written.
  const bool gradient =
      brush.Style == GPBrushStyle::gpbsGradient && brush.GradientPoints.size() > 1;
  if (brush.Style == GPBrushStyle::gpbsSolid)
    w.WriteAttributeAscii("fillcolor", VmlColorText(brush.Color));
  else if (gradient)
    w.WriteAttributeAscii("fillcolor", VmlColorText(brush.GradientPoints.front().Color));
  w.WriteAttributeAscii("strokecolor", VmlColorText(pen.Brush.Color));
  // Written in whole points: a width of 1 pixel is 0.75 and one of 2 is 1.5, and both come out as
  // 2pt or less, namely "1pt" and "2pt".
  w.WriteAttributeAscii("strokeweight", std::to_string(RoundHalfEven(pen.Width * 0.75)) + "pt");

  w.StartElement("v:fill");
  switch (brush.Style) {
    case GPBrushStyle::gpbsGradient:
      w.WriteAttributeAscii("type", "gradient");
      if (gradient) {
        w.WriteAttributeAscii("opacity", AlphaText(brush.GradientPoints.front().Color));
        w.WriteAttributeAscii("color2", VmlColorText(brush.GradientPoints.back().Color));
        w.WriteAttributeAscii("o:opacity2", AlphaText(brush.GradientPoints.back().Color));
        // Indexed by the numeric value of the gradient mode, so the entries must stay in the order
        // of that enum.
        static constexpr const char* kAngles[] = {"270", "180", "225", "135"};
        w.WriteAttributeAscii("angle", kAngles[static_cast<size_t>(brush.GradientMode)]);
      }
      break;
    case GPBrushStyle::gpbsTexture:
      w.WriteAttributeAscii("type", "tile");
      // Has side effects outside the XML: the callback supplies the picture's part, and AddNew
      // records a relationship to it whose id becomes o:relid. The caller must therefore write
      // rels after the shapes. An empty texture adds neither.
      if (brush.Texture && !brush.Texture->Empty())
        w.WriteAttribute("o:relid", rels.AddNew(texturePart(*brush.Texture), xlsx_rel::kImage));
      break;
    default:
      w.WriteAttributeAscii("type", "solid");
      // A missing opacity is read as fully opaque, so the attribute is needed only for other
      // alphas.
      if (brush.Style == GPBrushStyle::gpbsSolid && (brush.Color >> 24) != 255)
        w.WriteAttributeAscii("opacity", AlphaText(brush.Color));
      break;
  }
  w.EndElement();
  w.StartElement("v:stroke");
  // Indexed by the pen style's numeric value; the sixth style has no dash name of its own and is
  // written as solid. The alignment tables further down depend on their enums' order in the same
  // way.
  static constexpr const char* kDashes[] = {"solid",   "dash",       "dot",
                                            "dashdot", "dashdotdot", "solid"};
  w.WriteAttributeAscii("dashstyle", kDashes[static_cast<size_t>(pen.Style)]);
  w.EndElement();
  w.StartElement("v:path");
  w.WriteAttributeAscii("o:connecttype", "none");
  w.EndElement();

  const SpreadSheetCustomTextBox& box = comment.TextBox();
  w.StartElement("v:textbox");
  const core::Rect& insets = box.ContentOffsets();
  if (insets != kDefaultInsets) {
    // Insets are rounded to whole millimetres: 10 pixels are about 2.65 mm and are written as
    // "3mm".
    const auto mm = [](int32_t pixels) {
      return std::to_string(RoundHalfEven(pixels * 25.4 / 96)) + "mm";
    };
    w.WriteAttributeAscii("inset", mm(insets.Left) + "," + mm(insets.Top) + "," + mm(insets.Right) +
                                       "," + mm(insets.Bottom));
  }
  if (box.AutoSize()) w.WriteAttributeAscii("style", "mso-fit-shape-to-text:t");
  w.StartElement("div");
  static constexpr const char* kAlign[] = {"left", "right", "center"};
  w.WriteAttributeAscii("style",
                        std::string("text-align:") + kAlign[static_cast<size_t>(box.AlignHorz())]);
  w.EndElement();
  w.EndElement();

  using Anchor = SpreadSheetContainerAnchorType;
  w.StartElement("x:ClientData");
  w.WriteAttributeAscii("ObjectType", "Note");
  // A two-cell anchor writes neither flag, a one-cell anchor only x:SizeWithCells, and an absolute
  // one both. ApplyShape tests MoveWithCells first, so the pair is read back as absolute.
  if (comment.AnchorType() != Anchor::catTwoCell) {
    w.StartElement("x:SizeWithCells");
    w.EndElement();
  }
  if (comment.AnchorType() == Anchor::catAbsolute) {
    w.StartElement("x:MoveWithCells");
    w.EndElement();
  }
  int32_t corner1[4], corner2[4];
  AnchorCorner(sheet, comment.AnchorPoint1(), core::Point{bounds.Left, bounds.Top}, corner1);
  AnchorCorner(sheet, comment.AnchorPoint2(), core::Point{bounds.Right, bounds.Bottom}, corner2);
  std::string anchor;
  // Joins the two corners into the eight comma-separated numbers that ApplyShape expects; the
  // string is empty only before the first number, so no comma leads the list.
  for (const int32_t* corner : {corner1, corner2})
    for (int i = 0; i < 4; ++i) anchor += (anchor.empty() ? "" : ", ") + std::to_string(corner[i]);
  w.StartElement("x:Anchor");
  w.WriteTextAscii(anchor);
  w.EndElement();
  w.StartElement("x:AutoFill");
  w.WriteTextAscii("False");
  w.EndElement();
  static constexpr const char* kHorz[] = {"Left", "Right", "Center"};
  static constexpr const char* kVert[] = {"Top", "Bottom", "Center"};
  w.StartElement("x:TextHAlign");
  w.WriteTextAscii(kHorz[static_cast<size_t>(box.AlignHorz())]);
  w.EndElement();
  w.StartElement("x:TextVAlign");
  w.WriteTextAscii(kVert[static_cast<size_t>(box.AlignVert())]);
  w.EndElement();
  w.StartElement("x:Row");
  // Row and column are written as the model's own indexes, without adding one. They are the key by
  // which the reader finds the comment for this shape.
  w.WriteTextAscii(std::to_string(comment.Cell()->RowIndex()));
  w.EndElement();
  w.StartElement("x:Column");
  w.WriteTextAscii(std::to_string(comment.Cell()->ColumnIndex()));
  w.EndElement();
  if (comment.Visible()) {
    w.StartElement("x:Visible");
    w.EndElement();
  }
  w.EndElement();
  w.EndElement();
}

}  // namespace

void XlsxWriteCommentShapes(XmlStreamWriter& w, SpreadSheetTableView& sheet,
                            const std::vector<SpreadSheetCommentContainer*>& comments,
                            XLSXRelationships& rels, const XlsxTexturePartWriter& texturePart) {
  w.StartElement("xml");
  // The prefixes are bound on the root because the elements and attributes below use them.
  w.WriteNamespace("v", kVmlNamespace);
  w.WriteNamespace("o", kOfficeNamespace);
  w.WriteNamespace("x", kExcelNamespace);
  w.StartElement("o:shapelayout");
  w.WriteAttributeAscii("v:ext", "edit");
  w.StartElement("o:idmap");
  w.WriteAttributeAscii("v:ext", "edit");
  w.WriteAttributeAscii("data", "1");
  w.EndElement();
  w.EndElement();
  w.StartElement("v:shapetype");
  // Each shape's type attribute refers to this id as "#_x0000_t202", so the two strings have to
  // change together.
  w.WriteAttributeAscii("id", "_x0000_t202");
  w.WriteAttributeAscii("coordsize", "21600,21600");
  w.WriteAttributeAscii("o:spt", "202");
  w.WriteAttributeAscii("path", "m,l,21600r21600,l21600,xe");
  w.StartElement("v:stroke");
  w.WriteAttributeAscii("joinstyle", "miter");
  w.EndElement();
  w.StartElement("v:path");
  w.WriteAttributeAscii("gradientshapeok", "t");
  w.WriteAttributeAscii("o:connecttype", "rect");
  w.EndElement();
  w.EndElement();
  for (SpreadSheetCommentContainer* comment : comments)
    WriteShape(w, sheet, *comment, rels, texturePart);
  w.EndElement();
}

void XlsxWriteComments(XmlStreamWriter& w,
                       const std::vector<SpreadSheetCommentContainer*>& comments,
                       const XlsxRichTextWriter& writeText) {
  // Authors are numbered in a first pass because their list precedes the comments in the part. For
  // authors A, B, A the list is A, B and the ids are 0, 1, 0: emplace leaves an existing entry
  // alone and returns its number. An empty author gets an entry like any other.
  std::vector<String> authors;
  std::unordered_map<String, int32_t> authorIds;
  std::vector<int32_t> ids;
  ids.reserve(comments.size());
  for (SpreadSheetCommentContainer* comment : comments) {
    auto [it, added] = authorIds.emplace(comment->Author(), static_cast<int32_t>(authors.size()));
    if (added) authors.push_back(comment->Author());
    ids.push_back(it->second);
  }
  w.StartElement("comments");
  w.WriteNamespace("", core::U8(xlsx_ns::kMain));
  w.StartElement("authors");
  for (const String& author : authors) XlsxWriteTextElement(w, "author", author);
  w.EndElement();
  w.StartElement("commentList");
  // The ids were collected in the same order as the comments, so one index serves both lists. Each
  // comment must have a cell, which XlsxCommentContainers ensures for its result.
  for (size_t i = 0; i < comments.size(); ++i) {
    SpreadSheetCommentContainer& comment = *comments[i];
    w.StartElement("comment");
    w.WriteAttribute("ref",
                     XlsxCellText(comment.Cell()->RowIndex(), comment.Cell()->ColumnIndex()));
    w.WriteAttributeInt("authorId", ids[i]);
    w.WriteAttributeAscii("shapeId", "0");
    w.StartElement("text");
    // The box's font goes along with the text, matching the reader, which sets that font from the
    // first run.
    writeText(w, comment.TextBox().Text(), comment.TextBox().Font().GetHandle());
    w.EndElement();
    w.EndElement();
  }
  w.EndElement();
  w.EndElement();
}

}  // namespace qv::sheet
