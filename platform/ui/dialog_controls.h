// Controls the editors' dialogs are built of: a dialog window that stays open while the
// user works on (modeless), a colour button with the standard palette and the colour
// dialog, a font-name box listing the installed families, and a paint box that draws a
// preview through a canvas.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/widget.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::platform::ui {

// A dialog's frame around a window shown without blocking: the owner stays usable, the
// dialog stays above it, and Escape closes it (the close query and handler run, so the
// default action hides it for the next show).
class ModelessDialog : public Form {
 public:
  ModelessDialog();
  ~ModelessDialog() override;

  // Shows the dialog above `owner` (null: no owner), or brings it forward and gives it
  // the focus when it is already shown.
  void ShowModeless(Form* owner = nullptr);
};

// A button showing a colour's swatch; a click opens the standard palette, with an
// "Automatic" entry when the button has one and "More Colors..." opening the colour
// dialog. Colours are platform colour values (0x00BBGGRR).
class ColorButton : public Widget {
 public:
  // No colour shown (a value that differs across the selection).
  static constexpr int32_t kBlank = -1;
  // The "Automatic" entry.
  static constexpr int32_t kAutomatic = -2;

  ColorButton();
  ~ColorButton() override;

  // The eight columns and five rows of the standard palette, row by row.
  static const std::array<uint32_t, 40>& StandardPalette();
  // The palette's name of a colour of it ("Dark Blue"); empty for other colours.
  static String PaletteColorName(uint32_t color);

  // A colour, kBlank or kAutomatic.
  int32_t Color() const { return color_; }
  // Shows the colour (not raising OnChange).
  void SetColor(int32_t color);
  // Offers the "Automatic" entry with this caption (empty: none).
  void SetAutomaticCaption(StringView caption);
  String AutomaticCaption() const { return automaticCaption_; }

  // Picks a colour as the user does from the palette, raising OnChange when it differs.
  void Pick(int32_t color);
  // Opens the colour dialog at the shown colour; the chosen one is picked, Cancel keeps
  // the colour. Returns whether the user confirmed.
  bool ChooseMoreColors();
  // Opens the palette below the button, as a click does.
  void DropDown();

  std::function<void()> OnChange;

 private:
  void UpdateSwatch();
  int32_t color_ = kBlank;
  String automaticCaption_;
};

// A box for a font's name: the installed outline families to pick from, and any name
// typed (a font the document names that is not installed). Empty shows a value that
// differs across the selection.
class FontNameBox : public Widget {
 public:
  FontNameBox();
  ~FontNameBox() override;

  // The installed families, sorted, each once (read once per process).
  static const std::vector<String>& InstalledFamilies();

  String Text() const;
  // Shows a name (not raising OnChange).
  void SetText(StringView name);
  // The index of the name in the list, or -1 when it is not installed.
  int IndexOf(StringView name) const;
  int Count() const;

  // The user picked another family or finished typing a name.
  std::function<void()> OnChange;

 private:
  bool programmatic_ = false;
};

// An edit box with a list of entries to pick from (a dialog's last entries); the text may
// be any.
class ComboEdit : public Widget {
 public:
  ComboEdit();
  ~ComboEdit() override;

  // The entries of the list, in order; the text is kept.
  void SetItems(const std::vector<String>& items);
  int Count() const;
  String Item(int index) const;
  String Text() const;
  // Shows a text (not raising OnChange).
  void SetText(StringView text);

  // The user picked an entry or edited the text.
  std::function<void()> OnChange;

 private:
  bool programmatic_ = false;
};

// A one-line box for a password: what is typed shows as dots and is not copied out.
class PasswordEdit : public Widget {
 public:
  PasswordEdit();
  ~PasswordEdit() override;

  String Text() const;
  void SetText(StringView text);
  // The caption is not the text, so that nothing reads a password out as a caption.
  String CaptionText() const override { return {}; }
  void SetCaptionText(StringView) override {}
};

// A box painted by its owner through a canvas (a dialog's preview): OnPaint draws on a
// white surface of the box's size each time the box is painted.
class PaintBox : public Widget {
 public:
  PaintBox();
  ~PaintBox() override;

  // Paints the box anew (after the previewed values changed).
  void Invalidate();
  // Draws the box as it is painted, without a screen: the surface's pixels (0xAARRGGBB).
  Snapshot Render() const;

  std::function<void(graphics::Canvas& canvas, int width, int height)> OnPaint;
  // The left button pressed in the box, in its coordinates (a pick in a preview grid).
  std::function<void(int x, int y)> OnClick;
  // Raises OnClick as a press of the user's does.
  void ClickAt(int x, int y) {
    if (OnClick) OnClick(x, y);
  }
};

}  // namespace qv::platform::ui
