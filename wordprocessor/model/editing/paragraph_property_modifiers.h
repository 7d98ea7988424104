// Paragraph property modifiers: short-lived objects that carry one new value and write it
// into every paragraph the story hands them (in order), and read it back. Here the base, the
// generic and merged modifiers and the alignment, indent and line-spacing modifiers.
#pragma once

#include <cstdint>
#include <utility>

#include "wordprocessor/model/formatting/paragraph_formatting.h"

namespace qv::wp {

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

// The line spacing kind only; the amount stays.
class ParagraphSpacingModifier : public ParagraphPropertyModifier<RichTextParagraphLineSpacing> {
 public:
  using ParagraphPropertyModifier::ParagraphPropertyModifier;
  void ModifyParagraph(Paragraph& paragraph, int32_t paragraphIndex) override;
  RichTextParagraphLineSpacing GetParagraphPropertyValue(const Paragraph& paragraph) const override;
};

}  // namespace qv::wp
