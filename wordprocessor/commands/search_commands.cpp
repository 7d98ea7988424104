// Find and replace commands and the find dialog's answer.
#include "wordprocessor/commands/search_commands.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/text/case_mapping.h"
#include "platform/text/regex.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/search/text_search_provider.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/search_context.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {

namespace search_commands_impl {

// Runs find, replace and replace all as short lists of core commands that share one search
// context, and answers the find dialog's questions between steps. A search command opens the
// search on the context, runs its cores in order and closes it; the last core restores the
// selection when the sequence is over. Cores take matches from a search provider built over the
// context, and when a step has no more matches they raise OnSearchComplete.
// FindReplaceDialogAnswer listens to that event and decides through the arguments whether the
// search goes on. The context carries the position, the last match and the replacement count from
// one step to the next.
core::String TextOf(PieceTable& story, int32_t from, int32_t to) {
  if (to <= from) return {};
  // The filter accepts every index, so it leaves nothing out of the text.
  return story.GetFilteredPlainText(DocumentModelPosition::FromLogPosition(&story, from),
                                    DocumentModelPosition::FromLogPosition(&story, to),
                                    [](int32_t) { return true; });
}

// Where a forward search goes on after a match [start, end) left as it was, or after one
// replaced by `inserted` characters; a backward search goes on before it.
int32_t ResumeAfter(RichTextSearchDirection direction, int32_t start, int32_t end, int32_t inserted,
                    bool replaced) {
  // An edit at the match does not shift the text before it, so `replaced` plays no part backwards.
  // A match [10, 14) goes on from 10, an empty one at 10 from 9.
  if (direction == RichTextSearchDirection::Backward) return end > start ? start : start - 1;
  // The old end no longer fits once the length changed: three characters put in at 10 resume at
  // 13. Skipping the inserted text also keeps a replacement that contains the search string from
  // being matched again.
  if (replaced) return start + inserted;
  // A match [10, 14) left alone resumes at 14; an empty one at 10 resumes at 11, or it would be
  // found forever.
  return end > start ? end : start + 1;
}

}  // namespace search_commands_impl

using namespace search_commands_impl;

// Cores.

DocumentLayoutDetailsLevel SearchSelectionCoreCommand::CaretDetailsLevelBeforeMove() const {
  return DocumentLayoutDetailsLevel::None;
}

wp::SearchContext& SearchSelectionCoreCommand::SearchContext() const {
  return *DocumentModel()->SearchContext();
}

const wp::SearchParameters& SearchSelectionCoreCommand::SearchParameters() const {
  return DocumentModel()->SearchParameters();
}

void FindAndSelectCoreCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  state.SetChecked(false);
  state.SetEnabled(!SearchParameters().SearchString().empty());
  state.SetVisible(true);
}

std::unique_ptr<RunInfo> FindAndSelectCoreCommandBase::FindNextRange() {
  // A new provider is built for every call; the progress between calls lives in the context handed
  // to it.
  return CreateSearchProvider()->FindNextPosition();
}

// Selects the next match, or asks the OnSearchComplete handlers whether to try the next step. If
// the loop ends without a match, the start and end set earlier stay as they were.
void FindAndSelectCoreCommandBase::ChangeSelection(Selection& selection) {
  const wp::SearchParameters& params = SearchParameters();
  if (params.SearchString().empty()) return;
  while (true) {
    if (std::unique_ptr<RunInfo> range = FindNextRange()) {
      selection.SetStart(range->Start.LogPosition);
      selection.SetEnd(range->End.LogPosition);
      break;
    }
    std::unique_ptr<SearchCompleteEventArgs> args =
        SearchContext().CreateEventArgs(params.SearchString(), params.ReplaceString());
    // Handlers answer by writing to args, which is read right after the call.
    InnerControl()->OnSearchComplete.Invoke(InnerControl(), *args);
    // Once the entire document has been searched the loop stops even if a handler asked to
    // continue; otherwise a string that does not occur would loop without end.
    if (args->EntireDocument() || !args->Continue()) break;
  }
  SearchSelectionCoreCommand::ChangeSelection(selection);
}

