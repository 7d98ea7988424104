// What a user of the word processor may do and how editing behaves: the full document
// capabilities with their numbering and character-formatting details, the editor's
// behaviour (clipboard, drag and drop, printing, saving, zoom limits), paragraph merging,
// pasting, clipboard formats and the full formatting-mark visibility.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/units/events.h"

namespace qv::wp {

// Which list kinds the numbering commands may create.
class NumberingOptions : public RichTextNotificationOptions {
 public:
  DocumentCapability Bulleted() const { return bulleted_; }
  void SetBulleted(DocumentCapability value) {
    SetOption(bulleted_, value, RichTextOptionsAction::Bulleted);
  }
  DocumentCapability Simple() const { return simple_; }
  void SetSimple(DocumentCapability value) {
    SetOption(simple_, value, RichTextOptionsAction::Simple);
  }
  DocumentCapability MultiLevel() const { return multiLevel_; }
  void SetMultiLevel(DocumentCapability value) {
    SetOption(multiLevel_, value, RichTextOptionsAction::MultiLevel);
  }

  bool BulletedAllowed() const { return IsCapabilityAllowed(bulleted_); }
  bool SimpleAllowed() const { return IsCapabilityAllowed(simple_); }
  bool MultiLevelAllowed() const { return IsCapabilityAllowed(multiLevel_); }

  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  // Writes the defaults without reports.
  void DoReset() override;

 private:
  DocumentCapability bulleted_ = DocumentCapability::Default;
  DocumentCapability simple_ = DocumentCapability::Default;
  DocumentCapability multiLevel_ = DocumentCapability::Default;
};

// One capability per character property that the formatting commands may change.
class CharacterFormattingDetailedOptions : public RichTextNotificationOptions {
 public:
#define QV_WP_DETAILED_CAPABILITY(Name, field)            \
  DocumentCapability Name() const {                       \
    return field;                                         \
  }                                                       \
  void Set##Name(DocumentCapability value) {              \
    SetOption(field, value, RichTextOptionsAction::Name); \
  }                                                       \
  bool Name##Allowed() const {                            \
    return IsCapabilityAllowed(field);                    \
  }
  QV_WP_DETAILED_CAPABILITY(AllCaps, allCaps_)
  QV_WP_DETAILED_CAPABILITY(BackColor, backColor_)
  QV_WP_DETAILED_CAPABILITY(FontBold, fontBold_)
  QV_WP_DETAILED_CAPABILITY(FontItalic, fontItalic_)
  QV_WP_DETAILED_CAPABILITY(FontName, fontName_)
  QV_WP_DETAILED_CAPABILITY(FontSize, fontSize_)
  QV_WP_DETAILED_CAPABILITY(FontStrikeout, fontStrikeout_)
  QV_WP_DETAILED_CAPABILITY(FontUnderline, fontUnderline_)
  QV_WP_DETAILED_CAPABILITY(ForeColor, foreColor_)
  QV_WP_DETAILED_CAPABILITY(Hidden, hidden_)
  QV_WP_DETAILED_CAPABILITY(Script, script_)
  QV_WP_DETAILED_CAPABILITY(StrikeoutColor, strikeoutColor_)
  QV_WP_DETAILED_CAPABILITY(StrikeoutWordsOnly, strikeoutWordsOnly_)
  QV_WP_DETAILED_CAPABILITY(UnderlineColor, underlineColor_)
  QV_WP_DETAILED_CAPABILITY(UnderlineWordsOnly, underlineWordsOnly_)
#undef QV_WP_DETAILED_CAPABILITY

  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  void DoReset() override;

 private:
  DocumentCapability allCaps_ = DocumentCapability::Default;
  DocumentCapability backColor_ = DocumentCapability::Default;
  DocumentCapability fontBold_ = DocumentCapability::Default;
  DocumentCapability fontItalic_ = DocumentCapability::Default;
  DocumentCapability fontName_ = DocumentCapability::Default;
  DocumentCapability fontSize_ = DocumentCapability::Default;
  DocumentCapability fontStrikeout_ = DocumentCapability::Default;
  DocumentCapability fontUnderline_ = DocumentCapability::Default;
  DocumentCapability foreColor_ = DocumentCapability::Default;
  DocumentCapability hidden_ = DocumentCapability::Default;
  DocumentCapability script_ = DocumentCapability::Default;
  DocumentCapability strikeoutColor_ = DocumentCapability::Default;
  DocumentCapability strikeoutWordsOnly_ = DocumentCapability::Default;
  DocumentCapability underlineColor_ = DocumentCapability::Default;
  DocumentCapability underlineWordsOnly_ = DocumentCapability::Default;
};

