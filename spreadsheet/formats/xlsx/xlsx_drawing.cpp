// Pictures, shapes and text boxes of a worksheet's drawing part.
#include "spreadsheet/formats/xlsx/xlsx_drawing.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "core/stream.h"
#include "platform/graphics/image.h"
#include "platform/storage/xml_stream_writer.h"
#include "platform/storage/xml_values.h"
#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/xlsx/xlsx_drawingml.h"
#include "spreadsheet/formats/xlsx/xlsx_reader.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace {

using platform::graphics::GPBrush;
using platform::graphics::GPPen;
using platform::storage::XmlConvert;
using platform::storage::XmlStreamWriter;
using DrawingAnchor = SpreadSheetContainerAnchorType;

// The reader matches elements by these namespace addresses, so a part may use any prefixes; the
// writer binds them to "xdr" and "a" at the root.
constexpr std::string_view kSpreadsheetDrawingNs =
    "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
constexpr std::string_view kDrawingMainNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
// DrawingML counts 914400 EMU to the inch; at 96 pixels per inch that is 914400 / 96 = 9525 per
// pixel.
constexpr int64_t kEmuPerPixel = 9525;

// The shape types and the locks, in the model's order.
constexpr const char* kShapeTypeNames[] = {"rect", "roundRect", "ellipse"};
// Entry i belongs to bit i of the restrictions mask: ReadLocks sets bit i from the attribute of
// this name and WriteLocks looks the name up by the same index. Changing the order here alone
// would attach locks to the wrong bits.
constexpr const char* kLockNames[] = {"noCrop", "noMove", "noResize", "noRot", "noChangeAspect"};
// The position is the numeric value of the model's alignment enum, here and in the vertical table:
// ReadTextBody casts the index to the enum and WriteTextBody indexes with the enum. "ctr" is
// therefore value 2 in both.
constexpr const char* kTextAlignHorzNames[] = {"l", "r", "ctr"};
constexpr const char* kTextAlignVertNames[] = {"t", "b", "ctr"};

// Gives the position of the text in a name table, or the fallback for an unknown name. The callers
// cast the result to an enum and pass 0, so "triangle", which the shape table lacks, becomes entry
// 0, "rect".
template <size_t N>
int32_t IndexOfName(StringView text, const char* const (&names)[N], int32_t fallback) {
  for (size_t i = 0; i < N; ++i)
    if (XlsxAsciiSame(text, names[i])) return static_cast<int32_t>(i);
  return fallback;
}

// Tests the namespace of the element the walker stands on, so it has to be asked before the walker
// moves into that element's children.
bool InNamespace(XlsxPartWalker& w, std::string_view uri) {
  return w.Xml().NamespaceUriUtf8() == uri;
}

// EMU to pixels (halves to even); none when the text is no integer or the pixels leave the
// 32-bit range.
std::optional<int32_t> EmuToPixels(StringView text) {
  int64_t emu = 0;
  if (!core::TryStrToInt64(text, emu)) return std::nullopt;
  const double pixels = static_cast<double>(emu) / kEmuPerPixel;
  // The range is tested before the value is narrowed to 32 bits. A good value such as "19050"
  // gives 19050 / 9525 = 2 pixels.
  if (!(std::fabs(pixels) <= INT32_MAX)) return std::nullopt;
  return RoundHalfEven(pixels);
}

int64_t PixelsToEmu(int32_t pixels) {
  // Widening before the multiplication keeps large offsets exact: 300000 pixels are 2857500000
  // EMU, more than 32 bits signed can hold.
  return int64_t{pixels} * kEmuPerPixel;
}

// Crop margins: thousandths of a percent to the model's units and back, halves away from 0.
int32_t DecodeSourceRect(int64_t v) {
  // A crop of 10% is stored as 10000 and gives 10000 * 96 / 21333 = 45.0007, so 45 units. Clamping
  // comes before the cast because converting a double outside the 32-bit range is undefined
  // behaviour.
  return static_cast<int32_t>(std::clamp(std::round(static_cast<double>(v) * 96 / 21333),
                                         double{INT32_MIN}, double{INT32_MAX}));
}
int64_t EncodeSourceRect(int32_t m) {
  // 45 units give 45 * 21333 / 96 = 9999.84, which rounds back to 10000. One unit is about 222
  // thousandths of a percent, so finer crops don't survive a round trip: 100 decodes to 0.45, thus
  // 0.
  return static_cast<int64_t>(std::round(static_cast<double>(m) * 21333 / 96));
}

// Column and Row both at -1 mean that no cell was named, which AnchorCell turns into a null cell.
// The offset is in pixels.
struct DrawingAnchorPoint {
  int32_t Column = -1, Row = -1;
  core::Point Offset{0, 0};
};

// One anchor element while it is read.
struct DrawingAnchorData {
  // The defaults here and below are what the container gets when the part doesn't have the
  // matching element or attribute.
  DrawingAnchor AnchorType = DrawingAnchor::catAbsolute;
  // Anchor2.Offset has two meanings: with a "to" marker it is the offset inside the second cell,
  // while for one-cell and absolute anchors it is the width and height taken from "ext".
  DrawingAnchorPoint Anchor1, Anchor2;
  // The raw "editAs" text; CreateContainer translates it, and empty counts as "twoCell".
  String EditMode;
  String Name, Description, Title;
  bool Visible = true;
  SpreadSheetContainerRestrictions Restrictions = 0;
  int32_t RotationAngle = 0;
  bool FlipHorizontally = false, FlipVertically = false;
  SpreadSheetShapeType ShapeType = SpreadSheetShapeType::stRect;
  GPBrush ShapeBrush;
  GPPen ShapePen;
  // Set once the shape has a fill or line of its own, or has taken one from the theme. While one
  // is set, a "fillRef" or "lnRef" of the style leaves the brush or pen alone.
  bool BrushSet = false, PenSet = false;
  bool HasHyperlink = false;
  String HyperlinkValue, HyperlinkTip;
  // Keeps an empty tooltip apart from none at all, so that a screen tip is assigned just when the
  // attribute was there.
  bool HyperlinkTipSet = false;
  bool IsPicture = false;
  // The anchor holds a chart, diagram or object frame, which is not read.
  bool IsGraphicFrame = false;
  // Stays null when the relationship or the image part isn't found; the picture container is still
  // created, without an image.
  SpreadSheetSharedImageHandle* Picture = nullptr;
  core::Rect PictureCropMargins{0, 0, 0, 0};
  bool PictureRelativeResize = true;
  bool IsTextBox = false;
  String Text;
  struct Run {
    // One-based position in Text of the first character in this font: after seven characters of
    // text the next run starts at 8.
    int32_t Start;
    SpreadSheetFontHandle* Font;  // one reference
  };
  std::vector<Run> TextRuns;
  // Counts the paragraphs begun so far, so that a line break goes before each one but the first.
  int32_t TextParagraphNumber = 0;
  Alignment TextAlignHorz = Alignment::taLeftJustify;
  VerticalAlignment TextAlignVert = VerticalAlignment::taAlignTop;
  // Pixels, for a text body without insets. The standard's defaults are 91440 and 45720 EMU, which
  // are 9.6 and 4.8 pixels and round to 10 and 5.
  core::Rect TextContentOffsets{10, 5, 10, 5};
  bool TextWordWrap = true, TextAutoSize = false;

