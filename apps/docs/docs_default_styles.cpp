/*
 * Puts a fixed set of heading, paragraph, character and table styles into a document and builds
 * the name lists the style galleries show. Load has to run first: it sets or keeps the nine
 * heading styles, adds the other styles where their names are absent, and records the heading
 * names in defaultHeadingStyles. StyleGalleryNames uses that record twice, to place the headings
 * in the list and to keep them out of the document's remaining styles. The added styles are looked
 * up by name first, so a second Load finds those of the first and adds none twice.
 */
#include "apps/docs/docs_default_styles.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/story/formatting_cache_hold.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/tables/table_styles_container.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::apps::docs {
namespace {

// The look of one heading level; the colour is ARGB, so 0xFF000000 is opaque black.
struct HeadingValues {
  int32_t points;
  wp::AlphaColor color;
  bool bold, allCaps, italic;
};
// Indexed by level - 1: Heading 4 takes kHeadings[3], 16 points, black, bold and all caps.
constexpr HeadingValues kHeadings[9] = {
    {22, 0xFF000000, false, false, false}, {20, 0xFF000000, false, false, false},
    {18, 0xFF000000, false, false, false}, {16, 0xFF000000, true, true, false},
    {14, 0xFF808080, true, true, false},   {14, 0xFF808080, true, true, true},
    {14, 0xFF000000, false, true, true},   {12, 0xFF808080, false, false, false},
    {12, 0xFF808080, false, false, true},
};

// A style that already has the name is left untouched, whatever its formatting. A new one is based
// on the collection's default style, and the collection takes ownership of it.
void AddParagraphStyleWhenMissing(wp::ParagraphStyleCollection& styles, wp::CustomDocumentModel* m,
                                  const String& name, int32_t points, wp::AlphaColor color) {
  if (styles.GetStyleIndexByName(name) >= 0) return;
  auto style = std::make_unique<wp::ParagraphStyle>(m, name, styles.GetDefaultItem());
  wp::CharacterProperties& c = style->GetCharacterProperties();
  // The model keeps font sizes in half points, so 24 points are stored as 48.
  c.SetDoubleFontSize(points * 2);
  c.SetForeColor(color);
  styles.Add(std::move(style));
}

void AddCharacterStyleWhenMissing(wp::CharacterStyleCollection& styles, wp::CustomDocumentModel* m,
                                  const String& name, bool bold, bool italic) {
  if (styles.GetStyleIndexByName(name) >= 0) return;
  auto style = std::make_unique<wp::CharacterStyle>(m, name, styles.GetDefaultItem());
  // Only a true flag is written; for a false one the new style's property is not touched at all.
  if (bold) style->GetCharacterProperties().SetFontBold(true);
  if (italic) style->GetCharacterProperties().SetFontItalic(true);
  styles.Add(std::move(style));
}

// borderColor is read only when `borders` is set, and firstRowTextColor only when `firstRowText`
// is set; the zeros in the table below stand in those unread places.
struct TableStyleValues {
  const char16_t* name;
  bool borders;
  wp::AlphaColor borderColor, firstRowBackground;
  bool firstRowText;
  wp::AlphaColor firstRowTextColor;
};
constexpr TableStyleValues kTableStyles[3] = {
    {u"Table Style Gray 1", false, 0, 0xFFD3D3D3, false, 0},
    {u"Table Style Sliver 1", true, 0xFF808080, 0xFFD3D3D3, false, 0},
    {u"Table Style Blue 1", true, 0xFF1E90FF, 0xFF1E90FF, true, 0xFFFFFFFF},
};

// A single line of the colour. A border of its own replaces the parent's whole, so it keeps
// the parent's width (a line of no width draws nothing), else a half point.
void SetBorder(wp::BorderBase& border, const wp::BorderBase* parent, int32_t fallbackWidth,
               wp::AlphaColor color) {
  border.SetStyle(wp::BorderLineStyle::Single);
  border.SetColor(color);
  const int32_t width = parent ? parent->Width() : 0;
  border.SetWidth(width > 0 ? width : fallbackWidth);
}

void AddTableStyleWhenMissing(wp::TableStyleCollection& styles, wp::CustomDocumentModel* m,
                              const TableStyleValues& v) {
  if (styles.GetStyleIndexByName(v.name) >= 0) return;
  // The parent is the style at index 1, so this depends on the collection's order. With fewer than
  // two styles there is no parent, and the borders then take the half-point width.
  wp::TableStyle* parent = styles.Count() > 1 ? styles.GetItem(1) : nullptr;
  auto style = std::make_unique<wp::TableStyle>(m, v.name, parent);
  if (v.borders) {
    wp::TableBorders& b = style->GetTableProperties().Borders();
    wp::TableBorders* p = parent ? &parent->GetTableProperties().Borders() : nullptr;
    // A point is 20 twips, so 10 twips are half a point.
    const int32_t halfPoint = m->GetUnitConverter()->TwipsToModelUnits(10);
    // Pairs each border with the parent's border on the same side, since the width is taken over
    // side by side.
    const std::pair<wp::BorderBase*, wp::BorderBase*> sides[] = {
        {&b.LeftBorder(), p ? &p->LeftBorder() : nullptr},
        {&b.TopBorder(), p ? &p->TopBorder() : nullptr},
        {&b.RightBorder(), p ? &p->RightBorder() : nullptr},
        {&b.BottomBorder(), p ? &p->BottomBorder() : nullptr},
        {&b.InsideHorizontalBorder(), p ? &p->InsideHorizontalBorder() : nullptr},
        {&b.InsideVerticalBorder(), p ? &p->InsideVerticalBorder() : nullptr},
    };
    for (const auto& [own, inherited] : sides) SetBorder(*own, inherited, halfPoint, v.borderColor);
  }
  wp::TableConditionalStyle& firstRow = style->ConditionalStyleProperties().GetStyleSafe(
      wp::ConditionalTableStyleFormattingType::FirstRow);
  // The background and text colour go into the first-row part of the style, so the table's other
  // rows do not get them.
  firstRow.GetTableCellProperties().SetBackgroundColor(v.firstRowBackground);
  if (v.firstRowText) firstRow.GetCharacterProperties().SetForeColor(v.firstRowTextColor);
  styles.Add(std::move(style));
}

// Compares exactly, case included.
bool Contains(const std::vector<String>& names, const String& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Changes only A to Z; every other character, accented capitals included, stays as it is.
String Lower(const String& s) {
  String r = s;
  for (char16_t& c : r)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return r;
}

}  // namespace

void DocsFormDesignerParagraphStyles::Load(wp::CustomDocumentModel* documentModel,
                                           bool loadedDocument) {
  wp::IStylesContainer& container = wp::GetStylesContainer(documentModel);
  wp::ParagraphStyleCollection& paragraphs = container.ParagraphStyles();
  wp::CharacterStyleCollection& characters = container.CharacterStyles();
  wp::TableStyleCollection& tables = wp::GetTableStylesContainer(documentModel).TableStyles();
  // Load runs again for each document; without this the names of the last one would stay in front
  // and shift every level.
  defaultHeadingStyles.clear();
  // One batch whose formatting-cache resets come down to one at its end.
  wp::WithHeldFormattingCacheResets(*documentModel, [&] {
    // Each pass adds exactly one name, in level order, so defaultHeadingStyles[i] belongs to level
    // i + 1. StyleGalleryNames relies on this.
    for (int32_t level = 1; level <= 9; ++level) {
      // A loaded document's own heading is the user's: it stays as the file has it.
      const int32_t own =
          loadedDocument ? paragraphs.GetStyleIndexByName(u"Heading " + core::IntToStr(level), true)
                         : -1;
      if (own >= 0) {
        // The name is recorded in the document's own spelling. If the file has "heading 1", the
        // gallery shows that, and the exact comparison in StyleGalleryNames still recognises it.
        defaultHeadingStyles.push_back(paragraphs.GetItem(own)->StyleName());
        continue;
      }
      wp::ParagraphStyle* style = paragraphs.GetItem(paragraphs.GetHeadingParagraphStyle(level));
      const HeadingValues& v = kHeadings[level - 1];
      wp::CharacterProperties& c = style->GetCharacterProperties();
      c.SetDoubleFontSize(v.points * 2);
      c.SetForeColor(v.color);
      // The flags are written even when false, so they replace whatever the style held before.
      c.SetFontBold(v.bold);
      c.SetAllCaps(v.allCaps);
      c.SetFontItalic(v.italic);
      defaultHeadingStyles.push_back(style->StyleName());
    }
    AddParagraphStyleWhenMissing(paragraphs, documentModel, u"Title", 24, 0xFF4169E1);
    AddParagraphStyleWhenMissing(paragraphs, documentModel, u"Subtitle", 18, 0xFF4682B4);
    AddCharacterStyleWhenMissing(characters, documentModel, u"Strong", true, false);
    AddCharacterStyleWhenMissing(characters, documentModel, u"Emphasis", false, true);
    for (const TableStyleValues& v : kTableStyles)
      AddTableStyleWhenMissing(tables, documentModel, v);
  });
}

// Names and kinds grow together through `add`, both starting with the entry for "Normal", so
// kinds[i] always describes names[i].
std::vector<String> DocsFormDesignerParagraphStyles::StyleGalleryNames(
    wp::CustomDocumentModel* documentModel, std::vector<bool>* characterStyles) const {
  std::vector<String> names{u"Normal"};
  std::vector<bool> kinds{false};
  const auto add = [&](const String& name, bool character) {
    names.push_back(name);
    kinds.push_back(character);
  };
  const auto heading = [&](size_t i) {
    // Before Load the record is empty; the check then leaves the headings out instead of reading
    // past the end.
    if (i < defaultHeadingStyles.size()) add(defaultHeadingStyles[i], false);
  };
  // Indexes 0 to 5 are Heading 1 to 6; Heading 7 to 9 follow after "Emphasis".
  for (size_t i = 0; i < 6; ++i) heading(i);
  add(u"Title", false);
  add(u"Subtitle", false);
  add(u"Strong", true);
  add(u"Emphasis", true);
  for (size_t i = 6; i < 9; ++i) heading(i);
  wp::IStylesContainer& container = wp::GetStylesContainer(documentModel);
  wp::ParagraphStyleCollection& paragraphs = container.ParagraphStyles();
  for (int32_t i = 0; i < paragraphs.Count(); ++i) {
    // A deleted style keeps its place in the collection, so it has to be skipped here.
    if (paragraphs.GetItem(i)->Deleted()) continue;
    const String& name = paragraphs.GetItem(i)->StyleName();
    if (!Contains(defaultHeadingStyles, name) && !Contains(defaultParagraphStyles, name))
      add(name, false);
  }
  wp::CharacterStyleCollection& characters = container.CharacterStyles();
  for (int32_t i = 0; i < characters.Count(); ++i) {
    if (characters.GetItem(i)->Deleted()) continue;
    const String& name = characters.GetItem(i)->StyleName();
    // "Normal" is left out of the character styles in any ASCII casing, while "Strong" and
    // "Emphasis" are matched exactly.
    if (!Contains(defaultCharacterStyles, name) && Lower(name) != u"normal") add(name, true);
  }
  if (characterStyles) *characterStyles = std::move(kinds);
  return names;
}

std::vector<String> DocsFormDesignerParagraphStyles::TableStyleGalleryNames(
    wp::CustomDocumentModel* documentModel) {
  wp::TableStyleCollection& tables = wp::GetTableStylesContainer(documentModel).TableStyles();
  std::vector<String> names;
  // Nothing is filtered out, so a name's position is also the style's index in the collection. The
  // gallery helper draws its previews by that index.
  for (int32_t i = 0; i < tables.Count(); ++i) names.push_back(tables.GetItem(i)->StyleName());
  return names;
}

}  // namespace qv::apps::docs
