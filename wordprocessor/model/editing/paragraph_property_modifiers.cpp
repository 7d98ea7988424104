// The paragraph property modifiers: alignment, indents, line spacing, merged properties
// and tab stops.
#include "wordprocessor/model/editing/paragraph_property_modifiers.h"

#include <algorithm>

#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {

namespace paragraph_property_modifiers_impl {

void FindRangeParagraphs(const CustomPieceTable& pieceTable, int32_t logPositionStart,
                         int32_t length, int32_t& firstParagraphIndex,
                         int32_t& lastParagraphIndex) {
  firstParagraphIndex = pieceTable.FindParagraphIndex(logPositionStart);
  lastParagraphIndex =
      std::max(firstParagraphIndex,
               pieceTable.FindParagraphIndex(logPositionStart + std::max(length, 1) - 1));
}

const Paragraph& ParagraphAt(const CustomPieceTable& pieceTable, int32_t paragraphIndex) {
  return *static_cast<const Paragraph*>(pieceTable.Paragraphs().GetItemBase(paragraphIndex));
}

}  // namespace paragraph_property_modifiers_impl

void ParagraphAlignmentModifier::ModifyParagraph(Paragraph& paragraph, int32_t) {
  paragraph.SetAlignment(NewValue());
}

RichTextParagraphAlignment ParagraphAlignmentModifier::GetParagraphPropertyValue(
    const Paragraph& paragraph) const {
  return paragraph.Alignment();
}

void ParagraphLeftIndentModifier::ModifyParagraph(Paragraph& paragraph, int32_t) {
  paragraph.SetLeftIndent(NewValue());
}

int32_t ParagraphLeftIndentModifier::GetParagraphPropertyValue(const Paragraph& paragraph) const {
  return paragraph.LeftIndent();
}

void ParagraphRightIndentModifier::ModifyParagraph(Paragraph& paragraph, int32_t) {
  paragraph.SetRightIndent(NewValue());
}

int32_t ParagraphRightIndentModifier::GetParagraphPropertyValue(const Paragraph& paragraph) const {
  return paragraph.RightIndent();
}

void ParagraphSpacingModifier::ModifyParagraph(Paragraph& paragraph, int32_t) {
  paragraph.SetLineSpacingType(NewValue());
}

RichTextParagraphLineSpacing ParagraphSpacingModifier::GetParagraphPropertyValue(
    const Paragraph& paragraph) const {
  return paragraph.LineSpacingType();
}

// Indents.

void AssignParagraphLeftIndentModifier::ModifyParagraph(Paragraph& paragraph, int32_t) {
  using K = RichTextParagraphFirstLineIndent;
  int64_t indent = static_cast<int64_t>(paragraph.LeftIndent()) + NewValue();
  if (indent < 0) return;
  const K kind = paragraph.FirstLineIndentType();
  const int32_t firstLine = paragraph.FirstLineIndent();
  if (kind == K::Hanging && indent < firstLine) indent = firstLine;
  paragraph.SetLeftIndent(static_cast<int32_t>(std::min<int64_t>(maxValue_, indent)));
  if (kind != K::Indented) return;
  const int64_t excess =
      static_cast<int64_t>(maxValue_) - paragraph.LeftIndent() - paragraph.FirstLineIndent();
  if (excess < 0) paragraph.SetFirstLineIndent(static_cast<int32_t>(firstLine + excess));
}

int32_t AssignParagraphLeftIndentModifier::GetParagraphPropertyValue(
    const Paragraph& paragraph) const {
  return paragraph.LeftIndent();
}

void ParagraphFirstLineIndentModifier::ModifyParagraph(Paragraph& paragraph, int32_t) {
  using K = RichTextParagraphFirstLineIndent;
  if (NewValue() <= 0) {
    paragraph.SetFirstLineIndentType(K::Hanging);
    paragraph.SetFirstLineIndent(-NewValue());
    return;
  }
  paragraph.SetFirstLineIndentType(K::Indented);
  int64_t value = NewValue();
  if (static_cast<int64_t>(maxIndent_) - value - paragraph.LeftIndent() < 0)
    value = static_cast<int64_t>(maxIndent_) - paragraph.LeftIndent();
  // A left indent already beyond the maximum leaves no room: no first-line indent rather
  // than a negative one, which the paragraph refuses.
  paragraph.SetFirstLineIndent(static_cast<int32_t>(std::max<int64_t>(0, value)));
}

