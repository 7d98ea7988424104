// Document settings and encryption properties.
#include "wordprocessor/model/base/document_settings.h"

#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// Stores the document-wide settings as DocumentInfo values and changes them through
// DocumentSettings. Each setter returns early when the value is unchanged; otherwise it gives
// SetPropertyValue a function that writes one field and answers which change actions follow.
// CopyFrom, Equals and GetHashCode cover the same six fields, and a new field has to be added to
// all three. The last two methods translate one setting to and from text.
void DocumentInfo::CopyFrom(const Cloneable& source) {
  // The cast is unchecked, so the source must be a DocumentInfo; Equals, by contrast, tests the
  // type and answers false for another one.
  const auto& s = static_cast<const DocumentInfo&>(source);
  DefaultTabWidth = s.DefaultTabWidth;
  HyphenateDocument = s.HyphenateDocument;
  DifferentOddAndEvenPages = s.DifferentOddAndEvenPages;
  PageBackColor = s.PageBackColor;
  DisplayBackgroundShape = s.DisplayBackgroundShape;
  UpdateDocVariablesBeforePrint = s.UpdateDocVariablesBeforePrint;
}

bool DocumentInfo::Equals(const Cloneable& other) const {
  const auto* o = dynamic_cast<const DocumentInfo*>(&other);
  return o && DefaultTabWidth == o->DefaultTabWidth && HyphenateDocument == o->HyphenateDocument &&
         DifferentOddAndEvenPages == o->DifferentOddAndEvenPages &&
         PageBackColor == o->PageBackColor && DisplayBackgroundShape == o->DisplayBackgroundShape &&
         UpdateDocVariablesBeforePrint == o->UpdateDocVariablesBeforePrint;
}

size_t DocumentInfo::GetHashCode() const {
  size_t hash = HashCombine(static_cast<size_t>(DefaultTabWidth), PageBackColor);
  // The three switches take bits 0 to 2 and the enum starts at bit 3, so they cannot overlap.
  // Hyphenation and background shape alone give 1 + 4 = 5; an enum value of 1 adds 8, making 13.
  const unsigned flags = (HyphenateDocument ? 1u : 0u) | (DifferentOddAndEvenPages ? 2u : 0u) |
                         (DisplayBackgroundShape ? 4u : 0u) |
                         (static_cast<unsigned>(UpdateDocVariablesBeforePrint) << 3);
  return HashCombine(hash, flags);
}

std::unique_ptr<DocumentInfo> DocumentInfoCache::CreateDefaultItem(
    const IDocumentModelUnitConverter* unitConverter) {
  auto info = std::make_unique<DocumentInfo>();
  // 720 twips are half an inch, at 1440 to the inch; the field is kept in model units, hence the
  // conversion.
  info->DefaultTabWidth = unitConverter->TwipsToModelUnits(720);
  return info;
}

namespace {
using A = DocumentModelChangeAction;
constexpr DocumentModelChangeActions kRelayout{A::Redraw, A::ResetAllPrimaryLayout,
                                               A::ResetSecondaryLayout};
}  // namespace

// MainPart() asks the concrete model through a virtual call, so the model must be able to give its
// main part by now.
DocumentSettings::DocumentSettings(CustomDocumentModel* documentModel)
    : RichTextIndexBasedObject<DocumentInfo>(documentModel->MainPart()) {}

UniqueItemsCache<DocumentInfo>& DocumentSettings::GetCache(
    CustomDocumentModel* documentModel) const {
  return GetDocumentCache(documentModel).GetDocumentInfoCache();
}

DocumentModelChangeActions DocumentSettings::GetBatchUpdateChangeActions() const {
  // The batch answer does not depend on which setting changed, so it asks for the full relayout.
  return kRelayout;
}

void DocumentSettings::OnIndexChanged() {
  // The index stands for all the settings together, so the background callback follows any index
  // change, not just one of the page colour. The base class handles the change first.
  RichTextIndexBasedObject<DocumentInfo>::OnIndexChanged();
  RaisePageBackgroundChanged();
}

