// Paragraph property modifiers: short-lived objects that carry one new value and write it
// into every paragraph the story hands them (in order), and read it back; the merged ones
// also fold the values of several paragraphs into one in which what differs shows as
// mixed. Here the base, the generic and merged modifiers, the alignment, indent, first-line
// indent and line-spacing modifiers, the merged properties modifier and the tab modifiers.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"

namespace qv::wp {

class CustomPieceTable;
class Paragraph;

class ParagraphPropertyModifierBase {
 public:
  ParagraphPropertyModifierBase() = default;
  ParagraphPropertyModifierBase(const ParagraphPropertyModifierBase&) = delete;
  ParagraphPropertyModifierBase& operator=(const ParagraphPropertyModifierBase&) = delete;
  virtual ~ParagraphPropertyModifierBase() = default;

  // Writes the value through the paragraph's own (undoable) setters.
  virtual void ModifyParagraph(Paragraph& paragraph, int32_t paragraphIndex) = 0;
};

// One value of type T; a paragraph's value is its effective (merged) one.
template <typename T>
class ParagraphPropertyModifier : public ParagraphPropertyModifierBase {
 public:
  explicit ParagraphPropertyModifier(T newValue) : newValue_(std::move(newValue)) {}

  const T& NewValue() const { return newValue_; }
  virtual T GetParagraphPropertyValue(const Paragraph& paragraph) const = 0;
  bool IsValueEquals(const T& a, const T& b) const { return a == b; }

 private:
  T newValue_;
};

// Also tells the common value of two paragraphs.
template <typename T>
class MergedParagraphPropertyModifier : public ParagraphPropertyModifier<T> {
 public:
  using ParagraphPropertyModifier<T>::ParagraphPropertyModifier;
  virtual T Merge(const T& leftValue, const T& rightValue) const = 0;
};

namespace paragraph_property_modifiers_impl {
// The first and last paragraph of the range (a range of length 0 is its start's paragraph).
void FindRangeParagraphs(const CustomPieceTable& pieceTable, int32_t logPositionStart,
                         int32_t length, int32_t& firstParagraphIndex, int32_t& lastParagraphIndex);
const Paragraph& ParagraphAt(const CustomPieceTable& pieceTable, int32_t paragraphIndex);
}  // namespace paragraph_property_modifiers_impl

// The first paragraph's value, and whether every paragraph of the range has it (false:
// mixed).
template <typename T>
bool ObtainParagraphsPropertyValue(const ParagraphPropertyModifier<T>& modifier,
                                   const CustomPieceTable& pieceTable, int32_t logPositionStart,
                                   int32_t length, T& value) {
  using paragraph_property_modifiers_impl::ParagraphAt;
  int32_t first = 0;
  int32_t last = 0;
  paragraph_property_modifiers_impl::FindRangeParagraphs(pieceTable, logPositionStart, length,
                                                         first, last);
  value = modifier.GetParagraphPropertyValue(ParagraphAt(pieceTable, first));
  for (int32_t i = first + 1; i <= last; ++i)
    if (!modifier.IsValueEquals(value,
                                modifier.GetParagraphPropertyValue(ParagraphAt(pieceTable, i))))
      return false;
  return true;
}

// The first paragraph's value merged with every further one's; the caller owns the result.
template <typename T>
T ObtainMergedParagraphsPropertyValue(const MergedParagraphPropertyModifier<T>& modifier,
                                      const CustomPieceTable& pieceTable, int32_t logPositionStart,
                                      int32_t length) {
  using paragraph_property_modifiers_impl::ParagraphAt;
  int32_t first = 0;
  int32_t last = 0;
  paragraph_property_modifiers_impl::FindRangeParagraphs(pieceTable, logPositionStart, length,
                                                         first, last);
  T result = modifier.GetParagraphPropertyValue(ParagraphAt(pieceTable, first));
  for (int32_t i = first + 1; i <= last; ++i)
    result = modifier.Merge(result, modifier.GetParagraphPropertyValue(ParagraphAt(pieceTable, i)));
  return result;
}

class ParagraphAlignmentModifier : public ParagraphPropertyModifier<RichTextParagraphAlignment> {
 public:
  using ParagraphPropertyModifier::ParagraphPropertyModifier;
  void ModifyParagraph(Paragraph& paragraph, int32_t paragraphIndex) override;
  RichTextParagraphAlignment GetParagraphPropertyValue(const Paragraph& paragraph) const override;
};

class ParagraphLeftIndentModifier : public ParagraphPropertyModifier<int32_t> {
 public:
  using ParagraphPropertyModifier::ParagraphPropertyModifier;
  void ModifyParagraph(Paragraph& paragraph, int32_t paragraphIndex) override;
  int32_t GetParagraphPropertyValue(const Paragraph& paragraph) const override;
};

class ParagraphRightIndentModifier : public ParagraphPropertyModifier<int32_t> {
 public:
  using ParagraphPropertyModifier::ParagraphPropertyModifier;
  void ModifyParagraph(Paragraph& paragraph, int32_t paragraphIndex) override;
  int32_t GetParagraphPropertyValue(const Paragraph& paragraph) const override;
};

// Adds its value (a change, may be negative) to each paragraph's left indent, within 0 and
// the maximum: a paragraph whose indent would become negative stays as it is; a hanging
// first line keeps the indent at least as deep as itself; an indented first line is cut so
// that it ends at the maximum.
class AssignParagraphLeftIndentModifier : public ParagraphPropertyModifier<int32_t> {
 public:
  AssignParagraphLeftIndentModifier(int32_t change, int32_t maxValue)
      : ParagraphPropertyModifier(change), maxValue_(maxValue) {}
  void ModifyParagraph(Paragraph& paragraph, int32_t paragraphIndex) override;
  int32_t GetParagraphPropertyValue(const Paragraph& paragraph) const override;

