#include "apps/docs/dialogs/paragraph_dialog.h"

#include <cmath>

#include "apps/docs/dialogs/dialog_units.h"

namespace qv::apps::docs {

namespace {

using ParaOption = wp::RichTextUsedParagraphFormattingOption;
using LineSpacingKind = wp::RichTextParagraphLineSpacing;
using FirstLineKind = wp::RichTextParagraphFirstLineIndent;

bool IsPointBox(ParagraphDialog::Box box) {
  return box == ParagraphDialog::Box::SpacingBefore || box == ParagraphDialog::Box::SpacingAfter;
}

bool TakesValue(LineSpacingKind spacing) {
  return spacing == LineSpacingKind::Multiple || spacing == LineSpacingKind::Exactly ||
         spacing == LineSpacingKind::AtLeast;
}

constexpr ParaOption kFlagOptions[] = {
    ParaOption::UseKeepWithNext,       ParaOption::UseKeepLinesTogether,
    ParaOption::UsePageBreakBefore,    ParaOption::UseWidowOrphanControl,
    ParaOption::UseContextualSpacing,  ParaOption::UseSuppressLineNumbers,
    ParaOption::UseSuppressHyphenation};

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
    if (info.FirstLineIndentType() != FirstLineKind::None)
      initBox(Box::FirstLineBy, static_cast<float>(info.FirstLineIndent()));
  }
  if (options.GetValue(ParaOption::UseLineSpacing)) {
    lineSpacing_.Init(info.LineSpacingType());
    const int at = static_cast<int>(Box::LineSpacingAt);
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

void ParagraphDialog::SetText(Box box, const core::String& value) {
  texts_[static_cast<int>(box)] = core::Trim(value);
}

void ParagraphDialog::SetFirstLine(FirstLineKind value) {
  firstLine_.Set(value);
  core::String& by = texts_[static_cast<int>(Box::FirstLineBy)];
  if (value == FirstLineKind::None)
    by.clear();
  else if (by.empty())
    by = u"0.5\"";
}

void ParagraphDialog::SetLineSpacing(LineSpacingKind value) {
  const bool hadValue = lineSpacing_.Value() && TakesValue(*lineSpacing_.Value());
  lineSpacing_.Set(value);
  core::String& at = texts_[static_cast<int>(Box::LineSpacingAt)];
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

std::optional<float> ParagraphDialog::BoxValue(Box box) const {
  const core::String& text = Text(box);
  if (text.empty()) return std::nullopt;
  if (box == Box::LineSpacingAt) {
    const std::optional<LineSpacingKind> spacing = EffectiveLineSpacing();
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

bool ParagraphDialog::BoxChanged(Box box) const {
  const std::optional<float> value = BoxValue(box);
  return value && (!ShownValue(box) || std::fabs(*value - *ShownValue(box)) > 1e-4f);
}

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
      if (*value < -22 * inch || *value > 22 * inch)
        return u"The measurement must be between -22\" and 22\".";
      return {};
    }
    case Box::FirstLineBy: {
      const std::optional<float> value = BoxValue(box);
      if (!value) return u"This is not a valid measurement.";
      if (*value < 0 || *value > 22 * inch) return u"The measurement must be between 0\" and 22\".";
      return {};
    }
    case Box::SpacingBefore:
    case Box::SpacingAfter: {
      const std::optional<float> value = BoxValue(box);
      if (!value) return u"This is not a valid measurement.";
      if (*value < 0 || *value > 1584 * point + 0.5f)
        return u"The measurement must be between 0 pt and 1584 pt.";
      return {};
    }
    case Box::LineSpacingAt: {
      const std::optional<LineSpacingKind> spacing = EffectiveLineSpacing();
      if (!spacing || !TakesValue(*spacing)) return {};
      const std::optional<float> value = BoxValue(box);
      if (*spacing == LineSpacingKind::Multiple) {
        if (!value) return u"This is not a valid number.";
        if (*value < 0.06f || *value > 132) return u"The number must be between 0.06 and 132.";
        return {};
      }
      if (!value) return u"This is not a valid measurement.";
      if (*value < 0.7f * point - 0.5f || *value > 1584 * point + 0.5f)
        return u"The measurement must be between 0.7 pt and 1584 pt.";
      return {};
    }
  }
  return {};
}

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

wp::ParagraphFormattingInfo ParagraphDialog::PreviewFormatting() const {
  wp::ParagraphFormattingInfo info;
  if (alignment_.Value()) info.SetAlignment(*alignment_.Value());
  auto value = [&](Box box) -> std::optional<float> {
    if (!CheckBox(box).empty()) return std::nullopt;
    return BoxValue(box);
  };
  if (auto v = value(Box::LeftIndent)) info.SetLeftIndent(static_cast<int32_t>(*v));
  if (auto v = value(Box::RightIndent)) info.SetRightIndent(static_cast<int32_t>(*v));
  if (auto v = value(Box::SpacingBefore)) info.SetSpacingBefore(static_cast<int32_t>(*v));
  if (auto v = value(Box::SpacingAfter)) info.SetSpacingAfter(static_cast<int32_t>(*v));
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
    info.SetFirstLineIndent(kind == FirstLineKind::None
                                ? 0
                                : static_cast<int32_t>(BoxValue(Box::FirstLineBy).value_or(0)));
    options.SetValue(ParaOption::UseFirstLineIndent, true);
  }
  if (LineSpacingChanged() && lineSpacing_.Value()) {
    const LineSpacingKind kind = *lineSpacing_.Value();
    info.SetLineSpacingType(kind);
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
  result.Options() = options;
  return true;
}

}  // namespace qv::apps::docs
