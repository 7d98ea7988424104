// Run property modifiers: short-lived objects that carry one new value and write it into
// the runs of a range (the story hands them every run, in order) or into the input
// position, and read it back; they also tell the common value of a range, or that it is
// mixed. Here the base, the generic and merged modifiers, the character-property modifiers,
// the four font-size steppers, the character-style modifiers and the change-case modifier.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/fonts/font_description.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/predefined_font_sizes.h"

namespace qv::wp {

class CustomPieceTable;
class HistoryItem;
class InputPosition;
class SimplePieceTable;
class TextRunBase;

class RunPropertyModifierBase {
 public:
  RunPropertyModifierBase() = default;
  RunPropertyModifierBase(const RunPropertyModifierBase&) = delete;
  RunPropertyModifierBase& operator=(const RunPropertyModifierBase&) = delete;
  virtual ~RunPropertyModifierBase() = default;

  virtual void ModifyTextRun(TextRunBase& run, int32_t runIndex) = 0;
};

namespace run_property_modifiers_impl {
// The first and last run holding the range, without splitting (a range of length 0 holds
// the run at its start).
void FindRangeRuns(const CustomPieceTable& pieceTable, int32_t logPositionStart, int32_t length,
                   int32_t& firstRunIndex, int32_t& lastRunIndex);
const TextRunBase& RunAt(const CustomPieceTable& pieceTable, int32_t runIndex);
}  // namespace run_property_modifiers_impl

// One value of type T; a run's value is its effective (merged) one. Object values are
// std::unique_ptr: what the getters return belongs to the caller.
template <typename T>
class RunPropertyModifier : public RunPropertyModifierBase {
 public:
  explicit RunPropertyModifier(T newValue) : newValue_(std::move(newValue)) {}

  const T& NewValue() const { return newValue_; }
  void ModifyInputPosition(InputPosition& position) { ModifyInputPositionCore(position); }
  virtual T GetRunPropertyValue(const TextRunBase& run) const = 0;
  virtual T GetInputPositionPropertyValue(const InputPosition& position) const = 0;
  // Values by value (floats numerically, texts exactly), objects by identity.
  virtual bool IsValueEquals(const T& a, const T& b) const { return a == b; }
  // Releases a value obtained from the modifier.
  virtual void CleanupValue(T& value) const { value = T(); }
  // Only merged modifiers merge; here the default value.
  virtual T ObtainMergedRunsPropertyValue(const CustomPieceTable&, int32_t, int32_t) const {
    return T();
  }

  // The first run's value, and whether every run of the range has it (false: mixed).
  bool ObtainRunsPropertyValue(const CustomPieceTable& pieceTable, int32_t logPositionStart,
                               T& value, int32_t length) const {
    int32_t first = 0;
    int32_t last = 0;
    run_property_modifiers_impl::FindRangeRuns(pieceTable, logPositionStart, length, first, last);
    value = GetRunPropertyValue(run_property_modifiers_impl::RunAt(pieceTable, first));
    for (int32_t i = first + 1; i <= last; ++i) {
      T other = GetRunPropertyValue(run_property_modifiers_impl::RunAt(pieceTable, i));
      if (!IsValueEquals(value, other)) return false;
    }
    return true;
  }

 protected:
  virtual void ModifyInputPositionCore(InputPosition& position) = 0;

 private:
  T newValue_;
};

// Also folds the values of a range into one, in which what differs shows as mixed.
template <typename T>
class MergedRunPropertyModifier : public RunPropertyModifier<T> {
 public:
  using RunPropertyModifier<T>::RunPropertyModifier;

  virtual bool CanModifyRun(const TextRunBase&) const { return true; }
  virtual T Merge(const T& leftValue, const T& rightValue) const = 0;

  // From the first run it may modify (else the first run), merged with every further one
  // it may modify; the result belongs to the caller.
  T ObtainMergedRunsPropertyValue(const CustomPieceTable& pieceTable, int32_t logPositionStart,
                                  int32_t length) const override {
    using run_property_modifiers_impl::RunAt;
    int32_t first = 0;
    int32_t last = 0;
    run_property_modifiers_impl::FindRangeRuns(pieceTable, logPositionStart, length, first, last);
    int32_t start = first;
    while (start <= last && !CanModifyRun(RunAt(pieceTable, start))) ++start;
    if (start > last) start = first;
    T result = this->GetRunPropertyValue(RunAt(pieceTable, start));
    for (int32_t i = start + 1; i <= last; ++i) {
      const TextRunBase& run = RunAt(pieceTable, i);
      if (!CanModifyRun(run)) continue;
      T value = this->GetRunPropertyValue(run);
      T merged = Merge(result, value);
      this->CleanupValue(result);
      this->CleanupValue(value);
      result = std::move(merged);
    }
    return result;
  }
};

// One character property written through ICharacterProperties: into the run's own
// properties (which record the undo item), into both formatting objects of the input
// position; read back from the run's or the input position's effective formatting.
// `Property` has static Get (const ICharacterProperties&) -> T and Set (ICharacterProperties&,
// const T&).
template <typename T, typename Property>
class CharacterPropertyModifier : public RunPropertyModifier<T> {
 public:
  using RunPropertyModifier<T>::RunPropertyModifier;
  void ModifyTextRun(TextRunBase& run, int32_t runIndex) override;
  T GetRunPropertyValue(const TextRunBase& run) const override;
  T GetInputPositionPropertyValue(const InputPosition& position) const override;

