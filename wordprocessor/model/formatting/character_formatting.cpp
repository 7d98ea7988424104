// Character values, records, caches, properties and merging.
#include "wordprocessor/model/formatting/character_formatting.h"

#include <cmath>
#include <typeinfo>

#include "platform/text/case_mapping.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {
bool IsAscii(StringView s) {
  for (char16_t c : s)
    if (c >= 0x80) return false;
  return true;
}
}  // namespace

bool FontNamesEqual(StringView a, StringView b) {
  // The same text (what the caches compare almost always) is equal in any case.
  if (a == b) return true;
  if (IsAscii(a) && IsAscii(b)) return core::AsciiEqualsIgnoreCase(a, b);
  return platform::text::EqualsIgnoreCase(a, b);
}

namespace {
uint32_t HashStep(uint32_t h, char16_t c) {
  h = (h << 4) + c;
  const uint32_t g = h & 0xF0000000u;
  if (g != 0) h ^= g >> 24;
  return h & ~g;
}
}  // namespace

uint32_t FontNameHash(StringView name) {
  if (name.size() > 512) return 0;
  uint32_t h = 0;
  if (IsAscii(name)) {
    // Lower-cased as it is hashed: no folded copy.
    for (char16_t c : name)
      h = HashStep(h, c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
    return h;
  }
  for (char16_t c : platform::text::FoldCase(name)) h = HashStep(h, c);
  return h;
}

// Info.

std::unique_ptr<CharacterFormattingInfo> CharacterFormattingInfo::CreateDefaultItem() {
  auto info = std::make_unique<CharacterFormattingInfo>();
  info->SetFontName(u"Calibri");
  info->SetDoubleFontSize(kDefaultDoubleFontSize);
  return info;
}

void CharacterFormattingInfo::SetFontUnderlineType(RichTextUnderlineType value) {
  const auto v = static_cast<int32_t>(value);
  if (v < 0 || v >= kUnderlineTypeCount) RaiseArgumentException(u"FontUnderlineType", v);
  packedValues_ = (packedValues_ & ~kUnderlineMask) | (static_cast<uint32_t>(v) & kUnderlineMask);
}

void CharacterFormattingInfo::SetFontStrikeoutType(RichTextStrikeoutType value) {
  const auto v = static_cast<int32_t>(value);
  if (v < 0 || v >= kStrikeoutTypeCount) RaiseArgumentException(u"FontStrikeoutType", v);
  packedValues_ =
      (packedValues_ & ~kStrikeoutMask) | ((static_cast<uint32_t>(v) << 5) & kStrikeoutMask);
}

void CharacterFormattingInfo::CopyFrom(const Cloneable& source) {
  const auto* s = AsKind<CharacterFormattingInfo>(source);
  if (!s || s == this) return;
  packedValues_ = s->packedValues_;
  backColor_ = s->backColor_;
  fontName_ = s->fontName_;
  foreColor_ = s->foreColor_;
  strikeoutColor_ = s->strikeoutColor_;
  underlineColor_ = s->underlineColor_;
}

bool CharacterFormattingInfo::Equals(const Cloneable& other) const {
  const auto* o = AsKind<CharacterFormattingInfo>(other);
  return o && packedValues_ == o->packedValues_ && foreColor_ == o->foreColor_ &&
         backColor_ == o->backColor_ && underlineColor_ == o->underlineColor_ &&
         strikeoutColor_ == o->strikeoutColor_ && FontNamesEqual(fontName_, o->fontName_);
}

size_t CharacterFormattingInfo::GetHashCode() const {
  return ((foreColor_ << 8) ^ packedValues_ ^ (backColor_ << 8)) ^ FontNameHash(fontName_);
}

// Record.

namespace character_formatting_impl {

// Records and the default records, the kinds nearly always met, known without a cast
// search; null for any other kind.
const CharacterFormattingBase* KnownCharacterRecord(const Cloneable& value) {
  const std::type_info& type = typeid(value);
  if (type == typeid(CharacterFormattingBase) || type == typeid(DefaultCharacterFormattingBase))
    return static_cast<const CharacterFormattingBase*>(&value);
  return nullptr;
}

}  // namespace character_formatting_impl

void CharacterFormattingBase::CopyFrom(const Cloneable& source) {
  if (const CharacterFormattingBase* record =
          character_formatting_impl::KnownCharacterRecord(source)) {
    CopyValueFrom(*record);
    return;
  }
  CloneableOf::CopyFrom(source);
}

bool CharacterFormattingBase::Equals(const Cloneable& other) const {
  const CharacterFormattingBase* o = character_formatting_impl::KnownCharacterRecord(other);
  if (!o) o = AsKind<CharacterFormattingBase>(other);
  if (!o) return false;
  if (o->DocumentModel() != DocumentModel()) return EqualsForDifferentDocumentModel(*o);
  if (!(Options() == o->Options())) return false;
  if (!Info() || !o->Info()) return Info() == o->Info();
  return Info()->Equals(*o->Info());
}

size_t CharacterFormattingBase::GetHashCode() const {
  return HashCombine(Info() ? Info()->GetHashCode() : 0, Options().Value);
}

bool CharacterFormattingBase::EqualsForDifferentDocumentModel(
    const IndexBasedObjectT<CharacterFormattingInfo, CharacterFormattingOptions>& other) const {
  if (!(Options() == other.Options())) return false;
  if (!Info() || !other.Info()) return Info() == other.Info();
  return Info()->Equals(*other.Info());
}

bool CharacterFormattingBase::IsChangeAllowed() const {
  const CustomDocumentModel* model = DocumentModel();
  return !model || !model->DocumentCapabilities() ||
         model->DocumentCapabilities()->CharacterFormattingAllowed();
}

template <typename V, typename Get, typename Set>
void CharacterFormattingBase::SetField(Option option, const V& value, Get get, Set set) {
  if (!IsChangeAllowed()) return;
  CharacterFormattingInfo& info = *MutableInfo();
  if ((info.*get)() == value && UseVal(option)) return;
  (info.*set)(value);
  CharacterFormattingOptions o = Options();
  o.SetValue(option, true);
  SetOptions(o);
}

#define QV_WP_RECORD_SETTER(Name, Type)                                \
  void CharacterFormattingBase::Set##Name(Type value) {                \
    SetField(Option::Use##Name, value, &CharacterFormattingInfo::Name, \
             &CharacterFormattingInfo::Set##Name);                     \
  }
QV_WP_RECORD_SETTER(AllCaps, bool)
QV_WP_RECORD_SETTER(BackColor, AlphaColor)
QV_WP_RECORD_SETTER(DoubleFontSize, int32_t)
QV_WP_RECORD_SETTER(FontBold, bool)
QV_WP_RECORD_SETTER(ForeColor, AlphaColor)
QV_WP_RECORD_SETTER(FontItalic, bool)
QV_WP_RECORD_SETTER(FontName, const String&)
QV_WP_RECORD_SETTER(FontUnderlineType, RichTextUnderlineType)
QV_WP_RECORD_SETTER(FontStrikeoutType, RichTextStrikeoutType)
QV_WP_RECORD_SETTER(Hidden, bool)
QV_WP_RECORD_SETTER(NoProof, bool)
QV_WP_RECORD_SETTER(Script, CharacterFormattingScript)
QV_WP_RECORD_SETTER(StrikeoutColor, AlphaColor)
QV_WP_RECORD_SETTER(StrikeoutWordsOnly, bool)
QV_WP_RECORD_SETTER(UnderlineColor, AlphaColor)
QV_WP_RECORD_SETTER(UnderlineWordsOnly, bool)
#undef QV_WP_RECORD_SETTER

// Caches.

CharacterFormattingCache::CharacterFormattingCache(CustomDocumentModel* documentModel,
                                                   CharacterFormattingInfoCache& infoCache)
    : UniqueItemsCache(documentModel->GetUnitConverter(), documentModel), infoCache_(infoCache) {}

void CharacterFormattingCache::InitItems(const IDocumentModelUnitConverter*) {
  CustomDocumentModel* model = DocumentModel();
  const CharacterFormattingInfo& info = infoCache_.DefaultItem();
  Append(std::make_unique<DefaultCharacterFormattingBase>(
      model->MainPart(), CharacterFormattingOptions::EmptyOptions(), &info, model));
  Append(std::make_unique<DefaultCharacterFormattingBase>(
      model->MainPart(), CharacterFormattingOptions::AllOptions(), &info, model));
}

DocumentModelChangeActions GetCharacterFormattingChangeActions(
    CharacterFormattingChangeType changeType) {
  using A = DocumentModelChangeAction;
  static constexpr DocumentModelChangeActions kSize{
      A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout, A::ResetSelectionLayout,
      A::ResetCaretInputPositionFormatting};
  static constexpr DocumentModelChangeActions kName =
      kSize | DocumentModelChangeActions{A::SplitRunByCharset};
  static constexpr DocumentModelChangeActions kFore{A::Redraw,
                                                    A::ResetCaretInputPositionFormatting};
  static constexpr DocumentModelChangeActions kBack{A::Redraw, A::ResetSecondaryLayout,
                                                    A::ResetCaretInputPositionFormatting};
  static constexpr DocumentModelChangeActions kHidden =
      kSize | DocumentModelChangeActions{A::ValidateSelectionInterval};
  static constexpr DocumentModelChangeActions kNoProof =
      kHidden | DocumentModelChangeActions{A::ResetUncheckedIntervals};
  static constexpr DocumentModelChangeActions kTable[] = {
      {},    kName, kSize, kSize, kSize, kSize, kSize,   kSize,    kFore,   kBack,
      kFore, kFore, kBack, kBack, kSize, kName, kHidden, kNoProof, kHidden,
  };
  const auto i = static_cast<size_t>(changeType);
  return i < std::size(kTable) ? kTable[i] : DocumentModelChangeActions{};
}

// Properties.

CharacterProperties::CharacterProperties(ICharacterPropertiesContainer* owner)
    : RichTextIndexBasedObject(owner ? owner->GetPropertiesPieceTable() : nullptr), owner_(owner) {}

template <typename V, typename Set>
void CharacterProperties::SetValue(Option option, CharacterFormattingChangeType changeType,
                                   const V& value, Set set) {
  const DocumentModelChangeActions actions = GetCharacterFormattingChangeActions(changeType);
  SetPropertyValue(
      [&](CharacterFormattingBase& record, const V& v) {
        (record.*set)(v);
        return actions;
      },
      value);
  (void)option;
}

#define QV_WP_PROPERTY_SETTER(Name, Type, Change)                                        \
  void CharacterProperties::Set##Name(Type value) {                                      \
    if (Name() == value && UseVal(Option::Use##Name)) return; /* nothing would change */ \
    SetValue(Option::Use##Name, CharacterFormattingChangeType::Change, value,            \
             &CharacterFormattingBase::Set##Name);                                       \
  }
QV_WP_PROPERTY_SETTER(AllCaps, bool, AllCaps)
QV_WP_PROPERTY_SETTER(BackColor, AlphaColor, BackColor)
QV_WP_PROPERTY_SETTER(FontBold, bool, FontBold)
QV_WP_PROPERTY_SETTER(ForeColor, AlphaColor, ForeColor)
QV_WP_PROPERTY_SETTER(FontItalic, bool, FontItalic)
QV_WP_PROPERTY_SETTER(FontName, const String&, FontName)
QV_WP_PROPERTY_SETTER(Hidden, bool, Hidden)
QV_WP_PROPERTY_SETTER(NoProof, bool, NoProof)
QV_WP_PROPERTY_SETTER(Script, CharacterFormattingScript, Script)
QV_WP_PROPERTY_SETTER(StrikeoutColor, AlphaColor, StrikeoutColor)
QV_WP_PROPERTY_SETTER(StrikeoutWordsOnly, bool, StrikeoutWordsOnly)
QV_WP_PROPERTY_SETTER(UnderlineColor, AlphaColor, UnderlineColor)
QV_WP_PROPERTY_SETTER(UnderlineWordsOnly, bool, UnderlineWordsOnly)
#undef QV_WP_PROPERTY_SETTER

void CharacterProperties::SetDoubleFontSize(int32_t value) {
  if (value < 0) RaiseInternalError();
  if (DoubleFontSize() == value && UseDoubleFontSize()) return;
  SetValue(Option::UseDoubleFontSize, CharacterFormattingChangeType::FontSize, value,
           &CharacterFormattingBase::SetDoubleFontSize);
}

void CharacterProperties::SetFontUnderlineType(RichTextUnderlineType value) {
  CharacterFormattingInfo().SetFontUnderlineType(value);  // refuses a kind without a line
  if (FontUnderlineType() == value && UseFontUnderlineType()) return;
  SetValue(Option::UseFontUnderlineType, CharacterFormattingChangeType::FontUnderlineType, value,
           &CharacterFormattingBase::SetFontUnderlineType);
}

void CharacterProperties::SetFontStrikeoutType(RichTextStrikeoutType value) {
  CharacterFormattingInfo().SetFontStrikeoutType(value);
  if (FontStrikeoutType() == value && UseFontStrikeoutType()) return;
  SetValue(Option::UseFontStrikeoutType, CharacterFormattingChangeType::FontStrikeoutType, value,
           &CharacterFormattingBase::SetFontStrikeoutType);
}

void CharacterProperties::ReplaceRecord(const CharacterFormattingInfo& info,
                                        CharacterFormattingOptions options) {
  std::unique_ptr<CharacterFormattingBase> clone;
  CharacterFormattingBase* edited = IsUpdateLocked() ? helper_->DeferredNotifications() : nullptr;
  if (!edited) {
    clone = CloneAs(InfoCore());
    edited = clone.get();
  }
  edited->CopyFrom(info, options);
  ReplaceInfo(*edited, BatchUpdateChangeActions());
}

void CharacterProperties::CopyFrom(const MergedCharacterProperties& merged) {
  ReplaceRecord(merged.Info(), merged.Options());
}

void CharacterProperties::Merge(const CharacterProperties& other) {
  MergedCharacterProperties merged(*this);
  merged.Merge(other);
  CopyFrom(merged);
}

void CharacterProperties::Reset() {
  const CharacterFormattingBase& item0 = GetCache(DocumentModel()).GetItem(0);
  ReplaceRecord(*item0.Info(), item0.Options());
}

void CharacterProperties::ResetAllUse() {
  ReplaceRecord(*Info().Info(), CharacterFormattingOptions::EmptyOptions());
}

void CharacterProperties::ResetUse(Option option) {
  ResetUse(CharacterFormattingOptions::Mask(option));
}

void CharacterProperties::ResetUse(uint16_t mask) {
  CharacterFormattingOptions options = Info().Options();
  options.ResetUse(mask);
  ReplaceRecord(*Info().Info(), options);
}

void CharacterProperties::ApplyPropertiesDiff(CharacterProperties& target,
                                              const CharacterFormattingInfo& t,
                                              const CharacterFormattingInfo& s) {
  if (s.AllCaps() != t.AllCaps()) target.SetAllCaps(s.AllCaps());
  if (s.BackColor() != t.BackColor()) target.SetBackColor(s.BackColor());
  if (s.FontBold() != t.FontBold()) target.SetFontBold(s.FontBold());
  if (s.FontItalic() != t.FontItalic()) target.SetFontItalic(s.FontItalic());
  if (s.FontName() != t.FontName()) target.SetFontName(s.FontName());
  if (s.DoubleFontSize() != t.DoubleFontSize()) target.SetDoubleFontSize(s.DoubleFontSize());
  if (s.FontStrikeoutType() != t.FontStrikeoutType())
    target.SetFontStrikeoutType(s.FontStrikeoutType());
  if (s.FontUnderlineType() != t.FontUnderlineType())
    target.SetFontUnderlineType(s.FontUnderlineType());
  if (s.ForeColor() != t.ForeColor()) target.SetForeColor(s.ForeColor());
  if (s.Hidden() != t.Hidden()) target.SetHidden(s.Hidden());
  if (s.Script() != t.Script()) target.SetScript(s.Script());
  if (s.StrikeoutColor() != t.StrikeoutColor()) target.SetStrikeoutColor(s.StrikeoutColor());
  if (s.StrikeoutWordsOnly() != t.StrikeoutWordsOnly())
    target.SetStrikeoutWordsOnly(s.StrikeoutWordsOnly());
  if (s.UnderlineColor() != t.UnderlineColor()) target.SetUnderlineColor(s.UnderlineColor());
  if (s.UnderlineWordsOnly() != t.UnderlineWordsOnly())
    target.SetUnderlineWordsOnly(s.UnderlineWordsOnly());
  if (s.NoProof() != t.NoProof()) target.SetNoProof(s.NoProof());
}

IObtainAffectedRangeListener* CharacterProperties::GetObtainAffectedRangeListener() {
  return owner_->AsObtainAffectedRangeListener();
}

std::unique_ptr<IndexChangedHistoryItemCore> CharacterProperties::CreateIndexChangedHistoryItem() {
  return owner_->CreateCharacterPropertiesChangedHistoryItem();
}

UniqueItemsCache<CharacterFormattingBase>& CharacterProperties::GetCache(
    CustomDocumentModel* documentModel) const {
  return GetDocumentCache(documentModel).GetCharacterFormattingCache();
}

void CharacterProperties::OnIndexChanged() {
  owner_->OnCharacterPropertiesChanged();
}

DocumentModelChangeActions CharacterProperties::GetBatchUpdateChangeActions() const {
  return GetCharacterFormattingChangeActions(CharacterFormattingChangeType::BatchUpdate);
}

// Merging.

MergedCharacterProperties::MergedCharacterProperties(const CharacterProperties& properties)
    : MergedProperties(*properties.Info().Info(), properties.Info().Options()) {}

void MergedCharacterProperties::Merge(const CharacterProperties& properties) {
  Merge(*properties.Info().Info(), properties.Info().Options());
}

void MergedCharacterProperties::Merge(const CharacterFormattingInfo& s,
                                      CharacterFormattingOptions sourceOptions) {
  using O = RichTextUsedCharacterFormattingOption;
  CharacterFormattingInfo& d = Info();
  CharacterFormattingOptions& options = Options();
  auto take = [&](O option) {
    if (options.GetValue(option) || !sourceOptions.GetValue(option)) return false;
    options.SetValue(option, true);
    return true;
  };
  if (take(O::UseAllCaps)) d.SetAllCaps(s.AllCaps());
  if (take(O::UseBackColor)) d.SetBackColor(s.BackColor());
  if (take(O::UseFontBold)) d.SetFontBold(s.FontBold());
  if (take(O::UseFontItalic)) d.SetFontItalic(s.FontItalic());
  if (take(O::UseFontName)) d.SetFontName(s.FontName());
  if (take(O::UseDoubleFontSize)) d.SetDoubleFontSize(s.DoubleFontSize());
  if (take(O::UseFontStrikeoutType)) d.SetFontStrikeoutType(s.FontStrikeoutType());
  if (take(O::UseFontUnderlineType)) d.SetFontUnderlineType(s.FontUnderlineType());
  if (take(O::UseForeColor)) d.SetForeColor(s.ForeColor());
  if (take(O::UseScript)) d.SetScript(s.Script());
  if (take(O::UseStrikeoutColor)) d.SetStrikeoutColor(s.StrikeoutColor());
  if (take(O::UseStrikeoutWordsOnly)) d.SetStrikeoutWordsOnly(s.StrikeoutWordsOnly());
  if (take(O::UseUnderlineColor)) d.SetUnderlineColor(s.UnderlineColor());
  if (take(O::UseUnderlineWordsOnly)) d.SetUnderlineWordsOnly(s.UnderlineWordsOnly());
  if (take(O::UseHidden)) d.SetHidden(s.Hidden());
  if (take(O::UseNoProof)) d.SetNoProof(s.NoProof());
}

void AssignFontToCharacterProperties(ICharacterProperties& target,
                                     const platform::fonts::FontDescription& font) {
  target.SetFontName(font.Name);
  target.SetDoubleFontSize(static_cast<int32_t>(std::nearbyint(font.SizeInPoints * 2)));
  target.SetFontBold(font.Bold);
  target.SetFontItalic(font.Italic);
  target.SetFontUnderlineType(font.Underline ? RichTextUnderlineType::Single
                                             : RichTextUnderlineType::None);
  target.SetFontStrikeoutType(font.StrikeOut ? RichTextStrikeoutType::Single
                                             : RichTextStrikeoutType::None);
}

}  // namespace qv::wp
