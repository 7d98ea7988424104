/*
 * Carries the search texts and options between the dialog's fields and the document model's search
 * parameters. Open loads the fields; the three buttons and FindAgain all go through Run, which
 * records the histories, writes the fields to the model and then starts the command.
 */
#include "apps/docs/dialogs/find_replace_dialog.h"

#include <algorithm>

#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::apps::docs {

namespace {

// The longest selected text taken as the search text when the dialog opens.
constexpr int32_t kLongestSelectedSearchText = 255;

}  // namespace

FindReplaceDialog::FindReplaceDialog(wp::IRichTextControl& control) : control_(control) {}

void FindReplaceDialog::Open(Page page) {
  page_ = page;
  wp::DocumentModel& model = *control_.InnerControl()->DocumentModel();
  const wp::SearchParameters& params = model.SearchParameters();
  MatchCase = params.CaseSensitive();
  WholeWord = params.FindWholeWord();
  UseRegularExpression = params.UseRegularExpression();
  FindInSelection = params.FindInSelection();
  // Texts left from an earlier use win over the model's; a usable selection below still replaces
  // the search text.
  if (SearchText.empty()) SearchText = params.SearchString();
  if (ReplaceText.empty()) ReplaceText = params.ReplaceString();
  wp::Selection& selection = *model.GetSelection();
  const int32_t start = selection.NormalizedStart(), end = selection.NormalizedEnd();
  // The limit is counted in document positions: a selection from 10 to 15 has length 5 and is
  // taken, while one of 300 is ignored.
  if (end > start && end - start <= kLongestSelectedSearchText) {
    auto* story = static_cast<wp::PieceTable*>(selection.PieceTable());
    const String text =
        story->GetPlainText(wp::DocumentModelPosition::FromLogPosition(story, start),
                            wp::DocumentModelPosition::FromLogPosition(story, end));
    // A selection of more than one paragraph is searched in, not searched for.
    if (!text.empty() && text.find_first_of(u"\r\n\v\f") == String::npos) SearchText = text;
  }
}

bool FindReplaceDialog::CanReplace() const {
  return CanFind() && !control_.ReadOnly();
}

bool FindReplaceDialog::FindNext(String& message) {
  return Run(wp::SearchAction::Find, message);
}
bool FindReplaceDialog::Replace(String& message) {
  return Run(wp::SearchAction::Replace, message);
}
bool FindReplaceDialog::ReplaceAll(String& message) {
  return Run(wp::SearchAction::ReplaceAll, message);
}

bool FindReplaceDialog::FindAgain(bool backward, String& message) {
  // Falls back to the newest entry; with an empty history too, Run refuses with its message.
  if (SearchText.empty() && !searchHistory_.empty()) SearchText = searchHistory_.front();
  const wp::SearchDialogDirection direction = Direction;
  // Direction is borrowed for this one search and put back afterwards, so the choice made in the
  // dialog is kept.
  Direction = backward ? wp::SearchDialogDirection::Up : wp::SearchDialogDirection::Down;
  const bool ran = Run(wp::SearchAction::Find, message);
  Direction = direction;
  return ran;
}

bool FindReplaceDialog::Run(wp::SearchAction action, String& message) {
  if (SearchText.empty()) {
    message = kEnterSearchText;
    return false;
  }
  Remember(searchHistory_, SearchText);
  // A plain Find does not use the replacement text, so it is not recorded.
  if (action != wp::SearchAction::Find) Remember(replaceHistory_, ReplaceText);
  // Must come before answer.Run, because the command searches with the model's parameters and not
  // with these fields.
  Apply();
  wp::FindReplaceDialogAnswer answer(&control_, Direction);
  answer.ReplaceProgress = ReplaceProgress;
  answer.Run(action);
  // True means the command was run, not that something was found.
  return true;
}

void FindReplaceDialog::Apply() {
  wp::SearchParameters& params = control_.InnerControl()->DocumentModel()->SearchParameters();
  params.SetSearchString(SearchText);
  params.SetReplaceString(ReplaceText);
  params.SetCaseSensitive(MatchCase);
  params.SetFindWholeWord(WholeWord);
  params.SetUseRegularExpression(UseRegularExpression);
  params.SetFindInSelection(FindInSelection);
}

void FindReplaceDialog::Remember(std::vector<String>& history, const String& text) {
  if (text.empty()) return;
  // Removing the old entry first keeps each text once: "b" added to a, b, c gives b, a, c. `text`
  // must not refer to an element of `history`, since the erase moves or destroys elements before
  // the insert reads it.
  history.erase(std::remove(history.begin(), history.end(), text), history.end());
  history.insert(history.begin(), text);
  // An eleventh entry pushes out the oldest, at the back.
  if (history.size() > kHistoryLength) history.resize(kHistoryLength);
}

}  // namespace qv::apps::docs
