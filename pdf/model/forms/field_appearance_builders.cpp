// Field appearances.
#include "pdf/model/forms/field_appearance_builders.h"

#include <algorithm>
#include <cmath>

#include "pdf/fonts/font_data_storage.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/text_state.h"
#include "pdf/model/annotations/annotations.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/content/command_constructor.h"
#include "pdf/model/content/graphics_path.h"
#include "pdf/model/content/text_operators.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/font_provider.h"
#include "pdf/model/forms/form_fields.h"
#include "pdf/model/imaging/document_image.h"

namespace qv::pdf {

namespace {

// Moves each side inwards by the given amount, or returns the rectangle unchanged when it is too
// small, so the result is never inverted. With 2, a 10 x 4 rectangle becomes 6 x 0, while 10 x 3
// stays as it is.
PDFRectangle Shrunk(const PDFRectangle& rect, double by) {
  if (rect.GetWidth() < 2 * by || rect.GetHeight() < 2 * by) return rect;
  const float b = static_cast<float>(by);
  return PDFRectangle(rect.Left + b, rect.Bottom + b, rect.Right - b, rect.Top - b);
}

PDFRectangle SquareAbout(double cx, double cy, double half) {
  return PDFRectangle(static_cast<float>(cx - half), static_cast<float>(cy - half),
                      static_cast<float>(cx + half), static_cast<float>(cy + half));
}

core::PointF Point(double x, double y) {
  return {static_cast<float>(x), static_cast<float>(y)};
}

}  // namespace

// --- Text-based base ---------------------------------------------------------------------

PDFTextBasedFieldAppearanceBuilder::PDFTextBasedFieldAppearanceBuilder(
    PDFWidgetAnnotation* widget, PDFInteractiveFormField* field,
    const PDFARGBColor& backgroundColor, IPDFFontProvider* fontProvider)
    : PDFWidgetAnnotationAppearanceBuilder(widget, field, backgroundColor),
      fontProvider_(fontProvider) {
  // Without a provider or a field no font is looked up, and DoCreateAppearance then draws nothing
  // unless font data are set.
  if (!fontProvider_ || !field) return;
  PDFSetTextFontCommand* command = field->TextState().FontCommand();
  fontData_ = fontProvider_->GetFontData(command);
  // A size of 0, from the command or for want of one, means automatic: PrepareFont replaces it
  // before drawing.
  fontSize_ = command ? command->FontSize() : 0;
}

// Kept out of the constructor because GetDefaultFontSize is answered by the derived class, which
// does not exist yet while the base is constructed. The flag makes the size be settled once, even
// if the calculated size is 0.
void PDFTextBasedFieldAppearanceBuilder::PrepareFont() {
  if (prepared_) return;
  prepared_ = true;
  if (fontSize_ == 0) fontSize_ = GetDefaultFontSize();
}

// Centres one line in the rectangle and goes up by the descent to reach the baseline. With bottom
// 0, height 20, line spacing 12 and descent 3, the baseline is at (20 - 12) / 2 + 3 = 7. Needs
// font data and a settled size.
double PDFTextBasedFieldAppearanceBuilder::GetTextBaseline(const PDFRectangle& rect) const {
  const FontFileFontMetrics& metrics = fontData_->Metrics();
  return rect.Bottom + (rect.GetHeight() - metrics.GetLineSpacing(fontSize_)) / 2 +
         metrics.GetDescent(fontSize_);
}

double PDFTextBasedFieldAppearanceBuilder::GetTextWidth(core::StringView text,
                                                        double fontSize) const {
  if (!fontData_) return 0;
  PDFTextState state;
  // The field's spacing and scaling enter the measure, so that justified and centred positions
  // agree with text shown under the field's own commands. Without a field the default text state
  // is used.
  if (PDFInteractiveFormField* field = Field()) {
    const PDFInteractiveFormFieldTextState& fieldState = field->TextState();
    state.CharacterSpacing = fieldState.CharacterSpacing();
    state.WordSpacing = fieldState.WordSpacing();
    state.HorizontalScaling = fieldState.HorizontalScaling();
  }
  return fontData_->GetTextWidth(text, state, fontSize);
}

double PDFTextBasedFieldAppearanceBuilder::GetLineHeight(double fontSize) const {
  return fontData_ ? fontData_->Metrics().GetLineSpacing(fontSize) : 0;
}

// Drops what the repository's storage holds for the font about to be written with. BeginDrawText
// and DrawLaidOut both call it before they process a string. Without a font, a widget or a
// document repository it does nothing.
void PDFTextBasedFieldAppearanceBuilder::DiscardFontCache() {
  PDFCustomFont* font = fontData_ ? fontData_->Font() : nullptr;
  auto* repository =
      Widget() ? dynamic_cast<PDFDocumentRepository*>(Widget()->GetRepository()) : nullptr;
  if (font && repository) repository->FontDataStorage().Delete(*font);
}

// Opens a text object that the caller must close with EndDrawText. A null colour means the field's
// own text commands are replayed; a given colour is set in their place, so those commands are then
// left out entirely.
void PDFTextBasedFieldAppearanceBuilder::BeginDrawText(PDFCommandConstructor& constructor,
                                                       const PDFARGBColor& color) {
  DiscardFontCache();
  constructor.BeginText();
  if (color.IsNull) {
    if (PDFInteractiveFormField* field = Field())
      constructor.AddCommands(field->TextState().CommandsAsBytes());
  } else {
    constructor.SetColorForNonStrokingOperations(color);
  }
  // Comes after the field's commands so that the provider's font and the settled size win over any
  // font those commands select.
  constructor.SetTextFont(fontData_->Font(), fontSize_);
}

// The point is an offset from the start of the previous line, as in PDF text positioning; for the
// first line after BeginDrawText it counts from the origin. DrawComb relies on this to step from
// cell to cell.
void PDFTextBasedFieldAppearanceBuilder::DrawTextLine(PDFCommandConstructor& constructor,
                                                      core::PointF point, core::StringView text) {
  Ref<PDFGlyphRun> run = fontData_->ProcessString(text, 0, true);
  constructor.StartTextLineWithOffsets(point.X, point.Y);
  // No glyph run means nothing is shown, but the line start has moved all the same, so later
  // offsets still count from it.
  if (run) {
    const std::vector<uint8_t> data = run->TextData();
    const std::vector<double> offsets = run->GlyphOffsets();
    constructor.ShowText(data, offsets);
  }
  // Runs after the string has been processed, so the update takes in this line's glyphs.
  fontData_->UpdateFont();
}

void PDFTextBasedFieldAppearanceBuilder::EndDrawText(PDFCommandConstructor& constructor) {
  constructor.EndText();
}

void PDFTextBasedFieldAppearanceBuilder::DoCreateAppearance(
    PDFXFormCommandConstructor& constructor) {
  // Without font data the whole appearance is skipped, background and border included. Otherwise
  // the size is settled before the base class draws, because the content overrides read
  // FontSize().
  if (!fontData_) return;
  PrepareFont();
  PDFWidgetAnnotationAppearanceBuilder::DoCreateAppearance(constructor);
}

// --- Text field --------------------------------------------------------------------------

PDFTextFieldAppearanceBuilder::PDFTextFieldAppearanceBuilder(PDFWidgetAnnotation* widget,
                                                             PDFInteractiveFormTextField* field,
                                                             const PDFARGBColor& backgroundColor,
                                                             IPDFFontProvider* fontProvider)
    : PDFTextBasedFieldAppearanceBuilder(widget, field, backgroundColor, fontProvider),
      textField_(field) {}

double PDFTextFieldAppearanceBuilder::GetDefaultFontSize() {
  const PDFRectangle content = GetContentRectangle();
  PDFAutoFontSizeCalculator::Measures measures;
  const core::String text = textField_->AppearanceText();
  // The calculator tries sizes through these two callbacks, so it measures with the same font and
  // field spacing as the drawing. The first one borrows the local text, which must outlive the
  // calculator.
  measures.TextWidth = [this, &text](double size) { return GetTextWidth(text, size); };
  measures.LineHeight = [this](double size) { return GetLineHeight(size); };
  const auto& box = FontData()->Metrics().EmBBox;
  measures.EmBoxHasHeight = box.Top - box.Bottom != 0;
  PDFAutoFontSizeCalculator calculator(text, {content.GetWidth(), content.GetHeight()},
                                       textField_->MultiLine(), std::move(measures));
  return calculator.CalculateFontSize();
}

void PDFTextFieldAppearanceBuilder::DrawContent(PDFCommandConstructor& constructor) {
  const core::String text = textField_->AppearanceText();
  if (text.empty()) return;
  const int32_t cells = textField_->MaxLen();
  // The comb layout needs a cell count to divide by, so a comb field with a MaxLen of 0 is laid
  // out as ordinary text.
  if (textField_->IsComposite() && cells != 0)
    DrawComb(constructor, text, cells);
  else
    DrawLaidOut(constructor, text);
}

// Puts one character in the middle of each cell; characters beyond the cell count are dropped.
// With a width of 100, 5 cells and three characters each 8 wide, a cell is 20 and the first x is
// (20 - 8) / 2 = 6. Centring adds (2.5 - 1.5) * 20 = 20, giving 26; right justification adds 2 *
// 20 = 40, giving 46.
void PDFTextFieldAppearanceBuilder::DrawComb(PDFCommandConstructor& constructor,
                                             const core::String& text, int32_t cells) {
  BeginDrawText(constructor, PDFARGBColor::Null());
  const double cell = static_cast<double>(GetBBox().GetWidth()) / cells;
  const size_t k = std::min(text.size(), static_cast<size_t>(cells));
  const auto width = [&](size_t i) { return GetTextWidth(core::StringView(text).substr(i, 1)); };
  double x = (cell - width(0)) / 2;
  const PDFTextJustify justify = textField_->TextJustify();
  if (justify == PDFTextJustify::tjCentered)
    x += (cells / 2.0 - static_cast<double>(k) / 2) * cell;
  else if (justify == PDFTextJustify::tjRightJustified)
    x += static_cast<double>(cells - static_cast<int32_t>(k)) * cell;
  DrawTextLine(constructor, Point(x, GetTextBaseline(GetContentRectangle())),
               core::StringView(text).substr(0, 1));
  // Each offset counts from the previous character's start, and y is 0 to stay on the baseline.
  // After a character 8 wide at x = 6, one 4 wide moves by (8 - 4) / 2 + 20 = 22 to x = 28, which
  // centres it in the cell from 20 to 40.
  for (size_t i = 1; i < k; ++i)
    DrawTextLine(constructor, Point((width(i - 1) - width(i)) / 2 + cell, 0),
                 core::StringView(text).substr(i, 1));
  EndDrawText(constructor);
}

void PDFTextFieldAppearanceBuilder::DrawLaidOut(PDFCommandConstructor& constructor,
                                                const core::String& text) {
  DiscardFontCache();
  PDFEditableFontData& font = *FontData();
  const float size = static_cast<float>(FontSize());
  PDFInteractiveFormFieldTextState& state = textField_->TextState();
  // The line spacing of multi-line text comes from the font the field names, even when the
  // provider's font draws the glyphs; the provider's font stands in when the field names none.
  PDFCustomFont* daFont = state.FontCommand() ? state.FontCommand()->Font() : nullptr;
  if (!daFont) daFont = font.Font();
  const double metadataSpacing = daFont ? daFont->Metrics().LineSpacing : 0;
  PDFMultiLineWidgetLineSpacing multiLineSpacing(metadataSpacing);
  PDFLineSpacing fontSpacing(font.Metrics());
  // Points at one of two locals, which both have to live until the lines are drawn.
  const PDFCustomSpacing* spacing = &fontSpacing;
  PDFRectangle rect = GetContentRectangle();
  const bool multiLine = textField_->MultiLine();
  // The field font's spacing is used when the box is taller than one such line. The top then drops
  // by the spacing less the ascent: with top 100, spacing 14 and ascent 11 it becomes 97, so a
  // baseline one ascent below it is at 86, a full line spacing under the old top.
  if (multiLine && rect.GetHeight() > multiLineSpacing.GetValue(size)) {
    spacing = &multiLineSpacing;
    rect.Top = static_cast<float>(rect.Top - multiLineSpacing.GetValue(size) +
                                  font.Metrics().GetAscent(size));
  }
  PDFWidgetStringPainter painter(constructor, spacing, font.ProcessString(u" ", 0, false));
  painter.UpdateSpacing(&state);
  // The field's commands go in before the lines are painted, so its colour and other text settings
  // apply to them.
  constructor.AddCommands(state.CommandsAsBytes());
  PDFStringFormat format = PDFStringFormat::Create(kStringFormatNoClip);
  const PDFTextJustify justify = textField_->TextJustify();
  format.Alignment = justify == PDFTextJustify::tjCentered         ? PDFStringAlignment::saCenter
                     : justify == PDFTextJustify::tjRightJustified ? PDFStringAlignment::saFar
                                                                   : PDFStringAlignment::saNear;
  // With no margin factors the text may use the full width of the content rectangle.
  format.LeadingMarginFactor = format.TrailingMarginFactor = 0;
  format.Trimming = PDFStringTrimming::stNone;
  // A single-line field does not wrap and is centred in height; a multi-line one keeps the
  // format's own line alignment.
  if (!multiLine) {
    format.FormatFlags |= kStringFormatNoWrap;
    format.LineAlignment = PDFStringAlignment::saCenter;
  }
  const PDFFontInfo info{&font, size};
  PDFStringFormatter formatter(info, spacing);
  PDFGlyphRunList lines = formatter.FormatString(text, rect, 0, false, format);
  // Should the formatter still return several lines for a single-line field, the first one alone
  // is drawn.
  if (!multiLine && lines.size() > 1) lines.resize(1);
  painter.DrawLines(lines, info, false, format, rect);
  // One update after all lines are painted covers their glyphs, where DrawTextLine updates line by
  // line.
  font.UpdateFont();
}

void PDFTextFieldAppearanceBuilder::DrawSolidBorder(PDFCommandConstructor& constructor) {
  DrawRectSolidBorder(constructor);
  const int32_t cells = textField_->MaxLen();
  // Rules out a zero count before the division below; fields that are not combs end here with the
  // plain border.
  if (!textField_->IsComposite() || cells <= 0) return;
  // "MaxLen" comes from the file: a huge count would write a divider per cell.
  const PDFRectangle content = GetContentRectangle();
  // Cells narrower than one unit get no dividers either: 150 cells in a width of 100 are about
  // 0.67 wide. The border drawn above stays in both cases.
  if (cells > kMaxCombDividerCells || content.GetWidth() / cells < 1) return;
  DrawCombLines(constructor, content, cells);
}

// --- Choice field ------------------------------------------------------------------------

PDFChoiceFieldAppearanceBuilder::PDFChoiceFieldAppearanceBuilder(
    PDFWidgetAnnotation* widget, PDFInteractiveFormChoiceField* field,
    const PDFARGBColor& backgroundColor, IPDFFontProvider* fontProvider)
    : PDFTextBasedFieldAppearanceBuilder(widget, field, backgroundColor, fontProvider),
      choiceField_(field) {}

// Draws one row in a text object of its own, with a margin of 1 at the justified side. In a
// rectangle from 10 to 110, text 30 wide starts at 11 when left-justified, at 45 when centred and
// at 79 when right-justified.
void PDFChoiceFieldAppearanceBuilder::DrawItem(PDFCommandConstructor& constructor,
                                               const PDFRectangle& rect, const PDFARGBColor& color,
                                               core::StringView text) {
  BeginDrawText(constructor, color);
  const double width = GetTextWidth(text);
  double x = rect.Left + 1;
  const PDFTextJustify justify = choiceField_->TextJustify();
  if (justify == PDFTextJustify::tjCentered)
    x = rect.Left + (rect.GetWidth() - width) / 2;
  else if (justify == PDFTextJustify::tjRightJustified)
    x = rect.Right - width - 1;
  DrawTextLine(constructor, Point(x, GetTextBaseline(rect)), text);
  EndDrawText(constructor);
}

void PDFChoiceFieldAppearanceBuilder::DrawContent(PDFCommandConstructor& constructor) {
  const std::vector<core::String>& selected = choiceField_->SelectedValues();
  const PDFChoiceFieldValueList& options = choiceField_->Items();
  const PDFRectangle content = GetContentRectangle();
  if (choiceField_->IsComboBox()) {
    if (selected.empty()) return;
    // A combo box shows its first selected value. Selections hold export values, so the matching
    // option's display text is put in its place; a value that matches no option, or one whose
    // display text is empty, is shown as it stands.
    core::String text = selected[0];
    for (const PDFChoiceFieldValue& option : options)
      if (option.ExportValue == selected[0]) {
        if (!option.Value.empty()) text = option.Value;
        break;
      }
    DrawItem(constructor, content, PDFARGBColor::Null(), text);
    return;
  }
  // Rows are one unit higher than the font size and are stacked down from the top. At size 12 and
  // top 100 the first row spans 87 to 100 and the second 74 to 87.
  const double h = FontSize() + 1;
  double y = content.Top;
  // The first row shown is the option at the top index; a negative index is taken as 0 before the
  // cast to an unsigned type, and one past the end shows no rows.
  for (size_t i = static_cast<size_t>(std::max(choiceField_->TopIndex(), 0)); i < options.size();
       ++i) {
    const PDFRectangle item(content.Left, static_cast<float>(y - h), content.Right,
                            static_cast<float>(y));
    y -= h;
    PDFARGBColor color = PDFARGBColor::Null();
    // Selection is matched by export value, so options that share one are highlighted together.
    // The bar is filled before the text, which would otherwise be covered, and the colour passed
    // on makes BeginDrawText leave out the field's commands.
    if (std::find(selected.begin(), selected.end(), options[i].ExportValue) != selected.end()) {
      constructor.SetColorForNonStrokingOperations(selectionBackColor_);
      constructor.FillRectangle(item);
      color = PDFARGBColor(selectionForeColor_);
    }
    DrawItem(constructor, item, color, options[i].Value);
  }
}

// --- Push button -------------------------------------------------------------------------

PDFPushButtonFieldAppearanceBuilder::PDFPushButtonFieldAppearanceBuilder(
    PDFWidgetAnnotation* widget, PDFInteractiveFormField* field, IPDFFontProvider* fontProvider)
    : PDFTextBasedFieldAppearanceBuilder(widget, field, PDFARGBColor::Null(), fontProvider) {}

PDFRectangle PDFPushButtonFieldAppearanceBuilder::GetContentRectangle() {
  PDFIconFit* fit = Widget()->AppearanceCharacteristics()->IconFitIfAny();
  // An icon fitted to the annotation's bounds may use the whole appearance box, border area
  // included. DrawContent skips its own border inset in the same case.
  if (fit && fit->FitToAnnotationBounds()) return Widget()->AppearanceBoundingBox();
  return PDFTextBasedFieldAppearanceBuilder::GetContentRectangle();
}

// Gives the factors that fit an icon into the area. An icon of 200 x 50 in an area of 100 x 50 has
// the ratios 0.5 and 1: anamorphic scaling uses both, proportional scaling uses 0.5 twice so that
// neither side overflows. Without an icon fit, scaling is proportional and always applied.
core::PointF PDFPushButtonFieldAppearanceBuilder::IconScale(const PDFIconFit* fit,
                                                            const PDFRectangle& area, double width,
                                                            double height) {
  // An empty icon keeps its scale, which also avoids dividing by zero.
  if (width <= 0 || height <= 0) return {1, 1};
  const double sx = area.GetWidth() / width, sy = area.GetHeight() / height;
  const PDFIconScalingCircumstances when =
      fit ? fit->ScalingCircumstances() : PDFIconScalingCircumstances::iscAlways;
  bool scale = false;
  switch (when) {
    case PDFIconScalingCircumstances::iscAlways:
      scale = true;
      break;
    case PDFIconScalingCircumstances::iscBiggerThanAnnotationRectangle:
      // One side too large is enough to scale: ratios of 0.5 and 1 shrink the icon, while 2 and 1
      // leave it at its own size.
      scale = sx < 1 || sy < 1;
      break;
    case PDFIconScalingCircumstances::iscSmallerThanAnnotationRectangle:
      scale = sx > 1 || sy > 1;
      break;
    case PDFIconScalingCircumstances::iscNever:
      break;
  }
  if (!scale) return {1, 1};
  if (fit && fit->ScalingType() == PDFIconScalingType::istAnamorphic) return Point(sx, sy);
  const double s = std::min(sx, sy);
  return Point(s, s);
}

void PDFPushButtonFieldAppearanceBuilder::DrawIcon(PDFCommandConstructor& constructor,
                                                   const PDFRectangle& area) {
  PDFWidgetAppearanceCharacteristics* mk = Widget()->AppearanceCharacteristics();
  PDFIconFit* fit = mk->IconFitIfAny();
  // The positions share out the space left over: 0 puts the icon at the left or bottom, 1 at the
  // right or top. In an area 100 wide, an icon 60 wide at the default 0.5 starts 20 from the left.
  const double ph = fit ? fit->HorizontalPosition() : 0.5;
  const double pv = fit ? fit->VerticalPosition() : 0.5;
  PDFXForm* icon = mk->NormalIcon();
  if (!icon) {
    // An image of w x h pixels fills the unit square its matrix maps.
    auto* image = dynamic_cast<PDFDocumentImage*>(mk->NormalIconObject());
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0) return;
    const core::PointF scale = IconScale(fit, area, image->GetWidth(), image->GetHeight());
    const double w = scale.X * image->GetWidth(), h = scale.Y * image->GetHeight();
    const double tx = (area.GetWidth() - w) * ph + area.Left;
    const double ty = (area.GetHeight() - h) * pv + area.Bottom;
    // An image without a positive object number is added to the repository before the drawing
    // command refers to it.
    if (image->Number() <= 0)
      if (auto* repository = dynamic_cast<PDFDocumentRepository*>(image->GetRepository()))
        repository->AddSlot(image);
    constructor.DrawXObject(image, PDFTransformationMatrix(w, 0, 0, h, tx, ty));
    return;
  }
  const PDFRectangle box = icon->BBox();
  const core::PointF scale = IconScale(fit, area, box.GetWidth(), box.GetHeight());
  // A form's box need not start at the origin. Its lower-left corner, taken through the form's own
  // matrix and scaled, is subtracted from the translation so that it lands on the chosen spot.
  // With an identity matrix, a left edge of 10 and scale 2, the shift is 20.
  const core::PointF origin = icon->Matrix().Transform(box.GetBottomLeft());
  const double ox = origin.X * scale.X, oy = origin.Y * scale.Y;
  const double w = scale.X * box.GetWidth(), h = scale.Y * box.GetHeight();
  const double tx = (area.GetWidth() - w) * ph + area.Left - ox;
  const double ty = (area.GetHeight() - h) * pv + area.Bottom - oy;
  constructor.DrawForm(icon, PDFTransformationMatrix(scale.X, 0, 0, scale.Y, tx, ty));
}

