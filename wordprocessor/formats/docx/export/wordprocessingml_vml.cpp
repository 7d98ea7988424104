// The content writer's VML picture: the w:pict with a v:shapetype and a v:shape that the
// package writer puts in the fallback branch of a text box, and the VML number format.
#include <charconv>
#include <cmath>

#include "platform/storage/xml_stream_writer.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/export/wordprocessingml_exporter.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace wordprocessingml_vml {

// Namespace URIs bound below to the prefixes v, o and w10. XML consumers compare these strings
// character by character, so a changed letter or case would make the elements unrecognisable.
constexpr std::string_view kVmlNamespace = "urn:schemas-microsoft-com:vml";
constexpr std::string_view kOfficeVmlNamespace = "urn:schemas-microsoft-com:office:office";
constexpr std::string_view kWordVmlNamespace = "urn:schemas-microsoft-com:office:word";

// 0 and 0x00FFFFFF are no colour.
bool IsEmptyColor(AlphaColor color) {
  // Compares the whole value, so a colour with other bits set, such as 0xFF000000, counts as a
  // real colour.
  return color == 0 || color == 0x00FFFFFF;
}

std::string_view VmlBool(bool value) {
  return value ? "t" : "f";
}

std::string Number(int64_t value) {
  return std::to_string(value);
}

// Appends the WordML form of a value.
void AppendWordML(std::string& text, const WordProcessingMLValue& value) {
  // A table value carries two spellings, WordMLValue and OpenXmlValue. This helper is only for the
  // first; the relative position types in the style use the other and are appended directly.
  text += core::U8(value.WordMLValue);
}

}  // namespace wordprocessingml_vml

// Rounds to a number of decimals that depends on the magnitude, then prints without trailing
// zeros. For 123.456789 the logarithm rounds to 2, leaving 5 decimals and the text "123.45679".
// std::to_chars ignores the locale, so the decimal separator is a point on every system.
std::string WordProcessingMLBaseExporter::FormatVmlNumber(double value) {
  // Zero has no finite logarithm, and NaN or infinity has no usable text in a style, so these
  // leave before the logarithm is taken.
  if (value == 0 || !std::isfinite(value)) return "0";
  // About seven significant digits, then the shortest general form.
  const int places = 7 - static_cast<int>(std::lround(std::log10(std::fabs(value))));
  if (places > 0) {
    const double scale = std::pow(10.0, places);
    value = std::round(value * scale) / scale;
  } else {
    // Reached once the logarithm rounds to 7 or more, where no decimals are kept: 5000000.4
    // becomes 5000000.
    value = std::round(value);
  }
  if (value == 0) return "0";
  char digits[40];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15);
  // to_chars writes no terminating null, so the length comes from the returned end pointer.
  return std::string(digits, static_cast<size_t>(result.ptr - digits));
}

