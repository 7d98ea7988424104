// The DOCX drawing writer: inline pictures as wp:inline, floating pictures and text boxes as
// wp:anchor (a text box as a Word 2010 shape in alternate content with its VML fallback),
// frames, positions with their percentage alternates, wrapping, effect extents, picture
// graphics, shape properties and relative sizes.
#include "wordprocessor/formats/docx/export/openxml_drawing.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/storage/xml_stream_writer.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/export/openxml_exporter.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// The adapters.

core::Size InlineDrawingObject::ActualSize() const {
  // The run is passed on unconverted, so the result is in model units; the writer turns it into
  // EMU later.
  return run_.GetActualSize();
}

bool InlineDrawingObject::LockAspectRatio() const {
  return run_.LockAspectRatio();
}

// Binds two references and copies nothing: the run, which answers for name, rotation and shape,
// and the run's floating object properties, which answer the rest. Both must stay alive while the
// adapter is in use, which holds for the callers here because they build it on the stack for one
// drawing.
FloatingObjectDrawingObject::FloatingObjectDrawingObject(const FloatingObjectAnchorRun& run)
    : run_(run), p_(run.GetFloatingObjectProperties()) {}

core::String FloatingObjectDrawingObject::Name() const {
  return run_.Name();
}

// Rotation comes from the run's shape and not from the floating object properties, as does the
// flag below, so the effect extent and the rot attribute of the shape properties rest on the same
// value.
int32_t FloatingObjectDrawingObject::Rotation() const {
  return run_.GetShape().Rotation();
}

bool FloatingObjectDrawingObject::UseRotation() const {
  return run_.GetShape().GetUseRotation();
}

const wp::Shape* FloatingObjectDrawingObject::Shape() const {
  return &run_.GetShape();
}

OfficeImage* FloatingObjectDrawingObjectContent::Image() const {
  return content_.Image();
}

// The writer.

namespace openxml_drawing {

constexpr std::string_view kDrawingNamespace =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr std::string_view kMainNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view kPictureNamespace =
    "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr std::string_view kCompatibilityNamespace =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr std::string_view kShapeNamespace =
    "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";

// Takes 64 bits because EMU lengths pass through here; a length above about 2.1 billion EMU would
// not fit an int32_t.
std::string Digits(int64_t value) {
  return std::to_string(value);
}

// The top byte is the alpha. Only fully transparent black and fully transparent white count as
// empty; another colour with zero alpha, such as 0x00FF0000, is not empty and goes out as a solid
// fill with an alpha of 0.
bool IsEmptyColor(AlphaColor color) {
  return color == 0 || color == 0x00FFFFFF;
}

// Starts and ends an element of one of the drawing prefixes; wp14 is declared on the root.
class DrawingElements {
 public:
  explicit DrawingElements(platform::storage::XmlStreamWriter& writer) : writer_(writer) {}
  // This and the four methods after it pass the namespace along with the prefix, so a caller can't
  // pair a prefix with the wrong namespace.
  void Wp(std::string_view name) { writer_.StartElement("wp", name, kDrawingNamespace); }
  void A(std::string_view name) { writer_.StartElement("a", name, kMainNamespace); }
  void Pic(std::string_view name) { writer_.StartElement("pic", name, kPictureNamespace); }
  void Mc(std::string_view name) { writer_.StartElement("mc", name, kCompatibilityNamespace); }
  void Wps(std::string_view name) { writer_.StartElement("wps", name, kShapeNamespace); }
  void Wp14(std::string_view name) { writer_.StartElement("wp14:" + std::string(name)); }
  // Closes the innermost open element whichever prefix opened it, including one opened by
  // StartWElement on the same writer. Ends are therefore matched by count alone: one too few or
  // too many shifts all that follows to another level.
  void End() { writer_.EndElement(); }
  // Attributes belong to the start tag still open, so they have to be written before any text or
  // child element of that element.
  void Attribute(std::string_view name, std::string_view value) {
    writer_.WriteAttributeAscii(name, value);
  }
  void Attribute(std::string_view name, int64_t value) { Attribute(name, Digits(value)); }
  void Text(std::string_view text) { writer_.WriteTextAscii(text); }
  platform::storage::XmlStreamWriter& Writer() { return writer_; }

