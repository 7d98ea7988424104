// Reads and writes of character formatting through the interface, the range snapshot and
// its apply.
#include "wordprocessor/api/character_properties.h"

#include <cmath>

#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_properties.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/api/styles.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

using Script = CharacterFormattingScript;

// Reads.

NullableValue<bool> NativeCharacterPropertiesBase::AllCaps() const {
  // The getters here serve the range object and the simple one alike. The virtual GetInfo decides
  // the source: the snapshot merged at construction for a range, the model's current properties
  // for the simple object.
  return Read(Option::UseAllCaps, GetInfo().AllCaps());
}
NullableValue<AlphaColor> NativeCharacterPropertiesBase::BackColor() const {
  return Read(Option::UseBackColor, GetInfo().BackColor());
}
NullableValue<float> NativeCharacterPropertiesBase::FontSize() const {
  // The model counts in half-points, so a stored 21 reads as 10.5 points.
  return Read(Option::UseDoubleFontSize, static_cast<float>(GetInfo().DoubleFontSize()) / 2.0f);
}
NullableValue<bool> NativeCharacterPropertiesBase::FontBold() const {
  return Read(Option::UseFontBold, GetInfo().FontBold());
}
NullableValue<AlphaColor> NativeCharacterPropertiesBase::ForeColor() const {
  return Read(Option::UseForeColor, GetInfo().ForeColor());
}
NullableValue<bool> NativeCharacterPropertiesBase::FontItalic() const {
  return Read(Option::UseFontItalic, GetInfo().FontItalic());
}
NullableValue<core::String> NativeCharacterPropertiesBase::FontName() const {
  return Read(Option::UseFontName, GetInfo().FontName());
}
NullableValue<RichTextUnderlineType> NativeCharacterPropertiesBase::FontUnderlineType() const {
  return Read(Option::UseFontUnderlineType, GetInfo().FontUnderlineType());
}
NullableValue<RichTextStrikeoutType> NativeCharacterPropertiesBase::FontStrikeoutType() const {
  return Read(Option::UseFontStrikeoutType, GetInfo().FontStrikeoutType());
}
NullableValue<bool> NativeCharacterPropertiesBase::Hidden() const {
  return Read(Option::UseHidden, GetInfo().Hidden());
}
NullableValue<bool> NativeCharacterPropertiesBase::Subscript() const {
  // Subscript and superscript are two values of one script field under one option, so they are set
  // or reset together, and Script::Normal compares as false for both.
  return Read(Option::UseScript, GetInfo().Script() == Script::Subscript);
}
NullableValue<bool> NativeCharacterPropertiesBase::Superscript() const {
  return Read(Option::UseScript, GetInfo().Script() == Script::Superscript);
}
NullableValue<AlphaColor> NativeCharacterPropertiesBase::StrikeoutColor() const {
  return Read(Option::UseStrikeoutColor, GetInfo().StrikeoutColor());
}
NullableValue<AlphaColor> NativeCharacterPropertiesBase::UnderlineColor() const {
  return Read(Option::UseUnderlineColor, GetInfo().UnderlineColor());
}

// Writes: an empty value resets the property's option.

#define QV_WP_API_CHARACTER_SETTER(Name, Type, Option, Slot)                        \
  void NativeCharacterPropertiesBase::Set##Name(const NullableValue<Type>& value) { \
    if (value.IsNull())                                                             \
      ResetOption(Option);                                                          \
    else                                                                            \
      Slot(value.Value());                                                          \
  }