// The capabilities of the full document model. Owns its numbering and detailed
// character-formatting options and reports their changes as its own.
class DocumentCapabilitiesOptions : public SimpleDocumentCapabilitiesOptions {
 public:
  DocumentCapabilitiesOptions();
  ~DocumentCapabilitiesOptions() override;

#define QV_WP_DOCUMENT_CAPABILITY(Name, field)            \
  DocumentCapability Name() const {                       \
    return field;                                         \
  }                                                       \
  void Set##Name(DocumentCapability value) {              \
    SetOption(field, value, RichTextOptionsAction::Name); \
  }                                                       \
  bool Name##Allowed() const override {                   \
    return IsCapabilityAllowed(field);                    \
  }
  QV_WP_DOCUMENT_CAPABILITY(Bookmarks, bookmarks_)
  QV_WP_DOCUMENT_CAPABILITY(CharacterStyle, characterStyle_)
  QV_WP_DOCUMENT_CAPABILITY(EndNotes, endNotes_)
  QV_WP_DOCUMENT_CAPABILITY(Fields, fields_)
  QV_WP_DOCUMENT_CAPABILITY(FloatingObjects, floatingObjects_)
  QV_WP_DOCUMENT_CAPABILITY(FootNotes, footNotes_)
  QV_WP_DOCUMENT_CAPABILITY(HeadersFooters, headersFooters_)
  QV_WP_DOCUMENT_CAPABILITY(ParagraphFrames, paragraphFrames_)
  QV_WP_DOCUMENT_CAPABILITY(ParagraphStyle, paragraphStyle_)
  QV_WP_DOCUMENT_CAPABILITY(ParagraphTabs, paragraphTabs_)
  QV_WP_DOCUMENT_CAPABILITY(Sections, sections_)
  QV_WP_DOCUMENT_CAPABILITY(TableCellStyle, tableCellStyle_)
  QV_WP_DOCUMENT_CAPABILITY(Tables, tables_)
  QV_WP_DOCUMENT_CAPABILITY(TableStyle, tableStyle_)
  QV_WP_DOCUMENT_CAPABILITY(TabSymbol, tabSymbol_)
#undef QV_WP_DOCUMENT_CAPABILITY

  NumberingOptions& Numbering() const {
    return *numbering_;
  }
  // Copies the values of `value` into the owned object.
  void SetNumbering(const NumberingOptions& value) {
    numbering_->Assign(&value);
  }
  CharacterFormattingDetailedOptions& CharacterFormattingDetailed() const {
    return *characterFormattingDetailed_;
  }

  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  void CreateInnerOptions() override;
  void SubscribeInnerOptions() override;
  void DoReset() override;

 private:
  DocumentCapability bookmarks_ = DocumentCapability::Default;
  DocumentCapability characterStyle_ = DocumentCapability::Default;
  DocumentCapability endNotes_ = DocumentCapability::Default;
  DocumentCapability fields_ = DocumentCapability::Default;
  DocumentCapability floatingObjects_ = DocumentCapability::Default;
  DocumentCapability footNotes_ = DocumentCapability::Default;
  DocumentCapability headersFooters_ = DocumentCapability::Default;
  DocumentCapability paragraphFrames_ = DocumentCapability::Default;
  DocumentCapability paragraphStyle_ = DocumentCapability::Default;
  DocumentCapability paragraphTabs_ = DocumentCapability::Default;
  DocumentCapability sections_ = DocumentCapability::Default;
  DocumentCapability tableCellStyle_ = DocumentCapability::Default;
  DocumentCapability tables_ = DocumentCapability::Default;
  DocumentCapability tableStyle_ = DocumentCapability::Default;
  DocumentCapability tabSymbol_ = DocumentCapability::Default;
  std::unique_ptr<NumberingOptions> numbering_;
  std::unique_ptr<CharacterFormattingDetailedOptions> characterFormattingDetailed_;
};

