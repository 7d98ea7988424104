// The Docs backstage "Settings" sheet: the default font and size, alignment, paper and
// orientation of new documents, and "Save Settings".
#pragma once

#include <functional>
#include <memory>

namespace qv::platform::ui {
class Button;
class Container;
class FontNameBox;
class Label;
class RadioGroup;
class ScrollBox;
class SpinEdit;
}  // namespace qv::platform::ui

namespace qv::apps::docs {

class DocsFormDesignerSettings;

class DocsSettingsPage {
 public:
  DocsSettingsPage();
  ~DocsSettingsPage();
  DocsSettingsPage(const DocsSettingsPage&) = delete;
  DocsSettingsPage& operator=(const DocsSettingsPage&) = delete;

  // Puts the page's controls into `sheet` (not owned; it outlives the page), in a column
  // that scrolls five increments per wheel notch.
  void Build(platform::ui::Container& sheet);
  // The boxes and choices show the settings (alignment and paper by their engine values).
  void ShowSettings(const DocsFormDesignerSettings& settings);
  // The boxes into the settings: alignment choice 0 to 3 gives "left", "center", "right",
  // "justify", paper 0 or 1 "a4" or "letter", orientation 0 portrait and 1 landscape; a
  // choice not made leaves its setting. The derived values follow.
  void ReadSettings(DocsFormDesignerSettings& settings) const;
  // ReadSettings, then the settings saved; a failure shows its message. No document changes.
  void SaveSettings(DocsFormDesignerSettings& settings) const;

  // The "Save Settings" button was clicked.
  std::function<void()> OnSaveSettings;

  platform::ui::ScrollBox& Column() { return *column_; }
  platform::ui::FontNameBox& FontName() { return *fontName_; }
  platform::ui::SpinEdit& FontSize() { return *fontSize_; }
  platform::ui::RadioGroup& Alignment() { return *alignment_; }
  platform::ui::RadioGroup& Paper() { return *paper_; }
  platform::ui::RadioGroup& Orientation() { return *orientation_; }
  platform::ui::Button& SaveButton() { return *save_; }

 private:
  std::unique_ptr<platform::ui::ScrollBox> column_;
  std::unique_ptr<platform::ui::Label> heading_, fontLabel_, sizeLabel_;
  std::unique_ptr<platform::ui::FontNameBox> fontName_;
  std::unique_ptr<platform::ui::SpinEdit> fontSize_;
  std::unique_ptr<platform::ui::RadioGroup> alignment_, paper_, orientation_;
  std::unique_ptr<platform::ui::Button> save_;
};

}  // namespace qv::apps::docs
