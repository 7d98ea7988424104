// Run property modifiers: short-lived objects that carry one new value and write it into
// the runs of a range (the story hands them every run, in order) or into the input
// position, and read it back. Here the base, the generic modifier and the three
// character-style modifiers that the hyperlink operations use.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "wordprocessor/model/formatting/character_formatting.h"

namespace qv::wp {

class InputPosition;
class TextRunBase;

class RunPropertyModifierBase {
 public:
  RunPropertyModifierBase() = default;
  RunPropertyModifierBase(const RunPropertyModifierBase&) = delete;
  RunPropertyModifierBase& operator=(const RunPropertyModifierBase&) = delete;
  virtual ~RunPropertyModifierBase() = default;

  virtual void ModifyTextRun(TextRunBase& run, int32_t runIndex) = 0;
};

// One value of type T; a run's value is its effective (merged) one.
template <typename T>
class RunPropertyModifier : public RunPropertyModifierBase {
 public:
  explicit RunPropertyModifier(T newValue) : newValue_(std::move(newValue)) {}

  const T& NewValue() const { return newValue_; }
  void ModifyInputPosition(InputPosition& position) { ModifyInputPositionCore(position); }
  virtual T GetRunPropertyValue(const TextRunBase& run) const = 0;
  virtual T GetInputPositionPropertyValue(const InputPosition& position) const = 0;
  virtual bool IsValueEquals(const T& a, const T& b) const { return a == b; }

 protected:
  virtual void ModifyInputPositionCore(InputPosition& position) = 0;

 private:
  T newValue_;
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

}  // namespace qv::wp