 private:
  platform::storage::XmlStreamWriter& writer_;
};

// Closes what a failure leaves open, back to the depth at the start.
template <typename Body>
void Nested(platform::storage::XmlStreamWriter& writer, const Body& body) {
  // The depth is taken before the body runs, so elements opened earlier by the caller stay open
  // after a failure. When the body succeeds nothing is closed here; it must balance its own starts
  // and ends.
  const int depth = writer.Depth();
  try {
    body();
  } catch (...) {
    while (writer.Depth() > depth) writer.EndElement();
    // The failure still reaches the caller; only the element nesting has been restored, and what
    // was already written stays in the output.
    throw;
  }
}

}  // namespace openxml_drawing

int64_t OpenXmlExporter::ToEmu(int32_t value) const {
  return UnitConverter()->ModelUnitsToEmuL(value);
}

// One twip is 91440 / 144 = 635 EMU, so the result is a multiple of 635: 1440 twips give 914400
// EMU, one inch. Converting to whole twips first drops finer detail that ToEmu may keep. The cast
// comes before the multiplication because from 23486 twips upwards the product no longer fits 32
// bits.
int64_t OpenXmlExporter::ToEmuThroughTwips(int32_t value) const {
  return static_cast<int64_t>(UnitConverter()->ModelUnitsToTwips(value)) * 91440 / 144;
}

// An inline picture is written through the same WriteDrawing as a floating one, with an adapter
// that gives neutral answers. Without an image nothing is written, and no drawing id is used up.
void OpenXmlExporter::WritePicture(InlinePictureRun& run) {
  if (!run.Image()) return;
  InlineDrawingObject drawing(run);
  InlineDrawingObjectContent content(run.Image());
  // An inline picture has no shape to hold its fill, so the colour is handed down separately by
  // pointer. The local outlives the call because the drawing is written before this method
  // returns.
  const AlphaColor fill = run.PictureProperties().FillColor();
  openxml_drawing::Nested(*DocumentContentWriter(), [&] { WriteDrawing(drawing, content, &fill); });
}

void OpenXmlExporter::ExportFloatingObjectAnchorRun(FloatingObjectAnchorRun& run) {
  using namespace openxml_drawing;
  platform::storage::XmlStreamWriter& writer = *DocumentContentWriter();
  // Picture content is tried first and ends the method; after that only text box content is
  // written, and a run with other content leaves no trace in the document.
  if (PictureFloatingObjectContent* picture = run.PictureContent()) {
    Nested(writer, [&] {
      StartWElement("r");
      WriteRunPropertiesOf(run);
      FloatingObjectDrawingObject drawing(run);
      FloatingObjectDrawingObjectContent content(*picture);
      // No inline fill is passed, because a floating object takes its fill from its shape.
      WriteDrawing(drawing, content, nullptr);
      EndElement();
    });
    return;
  }
  auto* textBox = dynamic_cast<TextBoxFloatingObjectContent*>(run.GetContent());
  if (!textBox) return;
  Nested(writer, [&] {
    DrawingElements e(writer);
    StartWElement("r");
    e.Mc("AlternateContent");
    e.Mc("Choice");
    // A reader that knows the wps shapes takes this branch, and others take the Fallback with the
    // VML picture. The attribute must precede the run properties, which are already child content
    // of the Choice.
    e.Attribute("Requires", "wps");
    WriteRunPropertiesOf(run);
    // The id is kept because the drawing id has moved on by the time the fallback is written.
    // Reading the counter again would give the VML shape a different id from the one its DrawingML
    // twin was named with.
    const int32_t id = WriteTextBoxDrawing(run, *textBox);
    e.End();
    e.Mc("Fallback");
    WriteVmlPicture(run.GetFloatingObjectProperties(), textBox,
                    NextShapeName(run.Name(), u"Text Box", id), run.GetShape());
    e.End();
    e.End();
    EndElement();
  });
}