  // Gives back the reference ReadRunProperties took for each run, so the data must live until
  // CreateContainer has handed the fonts to the model. A copy of this struct would release the
  // same references twice; it is passed by reference throughout.
  ~DrawingAnchorData() {
    for (const Run& run : TextRuns) run.Font->Release();
  }
};

// Reads one drawing part in two stages per anchor: ReadChildren gathers whatever the nested
// elements say into a DrawingAnchorData, then CreateContainer builds the model object from it. The
// stages are apart because the kind of container is known only after the children were read. The
// methods share the walker as a cursor, and each works on the element it currently stands on.
class DrawingPartReader {
 public:
  DrawingPartReader(SpreadSheetXLSXReader& owner, StringView partName, SpreadSheetTableView& sheet)
      : owner_(owner),
        sheet_(sheet),
        partName_(partName),
        rels_(owner.GetFileRelationships(partName)),
        w_(owner.ReadFile(partName), String(partName)) {}

  // Walks the anchors below the root in document order, which becomes the order of the containers.
  // A return inside the callback skips just that one child, so foreign elements don't stop the
  // walk.
  void Read() {
    if (w_.ReadRoot()) {
      w_.ForEachChild([&](std::string_view name) {
        if (!InNamespace(w_, kSpreadsheetDrawingNs)) return;
        if (name != "absoluteAnchor" && name != "oneCellAnchor" && name != "twoCellAnchor") return;
        // A fresh object per anchor keeps values of one anchor from leaking into the next, and its
        // destructor runs after CreateContainer.
        DrawingAnchorData data;
        // A first choice by the element's name; ReadChildren sets the type again when it meets
        // "from", "to" or "pos".
        data.AnchorType = name == "absoluteAnchor"  ? DrawingAnchor::catAbsolute
                          : name == "oneCellAnchor" ? DrawingAnchor::catOneCell
                                                    : DrawingAnchor::catTwoCell;
        data.EditMode = w_.Attr("editAs");
        ReadChildren(data);
        // A frame that was not read leaves no empty shape in its place.
        if (!data.IsGraphicFrame) CreateContainer(data);
      });
    }
    // Runs even when no root could be read, so the owner gets to look at the walker's state in
    // that case too.
    owner_.CheckWalk(w_);
  }

 private:
  void Warn(StringView message) { owner_.DoError(message, SpreadSheetMessageType::ssmtWarning); }
  void WarnAnchor() { Warn(SpreadSheetText(u"sqeSpreadSheetAnchorIsInvalid")); }