// The editor's operations and editing behaviour.
class RichTextBehaviorOptions : public RichTextNotificationOptions {
 public:
  static constexpr float kMinZoomFactor = 0.1f;
  static constexpr float kMaxZoomFactor = 5.0f;

#define QV_WP_BEHAVIOR_CAPABILITY(Name, field)                   \
  DocumentCapability Name() const {                              \
    return field;                                                \
  }                                                              \
  void Set##Name(DocumentCapability value) {                     \
    SetOption(field, value, RichTextOptionsAction::Allow##Name); \
  }                                                              \
  bool Name##Allowed() const {                                   \
    return IsCapabilityAllowed(field);                           \
  }
  QV_WP_BEHAVIOR_CAPABILITY(Copy, copy_)
  QV_WP_BEHAVIOR_CAPABILITY(Paste, paste_)
  QV_WP_BEHAVIOR_CAPABILITY(Drag, drag_)
  QV_WP_BEHAVIOR_CAPABILITY(Drop, drop_)
  QV_WP_BEHAVIOR_CAPABILITY(Cut, cut_)
  QV_WP_BEHAVIOR_CAPABILITY(Printing, printing_)
  QV_WP_BEHAVIOR_CAPABILITY(Zooming, zooming_)
  QV_WP_BEHAVIOR_CAPABILITY(SaveAs, saveAs_)
  QV_WP_BEHAVIOR_CAPABILITY(Save, save_)
  QV_WP_BEHAVIOR_CAPABILITY(CreateNew, createNew_)
  QV_WP_BEHAVIOR_CAPABILITY(Open, open_)
  QV_WP_BEHAVIOR_CAPABILITY(ShowPopupMenu, showPopupMenu_)
  QV_WP_BEHAVIOR_CAPABILITY(OfficeScrolling, officeScrolling_)
  QV_WP_BEHAVIOR_CAPABILITY(Touch, touch_)
#undef QV_WP_BEHAVIOR_CAPABILITY

  bool PasteSingleCellAsText() const {
    return pasteSingleCellAsText_;
  }
  void SetPasteSingleCellAsText(bool value) {
    SetOption(pasteSingleCellAsText_, value, RichTextOptionsAction::PasteSingleCellAsText);
  }
  LineBreakSubstitute PasteLineBreakSubstitution() const {
    return pasteLineBreakSubstitution_;
  }
  void SetPasteLineBreakSubstitution(LineBreakSubstitute value) {
    SetOption(pasteLineBreakSubstitution_, value,
              RichTextOptionsAction::PasteLineBreakSubstitution);
  }
  float MinZoomFactor() const {
    return minZoomFactor_;
  }
  // Kept between 0.1 and the current maximum (a NaN gives the maximum).
  void SetMinZoomFactor(float value);
  float MaxZoomFactor() const {
    return maxZoomFactor_;
  }
  // Kept between the current minimum and 5 (a NaN gives the minimum).
  void SetMaxZoomFactor(float value);
  RichTextBaseValueSource FontSource() const {
    return fontSource_;
  }
  void SetFontSource(RichTextBaseValueSource value) {
    SetOption(fontSource_, value, RichTextOptionsAction::FontSource);
  }
  RichTextBaseValueSource ForeColorSource() const {
    return foreColorSource_;
  }
  void SetForeColorSource(RichTextBaseValueSource value) {
    SetOption(foreColorSource_, value, RichTextOptionsAction::ForeColorSource);
  }
  const core::String& TabMarker() const {
    return tabMarker_;
  }
  void SetTabMarker(const core::String& value) {
    SetOption(tabMarker_, value, RichTextOptionsAction::TabMarker);
  }
  bool UseFontSubstitution() const {
    return useFontSubstitution_;
  }
  void SetUseFontSubstitution(bool value) {
    SetOption(useFontSubstitution_, value, RichTextOptionsAction::UseFontSubstitution);
  }
  bool OvertypeAllowed() const {
    return overtypeAllowed_;
  }
  void SetOvertypeAllowed(bool value) {
    SetOption(overtypeAllowed_, value, RichTextOptionsAction::OvertypeAllowed);
  }
  PageBreakInsertMode GetPageBreakInsertMode() const {
    return pageBreakInsertMode_;
  }
  void SetPageBreakInsertMode(PageBreakInsertMode value) {
    SetOption(pageBreakInsertMode_, value, RichTextOptionsAction::PageBreakInsertMode);
  }

  // Persisted only when different from the defaults (zoom factors by tolerance).
  bool IsMinZoomFactorStored() const;
  bool IsMaxZoomFactorStored() const;
  bool IsTabMarkerStored() const {
    return tabMarker_ != u"\t";
  }

  // Copies every field but OfficeScrolling, Touch and PasteLineBreakSubstitution.
  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  // Leaves OfficeScrolling, Touch and PasteLineBreakSubstitution as they are.
  void DoReset() override;

 private:
  DocumentCapability copy_ = DocumentCapability::Default;
  DocumentCapability paste_ = DocumentCapability::Default;
  DocumentCapability drag_ = DocumentCapability::Default;
  DocumentCapability drop_ = DocumentCapability::Default;
  DocumentCapability cut_ = DocumentCapability::Default;
  DocumentCapability printing_ = DocumentCapability::Default;
  DocumentCapability zooming_ = DocumentCapability::Default;
  DocumentCapability saveAs_ = DocumentCapability::Default;
  DocumentCapability save_ = DocumentCapability::Default;
  DocumentCapability createNew_ = DocumentCapability::Default;
  DocumentCapability open_ = DocumentCapability::Default;
  DocumentCapability showPopupMenu_ = DocumentCapability::Default;
  DocumentCapability officeScrolling_ = DocumentCapability::Default;
  DocumentCapability touch_ = DocumentCapability::Default;
  bool pasteSingleCellAsText_ = false;
  LineBreakSubstitute pasteLineBreakSubstitution_ = LineBreakSubstitute::None;
  float minZoomFactor_ = kMinZoomFactor;
  float maxZoomFactor_ = kMaxZoomFactor;
  RichTextBaseValueSource fontSource_ = RichTextBaseValueSource::Auto;
  RichTextBaseValueSource foreColorSource_ = RichTextBaseValueSource::Auto;
  core::String tabMarker_ = u"\t";
  bool useFontSubstitution_ = true;
  bool overtypeAllowed_ = true;
  PageBreakInsertMode pageBreakInsertMode_ = PageBreakInsertMode::NewLine;
};