// Writes the children in the order the schema fixes: frame data, then the graphic, then the
// relative sizes. The element opened here receives its attributes from WriteDrawingFrame, so
// nothing may be written between the two.
void OpenXmlExporter::WriteDrawing(const IOpenXMLDrawingObject& drawing,
                                   const IOpenXMLDrawingObjectContent& content,
                                   const AlphaColor* inlineFill) {
  openxml_drawing::DrawingElements e(*DocumentContentWriter());
  StartWElement("drawing");
  e.Wp(drawing.IsFloatingObject() ? "anchor" : "inline");
  // One id serves the generated name, the docPr element and the picture's own cNvPr. It is read
  // once and the counter is advanced straight away, so later drawings start from a fresh value.
  const int32_t id = DrawingElementId();
  const core::String name = NextShapeName(drawing.Name(), u"Picture", id);
  AdvanceDrawingElementId();
  WriteDrawingFrame(drawing, name, id);
  WritePictureGraphic(drawing, content, id, inlineFill);
  // The relative size elements belong to wp:anchor only and follow the graphic, so an inline
  // picture skips them.
  if (drawing.IsFloatingObject()) WriteRelativeSizes(drawing);
  e.End();
  EndElement();
}

// Builds the Word 2010 form of a text box: the same anchor frame as a floating picture, but with a
// wps:wsp shape in the graphic. Returns the drawing id for the caller to use in the fallback.
int32_t OpenXmlExporter::WriteTextBoxDrawing(FloatingObjectAnchorRun& run,
                                             TextBoxFloatingObjectContent& textBox) {
  openxml_drawing::DrawingElements e(*DocumentContentWriter());
  FloatingObjectDrawingObject drawing(run);
  StartWElement("drawing");
  e.Wp("anchor");
  const int32_t id = DrawingElementId();
  const core::String name = NextShapeName(run.Name(), u"Text Box", id);
  // Advancing must come before the text box content is exported, since that content may contain
  // drawings that take ids of their own.
  AdvanceDrawingElementId();
  WriteDrawingFrame(drawing, name, id);
  e.A("graphic");
  e.A("graphicData");
  e.Attribute("uri", openxml_drawing::kShapeNamespace);
  e.Wps("wsp");
  e.Wps("cNvSpPr");
  e.End();
  e.Wps("spPr");
  // A text box always has a shape here, so its fill and outline come from that shape and no inline
  // fill is given.
  WriteShapeProperties(drawing, nullptr);
  e.End();
  e.Wps("txbx");
  StartWElement("txbxContent");
  // The story of the text box is exported in the middle of this open element. It must leave the
  // nesting as it found it, because the ends below close by count.
  ExportPieceTable(textBox.TextBox()->GetPieceTable(), [this] { ExportPieceTableContent(); });
  EndElement();
  e.End();
  // The body properties have to follow the text content inside wps:wsp, though they govern how
  // that content is laid out.
  WriteTextBoxBodyProperties(textBox.GetTextBoxProperties());
  e.End();  // wps:wsp
  e.End();  // a:graphicData
  e.End();  // a:graphic
  WriteRelativeSizes(drawing);
  e.End();
  EndElement();
  return id;
}

