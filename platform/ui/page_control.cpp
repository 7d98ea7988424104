// Page stacks over QStackedWidget.
#include "platform/ui/page_control.h"

#include <QStackedWidget>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace {
QStackedWidget* S(const Widget& w) {
  return static_cast<QStackedWidget*>(NativeWidget(w));
}
}  // namespace

PageControl::PageControl() : Widget(new QStackedWidget()) {}
PageControl::~PageControl() = default;

void PageControl::AddPage(Container& page) {
  QStackedWidget* s = S(*this);
  QWidget* w = NativeWidget(page);
  if (s && w) s->addWidget(w);
}

int PageControl::PageCount() const {
  QStackedWidget* s = S(*this);
  return s ? s->count() : 0;
}

int PageControl::IndexOf(const Container& page) const {
  QStackedWidget* s = S(*this);
  QWidget* w = NativeWidget(page);
  return s && w ? s->indexOf(w) : -1;
}

int PageControl::ActivePageIndex() const {
  QStackedWidget* s = S(*this);
  return s ? s->currentIndex() : -1;
}

void PageControl::SetActivePageIndex(int index) {
  QStackedWidget* s = S(*this);
  if (s && index >= 0 && index < s->count()) s->setCurrentIndex(index);
}

void PageControl::SetActivePage(Container& page) {
  SetActivePageIndex(IndexOf(page));
}

bool PageControl::IsActivePage(const Container& page) const {
  const int i = IndexOf(page);
  return i >= 0 && i == ActivePageIndex();
}

}  // namespace qv::platform::ui