// Size, subscript and superscript are missing from this list because their values need converting
// or checking before they reach a slot; they are written out below.
QV_WP_API_CHARACTER_SETTER(AllCaps, bool, Option::UseAllCaps, SetAllCapsSlot)
QV_WP_API_CHARACTER_SETTER(BackColor, AlphaColor, Option::UseBackColor, SetBackColorSlot)
QV_WP_API_CHARACTER_SETTER(FontBold, bool, Option::UseFontBold, SetFontBoldSlot)
QV_WP_API_CHARACTER_SETTER(ForeColor, AlphaColor, Option::UseForeColor, SetForeColorSlot)
QV_WP_API_CHARACTER_SETTER(FontItalic, bool, Option::UseFontItalic, SetFontItalicSlot)
QV_WP_API_CHARACTER_SETTER(FontName, core::String, Option::UseFontName, SetFontNameSlot)
QV_WP_API_CHARACTER_SETTER(FontUnderlineType, RichTextUnderlineType, Option::UseFontUnderlineType,
                           SetFontUnderlineTypeSlot)
QV_WP_API_CHARACTER_SETTER(FontStrikeoutType, RichTextStrikeoutType, Option::UseFontStrikeoutType,
                           SetFontStrikeoutTypeSlot)
QV_WP_API_CHARACTER_SETTER(Hidden, bool, Option::UseHidden, SetHiddenSlot)
QV_WP_API_CHARACTER_SETTER(StrikeoutColor, AlphaColor, Option::UseStrikeoutColor,
                           SetStrikeoutColorSlot)
QV_WP_API_CHARACTER_SETTER(UnderlineColor, AlphaColor, Option::UseUnderlineColor,
                           SetUnderlineColorSlot)
#undef QV_WP_API_CHARACTER_SETTER

void NativeCharacterPropertiesBase::SetFontSize(const NullableValue<float>& value) {
  if (value.IsNull()) return ResetOption(Option::UseDoubleFontSize);
  // Half-points, truncated toward zero: 10.75 points give 21. A size the model's 16-bit
  // field cannot hold is refused before anything changes.
  const float halfPoints = std::trunc(value.Value() * 2.0f);
  // The first comparison is negated so that NaN, which fails every comparison, is refused as well.
  // At the upper end 32767.5 points give 65535 and pass, while 32768 points give 65536 and raise.
  if (!(halfPoints <= 65535.0f) || halfPoints < -65535.0f)
    RaiseArgumentExceptionText(u"FontSize", core::FloatToStr(value.Value()));
  // The cast must follow the range check, since converting a float that does not fit the integer
  // type is undefined.
  SetDoubleFontSizeSlot(static_cast<int32_t>(halfPoints));
}

// True overwrites a superscript, as both share the script field. False on subscript text writes
// Script::Normal, which stays an explicit setting; only an empty value gives the field up.
void NativeCharacterPropertiesBase::SetSubscript(const NullableValue<bool>& value) {
  if (value.IsNull()) return ResetOption(Option::UseScript);
  if (value.Value()) return SetScriptSlot(Script::Subscript);
  // False leaves superscript text superscript.
  if (Subscript() != false) SetScriptSlot(Script::Normal);
}

void NativeCharacterPropertiesBase::SetSuperscript(const NullableValue<bool>& value) {
  if (value.IsNull()) return ResetOption(Option::UseScript);
  if (value.Value()) return SetScriptSlot(Script::Superscript);
  // The mirror of SetSubscript: false leaves subscript text subscript.
  if (Superscript() != false) SetScriptSlot(Script::Normal);
}

// The range object.

NativeCharacterProperties::NativeCharacterProperties(NativeSubDocument* document, int32_t from,
                                                     int32_t length)
    : document_(document) {
  // The range is stored as two model positions and the formatting as one merged snapshot. The
  // getters and property setters then work on the snapshot alone, without visiting the runs again.
  PieceTable* story = document->GetPieceTable();
  range_ = std::make_unique<NativeDocumentRange>(
      document, DocumentModelPosition::FromLogPosition(story, from),
      DocumentModelPosition::FromLogPosition(story, from + length));
  // One merge pass over the runs; an empty range reads the run at its start.
  const NativeApiFontPropertiesModifier reader(nullptr, CharacterFormattingOptions::AllOptions());
  // The reader carries no new value because it only collects. Its result keeps an option only for
  // a field that the runs themselves set and agree on.
  properties_ = reader.ObtainMergedRunsPropertyValue(*story, from, length);
}