void PDFPushButtonFieldAppearanceBuilder::DoCreateAppearance(
    PDFXFormCommandConstructor& constructor) {
  // Must be set before the base class draws, because DrawContent compares the icon with this form.
  building_ = constructor.Form();
  PDFTextBasedFieldAppearanceBuilder::DoCreateAppearance(constructor);
}

void PDFPushButtonFieldAppearanceBuilder::DrawContent(PDFCommandConstructor& constructor) {
  PDFWidgetAppearanceCharacteristics* mk = Widget()->AppearanceCharacteristics();
  PDFRectangle r = GetContentRectangle();
  PDFIconFit* fit = mk->IconFitIfAny();
  // Keeps icon and caption clear of the border, except where the icon is fitted to the full
  // bounds.
  if (!fit || !fit->FitToAnnotationBounds()) r = Shrunk(r, BorderWidth());
  // A form must not paint itself.
  const auto drawIcon = [&](const PDFRectangle& area) {
    if (mk->NormalIconObject() && mk->NormalIcon() != building_) DrawIcon(constructor, area);
  };
  const PDFWidgetAnnotationTextPosition position = mk->TextPosition();
  // With no caption wanted the icon takes the whole area, and the caption metrics are not needed.
  if (position == PDFWidgetAnnotationTextPosition::wtpNoCaption) {
    drawIcon(r);
    return;
  }
  const core::String& caption = mk->Caption();
  const FontFileFontMetrics& metrics = FontData()->Metrics();
  const double d = metrics.GetDescent(FontSize());
  const double ascent = metrics.GetAscent(FontSize());
  const double tw = GetTextWidth(caption);
  // Height set aside for a caption above or below the icon. With line height 12, ascent 9, descent
  // 3 and a rectangle from 0 to 50, the block is 15: a caption below has its baseline at 4.5 and
  // the icon gets 15 to 50; a caption above has its baseline at 39.5 and the icon gets 0 to 35.
  const double block = GetLineHeight(FontSize()) + d;
  const double centredX = r.Left + (r.GetWidth() - tw) / 2;
  core::PointF at = Point(centredX, GetTextBaseline(r));
  switch (position) {
    case PDFWidgetAnnotationTextPosition::wtpCaptionBelowTheIcon:
      at = Point(centredX, r.Bottom + d / 2 + d);
      drawIcon(PDFRectangle(r.Left, static_cast<float>(r.Bottom + block), r.Right, r.Top));
      break;
    case PDFWidgetAnnotationTextPosition::wtpCaptionAboveTheIcon:
      at = Point(centredX, r.Top - d / 2 - ascent);
      drawIcon(PDFRectangle(r.Left, r.Bottom, r.Right, static_cast<float>(r.Top - block)));
      break;
    // The caption keeps its measured width at the right edge and the icon gets the rest; the next
    // case mirrors this.
    case PDFWidgetAnnotationTextPosition::wtpCaptionToTheRightOfTheIcon:
      at = Point(r.Right - tw, GetTextBaseline(r));
      drawIcon(PDFRectangle(r.Left, r.Bottom, static_cast<float>(r.Right - tw), r.Top));
      break;
    case PDFWidgetAnnotationTextPosition::wtpCaptionToTheLeftOfTheIcon:
      at = Point(r.Left, GetTextBaseline(r));
      drawIcon(PDFRectangle(static_cast<float>(r.Left + tw), r.Bottom, r.Right, r.Top));
      break;
    // The caption keeps the centred position computed above and is painted after the icon, so it
    // lies on top.
    case PDFWidgetAnnotationTextPosition::wtpCaptionOverlaidDirectlyOnTheIcon:
      drawIcon(r);
      break;
    // Any other position leaves the caption centred and draws no icon.
    default:
      break;
  }
  // Icons are painted by now, because PDF does not allow an XObject to be painted inside a text
  // object. An empty caption ends here, though the icon has still left a caption block free above
  // or below it.
  if (caption.empty()) return;
  BeginDrawText(constructor, PDFARGBColor::Null());
  DrawTextLine(constructor, at, caption);
  EndDrawText(constructor);
}

