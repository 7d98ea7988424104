// Find and replace: six commands (find and select, replace and find, replace all, each
// forwards and backwards) run a short list of core commands inside one search of the
// document's search context, which keeps the sequence between runs; the find dialog's
// answer to each step's end (questions, the count of replacements) is built here over the
// control's boxes.
#pragma once

#include <functional>
#include <memory>

#include "wordprocessor/commands/multi_commands.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/model/editing/search_state.h"

namespace qv::wp {

class CommandTable;
class SearchContext;
class SearchParameters;
class TextSearchProvider;

// Settings shared by the cores that move the selection: never extend by paragraph moves,
// keep the end where it is, no layout detail needed first.
class SearchSelectionCoreCommand : public RichTextSelectionCommand {
 public:
  using RichTextSelectionCommand::RichTextSelectionCommand;
  static core::String GetMenuCaption() { return u"InternalError"; }
  static core::String GetDescription() { return u"InternalError"; }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  bool PreserveCaretX() const override { return false; }
  bool MoveFromSelectionStart() const override { return true; }
  bool ExtendsSelection() const override { return true; }
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  bool IsMoveEnabled(const DocumentModelPosition&) override { return true; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override {
    return position.LogPosition;
  }

 protected:
  wp::SearchContext& SearchContext() const;
  const wp::SearchParameters& SearchParameters() const;
};

// Finds the next match and selects it; at the end of a step raises SearchComplete and goes
// on while the handler asks to.
class FindAndSelectCoreCommandBase : public SearchSelectionCoreCommand {
 public:
  using SearchSelectionCoreCommand::SearchSelectionCoreCommand;
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ChangeSelection(Selection& selection) override;
  // The next match (the caller frees it) or null.
  virtual std::unique_ptr<RunInfo> FindNextRange();
  virtual std::unique_ptr<TextSearchProvider> CreateSearchProvider() = 0;
};

class FindAndSelectForwardCoreCommand : public FindAndSelectCoreCommandBase {
 public:
  using FindAndSelectCoreCommandBase::FindAndSelectCoreCommandBase;
  std::unique_ptr<TextSearchProvider> CreateSearchProvider() override;
};

class FindAndSelectBackwardCoreCommand : public FindAndSelectCoreCommandBase {
 public:
  using FindAndSelectCoreCommandBase::FindAndSelectCoreCommandBase;
  std::unique_ptr<TextSearchProvider> CreateSearchProvider() override;
};

// At the end of the sequence the selection returns to where the sequence began.
class EndSearchCoreCommand : public SearchSelectionCoreCommand {
 public:
  using SearchSelectionCoreCommand::SearchSelectionCoreCommand;
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ChangeSelection(Selection& selection) override;
};

// Collapses the selection at its end before Replace All.
class BeginReplaceAllCoreCommand : public SearchSelectionCoreCommand {
 public:
  using SearchSelectionCoreCommand::SearchSelectionCoreCommand;
  bool PreserveCaretX() const override { return true; }
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ChangeSelection(Selection& selection) override;
};

// Replaces the selected match.
class ReplaceCoreCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  static core::String GetMenuCaption() { return u"InternalError"; }
  static core::String GetDescription() { return u"InternalError"; }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
  virtual bool CanReplace();
  // One undoable edit; the replace string, with a regular expression's group references
  // filled in from the last match. Returns the length of the text put in.
  virtual int32_t Replace(int32_t position, int32_t length);
};

// How far a Replace All has gone: the hits replaced so far, and the characters of the story
// searched so far (over every step) against the story's length as it is now. A hook that
// sets Cancel stops the replacing there: what was replaced stays, one undo step, and no
// further step is offered.
struct ReplaceAllProgress {
  int32_t Replaced = 0;
  int32_t Searched = 0;
  int32_t Length = 0;
  bool Cancel = false;
};
using ReplaceAllProgressHook = std::function<void(ReplaceAllProgress&)>;

// Every match of the sequence's steps, in one history transaction.
class ReplaceAllCoreCommand : public RichTextMenuItemSimpleCommand {
 public:
  explicit ReplaceAllCoreCommand(IRichTextControl* control);
  static core::String GetMenuCaption() { return u"InternalError"; }
  static core::String GetDescription() { return u"InternalError"; }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
  virtual bool CanReplaceRange(int32_t start, int32_t length);
  virtual std::unique_ptr<ReplaceCoreCommand> CreateInnerReplaceCommand();
  // Raises SearchComplete once; true when the search is to go on.
  virtual bool RaiseSearchComplete();
  // One step of the sequence inside one control update and one model batch.
  virtual void ReplaceAllPass();
  virtual std::unique_ptr<TextSearchProvider> CreateSearchProvider() = 0;