  // Reads the current element's text as a zero-based index, with maxIndex still allowed. Bad text,
  // a negative number or one past the limit gives a warning and 0, not -1, so the marker still
  // names a cell.
  int32_t AnchorIndex(int32_t maxIndex) {
    int64_t v = 0;
    if (!core::TryStrToInt64(Trimmed(w_.Text(true)), v) || v < 0 || v > maxIndex) {
      WarnAnchor();
      return 0;
    }
    return static_cast<int32_t>(v);
  }
  // An offset that can't be read costs a warning and counts as 0 pixels; the anchor itself is
  // kept.
  int32_t AnchorOffset(StringView text) {
    if (auto v = EmuToPixels(Trimmed(text))) return *v;
    WarnAnchor();
    return 0;
  }
  // Drops everything up to and including the space character at both ends, which covers the tabs
  // and line breaks of indented XML. Text of blanks alone becomes empty and then fails the number
  // parse.
  static String Trimmed(StringView text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] <= u' ') ++b;
    while (e > b && text[e - 1] <= u' ') --e;
    return String(text.substr(b, e - b));
  }

  // Starts from an empty point, so a marker without "col" or "row" leaves that index at -1. The
  // children may come in any order.
  void ReadMarker(DrawingAnchorPoint& point) {
    point = DrawingAnchorPoint();
    w_.ForEachChild([&](std::string_view child) {
      if (child == "col")
        point.Column = AnchorIndex(kMaxColumnIndex);
      else if (child == "row")
        point.Row = AnchorIndex(kMaxRowIndex);
      else if (child == "colOff")
        point.Offset.X = AnchorOffset(w_.Text(true));
      else if (child == "rowOff")
        point.Offset.Y = AnchorOffset(w_.Text(true));
    });
  }

  // Loads the image behind a relationship id for a textured fill or line. Null stands for an
  // unknown id, an absent part or bytes the image class refuses with a core exception; this method
  // gives no warning of its own.
  std::shared_ptr<const platform::graphics::Image> LoadTexture(StringView id) {
    const XLSXRelationship* rel = rels_.Find(id);
    if (!rel || !owner_.FileExists(rel->Target)) return nullptr;
    auto image = std::make_shared<platform::graphics::Image>();
    try {
      image->LoadFromBytes(owner_.ReadFile(rel->Target));
    } catch (const core::Exception&) {
      return nullptr;
    }
    return image;
  }

  // Resolves the picture's image through the relationship's target. Pictures that name the same
  // part share one handle: the cache is asked first, and the bytes are read and added only for a
  // target not yet seen. Both failures warn and leave data.Picture null.
  void ReadBlip(DrawingAnchorData& data) {
    const String id = w_.AttrNs("embed", xlsx_ns::kRelationships);
    const XLSXRelationship* rel = rels_.Find(id);
    if (!rel) {
      owner_.DoError(SpreadSheetText(u"sqeSpreadSheetPictureNotFound"), {id},
                     SpreadSheetMessageType::ssmtWarning);
      return;
    }
    if (SpreadSheetSharedImageHandle* known = owner_.FindImagePart(rel->Target)) {
      data.Picture = known;
      return;
    }
    if (!owner_.FileExists(rel->Target)) {
      owner_.DoError(SpreadSheetText(u"sqeSpreadSheetPictureNotFound"),
                     {partName_ + u":" + rel->Target}, SpreadSheetMessageType::ssmtWarning);
      return;
    }
    core::MemoryStream bytes(owner_.ReadFile(rel->Target));
    data.Picture = owner_.AddImage(bytes);
    // Must follow AddImage, as the stored handle is what the next picture with this target will
    // reuse.
    owner_.RememberImagePart(rel->Target, data.Picture);
  }

  // An unknown relationship still makes a hyperlink, with an empty value. A target inside the
  // workbook is turned into the model's formula form: "#Sheet1!A1" becomes "=Sheet1!A1", and
  // WriteNonVisual turns it back.
  void ReadHyperlink(DrawingAnchorData& data) {
    const XLSXRelationship* rel = rels_.Find(w_.AttrNs("id", xlsx_ns::kRelationships));
    data.HasHyperlink = true;
    data.HyperlinkValue = rel ? rel->Target : String();
    if (!data.HyperlinkValue.empty() && data.HyperlinkValue[0] == u'#')
      data.HyperlinkValue[0] = u'=';
    if (w_.HasAttr("tooltip")) {
      data.HyperlinkTipSet = true;
      data.HyperlinkTip = w_.Attr("tooltip");
    }
  }

  // Each bit is set or cleared, never just added, so the element decides the whole mask; an absent
  // attribute means unlocked. "noMove" alone gives bit 1, a mask of 2.
  void ReadLocks(DrawingAnchorData& data) {
    for (int i = 0; i < kContainerRestrictionCount; ++i) {
      const uint8_t bit = static_cast<uint8_t>(1u << i);
      if (w_.AttrBool(kLockNames[i], false))
        data.Restrictions |= bit;
      else
        data.Restrictions &= static_cast<uint8_t>(~bit);
    }
  }

  // Records the font that starts at the current end of data.Text. It begins with a copy of the
  // default style's font and changes what the element names. It has to run before the run's text
  // is appended, or the start position would lie behind that text.
  void ReadRunProperties(DrawingAnchorData& data) {
    CustomSpreadSheet& book = *owner_.SpreadSheet();
    SpreadSheetFontHandle* font = book.CellStyles().DefaultStyle()->Font()->Clone();
    const auto flag = [&](const char* name, FontStyle style) {
      if (w_.HasAttr(name) && XlsxParseBool(w_.Attr(name), false))
        font->Style = static_cast<FontStyles>(font->Style | static_cast<uint8_t>(style));
    };
    flag("b", FontStyle::fsBold);
    flag("i", FontStyle::fsItalic);
    flag("u", FontStyle::fsUnderline);
    flag("strike", FontStyle::fsStrikeOut);
    // The attribute normally holds a line style such as "sng", which is no boolean, so anything
    // but "none" underlines.
    if (w_.HasAttr("u") && w_.Attr("u") != u"none")
      font->Style =
          static_cast<FontStyles>(font->Style | static_cast<uint8_t>(FontStyle::fsUnderline));
    // The size comes in hundredths of a point and fractions are cut: 1150 gives 11. The limits
    // turn 50, which divides to 0, into 1.
    if (w_.HasAttr("sz")) font->Size = std::clamp(XlsxParseInt(w_.Attr("sz"), 1100) / 100, 1, 409);
    w_.ForEachChild([&](std::string_view child) {
      if (child == "latin") {
        const String face = w_.Attr("typeface");
        if (!face.empty()) font->Name = face;
      } else if (child == "solidFill") {
        const uint32_t argb = XlsxReadAdvancedColor(w_, owner_.ThemeData());
        // A zero colour from the reader is taken as no colour and leaves the font at the default
        // one.
        font->Color = argb ? XlsxAlphaColorToColor(argb) : clDefault;
      }
    });
    SpreadSheetFontHandle* defaultFont = book.CellStyles().DefaultStyle()->Font();
    // Text that starts in the default font needs no run, so a plain text box ends up with an empty
    // list and a plain string. Later on a default font must be recorded, since it ends the font of
    // the run before it.
    if (data.Text.empty() && font->IsEqual(*defaultFont)) {
      delete font;
      return;
    }
    // The clone belongs to this method until here; from now on the handle AddFont returns is the
    // one to use. The extra reference is the one the destructor of DrawingAnchorData releases.
    font = owner_.AddFont(font);
    font->AddRef();
    data.TextRuns.push_back({static_cast<int32_t>(data.Text.size()) + 1, font});
  }

  // Fills the text fields from the body's properties and paragraphs. Text grows across paragraphs
  // and runs, so the start positions of the runs count through the whole box, line breaks
  // included.
  void ReadTextBody(DrawingAnchorData& data) {
    w_.ForEachChild([&](std::string_view child) {
      if (child == "bodyPr") {
        data.TextAlignVert =
            static_cast<VerticalAlignment>(IndexOfName(w_.Attr("anchor"), kTextAlignVertNames, 0));
        const char* insets[] = {"lIns", "tIns", "rIns", "bIns"};
        int32_t* sides[] = {&data.TextContentOffsets.Left, &data.TextContentOffsets.Top,
                            &data.TextContentOffsets.Right, &data.TextContentOffsets.Bottom};
        // An absent inset keeps the default, while one that can't be converted becomes 0, without
        // a warning.
        for (int i = 0; i < 4; ++i)
          if (w_.HasAttr(insets[i])) *sides[i] = EmuToPixels(w_.Attr(insets[i])).value_or(0);
        // Wrapping is on unless switched off by name, so an absent attribute wraps.
        data.TextWordWrap = w_.Attr("wrap") != u"none";
        w_.ForEachChild([&](std::string_view fit) {
          if (fit == "spAutoFit") data.TextAutoSize = true;
        });
      } else if (child == "p") {
        // The break is added when a paragraph begins, so the last one has none behind it: "a" and
        // "b" give "a\r\nb", and a run in the second paragraph starts at 4.
        if (data.TextParagraphNumber++ > 0) data.Text += u"\r\n";
        const bool first = data.TextParagraphNumber == 1;
        w_.ForEachChild([&](std::string_view item) {
          if (item == "pPr") {
            // The model's text box has a single horizontal alignment; the first paragraph supplies
            // it.
            if (first)
              data.TextAlignHorz =
                  static_cast<Alignment>(IndexOfName(w_.Attr("algn"), kTextAlignHorzNames, 0));
          } else if (item == "r") {
            w_.ForEachChild([&](std::string_view part) {
              if (part == "rPr")
                ReadRunProperties(data);
              else if (part == "t")
                data.Text += XmlConvert::DecodeEscapes(w_.Text(false));
            });
          }
        });
      }
    });
  }

  // A chart, diagram or object frame is not read: what its graphic holds is counted as
  // dropped by the kind its URI names.
  void CountGraphicFrame() {
    w_.ForEachChild([&](std::string_view child) {
      if (child != "graphic") return;
      w_.ForEachChild([&](std::string_view item) {
        if (item != "graphicData") return;
        const String uri = w_.Attr("uri");
        // Only the end of the URI is compared, so namespaces that differ in their beginning count
        // alike. Whatever is neither chart nor diagram stays an embedded object.
        core::DroppedContentKind kind = core::DroppedContentKind::EmbeddedObject;
        if (uri.ends_with(u"/chart") || uri.ends_with(u"/chartex"))
          kind = core::DroppedContentKind::Chart;
        else if (uri.ends_with(u"/diagram"))
          kind = core::DroppedContentKind::SmartArt;
        owner_.SpreadSheet()->DroppedContent.Add(kind);
      });
    });
  }

  // Flattens the nested elements of an anchor into one data object by calling itself for the pure
  // wrapper elements. The namespace matters as much as the name: "blipFill" of the drawing
  // namespace wraps a picture's image, while one of the main namespace goes on to the fill reader
  // at the end. The children of "xfrm" aren't visited, so position and size come from the anchor
  // alone.
  void ReadChildren(DrawingAnchorData& data) {
    w_.ForEachChild([&](std::string_view name) {
      const bool drawing = InNamespace(w_, kSpreadsheetDrawingNs);
      const bool main = InNamespace(w_, kDrawingMainNs);
      if (drawing && (name == "sp" || name == "nvSpPr" || name == "spPr" || name == "grpSp" ||
                      name == "style" || name == "nvPicPr" || name == "blipFill")) {
        ReadChildren(data);
      } else if (drawing && name == "pic") {
        data.IsPicture = true;
        ReadChildren(data);
      } else if (drawing && name == "graphicFrame") {
        data.IsGraphicFrame = true;
        CountGraphicFrame();
      } else if (drawing && name == "txBody") {
        data.IsTextBox = true;
        ReadTextBody(data);
      } else if (drawing && (name == "from" || name == "to")) {
        // "from" alone makes a one-cell anchor, and a "to" after it raises that to two cells. The
        // type thus follows the markers really present.
        if (name == "from") {
          data.AnchorType = DrawingAnchor::catOneCell;
          ReadMarker(data.Anchor1);
        } else {
          data.AnchorType = DrawingAnchor::catTwoCell;
          ReadMarker(data.Anchor2);
        }
      } else if (drawing && name == "pos") {
        data.AnchorType = DrawingAnchor::catAbsolute;
        data.Anchor1.Offset = {AnchorOffset(w_.Attr("x")), AnchorOffset(w_.Attr("y"))};
      } else if (drawing && name == "ext") {
        // The size of a one-cell or absolute anchor; it shares the field with the offset of a "to"
        // marker.
        data.Anchor2.Offset = {AnchorOffset(w_.Attr("cx")), AnchorOffset(w_.Attr("cy"))};
      } else if (drawing && (name == "cNvPr")) {
        data.Name = w_.Attr("name");
        data.Description = w_.Attr("descr");
        data.Title = w_.Attr("title");
        data.Visible = !w_.AttrBool("hidden", false);
        w_.ForEachChild([&](std::string_view child) {
          if (child == "hlinkClick" && InNamespace(w_, kDrawingMainNs)) ReadHyperlink(data);
        });
      } else if (drawing && (name == "cNvPicPr" || name == "cNvSpPr")) {
        if (w_.HasAttr("preferRelativeResize"))
          data.PictureRelativeResize = w_.AttrBool("preferRelativeResize", true);
        w_.ForEachChild([&](std::string_view child) {
          if ((child == "picLocks" || child == "spLocks") && InNamespace(w_, kDrawingMainNs))
            ReadLocks(data);
        });
      } else if (main && name == "prstGeom") {
        data.ShapeType =
            static_cast<SpreadSheetShapeType>(IndexOfName(w_.Attr("prst"), kShapeTypeNames, 0));
      } else if (main && name == "xfrm") {
        // The angle is in 60000ths of a degree, 5400000 for a quarter turn; text that is no
        // integer leaves the rotation at 0.
        int64_t rot = 0;
        if (core::TryStrToInt64(w_.Attr("rot"), rot))
          data.RotationAngle = XLSXUtils::DecodePositiveFixedAngle(rot);
        data.FlipHorizontally = w_.AttrBool("flipH", false);
        data.FlipVertically = w_.AttrBool("flipV", false);
      } else if (main && name == "blip") {
        ReadBlip(data);
      } else if (main && name == "srcRect") {
        const auto side = [&](const char* n) {
          int64_t v = 0;
          return core::TryStrToInt64(w_.Attr(n), v) ? DecodeSourceRect(v) : 0;
        };
        data.PictureCropMargins = core::Rect{side("l"), side("t"), side("r"), side("b")};
      } else if (main && name == "ln") {
        // Set before the line is read, so even an empty "ln" keeps the style's "lnRef" from
        // replacing the pen.
        data.PenSet = true;
        XlsxReadLine(
            w_, owner_.ThemeData(), data.ShapePen, [&](StringView id) { return LoadTexture(id); },
            [&](StringView m) { Warn(m); });
      } else if (main && (name == "fillRef" || name == "lnRef")) {
        // The style's index counts from 1 and the theme lookup from 0, so 3 asks for entry 2. Zero
        // stands for no themed fill or line.
        const int32_t idx = w_.AttrInt("idx", 0);
        if (idx <= 0) return;
        if (name == "fillRef" && !data.BrushSet) {
          GPBrush* brush = nullptr;
          if (owner_.ThemeData().TryGetBrush(idx - 1, brush) && brush) {
            // Copies the theme's brush, so changes to the shape's own brush don't reach the theme.
            data.ShapeBrush = *brush;
            data.BrushSet = true;
          }
        } else if (name == "lnRef" && !data.PenSet) {
          GPPen* pen = nullptr;
          if (owner_.ThemeData().TryGetPen(idx - 1, pen) && pen) {
            data.ShapePen = *pen;
            data.PenSet = true;
          }
        }
      } else if (main && XlsxReadFill(
                             w_, name, owner_.ThemeData(), data.ShapeBrush,
                             [&](StringView id) { return LoadTexture(id); },
                             [&](StringView m) { Warn(m); })) {
        // Reached when XlsxReadFill took the element as a fill; the shape's own fill then wins
        // over a "fillRef" that follows.
        data.BrushSet = true;
      }
    });
  }

  // No cell for an anchor without markers. If just one index is given, the other counts as 0, so a
  // column of 3 without a row names row 0, column 3.
  SpreadSheetCell* AnchorCell(const DrawingAnchorPoint& point) {
    if (point.Column == -1 && point.Row == -1) return nullptr;
    return sheet_.CreateCell(std::max(point.Row, 0), std::max(point.Column, 0));
  }

  // Builds the model object from the gathered data. A picture outranks a text box, and a plain
  // shape is what remains. The changes are bracketed by BeginUpdate and EndUpdate, which have to
  // stay paired.
  void CreateContainer(DrawingAnchorData& data) {
    SpreadSheetContainerClass kind = data.IsPicture   ? &SpreadSheetPictureContainer::CreateInstance
                                     : data.IsTextBox ? &SpreadSheetTextBoxContainer::CreateInstance
                                                      : &SpreadSheetShapeContainer::CreateInstance;
    SpreadSheetContainer* container = sheet_.Containers().Add(kind);
    container->BeginUpdate();
    container->SetAnchorType(data.AnchorType);
    container->AnchorPoint1().SetCell(AnchorCell(data.Anchor1));
    container->AnchorPoint1().SetOffset(data.Anchor1.Offset);
    container->AnchorPoint2().SetCell(AnchorCell(data.Anchor2));
    container->AnchorPoint2().SetOffset(data.Anchor2.Offset);
    // "twoCell" or nothing fixes both corners to their cells, "oneCell" the first one only, and
    // another value such as "absolute" neither. WriteAnchorStart applies the same table backwards.
    if (data.AnchorType != DrawingAnchor::catAbsolute) {
      const bool empty = data.EditMode.empty();
      const bool twoCell = XlsxAsciiSame(data.EditMode, "twoCell");
      container->AnchorPoint1().SetFixedToCell(empty || twoCell ||
                                               XlsxAsciiSame(data.EditMode, "oneCell"));
      container->AnchorPoint2().SetFixedToCell(empty || twoCell);
    }
    container->SetDescription(data.Description);
    container->SetTitle(data.Title);
    container->SetName(data.Name);
    container->SetVisible(data.Visible);
    container->SetRestrictions(data.Restrictions);
    container->Transform().SetFlipHorizontally(data.FlipHorizontally);
    container->Transform().SetFlipVertically(data.FlipVertically);
    container->Transform().SetRotationAngle(data.RotationAngle);
    if (data.HasHyperlink) {
      // The link belongs to the container and not to cells, hence the area whose end lies before
      // its start. Its value goes through the owner instead of being set here.
      SpreadSheetHyperlink* link = sheet_.Hyperlinks().Add(Area{0, 0, -1, -1});
      container->SetHyperlink(link);
      if (data.HyperlinkTipSet) link->SetScreenTip(data.HyperlinkTip);
      owner_.AddHyperlinkValue(link, data.HyperlinkValue);
    }
    // Not limited to plain shapes: picture containers derive from the shape container, so they get
    // their outline and fill here as well.
    if (auto* shape = dynamic_cast<SpreadSheetShapeContainer*>(container)) {
      SpreadSheetShape look;
      look.SetShapeType(data.ShapeType);
      look.SetBrush(data.ShapeBrush);
      look.SetPen(data.ShapePen);
      shape->SetShape(look);
    }
    if (auto* picture = dynamic_cast<SpreadSheetPictureContainer*>(container)) {
      picture->SetRelativeResize(data.PictureRelativeResize);
      picture->Picture().SetCropMargins(data.PictureCropMargins);
      picture->Picture().SetImageHandle(data.Picture);
    }
    if (auto* textBox = dynamic_cast<SpreadSheetTextBoxContainer*>(container)) {
      SpreadSheetCustomTextBox& box = textBox->TextBox();
      box.SetAutoSize(data.TextAutoSize);
      box.SetAlignHorz(data.TextAlignHorz);
      box.SetAlignVert(data.TextAlignVert);
      box.SetContentOffsets(data.TextContentOffsets);
      box.SetWordWrap(data.TextWordWrap);
      SpreadSheetSharedStringTable& table = owner_.StringTable();
      // Without runs the text is stored as a plain shared string; otherwise a formatted one
      // carries the runs with their one-based starts. The box takes what the table's Add returns,
      // not the object passed in.
      if (data.TextRuns.empty()) {
        box.SetText(table.Add(data.Text));
      } else {
        auto* rich = new SpreadSheetFormattedSharedString(data.Text);
        for (const DrawingAnchorData::Run& run : data.TextRuns) {
          SpreadSheetFormattedSharedStringRun* item = rich->Runs().Add();
          item->SetStartIndex(run.Start);
          item->SetFontHandle(run.Font);
        }
        box.SetText(table.Add(rich));
        // The first run's font also becomes the font of the box, which is where WriteTextBody
        // looks for it.
        box.Font().SetHandle(data.TextRuns.front().Font);
      }
    }
    container->EndUpdate();
  }

  SpreadSheetXLSXReader& owner_;
  SpreadSheetTableView& sheet_;
  String partName_;
  XLSXRelationships rels_;
  XlsxPartWalker w_;
};

