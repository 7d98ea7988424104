// The bases of every options object of the engine: option identifiers, change reports
// batched between BeginUpdate and EndUpdate through one multicast event, the document
// capabilities, formatting-mark visibility and the field-update-on-load options.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>

#include "core/event.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

// The identifiers of option changes (the ordinal is the position).
enum class RichTextOptionsAction : uint8_t {
  AllCaps,
  AllowAlternateStyleNames,
  AllowCopy,
  AllowCreateNew,
  AllowCut,
  AllowDrag,
  AllowDrop,
  AllowHtml,
  AllowNameResolution,
  AllowNonLinkedListDefinitions,
  AllowOfficeScrolling,
  AllowOpen,
  AllowPaste,
  AllowPlainText,
  AllowPrinting,
  AllowRtf,
  AllowSave,
  AllowSaveAs,
  AllowShowPopupMenu,
  AllowTablesToExtendIntoMargins,
  AllowTouch,
  AllowZooming,
  AlternateImageFolder,
  AsyncImageLoading,
  AuthenticationEMail,
  AuthenticationGroup,
  AuthenticationPassword,
  AuthenticationUserName,
  AutoDetectDocumentCulture,
  AutoDetectEncoding,
  BackColor,
  BackColorExportMode,
  BookmarkColor,
  Bookmarks,
  BookmarkVisibility,
  Bulleted,
  CharacterFormatting,
  CharacterStyle,
  CssPropertiesExportType,
  CurrentFileName,
  CurrentFormat,
  DataSource,
  Date,
  DefaultCharacterPropertiesExportToCss,
  DefaultFileName,
  DefaultFormat,
  DefaultTableCellMargin,
  DefaultTableCellSpacing,
  DetectUrls,
  DuplicateObjectAsMetafile,
  EmbedImages,
  EnablePageBackgroundOnPrint,
  Encoding,
  EndNoteNamePrefix,
  EndNoteNumberStringFormat,
  EndNotes,
  EndNoteSeparator,
  ExportBulletsAndNumbering,
  ExportFinalParagraphMark,
  ExportHiddenText,
  ExportImageSize,
  ExportRootTag,
  ExportToClipboard,
  ExternalResourceTimeout,
  FallbackFormat,
  FieldCodeEndMarker,
  FieldCodeStartMarker,
  FieldResultEndMarker,
  Fields,
  FloatingObjects,
  FontBold,
  FontItalic,
  FontName,
  FontSize,
  FontSource,
  FontStrikeout,
  FontUnderline,
  FontUnit,
  FootNoteNamePrefix,
  FootNoteNumberStringFormat,
  FootNotes,
  FootNoteSeparator,
  ForeColor,
  ForeColorSource,
  GridLines,
  HeadersFooters,
  Hidden,
  HiddenText,
  HighlightColor,
  HighlightMode,
  HtmlNumberingListExportFormat,
  Hyperlinks,
  IgnoreDeletedText,
  IgnoreFloatProperty,
  IgnoreInsertedText,
  IgnoreMetaCharset,
  IgnoreNoProof,
  IgnoreParagraphOutlineLevel,
  IgnoreParseErrors,
  InlinePictures,
  InsertOptions,
  KeepBookmarksForRemovedRanges,
  KeepExternalImageSize,
  KeepLastParagraph,
  KeepPermissionsForRemovedRanges,
  LimitBookmarkNameTo40Chars,
  LimitFontNameTo31Chars,
  LimitStyleNameTo253Chars,
  ListExportFormat,
  MaintainDocumentSectionSettings,
  MatchHorizontalTableIndentsToTextEdge,
  MaxZoomFactor,
  MergeParagraphsContent,
  MergeUseFirstParagraphStyle,
  MinZoomFactor,
  ModifierKeys,
  MultiLevel,
  OverrideImageResolution,
  OvertypeAllowed,
  PageBreakInsertMode,
  ParagraphFormatting,
  ParagraphFrames,
  ParagraphMark,
  Paragraphs,
  ParagraphStyle,
  ParagraphTabs,
  PasteLineBreakSubstitution,
  PasteSingleCellAsText,
  RangePermissionsBracketsColor,
  RangePermissionsColor,
  RangePermissionsHighlightBracketsColor,
  RangePermissionsHighlightColor,
  RangePermissionsVisibility,
  RegExResultMaxGuaranteedLength,
  ReplaceSpaceWithNonBreakingSpaceInsidePre,
  Script,
  Sections,
  Separator,
  ShowHiddenText,
  ShowLeftIndent,
  ShowRightIndent,
  ShowTabs,
  ShowToolTip,
  Simple,
  Space,
  StrikeoutColor,
  StrikeoutWordsOnly,
  TabCharacter,
  TableCellStyle,
  Tables,
  TableStyle,
  TabMarker,
  TabSymbol,
  ThrowExceptionOnInvalidFormatSwitch,
  Time,
  UnderlineColor,
  UnderlineTocHyperlinks,
  UnderlineWordsOnly,
  Undo,
  UpdateDocVariablesBeforeCopy,
  UpdateDocVariablesBeforePrint,
  UpdateFieldsOnPaste,
  UriExportType,
  UseCurrentCultureForDateTimeFormatting,
  UseFontSubstitution,
  UseHtml5,
  ViewMergedData,
  Visibility,
  WrapContentInGroup,
};

