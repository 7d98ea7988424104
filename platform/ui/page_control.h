// A stack of pages, one shown at a time, with a row of tabs to switch them (hidden until
// asked for); a change of page by the user can be refused before it happens.
#pragma once

#include <functional>

#include "platform/ui/widget.h"

namespace qv::platform::ui {

enum class TabStyle { Tabs, Buttons, FlatButtons };
enum class TabPosition { Top, Bottom, Left, Right };

// Pages are Containers owned by the caller; a page that is destroyed leaves the stack.
class PageControl : public Widget {
 public:
  PageControl();
  ~PageControl() override;

  void AddPage(Container& page, StringView caption = {});
  // Takes the page out of the stack (it keeps its widget).
  void RemovePage(Container& page);
  // Moves the page to another place among the pages.
  void MovePage(Container& page, int index);
  int PageCount() const;
  int IndexOf(const Container& page) const;
  // Null out of range.
  Container* Page(int index) const;
  // -1 when there is no page.
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  void SetActivePage(Container& page);
  bool IsActivePage(const Container& page) const;

  // ---- the tabs ----
  bool ShowTabs() const { return showTabs_; }
  void SetShowTabs(bool on);
  String TabCaption(int index) const;
  void SetTabCaption(int index, StringView caption);
  // A page whose tab is hidden is reached only by the program.
  bool TabVisible(int index) const;
  void SetTabVisible(int index, bool visible);
  bool TabHighlighted(int index) const;
  void SetTabHighlighted(int index, bool on);
  // The place of a page's tab among the visible tabs (-1 when hidden), and the active
  // page's.
  int TabIndexOf(int pageIndex) const;
  int TabIndex() const { return TabIndexOf(ActivePageIndex()); }
  // The tabs whose page is shown by a click; as the user does, OnChanging first (a refusal
  // keeps the page) and OnChange after. False when the page did not change.
  bool ClickTab(int pageIndex);
  // The page whose tab lies at a point of the control; -1 where there is none.
  int TabAt(int x, int y) const;

  bool HotTrack() const { return hotTrack_; }
  void SetHotTrack(bool on);
  // More tabs than fit scroll (one line) or, with MultiLine, may wrap.
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool on);
  bool RaggedRight() const { return raggedRight_; }
  void SetRaggedRight(bool on);
  bool ScrollOpposite() const { return scrollOpposite_; }
  void SetScrollOpposite(bool on) { scrollOpposite_ = on; }
  TabStyle GetTabStyle() const { return tabStyle_; }
  void SetTabStyle(TabStyle style);
  TabPosition GetTabPosition() const { return tabPosition_; }
  void SetTabPosition(TabPosition position);
  // The tabs' height and width in pixels; 0 sizes them to their captions.
  int TabHeight() const { return tabHeight_; }
  void SetTabHeight(int pixels);
  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int pixels);
  // Where the pages lie inside the control.
  Rect PageArea() const;

  // Asked before the user's change of page; clearing the flag keeps the page.
  std::function<void(bool& allowChange)> OnChanging;
  // The user changed the page.
  std::function<void()> OnChange;

 private:
  friend class PageControlWidget;
  friend class PageTabBar;
  void ApplyTabGeometry();
  bool AskChanging();
  bool showTabs_ = false, hotTrack_ = false, multiLine_ = false, raggedRight_ = false,
       scrollOpposite_ = false;
  TabStyle tabStyle_ = TabStyle::Tabs;
  TabPosition tabPosition_ = TabPosition::Top;
  int tabHeight_ = 0, tabWidth_ = 0;
  bool programmatic_ = false;
};

}  // namespace qv::platform::ui
