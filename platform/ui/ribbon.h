// A ribbon: an application button and tabs in a header row, and below it the active
// tab's groups of commands, each group with its caption under it; Alt with a tab's
// first free letter opens the tab. And the backstage view the application button opens:
// a column of sheet buttons beside the active sheet.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/page_control.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

class RibbonGroup {
 public:
  RibbonGroup(Container& tabPage, StringView caption);
  String Caption() const { return caption_.Text(); }
  void SetCaption(StringView caption) { caption_.SetText(caption); }
  // Puts a control (not owned) after the ones already in the group; a button becomes a
  // large one (its picture of 32 pixels above its caption).
  void Add(Widget& control);
  // Puts a small button (not owned; a 16-pixel picture beside its caption, or with
  // `pictureOnly` the picture alone and the caption in its tooltip) after the ones already
  // in the group, three to a column.
  void AddSmall(Button& button, bool pictureOnly = false);
  // The next small button starts a new column.
  void EndColumn() { inColumn_ = 0; }
  Container& Panel() { return panel_; }
  // The buttons put into the group, large and small, in order.
  const std::vector<Button*>& Buttons() const { return buttons_; }
  // The small button at the right of the caption that opens the group's dialog (made on
  // the first call; none before).
  Button& Launcher();
  bool HasLauncher() const { return launcher_ != nullptr; }

 private:
  Container panel_;
  Container captionRow_;
  Label caption_;
  std::unique_ptr<Button> launcher_;
  Container content_;
  std::vector<std::unique_ptr<Container>> columns_;
  std::vector<Button*> buttons_;
  int inColumn_ = 0;
};

class RibbonTab {
 public:
  RibbonTab(Container& header, PageControl& pages, StringView caption);
  String Caption() const { return caption_; }
  void SetCaption(StringView caption);
  RibbonGroup& AddGroup(StringView caption);
  size_t GroupCount() const { return groups_.size(); }
  RibbonGroup& Group(size_t index) { return *groups_.at(index); }
  Button& TabButton() { return button_; }
  Container& Page() { return page_; }
  // Shown in the header row (context tabs come and go with the selection).
  bool Visible() const { return visible_; }

 private:
  friend class Ribbon;
  String caption_;
  Button button_;
  bool visible_ = true;
  std::function<void()> onCaptionChanged_;
  Container page_;
  std::vector<std::unique_ptr<RibbonGroup>> groups_;
};

class Ribbon : public Container {
 public:
  Ribbon();
  ~Ribbon() override;

  Button& ApplicationButton() { return applicationButton_; }
  RibbonTab& AddTab(StringView caption);
  size_t TabCount() const { return tabs_.size(); }
  RibbonTab& Tab(size_t index) { return *tabs_.at(index); }
  int ActiveTab() const { return pages_.ActivePageIndex(); }
  // Nothing for a hidden tab.
  void SetActiveTab(int index);
  // Shows or hides a tab with its header button. Hiding the active tab makes the first
  // shown tab active; a hidden tab has no Alt key.
  bool TabVisible(int index) const;
  void SetTabVisible(int index, bool visible);
  // Raised when another tab became the active one.
  std::function<void()> OnActiveTabChanged;
  // Without tab groups only the header row shows.
  bool ShowTabGroups() const { return showTabGroups_; }
  void SetShowTabGroups(bool show);
  // The letter that Alt opens the tab with (the application button's is -1); 0 for none.
  char16_t AccessKey(int tab) const;
  // Gives the tabs and the application button their Alt keys anew from their captions
  // (done when a tab's caption changes and when the ribbon is shown).
  void UpdateAccessKeys();

 private:
  Container header_;
  Button applicationButton_;
  PageControl pages_;
  std::vector<std::unique_ptr<RibbonTab>> tabs_;
  std::vector<char16_t> accessKeys_;  // the application button's, then each tab's
  bool showTabGroups_ = true;
};

class BackstageView : public Container {
 public:
  BackstageView();
  ~BackstageView() override;

  // A sheet (owned by the view) with its button in the column.
  Container& AddSheet(StringView caption);
  size_t SheetCount() const { return sheets_.size(); }
  Container& Sheet(size_t index) { return sheets_.at(index)->page; }
  String SheetCaption(size_t index) const { return sheets_.at(index)->button.Caption(); }
  void SetSheetCaption(size_t index, StringView caption);
  int ActiveSheetIndex() const { return pages_.ActivePageIndex(); }
  void SetActiveSheetIndex(int index);
  // The button that leaves the backstage.
  Button& BackButton() { return back_; }
  std::function<void()> OnBack;

 private:
  struct SheetEntry {
    Button button;
    Container page;
  };
  Container column_;
  Button back_;
  PageControl pages_;
  std::vector<std::unique_ptr<SheetEntry>> sheets_;
};

}  // namespace qv::platform::ui