 private:
  int32_t maxValue_;
};

// A signed first-line indent: above 0 an indented first line (cut so that it ends at the
// maximum), 0 or below a hanging one of that length. Reads the length without the kind.
class ParagraphFirstLineIndentModifier : public ParagraphPropertyModifier<int32_t> {
 public:
  static constexpr int32_t kDefaultMaxIndent = 536870911;
  explicit ParagraphFirstLineIndentModifier(int32_t firstLineIndent,
                                            int32_t maxIndent = kDefaultMaxIndent)
      : ParagraphPropertyModifier(firstLineIndent), maxIndent_(maxIndent) {}
  void ModifyParagraph(Paragraph& paragraph, int32_t paragraphIndex) override;
  int32_t GetParagraphPropertyValue(const Paragraph& paragraph) const override;

 private:
  int32_t maxIndent_;
};

// The line spacing kind only; the amount stays.
class ParagraphSpacingModifier : public ParagraphPropertyModifier<RichTextParagraphLineSpacing> {
 public:
  using ParagraphPropertyModifier::ParagraphPropertyModifier;
  void ModifyParagraph(Paragraph& paragraph, int32_t paragraphIndex) override;
  RichTextParagraphLineSpacing GetParagraphPropertyValue(const Paragraph& paragraph) const override;
};

// Merged paragraph properties: writes the options set in its value (not the borders); reads
// a paragraph's merged properties; a merge clears the option of every property that
// differs (how a mixed value is told). Keeps its own copy of the value.
class ParagraphPropertiesModifier
    : public MergedParagraphPropertyModifier<std::unique_ptr<MergedParagraphProperties>> {
 public:
  explicit ParagraphPropertiesModifier(const MergedParagraphProperties& newValue)
      : MergedParagraphPropertyModifier(std::make_unique<MergedParagraphProperties>(newValue)) {}
  void ModifyParagraph(Paragraph& paragraph, int32_t paragraphIndex) override;
  std::unique_ptr<MergedParagraphProperties> GetParagraphPropertyValue(
      const Paragraph& paragraph) const override;
  std::unique_ptr<MergedParagraphProperties> Merge(
      const std::unique_ptr<MergedParagraphProperties>& leftValue,
      const std::unique_ptr<MergedParagraphProperties>& rightValue) const override;
};

// Tab stops and the document's default tab width. Each paragraph's own stops become the
// value, with a deletion marker for every stop of its style that the value leaves out
// (unless the paragraph's own stops repeat it exactly); the markers stay in the value for
// the paragraphs after it. Reads the effective stops; a merge of different lists is empty.
class TabFormattingInfoModifier
    : public MergedParagraphPropertyModifier<std::unique_ptr<TabFormattingInfo>> {
 public:
  TabFormattingInfoModifier(const TabFormattingInfo& newValue, int32_t newDefaultTabWidth);
  int32_t NewDefaultTabWidth() const { return newDefaultTabWidth_; }
  void ModifyParagraph(Paragraph& paragraph, int32_t paragraphIndex) override;
  std::unique_ptr<TabFormattingInfo> GetParagraphPropertyValue(
      const Paragraph& paragraph) const override;
  std::unique_ptr<TabFormattingInfo> Merge(
      const std::unique_ptr<TabFormattingInfo>& leftValue,
      const std::unique_ptr<TabFormattingInfo>& rightValue) const override;

 private:
  int32_t newDefaultTabWidth_;
};

// Reads the paragraph's own stops only.
class OwnTabFormattingInfoModifier : public TabFormattingInfoModifier {
 public:
  using TabFormattingInfoModifier::TabFormattingInfoModifier;
  std::unique_ptr<TabFormattingInfo> GetParagraphPropertyValue(
      const Paragraph& paragraph) const override;
};

}  // namespace qv::wp