std::unique_ptr<TextSearchProvider> FindAndSelectForwardCoreCommand::CreateSearchProvider() {
  return TextSearchProvider::CreateForwardProvider(ActivePieceTable(), SearchParameters(),
                                                   SearchContext());
}

std::unique_ptr<TextSearchProvider> FindAndSelectBackwardCoreCommand::CreateSearchProvider() {
  return TextSearchProvider::CreateBackwardProvider(ActivePieceTable(), SearchParameters(),
                                                    SearchContext());
}

void EndSearchCoreCommand::UpdateUIStateCore(ICommandUIState& state) {
  // This core is last in the list of each search command, and this state makes it available only
  // when the sequence is over; in the middle of a sequence the found match stays selected.
  state.SetEnabled(SearchContext().EndOfSearch());
  state.SetVisible(true);
}

void EndSearchCoreCommand::ChangeSelection(Selection& selection) {
  selection.SetStart(SearchContext().StartSelection());
  selection.SetEnd(SearchContext().EndSelection());
  SearchSelectionCoreCommand::ChangeSelection(selection);
}

void BeginReplaceAllCoreCommand::UpdateUIStateCore(ICommandUIState& state) {
  // Collapsing is for a new sequence only; a sequence already under way keeps its selection.
  state.SetEnabled(SearchContext().StartOfSearch());
  state.SetVisible(true);
}

void BeginReplaceAllCoreCommand::ChangeSelection(Selection& selection) {
  selection.SetStart(selection.End());
  SearchSelectionCoreCommand::ChangeSelection(selection);
}

void ReplaceCoreCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable() && CanReplace());
  state.SetVisible(true);
}

// Decides whether the selection counts as a match. Inside a running sequence a non-empty, editable
// selection is enough; at the start of one the selection may be the user's own, so its text is
// compared with the search string.
bool ReplaceCoreCommand::CanReplace() {
  const Selection& selection = *DocumentModel()->GetSelection();
  const wp::SearchParameters& params = DocumentModel()->SearchParameters();
  const core::String& pattern = params.SearchString();
  if (selection.Length() == 0 || pattern.empty() || !CanEditSelection()) return false;
  if (!DocumentModel()->SearchContext()->StartOfSearch()) return true;
  // A new sequence: only a selection that is the search string (in any letter case).
  if (params.UseRegularExpression()) return false;
  const int32_t start = selection.NormalizedStart();
  // A cheap test before the text is read: for the search string "cat", a selection of four
  // positions is refused here.
  if (selection.NormalizedEnd() - start != static_cast<int32_t>(pattern.size())) return false;
  const core::String text = TextOf(*ActivePieceTable(), start, selection.NormalizedEnd());
  // The plain text may differ in length from the number of positions, and the loop below indexes
  // both strings with one counter.
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (platform::text::ToLowerChar(text[i]) != platform::text::ToLowerChar(pattern[i]))
      return false;
  return true;
}

void ReplaceCoreCommand::ExecuteCore() {
  const Selection& selection = *DocumentModel()->GetSelection();
  wp::SearchContext& context = *DocumentModel()->SearchContext();
  // Start and length are copied before the edit, since `selection` refers to the live selection,
  // which the edit may move.
  const int32_t start = selection.NormalizedStart();
  const int32_t length = std::abs(selection.Length());
  const bool pastStart = !context.StartOfSearch();
  const int32_t inserted = Replace(start, length);
  // The next search goes on after the replacement (before it, backwards).
  if (pastStart && !context.StartOfIntervalSearch())
    context.SetStartAt(ResumeAfter(context.Direction(), start, start + length, inserted, true));
  if (RichTextView* view = ActiveView()) view->EnsureCaretVisible(true);
}