// --- Check boxes and radio buttons -------------------------------------------------------

PDFButtonFieldAppearanceBuilder::PDFButtonFieldAppearanceBuilder(
    PDFWidgetAnnotation* widget, PDFInteractiveFormField* field, PDFButtonStyle buttonStyle,
    const PDFColor& foreColor, bool checked, bool isRadioButton,
    const PDFARGBColor& backgroundColor)
    : PDFWidgetAnnotationAppearanceBuilder(widget, field, backgroundColor),
      buttonStyle_(buttonStyle),
      checked_(checked),
      foreColor_(foreColor),
      isRadioButton_(isRadioButton) {}

void PDFButtonFieldAppearanceBuilder::DoCreateAppearance(PDFXFormCommandConstructor& constructor) {
  // Stored before the base class draws, since round backgrounds and borders are all laid out in
  // this square.
  contentSquare_ = constructor.ContentSquare();
  PDFWidgetAnnotationAppearanceBuilder::DoCreateAppearance(constructor);
}

void PDFButtonFieldAppearanceBuilder::DrawBackground(PDFCommandConstructor& constructor) {
  if (IsRound())
    FillBackgroundEllipse(constructor, contentSquare_);
  else
    FillBackgroundRect(constructor, GetBBox());
}

void PDFButtonFieldAppearanceBuilder::DrawSolidBorder(PDFCommandConstructor& constructor) {
  if (!IsRound()) {
    DrawRectSolidBorder(constructor);
    return;
  }
  // A stroke lies half on each side of its path, so an inset of half the border width keeps its
  // outer edge on the square: a border of 2 is drawn on an ellipse moved in by 1.
  constructor.AppendEllipse(Shrunk(contentSquare_, BorderWidth() / 2));
  constructor.CloseAndStrokePath();
}

