/*
 * Lays out the window and links its controls to the dialog. Most handlers change the dialog and
 * then call Refresh, which copies its block and code back into the boxes and repaints both grids.
 * The cells are read from the dialog at each paint, so the one position kept here is the first row
 * shown, which the arrow buttons move by a page.
 */
#include "apps/docs/dialogs/symbol_dialog_form.h"

#include "platform/graphics/canvas.h"
#include "platform/ui/input_controls.h"

namespace qv::apps::docs {

namespace ui = platform::ui;
namespace graphics = platform::graphics;

SymbolDialogForm::SymbolDialogForm(SymbolDialog& dialog, wp::SymbolProperties& value)
    : DialogForm(u"Symbol"), dialog_(dialog) {
  // The extra pixel holds the closing line: 16 * 26 + 1 = 417.
  const int gridWidth = kColumns * kCell + 1;
  AddLabel(12, 8, 40, u"Font:");
  font_ = &Add<ui::FontNameBox>(56, 8, 180, 26);
  font_->SetText(dialog.FontName());
  font_->OnChange = [this] {
    dialog_.SetFontName(font_->Text());
    Refresh();
  };
  AddLabel(248, 8, 44, u"Subset:");
  block_ = &Add<ui::ComboBox>(296, 8, gridWidth + 12 - 296, 26);
  for (const UnicodeBlock& b : SymbolDialog::Blocks()) block_->AddItem(b.Name, b.Name);
  block_->OnChange = [this] {
    dialog_.SetBlockIndex(block_->ItemIndex());
    // A row kept from a longer block could lie past the end of the new one.
    firstRow_ = 0;
    Refresh();
  };

  grid_ = &Add<ui::PaintBox>(12, 44, gridWidth, kRows * kCell + 1);
  grid_->OnPaint = [this](graphics::Canvas& canvas, int width, int) {
    const std::vector<char16_t> all = dialog_.BlockCharacters();
    // Both values are cut to what the block has, so a short last page paints fewer cells. Latin
    // Extended-B has 208 characters: from row 8, first is 128 and count is 80.
    const size_t first = std::min(all.size(), size_t(firstRow_) * kColumns);
    const size_t count = std::min(all.size() - first, size_t(kRows * kColumns));
    PaintCells(canvas,
               std::vector<char16_t>(all.begin() + ptrdiff_t(first),
                                     all.begin() + ptrdiff_t(first + count)),
               width);
  };
  grid_->OnClick = [this](int x, int y) {
    const std::vector<char16_t> all = dialog_.BlockCharacters();
    // Turns the pixel into an index into the whole block: with firstRow_ at 8, a click at x 60, y
    // 30 is column 2 of row 9, index 146.
    const size_t index = size_t(firstRow_ + y / kCell) * kColumns + size_t(x / kCell);
    // Pixel 416 lies on the closing line and would count as column 16, which is the first cell of
    // the next row.
    if (x / kCell < kColumns && index < all.size()) dialog_.Pick(all[index]);
    Refresh();
  };
  ui::Button& up = Add<ui::Button>(gridWidth + 18, 44, 28, 28, u"\u25B2");
  up.OnClick = [this] {
    firstRow_ = std::max(0, firstRow_ - kRows);
    grid_->Invalidate();
  };
  ui::Button& down = Add<ui::Button>(gridWidth + 18, 44 + kRows * kCell - 28, 28, 28, u"\u25BC");
  down.OnClick = [this] {
    // Rounds up to whole rows: 208 characters give 13, so the button goes from row 0 to row 8 and
    // then stops, as 8 + 8 is not below 13.
    const int rows = int(dialog_.BlockCharacters().size() + kColumns - 1) / kColumns;
    if (firstRow_ + kRows < rows) firstRow_ += kRows;
    grid_->Invalidate();
  };

  const int belowGrid = 44 + kRows * kCell + 10;
  AddLabel(12, belowGrid, 200, u"Recently used symbols:");
  recent_ = &Add<ui::PaintBox>(12, belowGrid + 24, gridWidth, kCell + 1);
  recent_->OnPaint = [this](graphics::Canvas& canvas, int width, int) {
    std::vector<char16_t> characters;
    for (const wp::SymbolProperties& s : SymbolDialog::Recent())
      characters.push_back(s.UnicodeChar);
    PaintCells(canvas, characters, width);
  };
  recent_->OnClick = [this](int x, int) {
    // PickRecent ignores an index past the list, so a click on an empty cell changes nothing.
    dialog_.PickRecent(size_t(x / kCell));
    // Refresh leaves the font box alone, so the recent symbol's font has to be shown here.
    font_->SetText(dialog_.FontName());
    Refresh();
  };
  AddLabel(12, belowGrid + kCell + 36, 110, u"Character code:");
  code_ = &Add<ui::Edit>(126, belowGrid + kCell + 36, 90, 26);
  code_->OnReturn = [this] {
    core::String message;
    if (!dialog_.SetCodeText(code_->Text(), message) && ShowRefusal) ShowRefusal(message);
    Refresh();
  };
  OnOk = [this, &value] {
    core::String message;
    // Takes a code typed without pressing Return. Text that still matches is not parsed, so an
    // empty box with nothing picked gets Accept's message instead of the one for a bad code.
    if (code_->Text() != dialog_.CodeText() && !dialog_.SetCodeText(code_->Text(), message))
      return message;
    dialog_.Accept(value, message);
    return message;
  };
  AddButtons();
  // Must come after the block box, the code box and both grids are created, since Refresh uses
  // them.
  Refresh();
}

void SymbolDialogForm::PaintCells(graphics::Canvas& canvas, const std::vector<char16_t>& characters,
                                  int width) {
  // The fallback is for drawing only; the dialog's font name stays empty.
  const core::String fontName = dialog_.FontName().empty() ? u"DejaVu Sans" : dialog_.FontName();
  canvas.SetFont(platform::fonts::FontDescription{fontName, 12}, 0x000000);
  canvas.SetBackgroundMode(graphics::BackgroundMode::Transparent);
  canvas.GetPen().Color = 0xC0C0C0;
  // At least one column keeps the divisions below valid in a control narrower than a cell.
  const int columns = std::max(1, width / kCell);
  for (size_t i = 0; i < characters.size() && int(i) < columns * kRows; ++i) {
    const int x = int(i % size_t(columns)) * kCell;
    const int y = int(i / size_t(columns)) * kCell;
    if (characters[i] == dialog_.Character()) {
      canvas.SetBrush({0xF0D8B0, graphics::BrushStyle::Solid});
      canvas.FillRect({x, y, x + kCell, y + kCell});
    }
    canvas.TextOut(x + 7, y + 4, core::String(1, characters[i]));
  }
  for (int c = 0; c <= columns; ++c) canvas.Line(c * kCell, 0, c * kCell, kRows * kCell);
  for (int r = 0; r <= kRows; ++r) canvas.Line(0, r * kCell, columns * kCell, r * kCell);
}

void SymbolDialogForm::Refresh() {
  block_->SetItemIndex(dialog_.BlockIndex());
  code_->SetText(dialog_.CodeText());
  grid_->Invalidate();
  recent_->Invalidate();
}

}  // namespace qv::apps::docs
