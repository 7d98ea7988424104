// The service that corrects the word just finished while the user types: the model asks it
// at the end of an update that carries the autocorrect action. The editor control
// registers one; without it nothing is corrected. Also what the model knows of the spell
// checker: the one checking as the user types, and the custom autocorrect rules it applies.
#pragma once

#include <memory>

#include "core/strings.h"

namespace qv::wp {

// A proposed correction: the word's text and what replaces it; null for no correction.
class AutoCorrectInfo {
 public:
  virtual ~AutoCorrectInfo() = default;
  bool IsNull() const { return isNull_; }
  void SetIsNull(bool value) { isNull_ = value; }
  const core::String& Text() const { return text_; }
  void SetText(const core::String& value) { text_ = value; }
  const core::String& ReplaceWith() const { return replaceWith_; }
  void SetReplaceWith(const core::String& value) { replaceWith_ = value; }

 private:
  bool isNull_ = false;
  core::String text_;
  core::String replaceWith_;
};

// A spell checker; the model only compares identities.
class ISpellChecker {
 public:
  virtual ~ISpellChecker() = default;
};

// The spell checker the program checks with as the user types (null when none). Not owned;
// whoever registers one clears it again before it goes. User-interface thread only.
ISpellChecker* GetGlobalSpellChecker();
void SetGlobalSpellChecker(ISpellChecker* spellChecker);

// A rule of the spell checker that replaced a word and can take back what the replacement
// did to its own state. Held by counted reference by the undo step that applied it.
class ISpellCheckerAutoCorrectCustomRule {
 public:
  virtual ~ISpellCheckerAutoCorrectCustomRule() = default;
  virtual void Undo() = 0;
};

class IAutoCorrectService {
 public:
  virtual ~IAutoCorrectService() = default;
  // The correction at the caret; null or an info that IsNull for none.
  virtual std::unique_ptr<AutoCorrectInfo> CalculateAutoCorrectInfo() = 0;
  virtual void ApplyAutoCorrectInfo(const AutoCorrectInfo& info) = 0;
};

}  // namespace qv::wp