// ---- Writing ------------------------------------------------------------------------------

class DrawingPartWriter {
 public:
  // Keeps references to all its arguments, so they must outlive the writer; XlsxWriteDrawing uses
  // it as a temporary within one statement. The two part writers store an image and give the
  // target that the new relationship then points to.
  DrawingPartWriter(XmlStreamWriter& w, SpreadSheetTableView& sheet, XLSXRelationships& rels,
                    const XlsxMediaPartWriter& mediaPart, const XlsxTexturePartWriter& texturePart)
      : w_(w), sheet_(sheet), rels_(rels), mediaPart_(mediaPart), texturePart_(texturePart) {}

  // Writes the containers in model order, leaving out the comments. The index still counts the
  // skipped ones, so ids stay unique but may have gaps: with a comment at 0, the next two
  // containers get ids 2 and 3.
  void Write() {
    w_.StartElement("xdr:wsDr");
    w_.WriteNamespace("xdr", kSpreadsheetDrawingNs);
    w_.WriteNamespace("a", kDrawingMainNs);
    SpreadSheetContainers& containers = sheet_.Containers();
    for (int32_t i = 0; i < containers.Count(); ++i) {
      SpreadSheetContainer* container = containers.Items(i);
      if (dynamic_cast<SpreadSheetCommentContainer*>(container)) continue;
      WriteContainer(*container, i);
    }
    w_.EndElement();
  }