// Shared by the single replacement and by Replace All, so it touches neither the selection nor the
// search position; callers move the position on with the returned length.
int32_t ReplaceCoreCommand::Replace(int32_t position, int32_t length) {
  const wp::SearchParameters& params = DocumentModel()->SearchParameters();
  wp::SearchContext& context = *DocumentModel()->SearchContext();
  PieceTable& story = *ActivePieceTable();
  core::String text = params.ReplaceString();
  // The match's own groups (read from the visible text it was made on) fill in the
  // references.
  if (params.UseRegularExpression() && context.MatchInfo())
    text = context.MatchInfo()->Expand(text);
  story.ReplaceText(position, length, text);
  // This count feeds both the progress hook and the closing message.
  context.SetReplaceCount(context.ReplaceCount() + 1);
  // The length is taken after the references are filled in, so it can differ from that of the
  // replace string.
  return static_cast<int32_t>(text.size());
}

ReplaceAllCoreCommand::ReplaceAllCoreCommand(IRichTextControl* control)
    : RichTextMenuItemSimpleCommand(control) {}

void ReplaceAllCoreCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable());
  state.SetVisible(true);
}

std::unique_ptr<ReplaceCoreCommand> ReplaceAllCoreCommand::CreateInnerReplaceCommand() {
  return std::make_unique<ReplaceCoreCommand>(RichTextControl());
}

bool ReplaceAllCoreCommand::CanReplaceRange(int32_t start, int32_t length) {
  // Without document protection the range needs no check; with it, a refused range is skipped and
  // the pass goes on.
  if (!DocumentModel()->IsDocumentProtectionEnabled()) return true;
  return ActivePieceTable()->CanEditRangeLength(start, length);
}

bool ReplaceAllCoreCommand::RaiseSearchComplete() {
  const wp::SearchParameters& params = DocumentModel()->SearchParameters();
  std::unique_ptr<SearchCompleteEventArgs> args = DocumentModel()->SearchContext()->CreateEventArgs(
      params.SearchString(), params.ReplaceString());
  InnerControl()->OnSearchComplete.Invoke(InnerControl(), *args);
  // The same stopping rule as in FindAndSelectCoreCommandBase::ChangeSelection.
  return args->Continue() && !args->EntireDocument();
}

// Runs one pass per step of the sequence until the handlers stop it, the entire document is done
// or the progress hook cancels. The transaction spans all the passes, which is what makes them a
// single undo step.
void ReplaceAllCoreCommand::ExecuteCore() {
  if (DocumentModel()->SearchParameters().SearchString().empty()) return;
  if (!innerReplaceCommand_) innerReplaceCommand_ = CreateInnerReplaceCommand();
  HistoryTransaction transaction(DocumentModel()->History());
  // Reset here because the same command object can be executed again.
  searchedBefore_ = 0;
  cancelled_ = false;
  do {
    // Each pass closes its updates before OnSearchComplete is raised, so a handler's message box
    // does not open in the middle of a batch. After a cancel the event is not raised at all.
    ReplaceAllPass();
  } while (!cancelled_ && RaiseSearchComplete());
}

