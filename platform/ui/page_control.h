// A stack of pages without headers: one page is shown at a time.
#pragma once

#include "platform/ui/widget.h"

namespace qv::platform::ui {

// Pages are Containers owned by the caller; a page that is destroyed leaves the stack.
class PageControl : public Widget {
 public:
  PageControl();
  ~PageControl() override;

  void AddPage(Container& page);
  int PageCount() const;
  int IndexOf(const Container& page) const;
  // -1 when there is no page.
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  void SetActivePage(Container& page);
  bool IsActivePage(const Container& page) const;
};

}  // namespace qv::platform::ui