void PDFButtonFieldAppearanceBuilder::DrawUnderlineBorder(PDFCommandConstructor& constructor) {
  // A round button has no bottom edge to underline, so this style draws nothing for it.
  if (!IsRound()) DrawRectUnderlineBorder(constructor);
}

// Strokes half of a ring by clipping to the triangle on one side of the diagonal from bottom left
// to top right. The inset of 1.5 border widths puts the arc just inside the outer border: at width
// 2 the path is 3 in and the stroke covers 2 to 4.
void PDFButtonFieldAppearanceBuilder::DrawArc(PDFCommandConstructor& constructor, bool upperLeft) {
  const PDFRectangle& k = contentSquare_;
  constructor.SaveGraphicsState();
  const core::PointF corner = upperLeft ? k.GetTopLeft() : Point(k.Right, k.Bottom);
  const core::PointF triangle[] = {corner, Point(k.Right, k.Top), Point(k.Left, k.Bottom)};
  PDFGraphicsPath path(triangle[0]);
  path.AppendLineSegment(triangle[1]);
  path.AppendLineSegment(triangle[2]);
  path.SetClosed(true);
  constructor.IntersectClip(path, true);
  constructor.AppendEllipse(Shrunk(k, 1.5 * BorderWidth()));
  constructor.CloseAndStrokePath();
  // A clip can only be narrowed, so it has to be undone here; otherwise the second arc's triangle
  // would meet the first one's along the diagonal alone and nearly nothing would show.
  constructor.RestoreGraphicsState();
}

