// The service that corrects the word just finished while the user types: the model asks it
// at the end of an update that carries the autocorrect action. The editor control
// registers one; without it nothing is corrected. Also the proposal its providers exchange
// (the word's range and text, what replaces it) and what the model knows of the spell
// checker: the one checking as the user types, and the custom autocorrect rules it applies.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <variant>

#include "core/strings.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class DocumentModel;
class HyperlinkInfo;
class ISpellCheckerAutoCorrectCustomRule;
class SimplePieceTable;
class SpellCheckerWordIterator;
class VisibleCharactersStopAtFieldsDocumentModelIterator;

// A proposed correction: the word from Start up to End in one story, its visible
// characters, and what replaces it (nothing, a text, or a hyperlink over the word).
// Start and End move one visible character at a time and never into a field's code or onto
// a field's result end, nor past the story's ends.
class AutoCorrectInfo {
 public:
  // No positions and no story; a provider that makes its own proposal fills it.
  AutoCorrectInfo();
  // End at the caret (the selection's normalized end), Start one visible character before
  // it, and Text that character (empty when Start could not move).
  explicit AutoCorrectInfo(DocumentModel& model);
  AutoCorrectInfo(const AutoCorrectInfo& source);
  AutoCorrectInfo& operator=(const AutoCorrectInfo& source);
  virtual ~AutoCorrectInfo();

  bool IsNull() const { return isNull_; }
  void SetIsNull(bool value) { isNull_ = value; }
  // The characters from Start up to End.
  core::StringView Text() const { return core::StringView(text_).substr(front_); }
  void SetText(core::StringView value);
  // Empty when the text is empty.
  char16_t FirstCharacter() const { return front_ < text_.size() ? text_[front_] : u'\0'; }

  // What replaces the word. ReplaceWith is the text (empty unless a text was set).
  bool HasReplacement() const { return !std::holds_alternative<std::monostate>(replaceWith_); }
  bool ReplacesWithText() const { return std::holds_alternative<core::String>(replaceWith_); }
  const core::String& ReplaceWith() const;
  void SetReplaceWith(const core::String& value) { replaceWith_ = value; }
  // Null unless a hyperlink was set.
  const HyperlinkInfo* ReplaceWithHyperlink() const;
  void SetReplaceWithHyperlink(std::shared_ptr<const HyperlinkInfo> value);
  void ClearReplaceWith() { replaceWith_ = std::monostate{}; }

  const DocumentModelPosition& Start() const { return start_; }
  const DocumentModelPosition& End() const { return end_; }
  void SetStart(const DocumentModelPosition& value) { start_ = value; }
  void SetEnd(const DocumentModelPosition& value) { end_ = value; }
  // The story of End; null without positions.
  SimplePieceTable* PieceTable() const;

  // The spell checker's rule behind a correction; null otherwise.
  const std::shared_ptr<ISpellCheckerAutoCorrectCustomRule>& Rule() const { return rule_; }
  void SetRule(std::shared_ptr<ISpellCheckerAutoCorrectCustomRule> value) {
    rule_ = std::move(value);
  }

  // Start one visible character back, its character put in front of Text; false when Start
  // could not move.
  bool DecrementStartPosition();
  // Start one visible character forward; when it moved, Text loses its first character.
  void IncrementStartPosition();
  // End one visible character back; Text loses its last character (when it has one).
  void DecrementEndPosition();
  // Whether the story is still the model's and its visible characters from Start's log
  // position up to End's are still Text (a correction queued while the user typed on may
  // find other text there).
  bool StillHoldsText(DocumentModel& model) const;

 private:
  // The character at the position, read from the text of the run that holds it.
  char16_t CharacterAt(const DocumentModelPosition& position) const;
  VisibleCharactersStopAtFieldsDocumentModelIterator* Iterator();

  std::variant<std::monostate, core::String, std::shared_ptr<const HyperlinkInfo>> replaceWith_;
  DocumentModelPosition start_ = DocumentModelPosition::Null();
  DocumentModelPosition end_ = DocumentModelPosition::Null();
  // Text grows at its front while the word search walks back: the characters live at the
  // end of text_ from front_ on, with free room before them.
  core::String text_;
  size_t front_ = 0;
  std::shared_ptr<ISpellCheckerAutoCorrectCustomRule> rule_;
  bool isNull_ = false;
  // One iterator walks every step of a search.
  std::shared_ptr<VisibleCharactersStopAtFieldsDocumentModelIterator> iterator_;
};

// Proposes the correction at the caret; null (or an info that IsNull) for none.
class IAutoCorrectProvider {
 public:
  virtual ~IAutoCorrectProvider() = default;
  virtual std::unique_ptr<AutoCorrectInfo> CalculateAutoCorrectInfo() = 0;
};

// A rule of the spell checker that replaced a word and can take back what the replacement
// did to its own state. Held by counted reference by the undo step that applied it.
class ISpellCheckerAutoCorrectCustomRule {
 public:
  virtual ~ISpellCheckerAutoCorrectCustomRule() = default;
  virtual void Undo() = 0;
};

// The word a spell checker is asked to correct: the area it may read (a story's start and
// end), the word's range and text; it answers with the corrected word and its rule.
struct SpellCheckerAutoCorrectWordInfo {
  char16_t LastKey = 0;
  int32_t CursorLogPosition = 0;
  DocumentModelPosition SpellingAreaStart = DocumentModelPosition::Null();
  DocumentModelPosition SpellingAreaFinish = DocumentModelPosition::Null();
  DocumentModelPosition WordPositionStart = DocumentModelPosition::Null();
  DocumentModelPosition WordPositionFinish = DocumentModelPosition::Null();
  core::String Word;
  std::shared_ptr<ISpellCheckerAutoCorrectCustomRule> Rule;
};

// The spell checker's access to the editor's text: the words of the story it works on.
class ISpellCheckerTextController {
 public:
  virtual ~ISpellCheckerTextController() = default;
  virtual SpellCheckerWordIterator& WordIterator() = 0;
  virtual void Reset() = 0;
};

// A spell checker. The model compares identities; autocorrection asks whether the checker
// corrects as the user types and lets it correct one word.
class ISpellChecker {
 public:
  virtual ~ISpellChecker() = default;
  // The setting that turns autocorrection on.
  virtual bool AutoCorrectEnabled() const { return false; }
  // True with Word (and Rule) set to the correction; false to leave the word.
  virtual bool AutoCorrect(ISpellCheckerTextController& /*controller*/,
                           SpellCheckerAutoCorrectWordInfo& /*info*/) {
    return false;
  }
};

// The spell checker the program checks with as the user types (null when none). Not owned;
// whoever registers one clears it again before it goes. User-interface thread only.
ISpellChecker* GetGlobalSpellChecker();
void SetGlobalSpellChecker(ISpellChecker* spellChecker);

class IAutoCorrectService {
 public:
  virtual ~IAutoCorrectService() = default;
  // The correction at the caret; null or an info that IsNull for none.
  virtual std::unique_ptr<AutoCorrectInfo> CalculateAutoCorrectInfo() = 0;
  virtual void ApplyAutoCorrectInfo(const AutoCorrectInfo& info) = 0;
  // First in the list, before every provider registered earlier; null is ignored.
  virtual void RegisterProvider(std::shared_ptr<IAutoCorrectProvider> /*provider*/) {}
  // Removes the provider's first occurrence; null or an unknown provider is ignored.
  virtual void UnregisterProvider(const std::shared_ptr<IAutoCorrectProvider>& /*provider*/) {}
};

}  // namespace qv::wp
