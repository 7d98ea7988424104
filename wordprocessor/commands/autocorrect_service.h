// The editor's autocorrect service and its providers: after a typed space or paragraph end
// the word before it may become a hyperlink (a web or e-mail address) or, while a spell
// checker that corrects as the user types is registered, its correction. The replacement
// runs a moment later on the user-interface thread as an undo step of its own.
#pragma once

#include <memory>
#include <vector>

#include "wordprocessor/model/editing/autocorrect_service.h"

namespace qv::wp {

class HyperlinkInfo;
class InnerRichTextControl;
class PieceTable;

// The word search that every provider shares: from the character just typed, which must
// be a trigger (white space or a column break) following a word character, back to the
// previous separator. The control is not owned and outlives the provider.
class ConditionalWordReplaceAutoCorrectProvider : public IAutoCorrectProvider {
 public:
  explicit ConditionalWordReplaceAutoCorrectProvider(InnerRichTextControl* control);
  std::unique_ptr<AutoCorrectInfo> CalculateAutoCorrectInfo() override;

 protected:
  InnerRichTextControl* Control() const { return control_; }
  // The text's first character is there and is no trigger.
  virtual bool IsWordCharacter(core::StringView text) const;
  // End back onto the trigger, Start one further; false when Start could not move.
  virtual bool SkipTriggerCharacter(AutoCorrectInfo& info);
  virtual bool CanCalculate(const AutoCorrectInfo& info);
  // Punctuation, spaces, separators and the triggers end a word.
  virtual bool IsSeparator(char16_t c) const;
  // White space and the column break.
  virtual bool IsTriggerCharacter(char16_t c) const;
  // Sets the info's replacement; leaving none means no correction.
  virtual void CalculateReplacement(AutoCorrectInfo& info) = 0;

 private:
  InnerRichTextControl* control_;
};

// A word that is a web or e-mail address becomes a hyperlink to it. Words run from white
// space to white space, punctuation included.
class UrlAutoCorrectProvider : public ConditionalWordReplaceAutoCorrectProvider {
 public:
  using ConditionalWordReplaceAutoCorrectProvider::ConditionalWordReplaceAutoCorrectProvider;
  // Null while the model's autocorrect options do not detect addresses.
  std::unique_ptr<AutoCorrectInfo> CalculateAutoCorrectInfo() override;
  // The whole text is an e-mail address or a web address. A text too long or too tangled
  // for the patterns' bounds is neither.
  static bool IsValidUrl(core::StringView text);

 protected:
  // Not while hyperlinks are disabled or hidden, nor with the caret inside a field.
  bool CanCalculate(const AutoCorrectInfo& info) override;
  bool IsSeparator(char16_t c) const override { return IsTriggerCharacter(c); }
  void CalculateReplacement(AutoCorrectInfo& info) override;
};

// The registered spell checker's correction of the word, while it corrects as the user
// types; nothing without one.
class SpellCheckerAutoCorrectProvider : public ConditionalWordReplaceAutoCorrectProvider {
 public:
  using ConditionalWordReplaceAutoCorrectProvider::ConditionalWordReplaceAutoCorrectProvider;
  std::unique_ptr<AutoCorrectInfo> CalculateAutoCorrectInfo() override;

 protected:
  void CalculateReplacement(AutoCorrectInfo& info) override;

 private:
  std::shared_ptr<ISpellCheckerAutoCorrectCustomRule> rule_;
};

// The spell checker's access to the control's text: a word iterator over the story of the
// selection, made again when the story changed. Owns the iterator.
class AutoCorrectRichTextTextController : public ISpellCheckerTextController {
 public:
  explicit AutoCorrectRichTextTextController(InnerRichTextControl* control);
  ~AutoCorrectRichTextTextController() override;
  SpellCheckerWordIterator& WordIterator() override;
  void Reset() override;

 private:
  InnerRichTextControl* control_;
  std::unique_ptr<SpellCheckerWordIterator> wordIterator_;
};

// Asks its providers in turn; the first proposal wins. Made by the editor control for its
// document model's service container; the control outlives it. Corrections it queued and
// that have not run yet are withdrawn when it goes.
class AutoCorrectService : public IAutoCorrectService {
 public:
  // The address provider, then the spell-checker provider.
  explicit AutoCorrectService(InnerRichTextControl* control);
  ~AutoCorrectService() override;

  // A provider that raises is passed over.
  std::unique_ptr<AutoCorrectInfo> CalculateAutoCorrectInfo() override;
  // Queues the replacement of the word by the text or the hyperlink; nothing for a null
  // info, an info without a replacement or an empty range.
  void ApplyAutoCorrectInfo(const AutoCorrectInfo& info) override;
  void RegisterProvider(std::shared_ptr<IAutoCorrectProvider> provider) override;
  void UnregisterProvider(const std::shared_ptr<IAutoCorrectProvider>& provider) override;
  // Last in the list; null is ignored.
  void InnerRegisterProvider(std::shared_ptr<IAutoCorrectProvider> provider);

 private:
  // Runs queued: drops the correction when the word's characters are no longer there,
  // otherwise one update (one undo step), then the caret follows.
  void ApplyQueued(const AutoCorrectInfo& info);
  void UpdateCaret();

  InnerRichTextControl* control_;
  std::vector<std::shared_ptr<IAutoCorrectProvider>> providers_;
};

}  // namespace qv::wp