// Called right after wp:anchor or wp:inline is started: the anchor attributes go into that open
// start tag, so they precede every child element. The children then follow in schema order:
// simplePos, positions, extent, effect extent, wrap, docPr and the frame locks.
void OpenXmlExporter::WriteDrawingFrame(const IOpenXMLDrawingObject& drawing,
                                        const core::String& name, int32_t id) {
  openxml_drawing::DrawingElements e(*DocumentContentWriter());
  const bool floating = drawing.IsFloatingObject();
  if (floating) {
    e.Attribute("simplePos", "0");
    e.Attribute("allowOverlap", drawing.AllowOverlap() ? "1" : "0");
    e.Attribute("behindDoc", drawing.IsBehindDoc() ? "1" : "0");
    e.Attribute("layoutInCell", drawing.LayoutInTableCell() ? "1" : "0");
    e.Attribute("locked", drawing.Locked() ? "1" : "0");
    e.Attribute("relativeHeight", drawing.ZOrder());
    auto distance = [&](std::string_view attribute, bool set, int32_t value) {
      // A distance is left out unless it is both set and positive, so an explicit zero produces no
      // attribute, just like an unset one.
      if (set && value > 0) e.Attribute(attribute, ToEmuThroughTwips(value));
    };
    distance("distB", drawing.UseBottomDistance(), drawing.BottomDistance());
    distance("distL", drawing.UseLeftDistance(), drawing.LeftDistance());
    distance("distR", drawing.UseRightDistance(), drawing.RightDistance());
    distance("distT", drawing.UseTopDistance(), drawing.TopDistance());
    if (drawing.UseHidden()) e.Attribute("hidden", drawing.Hidden() ? "1" : "0");
    // The schema demands this element even though the simplePos attribute of 0 tells readers to
    // ignore its coordinates.
    e.Wp("simplePos");
    e.Attribute("x", "0");
    e.Attribute("y", "0");
    e.End();
    // The percentage form needs all three conditions. An alignment wins over a percentage, and a
    // percentage of zero counts as no percentage, so the plain offset is written then.
    const bool percentH =
        drawing.HorizontalPositionAlignment() == RichTextShapeHorizontalAlignment::None &&
        drawing.UsePercentOffset() && drawing.PercentHorizontalOffset() != 0;
    if (percentH)
      WriteFloatingObjectPercentPositionH2010(drawing);
    else
      WriteFloatingObjectPositionH(drawing);
    // This is the horizontal test turned round: it is true when the plain form applies. The axes
    // are judged separately, so one can be written as a percentage and the other as an offset.
    const bool plainV =
        drawing.VerticalPositionAlignment() != RichTextShapeVerticalAlignment::None ||
        !drawing.UsePercentOffset() || drawing.PercentVerticalOffset() == 0;
    if (plainV)
      WriteFloatingObjectPositionV(drawing);
    else
      WriteFloatingObjectPercentPositionV2010(drawing);
  }
  const core::Size size = drawing.ActualSize();
  e.Wp("extent");
  // Negative sizes become 0, since the format allows no negative extent. The shape properties
  // clamp the same way, which keeps the two sizes equal.
  e.Attribute("cx", ToEmu(std::max(size.Width, 0)));
  e.Attribute("cy", ToEmu(std::max(size.Height, 0)));
  e.End();
  // Must stay between the extent and the wrap element. An inline picture reports no rotation and
  // so gets no effect extent.
  if (drawing.UseRotation()) WriteEffectExtent(drawing);
  if (floating) WriteWrap(drawing);
  e.Wp("docPr");
  e.Attribute("id", id);
  // The name may hold any characters, so it goes through the writer's general attribute method and
  // not the ASCII one used for numbers.
  e.Writer().WriteAttribute("name", name);
  e.End();
  // The flag decides whether the lock is mentioned at all; the value then says 1 or 0, so an
  // explicit "not locked" is kept apart from an unset one.
  if (drawing.UseLockAspectRatio()) {
    e.Wp("cNvGraphicFramePr");
    e.A("graphicFrameLocks");
    e.Attribute("noChangeAspect", drawing.LockAspectRatio() ? "1" : "0");
    e.End();
    e.End();
  }
}