void ReplaceAllCoreCommand::ReplaceAllPass() {
  IRichTextControl& control = *RichTextControl();
  wp::DocumentModel& model = *DocumentModel();
  wp::SearchContext& context = *model.SearchContext();
  // The control's update encloses the model's, and both exits below close them in the reverse
  // order.
  control.BeginUpdate();
  model.BeginUpdate();
  try {
    // One provider serves the whole pass; SetStartAt on the shared context moves it along.
    const std::unique_ptr<TextSearchProvider> provider = CreateSearchProvider();
    int32_t hits = 0;
    // -1 means no match yet. Progress is measured from the start of the first match in the pass.
    int32_t passStart = -1;
    int32_t resume = -1;
    while (std::unique_ptr<RunInfo> range = provider->FindNextPosition()) {
      const int32_t start = range->Start.LogPosition;
      const int32_t end = range->End.LogPosition;
      // An empty match is never replaced, and a range that may not be edited is stepped over.
      const bool replace = end > start && CanReplaceRange(start, end - start);
      const int32_t inserted = replace ? innerReplaceCommand_->Replace(start, end - start) : 0;
      // Right after the replacement, or after a match left as it was (one character on
      // for an empty one), so that the pass always ends.
      resume = ResumeAfter(context.Direction(), start, end, inserted, replace);
      context.SetStartAt(resume);
      if (passStart < 0) passStart = start;
      // Matches are counted only when a hook is set, and those left unreplaced count too. The hook
      // runs at hits 256, 512 and so on, starting afresh in each pass.
      if (progress_ && ++hits % kProgressHits == 0) {
        ReplaceAllProgress progress;
        progress.Replaced = context.ReplaceCount();
        // With 400 characters from earlier passes, a first match at 100 and a resume position of
        // 350, this gives 650. The absolute value makes it work backwards too.
        progress.Searched = searchedBefore_ + std::abs(resume - passStart);
        // Read anew every time, since the replacements change the story's length.
        progress.Length = ActivePieceTable()->DocumentEndLogPosition();
        progress_(progress);
        if (progress.Cancel) {
          cancelled_ = true;
          // Leaves through the normal end of the pass, so the updates are closed and the work done
          // so far is kept.
          break;
        }
      }
    }
    // A pass without a match adds nothing; both markers would still be -1.
    if (passStart >= 0) searchedBefore_ += std::abs(resume - passStart);
  } catch (...) {
    // The updates are closed by hand, so a failure must balance them before it passes on.
    model.EndUpdate();
    control.EndUpdate();
    throw;
  }
  model.EndUpdate();
  control.EndUpdate();
}

std::unique_ptr<TextSearchProvider> ReplaceAllForwardCoreCommand::CreateSearchProvider() {
  return TextSearchProvider::CreateForwardProvider(
      ActivePieceTable(), DocumentModel()->SearchParameters(), *DocumentModel()->SearchContext());
}

std::unique_ptr<TextSearchProvider> ReplaceAllBackwardCoreCommand::CreateSearchProvider() {
  return TextSearchProvider::CreateBackwardProvider(
      ActivePieceTable(), DocumentModel()->SearchParameters(), *DocumentModel()->SearchContext());
}

// The commands.

void SearchCommandBase::ForceExecute(ICommandUIState& state) {
  wp::SearchContext& context = *DocumentModel()->SearchContext();
  // Must precede the children, because their availability and their providers depend on the
  // context's state.
  context.BeginSearch(Action(), Direction());
  try {
    MultiCommand::ForceExecute(state);
  } catch (const IncorrectRegularExpressionException& e) {
    // The exception stops here, and control falls through to the EndSearch below; other failures
    // end the search in their own handler and pass on.
    RichTextControl()->ShowMessage(e.Message());
  } catch (...) {
    context.EndSearch();
    throw;
  }
  context.EndSearch();
}

void SearchCommandBase::CreateCommands() {
  AddSearchCommands(Commands());
  // Added last, so that the selection is restored only after the search cores have had their turn.
  Commands().push_back(CreateEndSearchCommand());
}

std::unique_ptr<Command> SearchCommandBase::CreateEndSearchCommand() {
  return std::make_unique<EndSearchCoreCommand>(RichTextControl());
}

void FindNextAndSelectCommandBase::AddSearchCommands(CommandCollection& commands) {
  commands.push_back(CreateSearchCoreCommand());
}

void ReplaceCommandBase::AddSearchCommands(CommandCollection& commands) {
  // The replacement comes first and deals with the match selected by the previous run; the search
  // then selects the next one. If the selection is no match, the first core is unavailable and the
  // command only searches.
  commands.push_back(std::make_unique<ReplaceCoreCommand>(RichTextControl()));
  commands.push_back(CreateSearchCoreCommand());
}

