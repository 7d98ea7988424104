// Context menus over QMenu. Separators and submenus take no index, so indexes count
// commands only.
#include "platform/ui/popup_menu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>

#include <algorithm>

#include "platform/threading/fault_report.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/qt_image_list.h"
#include "platform/ui/services/handler_faults.h"

namespace qv::platform::ui {

// Builds a QMenu whose commands are addressed by the index AddItem returned. Two lists run in
// step, the toolkit's actions and the handlers, so one index finds a command's caption, state and
// work. Opening the menu records the current fault owner and returns at once; a chosen command
// comes later through the event loop and runs its handler under that owner. Clear empties the menu
// and both lists together, and indexes begin at 0 again.
struct PopupMenu::Impl {
  std::unique_ptr<QMenu> menu = std::make_unique<QMenu>();
  std::vector<QAction*> actions;  // owned by the menu
  std::vector<std::function<void()>> handlers;
  // Whose work the items are: the fault owner current when the menu was opened.
  const void* faultOwner = nullptr;
};

PopupMenu::PopupMenu() : impl_(std::make_unique<Impl>()) {}
PopupMenu::~PopupMenu() = default;

int PopupMenu::AddItem(StringView caption, std::function<void()> onClick) {
  QAction* a = impl_->menu->addAction(ToQString(caption));
  const int index = static_cast<int>(impl_->actions.size());
  impl_->actions.push_back(a);
  impl_->handlers.push_back(std::move(onClick));
  // Queued, so the handler runs after the menu has closed and may show windows.
  QObject::connect(
      a, &QAction::triggered, impl_->menu.get(),
      [this, index] {
        // The call arrives through the event loop, and Clear may have emptied the lists by then.
        if (static_cast<size_t>(index) >= impl_->handlers.size()) return;
        // A copy, as the handler may clear or refill the menu, which destroys the stored one.
        if (auto h = impl_->handlers[static_cast<size_t>(index)]) {
          const threading::FaultScope scope(impl_->faultOwner);
          RunHandler(h);
        }
      },
      Qt::QueuedConnection);
  return index;
}

void PopupMenu::AddSeparator() {
  impl_->menu->addSeparator();
}

void PopupMenu::Clear() {
  impl_->menu->clear();
  impl_->actions.clear();
  impl_->handlers.clear();
}

void PopupMenu::AddSubMenu(StringView caption, PopupMenu& sub) {
  sub.impl_->menu->setTitle(ToQString(caption));
  // `sub` still owns its QMenu, as addMenu takes no ownership; its commands keep their own indexes
  // in `sub`.
  impl_->menu->addMenu(sub.impl_->menu.get());
}

int PopupMenu::Count() const {
  return static_cast<int>(impl_->actions.size());
}

String PopupMenu::ItemCaption(int index) const {
  if (index < 0 || index >= Count()) return String();
  return FromQString(impl_->actions[static_cast<size_t>(index)]->text());
}

void PopupMenu::SetItemCaption(int index, StringView caption) {
  if (index >= 0 && index < Count())
    impl_->actions[static_cast<size_t>(index)]->setText(ToQString(caption));
}

bool PopupMenu::ItemEnabled(int index) const {
  return index >= 0 && index < Count() && impl_->actions[static_cast<size_t>(index)]->isEnabled();
}

void PopupMenu::SetItemEnabled(int index, bool enabled) {
  if (index >= 0 && index < Count())
    impl_->actions[static_cast<size_t>(index)]->setEnabled(enabled);
}

bool PopupMenu::ItemChecked(int index) const {
  return index >= 0 && index < Count() && impl_->actions[static_cast<size_t>(index)]->isChecked();
}

void PopupMenu::SetItemChecked(int index, bool checked) {
  if (index < 0 || index >= Count()) return;
  QAction* a = impl_->actions[static_cast<size_t>(index)];
  // An item becomes checkable on its first check and stays so; clearing one that was never checked
  // leaves it a plain command.
  a->setCheckable(checked || a->isCheckable());
  a->setChecked(checked);
}

void PopupMenu::SetItemImage(int index, const ImageList* images, int imageIndex) {
  if (index >= 0 && index < Count())
    impl_->actions[static_cast<size_t>(index)]->setIcon(IconOf(images, imageIndex));
}

void PopupMenu::SetItemIconName(int index, StringView iconName) {
  if (index >= 0 && index < Count())
    impl_->actions[static_cast<size_t>(index)]->setIcon(ThemeIcon(ToQString(iconName)));
}

void PopupMenu::ClickItem(int index) {
  // Also refuses an index out of range. The handler then runs at once in the caller, not queued as
  // from the menu.
  if (!ItemEnabled(index)) return;
  if (auto h = impl_->handlers[static_cast<size_t>(index)]) h();
}

void PopupMenu::Popup(int screenX, int screenY) {
  impl_->faultOwner = threading::CurrentFaultOwner();
  impl_->menu->popup(QPoint(screenX, screenY));
}

void PopupMenu::PopupBelow(const Widget& anchor) {
  QWidget* button = NativeWidget(anchor);
  if (!button) return PopupAtCursor();
  impl_->faultOwner = threading::CurrentFaultOwner();
  QMenu& menu = *impl_->menu;
  // The style must be applied first, or the size hint could differ from the menu as shown.
  menu.ensurePolished();
  const QSize size = menu.sizeHint();
  const QWidget* window = button->window();
  const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
  const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
  int x = at.left();
  // QRect's right() is the last column inside, hence the + 1. In a window 800 wide from 0, a 200
  // wide menu under a 30 wide button at 760 would reach 960, so x becomes 790 - 200 = 590.
  if (x + size.width() > inside.right() + 1) x = at.right() + 1 - size.width();
  x = std::max(x, inside.left());
  int y = at.bottom() + 1;
  // Goes above only when it fits there; with room on neither side it stays below.
  if (y + size.height() > inside.bottom() + 1 && at.top() - size.height() >= inside.top())
    y = at.top() - size.height();
  menu.popup(QPoint(x, y));
}

void PopupMenu::PopupAtCursor() {
  impl_->faultOwner = threading::CurrentFaultOwner();
  impl_->menu->popup(QCursor::pos());
}

}  // namespace qv::platform::ui
