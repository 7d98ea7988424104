/*
 * Turns merged paragraph properties into editable texts and choices, and turns those back into
 * properties holding just the changes. The constructor records both the text of a box and the
 * number it came from; later edits touch the text alone, and BoxValue parses it anew whenever a
 * number is needed. BoxChanged compares that number with the recorded one, CheckBox tests its
 * range, and Validate, the preview and Accept build on these. The first line and line spacing each
 * pair a kind with an amount, so their setters also adjust the text of the amount, and Accept
 * writes both halves together.
 */
#include "apps/docs/dialogs/paragraph_dialog.h"

#include <algorithm>
#include <cmath>

#include "apps/docs/dialogs/dialog_units.h"

namespace qv::apps::docs {

namespace {

using ParaOption = wp::RichTextUsedParagraphFormattingOption;
using LineSpacingKind = wp::RichTextParagraphLineSpacing;
using FirstLineKind = wp::RichTextParagraphFirstLineIndent;

// The spacing boxes are shown and parsed in points. LineSpacingAt is left out because its unit
// depends on the chosen kind, so its users handle it themselves.
bool IsPointBox(ParagraphDialog::Box box) {
  return box == ParagraphDialog::Box::SpacingBefore || box == ParagraphDialog::Box::SpacingAfter;
}

// The kinds that need a number in the At box. For the others the box is kept blank and its content
// ignored.
bool TakesValue(LineSpacingKind spacing) {
  return spacing == LineSpacingKind::Multiple || spacing == LineSpacingKind::Exactly ||
         spacing == LineSpacingKind::AtLeast;
}

// Indexed by flag number in the order of ParagraphDialog::Flag. GetInfoFlag and SetInfoFlag number
// the flags the same way, so a change of order must be made in all four places.
constexpr ParaOption kFlagOptions[] = {
    ParaOption::UseKeepWithNext,       ParaOption::UseKeepLinesTogether,
    ParaOption::UsePageBreakBefore,    ParaOption::UseWidowOrphanControl,
    ParaOption::UseContextualSpacing,  ParaOption::UseSuppressLineNumbers,
    ParaOption::UseSuppressHyphenation};

// Maps a flag number to its getter; the default branch serves number 6, the last one.
bool GetInfoFlag(const wp::ParagraphFormattingInfo& info, int flag) {
  switch (flag) {
    case 0:
      return info.KeepWithNext();
    case 1:
      return info.KeepLinesTogether();
    case 2:
      return info.PageBreakBefore();
    case 3:
      return info.WidowOrphanControl();
    case 4:
      return info.ContextualSpacing();
    case 5:
      return info.SuppressLineNumbers();
    default:
      return info.SuppressHyphenation();
  }
}

void SetInfoFlag(wp::ParagraphFormattingInfo& info, int flag, bool value) {
  switch (flag) {
    case 0:
      info.SetKeepWithNext(value);
      break;
    case 1:
      info.SetKeepLinesTogether(value);
      break;
    case 2:
      info.SetPageBreakBefore(value);
      break;
    case 3:
      info.SetWidowOrphanControl(value);
      break;
    case 4:
      info.SetContextualSpacing(value);
      break;
    case 5:
      info.SetSuppressLineNumbers(value);
      break;
    default:
      info.SetSuppressHyphenation(value);
      break;
  }
}

}  // namespace

// Fills in the fields whose option is set, meaning that the paragraphs agree on them. A field left
// out keeps a blank text and no shown value, which is how BoxChanged later recognises a mixed box.
ParagraphDialog::ParagraphDialog(const wp::MergedParagraphProperties& shown, float unitsPerInch)
    : unitsPerInch_(unitsPerInch) {
  const wp::ParagraphFormattingInfo& info = shown.Info();
  const wp::ParagraphFormattingOptions& options = shown.Options();
  auto initBox = [&](Box box, float value) {
    shown_[static_cast<int>(box)] = value;
    texts_[static_cast<int>(box)] = IsPointBox(box)
                                        ? FormatPoints(static_cast<int32_t>(value), unitsPerInch_)
                                        : FormatLength(static_cast<int32_t>(value), unitsPerInch_);
  };
  if (options.GetValue(ParaOption::UseAlignment)) alignment_.Init(info.Alignment());
  if (options.GetValue(ParaOption::UseLeftIndent))
    initBox(Box::LeftIndent, static_cast<float>(info.LeftIndent()));
  if (options.GetValue(ParaOption::UseRightIndent))
    initBox(Box::RightIndent, static_cast<float>(info.RightIndent()));
  if (options.GetValue(ParaOption::UseSpacingBefore))
    initBox(Box::SpacingBefore, static_cast<float>(info.SpacingBefore()));
  if (options.GetValue(ParaOption::UseSpacingAfter))
    initBox(Box::SpacingAfter, static_cast<float>(info.SpacingAfter()));
  if (options.GetValue(ParaOption::UseFirstLineIndent)) {
    firstLine_.Init(info.FirstLineIndentType());
    // With no first line indent there is no amount to show, so By stays blank instead of reading
    // as zero.
    if (info.FirstLineIndentType() != FirstLineKind::None)
      initBox(Box::FirstLineBy, static_cast<float>(info.FirstLineIndent()));
  }
  if (options.GetValue(ParaOption::UseLineSpacing)) {
    lineSpacing_.Init(info.LineSpacingType());
    const int at = static_cast<int>(Box::LineSpacingAt);
    // The same model field holds lines for Multiple and model units for Exactly and AtLeast, so
    // 1.5 is shown as a plain number while 240 units at 1440 to the inch are shown as 12 points.
    if (info.LineSpacingType() == LineSpacingKind::Multiple) {
      shown_[at] = info.LineSpacing();
      texts_[at] = FormatNumber(info.LineSpacing());
    } else if (TakesValue(info.LineSpacingType())) {
      shown_[at] = info.LineSpacing();
      texts_[at] = FormatPoints(static_cast<int32_t>(info.LineSpacing()), unitsPerInch_);
    }
  }
  if (options.GetValue(ParaOption::UseOutlineLevel)) outlineLevel_.Init(info.OutlineLevel());
  for (int i = 0; i < kFlagCount; ++i)
    if (options.GetValue(kFlagOptions[i])) flags_[i].Init(GetInfoFlag(info, i));
}

// Stores the text without judging it. Half-typed or wrong input is kept as it is and reported by
// Validate. Trimming makes a box of spaces count as blank.
void ParagraphDialog::SetText(Box box, const core::String& value) {
  texts_[static_cast<int>(box)] = core::Trim(value);
}

// None clears the amount; switching between Indented and Hanging keeps one already typed. A blank
// amount gets half an inch, 720 units at 1440 to the inch.
void ParagraphDialog::SetFirstLine(FirstLineKind value) {
  firstLine_.Set(value);
  core::String& by = texts_[static_cast<int>(Box::FirstLineBy)];
  if (value == FirstLineKind::None)
    by.clear();
  else if (by.empty())
    by = FormatLength(static_cast<int32_t>(std::lround(0.5 * unitsPerInch_)), unitsPerInch_);
}

void ParagraphDialog::SetLineSpacing(LineSpacingKind value) {
  // Must be read before the new kind is set, since it asks whether the previous kind used the At
  // box.
  const bool hadValue = lineSpacing_.Value() && TakesValue(*lineSpacing_.Value());
  lineSpacing_.Set(value);
  core::String& at = texts_[static_cast<int>(Box::LineSpacingAt)];
  // Multiple starts at 3 whatever the box held. Exactly and AtLeast keep a readable text that
  // names points, so going from one to the other leaves "14 pt" alone, while a bare "3" left from
  // Multiple becomes "12 pt" instead of being taken for three points.
  if (!TakesValue(value))
    at.clear();
  else if (value == LineSpacingKind::Multiple)
    at = u"3";
  else if (at.empty() || !hadValue || !ParseLength(at, unitsPerInch_, true) ||
           at.find(u"pt") == core::String::npos)
    at = u"12 pt";
}

std::optional<LineSpacingKind> ParagraphDialog::EffectiveLineSpacing() const {
  return lineSpacing_.Value();
}

// Gives nothing both for a blank box and for text that cannot be parsed; CheckBox tells the two
// apart by testing for blank first. No range is checked here, so callers that need a valid number
// go through CheckBox or Validate as well.
std::optional<float> ParagraphDialog::BoxValue(Box box) const {
  const core::String& text = Text(box);
  if (text.empty()) return std::nullopt;
  if (box == Box::LineSpacingAt) {
    const std::optional<LineSpacingKind> spacing = EffectiveLineSpacing();
    // Without a kind the number has no unit, so text in At means nothing while the paragraphs'
    // kinds differ or the kind takes no value.
    if (!spacing || !TakesValue(*spacing)) return std::nullopt;
    if (*spacing == LineSpacingKind::Multiple) {
      const std::optional<double> lines = ParseNumber(text);
      if (!lines) return std::nullopt;
      return static_cast<float>(*lines);
    }
  }
  const std::optional<int32_t> units =
      ParseLength(text, unitsPerInch_, IsPointBox(box) || box == Box::LineSpacingAt);
  if (!units) return std::nullopt;
  return static_cast<float>(*units);
}

std::optional<float> ParagraphDialog::ShownValue(Box box) const {
  return shown_[static_cast<int>(box)];
}

// A blank or unreadable box is no change, so clearing a box leaves that property of the paragraphs
// as it was. In a mixed box, which has no shown value, a readable number counts as a change even
// if some paragraphs already have it. Numbers are compared, not texts, and the small tolerance
// absorbs float error in line multiples.
bool ParagraphDialog::BoxChanged(Box box) const {
  const std::optional<float> value = BoxValue(box);
  return value && (!ShownValue(box) || std::fabs(*value - *ShownValue(box)) > 1e-4f);
}

// Kind and amount form one property, so a change to either half makes Accept write both.
bool ParagraphDialog::FirstLineChanged() const {
  return firstLine_.Changed() || BoxChanged(Box::FirstLineBy);
}

bool ParagraphDialog::LineSpacingChanged() const {
  return lineSpacing_.Changed() || BoxChanged(Box::LineSpacingAt);
}

bool ParagraphDialog::Changed() const {
  if (alignment_.Changed() || outlineLevel_.Changed() || FirstLineChanged() || LineSpacingChanged())
    return true;
  for (Box box : {Box::LeftIndent, Box::RightIndent, Box::SpacingBefore, Box::SpacingAfter})
    if (BoxChanged(box)) return true;
  for (const DialogField<bool>& flag : flags_)
    if (flag.Changed()) return true;
  return false;
}

// Returns an empty message for a blank box, since blank means leaving the property alone.
// Otherwise the text must parse and lie within the range for its box, compared in model units or,
// for Multiple, in lines.
core::String ParagraphDialog::CheckBox(Box box) const {
  const core::String& text = Text(box);
  if (text.empty()) return {};
  const float inch = unitsPerInch_;
  const float point = unitsPerInch_ / 72.0f;
  switch (box) {
    case Box::LeftIndent:
    case Box::RightIndent: {
      const std::optional<float> value = BoxValue(box);
      if (!value) return u"This is not a valid measurement.";
      // Indents may be negative, reaching out into the margin: 22 inches either way, or 31680
      // units at 1440 to the inch.
      if (*value < -22 * inch || *value > 22 * inch)
        return LengthRangeMessage(u"measurement", -22, 22);
      return {};
    }
    case Box::FirstLineBy: {
      const std::optional<float> value = BoxValue(box);
      if (!value) return u"This is not a valid measurement.";
      // The amount is never negative, because the direction comes from the kind: a hanging indent
      // is a positive amount with kind Hanging.
      if (*value < 0 || *value > 22 * inch) return LengthRangeMessage(u"measurement", 0, 22);
      return {};
    }
    case Box::SpacingBefore:
    case Box::SpacingAfter: {
      const std::optional<float> value = BoxValue(box);
      if (!value) return u"This is not a valid measurement.";
      // BoxValue gives whole units, while a limit in points may fall between two of them. The half
      // unit of slack keeps rounding from rejecting the limit itself.
      if (*value < 0 || *value > 1584 * point + 0.5f)
        return u"The measurement must be between 0 pt and 1584 pt.";
      return {};
    }
    case Box::LineSpacingAt: {
      const std::optional<LineSpacingKind> spacing = EffectiveLineSpacing();
      // Text in At is not checked when the kind ignores it, so it cannot block OK.
      if (!spacing || !TakesValue(*spacing)) return {};
      const std::optional<float> value = BoxValue(box);
      if (*spacing == LineSpacingKind::Multiple) {
        if (!value) return u"This is not a valid number.";
        if (*value < 0.06f || *value > 132) return u"The number must be between 0.06 and 132.";
        return {};
      }
      if (!value) return u"This is not a valid measurement.";
      // At 300 units to the inch 0.7 pt is about 2.92 units, so the slack puts the lower bound at
      // about 2.42 and a value of 3 passes.
      if (*value < 0.7f * point - 0.5f || *value > 1584 * point + 0.5f)
        return u"The measurement must be between 0.7 pt and 1584 pt.";
      return {};
    }
  }
  return {};
}

// Reports the first problem in the order of the Box values. CheckBox lets blank pass, so a newly
// chosen line spacing without its number needs the separate test at the end.
core::String ParagraphDialog::Validate() const {
  for (int i = 0; i < kBoxCount; ++i) {
    core::String message = CheckBox(static_cast<Box>(i));
    if (!message.empty()) return message;
  }
  // A line spacing that needs a value gets one.
  if (lineSpacing_.Changed() && TakesValue(*lineSpacing_.Value()) &&
      Text(Box::LineSpacingAt).empty())
    return u"Enter a value for the line spacing.";
  return {};
}

// Starts from a default-constructed info and adds what is known and valid, so that a half-typed
// number drops out of the preview instead of distorting it. The flags and the outline level are
// left out, as PreviewBars draws nothing from them.
wp::ParagraphFormattingInfo ParagraphDialog::PreviewFormatting() const {
  wp::ParagraphFormattingInfo info;
  if (alignment_.Value()) info.SetAlignment(*alignment_.Value());
  auto value = [&](Box box) -> std::optional<float> {
    // BoxValue alone would let a number through that parses but is out of range.
    if (!CheckBox(box).empty()) return std::nullopt;
    return BoxValue(box);
  };
  if (auto v = value(Box::LeftIndent)) info.SetLeftIndent(static_cast<int32_t>(*v));
  if (auto v = value(Box::RightIndent)) info.SetRightIndent(static_cast<int32_t>(*v));
  if (auto v = value(Box::SpacingBefore)) info.SetSpacingBefore(static_cast<int32_t>(*v));
  if (auto v = value(Box::SpacingAfter)) info.SetSpacingAfter(static_cast<int32_t>(*v));
  // The kind is set together with a usable amount or not at all, so a blank or wrong By shows no
  // first line indent.
  if (firstLine_.Value() && *firstLine_.Value() != FirstLineKind::None)
    if (auto v = value(Box::FirstLineBy)) {
      info.SetFirstLineIndentType(*firstLine_.Value());
      info.SetFirstLineIndent(static_cast<int32_t>(*v));
    }
  if (lineSpacing_.Value()) {
    if (!TakesValue(*lineSpacing_.Value())) {
      info.SetLineSpacingType(*lineSpacing_.Value());
    } else if (auto v = value(Box::LineSpacingAt)) {
      info.SetLineSpacingType(*lineSpacing_.Value());
      info.SetLineSpacing(*v);
    }
  }
  return info;
}

// Lays bars from top to bottom with a running y: three neighbours, the space before, four lines of
// the paragraph, the space after, three neighbours. Distances are scaled by the box's width and
// then clamped, so that extreme settings still leave a readable picture.
std::vector<ParagraphPreviewBar> ParagraphDialog::PreviewBars(int32_t width) const {
  const wp::ParagraphFormattingInfo info = PreviewFormatting();
  std::vector<ParagraphPreviewBar> bars;
  // A tenth of an inch of the document is a pixel and a half of the preview, so that its
  // 4.5 inches of text fill about the box's width.
  const double pixelsPerUnit = (width - 24) / (4.5 * unitsPerInch_);
  const int32_t margin = 12;
  const int32_t textLeft = margin;
  const int32_t textRight = width - margin;
  auto px = [&](double units) { return static_cast<int32_t>(units * pixelsPerUnit); };
  int32_t y = 6;
  const int32_t barHeight = 3;
  auto neighbour = [&](int lines) {
    for (int i = 0; i < lines; ++i) {
      // The last bar of a neighbour stops at two thirds of the width, so that it reads as the end
      // of a paragraph.
      const int32_t right = i + 1 == lines ? textLeft + (textRight - textLeft) * 2 / 3 : textRight;
      bars.push_back({{textLeft, y, right, y + barHeight}, false});
      y += barHeight + 3;
    }
  };
  neighbour(3);
  // Line pitch from the line spacing: single leaves 3 pixels between bars.
  int32_t gap = 3;
  switch (info.LineSpacingType()) {
    case wp::RichTextParagraphLineSpacing::Sesquialteral:
      gap = 5;
      break;
    case wp::RichTextParagraphLineSpacing::Double:
      gap = 8;
      break;
    case wp::RichTextParagraphLineSpacing::Multiple:
      // Six pixels, a bar and its gap, are one single line. A multiple of 1 therefore gives the
      // usual gap of 3, 1.5 gives 6, and 3 would give 15 but is held to 12.
      gap = std::clamp(static_cast<int32_t>(info.LineSpacing() * 6) - 3, 1, 12);
      break;
    case wp::RichTextParagraphLineSpacing::Exactly:
    case wp::RichTextParagraphLineSpacing::AtLeast:
      // These spacings measure from one line's top to the next, so the bar's own height comes off:
      // 12 points at 48 pixels to the inch are about 8 pixels, leaving a gap of about 5.
      gap = std::clamp(px(info.LineSpacing()) - barHeight, 1, 12);
      break;
    default:
      break;
  }
  y += std::clamp(px(info.SpacingBefore()), 0, 16);
  // A negative indent can reach the edge of the box, 12 pixels out, and a positive one at most the
  // middle of the text width, so the two sides can meet but not cross.
  const int32_t left =
      textLeft + std::clamp(px(info.LeftIndent()), -margin, (textRight - textLeft) / 2);
  const int32_t right =
      textRight - std::clamp(px(info.RightIndent()), -margin, (textRight - textLeft) / 2);
  int32_t first = 0;
  if (info.FirstLineIndentType() == wp::RichTextParagraphFirstLineIndent::Indented)
    first = px(info.FirstLineIndent());
  if (info.FirstLineIndentType() == wp::RichTextParagraphFirstLineIndent::Hanging)
    first = -px(info.FirstLineIndent());
  constexpr int kLines = 4;
  constexpr double kFill[kLines] = {0.94, 0.98, 0.9, 0.55};
  for (int i = 0; i < kLines; ++i) {
    // A positive `first` moves the first bar in; a negative one, from a hanging indent, leaves the
    // first bar at `left` and moves the other three in by the same distance.
    int32_t lineLeft = left + (i == 0 ? std::max(0, first) : std::max(0, -first));
    // Leaves at least 8 pixels for the bar. When both indents reach the middle, left and right are
    // both 120 in a box 240 wide, and the bar starts at 112.
    lineLeft = std::clamp(lineLeft, 0, right - 8);
    const int32_t room = right - lineLeft;
    const bool last = i + 1 == kLines;
    int32_t length = static_cast<int32_t>(room * kFill[i]);
    // Justified lines fill the room except the last, which keeps its short length as justified
    // text does.
    if (info.Alignment() == wp::RichTextParagraphAlignment::Justify && !last) length = room;
    int32_t x = lineLeft;
    if (info.Alignment() == wp::RichTextParagraphAlignment::Right) x = right - length;
    if (info.Alignment() == wp::RichTextParagraphAlignment::Center)
      x = lineLeft + (room - length) / 2;
    bars.push_back({{x, y, x + std::max(1, length), y + barHeight}, true});
    y += barHeight + gap;
  }
  // The loop has already added a line gap after the last bar. Taking it back and adding the
  // neighbours' 3 pixels keeps the line spacing from widening the space after the paragraph.
  y += std::clamp(px(info.SpacingAfter()), 0, 16) + 3 - gap;
  neighbour(3);
  return bars;
}

// Validates before touching `result`, so a refusal leaves it as it was. On success the fresh
// options mark just the changed fields; the other values in the info stay as the caller had them
// and are not marked for use.
bool ParagraphDialog::Accept(wp::MergedParagraphProperties& result, core::String& message) const {
  message = Validate();
  if (!message.empty()) return false;
  wp::ParagraphFormattingInfo& info = result.Info();
  wp::ParagraphFormattingOptions options;
  if (alignment_.Changed()) {
    info.SetAlignment(*alignment_.Value());
    options.SetValue(ParaOption::UseAlignment, true);
  }
  auto length = [&](Box box, ParaOption option, void (wp::ParagraphFormattingInfo::*set)(int32_t)) {
    // A changed box has a readable value, so the dereference below holds.
    if (!BoxChanged(box)) return;
    (info.*set)(static_cast<int32_t>(*BoxValue(box)));
    options.SetValue(option, true);
  };
  length(Box::LeftIndent, ParaOption::UseLeftIndent, &wp::ParagraphFormattingInfo::SetLeftIndent);
  length(Box::RightIndent, ParaOption::UseRightIndent,
         &wp::ParagraphFormattingInfo::SetRightIndent);
  length(Box::SpacingBefore, ParaOption::UseSpacingBefore,
         &wp::ParagraphFormattingInfo::SetSpacingBefore);
  length(Box::SpacingAfter, ParaOption::UseSpacingAfter,
         &wp::ParagraphFormattingInfo::SetSpacingAfter);
  if (FirstLineChanged()) {
    // A new amount over paragraphs of mixed kinds indents their first lines.
    const FirstLineKind kind = firstLine_.Value().value_or(FirstLineKind::Indented);
    info.SetFirstLineIndentType(kind);
    // A blank By under a chosen kind passes validation and is written as an amount of 0.
    info.SetFirstLineIndent(kind == FirstLineKind::None
                                ? 0
                                : static_cast<int32_t>(BoxValue(Box::FirstLineBy).value_or(0)));
    options.SetValue(ParaOption::UseFirstLineIndent, true);
  }
  if (LineSpacingChanged() && lineSpacing_.Value()) {
    const LineSpacingKind kind = *lineSpacing_.Value();
    info.SetLineSpacingType(kind);
    // At holds a value here when the kind takes one: Validate has refused a newly chosen kind with
    // a blank box and any text that cannot be read, and a change to the number alone needs a
    // readable number. The other kinds store 0.
    info.SetLineSpacing(TakesValue(kind) ? *BoxValue(Box::LineSpacingAt) : 0.0f);
    options.SetValue(ParaOption::UseLineSpacing, true);
  }
  if (outlineLevel_.Changed()) {
    info.SetOutlineLevel(*outlineLevel_.Value());
    options.SetValue(ParaOption::UseOutlineLevel, true);
  }
  for (int i = 0; i < kFlagCount; ++i)
    if (flags_[i].Changed()) {
      SetInfoFlag(info, i, *flags_[i].Value());
      options.SetValue(kFlagOptions[i], true);
    }
  // Replaces the options that came with `result`, so that marks set there earlier do not pass for
  // changes made in the dialog.
  result.Options() = options;
  return true;
}

}  // namespace qv::apps::docs
