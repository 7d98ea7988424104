// The Paragraph dialog's logic, without Qt: the merged paragraph properties of the
// selection field by field (blank where the paragraphs differ), lengths typed in inches
// (indents) or points (spacing), the preview's paragraph, and on OK the properties holding
// only the fields the user changed.
#pragma once

#include <optional>
#include <vector>

#include "apps/docs/dialogs/dialog_field.h"
#include "core/geometry.h"
#include "core/strings.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"

namespace qv::apps::docs {

// A line of the preview: a bar of the paragraph's text, or of its grey neighbours'.
struct ParagraphPreviewBar {
  core::Rect Bounds;
  bool Current = false;
};

class ParagraphDialog {
 public:
  // `unitsPerInch`: the document's model units in an inch.
  ParagraphDialog(const wp::MergedParagraphProperties& shown, float unitsPerInch);

  // A length box: its text (blank when mixed).
  enum class Box : uint8_t {
    LeftIndent,
    RightIndent,
    FirstLineBy,
    SpacingBefore,
    SpacingAfter,
    LineSpacingAt
  };
  const core::String& Text(Box box) const { return texts_[static_cast<int>(box)]; }
  void SetText(Box box, const core::String& value);

  std::optional<wp::RichTextParagraphAlignment> Alignment() const { return alignment_.Value(); }
  void SetAlignment(wp::RichTextParagraphAlignment value) { alignment_.Set(value); }
  // Special: none, first line or hanging; choosing one fills By with 0.5" when it is blank.
  std::optional<wp::RichTextParagraphFirstLineIndent> FirstLine() const {
    return firstLine_.Value();
  }
  void SetFirstLine(wp::RichTextParagraphFirstLineIndent value);
  // Choosing Single, 1.5 lines or Double blanks At; the others fill it with their default.
  std::optional<wp::RichTextParagraphLineSpacing> LineSpacing() const {
    return lineSpacing_.Value();
  }
  void SetLineSpacing(wp::RichTextParagraphLineSpacing value);
  // 0: body text, 1 to 9 the heading levels.
  std::optional<int32_t> OutlineLevel() const { return outlineLevel_.Value(); }
  void SetOutlineLevel(int32_t value) { outlineLevel_.Set(value); }

  enum class Flag : uint8_t {
    KeepWithNext,
    KeepLinesTogether,
    PageBreakBefore,
    WidowOrphanControl,
    ContextualSpacing,
    SuppressLineNumbers,
    SuppressHyphenation
  };
  std::optional<bool> GetFlag(Flag flag) const { return flags_[static_cast<int>(flag)].Value(); }
  void SetFlag(Flag flag, bool value) { flags_[static_cast<int>(flag)].Set(value); }

  bool Changed() const;
  // The message OK shows instead of closing; empty when the input is valid.
  core::String Validate() const;
  // The shown values with the changes (mixed and invalid ones at the defaults), for the
  // preview.
  wp::ParagraphFormattingInfo PreviewFormatting() const;
  // The preview's lines in a box of the width: three of the paragraph before, the
  // paragraph's four as indented, aligned and spaced, three of the paragraph after.
  std::vector<ParagraphPreviewBar> PreviewBars(int32_t width) const;
  // OK: false with the message for invalid input; else only the changed fields are set.
  bool Accept(wp::MergedParagraphProperties& result, core::String& message) const;

 private:
  static constexpr int kBoxCount = 6;
  static constexpr int kFlagCount = 7;
  // The box's value in model units (in lines for a multiple line spacing).
  std::optional<float> BoxValue(Box box) const;
  std::optional<float> ShownValue(Box box) const;
  bool BoxChanged(Box box) const;
  core::String CheckBox(Box box) const;
  bool LineSpacingChanged() const;
  bool FirstLineChanged() const;
  std::optional<wp::RichTextParagraphLineSpacing> EffectiveLineSpacing() const;

  float unitsPerInch_;
  core::String texts_[kBoxCount];
  std::optional<float> shown_[kBoxCount];
  DialogField<wp::RichTextParagraphAlignment> alignment_;
  DialogField<wp::RichTextParagraphFirstLineIndent> firstLine_;
  DialogField<wp::RichTextParagraphLineSpacing> lineSpacing_;
  DialogField<int32_t> outlineLevel_;
  DialogField<bool> flags_[kFlagCount];
};

}  // namespace qv::apps::docs
