// The section property objects: validation, core setters and change actions.
#include "wordprocessor/model/sections/section_properties.h"

#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/numbering/number_converters.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace section_properties_actions {

using A = DocumentModelChangeAction;
constexpr DocumentModelChangeActions kSetA{A::Redraw, A::ResetPrimaryLayout,
                                           A::ResetSecondaryLayout, A::ResetSelectionLayout};
constexpr DocumentModelChangeActions kSetB{A::Redraw, A::ResetPrimaryLayout,
                                           A::ResetSecondaryLayout};
constexpr DocumentModelChangeActions kSetP{
    A::Redraw,      A::ResetPrimaryLayout,       A::ResetSecondaryLayout, A::ResetSelectionLayout,
    A::ForceResize, A::ForceResetHorizontalRuler};
constexpr DocumentModelChangeActions kSetPV{A::Redraw,
                                            A::ResetPrimaryLayout,
                                            A::ResetSecondaryLayout,
                                            A::ResetSelectionLayout,
                                            A::ForceResize,
                                            A::ForceResetHorizontalRuler,
                                            A::ForceResetVerticalRuler};
constexpr DocumentModelChangeActions kColumns{A::Redraw, A::ResetPrimaryLayout,
                                              A::ResetSecondaryLayout, A::ResetSelectionLayout,
                                              A::ForceResetHorizontalRuler};
constexpr DocumentModelChangeActions kSeparator{A::Redraw, A::ResetPrimaryLayout,
                                                A::ResetSecondaryLayout, A::ResetSelectionLayout,
                                                A::ResetRuler};
constexpr DocumentModelChangeActions kNone{};
constexpr DocumentModelChangeActions kVerticalAlignment{A::Redraw, A::ResetSecondaryLayout};

}  // namespace section_properties_actions

