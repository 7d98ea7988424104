// A Qt layout that places children by alignment, as docked controls are placed: for the
// implementation of platform/ui only.
#pragma once

#include <QLayout>
#include <QList>
#include <optional>

#include "platform/ui/widget.h"

namespace qv::platform::ui {

// Top and Bottom items take their preferred height across the space that remains, Left
// and Right their preferred width, Client items fill the rest; kinds are placed in the
// order Top, Bottom, Left, Right, Client, each in the order of addition. A widget's
// preferred size is the one set with Widget::SetWidth/SetHeight, else its size hint.
class DockLayout : public QLayout {
 public:
  explicit DockLayout(QWidget* parent);
  ~DockLayout() override;

  void addItem(QLayoutItem* item) override;  // as Client
  void AddWidget(QWidget* widget, Align align);
  // Changes the alignment of a widget in this layout (adds it when it is not in it).
  void SetAlign(QWidget* widget, Align align);
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  void setGeometry(const QRect& rect) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  // Forgets the sizes cached here and in the dock layouts of the widgets around this one,
  // which were computed from them.
  void invalidate() override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }

  // The layout of `widget`, made when it has none.
  static DockLayout* Of(QWidget* widget);

 private:
  struct Entry {
    QLayoutItem* item;
    Align align;
  };
  QSize Compute(bool minimum) const;
  QList<Entry> items_;
  // Each size asks every child twice or more, so nested layouts would compute a deep window's
  // sizes a number of times exponential in its depth: computed once until invalidated.
  mutable std::optional<QSize> sizeHint_;
  mutable std::optional<QSize> minimumSize_;
};

// Property names under which Widget::SetWidth and SetHeight store the preferred size.
inline constexpr char kPreferredWidth[] = "qvPreferredWidth";
inline constexpr char kPreferredHeight[] = "qvPreferredHeight";

}  // namespace qv::platform::ui
