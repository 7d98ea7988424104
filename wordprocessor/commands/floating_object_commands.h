// The floating-object commands: text boxes and floating pictures inserted at the start of the
// caret's paragraph, and the changes of the selected object: text wrapping, the nine
// positions on the page, stacking among the story's objects, behind or in front of the text,
// fill, outline and outline weight; and the menu entries that only group them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/selection_based_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/editing/floating_object_property_modifiers.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

class CommandTable;
class FloatingObjectAnchorRun;
class FloatingObjectProperties;
class OfficeImageReference;
class PieceTable;
class Selection;
class Shape;
class TextRunBase;

// The z-order a new object of the story takes: 1024 in front of the frontmost object (the
// new anchor, still at 0, counts), found in one pass over the runs.
int32_t NextFloatingObjectZOrder(const PieceTable& story);

// Turns the inline picture the control's selection holds into a floating picture where the
// layout shows it: at its offset from its column and its line, with square wrapping, its
// size kept and its aspect ratio locked. The anchor takes the picture's place and is
// selected. Runs inside the caller's model update, so the change and what follows are one
// undo step. Null, with nothing changed, when no inline picture is selected.
FloatingObjectAnchorRun* FloatSelectedInlinePicture(IRichTextControl& control);
// One inline picture selected that can float: not a field's result (which the field
// makes anew).
bool IsFloatableInlinePictureSelected(const Selection& selection);

// Collapses the selection at the start of the paragraph that holds its upper end.
class MoveSelectionToBeginOfParagraph : public RichTextSelectionCommand {
 public:
  using RichTextSelectionCommand::RichTextSelectionCommand;
  static RichTextCommandId Id() { return RichTextCommandId::None; }
  static core::String GetMenuCaption() { return u"InternalError"; }
  static core::String GetDescription() { return u"InternalError"; }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  bool PreserveCaretX() const override { return false; }
  bool MoveFromSelectionStart() const override { return false; }
  bool ExtendsSelection() const override { return false; }
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override {
    return DocumentLayoutDetailsLevel::None;
  }
  bool IsMoveEnabled(const DocumentModelPosition&) override { return true; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;
};

// The inner insert commands: the anchor at the first position of the paragraph that holds
// the selection's end, then its content, shape and properties, written without undo items of
// their own (undoing the insertion takes the anchor away with them).
class InsertFloatingObjectCoreCommandBase : public InsertObjectCommandBase {
 public:
  using InsertObjectCommandBase::InsertObjectCommandBase;
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override {
    return DocumentLayoutDetailsLevel::Page;
  }
  void ModifyModelCore() override;
  // Editable, the selection editable, not inside a text box, the FloatingObjects capability
  // allowed, then the protection of the selection.
  void UpdateUIStateCore(ICommandUIState& state) override;
  virtual void ModifyFloatingObjectProperties(FloatingObjectProperties& properties,
                                              FloatingObjectAnchorRun& run) = 0;
  virtual void ModifyShape(Shape& shape, FloatingObjectAnchorRun& run) = 0;
  virtual void CreateDefaultFloatingObjectContent(FloatingObjectAnchorRun& run) = 0;
};

// A 2 × 1 inch text box centred in the column, white with a black half-point outline. The
// caret moves into it once the command is over (queued on the UI thread for the model).
class InsertFloatingObjectTextBoxCoreCommand : public InsertFloatingObjectCoreCommandBase {
 public:
  using InsertFloatingObjectCoreCommandBase::InsertFloatingObjectCoreCommandBase;
  QV_WP_COMMAND_CLASS(InsertFloatingObjectTextBoxCoreCommand, None,
                      u"sqeRichTextCommandInsertTextBoxMenuCaption",
                      u"sqeRichTextCommandInsertTextBoxDescription", u"RichText\\InsertTextBox.png")
  void ModifyFloatingObjectProperties(FloatingObjectProperties& properties,
                                      FloatingObjectAnchorRun& run) override;
  void ModifyShape(Shape& shape, FloatingObjectAnchorRun& run) override;
  void CreateDefaultFloatingObjectContent(FloatingObjectAnchorRun& run) override;
};

// A picture from the import source, scaled down to fit the caret's column (100 % in the
// simple view), centred in the column, with its aspect ratio locked.
class InsertFloatingObjectPictureCoreCommand : public InsertFloatingObjectCoreCommandBase {
 public:
  explicit InsertFloatingObjectPictureCoreCommand(IRichTextControl* control);
  ~InsertFloatingObjectPictureCoreCommand() override;
  QV_WP_COMMAND_CLASS(InsertFloatingObjectPictureCoreCommand, None,
                      u"sqeRichTextCommandInsertFloatingObjectPictureMenuCaption",
                      u"sqeRichTextCommandInsertFloatingObjectPictureDescription",
                      u"Content\\Image.png")
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override {
    return DocumentLayoutDetailsLevel::Column;
  }
  void SetImportSource(std::unique_ptr<ImageImportSource> source);
  // Reads the picture once; false without a source or when it cannot be read.
  bool LoadImage();
  void ModifyModelCore() override;
  void ModifyFloatingObjectProperties(FloatingObjectProperties& properties,
                                      FloatingObjectAnchorRun& run) override;
  void ModifyShape(Shape&, FloatingObjectAnchorRun&) override {}
  void CreateDefaultFloatingObjectContent(FloatingObjectAnchorRun& run) override;