int32_t ParagraphFirstLineIndentModifier::GetParagraphPropertyValue(
    const Paragraph& paragraph) const {
  return paragraph.FirstLineIndent();
}

// Merged properties.

void ParagraphPropertiesModifier::ModifyParagraph(Paragraph& paragraph, int32_t) {
  using O = RichTextUsedParagraphFormattingOption;
  const ParagraphFormattingInfo& info = NewValue()->Info();
  const ParagraphFormattingOptions options = NewValue()->Options();
  const auto use = [&](O option) { return options.GetValue(option); };
  if (use(O::UseRightIndent)) paragraph.SetRightIndent(info.RightIndent());
  if (use(O::UseLeftIndent)) paragraph.SetLeftIndent(info.LeftIndent());
  if (use(O::UseFirstLineIndent)) {
    paragraph.SetFirstLineIndentType(info.FirstLineIndentType());
    paragraph.SetFirstLineIndent(info.FirstLineIndent());
  }
  if (use(O::UseAlignment)) paragraph.SetAlignment(info.Alignment());
  if (use(O::UseSpacingAfter)) paragraph.SetSpacingAfter(info.SpacingAfter());
  if (use(O::UseSpacingBefore)) paragraph.SetSpacingBefore(info.SpacingBefore());
  if (use(O::UseLineSpacing)) {
    paragraph.SetLineSpacingType(info.LineSpacingType());
    paragraph.SetLineSpacing(info.LineSpacing());
  }
  if (use(O::UseSuppressHyphenation)) paragraph.SetSuppressHyphenation(info.SuppressHyphenation());
  if (use(O::UseSuppressLineNumbers)) paragraph.SetSuppressLineNumbers(info.SuppressLineNumbers());
  if (use(O::UseContextualSpacing)) paragraph.SetContextualSpacing(info.ContextualSpacing());
  if (use(O::UsePageBreakBefore)) paragraph.SetPageBreakBefore(info.PageBreakBefore());
  if (use(O::UseBeforeAutoSpacing)) paragraph.SetBeforeAutoSpacing(info.BeforeAutoSpacing());
  if (use(O::UseAfterAutoSpacing)) paragraph.SetAfterAutoSpacing(info.AfterAutoSpacing());
  if (use(O::UseKeepWithNext)) paragraph.SetKeepWithNext(info.KeepWithNext());
  if (use(O::UseKeepLinesTogether)) paragraph.SetKeepLinesTogether(info.KeepLinesTogether());
  if (use(O::UseWidowOrphanControl)) paragraph.SetWidowOrphanControl(info.WidowOrphanControl());
  if (use(O::UseOutlineLevel)) paragraph.SetOutlineLevel(info.OutlineLevel());
  if (use(O::UseBackColor)) paragraph.SetBackColor(info.BackColor());
}

std::unique_ptr<MergedParagraphProperties> ParagraphPropertiesModifier::GetParagraphPropertyValue(
    const Paragraph& paragraph) const {
  return paragraph.GetMergedParagraphProperties();
}

