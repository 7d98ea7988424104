// The Font dialog's logic, without Qt: the merged character properties of the selection
// shown field by field (a field the selection does not share is blank), the user's
// changes, the preview's effective formatting, and on OK the properties holding only the
// fields the user changed.
#pragma once

#include <optional>

#include "apps/docs/dialogs/dialog_field.h"
#include "core/strings.h"
#include "platform/fonts/font_description.h"
#include "wordprocessor/model/formatting/character_formatting.h"

namespace qv::apps::docs {

// The pattern of a line the preview draws under or through the sample.
enum class PreviewLinePattern : uint8_t { Solid, Dot, Dash, LongDash, DashDot, DashDotDot, Wave };

struct PreviewLine {
  int Count = 0;  // 0 no line, 1, or 2 (a double line)
  bool Thick = false;
  PreviewLinePattern Pattern = PreviewLinePattern::Solid;
  bool operator==(const PreviewLine&) const = default;
};

// The preview's drawing worked out from the preview formatting: the sample as it reads,
// the face it is drawn in, its colours (red in the low byte, as the canvas takes them) and
// the lines under and through it.
struct FontPreviewDrawing {
  core::String Text;  // capitals throughout for all caps
  // Name, bold, italic, and the size in points (smaller for super- and subscript).
  platform::fonts::FontDescription Face;
  // The size of the line the sample sits on, in points: the chosen size within the
  // preview's range.
  float LinePoints = 0;
  // The baseline's shift, in points: up for superscript, down (negative) for subscript.
  float BaselineShift = 0;
  uint32_t Ink = 0;                   // the automatic colour drawn black
  std::optional<uint32_t> Highlight;  // behind the sample; none without a highlight
  PreviewLine Underline;
  uint32_t UnderlineInk = 0;        // the automatic underline colour takes the ink
  bool UnderlineWordsOnly = false;  // the spaces between words left without one
  PreviewLine Strikeout;
  // Hidden text shows with a dotted line beneath, as the editor marks it.
  bool Hidden = false;
};

class FontDialog {
 public:
  // Over the values the command put in its state (options mark the shared fields).
  explicit FontDialog(const wp::MergedCharacterProperties& shown);

  // Blank (empty) when the selection mixes fonts.
  const core::String& FontName() const { return fontName_; }
  void SetFontName(const core::String& value);
  // The size box's text: points, blank when mixed.
  const core::String& SizeText() const { return sizeText_; }
  void SetSizeText(const core::String& value);
  // nullopt: mixed (the check box shows its third state).
  std::optional<bool> Bold() const { return Get(bold_); }
  void SetBold(bool value) { Set(bold_, value); }
  std::optional<bool> Italic() const { return Get(italic_); }
  void SetItalic(bool value) { Set(italic_, value); }
  std::optional<wp::RichTextUnderlineType> Underline() const { return Get(underline_); }
  void SetUnderline(wp::RichTextUnderlineType value) { Set(underline_, value); }
  std::optional<wp::AlphaColor> UnderlineColor() const { return Get(underlineColor_); }
  void SetUnderlineColor(wp::AlphaColor value) { Set(underlineColor_, value); }
  std::optional<bool> UnderlineWordsOnly() const { return Get(underlineWordsOnly_); }
  void SetUnderlineWordsOnly(bool value) { Set(underlineWordsOnly_, value); }
  std::optional<wp::RichTextStrikeoutType> Strikeout() const { return Get(strikeout_); }
  void SetStrikeout(wp::RichTextStrikeoutType value) { Set(strikeout_, value); }
  std::optional<wp::AlphaColor> ForeColor() const { return Get(foreColor_); }
  void SetForeColor(wp::AlphaColor value) { Set(foreColor_, value); }
  std::optional<wp::AlphaColor> BackColor() const { return Get(backColor_); }
  void SetBackColor(wp::AlphaColor value) { Set(backColor_, value); }
  std::optional<wp::CharacterFormattingScript> Script() const { return Get(script_); }
  void SetScript(wp::CharacterFormattingScript value) { Set(script_, value); }
  std::optional<bool> AllCaps() const { return Get(allCaps_); }
  void SetAllCaps(bool value) { Set(allCaps_, value); }
  std::optional<bool> Hidden() const { return Get(hidden_); }
  void SetHidden(bool value) { Set(hidden_, value); }

  // Anything changed since the dialog opened.
  bool Changed() const;
  // The message OK shows instead of closing; empty when the input is valid.
  core::String Validate() const;
  // What the preview draws: the shown values with the changes, mixed fields at their
  // defaults.
  wp::CharacterFormattingInfo PreviewFormatting() const;
  // The preview's sample: the selection's text, else the font's name.
  core::String PreviewText(const core::String& selectionText) const;
  // What the preview draws for the sample.
  FontPreviewDrawing PreviewDrawing(const core::String& selectionText) const;
  // The line the preview draws for an underline kind.
  static PreviewLine UnderlineLine(wp::RichTextUnderlineType type);
  // The model's ARGB colour as the canvas takes it (red in the low byte); `automatic` for
  // 0 and the transparent colours.
  static uint32_t CanvasColor(wp::AlphaColor color, uint32_t automatic);
  // OK: false with the message when the input is invalid; else the result holds only the
  // changed fields (their options set, every other option cleared).
  bool Accept(wp::MergedCharacterProperties& result, core::String& message) const;

  static constexpr double kMinSize = 1;
  static constexpr double kMaxSize = 1638;
  // The sizes the preview draws within, in points (larger sizes drawn at the largest).
  static constexpr float kMinPreviewPoints = 4;
  static constexpr float kMaxPreviewPoints = 36;

 private:
  template <typename T>
  using Field = DialogField<T>;
  template <typename T>
  static std::optional<T> Get(const Field<T>& field) {
    return field.Value();
  }
  template <typename T>
  static void Set(Field<T>& field, T value) {
    field.Set(value);
  }
  // The size typed, in half points; nullopt when blank or not a number.
  std::optional<int32_t> DoubleSize() const;
  bool SizeChanged() const;

  core::String fontName_;
  core::String shownFontName_;
  core::String sizeText_;
  std::optional<int32_t> shownSize_;
  Field<bool> bold_, italic_, underlineWordsOnly_, allCaps_, hidden_;
  Field<wp::RichTextUnderlineType> underline_;
  Field<wp::RichTextStrikeoutType> strikeout_;
  Field<wp::AlphaColor> underlineColor_, foreColor_, backColor_;
  Field<wp::CharacterFormattingScript> script_;
};

}  // namespace qv::apps::docs