NativeCharacterProperties::~NativeCharacterProperties() = default;

// Asked of the range at each call instead of being kept from the constructor, so Apply, Style and
// SetStyle all work on the range's own idea of its start and length.
int32_t NativeCharacterProperties::From() const {
  return range_->NormalizedStart().LogPosition();
}

int32_t NativeCharacterProperties::Length() const {
  return range_->Length();
}

const CharacterFormattingInfo& NativeCharacterProperties::GetInfo() const {
  return properties_->Info();
}
CharacterFormattingOptions NativeCharacterProperties::GetOptions() const {
  return properties_->Options();
}
CharacterFormattingInfo& NativeCharacterProperties::Info() {
  return properties_->Info();
}
// Marks a field as one that Apply has to write. The modifier goes by these options, so a value
// stored without its option would not reach the runs.
void NativeCharacterProperties::Use(Option option) {
  properties_->Options().SetValue(option, true);
}

// Each slot below stores the value in the snapshot and then sets the matching option. The two
// belong together, and the document does not change until Apply.
void NativeCharacterProperties::SetAllCapsSlot(bool value) {
  Info().SetAllCaps(value);
  Use(Option::UseAllCaps);
}
void NativeCharacterProperties::SetBackColorSlot(AlphaColor value) {
  Info().SetBackColor(value);
  Use(Option::UseBackColor);
}
void NativeCharacterProperties::SetDoubleFontSizeSlot(int32_t value) {
  Info().SetDoubleFontSize(value);
  Use(Option::UseDoubleFontSize);
}
void NativeCharacterProperties::SetFontBoldSlot(bool value) {
  Info().SetFontBold(value);
  Use(Option::UseFontBold);
}
void NativeCharacterProperties::SetForeColorSlot(AlphaColor value) {
  Info().SetForeColor(value);
  Use(Option::UseForeColor);
}
void NativeCharacterProperties::SetFontItalicSlot(bool value) {
  Info().SetFontItalic(value);
  Use(Option::UseFontItalic);
}
void NativeCharacterProperties::SetFontNameSlot(const core::String& value) {
  Info().SetFontName(value);
  Use(Option::UseFontName);
}
void NativeCharacterProperties::SetFontStrikeoutTypeSlot(RichTextStrikeoutType value) {
  Info().SetFontStrikeoutType(value);
  Use(Option::UseFontStrikeoutType);
}
void NativeCharacterProperties::SetHiddenSlot(bool value) {
  Info().SetHidden(value);
  Use(Option::UseHidden);
}
// One option covers normal, subscript and superscript, so writing Script::Normal is itself a
// setting that Apply carries to the runs.
void NativeCharacterProperties::SetScriptSlot(CharacterFormattingScript value) {
  Info().SetScript(value);
  Use(Option::UseScript);
}
void NativeCharacterProperties::SetStrikeoutColorSlot(AlphaColor value) {
  Info().SetStrikeoutColor(value);
  Use(Option::UseStrikeoutColor);
}
void NativeCharacterProperties::SetFontUnderlineTypeSlot(RichTextUnderlineType value) {
  Info().SetFontUnderlineType(value);
  Use(Option::UseFontUnderlineType);
}
void NativeCharacterProperties::SetUnderlineColorSlot(AlphaColor value) {
  Info().SetUnderlineColor(value);
  Use(Option::UseUnderlineColor);
}

// The mask has all 16 bits set, so every option is reset in one call.
void NativeCharacterProperties::Reset() {
  Reset(0xFFFF);
}

// Resets are recorded twice. Clearing the bits in resetOptions_ tells Apply to remove the runs'
// own settings, and clearing them in the snapshot keeps the old values from being written back. A
// setter called afterwards sets only the snapshot's option again, so the run's setting is first
// removed and then written anew.
void NativeCharacterProperties::Reset(RichTextCharacterPropertiesMask mask) {
  resetOptions_.ResetUse(mask);
  properties_->Options().ResetUse(mask);
}