// Writes one w:pict. The style string is built completely before v:shape is opened, then come the
// shape's attributes, then its children, because an XML start tag can't take attributes once child
// content has begun. A null content means a picture without a text box: the fill, outline and
// v:textbox parts are left out.
void WordProcessingMLBaseExporter::WriteVmlPicture(const FloatingObjectProperties& properties,
                                                   TextBoxFloatingObjectContent* content,
                                                   core::StringView shapeId, const Shape& shape) {
  using namespace wordprocessingml_vml;
  platform::storage::XmlStreamWriter& writer = *writer_;
  // Depth before w:pict is opened. If anything below throws, the handler closes elements down to
  // this level, including those left open by the nested text export, but none that the caller
  // opened.
  const int depth = writer.Depth();
  try {
    const DocumentModelUnitConverter& units = *UnitConverter();
    // Returns the bare number without a unit; the caller supplies "pt".
    auto points = [&units](int32_t value) {
      return FormatVmlNumber(units.ModelUnitsToPointsF(static_cast<float>(value)));
    };
    StartWElement("pict");
    // Kept as text because the counter moves on before v:shape refers back to this id. Advancing
    // it at once also keeps shapes written inside the text box from reusing the id.
    const std::string typeId = Number(drawingElementId_);
    writer.StartElement("v", "shapetype", kVmlNamespace);
    writer.WriteAttributeAscii("id", typeId);
    writer.WriteAttributeAscii("path", "m,l,21600r21600,l21600,xe");
    writer.EndElement();
    ++drawingElementId_;

    std::string style = "position:absolute;width:" + points(properties.ActualWidth()) +
                        "pt;height:" + points(properties.ActualHeight()) +
                        "pt;z-index:" + Number(properties.ZOrder());
    // From here each "pt" stands at the start of the next literal and finishes the value before
    // it. Inserting, removing or reordering an entry must keep that pairing.
    style += ";mso-wrap-distance-left:" + points(properties.LeftDistance());
    style += "pt;mso-wrap-distance-top:" + points(properties.TopDistance());
    style += "pt;mso-wrap-distance-right:" + points(properties.RightDistance());
    style += "pt;mso-wrap-distance-bottom:" + points(properties.BottomDistance());
    style += "pt;margin-left:" + points(properties.HorizontalOffset());
    style += "pt;margin-top:" + points(properties.VerticalOffset());
    style += "pt;mso-position-horizontal:";
    const auto& horizontal = ShapeHorizontalAlignmentTable();
    // An alignment without a table entry becomes "absolute". The offset in margin-left is written
    // in either case.
    if (horizontal.ContainsKey(properties.HorizontalPositionAlignment()))
      AppendWordML(style, horizontal[properties.HorizontalPositionAlignment()]);
    else
      style += "absolute";
    style += ";mso-position-horizontal-relative:";
    const auto& horizontalTypes = VmlHorizontalPositionTypeTable();
    style += horizontalTypes.ContainsKey(properties.HorizontalPositionType())
                 ? core::U8(horizontalTypes[properties.HorizontalPositionType()].OpenXmlValue)
                 : "page";
    style += ";mso-position-vertical:";
    const auto& vertical = ShapeVerticalAlignmentTable();
    if (vertical.ContainsKey(properties.VerticalPositionAlignment()))
      AppendWordML(style, vertical[properties.VerticalPositionAlignment()]);
    else
      style += "absolute";
    style += ";mso-position-vertical-relative:";
    const auto& verticalTypes = VmlVerticalPositionTypeTable();
    style += verticalTypes.ContainsKey(properties.VerticalPositionType())
                 ? core::U8(verticalTypes[properties.VerticalPositionType()].OpenXmlValue)
                 : "margin";
    if (properties.UseRelativeHorizontalSize()) {
      const DrawingObjectRelativeHorizontalSize size = properties.RelativeHorizontalSize();
      if (size.From != DrawingObjectRelativeFromHorizontal::Page) {
        style += ";mso-width-relative:";
        AppendWordML(style, VmlRelativeFromHorizontalTable().WriterValue(size.From));
      }
      // Number takes an integer, so any fraction is dropped: 33333 gives 333. The percent offsets
      // further down divide by 100.0 instead and keep decimals: 12345 gives 123.45.
      style += ";mso-width-percent:" + Number(size.Width / 100);
    }
    if (properties.UseRelativeVerticalSize()) {
      const DrawingObjectRelativeVerticalSize size = properties.RelativeVerticalSize();
      if (size.From != DrawingObjectRelativeFromVertical::Page) {
        style += ";mso-height-relative:";
        AppendWordML(style, VmlRelativeFromVerticalTable().WriterValue(size.From));
      }
      style += ";mso-height-percent:" + Number(size.Height / 100);
    }
    if (properties.UsePercentOffset()) {
      if (properties.PercentHorizontalOffset() != 0)
        style +=
            ";mso-left-percent:" + FormatVmlNumber(properties.PercentHorizontalOffset() / 100.0);
      if (properties.PercentVerticalOffset() != 0)
        style += ";mso-top-percent:" + FormatVmlNumber(properties.PercentVerticalOffset() / 100.0);
    }
    // Null exactly when content is null, which is why the v:textbox block can use box after
    // testing content alone.
    const TextBoxProperties* box = content ? &content->GetTextBoxProperties() : nullptr;
    if (box && box->UseWrapText())
      style += box->WrapText() ? ";mso-wrap-style:square" : ";mso-wrap-style:none";
    if (box && box->UseVerticalAlignment()) {
      style += ";v-text-anchor:";
      const auto& anchors = TextAnchorTable();
      const VerticalAlignment alignment = box->VerticalAlignment();
      // Both is excluded even if the table has an entry for it, and is written as "top".
      if (alignment != VerticalAlignment::Both && anchors.ContainsKey(alignment))
        AppendWordML(style, anchors[alignment]);
      else
        style += "top";
    }
    if (shape.GetUseRotation()) {
      const int32_t rotation = shape.Rotation();
      style += ";rotation:";
      // Only exact multiples of 60000 go out as plain degrees. 2700000 leaves no remainder and
      // takes that form; 2730000 leaves 30000 and is written with the "fd" suffix, so the fraction
      // isn't lost.
      style += rotation % 60000 == 0 ? Number(units.ModelUnitsToDegree(rotation))
                                     : Number(units.ModelUnitsToFD(rotation)) + "fd";
    }

    writer.StartElement("v", "shape", kVmlNamespace);
    writer.WriteAttributeAscii("type", "#" + typeId);
    writer.WriteAttribute("id", shapeId);
    writer.WriteAttributeAscii("style", style);
    if (content) {
      // A set but empty colour has no VML spelling: no attribute.
      if (shape.GetUseFillColor() && !IsEmptyColor(shape.FillColor()))
        writer.WriteAttributeAscii("fillcolor", "#" + ColorText(shape.FillColor()));
      if (shape.GetUseOutlineColor() && !IsEmptyColor(shape.OutlineColor()))
        writer.WriteAttributeAscii("strokecolor", "#" + ColorText(shape.OutlineColor()));
      if (shape.GetUseOutlineWidth())
        writer.WriteAttributeAscii("strokeweight",
                                   Number(static_cast<int64_t>(units.ModelUnitsToPointsF(
                                       static_cast<float>(shape.OutlineWidth())))) +
                                       "pt");
      if (IsEmptyColor(shape.OutlineColor())) writer.WriteAttributeAscii("stroked", "f");
    }
    // Written only when the property is set, so an explicit "f" stays distinct from an absent
    // attribute.
    if (properties.UseLayoutInTableCell())
      writer.WriteAttributeAscii("o", "allowincell", kOfficeVmlNamespace,
                                 VmlBool(properties.LayoutInTableCell()));
    if (properties.UseAllowOverlap())
      writer.WriteAttributeAscii("o", "allowoverlap", kOfficeVmlNamespace,
                                 VmlBool(properties.AllowOverlap()));

    if (content) {
      writer.StartElement("v", "textbox", kVmlNamespace);
      if (box->UseResizeShapeToFitText())
        writer.WriteAttributeAscii("style", box->ResizeShapeToFitText()
                                                ? "mso-fit-shape-to-text:t"
                                                : "mso-fit-shape-to-text:f");
      // The inset is a positional list of left, top, right and bottom, so one set margin causes
      // all four to be written. Values are rounded to whole millimetres: 2.54 becomes 3mm.
      if (box->UseLeftMargin() || box->UseTopMargin() || box->UseRightMargin() ||
          box->UseBottomMargin()) {
        auto millimetres = [&units](int32_t value) {
          return Number(std::lround(units.ModelUnitsToMillimetersF(static_cast<float>(value))));
        };
        writer.WriteAttributeAscii("inset", millimetres(box->LeftMargin()) + "mm," +
                                                millimetres(box->TopMargin()) + "mm," +
                                                millimetres(box->RightMargin()) + "mm," +
                                                millimetres(box->BottomMargin()) + "mm");
      }
      StartWElement("txbxContent");
      ExportPieceTable(content->TextBox()->GetPieceTable(), [this] { ExportPieceTableContent(); });
      EndElement();
      writer.EndElement();
    }
    // The element's presence alone expresses the lock; an unlocked object gets no element.
    if (properties.Locked()) {
      writer.StartElement("w10", "anchorlock", kWordVmlNamespace);
      writer.EndElement();
    }
    if (properties.UseLockAspectRatio()) {
      writer.StartElement("o", "lock", kOfficeVmlNamespace);
      writer.WriteAttributeAscii("aspectratio", VmlBool(properties.LockAspectRatio()));
      writer.EndElement();
    }
    const DrawingObjectTextWrapType wrap = properties.TextWrapType();
    // None, or a type the table lacks, produces no wrap element. The table test must come before
    // the lookup.
    if (wrap != DrawingObjectTextWrapType::None && TextWrapTypeTable().ContainsKey(wrap)) {
      writer.StartElement("w10", "wrap", kWordVmlNamespace);
      writer.WriteAttribute("type", TextWrapTypeTable()[wrap].WordMLValue);
      if (wrap == DrawingObjectTextWrapType::Tight || wrap == DrawingObjectTextWrapType::Through)
        writer.WriteAttributeAscii("anchory", "line");
      // Both is expressed by leaving the side out, just like an unset side.
      if (properties.UseTextWrapSide() &&
          properties.TextWrapSide() != DrawingObjectTextWrapSide::Both)
        writer.WriteAttribute("side", TextWrapSideTable()[properties.TextWrapSide()].WordMLValue);
      writer.EndElement();
    }
    writer.EndElement();  // v:shape
    EndElement();         // w:pict
  } catch (...) {
    while (writer.Depth() > depth) writer.EndElement();
    // The caller still sees the error, with the writer back at its earlier depth. A shape type id
    // already taken is not given back.
    throw;
  }
}

}  // namespace qv::wp