 private:
  std::unique_ptr<ImageImportSource> importSource_;
  std::unique_ptr<OfficeImageReference> image_;
};

// The outer inserts: the caret to the paragraph start (the selection is kept, not deleted),
// then the inner command, one undo step.
template <typename Outer, typename Inner, RichTextCommandId IdValue>
class InsertFloatingObjectCommandBase : public TransactedInsertCommand<Outer, Inner, IdValue> {
 public:
  // The children again, now that the override of CreateDeleteCommand is reached.
  explicit InsertFloatingObjectCommandBase(IRichTextControl* control)
      : TransactedInsertCommand<Outer, Inner, IdValue>(control) {
    this->Commands().clear();
    this->Initialize();
  }
  std::unique_ptr<Command> CreateDeleteCommand() override {
    return std::make_unique<MoveSelectionToBeginOfParagraph>(this->RichTextControl());
  }
};

class InsertTextBoxCommand
    : public InsertFloatingObjectCommandBase<InsertTextBoxCommand,
                                             InsertFloatingObjectTextBoxCoreCommand,
                                             RichTextCommandId::InsertTextBox> {
 public:
  using InsertFloatingObjectCommandBase::InsertFloatingObjectCommandBase;
};

// Asks the control for a picture file: cancelled, nothing happens; unreadable, "The
// specified image is not valid." and nothing is inserted.
class InsertFloatingObjectPictureCommand
    : public InsertFloatingObjectCommandBase<InsertFloatingObjectPictureCommand,
                                             InsertFloatingObjectPictureCoreCommand,
                                             RichTextCommandId::InsertFloatingPicture> {
 public:
  using InsertFloatingObjectCommandBase::InsertFloatingObjectCommandBase;
  bool ShowsModalDialog() const override { return true; }
  void ForceExecute(ICommandUIState& state) override;
};

// The commands that change the selected object: enabled for an editable control with a
// floating object selected (one anchor character), then the protection of the selection.
// Those that lay an object out (wrapping, position, the text's layer) also take a selected
// inline picture, which they make a floating picture first, in the same undo step.
class FloatingObjectCommandBase : public SelectionBasedPropertyChangeCommandBase {
 public:
  using SelectionBasedPropertyChangeCommandBase::SelectionBasedPropertyChangeCommandBase;
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ModifyModel(ICommandUIState& state) override;
  virtual bool FloatsInlinePicture() const { return false; }