inline constexpr int kRichTextOptionsActionCount = 169;

// A set of option identifiers: bit n is identifier n.
class RichTextOptionsActions {
 public:
  RichTextOptionsActions() = default;
  RichTextOptionsActions(std::initializer_list<RichTextOptionsAction> actions) {
    for (const auto a : actions) Include(a);
  }
  bool Empty() const { return bits_.none(); }
  bool Contains(RichTextOptionsAction a) const { return bits_.test(static_cast<size_t>(a)); }
  void Include(RichTextOptionsAction a) { bits_.set(static_cast<size_t>(a)); }
  void Clear() { bits_.reset(); }
  size_t Count() const { return bits_.count(); }
  RichTextOptionsActions& operator+=(const RichTextOptionsActions& other) {
    bits_ |= other.bits_;
    return *this;
  }
  bool operator==(const RichTextOptionsActions&) const = default;

 private:
  std::bitset<kRichTextOptionsActionCount> bits_;
};

// The change report of an options object: a copy of the reported set.
class RichTextNotificationOptionsChangedArgs : public OptionChangedEventArgs {
 public:
  explicit RichTextNotificationOptionsChangedArgs(const RichTextOptionsActions& actions)
      : actions_(actions) {}
  const RichTextOptionsActions& Actions() const { return actions_; }

 private:
  RichTextOptionsActions actions_;
};

using RichTextNotificationOptionsChangedEvent =
    core::Event<void*, RichTextNotificationOptionsChangedArgs&>;

// Every options object. A property setter stores a different value and reports its
// identifier; inside BeginUpdate/EndUpdate the reports are collected and raised once,
// as one set, when the outermost EndUpdate closes. CancelUpdate keeps what was
// collected for the next report. Reset raises at most one event.
//
// A C++ constructor cannot reach the descendants' overrides: each class starts with
// its fields at the values its DoReset sets, creates its nested options in its own
// constructor, and no event is raised at creation.
class RichTextNotificationOptions {
 public:
  RichTextNotificationOptions() = default;
  RichTextNotificationOptions(const RichTextNotificationOptions&) = delete;
  RichTextNotificationOptions& operator=(const RichTextNotificationOptions&) = delete;
  virtual ~RichTextNotificationOptions() = default;

  // A null source resets the options; the base copies nothing from another object.
  virtual void Assign(const RichTextNotificationOptions* source);
  void BeginUpdate() { ++lockCount_; }
  void EndUpdate();
  void CancelUpdate() { --lockCount_; }
  void Reset();
  bool IsLocked() const { return lockCount_ > 0; }
  const RichTextOptionsActions& Changes() const { return changes_; }