 private:
  void TextElement(std::string_view name, int64_t value) {
    w_.StartElement(name);
    w_.WriteTextAscii(std::to_string(value));
    w_.EndElement();
  }

  // The schema fixes the order of column, column offset, row and row offset. An anchor point
  // without a cell is written as column 0, row 0.
  void WriteMarker(std::string_view name, const SpreadSheetContainerAnchorPoint& point) {
    w_.StartElement(name);
    TextElement("xdr:col", point.Cell() ? point.Cell()->ColumnIndex() : 0);
    TextElement("xdr:colOff", PixelsToEmu(point.Offset().X));
    TextElement("xdr:row", point.Cell() ? point.Cell()->RowIndex() : 0);
    TextElement("xdr:rowOff", PixelsToEmu(point.Offset().Y));
    w_.EndElement();
  }

  // Opens the anchor element and writes its position, but leaves the element open: the content
  // follows inside it and WriteContainer closes it.
  void WriteAnchorStart(SpreadSheetContainer& c) {
    switch (c.AnchorType()) {
      case DrawingAnchor::catOneCell:
        w_.StartElement("xdr:oneCellAnchor");
        WriteMarker("xdr:from", c.AnchorPoint1());
        w_.StartElement("xdr:ext");
        // For this type the second anchor point holds no position; its offset is the container's
        // width and height.
        w_.WriteAttributeAscii("cx", std::to_string(PixelsToEmu(c.AnchorPoint2().Offset().X)));
        w_.WriteAttributeAscii("cy", std::to_string(PixelsToEmu(c.AnchorPoint2().Offset().Y)));
        w_.EndElement();
        break;
      case DrawingAnchor::catTwoCell: {
        w_.StartElement("xdr:twoCellAnchor");
        const bool first = c.AnchorPoint1().FixedToCell(), second = c.AnchorPoint2().FixedToCell();
        // The first corner decides before the second: not fixed gives "absolute" whatever the
        // other says, both fixed "twoCell", the first alone "oneCell".
        w_.WriteAttributeAscii("editAs", !first ? "absolute" : second ? "twoCell" : "oneCell");
        WriteMarker("xdr:from", c.AnchorPoint1());
        WriteMarker("xdr:to", c.AnchorPoint2());
        break;
      }
      default:
        w_.StartElement("xdr:absoluteAnchor");
        w_.StartElement("xdr:pos");
        w_.WriteAttributeAscii("x", std::to_string(PixelsToEmu(c.AnchorPoint1().Offset().X)));
        w_.WriteAttributeAscii("y", std::to_string(PixelsToEmu(c.AnchorPoint1().Offset().Y)));
        w_.EndElement();
        w_.StartElement("xdr:ext");
        w_.WriteAttributeAscii("cx", std::to_string(PixelsToEmu(c.AnchorPoint2().Offset().X)));
        w_.WriteAttributeAscii("cy", std::to_string(PixelsToEmu(c.AnchorPoint2().Offset().Y)));
        w_.EndElement();
        break;
    }
  }