 protected:
  // Applies the modifier when the range is exactly one anchor character; nothing otherwise.
  void ApplyModifier(const DocumentModelPosition& start, const DocumentModelPosition& end,
                     FloatingObjectRunPropertyModifierBase& modifier);
  // The anchor run at the selection interval's normalized start; null when there is none.
  FloatingObjectAnchorRun* SelectedAnchorRun() const;
};

template <typename T>
class ChangeFloatingObjectPropertyCommandBase : public FloatingObjectCommandBase {
 public:
  using FloatingObjectCommandBase::FloatingObjectCommandBase;
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition& start,
                                         const DocumentModelPosition& end,
                                         ICommandUIState& state) override {
    const std::unique_ptr<FloatingObjectRunPropertyModifier<T>> modifier = CreateModifier(state);
    ApplyModifier(start, end, *modifier);
    return {};
  }
  // The selected object's value; false (and T{}) when the selection starts at no anchor.
  bool GetCurrentPropertyValue(T& value) {
    value = T{};
    FloatingObjectAnchorRun* run = SelectedAnchorRun();
    if (!run) return false;
    const std::shared_ptr<ICommandUIState> state = CreateDefaultCommandUIState();
    value = CreateModifier(*state)->GetFloatingObjectValue(*run);
    return true;
  }
  virtual std::unique_ptr<FloatingObjectRunPropertyModifier<T>> CreateModifier(
      ICommandUIState& state) = 0;
};

// Wrapping: the wrap type alone (an object behind the text stays there).
class ChangeFloatingObjectTextWrapTypeCommandBase
    : public ChangeFloatingObjectPropertyCommandBase<DrawingObjectTextWrapType> {
 public:
  using ChangeFloatingObjectPropertyCommandBase::ChangeFloatingObjectPropertyCommandBase;
  std::unique_ptr<FloatingObjectRunPropertyModifier<DrawingObjectTextWrapType>> CreateModifier(
      ICommandUIState& state) override;
  virtual DrawingObjectTextWrapType TextWrapType() const = 0;
  bool IsChecked(const ICommandUIState& state) const;
  void UpdateUIStateCore(ICommandUIState& state) override;
  bool FloatsInlinePicture() const override { return true; }
};