  // Told every kProgressHits matches while the replacements go on (not each one, so that
  // a window showing it costs little).
  static constexpr int32_t kProgressHits = 256;
  void SetProgress(ReplaceAllProgressHook hook) { progress_ = std::move(hook); }

 private:
  std::unique_ptr<ReplaceCoreCommand> innerReplaceCommand_;
  ReplaceAllProgressHook progress_;
  // Characters searched by the steps already ended.
  int32_t searchedBefore_ = 0;
  bool cancelled_ = false;
};

class ReplaceAllForwardCoreCommand : public ReplaceAllCoreCommand {
 public:
  using ReplaceAllCoreCommand::ReplaceAllCoreCommand;
  static RichTextCommandId Id() { return RichTextCommandId::ReplaceAllForward; }
  RichTextCommandId CommandId() const override { return Id(); }
  std::unique_ptr<TextSearchProvider> CreateSearchProvider() override;
};

class ReplaceAllBackwardCoreCommand : public ReplaceAllCoreCommand {
 public:
  using ReplaceAllCoreCommand::ReplaceAllCoreCommand;
  std::unique_ptr<TextSearchProvider> CreateSearchProvider() override;
};

// Opens a search on the context, runs the children, closes it; an incorrect pattern is
// shown in a message box.
class SearchCommandBase : public MultiCommand {
 public:
  using MultiCommand::MultiCommand;
  void ForceExecute(ICommandUIState& state) override;
  void CreateCommands() override;
  MultiCommandExecutionMode ExecutionMode() const override {
    return MultiCommandExecutionMode::ExecuteAllAvailable;
  }
  MultiCommandUpdateUIStateMode UpdateUIStateMode() const override {
    return MultiCommandUpdateUIStateMode::EnableIfAnyAvailable;
  }
  virtual SearchAction Action() const = 0;
  virtual RichTextSearchDirection Direction() const = 0;
  virtual std::unique_ptr<Command> CreateEndSearchCommand();
  virtual void AddSearchCommands(CommandCollection& commands) = 0;
  virtual std::unique_ptr<Command> CreateSearchCoreCommand() = 0;
};

class FindNextAndSelectCommandBase : public SearchCommandBase {
 public:
  using SearchCommandBase::SearchCommandBase;
  SearchAction Action() const override { return SearchAction::Find; }
  void AddSearchCommands(CommandCollection& commands) override;
};

class FindAndSelectForwardCommand : public FindNextAndSelectCommandBase {
 public:
  explicit FindAndSelectForwardCommand(IRichTextControl* control);
  QV_WP_COMMAND_CLASS(FindAndSelectForwardCommand, FindForward,
                      u"sqeRichTextCommandFindAndSelectForwardMenuCaption",
                      u"sqeRichTextCommandFindAndSelectForwardDescription", u"")
  RichTextSearchDirection Direction() const override { return RichTextSearchDirection::Forward; }
  std::unique_ptr<Command> CreateSearchCoreCommand() override;
};

class FindAndSelectBackwardCommand : public FindNextAndSelectCommandBase {
 public:
  explicit FindAndSelectBackwardCommand(IRichTextControl* control);
  QV_WP_COMMAND_CLASS(FindAndSelectBackwardCommand, FindBackward,
                      u"sqeRichTextCommandFindAndSelectBackwardMenuCaption",
                      u"sqeRichTextCommandFindAndSelectBackwardDescription", u"")
  RichTextSearchDirection Direction() const override { return RichTextSearchDirection::Backward; }
  std::unique_ptr<Command> CreateSearchCoreCommand() override;
};

class ReplaceCommandBase : public SearchCommandBase {
 public:
  using SearchCommandBase::SearchCommandBase;
  SearchAction Action() const override { return SearchAction::Replace; }
  void AddSearchCommands(CommandCollection& commands) override;
};

class ReplaceForwardCommand : public ReplaceCommandBase {
 public:
  explicit ReplaceForwardCommand(IRichTextControl* control);
  QV_WP_COMMAND_CLASS(ReplaceForwardCommand, ReplaceForward,
                      u"sqeRichTextCommandReplaceForwardMenuCaption",
                      u"sqeRichTextCommandReplaceForwardDescription", u"")
  RichTextSearchDirection Direction() const override { return RichTextSearchDirection::Forward; }
  std::unique_ptr<Command> CreateSearchCoreCommand() override;
};

class ReplaceBackwardCommand : public ReplaceCommandBase {
 public:
  explicit ReplaceBackwardCommand(IRichTextControl* control);
  QV_WP_COMMAND_CLASS(ReplaceBackwardCommand, None, u"sqeRichTextCommandReplaceBackwardMenuCaption",
                      u"sqeRichTextCommandReplaceBackwardDescription", u"")
  RichTextSearchDirection Direction() const override { return RichTextSearchDirection::Backward; }
  std::unique_ptr<Command> CreateSearchCoreCommand() override;
};

class ReplaceAllCommandBase : public SearchCommandBase {
 public:
  using SearchCommandBase::SearchCommandBase;
  SearchAction Action() const override { return SearchAction::ReplaceAll; }
  void AddSearchCommands(CommandCollection& commands) override;
  // Passed on to the replacing core.
  void SetProgress(const ReplaceAllProgressHook& hook);
};

class ReplaceAllForwardCommand : public ReplaceAllCommandBase {
 public:
  explicit ReplaceAllForwardCommand(IRichTextControl* control);
  QV_WP_COMMAND_CLASS(ReplaceAllForwardCommand, ReplaceAllForward,
                      u"sqeRichTextCommandReplaceAllForwardDescription",
                      u"sqeRichTextCommandReplaceAllForwardDescription", u"")
  RichTextSearchDirection Direction() const override { return RichTextSearchDirection::Forward; }
  std::unique_ptr<Command> CreateSearchCoreCommand() override;
};

class ReplaceAllBackwardCommand : public ReplaceAllCommandBase {
 public:
  explicit ReplaceAllBackwardCommand(IRichTextControl* control);
  QV_WP_COMMAND_CLASS(ReplaceAllBackwardCommand, None,
                      u"sqeRichTextCommandReplaceAllBackwardMenuCaption",
                      u"sqeRichTextCommandReplaceAllBackwardDescription", u"")
  RichTextSearchDirection Direction() const override { return RichTextSearchDirection::Backward; }
  std::unique_ptr<Command> CreateSearchCoreCommand() override;
};

// The find dialog's direction setting.
enum class SearchDialogDirection : uint8_t { Up, Down, All };

// What the find dialog does with the search commands: creates the command of the button's
// action for its direction, runs it, and answers each SearchComplete over the control's
// boxes (questions, the count text, the final message). The dialog itself supplies only
// the direction.
class FindReplaceDialogAnswer {
 public:
  // Subscribes to the control's SearchComplete for its lifetime.
  FindReplaceDialogAnswer(IRichTextControl* control, SearchDialogDirection direction);
  ~FindReplaceDialogAnswer();
  FindReplaceDialogAnswer(const FindReplaceDialogAnswer&) = delete;
  FindReplaceDialogAnswer& operator=(const FindReplaceDialogAnswer&) = delete;

  SearchDialogDirection Direction() const { return direction_; }
  void SetDirection(SearchDialogDirection value) { direction_ = value; }
  // The command of the action for the direction setting (Up: backward, else forward).
  std::unique_ptr<SearchCommandBase> CreateCommand(SearchAction action) const;
  // Creates, runs and frees it; with a regular expression a failure shows "Incorrect
  // pattern." in an error box, otherwise it passes on.
  void Run(SearchAction action);
  void OnSearchComplete(SearchCompleteEventArgs& args);

  // Told how far a Replace All run here has gone.
  ReplaceAllProgressHook ReplaceProgress;

 private:
  IRichTextControl* control_;
  SearchDialogDirection direction_;
  uint64_t token_ = 0;
};

// The two search commands of the command table: ReplaceForward and ReplaceAllForward.
void RegisterSearchCommands(CommandTable& table);

}  // namespace qv::wp
