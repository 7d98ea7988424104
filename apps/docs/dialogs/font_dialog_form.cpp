/*
 * Lays out the character formatting window and draws its preview. The input controls are filled
 * from the FontDialog logic and write back to it in their handlers, which end in UpdatePreview;
 * that invalidates the paint box, and its next paint asks the logic for a fresh drawing. A control
 * that opens on a mixed value writes nothing until the user changes it. The size box works
 * differently: its text is picked up on Return, whenever another control changes, and on OK.
 */
#include "apps/docs/dialogs/font_dialog_form.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/canvas.h"

namespace qv::apps::docs {

namespace ui = platform::ui;
using wp::RichTextStrikeoutType;
using wp::RichTextUnderlineType;

namespace {

struct UnderlineItem {
  const char16_t* caption;
  RichTextUnderlineType type;
};
// The combo box puts a blank entry ahead of these, so its entry n stands for kUnderlines[n - 1]. A
// kind not listed, such as DoubleWave, opens on the blank entry and is kept unless the user picks
// another.
constexpr UnderlineItem kUnderlines[] = {
    {u"(none)", RichTextUnderlineType::None},   {u"Single", RichTextUnderlineType::Single},
    {u"Double", RichTextUnderlineType::Double}, {u"Thick", RichTextUnderlineType::ThickSingle},
    {u"Dotted", RichTextUnderlineType::Dotted}, {u"Dashed", RichTextUnderlineType::Dashed},
    {u"Wave", RichTextUnderlineType::Wave},     {u"Dash dot", RichTextUnderlineType::DashDotted}};

namespace graphics = platform::graphics;
constexpr float kPixelsPerPoint = 96.0F / 72.0F;

// 12 points give 16 pixels. Negative shifts round to the nearest pixel as well: -2 points give -3.
int Pixels(float points) {
  return static_cast<int>(std::lround(points * kPixelsPerPoint));
}

// A line of the pattern from x0 to x1 with its top at y, t pixels thick.
void DrawPatternLine(graphics::Canvas& canvas, PreviewLinePattern pattern, int x0, int x1, int y,
                     int t, uint32_t color) {
  if (x1 <= x0) return;
  canvas.GetBrush().Color = color;
  canvas.GetBrush().Style = graphics::BrushStyle::Solid;
  if (pattern == PreviewLinePattern::Wave) {
    // A zigzag of half-waves 2t + 2 wide between y and y + 2t.
    graphics::Pen pen;
    pen.Color = color;
    pen.Width = t;
    canvas.SetPen(pen);
    // With t = 1 the points lie 4 pixels apart and swing by 2. The last one may stop short of x1,
    // and a range too short for two points draws nothing.
    const int step = 2 * t + 2;
    std::vector<core::Point> points;
    for (int x = x0, i = 0; x <= x1; x += step, ++i) points.push_back({x, i % 2 ? y + 2 * t : y});
    if (points.size() > 1) canvas.Polyline(points);
    return;
  }
  // Dash and gap lengths, alternating, repeated along the line.
  const int dot = std::max(1, t), gap = std::max(2, 2 * t), dash = 4 * t + 3;
  // With t = 1 a dot is 1 pixel, a gap 2, a dash 7 and a long dash 14. Even places are ink and odd
  // ones gaps, so a list needs an even length; otherwise its last mark would run into the first
  // with no gap.
  std::vector<int> marks;
  switch (pattern) {
    case PreviewLinePattern::Dot:
      marks = {dot, gap};
      break;
    case PreviewLinePattern::Dash:
      marks = {dash, gap};
      break;
    case PreviewLinePattern::LongDash:
      marks = {2 * dash, gap};
      break;
    case PreviewLinePattern::DashDot:
      marks = {dash, gap, dot, gap};
      break;
    case PreviewLinePattern::DashDotDot:
      marks = {dash, gap, dot, gap, dot, gap};
      break;
    // Solid ends here as one filled bar; Wave has already returned.
    default:
      canvas.FillRect({x0, y, x1, y + t});
      return;
  }
  // x moves past the current mark before i advances, so the order within the step matters. Dots
  // with t = 1 from 0 to 7 land on 0, 3 and 6, and a mark that would pass x1 is cut there.
  for (int x = x0, i = 0; x < x1; x += marks[i], i = (i + 1) % static_cast<int>(marks.size()))
    if (i % 2 == 0) canvas.FillRect({x, y, std::min(x1, x + marks[i]), y + t});
}

// One or two lines (a double line keeps a gap of one thickness) from x0 to x1.
void DrawPreviewLine(graphics::Canvas& canvas, const PreviewLine& line, int x0, int x1, int y,
                     int t, uint32_t color) {
  // A double line with t = 2 has bars at y and y + 4, each 2 thick with a gap of 2. Thick doubles
  // the bar but not the gap.
  const int thickness = line.Thick ? 2 * t : t;
  for (int i = 0; i < line.Count; ++i)
    DrawPatternLine(canvas, line.Pattern, x0, x1, y + i * (thickness + std::max(1, t)), thickness,
                    color);
}

// The sample centred in the box on a line of the chosen size, its highlight behind it and
// its lines drawn over it.
void DrawFontPreview(graphics::Canvas& canvas, const FontPreviewDrawing& d, int width, int height) {
  const int linePx = Pixels(d.LinePoints);
  // The stroke grows with the text: 12 points are 16 pixels and give 1, while 36 points are 48
  // pixels and give 2.
  const int t = std::max(1, linePx / 18);
  // The text must not paint its own background, or it would cover the highlight filled in before
  // it.
  canvas.SetBackgroundMode(graphics::BackgroundMode::Transparent);
  canvas.SetFont(d.Face, d.Ink);
  const core::Size extent = canvas.TextExtent(d.Text);
  // The sample's ascent taken as four fifths of its line height.
  const int ascent = extent.Height * 4 / 5;
  // In a box 72 high a 16-pixel line has its baseline at 36 + 5 = 41, below the middle, so that
  // the letters themselves look centred. The shift is subtracted next because y grows downward: a
  // rise of 4 points moves the baseline up 5 pixels.
  const int lineBaseline = height / 2 + linePx * 7 / 20;
  const int baseline = lineBaseline - Pixels(d.BaselineShift);
  // Text wider than the box gives a negative x, so it runs over both edges alike.
  const int x = (width - extent.Width) / 2;
  const int top = baseline - ascent;
  if (d.Highlight) {
    canvas.GetBrush().Color = *d.Highlight;
    canvas.GetBrush().Style = graphics::BrushStyle::Solid;
    canvas.FillRect({x, top, x + extent.Width, top + extent.Height});
  }
  canvas.TextOut(x, top, d.Text);

  // Measured from the shifted baseline, so the line follows super- and subscript text.
  const int underlineY = baseline + std::max(2, linePx / 10);
  if (d.Underline.Count > 0) {
    if (!d.UnderlineWordsOnly) {
      DrawPreviewLine(canvas, d.Underline, x, x + extent.Width, underlineY, t, d.UnderlineInk);
    } else {
      // Under each word: the spaces between the words stay without a line.
      const core::StringView text = d.Text;
      // Each pass skips spaces, finds the end of the word and measures the text up to both places.
      // Measuring from the start of the text keeps the line under the word where TextOut drew it.
      // After trailing spaces end equals start, so no line is drawn and the loop ends.
      size_t start = 0;
      while (start < text.size()) {
        while (start < text.size() && text[start] == u' ') ++start;
        size_t end = start;
        while (end < text.size() && text[end] != u' ') ++end;
        if (end > start) {
          const int x0 = x + canvas.TextExtent(text.substr(0, start)).Width;
          const int x1 = x + canvas.TextExtent(text.substr(0, end)).Width;
          DrawPreviewLine(canvas, d.Underline, x0, x1, underlineY, t, d.UnderlineInk);
        }
        start = end;
      }
    }
  }
  if (d.Strikeout.Count > 0) {
    // Through the middle of the lower-case letters.
    const int middle = baseline - Pixels(d.Face.SizeInPoints) * 7 / 25;
    // A double line starts one thickness higher so that its gap falls on the middle: with t = 1
    // and the middle at 30, the bars lie at 29 and 31.
    const int y = d.Strikeout.Count == 2 ? middle - t : middle;
    DrawPreviewLine(canvas, d.Strikeout, x, x + extent.Width, y, t, d.Ink);
  }
  // Placed low enough to clear an underline: with t = 1 a double one takes up 3 pixels, and the
  // dots start 6 below its top.
  if (d.Hidden) {
    const PreviewLine dotted{1, false, PreviewLinePattern::Dot};
    DrawPreviewLine(canvas, dotted, x, x + extent.Width, underlineY + 4 * t + 2, t, d.Ink);
  }
}

}  // namespace

// No value means a mixed selection and shows blank, whereas 0 is a real choice, the automatic
// colour. Other colours lose their alpha: 0xFF112233 becomes 0x332211.
int32_t FontDialogForm::ToButtonColor(std::optional<wp::AlphaColor> color) {
  if (!color) return ui::ColorButton::kBlank;
  if (*color == 0) return ui::ColorButton::kAutomatic;
  // ARGB to the platform's 0x00BBGGRR.
  return static_cast<int32_t>(((*color >> 16) & 0xFF) | (*color & 0xFF00) |
                              ((*color & 0xFF) << 16));
}

// Full alpha keeps a chosen black, 0xFF000000, apart from automatic, which is 0. The bytes swap
// back, so 0xFF0000 from the button becomes the blue 0xFF0000FF.
wp::AlphaColor FontDialogForm::FromButtonColor(int32_t color) {
  if (color < 0) return 0;
  const uint32_t bgr = static_cast<uint32_t>(color);
  return 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

FontDialogForm::FontDialogForm(FontDialog& dialog, const core::String& sample)
    : DialogForm(u"Font"), dialog_(dialog), sample_(sample) {
  AddLabel(12, 12, 80, u"Font:");
  font_ = &Add<ui::FontNameBox>(96, 12, 210, 26);
  // The text goes in before the handler is attached, so filling the box cannot reach
  // UpdatePreview, which uses size_ and preview_, both created further down. The other controls
  // keep the same order.
  font_->SetText(dialog.FontName());
  font_->OnChange = [this] {
    dialog_.SetFontName(font_->Text());
    UpdatePreview();
  };
  AddLabel(316, 12, 40, u"Size:");
  size_ = &Add<ui::Edit>(360, 12, 72, 26);
  size_->SetText(dialog.SizeText());
  size_->OnReturn = [this] {
    dialog_.SetSizeText(size_->Text());
    UpdatePreview();
  };

  // Builds a check box bound to one setter. The handler holds its own copy of set, because it runs
  // long after this constructor has returned.
  auto check = [this](int x, int y, core::StringView caption, std::optional<bool> value,
                      std::function<void(bool)> set) -> ui::CheckBox& {
    // A flag the selection mixes opens in the box's third state; left so, OK keeps it.
    ui::CheckBox& box = Add<ui::CheckBox>(x, y, 170, 24, caption);
    box.SetState(value);
    box.OnClick = [this, &box, set] {
      set(box.Checked());
      // Runs after set, so that the partner box is redrawn from the new value.
      ShowPairedEffects();
      UpdatePreview();
    };
    return box;
  };
  bold_ = &check(96, 48, u"&Bold", dialog.Bold(), [this](bool v) { dialog_.SetBold(v); });
  check(260, 48, u"&Italic", dialog.Italic(), [this](bool v) { dialog_.SetItalic(v); });

  AddLabel(12, 84, 80, u"Underline:");
  ui::ComboBox& underline = Add<ui::ComboBox>(96, 84, 150, 26);
  underline.AddItem(u"", u"");
  for (const UnderlineItem& item : kUnderlines) underline.AddItem(item.caption, item.caption);
  underline.SetItemIndex(0);
  // The blank entry is selected first and stays selected when the kinds are mixed or the kind is
  // not in the table.
  if (const std::optional<RichTextUnderlineType> type = dialog.Underline())
    for (size_t i = 0; i < std::size(kUnderlines); ++i)
      if (kUnderlines[i].type == *type) underline.SetItemIndex(static_cast<int>(i) + 1);
  // The blank entry has no kind behind it, so index 0 writes nothing; the test also keeps the
  // table index from going negative.
  underline.OnChange = [this, &underline] {
    if (underline.ItemIndex() > 0)
      dialog_.SetUnderline(kUnderlines[underline.ItemIndex() - 1].type);
    UpdatePreview();
  };
  check(260, 84, u"&Words only", dialog.UnderlineWordsOnly(),
        [this](bool v) { dialog_.SetUnderlineWordsOnly(v); });

  const std::optional<RichTextStrikeoutType> strike = dialog.Strikeout();
  const std::optional<wp::CharacterFormattingScript> script = dialog.Script();
  AddLabel(12, 124, 80, u"Effects:");
  // This box and the next share one field, each comparing it with its own kind: Double opens this
  // one clear and the other ticked, and a mixed field opens both in the third state. Ticking one
  // replaces the other's kind, and clearing either writes None.
  strike_ = &check(
      96, 124, u"Stri&kethrough",
      strike ? std::optional(*strike == RichTextStrikeoutType::Single) : std::nullopt,
      [this](bool v) {
        dialog_.SetStrikeout(v ? RichTextStrikeoutType::Single : RichTextStrikeoutType::None);
      });
  doubleStrike_ = &check(
      260, 124, u"Double strikethrough",
      strike ? std::optional(*strike == RichTextStrikeoutType::Double) : std::nullopt,
      [this](bool v) {
        dialog_.SetStrikeout(v ? RichTextStrikeoutType::Double : RichTextStrikeoutType::None);
      });
  // The same pairing over the script field, with Normal as the value written when a box is
  // cleared.
  superscript_ = &check(
      96, 152, u"Su&perscript",
      script ? std::optional(*script == wp::CharacterFormattingScript::Superscript) : std::nullopt,
      [this](bool v) {
        dialog_.SetScript(v ? wp::CharacterFormattingScript::Superscript
                            : wp::CharacterFormattingScript::Normal);
      });
  subscript_ = &check(
      260, 152, u"Su&bscript",
      script ? std::optional(*script == wp::CharacterFormattingScript::Subscript) : std::nullopt,
      [this](bool v) {
        dialog_.SetScript(v ? wp::CharacterFormattingScript::Subscript
                            : wp::CharacterFormattingScript::Normal);
      });
  check(96, 180, u"&All caps", dialog.AllCaps(), [this](bool v) { dialog_.SetAllCaps(v); });
  check(260, 180, u"&Hidden", dialog.Hidden(), [this](bool v) { dialog_.SetHidden(v); });

  // The button starts 4 pixels after its label. With x = 12 and a label of 80 that is 96, in line
  // with the controls above; with 248 and 104 it is 356, so the button ends at 496, the preview's
  // right edge.
  auto color = [this](int x, int y, int labelWidth, core::StringView caption,
                      core::StringView automatic, std::optional<wp::AlphaColor> value,
                      std::function<void(wp::AlphaColor)> set) -> ui::ColorButton& {
    AddLabel(x, y, labelWidth, caption);
    ui::ColorButton& button = Add<ui::ColorButton>(x + labelWidth + 4, y, 140, 26);
    button.SetAutomaticCaption(automatic);
    button.SetColor(ToButtonColor(value));
    button.OnChange = [this, &button, set] {
      // Blank must be caught here, since FromButtonColor has no way to return a missing colour.
      if (button.Color() != ui::ColorButton::kBlank) set(FromButtonColor(button.Color()));
      UpdatePreview();
    };
    return button;
  };
  foreColor_ = &color(12, 216, 80, u"Font color:", u"Automatic", dialog.ForeColor(),
                      [this](wp::AlphaColor c) { dialog_.SetForeColor(c); });
  color(248, 216, 104, u"Underline color:", u"Automatic", dialog.UnderlineColor(),
        [this](wp::AlphaColor c) { dialog_.SetUnderlineColor(c); });
  color(12, 252, 80, u"Highlight:", u"No Color", dialog.BackColor(),
        [this](wp::AlphaColor c) { dialog_.SetBackColor(c); });

  AddLabel(12, 292, 80, u"Preview");
  preview_ = &Add<ui::PaintBox>(12, 316, 484, 72);
  // The drawing is worked out anew on each paint, so there is no cached copy to keep in step with
  // the logic.
  preview_->OnPaint = [this](graphics::Canvas& canvas, int width, int height) {
    DrawFontPreview(canvas, dialog_.PreviewDrawing(sample_), width, height);
  };
  // Return may not have been pressed in the size box, so its text is fetched before it is checked.
  // The handler only reports the message; it does not write the formatting result.
  OnOk = [this] {
    dialog_.SetSizeText(size_->Text());
    return dialog_.Validate();
  };
  AddButtons();
  UpdatePreview();
}

// Brings both boxes of a pair in line with their field after a click. A field still mixed leaves
// its boxes as they are, so a click on Bold does not disturb their third state.
void FontDialogForm::ShowPairedEffects() {
  // Single and double strikethrough, super- and subscript: two boxes over one field each.
  const std::optional<RichTextStrikeoutType> strike = dialog_.Strikeout();
  const std::optional<wp::CharacterFormattingScript> script = dialog_.Script();
  if (strike) {
    strike_->SetState(*strike == RichTextStrikeoutType::Single);
    doubleStrike_->SetState(*strike == RichTextStrikeoutType::Double);
  }
  if (script) {
    superscript_->SetState(*script == wp::CharacterFormattingScript::Superscript);
    subscript_->SetState(*script == wp::CharacterFormattingScript::Subscript);
  }
}

// Fetches the size text too, so a size typed without Return shows as soon as another control
// changes. An entry that is not valid does no harm here: PreviewFormatting falls back to the shown
// size.
void FontDialogForm::UpdatePreview() {
  dialog_.SetSizeText(size_->Text());
  preview_->Invalidate();
}

}  // namespace qv::apps::docs