#define QV_WP_FLOATING_WRAP_COMMAND(ClassName, Name, Image, WrapType)               \
  class ClassName : public ChangeFloatingObjectTextWrapTypeCommandBase {            \
   public:                                                                          \
    using ChangeFloatingObjectTextWrapTypeCommandBase::                             \
        ChangeFloatingObjectTextWrapTypeCommandBase;                                \
    QV_WP_COMMAND_CLASS(ClassName, Name, u"sqeRichTextCommand" #Name "MenuCaption", \
                        u"sqeRichTextCommand" #Name "Description", Image)           \
    DrawingObjectTextWrapType TextWrapType() const override {                       \
      return DrawingObjectTextWrapType::WrapType;                                   \
    }                                                                               \
  };
QV_WP_FLOATING_WRAP_COMMAND(SetFloatingObjectSquareTextWrapTypeCommand,
                            SetFloatingObjectSquareTextWrapType, u"Arrange\\Square.png", Square)
QV_WP_FLOATING_WRAP_COMMAND(SetFloatingObjectThroughTextWrapTypeCommand,
                            SetFloatingObjectThroughTextWrapType, u"Arrange\\Through.png", Through)
QV_WP_FLOATING_WRAP_COMMAND(SetFloatingObjectTightTextWrapTypeCommand,
                            SetFloatingObjectTightTextWrapType, u"Arrange\\Tight.png", Tight)
QV_WP_FLOATING_WRAP_COMMAND(SetFloatingObjectTopAndBottomTextWrapTypeCommand,
                            SetFloatingObjectTopAndBottomTextWrapType, u"Arrange\\TopAndBottom.png",
                            TopAndBottom)
#undef QV_WP_FLOATING_WRAP_COMMAND

// Behind or in front of the text: IsBehindDoc, then no wrapping.
class FloatingObjectTextLayerCommandBase : public ChangeFloatingObjectPropertyCommandBase<bool> {
 public:
  using ChangeFloatingObjectPropertyCommandBase::ChangeFloatingObjectPropertyCommandBase;
  std::unique_ptr<FloatingObjectRunPropertyModifier<bool>> CreateModifier(
      ICommandUIState& state) override;
  virtual bool BehindText() const = 0;
  bool FloatsInlinePicture() const override { return true; }
};

// The two wrap entries of the layer: checked for an object on that side with no wrapping.
class FloatingObjectCheckedTextLayerCommandBase : public FloatingObjectTextLayerCommandBase {
 public:
  using FloatingObjectTextLayerCommandBase::FloatingObjectTextLayerCommandBase;
  bool IsChecked(const ICommandUIState& state) const;
  void UpdateUIStateCore(ICommandUIState& state) override;
};

#define QV_WP_FLOATING_LAYER_COMMAND(ClassName, Base, Name, Image, Behind)          \
  class ClassName : public Base {                                                   \
   public:                                                                          \
    using Base::Base;                                                               \
    QV_WP_COMMAND_CLASS(ClassName, Name, u"sqeRichTextCommand" #Name "MenuCaption", \
                        u"sqeRichTextCommand" #Name "Description", Image)           \
    bool BehindText() const override { return Behind; }                             \
  };
QV_WP_FLOATING_LAYER_COMMAND(SetFloatingObjectBehindTextWrapTypeCommand,
                             FloatingObjectCheckedTextLayerCommandBase,
                             SetFloatingObjectBehindTextWrapType, u"Arrange\\BehindText.png", true)
QV_WP_FLOATING_LAYER_COMMAND(SetFloatingObjectInFrontOfTextWrapTypeCommand,
                             FloatingObjectCheckedTextLayerCommandBase,
                             SetFloatingObjectInFrontOfTextWrapType, u"Arrange\\InFrontOfText.png",
                             false)
QV_WP_FLOATING_LAYER_COMMAND(FloatingObjectBringInFrontOfTextCommand,
                             FloatingObjectTextLayerCommandBase, FloatingObjectBringInFrontOfText,
                             u"Arrange\\BringToFrontOfText.png", false)
QV_WP_FLOATING_LAYER_COMMAND(FloatingObjectSendBehindTextCommand,
                             FloatingObjectTextLayerCommandBase, FloatingObjectSendBehindText,
                             u"Arrange\\SendBehindText.png", true)
#undef QV_WP_FLOATING_LAYER_COMMAND

// The nine positions: both alignments, both position types relative to the margins.
class ChangeFloatingObjectAlignmentCommandBase : public FloatingObjectCommandBase {
 public:
  using FloatingObjectCommandBase::FloatingObjectCommandBase;
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition& start,
                                         const DocumentModelPosition& end,
                                         ICommandUIState& state) override;
  virtual RichTextShapeHorizontalAlignment HorizontalPositionAlignment() const = 0;
  virtual RichTextShapeVerticalAlignment VerticalPositionAlignment() const = 0;
  virtual RichTextShapeRelativeHorizontalPosition HorizontalPositionType() const {
    return RichTextShapeRelativeHorizontalPosition::Margin;
  }
  virtual RichTextShapeRelativeVerticalPosition VerticalPositionType() const {
    return RichTextShapeRelativeVerticalPosition::Margin;
  }
  bool FloatsInlinePicture() const override { return true; }
};

#define QV_WP_FLOATING_POSITION_COMMAND(Place, Image, Horizontal, Vertical)                   \
  class SetFloatingObject##Place##AlignmentCommand                                            \
      : public ChangeFloatingObjectAlignmentCommandBase {                                     \
   public:                                                                                    \
    using ChangeFloatingObjectAlignmentCommandBase::ChangeFloatingObjectAlignmentCommandBase; \
    QV_WP_COMMAND_CLASS(SetFloatingObject##Place##AlignmentCommand,                           \
                        SetFloatingObject##Place##Alignment,                                  \
                        u"sqeRichTextCommandSetFloatingObject" #Place "AlignmentMenuCaption", \
                        u"sqeRichTextCommandSetFloatingObject" #Place "AlignmentDescription", \
                        u"Arrange\\WithTextWrapping_" Image ".png")                           \
    RichTextShapeHorizontalAlignment HorizontalPositionAlignment() const override {           \
      return RichTextShapeHorizontalAlignment::Horizontal;                                    \
    }                                                                                         \
    RichTextShapeVerticalAlignment VerticalPositionAlignment() const override {               \
      return RichTextShapeVerticalAlignment::Vertical;                                        \
    }                                                                                         \
  };
QV_WP_FLOATING_POSITION_COMMAND(TopLeft, "TopLeft", Left, Top)
QV_WP_FLOATING_POSITION_COMMAND(TopCenter, "TopCenter", Center, Top)
QV_WP_FLOATING_POSITION_COMMAND(TopRight, "TopRight", Right, Top)
QV_WP_FLOATING_POSITION_COMMAND(MiddleLeft, "CenterLeft", Left, Center)
QV_WP_FLOATING_POSITION_COMMAND(MiddleCenter, "CenterCenter", Center, Center)
QV_WP_FLOATING_POSITION_COMMAND(MiddleRight, "CenterRight", Right, Center)
QV_WP_FLOATING_POSITION_COMMAND(BottomLeft, "BottomLeft", Left, Bottom)
QV_WP_FLOATING_POSITION_COMMAND(BottomCenter, "BottomCenter", Center, Bottom)
QV_WP_FLOATING_POSITION_COMMAND(BottomRight, "BottomRight", Right, Bottom)
#undef QV_WP_FLOATING_POSITION_COMMAND

// Stacking: the object selected when the command was made, found by identity among the
// story's objects (sorted by z-order) when it runs; an object gone meanwhile is not found
// (index -1) and nothing changes.
class FloatingObjectZOrderCommandBase : public FloatingObjectCommandBase {
 public:
  explicit FloatingObjectZOrderCommandBase(IRichTextControl* control);
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition& start,
                                         const DocumentModelPosition& end,
                                         ICommandUIState& state) override;
  virtual void ChangeZOrder(const std::vector<IZOrderedObject*>& objects, int32_t index) = 0;

 private:
  // Compared by address only: never read, as the object may be gone.
  const FloatingObjectProperties* floatingObjectProperties_ = nullptr;
};

