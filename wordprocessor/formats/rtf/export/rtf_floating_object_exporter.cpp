// A floating object as an RTF shape group at its anchor: the rectangle and wrapping control
// words, the shape properties of its outline, fill and placement, and its picture or text box.
#include <cstdint>

#include "core/strings.h"
#include "wordprocessor/formats/rtf/export/rtf_builder.h"
#include "wordprocessor/formats/rtf/export/rtf_content_exporter.h"
#include "wordprocessor/formats/rtf/export/rtf_picture_exporter.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

// Two values count as no colour: plain zero, and white whose top byte is zero. 0xFFFFFFFF differs
// from both, so full white with its top byte set is still written as a colour.
bool IsEmptyShapeColor(AlphaColor color) {
  return color == 0 || color == 0x00FFFFFF;
}

// The argument of \shpwr. A type without a case gives 3, RTF's value for a shape that text does
// not wrap around; the exporter writes that 3 itself for None, as the below-text flag has to
// follow it there.
int32_t ShapeWrapValue(DrawingObjectTextWrapType type) {
  switch (type) {
    case DrawingObjectTextWrapType::TopAndBottom:
      return 1;
    case DrawingObjectTextWrapType::Square:
      return 2;
    case DrawingObjectTextWrapType::Tight:
      return 4;
    case DrawingObjectTextWrapType::Through:
      return 5;
    default:
      return 3;
  }
}

// The posrelh number of a horizontal anchor. It tells all eight anchors apart, while the \shpbx
// words used below know only page, column and margin, so a character or left-margin anchor
// survives only through this number. A value outside the enumeration ends as 0, the margin.
int32_t ShapeRelativeHorizontalValue(RichTextShapeRelativeHorizontalPosition value) {
  using P = RichTextShapeRelativeHorizontalPosition;
  switch (value) {
    case P::Page:
      return 1;
    case P::Character:
      return 3;
    case P::Column:
      return 2;
    case P::Margin:
      return 0;
    case P::LeftMargin:
      return 4;
    case P::RightMargin:
      return 5;
    case P::InsideMargin:
      return 6;
    case P::OutsideMargin:
      return 7;
  }
  return 0;
}

// The vertical counterpart for posrelv: same numbers for page and margin, but 2 is the paragraph
// and 3 the line. The two mappings are not interchangeable, although their codes cover the same
// range.
int32_t ShapeRelativeVerticalValue(RichTextShapeRelativeVerticalPosition value) {
  using P = RichTextShapeRelativeVerticalPosition;
  switch (value) {
    case P::Page:
      return 1;
    case P::Line:
      return 3;
    case P::Paragraph:
      return 2;
    case P::Margin:
      return 0;
    case P::TopMargin:
      return 4;
    case P::BottomMargin:
      return 5;
    case P::InsideMargin:
      return 6;
    case P::OutsideMargin:
      return 7;
  }
  return 0;
}

// An empty name is blank too, since the loop meets nothing to reject. The no-break space counts as
// white space, so a name made only of such characters writes no wzName property.
bool IsBlankName(const core::String& name) {
  for (char16_t c : name)
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n' && c != u'\u00A0') return false;
  return true;
}

// Closes the shape's two groups however its writing ends.
struct RtfShapeGroupCloser {
  RtfBuilder& Builder;
  // The two calls match the \shp group and the \shpinst group inside it. A closer may be made only
  // once both are open, and each group opened later has to be closed before it runs, or the braces
  // pair up wrongly.
  ~RtfShapeGroupCloser() {
    Builder.CloseGroup();
    Builder.CloseGroup();
  }
};

}  // namespace

