// The events through which the engine tells its hosts about pages laid out, layout
// invalidation, hyperlink clicks, shortcut keys, document variables to compute and the
// stages of a mail merge; their arguments; and the enumerations the engine's options
// share. An argument object is made by the raiser, passed to every listener and freed
// by the raiser after the call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/variant.h"
#include "wordprocessor/model/base/command_id.h"
#include "wordprocessor/model/base/document_container.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

// The modifier keys and mouse buttons held with a key.
struct ShiftState {
  enum Flag : uint16_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
  };
  uint16_t Value = 0;
  bool Contains(Flag flag) const { return (Value & flag) != 0; }
  bool operator==(const ShiftState&) const = default;
};

class PageFormattedEventArgs : public EventArgs {
 public:
  explicit PageFormattedEventArgs(int32_t pageIndex) : pageIndex_(pageIndex) {}
  int32_t PageIndex() const { return pageIndex_; }

 private:
  int32_t pageIndex_;
};

// The layout from a page on is no longer valid.
class DocumentLayoutInvalidatedEventArgs : public PageFormattedEventArgs {
 public:
  using PageFormattedEventArgs::PageFormattedEventArgs;
};

// The command bound to the pressed key; a listener may refuse it or handle it itself.
class RichTextShortCutEventArgs : public EventArgs {
 public:
  RichTextShortCutEventArgs(RichTextCommandId command, uint16_t keyData, bool altGr,
                            ShiftState shift)
      : altGr_(altGr), command_(command), keyData_(keyData), shift_(shift) {}
  bool Allow() const { return allow_; }
  void SetAllow(bool value) { allow_ = value; }
  bool AltGr() const { return altGr_; }
  RichTextCommandId Command() const { return command_; }
  uint16_t KeyData() const { return keyData_; }
  bool Handled() const { return handled_; }
  void SetHandled(bool value) { handled_ = value; }
  ShiftState Shift() const { return shift_; }
  void SetShift(ShiftState value) { shift_ = value; }

 private:
  bool allow_ = true;
  bool altGr_;
  RichTextCommandId command_;
  uint16_t keyData_;
  bool handled_ = false;
  ShiftState shift_;
};

// A click on a hyperlink with the modifier keys as a shortcut value (Shift 0x2000,
// Control 0x4000, Alt 0x8000).
class RichTextHyperlinkClickEventArgs : public EventArgs {
 public:
  RichTextHyperlinkClickEventArgs(std::shared_ptr<IRichTextHyperlink> hyperlink,
                                  uint16_t modifierKeys)
      : hyperlink_(std::move(hyperlink)), modifierKeys_(modifierKeys) {}
  bool Handled() const { return handled_; }
  void SetHandled(bool value) { handled_ = value; }
  const std::shared_ptr<IRichTextHyperlink>& Hyperlink() const { return hyperlink_; }
  uint16_t ModifierKeys() const { return modifierKeys_; }
  bool Shift() const { return (modifierKeys_ & 0x2000) != 0; }
  bool Control() const { return (modifierKeys_ & 0x4000) != 0; }
  bool Alt() const { return (modifierKeys_ & 0x8000) != 0; }

 private:
  bool handled_ = false;
  std::shared_ptr<IRichTextHyperlink> hyperlink_;
  uint16_t modifierKeys_;
};

// The merge-field names offered to the host, which may change the list.
class CustomizeMergeFieldsEventArgs : public EventArgs {
 public:
  explicit CustomizeMergeFieldsEventArgs(MergeFieldNameList mergeFieldsNames)
      : mergeFieldsNames_(std::move(mergeFieldsNames)) {}
  const MergeFieldNameList& MergeFieldsNames() const { return mergeFieldsNames_; }
  void SetMergeFieldsNames(MergeFieldNameList value) { mergeFieldsNames_ = std::move(value); }

 private:
  MergeFieldNameList mergeFieldsNames_;
};

// Base of the mail-merge start and finish arguments. Document() makes a container over
// the target model on first read (at most once until Clear) and hands out its document;
// the model stays with its owner, and the document must not be used after the raise.
class MailMergeCustomEventArgs : public CancelEventArgs {
 public:
  MailMergeCustomEventArgs(IInnerRichTextDocumentContainerOwner* documentServerOwner,
                           CustomDocumentModel* targetDocumentModel)
      : documentServerOwner_(documentServerOwner), targetDocumentModel_(targetDocumentModel) {}
  ~MailMergeCustomEventArgs() override { Clear(); }

  const core::String& OperationDescription() const { return operationDescription_; }
  void SetOperationDescription(const core::String& value) { operationDescription_ = value; }
  // Null without a target model.
  std::shared_ptr<IRichTextDocument> Document();
  // Releases the container made for Document().
  virtual void Clear();

  // Asks the owner for a container over an existing model (null without an owner or a
  // model).
  static std::shared_ptr<IRichTextDocumentContainer> CreateDocumentServerForExistingDocumentModel(
      IInnerRichTextDocumentContainerOwner* owner, CustomDocumentModel* documentModel);

 private:
  IInnerRichTextDocumentContainerOwner* documentServerOwner_;
  CustomDocumentModel* targetDocumentModel_;
  std::shared_ptr<IRichTextDocumentContainer> targetServer_;
  core::String operationDescription_;
};

class MailMergeStartedEventArgs : public MailMergeCustomEventArgs {
 public:
  using MailMergeCustomEventArgs::MailMergeCustomEventArgs;
};

