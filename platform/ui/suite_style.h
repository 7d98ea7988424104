// The one look of the suite's windows: a palette and a small style sheet applied to the
// whole application, and the roles that give a widget its part in them.
#pragma once

namespace qv::platform::ui {

class Widget;

enum class StyleRole {
  RibbonHeader,
  RibbonTab,
  RibbonApplicationButton,
  RibbonGroup,
  RibbonGroupCaption,
  RibbonButton,
  BackstageButton,
  HomeAppButton,
};

// Gives a widget its look in the suite's style sheet (set before the widget is shown).
void SetStyleRole(Widget& widget, StyleRole role);
// Applies the suite's style, palette and style sheet to the application; the application
// object does so once when it is made.
void ApplySuiteStyle();

}  // namespace qv::platform::ui