 protected:
  void ModifyInputPositionCore(InputPosition& position) override;
};

namespace run_properties {
#define QV_WP_CHARACTER_PROPERTY(Name, Type, Getter, Setter)                         \
  struct Name {                                                                      \
    static Type Get(const ICharacterProperties& p) { return p.Getter(); }            \
    static void Set(ICharacterProperties& p, const Type& value) { p.Setter(value); } \
  };
QV_WP_CHARACTER_PROPERTY(FontName, String, FontName, SetFontName)
QV_WP_CHARACTER_PROPERTY(FontBold, bool, FontBold, SetFontBold)
QV_WP_CHARACTER_PROPERTY(FontItalic, bool, FontItalic, SetFontItalic)
QV_WP_CHARACTER_PROPERTY(FontUnderlineType, RichTextUnderlineType, FontUnderlineType,
                         SetFontUnderlineType)
QV_WP_CHARACTER_PROPERTY(FontStrikeoutType, RichTextStrikeoutType, FontStrikeoutType,
                         SetFontStrikeoutType)
QV_WP_CHARACTER_PROPERTY(BackColor, AlphaColor, BackColor, SetBackColor)
QV_WP_CHARACTER_PROPERTY(ForeColor, AlphaColor, ForeColor, SetForeColor)
QV_WP_CHARACTER_PROPERTY(UnderlineColor, AlphaColor, UnderlineColor, SetUnderlineColor)
QV_WP_CHARACTER_PROPERTY(Script, CharacterFormattingScript, Script, SetScript)
#undef QV_WP_CHARACTER_PROPERTY
}  // namespace run_properties

// Font names compare exactly: "Arial" and "arial" are mixed.
class RunFontNamePropertyModifier
    : public CharacterPropertyModifier<String, run_properties::FontName> {
 public:
  using CharacterPropertyModifier::CharacterPropertyModifier;
};
class RunFontBoldModifier : public CharacterPropertyModifier<bool, run_properties::FontBold> {
 public:
  using CharacterPropertyModifier::CharacterPropertyModifier;
};
class RunFontItalicModifier : public CharacterPropertyModifier<bool, run_properties::FontItalic> {
 public:
  using CharacterPropertyModifier::CharacterPropertyModifier;
};
class RunFontUnderlineTypeModifier
    : public CharacterPropertyModifier<RichTextUnderlineType, run_properties::FontUnderlineType> {
 public:
  using CharacterPropertyModifier::CharacterPropertyModifier;
};
class RunFontStrikeoutTypeModifier
    : public CharacterPropertyModifier<RichTextStrikeoutType, run_properties::FontStrikeoutType> {
 public:
  using CharacterPropertyModifier::CharacterPropertyModifier;
};
class RunBackColorModifier
    : public CharacterPropertyModifier<AlphaColor, run_properties::BackColor> {
 public:
  using CharacterPropertyModifier::CharacterPropertyModifier;
};
class RunForeColorModifier
    : public CharacterPropertyModifier<AlphaColor, run_properties::ForeColor> {
 public:
  using CharacterPropertyModifier::CharacterPropertyModifier;
};
// The same effect as the fore colour modifier.
class RunFontColorPropertyModifier
    : public CharacterPropertyModifier<AlphaColor, run_properties::ForeColor> {
 public:
  using CharacterPropertyModifier::CharacterPropertyModifier;
};
class RunUnderlineColorModifier
    : public CharacterPropertyModifier<AlphaColor, run_properties::UnderlineColor> {
 public:
  using CharacterPropertyModifier::CharacterPropertyModifier;
};
class RunScriptModifier
    : public CharacterPropertyModifier<CharacterFormattingScript, run_properties::Script> {
 public:
  using CharacterPropertyModifier::CharacterPropertyModifier;
};

// A size in points, taken to the nearest half-point (halves to the even count) within
// 1 ... 1638 points; read back in points.
class RunFontSizePropertyModifier : public RunPropertyModifier<float> {
 public:
  explicit RunFontSizePropertyModifier(float newValue)
      : RunPropertyModifier(ValidateNewValue(newValue)) {}
  static float ValidateNewValue(float value) {
    return PredefinedFontSizeCollection::ValidateFontSize(value);
  }
  void ModifyTextRun(TextRunBase& run, int32_t runIndex) override;
  float GetRunPropertyValue(const TextRunBase& run) const override;
  float GetInputPositionPropertyValue(const InputPosition& position) const override;