class MailMergeFinishedEventArgs : public MailMergeCustomEventArgs {
 public:
  using MailMergeCustomEventArgs::MailMergeCustomEventArgs;
};

// The listener supplies the document that receives the merge.
class MailMergeGetTargetDocumentEventArgs : public EventArgs {
 public:
  const std::shared_ptr<IRichTextDocument>& TargetDocument() const { return targetDocument_; }
  void SetTargetDocument(std::shared_ptr<IRichTextDocument> value) {
    targetDocument_ = std::move(value);
  }

 private:
  std::shared_ptr<IRichTextDocument> targetDocument_;
};

// Base of the per-record arguments: the target document and the current record's
// document, each made lazily through its own container.
class MailMergeRecordCustomEventArgs : public CancelEventArgs {
 public:
  MailMergeRecordCustomEventArgs(IInnerRichTextDocumentContainerOwner* documentServerOwner,
                                 CustomDocumentModel* targetDocumentModel,
                                 CustomDocumentModel* recordDocumentModel)
      : documentServerOwner_(documentServerOwner),
        targetDocumentModel_(targetDocumentModel),
        recordDocumentModel_(recordDocumentModel) {}
  ~MailMergeRecordCustomEventArgs() override { Clear(); }

  std::shared_ptr<IRichTextDocument> Document();
  std::shared_ptr<IRichTextDocument> RecordDocument();
  // Releases both containers.
  virtual void Clear();

 private:
  IInnerRichTextDocumentContainerOwner* documentServerOwner_;
  CustomDocumentModel* targetDocumentModel_;
  CustomDocumentModel* recordDocumentModel_;
  std::shared_ptr<IRichTextDocumentContainer> targetServer_;
  std::shared_ptr<IRichTextDocumentContainer> recordServer_;
};

class MailMergeRecordStartedEventArgs : public MailMergeRecordCustomEventArgs {
 public:
  using MailMergeRecordCustomEventArgs::MailMergeRecordCustomEventArgs;
};

class MailMergeRecordFinishedEventArgs : public MailMergeRecordCustomEventArgs {
 public:
  using MailMergeRecordCustomEventArgs::MailMergeRecordCustomEventArgs;
};

// A DOCVARIABLE field asks the host for the value of a document variable.
class CalculateDocumentVariableEventArgs : public EventArgs {
 public:
  // `arguments` stays the caller's; listeners only read it.
  CalculateDocumentVariableEventArgs(core::String variableName, const ArgumentList* arguments)
      : variableName_(std::move(variableName)), arguments_(arguments) {}
  ~CalculateDocumentVariableEventArgs() override { value_.Clear(); }

  const core::String& VariableName() const { return variableName_; }
  const ArgumentList* Arguments() const { return arguments_; }
  const core::Variant& Value() const { return value_; }
  void SetValue(core::Variant value) { value_ = std::move(value); }
  bool Handled() const { return handled_; }
  void SetHandled(bool value) { handled_ = value; }
  bool KeepLastParagraph() const { return keepLastParagraph_; }
  void SetKeepLastParagraph(bool value) { keepLastParagraph_ = value; }

 private:
  core::String variableName_;
  const ArgumentList* arguments_;
  core::Variant value_;
  bool handled_ = false;
  bool keepLastParagraph_ = false;
};

// The event types. The shortcut and close-query events have one listener; the others
// are multicast.
using PageFormattedEvent = core::Event<void*, PageFormattedEventArgs&>;
using DocumentLayoutInvalidatedEvent = core::Event<void*, DocumentLayoutInvalidatedEventArgs&>;
using RichTextShortCutEvent = std::function<void(void*, RichTextShortCutEventArgs&)>;
using RichTextHyperlinkClickEvent = core::Event<void*, RichTextHyperlinkClickEventArgs&>;
using CloseQueryEvent = std::function<void(void*, bool& canClose)>;
using CustomizeMergeFieldsEvent = core::Event<void*, CustomizeMergeFieldsEventArgs&>;
using MailMergeStartedEvent = core::Event<void*, MailMergeStartedEventArgs&>;
using MailMergeFinishedEvent = core::Event<void*, MailMergeFinishedEventArgs&>;
using MailMergeGetTargetDocumentEvent = core::Event<void*, MailMergeGetTargetDocumentEventArgs&>;
using MailMergeRecordStartedEvent = core::Event<void*, MailMergeRecordStartedEventArgs&>;
using MailMergeRecordFinishedEvent = core::Event<void*, MailMergeRecordFinishedEventArgs&>;
using CalculateDocumentVariableEvent = core::Event<void*, CalculateDocumentVariableEventArgs&>;

// Enumerations of the engine's options.
enum class RichTextAutoSizeMode : uint8_t { None, Horizontal, Vertical, Both };
enum class RichTextViewType : uint8_t { Simple, Draft, PrintLayout };
enum class RichTextBaseValueSource : uint8_t { Auto, Document, Control };
enum class PageBreakInsertMode : uint8_t { NewLine, CurrentLine };
enum class LineBreakSubstitute : uint8_t { None, Paragraph, Space };
enum class FieldsHighlightMode : uint8_t { Auto, Never, Always };
enum class RichTextTableGridLinesVisibility : uint8_t { Auto, Visible, Hidden };
enum class RichTextBookmarkVisibility : uint8_t { Auto, Visible, Hidden };
enum class CalculationModeType : uint8_t { Automatic, Manual };
enum class RichTextRulerVisibility : uint8_t { Auto, Visible, Hidden };
enum class RichTextScrollbarVisibility : uint8_t { Auto, Visible, Hidden };

}  // namespace qv::wp
