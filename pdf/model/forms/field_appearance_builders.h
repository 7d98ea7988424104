// The appearances of form fields: text fields (comb cells, one line or many, automatic
// font size), combo and list boxes (the selected option, or the visible options with the
// selected ones banded), check boxes and radio buttons (backgrounds, borders and marks of
// each style) and push buttons (caption and icon placed by the text position and icon fit).
#pragma once

#include "pdf/model/annotations/annotations.h"
#include "pdf/model/annotations/appearance_builders.h"
#include "pdf/model/forms/text_layout.h"

namespace qv::pdf {

class IPDFFontProvider;
class PDFInteractiveFormButtonField;
class PDFInteractiveFormChoiceField;
class PDFInteractiveFormTextField;

// The base of the fields that write text in the font of their default appearance.
class PDFTextBasedFieldAppearanceBuilder : public PDFWidgetAnnotationAppearanceBuilder {
 public:
  // Without a font provider the appearance stays empty.
  PDFTextBasedFieldAppearanceBuilder(PDFWidgetAnnotation* widget, PDFInteractiveFormField* field,
                                     const PDFARGBColor& backgroundColor,
                                     IPDFFontProvider* fontProvider);

  PDFEditableFontData* FontData() const { return fontData_; }
  // The default appearance's size; for size 0 the builder's default (known once the
  // appearance is built, or after PrepareFont).
  double FontSize() const { return fontSize_; }
  void PrepareFont();

  // Where a line centred vertically in the rectangle has its baseline.
  double GetTextBaseline(const PDFRectangle& rect) const;
  // Under the field's spacing and scaling, at the builder's size or the one given.
  double GetTextWidth(core::StringView text) const { return GetTextWidth(text, fontSize_); }
  double GetTextWidth(core::StringView text, double fontSize) const;
  double GetLineHeight(double fontSize) const;
  double GetLinesHeight(int32_t count, double fontSize) const {
    return std::max(count, 1) * GetLineHeight(fontSize);
  }
  // "BT", the default appearance's operators (or the colour given), the font.
  void BeginDrawText(PDFCommandConstructor& constructor, const PDFARGBColor& color);
  void DrawTextLine(PDFCommandConstructor& constructor, core::PointF point, core::StringView text);
  void EndDrawText(PDFCommandConstructor& constructor);

 protected:
  void DoCreateAppearance(PDFXFormCommandConstructor& constructor) override;
  virtual double GetDefaultFontSize() { return 12; }
  void DrawBeveledBorder(PDFCommandConstructor& constructor) override {
    DrawRectBeveledBorder(constructor);
  }
  void DrawInsetBorder(PDFCommandConstructor& constructor) override {
    DrawRectInsetBorder(constructor);
  }
  void DrawSolidBorder(PDFCommandConstructor& constructor) override {
    DrawRectSolidBorder(constructor);
  }
  void DrawUnderlineBorder(PDFCommandConstructor& constructor) override {
    DrawRectUnderlineBorder(constructor);
  }
  void DrawBackground(PDFCommandConstructor& constructor) override {
    FillBackgroundRect(constructor, GetBBox());
  }
  // Drops the document's rendering data of the font, which new glyphs make stale.
  void DiscardFontCache();

 private:
  PDFEditableFontData* fontData_ = nullptr;
  IPDFFontProvider* fontProvider_;
  double fontSize_ = 0;
  bool prepared_ = false;
};

class PDFTextFieldAppearanceBuilder : public PDFTextBasedFieldAppearanceBuilder {
 public:
  // Comb fields of more cells than this, or of cells under one unit, get no dividers.
  static constexpr int32_t kMaxCombDividerCells = 10000;
  PDFTextFieldAppearanceBuilder(PDFWidgetAnnotation* widget, PDFInteractiveFormTextField* field,
                                const PDFARGBColor& backgroundColor,
                                IPDFFontProvider* fontProvider);

 protected:
  // The automatic size.
  double GetDefaultFontSize() override;
  void DrawContent(PDFCommandConstructor& constructor) override;
  void DrawSolidBorder(PDFCommandConstructor& constructor) override;

 private:
  void DrawComb(PDFCommandConstructor& constructor, const core::String& text, int32_t cells);
  void DrawLaidOut(PDFCommandConstructor& constructor, const core::String& text);

  PDFInteractiveFormTextField* textField_;
};

class PDFChoiceFieldAppearanceBuilder : public PDFTextBasedFieldAppearanceBuilder {
 public:
  PDFChoiceFieldAppearanceBuilder(PDFWidgetAnnotation* widget, PDFInteractiveFormChoiceField* field,
                                  const PDFARGBColor& backgroundColor,
                                  IPDFFontProvider* fontProvider);

 protected:
  void DrawContent(PDFCommandConstructor& constructor) override;

 private:
  void DrawItem(PDFCommandConstructor& constructor, const PDFRectangle& rect,
                const PDFARGBColor& color, core::StringView text);

  PDFInteractiveFormChoiceField* choiceField_;
  PDFColor selectionBackColor_ = PDFColor({0.6, 0.75686, 0.8549});
  PDFColor selectionForeColor_ = PDFColor({0.0, 0.0, 0.0});
};

class PDFPushButtonFieldAppearanceBuilder : public PDFTextBasedFieldAppearanceBuilder {
 public:
  PDFPushButtonFieldAppearanceBuilder(PDFWidgetAnnotation* widget, PDFInteractiveFormField* field,
                                      IPDFFontProvider* fontProvider);
  // The factors an icon of the size gets in the area under the widget's icon fit.
  static core::PointF IconScale(const PDFIconFit* fit, const PDFRectangle& area, double width,
                                double height);

 protected:
  void DoCreateAppearance(PDFXFormCommandConstructor& constructor) override;
  PDFRectangle GetContentRectangle() override;
  void DrawContent(PDFCommandConstructor& constructor) override;

 private:
  void DrawIcon(PDFCommandConstructor& constructor, const PDFRectangle& area);

  PDFXForm* building_ = nullptr;
};

// Check boxes and radio buttons: one builder per state, `checked` saying whether the state
// shows the mark.
class PDFButtonFieldAppearanceBuilder : public PDFWidgetAnnotationAppearanceBuilder {
 public:
  PDFButtonFieldAppearanceBuilder(PDFWidgetAnnotation* widget, PDFInteractiveFormField* field,
                                  PDFButtonStyle buttonStyle, const PDFColor& foreColor,
                                  bool checked, bool isRadioButton,
                                  const PDFARGBColor& backgroundColor);

 protected:
  void DoCreateAppearance(PDFXFormCommandConstructor& constructor) override;
  void DrawBackground(PDFCommandConstructor& constructor) override;
  void DrawSolidBorder(PDFCommandConstructor& constructor) override;
  void DrawUnderlineBorder(PDFCommandConstructor& constructor) override;
  void DrawBeveledBorder(PDFCommandConstructor& constructor) override;
  void DrawInsetBorder(PDFCommandConstructor& constructor) override;
  void DrawContent(PDFCommandConstructor& constructor) override;

 private:
  bool IsRound() const { return isRadioButton_ && buttonStyle_ == PDFButtonStyle::bfsCircle; }
  void DrawArcs(PDFCommandConstructor& constructor, double upperLeftGray, double lowerRightGray);
  void DrawArc(PDFCommandConstructor& constructor, bool upperLeft);

  PDFButtonStyle buttonStyle_;
  bool checked_;
  PDFRectangle contentSquare_;
  PDFColor foreColor_;
  bool isRadioButton_;
};

}  // namespace qv::pdf