// Hands over all options of the snapshot, not only those a setter touched: a field the runs
// already set alike goes along with the value read at construction, unless a setter replaced it.
void NativeCharacterProperties::Apply() {
  NativeApiFontPropertiesModifier modifier(properties_.get(), resetOptions_);
  // The piece table refuses an empty range ("length", 0) before changing anything.
  document_->GetPieceTable()->ApplyCharacterFormatting(From(), Length(), modifier);
}

// Null stands for several cases: no main document, no style value obtained for the range, or an
// index outside the style collection.
std::shared_ptr<IRichTextCharacterStyle> NativeCharacterProperties::Style() const {
  NativeDocument* main = document_->MainDocument();
  if (!main) return nullptr;
  const RunCharacterStyleModifier reader(-1, false);
  int32_t index = -1;
  if (!reader.ObtainRunsPropertyValue(*document_->GetPieceTable(), From(), index, Length()))
    return nullptr;
  CharacterStyleCollection& styles = document_->GetDocumentModel()->CharacterStyles();
  // Guards GetItem, as index starts at -1 and is used as a position in the collection.
  if (index < 0 || index >= styles.Count()) return nullptr;
  // Looked up through the main document's collection, because callers hold interface objects and
  // not the model's CharacterStyle.
  return main->CharacterStyles()->GetStyle(styles.GetItem(index));
}

// Unlike the property setters, this changes the runs at once and does not wait for Apply. The
// checks come first, so a refused style leaves the text as it was.
void NativeCharacterProperties::SetStyle(const std::shared_ptr<IRichTextCharacterStyle>& value) {
  NativeDocument* main = document_->MainDocument();
  if (!main) RaiseArgumentExceptionObject(u"Style", value.get());
  CharacterStyle* style = main->CharacterStyles()->GetInnerStyle(value);
  // The modifier takes the style's index in this document's model, so a style that is not in that
  // collection is refused by the check below.
  const int32_t index = document_->GetDocumentModel()->CharacterStyles().IndexOf(style);
  if (index < 0) RaiseArgumentExceptionText(u"Style", style->StyleName());
  RunCharacterStyleModifier modifier(index, true);
  document_->GetPieceTable()->ApplyCharacterFormatting(From(), Length(), modifier);
}

// The simple and default objects.

const CharacterFormattingInfo& NativeSimpleCharacterProperties::GetInfo() const {
  // Reads straight from the model's properties with no snapshot between, so a change made there
  // shows at the next read.
  return *properties_->Info().Info();
}
CharacterFormattingOptions NativeSimpleCharacterProperties::GetOptions() const {
  return properties_->Info().Options();
}
// Takes effect on the model's properties directly; this object needs no Apply.
void NativeSimpleCharacterProperties::Reset() {
  properties_->ResetAllUse();
}
void NativeSimpleCharacterProperties::Reset(RichTextCharacterPropertiesMask mask) {
  properties_->ResetUse(mask);
}

// The defaults are what a reset field falls back to, so both overloads raise instead of resetting.
void NativeDefaultCharacterProperties::Reset() {
  RaiseInvalidOperation(GetResString(sqeRichTextExceptionCantResetDefaultProperties));
}
// The mask is not looked at: even an empty one raises.
void NativeDefaultCharacterProperties::Reset(RichTextCharacterPropertiesMask) {
  RaiseInvalidOperation(GetResString(sqeRichTextExceptionCantResetDefaultProperties));
}

// The modifier.

NativeApiFontPropertiesModifier::NativeApiFontPropertiesModifier(
    const MergedCharacterProperties* newValue, CharacterFormattingOptions resetOptions)
    : FontPropertiesModifier(newValue ? *newValue : MergedCharacterProperties()),
      resetOptions_(resetOptions) {}