std::unique_ptr<MergedParagraphProperties> ParagraphPropertiesModifier::Merge(
    const std::unique_ptr<MergedParagraphProperties>& leftValue,
    const std::unique_ptr<MergedParagraphProperties>& rightValue) const {
  using O = RichTextUsedParagraphFormattingOption;
  auto result = std::make_unique<MergedParagraphProperties>(*leftValue);
  const ParagraphFormattingInfo& l = leftValue->Info();
  const ParagraphFormattingInfo& r = rightValue->Info();
  ParagraphFormattingOptions& options = result->Options();
  const auto keep = [&](O option, bool equal) {
    options.SetValue(option, options.GetValue(option) && equal);
  };
  keep(O::UseAlignment, l.Alignment() == r.Alignment());
  keep(O::UseLeftIndent, l.LeftIndent() == r.LeftIndent());
  keep(O::UseRightIndent, l.RightIndent() == r.RightIndent());
  keep(O::UseSpacingBefore, l.SpacingBefore() == r.SpacingBefore());
  keep(O::UseSpacingAfter, l.SpacingAfter() == r.SpacingAfter());
  keep(O::UseLineSpacing,
       l.LineSpacing() == r.LineSpacing() && l.LineSpacingType() == r.LineSpacingType());
  keep(O::UseFirstLineIndent, l.FirstLineIndent() == r.FirstLineIndent() &&
                                  l.FirstLineIndentType() == r.FirstLineIndentType());
  keep(O::UseSuppressHyphenation, l.SuppressHyphenation() == r.SuppressHyphenation());
  keep(O::UseSuppressLineNumbers, l.SuppressLineNumbers() == r.SuppressLineNumbers());
  keep(O::UseContextualSpacing, l.ContextualSpacing() == r.ContextualSpacing());
  keep(O::UsePageBreakBefore, l.PageBreakBefore() == r.PageBreakBefore());
  keep(O::UseBeforeAutoSpacing, l.BeforeAutoSpacing() == r.BeforeAutoSpacing());
  keep(O::UseAfterAutoSpacing, l.AfterAutoSpacing() == r.AfterAutoSpacing());
  keep(O::UseKeepWithNext, l.KeepWithNext() == r.KeepWithNext());
  keep(O::UseKeepLinesTogether, l.KeepLinesTogether() == r.KeepLinesTogether());
  keep(O::UseWidowOrphanControl, l.WidowOrphanControl() == r.WidowOrphanControl());
  keep(O::UseOutlineLevel, l.OutlineLevel() == r.OutlineLevel());
  keep(O::UseBackColor, l.BackColor() == r.BackColor());
  return result;
}

// Tab stops.

TabFormattingInfoModifier::TabFormattingInfoModifier(const TabFormattingInfo& newValue,
                                                     int32_t newDefaultTabWidth)
    : MergedParagraphPropertyModifier(CloneAs(newValue)), newDefaultTabWidth_(newDefaultTabWidth) {}

void TabFormattingInfoModifier::ModifyParagraph(Paragraph& paragraph, int32_t) {
  TabFormattingInfo& value = *NewValue();
  const std::unique_ptr<TabFormattingInfo> own = paragraph.GetOwnTabs();
  const std::unique_ptr<TabFormattingInfo> style = paragraph.GetParagraphStyle()->GetTabs();
  const std::unique_ptr<TabFormattingInfoWithoutSort> merged = value.Merge(*style);
  // Every style stop the value leaves out is cancelled, unless the paragraph repeats it.
  for (const TabInfo& stop : merged->List()) {
    if (value.Contains(stop) || own->Contains(stop)) continue;
    TabInfo deleted = stop;
    deleted.Deleted = true;
    deleted.IsDefault = false;
    value.Add(deleted);
  }
  paragraph.SetOwnTabs(value);
  paragraph.DocumentModel()->GetDocumentSettings().SetDefaultTabWidth(newDefaultTabWidth_);
}

std::unique_ptr<TabFormattingInfo> TabFormattingInfoModifier::GetParagraphPropertyValue(
    const Paragraph& paragraph) const {
  return paragraph.GetTabs();
}

std::unique_ptr<TabFormattingInfo> TabFormattingInfoModifier::Merge(
    const std::unique_ptr<TabFormattingInfo>& leftValue,
    const std::unique_ptr<TabFormattingInfo>& rightValue) const {
  if (leftValue->Equals(*rightValue)) return CloneAs(*leftValue);
  return std::make_unique<TabFormattingInfo>();
}

std::unique_ptr<TabFormattingInfo> OwnTabFormattingInfoModifier::GetParagraphPropertyValue(
    const Paragraph& paragraph) const {
  return paragraph.GetOwnTabs();
}

}  // namespace qv::wp
