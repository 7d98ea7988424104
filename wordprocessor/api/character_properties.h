// Character formatting through the document interface: fourteen nullable properties and
// two resets. A range object reads a snapshot of what the range's runs share and applies
// the caller's changes in one step when handed back; a simple object writes one model
// character-properties object at once; the default object is the simple form over the
// document's defaults, which cannot be reset.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/api/nullable_value.h"
#include "wordprocessor/model/editing/run_property_modifiers.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

class IRichTextCharacterStyle;
class NativeDocumentRange;
class NativeSubDocument;

// Bit n stands for the formatting option of ordinal n: the model's layout, passed unchanged.
using RichTextCharacterPropertiesMask = uint16_t;

class IRichTextCharacterPropertiesBase {
 public:
  virtual ~IRichTextCharacterPropertiesBase() = default;
  virtual NullableValue<bool> AllCaps() const = 0;
  virtual NullableValue<AlphaColor> BackColor() const = 0;
  // In points whatever the document's unit.
  virtual NullableValue<float> FontSize() const = 0;
  virtual NullableValue<bool> FontBold() const = 0;
  virtual NullableValue<AlphaColor> ForeColor() const = 0;
  virtual NullableValue<bool> FontItalic() const = 0;
  virtual NullableValue<core::String> FontName() const = 0;
  virtual NullableValue<RichTextUnderlineType> FontUnderlineType() const = 0;
  virtual NullableValue<RichTextStrikeoutType> FontStrikeoutType() const = 0;
  virtual NullableValue<bool> Hidden() const = 0;
  virtual NullableValue<bool> Subscript() const = 0;
  virtual NullableValue<bool> Superscript() const = 0;
  virtual NullableValue<AlphaColor> StrikeoutColor() const = 0;
  virtual NullableValue<AlphaColor> UnderlineColor() const = 0;
  // An empty value resets the property's option.
  virtual void SetAllCaps(const NullableValue<bool>& value) = 0;
  virtual void SetBackColor(const NullableValue<AlphaColor>& value) = 0;
  virtual void SetFontSize(const NullableValue<float>& value) = 0;
  virtual void SetFontBold(const NullableValue<bool>& value) = 0;
  virtual void SetForeColor(const NullableValue<AlphaColor>& value) = 0;
  virtual void SetFontItalic(const NullableValue<bool>& value) = 0;
  virtual void SetFontName(const NullableValue<core::String>& value) = 0;
  virtual void SetFontUnderlineType(const NullableValue<RichTextUnderlineType>& value) = 0;
  virtual void SetFontStrikeoutType(const NullableValue<RichTextStrikeoutType>& value) = 0;
  virtual void SetHidden(const NullableValue<bool>& value) = 0;
  virtual void SetSubscript(const NullableValue<bool>& value) = 0;
  virtual void SetSuperscript(const NullableValue<bool>& value) = 0;
  virtual void SetStrikeoutColor(const NullableValue<AlphaColor>& value) = 0;
  virtual void SetUnderlineColor(const NullableValue<AlphaColor>& value) = 0;
  virtual void Reset() = 0;
  virtual void Reset(RichTextCharacterPropertiesMask mask) = 0;
};

// The form a caller gets for a range of text.
class IRichTextCharacterProperties : public virtual IRichTextCharacterPropertiesBase {
 public:
  // The character style every run of the range has, read from the text now; null when they
  // differ.
  virtual std::shared_ptr<IRichTextCharacterStyle> Style() const = 0;
  // At once, an undo step of its own: every run loses its own formatting and takes the
  // style. A style not of this document's collection raises "'%s' is not a valid value for
  // '%s'" before anything changes.
  virtual void SetStyle(const std::shared_ptr<IRichTextCharacterStyle>& value) = 0;
};

// The getters and the conversions shared by the three classes.
class NativeCharacterPropertiesBase : public virtual IRichTextCharacterPropertiesBase {
 public:
  using Option = RichTextUsedCharacterFormattingOption;

