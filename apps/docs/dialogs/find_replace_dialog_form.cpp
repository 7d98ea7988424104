/*
 * Shows the find and replace logic as a modeless window with two pages that share one set of
 * controls. Read copies the controls into the dialog, and Refresh copies the dialog back and
 * updates which buttons are enabled. A button press goes through Press, which reads, runs the
 * action, shows a refusal and refreshes. During Replace All, progress_ points to a progress window
 * that the hook installed in the constructor updates.
 */
#include "apps/docs/dialogs/find_replace_dialog_form.h"

#include "platform/ui/services/message_dialog.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

FindReplaceDialogForm::FindReplaceDialogForm(FindReplaceDialog& dialog) : dialog_(dialog) {
  SetCaption(u"Find and Replace");
  findPage_ = &Add<ui::Button>(12, 10, 90, 26, u"Fin&d");
  replacePage_ = &Add<ui::Button>(104, 10, 90, 26, u"Re&place");
  for (ui::Button* b : {findPage_, replacePage_}) b->SetCheckable(true);
  findPage_->OnClick = [this] { SetPage(FindReplaceDialog::Page::Find); };
  replacePage_->OnClick = [this] { SetPage(FindReplaceDialog::Page::Replace); };

  Add<ui::Label>(12, 50, 100, 24, u"Find what:");
  search_ = &Add<ui::ComboEdit>(116, 48, 300, 26);
  search_->OnChange = [this] { Refresh(); };
  replaceLabel_ = &Add<ui::Label>(12, 82, 100, 24, u"Replace with:");
  replace_ = &Add<ui::ComboEdit>(116, 80, 300, 26);

  matchCase_ = &Add<ui::CheckBox>(12, 118, 200, 24, u"Match &case");
  wholeWord_ = &Add<ui::CheckBox>(12, 144, 200, 24, u"Find &whole words only");
  regex_ = &Add<ui::CheckBox>(216, 118, 200, 24, u"Use regular e&xpressions");
  inSelection_ = &Add<ui::CheckBox>(216, 144, 200, 24, u"Find in se&lection");
  Add<ui::Label>(12, 178, 60, 24, u"Search:");
  direction_ = &Add<ui::ComboBox>(76, 176, 110, 26);
  // The item order is a contract: Read and Refresh translate 0, 1 and 2 as All, Up and Down.
  direction_->AddItem(u"All", u"All");
  direction_->AddItem(u"Up", u"Up");
  direction_->AddItem(u"Down", u"Down");

  findNext_ = &Add<ui::Button>(432, 48, 110, 28, u"&Find Next");
  findNext_->OnClick = [this] { Press(&FindReplaceDialog::FindNext, false); };
  replaceOne_ = &Add<ui::Button>(432, 80, 110, 28, u"&Replace");
  replaceOne_->OnClick = [this] { Press(&FindReplaceDialog::Replace, false); };
  replaceAll_ = &Add<ui::Button>(432, 112, 110, 28, u"Replace &All");
  replaceAll_->OnClick = [this] { Press(&FindReplaceDialog::ReplaceAll, true); };
  ui::Button& close = Add<ui::Button>(432, 176, 110, 28, u"Close");
  close.OnClick = [this] { Close(); };
  SetDefaultButton(findNext_);
  ShowRefusal = [](const core::String& message) { ui::ShowMessage(message); };
  // The hook stays installed for the form's lifetime but does nothing while progress_ is null,
  // which is the case outside a Replace All started by Press.
  dialog_.ReplaceProgress = [this](wp::ReplaceAllProgress& progress) {
    if (!progress_) return;
    // Guards the division below against an empty story.
    if (progress.Length > 0) {
      // The product is formed in 64 bits so that a long story cannot overflow it. With 250 of 1000
      // searched, the bar stands at a quarter of kProgressSteps.
      const auto step = static_cast<int32_t>(static_cast<int64_t>(progress.Searched) *
                                             kProgressSteps / progress.Length);
      // Later steps search less of a story grown by longer replacements: never back.
      if (step > progress_->Position()) progress_->SetPosition(step);
    }
    // Cancel stops the replacing; what was replaced stays, one undo step.
    progress.Cancel = progress_->PollStopped();
  };
  SizeToContent();
  // Comes last because SetPage ends in Refresh, which uses the controls created above.
  SetPage(FindReplaceDialog::Page::Find);
}

