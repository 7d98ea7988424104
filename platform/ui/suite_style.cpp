// The suite's palette and style sheet: the ribbon's tabs, groups and buttons, the
// backstage column and the Home page's application buttons share one look.
#include "platform/ui/suite_style.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {

namespace {

// Indexed by the value of StyleRole, so the order must match the enum: BackstageButton is 6 and
// picks the seventh name. The names must also match the qvRole selectors in the sheet below; a
// name with no rule there, such as ribbonHeader, changes nothing in the widget's look.
constexpr const char* kRoleNames[] = {
    "ribbonHeader",       "ribbonTab",    "ribbonApplicationButton", "ribbonGroup",
    "ribbonGroupCaption", "ribbonButton", "backstageButton",         "homeAppButton",
};

// Accent #2b579a (the backstage and the selected tab), hover #dde7f3, pressed #c7d9f0,
// group separators #d5d9df, secondary text #5f6b7a, disabled text #a0a7b0.
constexpr char kStyleSheet[] = R"(
QToolButton[qvRole="ribbonTab"] {
  border: none; border-bottom: 3px solid transparent; padding: 2px 12px;
  color: #2b3a4c; background: transparent;
}
QToolButton[qvRole="ribbonTab"]:hover { background: #e6eaf0; }
QToolButton[qvRole="ribbonTab"]:focus { background: #dde7f3; }
QToolButton[qvRole="ribbonTab"]:checked {
  border-bottom: 3px solid #2b579a; color: #2b579a; font-weight: bold;
}
QToolButton[qvRole="ribbonApplicationButton"] {
  border: none; padding: 2px 12px; color: #ffffff; background: #2b579a; font-weight: bold;
}
QToolButton[qvRole="ribbonApplicationButton"]:hover { background: #3a6cb5; }
QToolButton[qvRole="ribbonApplicationButton"]:pressed { background: #1e3f73; }
QWidget[qvRole="ribbonGroup"] { border: none; border-right: 1px solid #d5d9df; }
QLabel[qvRole="ribbonGroupCaption"] { color: #5f6b7a; }
QToolButton[qvRole="ribbonButton"], QToolButton[qvRole="homeAppButton"] {
  border: 1px solid transparent; border-radius: 3px; padding: 2px 4px;
  color: #1f2933; background: transparent;
}
QToolButton[qvRole="ribbonButton"]:hover, QToolButton[qvRole="homeAppButton"]:hover {
  background: #dde7f3; border-color: #b7cbe6;
}
QToolButton[qvRole="ribbonButton"]:pressed, QToolButton[qvRole="ribbonButton"]:checked,
QToolButton[qvRole="homeAppButton"]:pressed, QToolButton[qvRole="homeAppButton"]:checked {
  background: #c7d9f0; border-color: #8fb0dc;
}
QToolButton[qvRole="ribbonButton"]:focus, QToolButton[qvRole="homeAppButton"]:focus {
  border-color: #2b579a;
}
QToolButton[qvRole="ribbonButton"]:disabled, QToolButton[qvRole="homeAppButton"]:disabled {
  color: #a0a7b0;
}
QToolButton[qvRole="backstageButton"] {
  border: none; padding: 6px 12px; color: #ffffff; background: transparent;
}
QToolButton[qvRole="backstageButton"]:hover { background: #3a6cb5; }
QToolButton[qvRole="backstageButton"]:checked, QToolButton[qvRole="backstageButton"]:pressed {
  background: #1e3f73;
}
)";

}  // namespace

// Stores the role as a dynamic property that the sheet's selectors test. Qt matches such selectors
// when it polishes the widget, and nothing here polishes it again, so a role set later would leave
// the old look in place.
void SetStyleRole(Widget& widget, StyleRole role) {
  if (QWidget* w = NativeWidget(widget))
    w->setProperty("qvRole", QLatin1String(kRoleNames[static_cast<int>(role)]));
}

void ApplySuiteStyle() {
  if (!qApp) return;
  // One widget style on every desktop, so the hosts look alike wherever they run.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(fusion);
  // Read after the style is set, because changing the style can change the application's palette
  // too.
  QPalette palette = QApplication::palette();
  // The sheet's accent colour again, for selections in widgets that have no role. Without a colour
  // group the call sets the active, inactive and disabled groups alike.
  palette.setColor(QPalette::Highlight, QColor(0x2b, 0x57, 0x9a));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  // The same grey as the sheet's disabled text, #a0a7b0, so widgets with and without a role dim
  // alike. Only the Disabled group is changed.
  const QColor disabled(0xa0, 0xa7, 0xb0);
  for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, r, disabled);
  QApplication::setPalette(palette);
  // Each rule selects on qvRole, so widgets without a role keep the Fusion look and the palette
  // set above.
  qApp->setStyleSheet(QLatin1String(kStyleSheet));
}

}  // namespace qv::platform::ui