// Control words come first, then the shape properties, then the content, all inside \shpinst. Most
// optional values are guarded by their Use test, so a value the model does not set is left to the
// reader's default.
void RtfContentExporter::ExportFloatingObjectAnchorRun(FloatingObjectAnchorRun& run) {
  RtfBuilder& b = *rtfBuilder_;
  const DocumentModelUnitConverter& units = *documentModel_->GetUnitConverter();
  const FloatingObjectProperties& p = run.GetFloatingObjectProperties();
  const Shape& shape = run.GetShape();
  // Two units leave the model here: the rectangle's control words take twips, the lengths in shape
  // properties take EMUs. One twip is 635 EMUs, so swapping the two lambdas would scale a length
  // by that factor.
  const auto twips = [&units](int32_t value) { return units.ModelUnitsToTwips(value); };
  const auto emu = [&units](int32_t value) { return units.ModelUnitsToEmu(value); };

  b.OpenGroup();
  b.WriteCommand(u"\\shp");
  b.OpenGroup();
  b.WriteCommand(u"\\*\\shpinst");
  RtfShapeGroupCloser closer{b};

  // In 65536ths of a degree, the unit of both the quarter-turn test and the rotation property: 90
  // degrees is 5898240. A shape that sets no rotation counts as 0 and keeps its box unturned.
  const int32_t rotation = shape.GetUseRotation() ? units.ModelUnitsToFD(shape.Rotation()) : 0;
  const int32_t x = twips(p.Offset().X);
  const int32_t y = twips(p.Offset().Y);
  const int32_t w = twips(p.ActualSize().Width);
  const int32_t h = twips(p.ActualSize().Height);
  // A quarter turn either way is stored as the turned bounding box around the same centre:
  // readers swap its width and height back.
  constexpr int64_t kFullTurn = 360LL * 65536;
  // The C++ remainder keeps the sign of its left side, so a full turn is added and the remainder
  // taken again: -90 degrees becomes 270 and meets the second range below.
  const int64_t turn = ((static_cast<int64_t>(rotation) % kFullTurn) + kFullTurn) % kFullTurn;
  // The lower bounds belong to the ranges and the upper ones do not: 45 degrees is swapped, 135 is
  // not.
  const bool swapped = (turn >= 45LL * 65536 && turn < 135LL * 65536) ||
                       (turn >= 225LL * 65536 && turn < 315LL * 65536);
  if (swapped) {
    // With x = 0, y = 0, w = 300 and h = 100 the shift is 100, and the box runs from 100 to 200
    // across and from -100 to 200 down. It is 100 wide and 300 high, and its centre stays at (150,
    // 50).
    const int32_t shift = (w - h) / 2;
    b.WriteCommand(u"\\shpleft", x + shift);
    b.WriteCommand(u"\\shptop", y - shift);
    b.WriteCommand(u"\\shpright", x + shift + h);
    b.WriteCommand(u"\\shpbottom", y - shift + w);
  } else {
    b.WriteCommand(u"\\shpleft", x);
    b.WriteCommand(u"\\shptop", y);
    b.WriteCommand(u"\\shpright", x + w);
    b.WriteCommand(u"\\shpbottom", y + h);
  }
  if (p.TextWrapType() == DrawingObjectTextWrapType::None) {
    b.WriteCommand(u"\\shpwr", u"3");
    b.WriteCommand(u"\\shpfblwtxt", p.IsBehindDoc() ? u"1" : u"0");
  } else {
    b.WriteCommand(u"\\shpwr", ShapeWrapValue(p.TextWrapType()));
  }
  // The anchors are written also where they are the model's defaults (the page): a reader
  // takes RTF's own (column and paragraph) where a shape names none.
  switch (p.HorizontalPositionType()) {
    case RichTextShapeRelativeHorizontalPosition::Page:
      b.WriteCommand(u"\\shpbxpage");
      break;
    case RichTextShapeRelativeHorizontalPosition::Column:
      b.WriteCommand(u"\\shpbxcolumn");
      break;
    default:
      // Character and the four side-margin anchors have no word in this switch and fall back to
      // the margin.
      b.WriteCommand(u"\\shpbxmargin");
  }
  // Tells readers that know posrelh to go by it and pass over the word just written, which then
  // serves only readers without it. \shpbyignore does the same for posrelv.
  b.WriteCommand(u"\\shpbxignore");
  switch (p.VerticalPositionType()) {
    case RichTextShapeRelativeVerticalPosition::Page:
      b.WriteCommand(u"\\shpbypage");
      break;
    case RichTextShapeRelativeVerticalPosition::Margin:
      b.WriteCommand(u"\\shpbymargin");
      break;
    default:
      // The line anchor and the top, bottom, inside and outside margins end here with the
      // paragraph; the exact anchor is in posrelv.
      b.WriteCommand(u"\\shpbypara");
  }
  b.WriteCommand(u"\\shpbyignore");
  if (p.ZOrder() != 0) b.WriteCommand(u"\\shpz", p.ZOrder());
  // The enumerator's own number goes into the file, as it does for posh, posv, sizerelh and
  // sizerelv, so renumbering one of those enumerations changes the output.
  if (p.UseTextWrapSide()) b.WriteCommand(u"\\shpwrk", static_cast<int32_t>(p.TextWrapSide()));
  if (p.UseLocked() && p.Locked()) b.WriteCommand(u"\\shplockanchor");

  // The outline and the fill.
  if (shape.GetUseRotation()) b.WriteShapeIntegerProperty(u"rotation", rotation);
  // Only the off state is written, because a shape that says nothing about fLine has an outline in
  // RTF.
  if (IsEmptyShapeColor(shape.OutlineColor())) b.WriteShapeBoolProperty(u"fLine", false);
  if (shape.GetUseOutlineWidth() && shape.OutlineWidth() > 0) {
    b.WriteShapeIntegerProperty(u"lineWidth", emu(shape.OutlineWidth()));
    if (shape.GetUseOutlineColor() && !IsEmptyShapeColor(shape.OutlineColor()))
      b.WriteShapeColorProperty(u"lineColor", shape.OutlineColor());
  }
  // Written in both cases: RTF takes a shape as filled unless told otherwise, so an unset fill has
  // to be switched off explicitly.
  if (!shape.GetUseFillColor() || IsEmptyShapeColor(shape.FillColor())) {
    b.WriteShapeBoolProperty(u"fFilled", false);
  } else {
    b.WriteShapeBoolProperty(u"fFilled", true);
    b.WriteShapeColorProperty(u"fillColor", shape.FillColor());
  }

  // The placement.
  if (p.UseHorizontalPositionAlignment())
    b.WriteShapeIntegerProperty(u"posh", static_cast<int32_t>(p.HorizontalPositionAlignment()));
  // Needs no Use test, unlike posh: after \shpbxignore readers depend on this property for the
  // anchor.
  b.WriteShapeIntegerProperty(u"posrelh", ShapeRelativeHorizontalValue(p.HorizontalPositionType()));
  if (p.UseVerticalPositionAlignment())
    b.WriteShapeIntegerProperty(u"posv", static_cast<int32_t>(p.VerticalPositionAlignment()));
  b.WriteShapeIntegerProperty(u"posrelv", ShapeRelativeVerticalValue(p.VerticalPositionType()));
  if (p.UseLayoutInTableCell()) b.WriteShapeBoolProperty(u"fLayoutInCell", p.LayoutInTableCell());
  if (p.UseAllowOverlap()) b.WriteShapeBoolProperty(u"fAllowOverlap", p.AllowOverlap());
  if (p.UseLockAspectRatio()) b.WriteShapeBoolProperty(u"fLockAspectRatio", p.LockAspectRatio());
  if (p.UseHidden()) b.WriteShapeBoolProperty(u"fHidden", p.Hidden());
  b.WriteShapeBoolProperty(u"fBehindDocument", p.IsBehindDoc());
  // Left and right distances of 1/8 inch are what readers assume.
  const int32_t defaultSideDistance = units.EmuToModelUnits(114305);
  // Compared in model units, after the default has been converted, so a distance that rounds to
  // the same model unit is left out as well.
  if (p.UseLeftDistance() && p.LeftDistance() != defaultSideDistance)
    b.WriteShapeIntegerProperty(u"dxWrapDistLeft", emu(p.LeftDistance()));
  if (p.UseRightDistance() && p.RightDistance() != defaultSideDistance)
    b.WriteShapeIntegerProperty(u"dxWrapDistRight", emu(p.RightDistance()));
  // Top and bottom have no such default test: a distance that is set is written, whatever its
  // value.
  if (p.UseTopDistance()) b.WriteShapeIntegerProperty(u"dyWrapDistTop", emu(p.TopDistance()));
  if (p.UseBottomDistance())
    b.WriteShapeIntegerProperty(u"dyWrapDistBottom", emu(p.BottomDistance()));
  if (p.UseRelativeHorizontalSize()) {
    b.WriteShapeIntegerProperty(u"sizerelh", static_cast<int32_t>(p.RelativeHorizontalSize().From));
    // Integer division by 100, so a stored 50000 is written as 500 and a remainder is dropped.
    b.WriteShapeIntegerProperty(u"pctHoriz", p.RelativeHorizontalSize().Width / 100);
  }
  if (p.UseRelativeVerticalSize()) {
    b.WriteShapeIntegerProperty(u"sizerelv", static_cast<int32_t>(p.RelativeVerticalSize().From));
    b.WriteShapeIntegerProperty(u"pctVert", p.RelativeVerticalSize().Height / 100);
  }
  if (p.UsePercentOffset()) {
    // The test is made on the divided value: an offset from -99 to 99 would come out as 0 and is
    // not written.
    if (p.PercentOffset().X / 100 != 0)
      b.WriteShapeIntegerProperty(u"pctHorizPos", p.PercentOffset().X / 100);
    if (p.PercentOffset().Y / 100 != 0)
      b.WriteShapeIntegerProperty(u"pctVertPos", p.PercentOffset().Y / 100);
  }
  // A name from an opened document may hold "}" or "\": written escaped.
  if (!IsBlankName(run.Name())) {
    // The property group is put together by hand, name first and then the value in an \sv group of
    // its own; both inner groups must be closed before the content follows.
    b.OpenGroup();
    b.WriteCommand(u"\\sp");
    b.WriteShapePropertyName(u"wzName");
    b.OpenGroup();
    b.WriteCommand(u"\\sv");
    b.WriteText(run.Name());
    b.CloseGroup();
    b.CloseGroup();
  }

  // Picture content is asked for first, and the text box is tried only without it. With neither,
  // the shape keeps its frame and properties and has no content.
  if (run.PictureContent()) {
    RtfFloatingObjectPictureExportStrategy().Export(
        b, run, units, options_.Compatibility().DuplicateObjectAsMetafile());
  } else if (auto* box = dynamic_cast<TextBoxFloatingObjectContent*>(run.GetContent())) {
    const TextBoxProperties& t = box->GetTextBoxProperties();
    if (t.UseLeftMargin()) b.WriteShapeIntegerProperty(u"dxTextLeft", emu(t.LeftMargin()));
    if (t.UseRightMargin()) b.WriteShapeIntegerProperty(u"dxTextRight", emu(t.RightMargin()));
    if (t.UseTopMargin()) b.WriteShapeIntegerProperty(u"dyTextTop", emu(t.TopMargin()));
    if (t.UseBottomMargin()) b.WriteShapeIntegerProperty(u"dyTextBottom", emu(t.BottomMargin()));
    if (t.UseResizeShapeToFitText())
      b.WriteShapeBoolProperty(u"fFitShapeToText", t.ResizeShapeToFitText());
    // Written only where wrapping is explicitly turned off; wrapping that is on or unset leaves
    // the property out.
    if (t.UseWrapText() && !t.WrapText()) b.WriteShapeIntegerProperty(u"WrapText", 2);
    // A text box without a story still writes the margins above, but no \shptxt group.
    if (box->TextBox() && box->TextBox()->GetPieceTable()) {
      b.OpenGroup();
      b.WriteCommand(u"\\shptxt");
      // The box's text goes through this exporter's own story export, so it lands inside \shptxt
      // and before the closer ends the shape.
      ExportStory(*box->TextBox()->GetPieceTable(), false);
      b.CloseGroup();
    }
  }
}

}  // namespace qv::wp