void PDFButtonFieldAppearanceBuilder::DrawArcs(PDFCommandConstructor& constructor,
                                               double upperLeftGray, double lowerRightGray) {
  // The outer save keeps the line width and the two grays from reaching what is drawn later.
  // DrawArc's own save and restore leave the width in force for both halves.
  constructor.SaveGraphicsState();
  constructor.SetLineWidth(BorderWidth());
  constructor.SetColorForStrokingOperations(PDFColor({upperLeftGray}));
  DrawArc(constructor, true);
  constructor.SetColorForStrokingOperations(PDFColor({lowerRightGray}));
  DrawArc(constructor, false);
  constructor.RestoreGraphicsState();
}

// White at the upper left and mid-gray at the lower right make a round button look raised;
// DrawInsetBorder puts the darker gray at the upper left to make it look sunken.
void PDFButtonFieldAppearanceBuilder::DrawBeveledBorder(PDFCommandConstructor& constructor) {
  if (IsRound())
    DrawArcs(constructor, 1.0, 0.5);
  else
    DrawRectBeveledBorder(constructor);
}

void PDFButtonFieldAppearanceBuilder::DrawInsetBorder(PDFCommandConstructor& constructor) {
  if (IsRound())
    DrawArcs(constructor, 0.5, 0.75);
  else
    DrawRectInsetBorder(constructor);
}

