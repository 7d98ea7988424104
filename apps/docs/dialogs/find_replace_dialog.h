// The Find and Replace dialog's logic, without Qt: the search and replace texts with their
// last ten entries, the options and the direction, and the buttons (Find Next, Replace,
// Replace All) that fill the document model's search parameters and run the search
// commands; F3 and Shift+F3 search again for the last text without the dialog.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/commands/search_commands.h"

namespace qv::wp {
class IRichTextControl;
}

namespace qv::apps::docs {

using core::String;

class FindReplaceDialog {
 public:
  enum class Page : uint8_t { Find, Replace };
  static constexpr size_t kHistoryLength = 10;

  explicit FindReplaceDialog(wp::IRichTextControl& control);

  // Ctrl+F opens the Find page, Ctrl+H the Replace page. The search text starts as the
  // selected text when the selection lies within one paragraph, else as the last entry;
  // the options are the model's search parameters.
  void Open(Page page);
  Page CurrentPage() const { return page_; }

  String SearchText;
  String ReplaceText;
  bool MatchCase = false;
  bool WholeWord = false;
  bool UseRegularExpression = false;
  bool FindInSelection = false;
  wp::SearchDialogDirection Direction = wp::SearchDialogDirection::All;

  // The last ten texts searched for and replaced with, the newest first, each once.
  const std::vector<String>& SearchHistory() const { return searchHistory_; }
  const std::vector<String>& ReplaceHistory() const { return replaceHistory_; }

  // Whether the buttons are enabled: all need a search text; Replace and Replace All a
  // document that may be edited.
  bool CanFind() const { return !SearchText.empty(); }
  bool CanReplace() const;

  // The buttons. Each refuses an empty search text (false, with the message to show);
  // otherwise it runs the command of its action for the direction, whose questions and
  // final message go through the control's boxes, and returns true.
  bool FindNext(String& message);
  bool Replace(String& message);
  bool ReplaceAll(String& message);

  // F3 and Shift+F3: the last search again, forwards or backwards, with the last options;
  // false (and the message) when nothing has been searched for yet.
  bool FindAgain(bool backward, String& message);

  // Told how far a Replace All has gone while it runs (every few hundred hits).
  wp::ReplaceAllProgressHook ReplaceProgress;

 private:
  bool Run(wp::SearchAction action, String& message);
  void Apply();
  static void Remember(std::vector<String>& history, const String& text);

  wp::IRichTextControl& control_;
  Page page_ = Page::Find;
  std::vector<String> searchHistory_;
  std::vector<String> replaceHistory_;
};

// The message of a search without a search text.
inline constexpr const char16_t* kEnterSearchText = u"Enter the text to find.";

}  // namespace qv::apps::docs