  // Writes the identity shared by pictures and shapes. Ids start at 1, one above the container's
  // index.
  void WriteNonVisual(SpreadSheetContainer& c, int32_t index) {
    w_.StartElement("xdr:cNvPr");
    w_.WriteAttributeInt("id", index + 1);
    w_.WriteAttribute("name", c.Name());
    if (!c.Description().empty()) w_.WriteAttribute("descr", c.Description());
    if (!c.Title().empty()) w_.WriteAttribute("title", c.Title());
    if (!c.Visible()) w_.WriteAttributeAscii("hidden", "1");
    if (SpreadSheetHyperlink* link = c.Hyperlink()) {
      // Works on a copy, so the model's link keeps its "=" form. "=Sheet1!A1" goes out as
      // "#Sheet1!A1" with no target mode, and any other value is marked external.
      String value = link->Value();
      const bool inside = !value.empty() && value[0] == u'=';
      if (inside) value[0] = u'#';
      w_.StartElement("a:hlinkClick");
      // The root doesn't declare "r", so it is bound here, ahead of the "r:id" attribute that
      // needs it.
      w_.WriteNamespace("r", core::U8(xlsx_ns::kRelationships));
      if (HasValue(link->AssignedValues(), SpreadSheetHyperlinkAssignedValue::havScreenTip))
        w_.WriteAttribute("tooltip", link->ScreenTip());
      w_.WriteAttribute("r:id",
                        rels_.AddNew(value, xlsx_rel::kHyperlink, inside ? u"" : u"External"));
      w_.EndElement();
    }
    w_.EndElement();
  }