void PDFButtonFieldAppearanceBuilder::DrawContent(PDFCommandConstructor& constructor) {
  // The off state has no mark; background and border have their own methods.
  if (!checked_) return;
  constructor.SaveGraphicsState();
  const PDFRectangle c = GetContentRectangle();
  // Half the side of the mark's square. A positive font size replaces it for styles other than
  // circle and cross, so size 12 gives 6 whatever the box; size 0 keeps the fit to the content
  // rectangle.
  double s = std::min(c.GetWidth(), c.GetHeight()) / 2.0;
  if (PDFInteractiveFormField* field = Field(); field &&
                                                buttonStyle_ != PDFButtonStyle::bfsCircle &&
                                                buttonStyle_ != PDFButtonStyle::bfsCross)
    if (PDFSetTextFontCommand* font = field->TextState().FontCommand();
        font && font->FontSize() > 0)
      s = font->FontSize() / 2;
  const double cx = (c.Left + c.Right) / 2.0, cy = (c.Bottom + c.Top) / 2.0;
  // The check and the cross use the full square, the filled shapes one of three quarters its size:
  // with half side 8 they are 16 and 12 wide.
  const PDFRectangle o = SquareAbout(cx, cy, s);
  const PDFRectangle i = SquareAbout(cx, cy, 0.75 * s);
  // An empty colour sets nothing, so the mark takes the colour already in force.
  const bool color = !IsEmptyAppearanceColor(foreColor_);
  const auto fill = [&] {
    if (color) constructor.SetColorForNonStrokingOperations(foreColor_);
  };
  const auto stroke = [&] {
    if (color) constructor.SetColorForStrokingOperations(foreColor_);
  };
  switch (buttonStyle_) {
    case PDFButtonStyle::bfsCircle:
      fill();
      constructor.FillEllipse(i);
      break;
    case PDFButtonStyle::bfsCheck: {
      // For a square 16 wide centred on 0, the step is 4 and the line width 2, and the stroke runs
      // from (-6, 0) down to (-2, -4) and up to (6, 4). The ends are drawn in by one line width so
      // that the thick line stays within the square.
      const double t = o.GetWidth() / 4.0, lw = t / 2;
      stroke();
      constructor.SetLineWidth(lw);
      const core::PointF points[] = {Point(o.Left + lw, cy), Point(cx - lw, cy - t),
                                     Point(o.Right - lw, cy + t)};
      constructor.DrawLines(points);
      break;
    }
    case PDFButtonStyle::bfsStar: {
      fill();
      // Height of the star's two side points, and below it the inset of its two feet. With s = 8
      // about the origin, the inner square spans -6 to 6, the side points lie at y = 1.64 and the
      // feet at x = -3.52 and 3.52.
      const double top = i.Top - 0.75 * s / 1.3763819204711734;
      const double v = (top - i.Bottom) / 3.0776835371752527;
      // The order matters: each point is joined to one that is not its neighbour, so the five
      // lines cross and form a star. Listed around the outline, the same points would give a
      // pentagon.
      const core::PointF points[] = {Point(i.Left + v, i.Bottom), Point(cx, i.Top),
                                     Point(i.Right - v, i.Bottom), Point(i.Left, top),
                                     Point(i.Right, top)};
      constructor.FillPolygon(points, true);
      break;
    }
    case PDFButtonStyle::bfsCross:
      stroke();
      constructor.DrawLine(Point(o.Left, o.Bottom), Point(o.Right, o.Top));
      constructor.DrawLine(Point(o.Left, o.Top), Point(o.Right, o.Bottom));
      break;
    case PDFButtonStyle::bfsDiamond: {
      fill();
      // The corners are the midpoints of the inner square's sides, listed in turn around the
      // outline so that the edges do not cross.
      const core::PointF points[] = {Point(cx, i.Top), Point(i.Right, cy), Point(cx, i.Bottom),
                                     Point(i.Left, cy)};
      constructor.FillPolygon(points, true);
      break;
    }
    case PDFButtonStyle::bfsSquare:
      fill();
      constructor.FillRectangle(i);
      break;
  }
  // Matches the save at the top, so the mark's colour and line width end with it; each style has
  // to leave the switch by break to get here.
  constructor.RestoreGraphicsState();
}

}  // namespace qv::pdf
