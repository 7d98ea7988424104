// Docs settings in "settings.ini" and the document defaults they give.
#include "apps/docs/docs_settings.h"

#include <cstddef>

#include "apps/docs/docs_window_commands.h"
#include "wordprocessor/model/formatting/predefined_font_sizes.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::apps::docs {

namespace {

// Reads the new-document settings, turns their texts into engine values and puts them into a
// document model. Loading runs the base settings first, then these keys, then UpdateDerived.
// ApplyDocumentDefaults takes alignment and paper kind from the derived fields alone, so code that
// changes TextAlign or PageSize must call UpdateDerived before it. FormDocs applies the defaults
// when the window starts and again for a new empty document.
constexpr char16_t kDocsSettingsSection[] = u"app";

// Folds only A to Z, so "A4" becomes "a4" whatever the locale, and other characters stay as they
// are.
String LowerAscii(core::StringView text) {
  String lower(text);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return lower;
}

// The font size as the model stores it: half-points within its range, whatever the file held.
int32_t DocsDefaultDoubleFontSize(int32_t points) {
  // Doubling in 64 bits keeps a huge value from overflowing before the limits apply: 14 points
  // give 28, while 2,000,000,000 gives 4,000,000,000, which no int32_t holds, and ends at the
  // maximum.
  const int64_t doubled = static_cast<int64_t>(points) * 2;
  if (doubled < wp::PredefinedFontSizeCollection::kMinDoubleFontSize)
    return wp::PredefinedFontSizeCollection::kMinDoubleFontSize;
  if (doubled > wp::PredefinedFontSizeCollection::kMaxDoubleFontSize)
    return wp::PredefinedFontSizeCollection::kMaxDoubleFontSize;
  return static_cast<int32_t>(doubled);
}

void ApplyPaper(wp::DocumentModel& model, wp::RichTextPaperKind kind, bool landscape) {
  if (model.Sections()->Count() == 0) return;
  auto& page = static_cast<wp::Section*>(model.Sections()->Items(0))->Page();
  core::Size sides{page.Width(), page.Height()};
  // The kept sides are turned upright because landscape turns them again below. A Custom landscape
  // page of 300 by 200 becomes 200 by 300 here and 300 by 200 at the end; without this line it
  // would end up tall though marked landscape.
  if (page.Landscape()) sides = {sides.Height, sides.Width};  // upright
  if (kind != wp::RichTextPaperKind::Custom)
    sides = model.GetUnitConverter()->TwipsToModelUnits(
        wp::PaperSizeCalculator::CalculatePaperSize(kind));
  // The model keeps the sides as laid out: a landscape page is wider than high.
  if (landscape) sides = {sides.Height, sides.Width};
  page.SetWidth(sides.Width);
  page.SetHeight(sides.Height);
  page.SetLandscape(landscape);
  if (kind != wp::RichTextPaperKind::Custom) page.SetPaperKind(kind);
}

}  // namespace

DocsFormDesignerSettings::DocsFormDesignerSettings(shell::BaseFormDesigner* designer)
    : BaseSettings(designer) {}

void DocsFormDesignerSettings::Load() {
  BaseSettings::Load();
  // Without a file path the fields keep their present values, yet the derived ones are still
  // brought up to date.
  if (!SettingsFilePath().empty()) {
    const core::IniFile ini = OpenSettingsForRead();
    FontName = ini.ReadString(kDocsSettingsSection, u"FontName", u"Times New Roman");
    FontSize = ini.ReadInteger(kDocsSettingsSection, u"FontSize", 14);
    TextAlign = ini.ReadString(kDocsSettingsSection, u"TextAlign", u"justify");
    PageSize = ini.ReadString(kDocsSettingsSection, u"PageSize", u"a4");
    PagePortrait = ini.ReadBool(kDocsSettingsSection, u"PagePortrait", true);
  }
  UpdateDerived();
}

// The texts are written, not the derived values, under the names Load reads, so a text
// UpdateDerived doesn't know goes back unchanged.
void DocsFormDesignerSettings::WriteKeys(core::IniFile& ini) const {
  ini.WriteString(kDocsSettingsSection, u"FontName", FontName);
  ini.WriteInteger(kDocsSettingsSection, u"FontSize", FontSize);
  ini.WriteString(kDocsSettingsSection, u"TextAlign", TextAlign);
  ini.WriteString(kDocsSettingsSection, u"PageSize", PageSize);
  ini.WriteBool(kDocsSettingsSection, u"PagePortrait", PagePortrait);
}

// On a fresh object a PageSize of "a5" leaves the kind at Custom, and ApplyPaper then keeps the
// document's own sides.
void DocsFormDesignerSettings::UpdateDerived() {
  const String align = LowerAscii(TextAlign);
  if (align == u"left")
    RichTextTextAlign = wp::RichTextParagraphAlignment::Left;
  else if (align == u"center")
    RichTextTextAlign = wp::RichTextParagraphAlignment::Center;
  else if (align == u"right")
    RichTextTextAlign = wp::RichTextParagraphAlignment::Right;
  else if (align == u"justify")
    RichTextTextAlign = wp::RichTextParagraphAlignment::Justify;
  const String size = LowerAscii(PageSize);
  if (size == u"a4")
    RichTextPaperKind = wp::RichTextPaperKind::A4;
  else if (size == u"letter")
    RichTextPaperKind = wp::RichTextPaperKind::Letter;
}

void ApplyDocumentDefaults(wp::DocumentModel& model, const DocsFormDesignerSettings& settings) {
  wp::InModelBatch(&model, [&] {
    wp::CharacterProperties& character = model.DefaultCharacterProperties();
    character.SetFontName(settings.FontName);
    character.SetDoubleFontSize(DocsDefaultDoubleFontSize(settings.FontSize));
    wp::ParagraphStyleCollection& styles = wp::GetStylesContainer(&model).ParagraphStyles();
    if (wp::ParagraphStyle* normal = styles.GetDefaultItem())
      normal->GetParagraphProperties().SetAlignment(settings.RichTextTextAlign);
    ApplyPaper(model, settings.RichTextPaperKind, !settings.PagePortrait);
    SetDefaultMargins(model);
  });
}

}  // namespace qv::apps::docs