// Finds how far the bounding box of the rotated rectangle differs from the unrotated one on each
// side. Two neighbouring corners, measured from the centre, are rotated; the other two mirror
// them, so the larger reach on each axis gives half the new box. For 2000000 by 1000000 EMU at 45
// degrees the halves are 1000000 and 500000, both reaches are 1060660, and the result is 60660
// horizontal and 560660 vertical.
OpenXmlExporter::EffectExtent OpenXmlExporter::CalculateEffectExtent(int64_t width, int64_t height,
                                                                     int32_t rotation) {
  // Integer division drops the fraction of a degree: 5430000, which is 90.5 degrees, is treated as
  // 90.
  const int32_t degrees = rotation / 60000;
  const float angle = static_cast<float>(degrees * std::numbers::pi / 180);
  const double s = std::sin(static_cast<double>(angle));
  const double c = std::cos(static_cast<double>(angle));
  const int64_t hw = width / 2;
  const int64_t hh = height / 2;
  // a and b are the rotated x and y of the corner (hw, hh), cc and d those of the corner (hw,
  // -hh).
  const int64_t a = static_cast<int64_t>(hw * c - hh * s);
  const int64_t b = static_cast<int64_t>(hw * s + hh * c);
  const int64_t cc = static_cast<int64_t>(hw * c + hh * s);
  const int64_t d = static_cast<int64_t>(hw * s - hh * c);
  EffectExtent result;
  // When the first corner reaches further sideways, the second reaches further up or down, and the
  // other way round. Each branch therefore takes its x from one corner and its y from the other.
  if (std::llabs(a) > std::llabs(cc)) {
    result.Horizontal = std::llabs(std::llabs(a) - std::llabs(hw));
    result.Vertical = std::llabs(std::llabs(d) - std::llabs(hh));
  } else {
    result.Horizontal = std::llabs(std::llabs(cc) - std::llabs(hw));
    result.Vertical = std::llabs(std::llabs(b) - std::llabs(hh));
  }
  // At 90 and 270 degrees, and at -90, the horizontal value is dropped. For the 2000000 by 1000000
  // box turned by 90 degrees the difference of 500000 is replaced by 0 and the vertical 500000
  // remains.
  if ((degrees - 90) % 180 == 0) result.Horizontal = 0;
  return result;
}

void OpenXmlExporter::WriteEffectExtent(const IOpenXMLDrawingObject& drawing) {
  openxml_drawing::DrawingElements e(*DocumentContentWriter());
  const core::Size size = drawing.ActualSize();
  const EffectExtent extent =
      CalculateEffectExtent(ToEmu(size.Width), ToEmu(size.Height), drawing.Rotation());
  e.Wp("effectExtent");
  // The object turns about its centre, so left equals right and top equals bottom.
  e.Attribute("l", extent.Horizontal);
  e.Attribute("t", extent.Vertical);
  e.Attribute("r", extent.Horizontal);
  e.Attribute("b", extent.Vertical);
  e.End();
}

// Writes exactly one of align and posOffset, as the schema requires. It serves both as the plain
// form and as the fallback of the percentage form.
void OpenXmlExporter::WriteFloatingObjectPositionH(const IOpenXMLDrawingObject& drawing) {
  openxml_drawing::DrawingElements e(*DocumentContentWriter());
  const auto& types = ShapeRelativeHorizontalPositionTable();
  e.Wp("positionH");
  e.Writer().WriteAttribute("relativeFrom",
                            types.ContainsKey(drawing.HorizontalPositionType())
                                ? types[drawing.HorizontalPositionType()].OpenXmlValue
                                : core::String(u"page"));
  // The alignment is looked up without a ContainsKey test, unlike the position type, which falls
  // back to "page". Each alignment other than None therefore needs an entry in the table.
  if (drawing.HorizontalPositionAlignment() != RichTextShapeHorizontalAlignment::None) {
    e.Wp("align");
    e.Writer().WriteText(
        ShapeHorizontalAlignmentTable()[drawing.HorizontalPositionAlignment()].OpenXmlValue);
  } else {
    e.Wp("posOffset");
    // Offsets are not clamped, so an object left of its reference edge keeps its negative value.
    e.Text(openxml_drawing::Digits(ToEmu(drawing.Offset().X)));
  }
  // Closes whichever of align or posOffset was opened; the next end closes positionH.
  e.End();
  e.End();
}