  NullableValue<bool> AllCaps() const override;
  NullableValue<AlphaColor> BackColor() const override;
  NullableValue<float> FontSize() const override;
  NullableValue<bool> FontBold() const override;
  NullableValue<AlphaColor> ForeColor() const override;
  NullableValue<bool> FontItalic() const override;
  NullableValue<core::String> FontName() const override;
  NullableValue<RichTextUnderlineType> FontUnderlineType() const override;
  NullableValue<RichTextStrikeoutType> FontStrikeoutType() const override;
  NullableValue<bool> Hidden() const override;
  NullableValue<bool> Subscript() const override;
  NullableValue<bool> Superscript() const override;
  NullableValue<AlphaColor> StrikeoutColor() const override;
  NullableValue<AlphaColor> UnderlineColor() const override;
  void SetAllCaps(const NullableValue<bool>& value) override;
  void SetBackColor(const NullableValue<AlphaColor>& value) override;
  void SetFontSize(const NullableValue<float>& value) override;
  void SetFontBold(const NullableValue<bool>& value) override;
  void SetForeColor(const NullableValue<AlphaColor>& value) override;
  void SetFontItalic(const NullableValue<bool>& value) override;
  void SetFontName(const NullableValue<core::String>& value) override;
  void SetFontUnderlineType(const NullableValue<RichTextUnderlineType>& value) override;
  void SetFontStrikeoutType(const NullableValue<RichTextStrikeoutType>& value) override;
  void SetHidden(const NullableValue<bool>& value) override;
  void SetSubscript(const NullableValue<bool>& value) override;
  void SetSuperscript(const NullableValue<bool>& value) override;
  void SetStrikeoutColor(const NullableValue<AlphaColor>& value) override;
  void SetUnderlineColor(const NullableValue<AlphaColor>& value) override;

 protected:
  // What the getters read and which of its fields hold a value.
  virtual const CharacterFormattingInfo& GetInfo() const = 0;
  virtual CharacterFormattingOptions GetOptions() const = 0;
  // The slot setters, one per model field: the range object writes its snapshot, the simple
  // object its model object.
  virtual void SetAllCapsSlot(bool value) = 0;
  virtual void SetBackColorSlot(AlphaColor value) = 0;
  virtual void SetDoubleFontSizeSlot(int32_t value) = 0;
  virtual void SetFontBoldSlot(bool value) = 0;
  virtual void SetForeColorSlot(AlphaColor value) = 0;
  virtual void SetFontItalicSlot(bool value) = 0;
  virtual void SetFontNameSlot(const core::String& value) = 0;
  virtual void SetFontStrikeoutTypeSlot(RichTextStrikeoutType value) = 0;
  virtual void SetHiddenSlot(bool value) = 0;
  virtual void SetScriptSlot(CharacterFormattingScript value) = 0;
  virtual void SetStrikeoutColorSlot(AlphaColor value) = 0;
  virtual void SetFontUnderlineTypeSlot(RichTextUnderlineType value) = 0;
  virtual void SetUnderlineColorSlot(AlphaColor value) = 0;

  template <typename T>
  NullableValue<T> Read(Option option, T value) const {
    return GetOptions().GetValue(option) ? NullableValue<T>(std::move(value)) : NullableValue<T>();
  }
  void ResetOption(Option option) { Reset(CharacterFormattingOptions::Mask(option)); }
};

// A range of one sub-document: a snapshot taken once, applied by EndUpdateCharacters. The
// range is anchored, so text inserted or deleted through the interface meanwhile moves it.
class NativeCharacterProperties : public NativeCharacterPropertiesBase,
                                  public IRichTextCharacterProperties {
 public:
  NativeCharacterProperties(NativeSubDocument* document, int32_t from, int32_t length);
  ~NativeCharacterProperties() override;

  NativeSubDocument* Document() const { return document_; }
  int32_t From() const;
  int32_t Length() const;
  void Reset() override;
  void Reset(RichTextCharacterPropertiesMask mask) override;
  std::shared_ptr<IRichTextCharacterStyle> Style() const override;
  void SetStyle(const std::shared_ptr<IRichTextCharacterStyle>& value) override;
  // The snapshot written into the range's runs, options reset by the caller cleared first,
  // in one history transaction.
  void Apply();

 protected:
  const CharacterFormattingInfo& GetInfo() const override;
  CharacterFormattingOptions GetOptions() const override;
  void SetAllCapsSlot(bool value) override;
  void SetBackColorSlot(AlphaColor value) override;
  void SetDoubleFontSizeSlot(int32_t value) override;
  void SetFontBoldSlot(bool value) override;
  void SetForeColorSlot(AlphaColor value) override;
  void SetFontItalicSlot(bool value) override;
  void SetFontNameSlot(const core::String& value) override;
  void SetFontStrikeoutTypeSlot(RichTextStrikeoutType value) override;
  void SetHiddenSlot(bool value) override;
  void SetScriptSlot(CharacterFormattingScript value) override;
  void SetStrikeoutColorSlot(AlphaColor value) override;
  void SetFontUnderlineTypeSlot(RichTextUnderlineType value) override;
  void SetUnderlineColorSlot(AlphaColor value) override;

 private:
  CharacterFormattingInfo& Info();
  void Use(Option option);

  NativeSubDocument* document_;
  std::unique_ptr<NativeDocumentRange> range_;
  std::unique_ptr<MergedCharacterProperties> properties_;
  CharacterFormattingOptions resetOptions_ = CharacterFormattingOptions::AllOptions();
};

