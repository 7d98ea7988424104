// Text boxes and cell comments: a shared text drawn inside a shape with its own font,
// alignment, inner margins and word wrap, growing to fit its text when auto-sized (measured
// with the platform's fonts); the free text box, the comment of one cell with its author,
// their calculators and records.
#pragma once

#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/styles/cell_style.h"

namespace qv::sheet {

class SpreadSheetCustomTextBox;
class SpreadSheetSharedString;

enum class Alignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum class VerticalAlignment : uint8_t { taAlignTop, taAlignBottom, taVerticalCenter };

// The text box's font: a font of its own that tells the box of each change.
class SpreadSheetTextBoxFont final : public SpreadSheetFont {
 public:
  SpreadSheetTextBoxFont(SpreadSheetFonts* fonts, SpreadSheetCustomTextBox* owner)
      : SpreadSheetFont(fonts), owner_(owner) {}

 protected:
  void Changed() override;

 private:
  SpreadSheetCustomTextBox* owner_;
};

class SpreadSheetCustomTextBox : public SpreadSheetCustomDrawingObject {
 public:
  explicit SpreadSheetCustomTextBox(CustomSpreadSheet* spreadSheet);
  ~SpreadSheetCustomTextBox() override;
  void Assign(const SpreadSheetCustomDrawingObject& source) override;

  Alignment AlignHorz() const { return alignHorz_; }
  void SetAlignHorz(Alignment v);
  VerticalAlignment AlignVert() const { return alignVert_; }
  void SetAlignVert(VerticalAlignment v);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  // Inner margins; negative sides are stored as 0.
  const core::Rect& ContentOffsets() const { return contentOffsets_; }
  void SetContentOffsets(const core::Rect& v);
  SpreadSheetTextBoxFont& Font() const { return *font_; }
  SpreadSheetSharedString* Text() const { return text_; }
  void SetText(SpreadSheetSharedString* v);
  String TextAsString() const;
  void SetTextAsString(StringView v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  bool IsEmpty() const { return TextAsString().empty(); }

  void LoadFromStream(Reader& reader);
  void SaveToStream(Writer& writer) const;
  void FontChanged() { Changed(); }

 private:
  CustomSpreadSheet* spreadSheet_;
  Alignment alignHorz_ = Alignment::taLeftJustify;
  VerticalAlignment alignVert_ = VerticalAlignment::taAlignTop;
  bool autoSize_ = false;
  core::Rect contentOffsets_{};
  std::unique_ptr<SpreadSheetTextBoxFont> font_;
  SpreadSheetSharedString* text_ = nullptr;  // one reference
  bool wordWrap_ = false;
};

class SpreadSheetTextBox final : public SpreadSheetCustomTextBox {
 public:
  using SpreadSheetCustomTextBox::SpreadSheetCustomTextBox;
};

// Word wrap on from the start.
class SpreadSheetCommentTextBox final : public SpreadSheetCustomTextBox {
 public:
  explicit SpreadSheetCommentTextBox(CustomSpreadSheet* spreadSheet);
};

// The measured size of a text box's text for an available width (offsets included).
core::Size MeasureTextBox(const SpreadSheetCustomTextBox& box, int32_t availableWidth);

class SpreadSheetCustomTextBoxContainer;

// Auto-size: a new size from the text, and resizing that keeps it when it can.
class SpreadSheetCustomTextBoxContainerCalculator : public SpreadSheetContainerCalculator {
 public:
  explicit SpreadSheetCustomTextBoxContainerCalculator(SpreadSheetCustomTextBoxContainer* owner);
  void UpdateAnchors(const core::Rect& bounds) override;
  // Grows or shrinks the box to its text, keeping its top-left corner.
  void ApplyAutoSize();
  bool AutoSizing() const { return autoSizeLockCount_ > 0; }

 protected:
  virtual bool CanKeepAutoSize(const core::Rect& current, const core::Rect& bounds) const {
    return current == bounds;
  }
  SpreadSheetCustomTextBox& GetTextBox() const;