// For example, a run that is bold only through its style yields a bold value with UseFontBold
// clear, so a caller can tell inherited formatting from the run's own.
std::unique_ptr<MergedCharacterProperties> NativeApiFontPropertiesModifier::GetRunPropertyValue(
    const TextRunBase& run) const {
  // The effective formatting, with an option only where the run sets the field itself.
  return std::make_unique<MergedCharacterProperties>(run.MergedCharacterFormatting(),
                                                     run.GetCharacterProperties().Info().Options());
}

std::unique_ptr<MergedCharacterProperties> NativeApiFontPropertiesModifier::Merge(
    const std::unique_ptr<MergedCharacterProperties>& leftValue,
    const std::unique_ptr<MergedCharacterProperties>& rightValue) const {
  // The font modifier's merge (a field stays where the left side sets it and both agree),
  // and only where the right run sets the field too; no-proof keeps the first run's bit.
  std::unique_ptr<MergedCharacterProperties> result =
      FontPropertiesModifier::Merge(leftValue, rightValue);
  // Only options are narrowed here; the values stay as merged. With 0x0006 left by the base merge
  // and 0x0003 on the right, 0x0002 remains, no-proof aside. Over a whole range, one run that does
  // not set a field is therefore enough to drop its option.
  result->Options().Value &= static_cast<uint16_t>(
      rightValue->Options().Value |
      CharacterFormattingOptions::Mask(RichTextUsedCharacterFormattingOption::UseNoProof));
  return result;
}

void NativeApiFontPropertiesModifier::ModifyTextRun(TextRunBase& run, int32_t runIndex) {
  CharacterProperties& own = run.GetCharacterProperties();
  // The options the caller reset go back to the styles and defaults.
  const uint16_t reset = static_cast<uint16_t>(~resetOptions_.Value);
  if (reset != 0) own.ResetUse(reset);
  // Must come after the reset: in the other order, a field that was reset and then set again would
  // lose its new value.
  FontPropertiesModifier::ModifyTextRun(run, runIndex);
  // The strike-out colour too, so that what the caller wrote is what the text shows.
  const MergedCharacterProperties& value = *NewValue();
  // Without the option the run keeps what it has, since the value in the snapshot may be inherited
  // or differ between runs.
  if (value.Options().GetValue(RichTextUsedCharacterFormattingOption::UseBackColor))
    own.SetBackColor(value.Info().BackColor());
  if (value.Options().GetValue(RichTextUsedCharacterFormattingOption::UseStrikeoutColor))
    own.SetStrikeoutColor(value.Info().StrikeoutColor());
}

// The factory.

std::shared_ptr<IRichTextCharacterProperties> NativeProperties::GetNativeCharacterProperties(
    NativeSubDocument* document, int32_t from, int32_t length) {
  // The formatting is read during this call, so each returned object has a snapshot of its own,
  // and changes made to one do not show in another.
  return std::make_shared<NativeCharacterProperties>(document, from, length);
}

void NativeProperties::ApplyRichTextCharacterProperties(
    const std::shared_ptr<IRichTextCharacterProperties>& properties) {
  // A null pointer also casts to null, so it raises the same argument error as a foreign
  // implementation of the interface.
  auto* native = dynamic_cast<NativeCharacterProperties*>(properties.get());
  if (!native) RaiseArgumentExceptionObject(u"properties", properties.get());
  native->Apply();
}

std::shared_ptr<IRichTextCharacterPropertiesBase>
NativeProperties::GetNativeSimpleCharacterProperties(CharacterProperties* properties) {
  // Wraps the model's properties themselves, in contrast to the range object, which works on a
  // merged copy.
  return std::make_shared<NativeSimpleCharacterProperties>(properties);
}

std::shared_ptr<IRichTextCharacterPropertiesBase> NativeProperties::GetDefaultCharacterProperties(
    CharacterProperties* properties) {
  // Kept as a separate class so that a reset of the defaults raises, where the simple object would
  // carry it out.
  return std::make_shared<NativeDefaultCharacterProperties>(properties);
}

}  // namespace qv::wp