// The vertical twin of WriteFloatingObjectPositionH, with its own tables and the Y offset; a
// change to one usually has to be made in the other.
void OpenXmlExporter::WriteFloatingObjectPositionV(const IOpenXMLDrawingObject& drawing) {
  openxml_drawing::DrawingElements e(*DocumentContentWriter());
  const auto& types = ShapeRelativeVerticalPositionTable();
  e.Wp("positionV");
  e.Writer().WriteAttribute("relativeFrom", types.ContainsKey(drawing.VerticalPositionType())
                                                ? types[drawing.VerticalPositionType()].OpenXmlValue
                                                : core::String(u"page"));
  if (drawing.VerticalPositionAlignment() != RichTextShapeVerticalAlignment::None) {
    e.Wp("align");
    e.Writer().WriteText(
        ShapeVerticalAlignmentTable()[drawing.VerticalPositionAlignment()].OpenXmlValue);
  } else {
    e.Wp("posOffset");
    e.Text(openxml_drawing::Digits(ToEmu(drawing.Offset().Y)));
  }
  e.End();
  e.End();
}

// Wraps the position in alternate content, because only readers that know wp14 understand the
// percentage. The caller uses it only without an alignment, so the fallback comes out as a plain
// posOffset.
void OpenXmlExporter::WriteFloatingObjectPercentPositionH2010(
    const IOpenXMLDrawingObject& drawing) {
  openxml_drawing::DrawingElements e(*DocumentContentWriter());
  const auto& types = ShapeRelativeHorizontalPositionTable();
  e.Mc("AlternateContent");
  e.Mc("Choice");
  e.Attribute("Requires", "wp14");
  e.Wp("positionH");
  e.Writer().WriteAttribute("relativeFrom",
                            types.ContainsKey(drawing.HorizontalPositionType())
                                ? types[drawing.HorizontalPositionType()].OpenXmlValue
                                : core::String(u"page"));
  e.Wp14("pctPosHOffset");
  // Written without conversion, as the model already holds thousandths of a percent: 25000 means
  // 25%.
  e.Text(openxml_drawing::Digits(drawing.PercentHorizontalOffset()));
  // The three ends close the percentage, positionH and Choice, so that Fallback becomes a sibling
  // of Choice.
  e.End();
  e.End();
  e.End();
  e.Mc("Fallback");
  WriteFloatingObjectPositionH(drawing);
  e.End();
  e.End();
}

// Same structure as the horizontal version, including the plain position as fallback, so older
// readers still place the object by its Y offset.
void OpenXmlExporter::WriteFloatingObjectPercentPositionV2010(
    const IOpenXMLDrawingObject& drawing) {
  openxml_drawing::DrawingElements e(*DocumentContentWriter());
  const auto& types = ShapeRelativeVerticalPositionTable();
  e.Mc("AlternateContent");
  e.Mc("Choice");
  e.Attribute("Requires", "wp14");
  e.Wp("positionV");
  e.Writer().WriteAttribute("relativeFrom", types.ContainsKey(drawing.VerticalPositionType())
                                                ? types[drawing.VerticalPositionType()].OpenXmlValue
                                                : core::String(u"page"));
  e.Wp14("pctPosVOffset");
  e.Text(openxml_drawing::Digits(drawing.PercentVerticalOffset()));
  e.End();
  e.End();
  e.End();
  e.Mc("Fallback");
  WriteFloatingObjectPositionV(drawing);
  e.End();
  e.End();
}

// The element name itself carries the wrap type, taken from the table. A type missing from the
// table writes no wrap element at all.
void OpenXmlExporter::WriteWrap(const IOpenXMLDrawingObject& drawing) {
  using W = DrawingObjectTextWrapType;
  openxml_drawing::DrawingElements e(*DocumentContentWriter());
  const W type = drawing.TextWrapType();
  const auto& types = TextWrapTypeTable();
  if (!types.ContainsKey(type)) return;
  e.Wp(core::U8(types[type].OpenXmlValue));
  // Only these three wrap elements have a wrapText attribute; a side missing from the table
  // becomes bothSides.
  if (type == W::Square || type == W::Through || type == W::Tight) {
    const auto& sides = TextWrapSideTable();
    e.Writer().WriteAttribute("wrapText", sides.ContainsKey(drawing.TextWrapSide())
                                              ? sides[drawing.TextWrapSide()].OpenXmlValue
                                              : core::String(u"bothSides"));
  }
  // Tight and through wrapping require a polygon as a child element. It is always a square that
  // starts at (0, 0), visits the other three corners and returns to the start, so text wraps
  // around the rectangle and not the picture's outline.
  if (type == W::Tight || type == W::Through) {
    e.Wp("wrapPolygon");
    auto point = [&](std::string_view name, int32_t x, int32_t y) {
      e.Wp(name);
      e.Attribute("x", x);
      e.Attribute("y", y);
      e.End();
    };
    point("start", 0, 0);
    point("lineTo", 0, 21600);
    point("lineTo", 21600, 21600);
    point("lineTo", 21600, 0);
    point("lineTo", 0, 0);
    e.End();
  }
  e.End();
}