void ReplaceAllCommandBase::AddSearchCommands(CommandCollection& commands) {
  // Collapsing comes first, so the replacing core starts from a caret rather than a selection.
  commands.push_back(std::make_unique<BeginReplaceAllCoreCommand>(RichTextControl()));
  commands.push_back(CreateSearchCoreCommand());
}

void ReplaceAllCommandBase::SetProgress(const ReplaceAllProgressHook& hook) {
  for (const std::unique_ptr<Command>& command : Commands())
    if (auto* core = dynamic_cast<ReplaceAllCoreCommand*>(command.get())) core->SetProgress(hook);
}

FindAndSelectForwardCommand::FindAndSelectForwardCommand(IRichTextControl* control)
    : FindNextAndSelectCommandBase(control) {
  // Called in the most derived constructor, because virtual calls made while a base is under
  // construction would not reach this class's overrides, such as CreateSearchCoreCommand. The five
  // commands below follow the same rule.
  Initialize();
}

std::unique_ptr<Command> FindAndSelectForwardCommand::CreateSearchCoreCommand() {
  return std::make_unique<FindAndSelectForwardCoreCommand>(RichTextControl());
}

FindAndSelectBackwardCommand::FindAndSelectBackwardCommand(IRichTextControl* control)
    : FindNextAndSelectCommandBase(control) {
  Initialize();
}

std::unique_ptr<Command> FindAndSelectBackwardCommand::CreateSearchCoreCommand() {
  return std::make_unique<FindAndSelectBackwardCoreCommand>(RichTextControl());
}

ReplaceForwardCommand::ReplaceForwardCommand(IRichTextControl* control)
    : ReplaceCommandBase(control) {
  Initialize();
}

std::unique_ptr<Command> ReplaceForwardCommand::CreateSearchCoreCommand() {
  return std::make_unique<FindAndSelectForwardCoreCommand>(RichTextControl());
}

ReplaceBackwardCommand::ReplaceBackwardCommand(IRichTextControl* control)
    : ReplaceCommandBase(control) {
  Initialize();
}

std::unique_ptr<Command> ReplaceBackwardCommand::CreateSearchCoreCommand() {
  return std::make_unique<FindAndSelectBackwardCoreCommand>(RichTextControl());
}

ReplaceAllForwardCommand::ReplaceAllForwardCommand(IRichTextControl* control)
    : ReplaceAllCommandBase(control) {
  Initialize();
}

std::unique_ptr<Command> ReplaceAllForwardCommand::CreateSearchCoreCommand() {
  return std::make_unique<ReplaceAllForwardCoreCommand>(RichTextControl());
}

ReplaceAllBackwardCommand::ReplaceAllBackwardCommand(IRichTextControl* control)
    : ReplaceAllCommandBase(control) {
  Initialize();
}

std::unique_ptr<Command> ReplaceAllBackwardCommand::CreateSearchCoreCommand() {
  return std::make_unique<ReplaceAllBackwardCoreCommand>(RichTextControl());
}

// The dialog's answer.

FindReplaceDialogAnswer::FindReplaceDialogAnswer(IRichTextControl* control,
                                                 SearchDialogDirection direction)
    : control_(control), direction_(direction) {
  // The handler captures `this`, so the object must stay at one address, and the control must
  // outlive it for the removal in the destructor.
  token_ = control_->InnerControl()->OnSearchComplete.Add(
      [this](void*, SearchCompleteEventArgs& args) { OnSearchComplete(args); });
}

FindReplaceDialogAnswer::~FindReplaceDialogAnswer() {
  control_->InnerControl()->OnSearchComplete.Remove(token_);
}