#define QV_WP_FLOATING_ZORDER_COMMAND(Name, Image)                                           \
  class Name##Command : public FloatingObjectZOrderCommandBase {                             \
   public:                                                                                   \
    using FloatingObjectZOrderCommandBase::FloatingObjectZOrderCommandBase;                  \
    QV_WP_COMMAND_CLASS(Name##Command, Name, u"sqeRichTextCommand" #Name "MenuCaption",      \
                        u"sqeRichTextCommand" #Name "Description", Image)                    \
    void ChangeZOrder(const std::vector<IZOrderedObject*>& objects, int32_t index) override; \
  };
QV_WP_FLOATING_ZORDER_COMMAND(FloatingObjectBringForward, u"Arrange\\BringForward.png")
QV_WP_FLOATING_ZORDER_COMMAND(FloatingObjectBringToFront, u"Arrange\\BringToFront.png")
QV_WP_FLOATING_ZORDER_COMMAND(FloatingObjectSendBackward, u"Arrange\\SendBackward.png")
QV_WP_FLOATING_ZORDER_COMMAND(FloatingObjectSendToBack, u"Arrange\\SendToBack.png")
#undef QV_WP_FLOATING_ZORDER_COMMAND

// Fill, outline colour and outline width: the value comes from the UI state, which must
// carry one (else "An internal error occurred"); the state shows the selected object's.
template <typename T>
class ChangeFloatingObjectShapeValueCommandBase
    : public ChangeFloatingObjectPropertyCommandBase<T> {
 public:
  using ChangeFloatingObjectPropertyCommandBase<T>::ChangeFloatingObjectPropertyCommandBase;
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override {
    return std::make_shared<DefaultValueBasedCommandUIState<T>>();
  }
  void UpdateUIStateCore(ICommandUIState& state) override {
    FloatingObjectCommandBase::UpdateUIStateCore(state);
    if (IValueBasedCommandUIState<T>* value = AsValueBasedState<T>(state)) {
      T current{};
      this->GetCurrentPropertyValue(current);
      value->SetValue(current);
    }
  }
  std::unique_ptr<FloatingObjectRunPropertyModifier<T>> CreateModifier(
      ICommandUIState& state) override;
  virtual std::unique_ptr<FloatingObjectRunPropertyModifier<T>> CreateValueModifier(T value) = 0;
};