// Writes the pic:pic graphic in its fixed order: non-visual properties, blip fill, shape
// properties. The name here is made from the id alone and can differ from the one in docPr.
void OpenXmlExporter::WritePictureGraphic(const IOpenXMLDrawingObject& drawing,
                                          const IOpenXMLDrawingObjectContent& content, int32_t id,
                                          const AlphaColor* inlineFill) {
  openxml_drawing::DrawingElements e(*DocumentContentWriter());
  e.A("graphic");
  e.A("graphicData");
  e.Attribute("uri", openxml_drawing::kPictureNamespace);
  e.Pic("pic");
  e.Pic("nvPicPr");
  e.Pic("cNvPr");
  e.Attribute("id", id);
  e.Attribute("name", "Picture " + openxml_drawing::Digits(id));
  e.End();
  e.Pic("cNvPicPr");
  e.End();
  e.End();
  e.Pic("blipFill");
  e.A("blip");
  // Without an image the blip is still written, just with no embed attribute, so the element
  // structure stays complete.
  if (OfficeImage* image = content.Image())
    e.Writer().WriteAttribute("r", "embed", kRelationshipsNamespace, GetImageRelationId(*image));
  e.End();
  // An empty fillRect has no insets, so the image is stretched over the whole shape.
  e.A("stretch");
  e.A("fillRect");
  e.End();
  e.End();
  e.End();
  e.Pic("spPr");
  WriteShapeProperties(drawing, inlineFill);
  e.End();
  e.End();  // pic:pic
  e.End();  // a:graphicData
  e.End();  // a:graphic
}

// Writes each axis only when it is relative, width before height as the schema orders them. The
// absolute extent has been written by then, so readers that ignore wp14 still have a size. The
// percentages go out unconverted: 50000 means 50%.
void OpenXmlExporter::WriteRelativeSizes(const IOpenXMLDrawingObject& drawing) {
  openxml_drawing::DrawingElements e(*DocumentContentWriter());
  if (drawing.UseRelativeWidth()) {
    const DrawingObjectRelativeHorizontalSize size = drawing.RelativeWidth();
    const auto& table = DrawingRelativeFromHorizontalTable();
    e.Wp14("sizeRelH");
    e.Writer().WriteAttribute("relativeFrom", table.ContainsKey(size.From)
                                                  ? table[size.From].OpenXmlValue
                                                  : core::String(u"page"));
    e.Wp14("pctWidth");
    e.Text(openxml_drawing::Digits(size.Width));
    e.End();
    e.End();
  }
  if (drawing.UseRelativeHeight()) {
    const DrawingObjectRelativeVerticalSize size = drawing.RelativeHeight();
    const auto& table = DrawingRelativeFromVerticalTable();
    e.Wp14("sizeRelV");
    e.Writer().WriteAttribute("relativeFrom", table.ContainsKey(size.From)
                                                  ? table[size.From].OpenXmlValue
                                                  : core::String(u"page"));
    e.Wp14("pctHeight");
    e.Text(openxml_drawing::Digits(size.Height));
    e.End();
    e.End();
  }
}