FindReplaceDialogForm::~FindReplaceDialogForm() {
  // The hook captures `this` and the dialog can outlive the form, so it must not stay behind.
  dialog_.ReplaceProgress = nullptr;
}

void FindReplaceDialogForm::ShowPage(FindReplaceDialog::Page page, ui::Form* owner) {
  // Open has to run before SetPage, whose Refresh then shows the options just loaded from the
  // model.
  dialog_.Open(page);
  SetPage(page);
  ShowModeless(owner);
  search_->SetFocus();
}

void FindReplaceDialogForm::SetPage(FindReplaceDialog::Page page) {
  page_ = page;
  // Both buttons are set each time, so exactly one is checked and they behave like tabs.
  findPage_->SetChecked(page == FindReplaceDialog::Page::Find);
  replacePage_->SetChecked(page == FindReplaceDialog::Page::Replace);
  const bool replacing = page == FindReplaceDialog::Page::Replace;
  replaceLabel_->SetVisible(replacing);
  replace_->SetVisible(replacing);
  replaceOne_->SetVisible(replacing);
  replaceAll_->SetVisible(replacing);
  Refresh();
}

// The counterpart of Refresh. It has to run before an action, since the check boxes, the direction
// and the replacement text reach the dialog only here.
void FindReplaceDialogForm::Read() {
  dialog_.SearchText = search_->Text();
  dialog_.ReplaceText = replace_->Text();
  dialog_.MatchCase = matchCase_->Checked();
  dialog_.WholeWord = wholeWord_->Checked();
  dialog_.UseRegularExpression = regex_->Checked();
  dialog_.FindInSelection = inSelection_->Checked();
  // Any index other than 1 or 2, including no choice, means All.
  const int index = direction_->ItemIndex();
  dialog_.Direction = index == 1   ? wp::SearchDialogDirection::Up
                      : index == 2 ? wp::SearchDialogDirection::Down
                                   : wp::SearchDialogDirection::All;
}

void FindReplaceDialogForm::Refresh() {
  const core::String searchText = search_->Text().empty() ? dialog_.SearchText : search_->Text();
  search_->SetItems(dialog_.SearchHistory());
  // The text was copied before the items were replaced and is set again here, so it does not
  // depend on what SetItems does to the box.
  search_->SetText(searchText);
  const core::String replaceText =
      replace_->Text().empty() ? dialog_.ReplaceText : replace_->Text();
  replace_->SetItems(dialog_.ReplaceHistory());
  replace_->SetText(replaceText);
  matchCase_->SetChecked(dialog_.MatchCase);
  wholeWord_->SetChecked(dialog_.WholeWord);
  regex_->SetChecked(dialog_.UseRegularExpression);
  inSelection_->SetChecked(dialog_.FindInSelection);
  direction_->SetItemIndex(dialog_.Direction == wp::SearchDialogDirection::Up     ? 1
                           : dialog_.Direction == wp::SearchDialogDirection::Down ? 2
                                                                                  : 0);
  // CanFind and CanReplace look at the dialog's field, not at the box, so the field is brought up
  // to date first.
  dialog_.SearchText = search_->Text();
  findNext_->SetEnabled(dialog_.CanFind());
  replaceOne_->SetEnabled(dialog_.CanReplace());
  replaceAll_->SetEnabled(dialog_.CanReplace());
}

// `button` is one of the dialog's three actions, which share a signature; `progress` is set only
// for Replace All.
void FindReplaceDialogForm::Press(bool (FindReplaceDialog::*button)(core::String&), bool progress) {
  Read();
  core::String message;
  bool ran;
  if (progress) {
    // Replace All runs as one command; the window follows the share of the story searched.
    ui::ProgressWindow window;
    window.Start(kProgressSteps, u"Replacing...");
    // The window is local to this block, so progress_ must be null again before the block is left,
    // by return or by exception; otherwise a later report would reach a destroyed window.
    progress_ = &window;
    try {
      ran = (dialog_.*button)(message);
    } catch (...) {
      progress_ = nullptr;
      throw;
    }
    progress_ = nullptr;
    // Fills the bar even when the last report came before the end of the story.
    window.SetPosition(kProgressSteps);
  } else {
    ran = (dialog_.*button)(message);
  }
  // The progress window is already gone here, so the message does not appear on top of it.
  if (!ran && ShowRefusal) ShowRefusal(message);
  // Puts the newly recorded search and replacement texts into the drop-down lists.
  Refresh();
}

}  // namespace qv::apps::docs