void DocumentSettings::RaisePageBackgroundChanged() {
  if (OnPageBackgroundChanged) OnPageBackgroundChanged(this);
}

DocumentModelChangeActions DocumentSettings::SetDefaultTabWidthCore(DocumentInfo& info,
                                                                    int32_t value) {
  info.DefaultTabWidth = value;
  return kRelayout;
}

DocumentModelChangeActions DocumentSettings::SetHyphenateDocumentCore(DocumentInfo& info,
                                                                      bool value) {
  info.HyphenateDocument = value;
  return kRelayout;
}

DocumentModelChangeActions DocumentSettings::SetDifferentOddAndEvenPagesCore(DocumentInfo& info,
                                                                             bool value) {
  info.DifferentOddAndEvenPages = value;
  return kRelayout;
}

DocumentModelChangeActions DocumentSettings::SetPageBackColorCore(DocumentInfo& info,
                                                                  AlphaColor value) {
  info.PageBackColor = value;
  return kRelayout;
}

DocumentModelChangeActions DocumentSettings::SetDisplayBackgroundShapeCore(DocumentInfo& info,
                                                                           bool value) {
  info.DisplayBackgroundShape = value;
  return kRelayout;
}

// The enum is qualified because inside the class its plain name finds the getter.
DocumentModelChangeActions DocumentSettings::SetUpdateDocVariablesBeforePrintCore(
    DocumentInfo& info, wp::UpdateDocVariablesBeforePrint value) {
  info.UpdateDocVariablesBeforePrint = value;
  // The empty set asks for no redraw or layout reset, unlike the other setters.
  return {};
}

// Generates the public setters. The name must match both a getter and a Core function:
// DefaultTabWidth compares with DefaultTabWidth() and writes through SetDefaultTabWidthCore.
#define QV_WP_SETTINGS_SETTER(Name, Type)                                                     \
  void DocumentSettings::Set##Name(Type value) {                                              \
    if (Name() == value) return;                                                              \
    SetPropertyValue([this](DocumentInfo& info, Type v) { return Set##Name##Core(info, v); }, \
                     value);                                                                  \
  }
QV_WP_SETTINGS_SETTER(DefaultTabWidth, int32_t)
QV_WP_SETTINGS_SETTER(HyphenateDocument, bool)
QV_WP_SETTINGS_SETTER(DifferentOddAndEvenPages, bool)
QV_WP_SETTINGS_SETTER(PageBackColor, AlphaColor)
QV_WP_SETTINGS_SETTER(DisplayBackgroundShape, bool)
QV_WP_SETTINGS_SETTER(UpdateDocVariablesBeforePrint, wp::UpdateDocVariablesBeforePrint)
#undef QV_WP_SETTINGS_SETTER

String DocumentSettings::GetUpdateFieldsBeforePrintDocVarValue() const {
  switch (UpdateDocVariablesBeforePrint()) {
    case wp::UpdateDocVariablesBeforePrint::Always:
      return u"always";
    case wp::UpdateDocVariablesBeforePrint::Never:
      return u"never";
    case wp::UpdateDocVariablesBeforePrint::Auto:
      break;
  }
  // Auto has no word of its own and gives an empty string, which the method below turns back into
  // Auto.
  return {};
}

void DocumentSettings::SetUpdateFieldsBeforePrintFromDocVar(const String& value) {
  // Text other than the two words selects Auto rather than failing.
  if (value == u"never")
    SetUpdateDocVariablesBeforePrint(wp::UpdateDocVariablesBeforePrint::Never);
  else if (value == u"always")
    SetUpdateDocVariablesBeforePrint(wp::UpdateDocVariablesBeforePrint::Always);
  else
    SetUpdateDocVariablesBeforePrint(wp::UpdateDocVariablesBeforePrint::Auto);
}

}  // namespace qv::wp