 protected:
  void ModifyInputPositionCore(InputPosition& position) override;
};

// The base of the four steppers: each run (and the input position) gets a size computed
// from its own; values are double font sizes (half-points). The new value is not read.
class RunFontSizeStepModifierBase : public RunPropertyModifier<int32_t> {
 public:
  RunFontSizeStepModifierBase() : RunPropertyModifier(0) {}
  void ModifyTextRun(TextRunBase& run, int32_t runIndex) override;
  int32_t GetRunPropertyValue(const TextRunBase& run) const override;
  int32_t GetInputPositionPropertyValue(const InputPosition& position) const override;
  virtual int32_t CalculateNewDoubleFontSize(int32_t doubleFontSize) const = 0;

 protected:
  void ModifyInputPositionCore(InputPosition& position) override;
};

// One point up, then down to whole points: 10.5 becomes 11, 11 becomes 12.
class RunIncrementFontSizeModifier : public RunFontSizeStepModifierBase {
 public:
  int32_t CalculateNewDoubleFontSize(int32_t doubleFontSize) const override;
};

// One half-point down.
class RunDecrementFontSizeModifier : public RunFontSizeStepModifierBase {
 public:
  int32_t CalculateNewDoubleFontSize(int32_t doubleFontSize) const override;
};

// To the next or previous predefined size, in whole points. The collection is not owned.
class RunIncreaseFontSizeModifier : public RunFontSizeStepModifierBase {
 public:
  explicit RunIncreaseFontSizeModifier(const PredefinedFontSizeCollection& collection)
      : predefinedFontSizeCollection_(collection) {}
  int32_t CalculateNewDoubleFontSize(int32_t doubleFontSize) const override;

 private:
  const PredefinedFontSizeCollection& predefinedFontSizeCollection_;
};

class RunDecreaseFontSizeModifier : public RunFontSizeStepModifierBase {
 public:
  explicit RunDecreaseFontSizeModifier(const PredefinedFontSizeCollection& collection)
      : predefinedFontSizeCollection_(collection) {}
  int32_t CalculateNewDoubleFontSize(int32_t doubleFontSize) const override;

 private:
  const PredefinedFontSizeCollection& predefinedFontSizeCollection_;
};

// A platform font: name, size, bold, italic and Single or None underline and strike-out,
// in one history transaction per run. Into the input position's typed formatting only. The
// font is not owned; both getters answer no font.
class RunFontModifier : public RunPropertyModifier<const platform::fonts::FontDescription*> {
 public:
  using RunPropertyModifier::RunPropertyModifier;
  void ModifyTextRun(TextRunBase& run, int32_t runIndex) override;
  const platform::fonts::FontDescription* GetRunPropertyValue(const TextRunBase&) const override {
    return nullptr;
  }
  const platform::fonts::FontDescription* GetInputPositionPropertyValue(
      const InputPosition&) const override {
    return nullptr;
  }

 protected:
  void ModifyInputPositionCore(InputPosition& position) override;
};

// Merged character properties: writes the options set in its value (not the back colour,
// strike-out colour, strike-out words-only and no-proof options); reads every option; a
// merge clears the option of every property that differs (how a mixed value is told).
// Keeps its own copy of the value.
class FontPropertiesModifier
    : public MergedRunPropertyModifier<std::unique_ptr<MergedCharacterProperties>> {
 public:
  explicit FontPropertiesModifier(const MergedCharacterProperties& newValue)
      : MergedRunPropertyModifier(std::make_unique<MergedCharacterProperties>(newValue)) {}

  void ApplyCharacterProperties(ICharacterProperties& target) const;
  void ModifyTextRun(TextRunBase& run, int32_t runIndex) override;
  std::unique_ptr<MergedCharacterProperties> GetRunPropertyValue(
      const TextRunBase& run) const override;
  std::unique_ptr<MergedCharacterProperties> GetInputPositionPropertyValue(
      const InputPosition& position) const override;
  // Separator runs are skipped when merging.
  bool CanModifyRun(const TextRunBase& run) const override;
  std::unique_ptr<MergedCharacterProperties> Merge(
      const std::unique_ptr<MergedCharacterProperties>& leftValue,
      const std::unique_ptr<MergedCharacterProperties>& rightValue) const override;

 protected:
  void ModifyInputPositionCore(InputPosition& position) override;
};

// Sets a character style (and, when asked, first resets the run's own properties), in one
// history transaction per run.
class RunCharacterStyleModifier : public RunPropertyModifier<int32_t> {
 public:
  RunCharacterStyleModifier(int32_t styleIndex, bool resetProperties)
      : RunPropertyModifier(styleIndex), resetProperties_(resetProperties) {}

