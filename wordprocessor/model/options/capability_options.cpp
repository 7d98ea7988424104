// Capabilities, behaviour, editing, pasting, clipboard-format and formatting-mark options.
#include "wordprocessor/model/options/capability_options.h"

#include <algorithm>
#include <cmath>

namespace qv::wp {

namespace {

// Equal within the single-precision tolerance: a relative 1e-4 of the smaller magnitude,
// at least 1e-7.
bool SameSingleValue(float a, float b) {
  const float epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-4f, 1e-7f);
  return std::fabs(a - b) <= epsilon;
}

}  // namespace

// Numbering.

void NumberingOptions::Assign(const RichTextNotificationOptions* source) {
  InUpdate([&] {
    if (const auto* s = dynamic_cast<const NumberingOptions*>(source)) {
      SetBulleted(s->Bulleted());
      SetSimple(s->Simple());
      SetMultiLevel(s->MultiLevel());
    }
    RichTextNotificationOptions::Assign(source);
  });
}

void NumberingOptions::DoReset() {
  bulleted_ = DocumentCapability::Default;
  simple_ = DocumentCapability::Default;
  multiLevel_ = DocumentCapability::Default;
}

// Detailed character formatting.

// clang-format off
#define QV_WP_DETAILED_FIELDS(X) \
  X(AllCaps) \
  X(BackColor) \
  X(FontBold) \
  X(FontItalic) \
  X(FontName) \
  X(FontSize) \
  X(FontStrikeout) \
  X(FontUnderline) \
  X(ForeColor) \
  X(Hidden) \
  X(Script) \
  X(StrikeoutColor) \
  X(StrikeoutWordsOnly) \
  X(UnderlineColor) \
  X(UnderlineWordsOnly)
// clang-format on

void CharacterFormattingDetailedOptions::Assign(const RichTextNotificationOptions* source) {
  InUpdate([&] {
    if (const auto* s = dynamic_cast<const CharacterFormattingDetailedOptions*>(source)) {
#define QV_WP_COPY_FIELD(Name) Set##Name(s->Name());
      QV_WP_DETAILED_FIELDS(QV_WP_COPY_FIELD)
#undef QV_WP_COPY_FIELD
    }
    RichTextNotificationOptions::Assign(source);
  });
}

void CharacterFormattingDetailedOptions::DoReset() {
#define QV_WP_RESET_FIELD(Name) Set##Name(DocumentCapability::Default);
  QV_WP_DETAILED_FIELDS(QV_WP_RESET_FIELD)
#undef QV_WP_RESET_FIELD
}

#undef QV_WP_DETAILED_FIELDS

// Full document capabilities.

// clang-format off
#define QV_WP_DOCUMENT_FIELDS(X) \
  X(Bookmarks) \
  X(CharacterStyle) \
  X(EndNotes) \
  X(Fields) \
  X(FloatingObjects) \
  X(FootNotes) \
  X(HeadersFooters) \
  X(ParagraphFrames) \
  X(ParagraphStyle) \
  X(ParagraphTabs) \
  X(Sections) \
  X(TableCellStyle) \
  X(Tables) \
  X(TableStyle) \
  X(TabSymbol)
// clang-format on

DocumentCapabilitiesOptions::DocumentCapabilitiesOptions() {
  Initialize();
}

DocumentCapabilitiesOptions::~DocumentCapabilitiesOptions() = default;

void DocumentCapabilitiesOptions::CreateInnerOptions() {
  numbering_ = std::make_unique<NumberingOptions>();
  characterFormattingDetailed_ = std::make_unique<CharacterFormattingDetailedOptions>();
}

void DocumentCapabilitiesOptions::SubscribeInnerOptions() {
  // The owned objects die with this one, so the handlers are never removed.
  auto forward = [this](void* sender, RichTextNotificationOptionsChangedArgs& args) {
    OnInnerOptionsChanged(sender, args);
  };
  numbering_->Changed.Add(forward);
  characterFormattingDetailed_->Changed.Add(forward);
}

void DocumentCapabilitiesOptions::Assign(const RichTextNotificationOptions* source) {
  InUpdate([&] {
    if (const auto* s = dynamic_cast<const DocumentCapabilitiesOptions*>(source)) {
#define QV_WP_COPY_FIELD(Name) Set##Name(s->Name());
      QV_WP_DOCUMENT_FIELDS(QV_WP_COPY_FIELD)
#undef QV_WP_COPY_FIELD
      numbering_->Assign(&s->Numbering());
      characterFormattingDetailed_->Assign(&s->CharacterFormattingDetailed());
    }
    SimpleDocumentCapabilitiesOptions::Assign(source);
  });
}

void DocumentCapabilitiesOptions::DoReset() {
  SimpleDocumentCapabilitiesOptions::DoReset();
#define QV_WP_RESET_FIELD(Name) Set##Name(DocumentCapability::Default);
  QV_WP_DOCUMENT_FIELDS(QV_WP_RESET_FIELD)
#undef QV_WP_RESET_FIELD
  numbering_->Reset();
  characterFormattingDetailed_->Reset();
}

#undef QV_WP_DOCUMENT_FIELDS

// Behaviour.

