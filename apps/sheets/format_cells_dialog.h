// The Format Cells dialog: the number format, font, fill, borders, alignment and protection
// of the selected cells on six pages, shown modally through a replaceable presenter so that
// tests fill and confirm it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/page_control.h"
#include "platform/ui/widget.h"

namespace qv::sheet {
class SpreadSheetTableView;
}  // namespace qv::sheet

namespace qv::apps::sheets {

class FormFormatCells;

// Shows the dialog modally and answers its modal result; a test's presenter fills the
// dialog and answers instead.
using FormatCellsDialogPresenter = std::function<int(FormFormatCells& dialog)>;
// Installs a presenter (empty: the default); returns the previous one.
FormatCellsDialogPresenter SetFormatCellsDialogPresenter(FormatCellsDialogPresenter presenter);

class FormFormatCells : public platform::ui::Form {
 public:
  // The sides a border choice applies to: the selection's outline, and the lines between
  // its cells.
  enum BorderLine { kLeft, kTop, kRight, kBottom, kInsideHorizontal, kInsideVertical };
  static constexpr int kBorderLineCount = 6;

  // Shows the formatting of the sheet's active cell.
  explicit FormFormatCells(sheet::SpreadSheetTableView& sheet);
  ~FormFormatCells() override;
  // Modal through the presenter; the modal result.
  int Execute();
  // Gives the cells of the areas what the user changed on the pages (what was left as
  // shown stays as each cell has it), as one step of the history.
  void Apply(const std::vector<core::Rect>& areas);

  // The page list and the pages.
  platform::ui::RadioGroup PageList;  // Number, Font, Fill, Border, Alignment, Protection
  platform::ui::PageControl Pages;
  platform::ui::Container NumberPage, FontPage, FillPage, BorderPage, AlignmentPage, ProtectionPage;

  // Number: a category's code or one typed, and the active cell's value shown with it.
  platform::ui::ComboBox NumberCategory;
  platform::ui::Edit FormatCode;
  platform::ui::Label Sample;
  void UpdateSample();

  // Font.
  platform::ui::ComboBox FontName;
  platform::ui::SpinEdit FontSize;
  platform::ui::CheckBox Bold, Italic, Underline, StrikeOut;
  platform::ui::Button FontColorButton;
  platform::ui::Label FontColorSwatch;
  uint32_t FontColor = 0;  // 0x00BBGGRR
  // Fill: none, or a solid colour.
  platform::ui::CheckBox NoFill;
  platform::ui::Button FillColorButton;
  platform::ui::Label FillColorSwatch;
  uint32_t FillColor = 0xFFFFFF;

  // Border: a line style for each side and inner line (the first item is "None"), one
  // colour, and the presets None, Outline and Inside.
  std::array<platform::ui::ComboBox, kBorderLineCount> BorderStyles;
  platform::ui::Button BorderNone, BorderOutline, BorderInside;
  platform::ui::Button BorderColorButton;
  platform::ui::Label BorderColorSwatch;
  uint32_t BorderColor = 0;
  // Alignment.
  platform::ui::ComboBox Horizontal;  // General, Left, Center, Right, Fill, Justify, Distributed
  platform::ui::ComboBox Vertical;    // Top, Center, Bottom, Justify, Distributed
  platform::ui::SpinEdit Indent;
  platform::ui::CheckBox WrapText, ShrinkToFit;
  // Protection (in force once the sheet is protected).
  platform::ui::CheckBox Locked, Hidden;

  platform::ui::Button BtnOK, BtnCancel;

  // The choice of a border style combo box: the engine's border style's ordinal.
  static int BorderStyleOf(const platform::ui::ComboBox& box);
  static void SetBorderStyle(platform::ui::ComboBox& box, int style);

 private:
  // While the sample shows the category of the code typed (the category leaves the code be).
  bool followingCode_ = false;
  // What the pages showed when the dialog opened, to tell the user's changes apart.
  struct Shown {
    core::String FormatCode;
    core::String FontName;
    int FontSize = 0;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    uint32_t FontColor = 0;
    bool NoFill = true;
    uint32_t FillColor = 0;
    std::array<int, kBorderLineCount> BorderStyles{};
    uint32_t BorderColor = 0;
    int Horizontal = 0, Vertical = 0, Indent = 0;
    bool WrapText = false, ShrinkToFit = false, Locked = true, Hidden = false;
  } shown_;
  void ShowColor(platform::ui::Label& swatch, uint32_t color);
  bool PickColor(uint32_t& color, platform::ui::Label& swatch);

  sheet::SpreadSheetTableView& sheet_;
  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
};

}  // namespace qv::apps::sheets