// How deleting across paragraphs merges them.
class RichTextEditingOptions : public RichTextNotificationOptions {
 public:
  bool MergeParagraphsContent() const { return mergeParagraphsContent_; }
  void SetMergeParagraphsContent(bool value) {
    SetOption(mergeParagraphsContent_, value, RichTextOptionsAction::MergeParagraphsContent);
  }
  bool MergeUseFirstParagraphStyle() const { return mergeUseFirstParagraphStyle_; }
  void SetMergeUseFirstParagraphStyle(bool value) {
    SetOption(mergeUseFirstParagraphStyle_, value,
              RichTextOptionsAction::MergeUseFirstParagraphStyle);
  }

  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  // Writes the defaults without reports.
  void DoReset() override;

 private:
  bool mergeParagraphsContent_ = true;
  bool mergeUseFirstParagraphStyle_ = true;
};

enum class RichTextInsertOptions : uint8_t { KeepSourceFormatting, MatchDestinationFormatting };

// How pasted content takes its formatting. Assign is the base's.
class CopyPasteOptions : public RichTextNotificationOptions {
 public:
  RichTextInsertOptions InsertOptions() const { return insertOptions_; }
  void SetInsertOptions(RichTextInsertOptions value) {
    SetOption(insertOptions_, value, RichTextOptionsAction::InsertOptions);
  }
  bool MaintainDocumentSectionSettings() const { return maintainDocumentSectionSettings_; }
  void SetMaintainDocumentSectionSettings(bool value) {
    SetOption(maintainDocumentSectionSettings_, value,
              RichTextOptionsAction::MaintainDocumentSectionSettings);
  }

 protected:
  void DoReset() override;

 private:
  RichTextInsertOptions insertOptions_ = RichTextInsertOptions::MatchDestinationFormatting;
  bool maintainDocumentSectionSettings_ = false;
};

// The clipboard formats the model offers and accepts.
class DataFormatOptions : public RichTextNotificationOptions {
 public:
  bool AllowHtml() const { return allowHtml_; }
  void SetAllowHtml(bool value) { SetOption(allowHtml_, value, RichTextOptionsAction::AllowHtml); }
  bool AllowPlainText() const { return allowPlainText_; }
  void SetAllowPlainText(bool value) {
    SetOption(allowPlainText_, value, RichTextOptionsAction::AllowPlainText);
  }
  bool AllowRtf() const { return allowRtf_; }
  void SetAllowRtf(bool value) { SetOption(allowRtf_, value, RichTextOptionsAction::AllowRtf); }

  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  void DoReset() override;

 private:
  bool allowHtml_ = false;
  bool allowPlainText_ = true;
  bool allowRtf_ = true;
};

// The full model's formatting marks: the simple ones, tab characters and separators.
// Assign is the base's.
class FormattingMarkVisibilityOptions : public SimpleFormattingMarkVisibilityOptions {
 public:
  RichTextFormattingMarkVisibility TabCharacter() const { return tabCharacter_; }
  void SetTabCharacter(RichTextFormattingMarkVisibility value) {
    SetOption(tabCharacter_, value, RichTextOptionsAction::TabCharacter);
  }
  RichTextFormattingMarkVisibility Separator() const { return separator_; }
  void SetSeparator(RichTextFormattingMarkVisibility value) {
    SetOption(separator_, value, RichTextOptionsAction::Separator);
  }

 protected:
  void DoReset() override;

 private:
  RichTextFormattingMarkVisibility tabCharacter_ = RichTextFormattingMarkVisibility::Auto;
  RichTextFormattingMarkVisibility separator_ = RichTextFormattingMarkVisibility::Auto;
};

}  // namespace qv::wp