  RichTextNotificationOptionsChangedEvent Changed;

 protected:
  virtual void CreateInnerOptions() {}
  // Handler for nested options: passes their changes on.
  virtual void OnInnerOptionsChanged(void* sender, RichTextNotificationOptionsChangedArgs& args);
  virtual void SubscribeInnerOptions() {}
  virtual void DoChanged(const RichTextOptionsActions& actions);
  void DoChanged(RichTextOptionsAction action) { DoChanged(RichTextOptionsActions{action}); }
  virtual void DoReset() {}
  // CreateInnerOptions, then SubscribeInnerOptions.
  void Initialize();

  // Stores a different value and reports `action`.
  template <typename V>
  void SetOption(V& field, const V& value, RichTextOptionsAction action) {
    if (field == value) return;
    field = value;
    DoChanged(action);
  }
  // Runs `body` inside one update bracket, closed also when it throws.
  template <typename F>
  void InUpdate(F&& body) {
    BeginUpdate();
    try {
      body();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }

 private:
  RichTextOptionsActions changes_;
  int32_t lockCount_ = 0;
};

enum class DocumentCapability : uint8_t { Default, Disabled, Enabled, Hidden };

// Allowed when Default or Enabled.
constexpr bool IsCapabilityAllowed(DocumentCapability c) {
  return c == DocumentCapability::Default || c == DocumentCapability::Enabled;
}

// Which features a document allows. This class answers Paragraphs and Undo from its
// fields and refuses the other nineteen; descendants answer from their own fields.
class CustomDocumentCapabilitiesOptions : public RichTextNotificationOptions {
 public:
  DocumentCapability Paragraphs() const { return paragraphs_; }
  void SetParagraphs(DocumentCapability value) {
    SetOption(paragraphs_, value, RichTextOptionsAction::Paragraphs);
  }
  DocumentCapability Undo() const { return undo_; }
  void SetUndo(DocumentCapability value) { SetOption(undo_, value, RichTextOptionsAction::Undo); }

  // Copies the capabilities of another capabilities object inside one bracket.
  void Assign(const RichTextNotificationOptions* source) override;

  virtual bool BookmarksAllowed() const { return false; }
  virtual bool CharacterFormattingAllowed() const { return false; }
  virtual bool CharacterStyleAllowed() const { return false; }
  virtual bool EndNotesAllowed() const { return false; }
  virtual bool FieldsAllowed() const { return false; }
  virtual bool FloatingObjectsAllowed() const { return false; }
  virtual bool FootNotesAllowed() const { return false; }
  virtual bool HeadersFootersAllowed() const { return false; }
  virtual bool HyperlinksAllowed() const { return false; }
  virtual bool InlinePicturesAllowed() const { return false; }
  virtual bool ParagraphFormattingAllowed() const { return false; }
  virtual bool ParagraphsAllowed() const { return IsCapabilityAllowed(paragraphs_); }
  virtual bool ParagraphFramesAllowed() const { return false; }
  virtual bool ParagraphStyleAllowed() const { return false; }
  virtual bool ParagraphTabsAllowed() const { return false; }
  virtual bool SectionsAllowed() const { return false; }
  virtual bool TableCellStyleAllowed() const { return false; }
  virtual bool TablesAllowed() const { return false; }
  virtual bool TableStyleAllowed() const { return false; }
  virtual bool TabSymbolAllowed() const { return false; }
  virtual bool UndoAllowed() const { return IsCapabilityAllowed(undo_); }

 protected:
  void DoReset() override;