// One property: the setter (with its rejection test, `value` in scope) and the core setter
// that writes the field and answers the actions.
#define QV_SECTION_PROPERTY(Class, InfoType, Name, Type, Field, Rejected, Actions) \
  void Class::Set##Name(Type value) {                                              \
    if (Rejected) RaiseArgumentException(u"" #Name, static_cast<int32_t>(value));  \
    SetValue(Info().Field, value,                                                  \
             [this](InfoType& info, Type v) { return Set##Name##Core(info, v); }); \
  }                                                                                \
  DocumentModelChangeActions Class::Set##Name##Core(InfoType& info, Type value) {  \
    info.Field = value;                                                            \
    return section_properties_actions::Actions;                                    \
  }

// Margins.
QV_SECTION_PROPERTY(SectionMargins, MarginsInfo, Left, int32_t, Left, value < 0, kSetP)
QV_SECTION_PROPERTY(SectionMargins, MarginsInfo, Right, int32_t, Right, value < 0, kSetP)
QV_SECTION_PROPERTY(SectionMargins, MarginsInfo, Top, int32_t, Top, false, kSetPV)
QV_SECTION_PROPERTY(SectionMargins, MarginsInfo, Bottom, int32_t, Bottom, false, kSetPV)
QV_SECTION_PROPERTY(SectionMargins, MarginsInfo, Gutter, int32_t, Gutter, value < 0, kSetP)
QV_SECTION_PROPERTY(SectionMargins, MarginsInfo, GutterAlignment, SectionGutterAlignment,
                    GutterAlignment, false, kSetP)
QV_SECTION_PROPERTY(SectionMargins, MarginsInfo, HeaderOffset, int32_t, HeaderOffset, value < 0,
                    kSetPV)
QV_SECTION_PROPERTY(SectionMargins, MarginsInfo, FooterOffset, int32_t, FooterOffset, value < 0,
                    kSetPV)

UniqueItemsCache<MarginsInfo>& SectionMargins::GetCache(CustomDocumentModel* model) const {
  return GetFullDocumentCache(model).GetMarginsInfoCache();
}
DocumentModelChangeActions SectionMargins::GetBatchUpdateChangeActions() const {
  return section_properties_actions::kSetPV;
}

// Page.
QV_SECTION_PROPERTY(SectionPage, PageInfo, Width, int32_t, Width, value < 1, kSetP)
QV_SECTION_PROPERTY(SectionPage, PageInfo, Height, int32_t, Height, value < 1, kSetPV)
QV_SECTION_PROPERTY(SectionPage, PageInfo, Landscape, bool, Landscape, false, kSetPV)
QV_SECTION_PROPERTY(SectionPage, PageInfo, PaperKind, RichTextPaperKind, PaperKind, false, kSetPV)

UniqueItemsCache<PageInfo>& SectionPage::GetCache(CustomDocumentModel* model) const {
  return GetFullDocumentCache(model).GetPageInfoCache();
}
DocumentModelChangeActions SectionPage::GetBatchUpdateChangeActions() const {
  return section_properties_actions::kSetPV;
}

// Columns.
QV_SECTION_PROPERTY(SectionColumns, ColumnsInfo, EqualWidthColumns, bool, EqualWidthColumns, false,
                    kColumns)
QV_SECTION_PROPERTY(SectionColumns, ColumnsInfo, DrawVerticalSeparator, bool, DrawVerticalSeparator,
                    false, kSeparator)
QV_SECTION_PROPERTY(SectionColumns, ColumnsInfo, Space, int32_t, Space, value < 0, kColumns)
QV_SECTION_PROPERTY(SectionColumns, ColumnsInfo, ColumnCount, int32_t, ColumnCount, false, kColumns)

void SectionColumns::SetColumns(ColumnInfoCollection value) {
  if (IsUpdateLocked()) {
    helper_->DeferredNotifications()->Columns = std::move(value);
    return;
  }
  std::unique_ptr<ColumnsInfo> edited = CloneAs(InfoCore());
  edited->Columns = std::move(value);
  ReplaceInfo(*edited, BatchUpdateChangeActions());
}

UniqueItemsCache<ColumnsInfo>& SectionColumns::GetCache(CustomDocumentModel* model) const {
  return GetFullDocumentCache(model).GetColumnsInfoCache();
}
DocumentModelChangeActions SectionColumns::GetBatchUpdateChangeActions() const {
  return section_properties_actions::kColumns;
}

// General settings.
QV_SECTION_PROPERTY(SectionGeneralSettings, GeneralSectionInfo, OnlyAllowEditingOfFormFields, bool,
                    OnlyAllowEditingOfFormFields, false, kNone)
QV_SECTION_PROPERTY(SectionGeneralSettings, GeneralSectionInfo, DifferentFirstPage, bool,
                    DifferentFirstPage, false, kSetB)
QV_SECTION_PROPERTY(SectionGeneralSettings, GeneralSectionInfo, FirstPagePaperSource, int32_t,
                    FirstPagePaperSource, false, kNone)
QV_SECTION_PROPERTY(SectionGeneralSettings, GeneralSectionInfo, OtherPagePaperSource, int32_t,
                    OtherPagePaperSource, false, kNone)
QV_SECTION_PROPERTY(SectionGeneralSettings, GeneralSectionInfo, TextDirection, wp::TextDirection,
                    TextDirection, false, kSetB)
QV_SECTION_PROPERTY(SectionGeneralSettings, GeneralSectionInfo, VerticalTextAlignment,
                    VerticalAlignment, VerticalTextAlignment, false, kVerticalAlignment)
QV_SECTION_PROPERTY(SectionGeneralSettings, GeneralSectionInfo, StartType, RichTextSectionStartType,
                    StartType, false, kSetB)

UniqueItemsCache<GeneralSectionInfo>& SectionGeneralSettings::GetCache(
    CustomDocumentModel* model) const {
  return GetFullDocumentCache(model).GetGeneralSectionInfoCache();
}
DocumentModelChangeActions SectionGeneralSettings::GetBatchUpdateChangeActions() const {
  return section_properties_actions::kSetB;
}

// Page numbering.
QV_SECTION_PROPERTY(SectionPageNumbering, PageNumberingInfo, ChapterHeaderStyle, int32_t,
                    ChapterHeaderStyle, value < 0, kSetB)
QV_SECTION_PROPERTY(SectionPageNumbering, PageNumberingInfo, NumberingFormat,
                    RichTextNumberingFormat, NumberingFormat, false, kSetB)
QV_SECTION_PROPERTY(SectionPageNumbering, PageNumberingInfo, ChapterSeparator, char16_t,
                    ChapterSeparator, false, kSetB)
QV_SECTION_PROPERTY(SectionPageNumbering, PageNumberingInfo, FirstPageNumber, int32_t,
                    FirstPageNumber, false, kSetB)

void SectionPageNumbering::SetContinueNumbering(bool value) {
  SetValue(Info().GetContinueNumbering(), value,
           [this](PageNumberingInfo& info, bool v) { return SetContinueNumberingCore(info, v); });
}
DocumentModelChangeActions SectionPageNumbering::SetContinueNumberingCore(PageNumberingInfo& info,
                                                                          bool value) {
  info.SetContinueNumbering(value);
  return section_properties_actions::kSetB;
}

UniqueItemsCache<PageNumberingInfo>& SectionPageNumbering::GetCache(
    CustomDocumentModel* model) const {
  return GetFullDocumentCache(model).GetPageNumberingInfoCache();
}
DocumentModelChangeActions SectionPageNumbering::GetBatchUpdateChangeActions() const {
  return section_properties_actions::kSetB;
}

// Line numbering.
QV_SECTION_PROPERTY(SectionLineNumbering, LineNumberingInfo, Distance, int32_t, Distance, value < 0,
                    kSetA)
QV_SECTION_PROPERTY(SectionLineNumbering, LineNumberingInfo, StartingLineNumber, int32_t,
                    StartingLineNumber, value < 0, kSetA)
QV_SECTION_PROPERTY(SectionLineNumbering, LineNumberingInfo, Step, int32_t, Step, value < 0, kSetA)
QV_SECTION_PROPERTY(SectionLineNumbering, LineNumberingInfo, NumberingRestartType,
                    RichTextLineNumberingRestart, NumberingRestartType, false, kSetA)

UniqueItemsCache<LineNumberingInfo>& SectionLineNumbering::GetCache(
    CustomDocumentModel* model) const {
  return GetFullDocumentCache(model).GetLineNumberingInfoCache();
}
DocumentModelChangeActions SectionLineNumbering::GetBatchUpdateChangeActions() const {
  return section_properties_actions::kSetA;
}

// Notes.
QV_SECTION_PROPERTY(SectionFootNote, FootNoteInfo, Position, FootNotePosition, Position, false,
                    kSetA)
QV_SECTION_PROPERTY(SectionFootNote, FootNoteInfo, NumberingFormat, RichTextNumberingFormat,
                    NumberingFormat, false, kSetA)
QV_SECTION_PROPERTY(SectionFootNote, FootNoteInfo, NumberingRestartType,
                    RichTextLineNumberingRestart, NumberingRestartType, false, kSetA)
QV_SECTION_PROPERTY(SectionFootNote, FootNoteInfo, StartingNumber, int32_t, StartingNumber,
                    value < 0, kSetA)

#undef QV_SECTION_PROPERTY

void SectionFootNote::SetCustomMark(const String& value) {
  SetValue(Info().CustomMark, value,
           [this](FootNoteInfo& info, const String& v) { return SetCustomMarkCore(info, v); });
}
DocumentModelChangeActions SectionFootNote::SetCustomMarkCore(FootNoteInfo& info,
                                                              const String& value) {
  info.CustomMark = value;
  return section_properties_actions::kSetA;
}

String SectionFootNote::FormatCounterValue(int32_t value) const {
  std::unique_ptr<OrdinalBasedNumberConverter> converter =
      OrdinalBasedNumberConverter::CreateConverter(NumberingFormat(), 1033);
  return converter->ConvertNumber(value);
}

UniqueItemsCache<FootNoteInfo>& SectionFootNote::GetCache(CustomDocumentModel* model) const {
  return GetFullDocumentCache(model).GetFootNoteInfoCache();
}
DocumentModelChangeActions SectionFootNote::GetBatchUpdateChangeActions() const {
  return section_properties_actions::kSetA;
}

}  // namespace qv::wp