void RichTextBehaviorOptions::SetMinZoomFactor(float value) {
  // Written so that a NaN fails the first test and takes the maximum.
  if (!(value <= maxZoomFactor_)) value = maxZoomFactor_;
  if (value < kMinZoomFactor) value = kMinZoomFactor;
  if (SameSingleValue(value, minZoomFactor_)) return;
  minZoomFactor_ = value;
  DoChanged(RichTextOptionsAction::MinZoomFactor);
}

void RichTextBehaviorOptions::SetMaxZoomFactor(float value) {
  if (!(value >= minZoomFactor_)) value = minZoomFactor_;
  if (value > kMaxZoomFactor) value = kMaxZoomFactor;
  if (SameSingleValue(value, maxZoomFactor_)) return;
  maxZoomFactor_ = value;
  DoChanged(RichTextOptionsAction::MaxZoomFactor);
}

bool RichTextBehaviorOptions::IsMinZoomFactorStored() const {
  return !SameSingleValue(minZoomFactor_, kMinZoomFactor);
}

bool RichTextBehaviorOptions::IsMaxZoomFactorStored() const {
  return !SameSingleValue(maxZoomFactor_, kMaxZoomFactor);
}

void RichTextBehaviorOptions::Assign(const RichTextNotificationOptions* source) {
  InUpdate([&] {
    if (const auto* s = dynamic_cast<const RichTextBehaviorOptions*>(source)) {
      SetDrag(s->Drag());
      SetDrop(s->Drop());
      SetCopy(s->Copy());
      SetPaste(s->Paste());
      SetCut(s->Cut());
      SetPrinting(s->Printing());
      SetZooming(s->Zooming());
      SetSaveAs(s->SaveAs());
      SetSave(s->Save());
      SetCreateNew(s->CreateNew());
      SetOpen(s->Open());
      SetShowPopupMenu(s->ShowPopupMenu());
      SetMinZoomFactor(s->MinZoomFactor());
      SetMaxZoomFactor(s->MaxZoomFactor());
      SetFontSource(s->FontSource());
      SetForeColorSource(s->ForeColorSource());
      SetPasteSingleCellAsText(s->PasteSingleCellAsText());
      SetTabMarker(s->TabMarker());
      SetUseFontSubstitution(s->UseFontSubstitution());
      SetOvertypeAllowed(s->OvertypeAllowed());
      SetPageBreakInsertMode(s->GetPageBreakInsertMode());
    }
    RichTextNotificationOptions::Assign(source);
  });
}

void RichTextBehaviorOptions::DoReset() {
  InUpdate([&] {
    SetDrag(DocumentCapability::Default);
    SetDrop(DocumentCapability::Default);
    SetCopy(DocumentCapability::Default);
    SetPaste(DocumentCapability::Default);
    SetCut(DocumentCapability::Default);
    SetShowPopupMenu(DocumentCapability::Default);
    SetPageBreakInsertMode(PageBreakInsertMode::NewLine);
    SetMaxZoomFactor(kMaxZoomFactor);
    SetMinZoomFactor(kMinZoomFactor);
    SetFontSource(RichTextBaseValueSource::Auto);
    SetForeColorSource(RichTextBaseValueSource::Auto);
    SetTabMarker(u"\t");
    SetPasteSingleCellAsText(false);
    SetUseFontSubstitution(true);
    SetOvertypeAllowed(true);
    SetPrinting(DocumentCapability::Default);
    SetZooming(DocumentCapability::Default);
    SetSaveAs(DocumentCapability::Default);
    SetSave(DocumentCapability::Default);
    SetCreateNew(DocumentCapability::Default);
    SetOpen(DocumentCapability::Default);
  });
}

// Editing, pasting and clipboard formats.

void RichTextEditingOptions::Assign(const RichTextNotificationOptions* source) {
  InUpdate([&] {
    if (const auto* s = dynamic_cast<const RichTextEditingOptions*>(source)) {
      SetMergeParagraphsContent(s->MergeParagraphsContent());
      SetMergeUseFirstParagraphStyle(s->MergeUseFirstParagraphStyle());
    }
    RichTextNotificationOptions::Assign(source);
  });
}

void RichTextEditingOptions::DoReset() {
  mergeParagraphsContent_ = true;
  mergeUseFirstParagraphStyle_ = true;
}

void CopyPasteOptions::DoReset() {
  SetInsertOptions(RichTextInsertOptions::MatchDestinationFormatting);
  SetMaintainDocumentSectionSettings(false);
}

void DataFormatOptions::Assign(const RichTextNotificationOptions* source) {
  InUpdate([&] {
    if (const auto* s = dynamic_cast<const DataFormatOptions*>(source)) {
      SetAllowHtml(s->AllowHtml());
      SetAllowPlainText(s->AllowPlainText());
      SetAllowRtf(s->AllowRtf());
    }
    RichTextNotificationOptions::Assign(source);
  });
}

void DataFormatOptions::DoReset() {
  SetAllowHtml(false);
  SetAllowPlainText(true);
  SetAllowRtf(true);
}

void FormattingMarkVisibilityOptions::DoReset() {
  SimpleFormattingMarkVisibilityOptions::DoReset();
  SetTabCharacter(RichTextFormattingMarkVisibility::Auto);
  SetSeparator(RichTextFormattingMarkVisibility::Auto);
}

}  // namespace qv::wp