  // For runs of the style: the style's part becomes the runs' own formatting (taken from
  // the source properties), and the runs get the default style.
  static std::unique_ptr<RunCharacterStyleModifier> CreateReplaceRunCharacterStyleProperties(
      int32_t styleIndex, const MergedCharacterProperties& sourceProperties);
  // For runs of other styles: their old style's formatting becomes their own, then they get
  // the style; with the default-hyperlink flag the new style decides what it sets.
  static std::unique_ptr<RunCharacterStyleModifier> CreateRunCharacterStyleKeepOldStyleProperties(
      int32_t styleIndex, bool applyDefaultHyperlinkStyle,
      CharacterFormattingOptions ignoredOptions = {});

  void ModifyTextRun(TextRunBase& run, int32_t runIndex) override;
  int32_t GetRunPropertyValue(const TextRunBase& run) const override;
  int32_t GetInputPositionPropertyValue(const InputPosition& position) const override;

 protected:
  void ModifyInputPositionCore(InputPosition&) override {}

 private:
  bool resetProperties_;
};

class ReplaceRunCharacterStylePropertiesModifier : public RunCharacterStyleModifier {
 public:
  ReplaceRunCharacterStylePropertiesModifier(int32_t styleIndex,
                                             const MergedCharacterProperties& sourceProperties)
      : RunCharacterStyleModifier(styleIndex, false), sourceProperties_(sourceProperties) {}
  void ModifyTextRun(TextRunBase& run, int32_t runIndex) override;

 private:
  MergedCharacterProperties sourceProperties_;
};

class RunCharacterStyleKeepOldStylePropertiesModifier : public RunCharacterStyleModifier {
 public:
  RunCharacterStyleKeepOldStylePropertiesModifier(int32_t styleIndex,
                                                  bool applyDefaultHyperlinkStyle,
                                                  CharacterFormattingOptions ignoredOptions = {})
      : RunCharacterStyleModifier(styleIndex, false),
        applyDefaultHyperlinkStyle_(applyDefaultHyperlinkStyle),
        ignoredOptions_(ignoredOptions) {}
  void ModifyTextRun(TextRunBase& run, int32_t runIndex) override;

 protected:
  virtual void ModifyTextRunCore(TextRunBase& run, int32_t runIndex);

 private:
  bool applyDefaultHyperlinkStyle_;
  CharacterFormattingOptions ignoredOptions_;
};

// Makes the change-case history item of one run (toggle, upper or lower case) for the
// story; the modifier adds it to the history and executes it.
using ChangeCaseHistoryItemFactory =
    std::function<std::unique_ptr<HistoryItem>(SimplePieceTable* pieceTable, int32_t runIndex)>;

// The factory of a history item class constructed from the story and the run index
// (TextRunToggleCaseHistoryItem, TextRunMakeUpperCaseHistoryItem, ...).
template <typename Item>
ChangeCaseHistoryItemFactory ChangeCaseHistoryItemClass() {
  return [](SimplePieceTable* pieceTable, int32_t runIndex) -> std::unique_ptr<HistoryItem> {
    return std::make_unique<Item>(pieceTable, runIndex);
  };
}

// Changes the case of the text runs (plain text, separators, field marks, layout-dependent
// text) that the story's visible-text filter shows with respect to fields; marks, inline
// objects and anchors stay. A run's all-caps setting goes: its own use is reset and, when a
// style still turns it on, the run sets it off.
class RunChangeCaseModifierBase : public RunPropertyModifierBase {
 public:
  explicit RunChangeCaseModifierBase(ChangeCaseHistoryItemFactory richTextHistoryItemClass)
      : richTextHistoryItemClass_(std::move(richTextHistoryItemClass)) {}
  void ModifyTextRun(TextRunBase& run, int32_t runIndex) override;

 protected:
  virtual void ChangeRunCase(TextRunBase& run, int32_t runIndex);

 private:
  ChangeCaseHistoryItemFactory richTextHistoryItemClass_;
};

}  // namespace qv::wp