std::unique_ptr<SearchCommandBase> FindReplaceDialogAnswer::CreateCommand(
    SearchAction action) const {
  const bool backward = direction_ == SearchDialogDirection::Up;
  switch (action) {
    case SearchAction::Find:
      if (backward) return std::make_unique<FindAndSelectBackwardCommand>(control_);
      return std::make_unique<FindAndSelectForwardCommand>(control_);
    case SearchAction::Replace:
      if (backward) return std::make_unique<ReplaceBackwardCommand>(control_);
      return std::make_unique<ReplaceForwardCommand>(control_);
    case SearchAction::ReplaceAll:
      break;
  }
  // Replace All arrives here by leaving the switch, which also gives the function a return on
  // every path.
  if (backward) return std::make_unique<ReplaceAllBackwardCommand>(control_);
  return std::make_unique<ReplaceAllForwardCommand>(control_);
}

void FindReplaceDialogAnswer::Run(SearchAction action) {
  // Taken outside the try block because the handler below needs it too.
  wp::DocumentModel& model = *control_->InnerControl()->DocumentModel();
  try {
    std::unique_ptr<SearchCommandBase> command = CreateCommand(action);
    if (ReplaceProgress)
      if (auto* replaceAll = dynamic_cast<ReplaceAllCommandBase*>(command.get()))
        replaceAll->SetProgress(ReplaceProgress);
    command->Execute();
  } catch (const std::exception&) {
    // A pattern error that SearchCommandBase::ForceExecute has already shown does not get this
    // far.
    if (!model.SearchParameters().UseRegularExpression()) throw;
    control_->ShowError(u"Incorrect pattern.");
  }
}

// Answers the end of a step: goes on silently, asks the user, or reports the end and stops the
// sequence. Setting Continue is what makes the searching core start its next step.
void FindReplaceDialogAnswer::OnSearchComplete(SearchCompleteEventArgs& args) {
  if (args.Cancel()) return;
  core::String sentence;
  core::String question;
  const bool forward = args.Direction() == RichTextSearchDirection::Forward;
  if (args.SearchScope() == SearchScope::SelectedText) {
    sentence = u"The search in the selection is finished.";
    question = u"Do you want to search the remainder of the document?";
  } else if (args.SearchScope() == SearchScope::BelowSelectedText && forward) {
    sentence = u"The end of the document has been reached.";
    question = u"Do you want to start the search from the beginning of the document?";
  } else if (args.SearchScope() == SearchScope::AboveSelectedText && !forward) {
    sentence = u"The beginning of the document has been reached.";
    question = u"Do you want to start the search from the end of the document?";
  }
  core::String count;
  // No match takes precedence over the replacement count. A plain find that had matches leaves the
  // count text empty.
  if (args.MatchCount() < 1)
    count = u"The search item was not found.";
  else if (args.Action() == SearchAction::ReplaceAll)
    count = core::IntToStr(args.ReplaceCount()) + u" replacements were made.";
  if (!args.EntireDocument()) {
    // Up and Down ask at every step. All goes on without asking, except after the part above the
    // selection.
    if (direction_ != SearchDialogDirection::All ||
        args.SearchScope() == SearchScope::AboveSelectedText) {
      if (control_->ShowConfirmation(sentence + u" " + count + u" " + question)) {
        args.SetContinue(true);
        return;
      }
    } else {
      args.SetContinue(true);
      return;
    }
  }
  // Reached when the entire document has been searched, and also when the user answers no.
  control_->ShowInformation(u"The search is complete. " + count);
  // Ends the sequence on the context, so that it is not carried into the next run.
  control_->InnerControl()->DocumentModel()->SearchContext()->StopSearching();
}

void RegisterSearchCommands(CommandTable& table) {
  // FindReplaceDialogAnswer::CreateCommand constructs its commands directly and does not go
  // through this table.
  table.RegisterCommand<ReplaceForwardCommand>();
  table.RegisterCommand<ReplaceAllForwardCommand>();
}

}  // namespace qv::wp