#define QV_WP_FLOATING_SHAPE_COMMAND(ClassName, Name, Resource, Image, Type, Modifier)  \
  class ClassName : public ChangeFloatingObjectShapeValueCommandBase<Type> {            \
   public:                                                                              \
    using ChangeFloatingObjectShapeValueCommandBase<                                    \
        Type>::ChangeFloatingObjectShapeValueCommandBase;                               \
    QV_WP_COMMAND_CLASS(ClassName, Name, u"sqeRichTextCommand" #Resource "MenuCaption", \
                        u"sqeRichTextCommand" #Resource "Description", Image)           \
    std::unique_ptr<FloatingObjectRunPropertyModifier<Type>> CreateValueModifier(       \
        Type value) override {                                                          \
      return std::make_unique<Modifier>(value);                                         \
    }                                                                                   \
  };
QV_WP_FLOATING_SHAPE_COMMAND(ChangeFloatingObjectFillColorCommand, ChangeFloatingObjectFillColor,
                             ChangeFloatingObjectFillColor,
                             u"RichText\\FloatingObjectFillColor.png", AlphaColor,
                             FloatingObjectRunFillColorModifier)
QV_WP_FLOATING_SHAPE_COMMAND(ChangeFloatingObjectOutlineColorCommand,
                             ChangeFloatingObjectOutlineColor, ChangeFloatingObjectOutlineColor,
                             u"RichText\\FloatingObjectOutlineColor.png", AlphaColor,
                             FloatingObjectRunOutlineColorModifier)
QV_WP_FLOATING_SHAPE_COMMAND(ChangeFloatingObjectOutlineWidthCommand,
                             ChangeFloatingObjectOutlineWeight, ChangeFloatingObjectOutlineWidth,
                             {}, int32_t, FloatingObjectRunOutlineWidthAndColorModifier)
#undef QV_WP_FLOATING_SHAPE_COMMAND

// The ribbon's drop-down entries: running them does nothing. Enabled for an editable
// control with one anchor character selected (the selection's start as made), the wrapping
// and position entries also with an inline picture selected; the menu variants are visible
// only when enabled.
class FloatingObjectPlaceholderCommandBase : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  void ExecuteCore() override {}
  void UpdateUIStateCore(ICommandUIState& state) override;
};

class FloatingObjectMenuPlaceholderCommandBase : public FloatingObjectPlaceholderCommandBase {
 public:
  using FloatingObjectPlaceholderCommandBase::FloatingObjectPlaceholderCommandBase;
  void UpdateUIStateCore(ICommandUIState& state) override;
};

#define QV_WP_FLOATING_PLACEHOLDER_COMMAND(ClassName, Base, Name)                   \
  class ClassName : public Base {                                                   \
   public:                                                                          \
    using Base::Base;                                                               \
    QV_WP_COMMAND_CLASS(ClassName, Name, u"sqeRichTextCommand" #Name "MenuCaption", \
                        u"sqeRichTextCommand" #Name "Description", {})              \
  };
QV_WP_FLOATING_PLACEHOLDER_COMMAND(ChangeFloatingObjectTextWrapTypeCommand,
                                   FloatingObjectPlaceholderCommandBase,
                                   ChangeFloatingObjectTextWrapType)
QV_WP_FLOATING_PLACEHOLDER_COMMAND(ChangeFloatingObjectAlignmentCommand,
                                   FloatingObjectPlaceholderCommandBase,
                                   ChangeFloatingObjectAlignment)
QV_WP_FLOATING_PLACEHOLDER_COMMAND(FloatingObjectBringForwardPlaceholderCommand,
                                   FloatingObjectPlaceholderCommandBase,
                                   FloatingObjectBringForwardPlaceholder)
QV_WP_FLOATING_PLACEHOLDER_COMMAND(FloatingObjectSendBackwardPlaceholderCommand,
                                   FloatingObjectPlaceholderCommandBase,
                                   FloatingObjectSendBackwardPlaceholder)
QV_WP_FLOATING_PLACEHOLDER_COMMAND(ChangeFloatingObjectTextWrapTypeMenuCommand,
                                   FloatingObjectMenuPlaceholderCommandBase,
                                   ChangeFloatingObjectTextWrapType)
QV_WP_FLOATING_PLACEHOLDER_COMMAND(FloatingObjectBringForwardMenuCommand,
                                   FloatingObjectMenuPlaceholderCommandBase,
                                   FloatingObjectBringForwardPlaceholder)
QV_WP_FLOATING_PLACEHOLDER_COMMAND(FloatingObjectSendBackwardMenuCommand,
                                   FloatingObjectMenuPlaceholderCommandBase,
                                   FloatingObjectSendBackwardPlaceholder)
#undef QV_WP_FLOATING_PLACEHOLDER_COMMAND

// The floating-object commands of the table (the placeholders, not their menu variants).
void RegisterFloatingObjectCommands(CommandTable& table);

}  // namespace qv::wp
