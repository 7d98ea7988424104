// The simple paragraph property modifiers.
#include "wordprocessor/model/editing/paragraph_property_modifiers.h"

#include "wordprocessor/model/story/paragraph.h"

namespace qv::wp {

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

}  // namespace qv::wp