 private:
  SpreadSheetCustomTextBoxContainer* textOwner_;
  int32_t autoSizeLockCount_ = 0;
};

// A wrapping box keeps auto-size when only its width changes.
class SpreadSheetTextBoxContainerCalculator final
    : public SpreadSheetCustomTextBoxContainerCalculator {
 public:
  using SpreadSheetCustomTextBoxContainerCalculator::SpreadSheetCustomTextBoxContainerCalculator;

 protected:
  bool CanKeepAutoSize(const core::Rect& current, const core::Rect& bounds) const override;
};

class SpreadSheetCommentContainerCalculator final
    : public SpreadSheetCustomTextBoxContainerCalculator {
 public:
  using SpreadSheetCustomTextBoxContainerCalculator::SpreadSheetCustomTextBoxContainerCalculator;
};

class SpreadSheetCustomTextBoxContainer : public SpreadSheetShapeContainer {
 public:
  SpreadSheetCustomTextBoxContainer(SpreadSheetCustomView* sheet,
                                    std::unique_ptr<SpreadSheetCustomTextBox> textBox);
  ~SpreadSheetCustomTextBoxContainer() override;
  void LoadFromStream(Reader& reader) override;
  void SaveToStream(Writer& writer) override;
  // Moving or resizing by hand ends auto-size.
  void Changed(SpreadSheetContainerChanges changes) override;
  SpreadSheetCustomTextBox& CustomTextBox() const { return *textBox_; }

 protected:
  void DoAssign(const SpreadSheetContainer& source) override;
  void DoChanged(SpreadSheetContainerChanges changes) override;

 protected:
  bool Loading() const { return loading_; }
  void SetLoading(bool v) { loading_ = v; }

 private:
  std::unique_ptr<SpreadSheetCustomTextBox> textBox_;
  bool loading_ = false;
};

class SpreadSheetTextBoxContainer final : public SpreadSheetCustomTextBoxContainer {
 public:
  explicit SpreadSheetTextBoxContainer(SpreadSheetCustomView* sheet);
  ~SpreadSheetTextBoxContainer() override;
  String ClassName() const override { return u"TqeSpreadSheetTextBoxContainer"; }
  SpreadSheetContainerClass ContainerClass() const override { return &CreateInstance; }
  static SpreadSheetContainer* CreateInstance(SpreadSheetCustomView* sheet);
  SpreadSheetCustomTextBox& TextBox() const { return CustomTextBox(); }
};

class SpreadSheetCommentContainer : public SpreadSheetCustomTextBoxContainer {
 public:
  // The author is the user's display name (else the logon name); the text starts with the
  // author, ":" and a line break.
  explicit SpreadSheetCommentContainer(SpreadSheetCustomView* sheet);
  ~SpreadSheetCommentContainer() override;
  String ClassName() const override { return u"TqeSpreadSheetCommentContainer"; }
  SpreadSheetContainerClass ContainerClass() const override { return &CreateInstance; }
  static SpreadSheetContainer* CreateInstance(SpreadSheetCustomView* sheet);

  // Its own cell's removal frees the comment.
  void CellRemoving(SpreadSheetCell* cell) override;
  bool IsCellUsed(const SpreadSheetCell* cell) const override;
  bool CanFocusViaKeyboard() const override { return false; }
  bool CanClone() const override { return false; }
  bool IsRotationSupported() const override { return false; }
  void LoadFromStream(Reader& reader) override;
  void SaveToStream(Writer& writer) override;

  const String& Author() const { return author_; }
  void SetAuthor(StringView v) { author_ = String(v); }
  SpreadSheetCell* Cell() const { return cell_; }
  // A cell of another sheet, or one that has a comment already, raises the error.
  void SetCell(SpreadSheetCell* cell);
  SpreadSheetCustomTextBox& TextBox() const { return CustomTextBox(); }
  // 15 pixels right of the cell and 10 above it (not above 0), 130 by 75.
  static core::Rect GetDefaultPosition(const SpreadSheetCell* cell);
  // When set, LoadFromStream attaches the comment to this cell instead of the one its
  // record names (a comment pasted away from where it was copied).
  SpreadSheetCell* LoadCellTarget = nullptr;

 protected:
  void DoAssign(const SpreadSheetContainer& source) override;
  void DoSetParent(SpreadSheetCustomView* sheet) override;

 private:
  String author_;
  SpreadSheetCell* cell_ = nullptr;
};

// The user's display name: the full name of the account, else the logon name.
String CurrentUserDisplayName();

}  // namespace qv::sheet