  // Writes just the locks that are set; ReadLocks takes an absent one as unlocked.
  void WriteLocks(std::string_view name, SpreadSheetContainer& c) {
    w_.StartElement(name);
    for (int i = 0; i < kContainerRestrictionCount; ++i)
      if (HasRestriction(c.Restrictions(), static_cast<SpreadSheetContainerRestriction>(i)))
        w_.WriteAttributeAscii(kLockNames[i], "true");
    w_.EndElement();
  }

  String TextureId(const platform::graphics::Image& image) {
    return rels_.AddNew(texturePart_(image), xlsx_rel::kImage);
  }

  // Serves pictures, shapes and text boxes alike. The order of transform, geometry, fill and line
  // is the schema's and must be kept.
  void WriteShapeProperties(SpreadSheetShapeContainer& c) {
    // The bounds repeat in absolute pixels what the anchor already says; DrawingPartReader doesn't
    // read them back.
    const core::Rect bounds = c.Calculator().CalculateBounds();
    w_.StartElement("xdr:spPr");
    w_.StartElement("a:xfrm");
    const int32_t angle = static_cast<int32_t>(std::lround(c.Transform().RotationAngle()));
    // The angle is rounded to whole degrees first, so a full turn, or 359.6 rounded to 360, writes
    // no rotation.
    if (angle % 360 != 0)
      w_.WriteAttributeAscii("rot", std::to_string(XLSXUtils::EncodePositiveFixedAngle(angle)));
    if (c.Transform().FlipHorizontally()) w_.WriteAttributeAscii("flipH", "1");
    if (c.Transform().FlipVertically()) w_.WriteAttributeAscii("flipV", "1");
    w_.StartElement("a:off");
    w_.WriteAttributeAscii("x", std::to_string(PixelsToEmu(bounds.Left)));
    w_.WriteAttributeAscii("y", std::to_string(PixelsToEmu(bounds.Top)));
    w_.EndElement();
    w_.StartElement("a:ext");
    w_.WriteAttributeAscii("cx", std::to_string(PixelsToEmu(bounds.Width())));
    w_.WriteAttributeAscii("cy", std::to_string(PixelsToEmu(bounds.Height())));
    w_.EndElement();
    w_.EndElement();
    w_.StartElement("a:prstGeom");
    w_.WriteAttributeAscii("prst", kShapeTypeNames[static_cast<size_t>(c.Shape().ShapeType())]);
    w_.StartElement("a:avLst");
    w_.EndElement();
    w_.EndElement();
    const auto texture = [&](const platform::graphics::Image& image) { return TextureId(image); };
    XlsxWriteFill(w_, c.Shape().Brush(), texture);
    XlsxWriteLine(w_, c.Shape().Pen(), texture);
    w_.EndElement();
  }

  // Writes the box as one paragraph with one run, formatted by the box's own font. The properties,
  // list style and paragraph must follow each other in this order.
  void WriteTextBody(SpreadSheetTextBoxContainer& c) {
    const SpreadSheetCustomTextBox& box = c.TextBox();
    w_.StartElement("xdr:txBody");
    w_.StartElement("a:bodyPr");
    const core::Rect& insets = box.ContentOffsets();
    // The four insets are written even at the model's defaults, because 10 pixels are 95250 EMU
    // and not the 91440 a consumer would assume for an absent one.
    w_.WriteAttributeAscii("lIns", std::to_string(PixelsToEmu(insets.Left)));
    w_.WriteAttributeAscii("tIns", std::to_string(PixelsToEmu(insets.Top)));
    w_.WriteAttributeAscii("rIns", std::to_string(PixelsToEmu(insets.Right)));
    w_.WriteAttributeAscii("bIns", std::to_string(PixelsToEmu(insets.Bottom)));
    w_.WriteAttributeAscii("anchor", kTextAlignVertNames[static_cast<size_t>(box.AlignVert())]);
    w_.WriteAttributeAscii("horzOverflow", "clip");
    w_.WriteAttributeAscii("vertOverflow", "clip");
    w_.WriteAttributeAscii("wrap", box.WordWrap() ? "square" : "none");
    w_.StartElement(box.AutoSize() ? "a:spAutoFit" : "a:noAutofit");
    w_.EndElement();
    w_.EndElement();
    w_.StartElement("a:lstStyle");
    w_.EndElement();
    w_.StartElement("a:p");
    w_.StartElement("a:pPr");
    w_.WriteAttributeAscii("algn", kTextAlignHorzNames[static_cast<size_t>(box.AlignHorz())]);
    w_.EndElement();
    w_.StartElement("a:r");
    const SpreadSheetFontHandle* font = box.Font().GetHandle();
    w_.StartElement("a:rPr");
    if (font) {
      // Back to hundredths of a point: size 11 becomes 1100.
      w_.WriteAttributeInt("sz", font->Size * 100);
      if (HasStyle(font->Style, FontStyle::fsUnderline)) w_.WriteAttributeAscii("u", "sng");
      if (HasStyle(font->Style, FontStyle::fsBold)) w_.WriteAttributeAscii("b", "1");
      if (HasStyle(font->Style, FontStyle::fsItalic)) w_.WriteAttributeAscii("i", "1");
      if (HasStyle(font->Style, FontStyle::fsStrikeOut)) w_.WriteAttributeAscii("strike", "1");
      w_.StartElement("a:solidFill");
      // These two colours have no fixed value of their own, so the system's window text colour is
      // named, with black as its last known value.
      if (font->Color == clDefault || font->Color == clNone) {
        w_.StartElement("a:sysClr");
        w_.WriteAttributeAscii("val", "windowText");
        w_.WriteAttributeAscii("lastClr", "000000");
        w_.EndElement();
      } else {
        XlsxWriteColor(w_, XlsxColorToAlphaColor(font->Color));
      }
      w_.EndElement();
      const SpreadSheetFontHandle* defaultFont =
          sheet_.SpreadSheet()->CellStyles().DefaultStyle()->Font();
      // The name is written only if it differs from the default style's font, which is also where
      // ReadRunProperties starts from when no face is given.
      if (font->Name != defaultFont->Name) {
        w_.StartElement("a:latin");
        w_.WriteAttribute("typeface", font->Name);
        w_.EndElement();
      }
    }
    w_.EndElement();
    XlsxWriteTextElement(w_, "a:t", box.TextAsString());
    w_.EndElement();
    w_.StartElement("a:endParaRPr");
    w_.EndElement();
    w_.EndElement();
    w_.EndElement();
  }

