// The Edit Style dialog's logic, without Qt: a paragraph, character or table style's name,
// the style it is based on, the style of the paragraph after it (paragraph styles), and its
// font and paragraph formatting through the Font and Paragraph dialogs' logic over the
// style's effective formatting. OK sets what changed on the style alone, as one undo step.
#pragma once

#include <memory>
#include <vector>

#include "apps/docs/dialogs/font_dialog.h"
#include "apps/docs/dialogs/paragraph_dialog.h"
#include "core/strings.h"

namespace qv::wp {
class IRichTextControl;
class StyleBase;
class StyleCollectionBase;
enum class StyleType : uint8_t;
}  // namespace qv::wp

namespace qv::apps::docs {

class EditStyleDialog {
 public:
  // The paragraph style of the paragraph at the selection's start; with `tableStyle`, the
  // style of the table there (the document's default table style for a table without one),
  // and the paragraph style again outside tables.
  EditStyleDialog(wp::IRichTextControl& control, bool tableStyle, float unitsPerInch);
  // Over a style of the control's document.
  EditStyleDialog(wp::IRichTextControl& control, wp::StyleBase& style, float unitsPerInch);
  ~EditStyleDialog();

  wp::StyleBase& Style() const { return *style_; }
  wp::StyleType Kind() const;
  // The window's title: "Modify Style" or "Modify Table Style".
  core::String Title() const;

  const core::String& Name() const { return name_; }
  void SetName(const core::String& value) { name_ = value; }
  // The styles of its kind it may be based on, by name in collection order: not deleted, and
  // not the style itself or one based on it. An empty name stands for no base style.
  std::vector<core::String> BaseStyleNames() const;
  const core::String& BaseStyleName() const { return baseName_; }
  void SetBaseStyleName(const core::String& value) { baseName_ = value; }
  // Paragraph styles: the styles the next paragraph may take (the style itself when it names
  // none).
  bool HasNextStyle() const;
  std::vector<core::String> NextStyleNames() const;
  const core::String& NextStyleName() const { return nextName_; }
  void SetNextStyleName(const core::String& value) { nextName_ = value; }

  // The formatting pages, over the style's effective values; character styles have no
  // paragraph page (null).
  FontDialog& Font() const { return *font_; }
  ParagraphDialog* Paragraph() const { return paragraph_.get(); }

  bool Changed() const;
  // The message OK shows instead of closing; empty when the input is valid.
  core::String Validate() const;
  // OK: false with the message for invalid input; else the changes are set on the style in
  // one undo step (none without a change).
  bool Accept(core::String& message);

  static constexpr char16_t kEmptyName[] = u"Type a name for the style.";
  static constexpr char16_t kNameTaken[] =
      u"That style name already exists. Type another name for the style.";
  static constexpr char16_t kUnknownStyle[] = u"There is no style of that name.";
  static constexpr char16_t kCircularBase[] =
      u"A style cannot be based on itself or on a style based on it.";

 private:
  void Open(float unitsPerInch);
  wp::StyleCollectionBase& Collection() const;
  // The live style of the name in the kind's collection; null when none.
  wp::StyleBase* Find(const core::String& name) const;
  core::String NextShownName() const;

  wp::IRichTextControl& control_;
  wp::StyleBase* style_;
  core::String name_, shownName_;
  core::String baseName_, shownBaseName_;
  core::String nextName_, shownNextName_;
  std::unique_ptr<wp::MergedCharacterProperties> shownFont_;
  std::unique_ptr<wp::MergedParagraphProperties> shownParagraph_;
  std::unique_ptr<FontDialog> font_;
  std::unique_ptr<ParagraphDialog> paragraph_;
};

}  // namespace qv::apps::docs