// Writes one fill element into whatever element is open, so it serves shape fills, outlines and
// inline picture fills alike. An empty colour becomes an explicit noFill and not a missing
// element.
void OpenXmlExporter::WriteFill(AlphaColor color) {
  openxml_drawing::DrawingElements e(*DocumentContentWriter());
  if (openxml_drawing::IsEmptyColor(color)) {
    e.A("noFill");
    e.End();
    return;
  }
  e.A("solidFill");
  e.A("srgbClr");
  e.Attribute("val", ColorText(color));
  const uint32_t alpha = color >> 24;
  // Opaque colours need no alpha element. For 0x80FF0000 the alpha is 128, 128 / 255 is 50.2%, and
  // 50000 is written. Very high alphas round up: 254 gives 99.6% and is written as 100000.
  if (alpha != 255) {
    e.A("alpha");
    // Whole percent, halves to even, in thousandths.
    e.Attribute("val", static_cast<int64_t>(std::nearbyint(alpha / 255.0 * 100)) * 1000);
    e.End();
  }
  e.End();
  e.End();
}

// Fills the open spPr element in schema order: transform, geometry, fill, outline. At most one
// source of fill applies, because the callers that pass an inline fill have no shape and those
// with a shape pass null.
void OpenXmlExporter::WriteShapeProperties(const IOpenXMLDrawingObject& drawing,
                                           const AlphaColor* inlineFill) {
  openxml_drawing::DrawingElements e(*DocumentContentWriter());
  const wp::Shape* shape = drawing.Shape();
  const core::Size size = drawing.ActualSize();
  e.A("xfrm");
  // The rotation needs no conversion, since the model and the rot attribute both use 1/60000
  // degree.
  if (shape && shape->GetUseRotation()) e.Attribute("rot", shape->Rotation());
  e.A("off");
  e.Attribute("x", "0");
  e.Attribute("y", "0");
  e.End();
  e.A("ext");
  e.Attribute("cx", ToEmu(std::max(size.Width, 0)));
  e.Attribute("cy", ToEmu(std::max(size.Height, 0)));
  e.End();
  e.End();
  e.A("prstGeom");
  e.Attribute("prst", "rect");
  e.End();
  if (shape) {
    if (shape->GetUseFillColor()) WriteFill(shape->FillColor());
    // The outline depends on its colour being set; a width without a colour writes nothing. With a
    // colour but no width, the width is left to the reader's default.
    if (shape->GetUseOutlineColor()) {
      e.A("ln");
      if (shape->GetUseOutlineWidth()) e.Attribute("w", ToEmuThroughTwips(shape->OutlineWidth()));
      WriteFill(shape->OutlineColor());
      e.End();
    }
  }
  if (inlineFill) WriteFill(*inlineFill);
}

// An attribute appears only if its property was set, so unset ones keep the reader's defaults. The
// autofit choice is a child element and must come after all the attributes.
void OpenXmlExporter::WriteTextBoxBodyProperties(const TextBoxProperties& box) {
  openxml_drawing::DrawingElements e(*DocumentContentWriter());
  e.Wps("bodyPr");
  if (box.UseWrapText()) e.Attribute("wrap", box.WrapText() ? "square" : "none");
  if (box.UseLeftMargin()) e.Attribute("lIns", ToEmu(box.LeftMargin()));
  if (box.UseTopMargin()) e.Attribute("tIns", ToEmu(box.TopMargin()));
  if (box.UseRightMargin()) e.Attribute("rIns", ToEmu(box.RightMargin()));
  if (box.UseBottomMargin()) e.Attribute("bIns", ToEmu(box.BottomMargin()));
  if (box.UseVerticalAlignment()) {
    const auto& anchors = TextAnchorTable();
    // An alignment missing from the table is written as "t", the top anchor.
    e.Writer().WriteAttribute("anchor", anchors.ContainsKey(box.VerticalAlignment())
                                            ? anchors[box.VerticalAlignment()].OpenXmlValue
                                            : core::String(u"t"));
  }
  if (box.UseUpright()) e.Attribute("upright", box.Upright() ? "1" : "0");
  if (box.UseResizeShapeToFitText()) {
    // A flag that is set but false writes noAutofit explicitly; an unset flag writes neither
    // element.
    e.A(box.ResizeShapeToFitText() ? "spAutoFit" : "noAutofit");
    e.End();
  }
  e.End();
}

}  // namespace qv::wp