// One model character-properties object (of a style, a list level, the defaults): every
// write is an undoable change of it at once.
class NativeSimpleCharacterProperties : public NativeCharacterPropertiesBase {
 public:
  explicit NativeSimpleCharacterProperties(CharacterProperties* properties)
      : properties_(properties) {}
  void Reset() override;
  void Reset(RichTextCharacterPropertiesMask mask) override;

 protected:
  const CharacterFormattingInfo& GetInfo() const override;
  CharacterFormattingOptions GetOptions() const override;
  void SetAllCapsSlot(bool value) override { properties_->SetAllCaps(value); }
  void SetBackColorSlot(AlphaColor value) override { properties_->SetBackColor(value); }
  void SetDoubleFontSizeSlot(int32_t value) override { properties_->SetDoubleFontSize(value); }
  void SetFontBoldSlot(bool value) override { properties_->SetFontBold(value); }
  void SetForeColorSlot(AlphaColor value) override { properties_->SetForeColor(value); }
  void SetFontItalicSlot(bool value) override { properties_->SetFontItalic(value); }
  void SetFontNameSlot(const core::String& value) override { properties_->SetFontName(value); }
  void SetFontStrikeoutTypeSlot(RichTextStrikeoutType value) override {
    properties_->SetFontStrikeoutType(value);
  }
  void SetHiddenSlot(bool value) override { properties_->SetHidden(value); }
  void SetScriptSlot(CharacterFormattingScript value) override { properties_->SetScript(value); }
  void SetStrikeoutColorSlot(AlphaColor value) override { properties_->SetStrikeoutColor(value); }
  void SetFontUnderlineTypeSlot(RichTextUnderlineType value) override {
    properties_->SetFontUnderlineType(value);
  }
  void SetUnderlineColorSlot(AlphaColor value) override { properties_->SetUnderlineColor(value); }

 private:
  CharacterProperties* properties_;
};

// The document's default character properties: "Can not reset default style settings." for
// either reset, and so for an empty value written to a property.
class NativeDefaultCharacterProperties : public NativeSimpleCharacterProperties {
 public:
  using NativeSimpleCharacterProperties::NativeSimpleCharacterProperties;
  void Reset() override;
  void Reset(RichTextCharacterPropertiesMask mask) override;
};

// The run modifier of the range objects: reads each run's merged formatting with the
// options of the run's own properties, merges where both sides set a field to the same
// value, and writes the snapshot (resets first, then the options set, the back colour too).
class NativeApiFontPropertiesModifier : public FontPropertiesModifier {
 public:
  // Without a new value the modifier only reads.
  NativeApiFontPropertiesModifier(const MergedCharacterProperties* newValue,
                                  CharacterFormattingOptions resetOptions);
  std::unique_ptr<MergedCharacterProperties> GetRunPropertyValue(
      const TextRunBase& run) const override;
  std::unique_ptr<MergedCharacterProperties> Merge(
      const std::unique_ptr<MergedCharacterProperties>& leftValue,
      const std::unique_ptr<MergedCharacterProperties>& rightValue) const override;
  void ModifyTextRun(TextRunBase& run, int32_t runIndex) override;

 private:
  CharacterFormattingOptions resetOptions_;
};

}  // namespace qv::wp