  // The schema demands this element at the end of every anchor, even when it is empty.
  void WriteClientData() {
    w_.StartElement("xdr:clientData");
    w_.EndElement();
  }

  // The schema's order is the non-visual part, the image fill, then the shape properties; the
  // client data follows outside the picture but inside the anchor.
  void WritePicture(SpreadSheetPictureContainer& c, int32_t index) {
    w_.StartElement("xdr:pic");
    w_.StartElement("xdr:nvPicPr");
    WriteNonVisual(c, index);
    w_.StartElement("xdr:cNvPicPr");
    if (!c.RelativeResize()) w_.WriteAttributeAscii("preferRelativeResize", "0");
    WriteLocks("a:picLocks", c);
    w_.EndElement();
    w_.EndElement();
    w_.StartElement("xdr:blipFill");
    w_.StartElement("a:blip");
    // Without an image the "blip" element stays, just without its reference.
    if (SpreadSheetSharedImageHandle* image = c.Picture().ImageHandle()) {
      w_.WriteNamespace("r", core::U8(xlsx_ns::kRelationships));
      w_.WriteAttribute("r:embed", rels_.AddNew(mediaPart_(*image), xlsx_rel::kImage));
    }
    w_.EndElement();
    const core::Rect& crop = c.Picture().CropMargins();
    // An uncropped picture gets no "srcRect", and a side at zero gets no attribute; the reader
    // takes both as 0.
    if (crop.Left || crop.Top || crop.Right || crop.Bottom) {
      w_.StartElement("a:srcRect");
      const auto side = [&](const char* name, int32_t v) {
        if (v) w_.WriteAttributeAscii(name, std::to_string(EncodeSourceRect(v)));
      };
      side("l", crop.Left);
      side("t", crop.Top);
      side("r", crop.Right);
      side("b", crop.Bottom);
      w_.EndElement();
    }
    w_.StartElement("a:stretch");
    w_.StartElement("a:fillRect");
    w_.EndElement();
    w_.EndElement();
    w_.EndElement();
    WriteShapeProperties(c);
    w_.EndElement();
    WriteClientData();
  }

  void WriteShape(SpreadSheetShapeContainer& c, int32_t index) {
    auto* textBox = dynamic_cast<SpreadSheetTextBoxContainer*>(&c);
    w_.StartElement("xdr:sp");
    w_.WriteAttributeAscii("macro", "");
    w_.WriteAttributeAscii("textlink", "");
    w_.StartElement("xdr:nvSpPr");
    WriteNonVisual(c, index);
    w_.StartElement("xdr:cNvSpPr");
    // An attribute, so it must come before the locks element is opened inside. DrawingPartReader
    // recognises a text box by its text body, not by this mark.
    if (textBox) w_.WriteAttributeAscii("txBox", "true");
    WriteLocks("a:spLocks", c);
    w_.EndElement();
    w_.EndElement();
    WriteShapeProperties(c);
    if (textBox) WriteTextBody(*textBox);
    w_.EndElement();
    WriteClientData();
  }

  void WriteContainer(SpreadSheetContainer& c, int32_t index) {
    WriteAnchorStart(c);
    // Pictures are tested first because they would pass the test for shapes too.
    if (auto* picture = dynamic_cast<SpreadSheetPictureContainer*>(&c))
      WritePicture(*picture, index);
    else if (auto* shape = dynamic_cast<SpreadSheetShapeContainer*>(&c))
      WriteShape(*shape, index);
    else
      WriteClientData();  // a container of its own kind: its anchor alone
    // Closes the anchor that WriteAnchorStart left open.
    w_.EndElement();
  }

  XmlStreamWriter& w_;
  SpreadSheetTableView& sheet_;
  XLSXRelationships& rels_;
  const XlsxMediaPartWriter& mediaPart_;
  const XlsxTexturePartWriter& texturePart_;
};

}  // namespace

// The reader lives for this one call, which adds the part's containers to those the sheet already
// has.
void XlsxReadDrawing(SpreadSheetXLSXReader& owner, StringView partName,
                     SpreadSheetTableView& sheet) {
  DrawingPartReader(owner, partName, sheet).Read();
}

// Uses the same test as DrawingPartWriter::Write, so false means that a drawing part would have no
// anchors. A sheet with nothing but comments gives false.
bool XlsxHasDrawingContainers(SpreadSheetTableView& sheet) {
  SpreadSheetContainers& containers = sheet.Containers();
  for (int32_t i = 0; i < containers.Count(); ++i)
    if (!dynamic_cast<SpreadSheetCommentContainer*>(containers.Items(i))) return true;
  return false;
}

// Writes the drawing's root element into w and adds the links and images it meets to rels, so the
// relationships are complete only after this call.
void XlsxWriteDrawing(XmlStreamWriter& w, SpreadSheetTableView& sheet, XLSXRelationships& rels,
                      const XlsxMediaPartWriter& mediaPart,
                      const XlsxTexturePartWriter& texturePart) {
  DrawingPartWriter(w, sheet, rels, mediaPart, texturePart).Write();
}

}  // namespace qv::sheet