 private:
  DocumentCapability paragraphs_ = DocumentCapability::Default;
  DocumentCapability undo_ = DocumentCapability::Default;
};

// The capabilities of the simple document model.
class SimpleDocumentCapabilitiesOptions : public CustomDocumentCapabilitiesOptions {
 public:
  DocumentCapability CharacterFormatting() const { return characterFormatting_; }
  void SetCharacterFormatting(DocumentCapability value) {
    SetOption(characterFormatting_, value, RichTextOptionsAction::CharacterFormatting);
  }
  DocumentCapability Hyperlinks() const { return hyperlinks_; }
  void SetHyperlinks(DocumentCapability value) {
    SetOption(hyperlinks_, value, RichTextOptionsAction::Hyperlinks);
  }
  DocumentCapability InlinePictures() const { return inlinePictures_; }
  void SetInlinePictures(DocumentCapability value) {
    SetOption(inlinePictures_, value, RichTextOptionsAction::InlinePictures);
  }
  DocumentCapability ParagraphFormatting() const { return paragraphFormatting_; }
  void SetParagraphFormatting(DocumentCapability value) {
    SetOption(paragraphFormatting_, value, RichTextOptionsAction::ParagraphFormatting);
  }

  void Assign(const RichTextNotificationOptions* source) override;

  bool CharacterFormattingAllowed() const override {
    return IsCapabilityAllowed(characterFormatting_);
  }
  bool HyperlinksAllowed() const override { return IsCapabilityAllowed(hyperlinks_); }
  bool InlinePicturesAllowed() const override { return IsCapabilityAllowed(inlinePictures_); }
  bool ParagraphFormattingAllowed() const override {
    return IsCapabilityAllowed(paragraphFormatting_);
  }

 protected:
  void DoReset() override;

 private:
  DocumentCapability characterFormatting_ = DocumentCapability::Default;
  DocumentCapability hyperlinks_ = DocumentCapability::Default;
  DocumentCapability inlinePictures_ = DocumentCapability::Default;
  DocumentCapability paragraphFormatting_ = DocumentCapability::Default;
};

enum class RichTextFormattingMarkVisibility : uint8_t { Auto, Visible, Hidden };

// Which formatting marks the simple model shows.
class SimpleFormattingMarkVisibilityOptions : public RichTextNotificationOptions {
 public:
  RichTextFormattingMarkVisibility ParagraphMark() const { return paragraphMark_; }
  void SetParagraphMark(RichTextFormattingMarkVisibility value) {
    SetOption(paragraphMark_, value, RichTextOptionsAction::ParagraphMark);
  }
  RichTextFormattingMarkVisibility Space() const { return space_; }
  void SetSpace(RichTextFormattingMarkVisibility value) {
    SetOption(space_, value, RichTextOptionsAction::Space);
  }
  RichTextFormattingMarkVisibility HiddenText() const { return hiddenText_; }
  void SetHiddenText(RichTextFormattingMarkVisibility value) {
    SetOption(hiddenText_, value, RichTextOptionsAction::HiddenText);
  }
  bool ShowHiddenText() const { return showHiddenText_; }
  void SetShowHiddenText(bool value) {
    SetOption(showHiddenText_, value, RichTextOptionsAction::ShowHiddenText);
  }

 protected:
  void DoReset() override;

 private:
  RichTextFormattingMarkVisibility paragraphMark_ = RichTextFormattingMarkVisibility::Auto;
  RichTextFormattingMarkVisibility space_ = RichTextFormattingMarkVisibility::Auto;
  RichTextFormattingMarkVisibility hiddenText_ = RichTextFormattingMarkVisibility::Auto;
  bool showHiddenText_ = false;
};

// Why fields are updated: a load, a copy, an ordinary update, a paste of HTML, or a copy
// made for export.
enum class UpdateFieldOperationType : uint8_t {
  Load,
  Copy,
  Normal,
  PasteFromIE,
  CreateModelForExport
};

// Whether DATE and TIME fields are updated when a document is loaded.
class FieldUpdateOnLoadOptions {
 public:
  FieldUpdateOnLoadOptions(bool updateDateField, bool updateTimeField)
      : updateDateField_(updateDateField), updateTimeField_(updateTimeField) {}
  bool UpdateDateField() const { return updateDateField_; }
  bool UpdateTimeField() const { return updateTimeField_; }

 private:
  bool updateDateField_;
  bool updateTimeField_;
};

}  // namespace qv::wp
