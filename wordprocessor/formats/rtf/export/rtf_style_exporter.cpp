// The style sheet entries: numbering, the parent-first order of paragraph styles, and the
// entries of the three kinds.
#include "wordprocessor/formats/rtf/export/rtf_style_exporter.h"

#include <deque>
#include <optional>
#include <unordered_map>

#include "wordprocessor/formats/rtf/export/rtf_builder.h"
#include "wordprocessor/formats/rtf/export/rtf_export_helper.h"
#include "wordprocessor/formats/rtf/export/rtf_properties_exporter.h"
#include "wordprocessor/formats/rtf/export/rtf_table_exporter.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/merged_table_properties.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

// Builds the RTF style sheet as text, one string for each kind of style, and leaves the strings
// with the style numbers in the export helper. Every kind follows one path: clear the shared
// builder, register a number under the style's name, write a group, then push the builder's text.
// Numbers must be registered before a group is written, because entries refer to themselves,
// parents, next and linked styles by looking names up here, where a null or unregistered style
// gives -1 and its reference is left out. Formatting is merged down to the document defaults, so
// an entry can be read without following its parents.
int32_t StyleNumberOf(const StyleBase* style,
                      const std::unordered_map<core::String, int32_t>& numbers) {
  if (!style) return -1;
  auto it = numbers.find(style->StyleName());
  return it == numbers.end() ? -1 : it->second;
}

}  // namespace

// The two property exporters are made in the body because they need members that are initialised
// first, and `options_` is declared after them. They keep a reference to the same builder this
// class writes to, so their control words land inside the group that is open at the time. The
// options are held by reference and must outlive this object.
RtfStyleExporter::RtfStyleExporter(wp::DocumentModel* documentModel,
                                   const RtfDocumentExporterOptions& options,
                                   std::shared_ptr<IRtfExportHelper> rtfExportHelper,
                                   std::unique_ptr<RtfBuilder> rtfBuilder)
    : documentModel_(documentModel),
      rtfExportHelper_(std::move(rtfExportHelper)),
      rtfBuilder_(std::move(rtfBuilder)),
      options_(options) {
  characters_ = std::make_unique<RtfCharacterPropertiesExporter>(documentModel_, options_,
                                                                 *rtfBuilder_, rtfExportHelper_);
  paragraphs_ = std::make_unique<RtfParagraphPropertiesExporter>(documentModel_, *rtfBuilder_,
                                                                 rtfExportHelper_);
}

// Defaulted here rather than in the header, where the builder and the exporters are only forward
// declared and `unique_ptr` could not delete them.
RtfStyleExporter::~RtfStyleExporter() = default;

// Paragraph styles go first, so on a new exporter their numbers start at 0, which the first entry
// relies on, and so character entries can find the paragraph styles they link to. A null
// `tableStyles` leaves table styles out.
void RtfStyleExporter::ExportStyleSheet(ParagraphStyleCollection& paragraphStyles,
                                        CharacterStyleCollection& characterStyles,
                                        TableStyleCollection* tableStyles) {
  if (paragraphStyles.Count() > 0) ExportParagraphStyles(paragraphStyles);
  ExportCharacterStyles(characterStyles);
  if (tableStyles) ExportTableStyles(*tableStyles);
}

// Each style has at most one parent, so its `waiting` count is 0 or 1. For the collection C
// (parent B), A, B (parent A) the counts are 1, 0, 1; the queue starts with A, which releases B,
// which releases C, giving A, B, C.
std::vector<ParagraphStyle*> RtfStyleExporter::SortParagraphStyles(
    ParagraphStyleCollection& styles) {
  const int32_t count = styles.Count();
  std::vector<ParagraphStyle*> all;
  all.reserve(static_cast<size_t>(count));
  std::unordered_map<const StyleBase*, int32_t> indexes;
  for (int32_t i = 0; i < count; ++i) {
    all.push_back(static_cast<ParagraphStyle*>(styles.GetItem(i)));
    indexes.emplace(all.back(), i);
  }
  if (count <= 1) return all;
  std::vector<std::vector<int32_t>> children(static_cast<size_t>(count));
  std::vector<int32_t> waiting(static_cast<size_t>(count), 0);
  for (int32_t i = 0; i < count; ++i) {
    // A null parent, or one that is not in this collection, is not found, so the style counts as a
    // root and is not held back.
    auto parent = indexes.find(all[static_cast<size_t>(i)]->Parent());
    if (parent == indexes.end()) continue;
    children[static_cast<size_t>(parent->second)].push_back(i);
    ++waiting[static_cast<size_t>(i)];
  }
  std::deque<int32_t> queue;
  for (int32_t i = 0; i < count; ++i)
    if (waiting[static_cast<size_t>(i)] == 0) queue.push_back(i);
  std::vector<ParagraphStyle*> sorted;
  sorted.reserve(all.size());
  while (!queue.empty()) {
    const int32_t style = queue.front();
    queue.pop_front();
    sorted.push_back(all[static_cast<size_t>(style)]);
    // A style in a parent cycle never drops to 0, and neither does one that descends from the
    // cycle, so both stay out of `sorted`.
    for (int32_t child : children[static_cast<size_t>(style)])
      if (--waiting[static_cast<size_t>(child)] == 0) queue.push_back(child);
  }
  return sorted.empty() ? all : sorted;
}

// Works in two passes because \snext may name a style that comes later in the order: all numbers
// have to exist before the first entry is written. Deleted styles and names that already have a
// number are dropped in the first pass, so `position` counts written entries only. With A, a
// deleted B and C, A is at position 0 and C at position 1.
void RtfStyleExporter::ExportParagraphStyles(ParagraphStyleCollection& styles) {
  rtfBuilder_->Clear();
  auto& numbers = rtfExportHelper_->ParagraphStylesCollectionIndex();
  std::vector<ParagraphStyle*> exported;
  for (ParagraphStyle* style : SortParagraphStyles(styles)) {
    if (style->Deleted() || numbers.contains(style->StyleName())) continue;
    numbers.emplace(style->StyleName(), GetNextFreeStyleNumber());
    exported.push_back(style);
  }
  for (size_t k = 0; k < exported.size(); ++k)
    ExportParagraphStyle(*exported[k], static_cast<int32_t>(k));
  // The text is copied out here because the next kind of style clears the same builder.
  rtfExportHelper_->StylesCollection().push_back(rtfBuilder_->RtfContent().ToString());
}

void RtfStyleExporter::ExportParagraphStyle(ParagraphStyle& style, int32_t position) {
  const auto& numbers = rtfExportHelper_->ParagraphStylesCollectionIndex();
  const int32_t number = StyleNumberOf(&style, numbers);
  if (number < 0) return;
  RtfBuilder& b = *rtfBuilder_;
  b.OpenGroup();
  // RTF takes an entry without \s as style 0, the default paragraph style, so the first entry
  // leaves its number out.
  if (position > 0) {
    b.WriteCommand(u"\\s", number);
    // A deleted parent was given no number, so its child is written without \sbasedon; the child's
    // merged formatting still holds what it inherited.
    if (const int32_t parent = StyleNumberOf(style.Parent(), numbers); parent >= 0)
      b.WriteCommand(u"\\sbasedon", parent);
  }
  if (style.HasLinkedStyle())
    if (const int32_t linked = StyleNumberOf(style.GetLinkedStyle(),
                                             rtfExportHelper_->CharacterStylesCollectionIndex());
        linked >= 0)
      b.WriteCommand(u"\\slink", linked);
  if (const int32_t next = StyleNumberOf(style.NextParagraphStyle(), numbers); next >= 0)
    b.WriteCommand(u"\\snext", next);
  if (style.Primary()) b.WriteCommand(u"\\sqformat");
  ExportStyleParagraphProperties(style, position);
  // `GetTabs` may return null, and the entry then has no tab stops.
  if (std::unique_ptr<TabFormattingInfo> tabs = style.GetTabs()) paragraphs_->WriteTabs(*tabs);
  std::unique_ptr<MergedCharacterProperties> characters = style.GetMergedCharacterProperties();
  // Fills in from the document defaults what the style and its parents leave unset.
  characters->Merge(documentModel_->DefaultCharacterProperties());
  characters_->ExportCharacterProperties(*characters, true, false, false);
  const int32_t listIndex = style.GetOwnNumberingListIndex();
  NumberingListCollection& lists = documentModel_->NumberingLists();
  // Only an index inside the list collection is written, as the list's id and not as its index.
  // The level follows only above 0, since a reader assumes the first level when \ilvl is absent.
  // Of the negative indexes only -2 writes anything.
  if (listIndex >= 0 && listIndex < lists.Count()) {
    b.WriteCommand(u"\\ls", lists.GetItem(listIndex)->Id());
    if (style.GetOwnListLevelIndex() > 0) b.WriteCommand(u"\\ilvl", style.GetOwnListLevelIndex());
  } else if (listIndex == -2) {
    // A style that switches its parent's list off says so, as a paragraph does.
    b.WriteCommand(u"\\ls", 0);
  }
  // The name has to come last: in a style entry, the text after the control words up to the
  // semicolon is the name.
  WriteStyleName(style.StyleName());
  b.CloseGroup();
}

// Works with two views of the formatting: `own` holds the style and its parents, `merged` is a
// copy with the document defaults filled in. Indents are taken from `own`, the rest from `merged`,
// so the copy must be made before the defaults are merged.
void RtfStyleExporter::ExportStyleParagraphProperties(ParagraphStyle& style, int32_t position) {
  RtfBuilder& b = *rtfBuilder_;
  const DocumentModelUnitConverter& units = *documentModel_->GetUnitConverter();
  std::unique_ptr<MergedParagraphProperties> own = style.GetMergedParagraphProperties();
  MergedParagraphProperties merged(*own);
  merged.Merge(documentModel_->DefaultParagraphProperties());
  const ParagraphFormattingInfo& p = merged.Info();
  const auto side = [this](const BorderInfo& border, core::StringView keyword) {
    // A side whose style is None writes nothing, not even its side keyword.
    if (border.Style() != BorderLineStyle::None) paragraphs_->WriteParagraphBorder(border, keyword);
  };
  side(p.TopBorder(), u"\\brdrt");
  side(p.LeftBorder(), u"\\brdrl");
  side(p.BottomBorder(), u"\\brdrb");
  side(p.RightBorder(), u"\\brdrr");
  paragraphs_->WriteAlignment(p.Alignment());
  paragraphs_->WriteParagraphIndents(own->Info());
  // Hyphenation is on in RTF unless a paragraph turns it off, so only the suppressed case is
  // written, with 0.
  if (p.SuppressHyphenation()) b.WriteCommand(u"\\hyphpar", 0);
  if (p.SuppressLineNumbers()) b.WriteCommand(u"\\noline");
  if (p.ContextualSpacing()) b.WriteCommand(u"\\contextualspace");
  if (p.PageBreakBefore()) b.WriteCommand(u"\\pagebb", 1);
  // The model counts outline levels from 1 and RTF from 0, so level 1 becomes \outlinelevel0 and
  // level 9 becomes \outlinelevel8. A level outside 1 to 9 writes nothing.
  if (const int32_t level = p.OutlineLevel(); level >= 1 && level <= 9)
    b.WriteCommand(u"\\outlinelevel", level - 1);
  // Both no-colour values are left out. \cbpat takes an index into the colour table, which the
  // helper supplies, not the colour itself.
  if (p.BackColor() != 0 && p.BackColor() != 0x00FFFFFFu)
    b.WriteCommand(u"\\cbpat", rtfExportHelper_->GetColorIndex(p.BackColor()));
  // The spacing the style gives (its own or its parents' over the document defaults). Single
  // lines and no spacing are written too where the parent the entry names or the defaults give
  // other values, which a reader would otherwise take (LibreOffice ignores \sl0 in an entry).
  const MergedParagraphProperties defaults(documentModel_->DefaultParagraphProperties());
  std::optional<MergedParagraphProperties> parent;
  // The same condition under which the entry writes \sbasedon. A parent the entry does not name
  // cannot influence a reader, so it must not count below.
  if (position > 0 &&
      StyleNumberOf(style.Parent(), rtfExportHelper_->ParagraphStylesCollectionIndex()) >= 0) {
    // The merged properties are copied into `parent`, because the pointer returned here is gone at
    // the end of the statement.
    parent.emplace(*static_cast<ParagraphStyle*>(style.Parent())->GetMergedParagraphProperties());
    parent->Merge(documentModel_->DefaultParagraphProperties());
  }
  // True when the document defaults or the named parent satisfy the test, that is, when a reader
  // could inherit a value this style has to cancel.
  const auto under = [&](auto value) {
    return value(defaults.Info()) || (parent && value(parent->Info()));
  };
  if (p.LineSpacingType() == RichTextParagraphLineSpacing::Single &&
      under([](const ParagraphFormattingInfo& u) {
        return u.LineSpacingType() != RichTextParagraphLineSpacing::Single;
      })) {
    // With \slmult1 the value is a multiple of single spacing in units of 240, so 240 means one
    // line. Without \slmult1 it would be a minimum height of 12 points. A single-spaced style
    // under a parent with one and a half lines (360) needs this pair to get back to single.
    b.WriteCommand(u"\\sl", 240);
    b.WriteCommand(u"\\slmult", 1);
  } else {
    paragraphs_->WriteLineSpacing(p.LineSpacingType(), p.LineSpacing());
  }
  // A zero is written only when it overrides something: with 0 here and a nonzero value in the
  // parent the entry gets \sb0, and with 0 everywhere it gets no \sb. The spacing after follows
  // the same rule.
  if (p.SpacingBefore() != 0 ||
      under([](const ParagraphFormattingInfo& u) { return u.SpacingBefore() != 0; }))
    b.WriteCommand(u"\\sb", units.ModelUnitsToTwips(p.SpacingBefore()));
  if (p.SpacingAfter() != 0 ||
      under([](const ParagraphFormattingInfo& u) { return u.SpacingAfter() != 0; }))
    b.WriteCommand(u"\\sa", units.ModelUnitsToTwips(p.SpacingAfter()));
}

// One pass in collection order. The number is registered just before the entry is written, because
// `ExportCharacterStyle` looks up its own number and writes it without testing for -1.
void RtfStyleExporter::ExportCharacterStyles(CharacterStyleCollection& styles) {
  rtfBuilder_->Clear();
  auto& numbers = rtfExportHelper_->CharacterStylesCollectionIndex();
  for (int32_t i = 0; i < styles.Count(); ++i) {
    auto* style = static_cast<CharacterStyle*>(styles.GetItem(i));
    if (style->Deleted() || numbers.contains(style->StyleName())) continue;
    numbers.emplace(style->StyleName(), GetNextFreeStyleNumber());
    ExportCharacterStyle(*style);
  }
  rtfExportHelper_->StylesCollection().push_back(rtfBuilder_->RtfContent().ToString());
}

void RtfStyleExporter::ExportCharacterStyle(CharacterStyle& style) {
  const auto& numbers = rtfExportHelper_->CharacterStylesCollectionIndex();
  RtfBuilder& b = *rtfBuilder_;
  b.OpenGroup();
  // The \* prefix lets a reader that does not know character styles skip the whole group.
  b.WriteCommand(u"\\*\\cs", StyleNumberOf(&style, numbers));
  if (const int32_t parent = StyleNumberOf(style.Parent(), numbers); parent >= 0)
    b.WriteCommand(u"\\sbasedon", parent);
  // The link is looked up among the paragraph styles, which `ExportStyleSheet` has numbered by
  // now.
  if (style.GetHasLinkedStyle())
    if (const int32_t linked = StyleNumberOf(style.GetLinkedStyle(),
                                             rtfExportHelper_->ParagraphStylesCollectionIndex());
        linked >= 0)
      b.WriteCommand(u"\\slink", linked);
  if (style.Primary()) b.WriteCommand(u"\\sqformat");
  std::unique_ptr<MergedCharacterProperties> characters = style.GetMergedCharacterProperties();
  characters->Merge(documentModel_->DefaultCharacterProperties());
  characters_->ExportCharacterProperties(*characters, true, false, false);
  WriteStyleName(style.StyleName());
  b.CloseGroup();
}

// Numbers continue from the character styles, since all three kinds draw on one counter. As there,
// registration has to come before the entry, which does not test its own number.
void RtfStyleExporter::ExportTableStyles(TableStyleCollection& styles) {
  rtfBuilder_->Clear();
  auto& numbers = rtfExportHelper_->TableStylesCollectionIndex();
  for (int32_t i = 0; i < styles.Count(); ++i) {
    TableStyle* style = styles.GetItem(i);
    if (style->Deleted() || numbers.contains(style->StyleName())) continue;
    numbers.emplace(style->StyleName(), GetNextFreeStyleNumber());
    ExportTableStyle(*style);
  }
  rtfExportHelper_->StylesCollection().push_back(rtfBuilder_->RtfContent().ToString());
}

// Writes the base group in the order character, paragraph, table, row and cell formatting, each
// merged with the document's defaults, and then one further group for each conditional part.
void RtfStyleExporter::ExportTableStyle(TableStyle& style) {
  const auto& numbers = rtfExportHelper_->TableStylesCollectionIndex();
  RtfBuilder& b = *rtfBuilder_;
  b.OpenGroup();
  b.WriteCommand(u"\\*\\ts", StyleNumberOf(&style, numbers));
  // Resets the row formatting to its defaults, as \trowd does for a real row, so it has to come
  // before the row and cell control words.
  b.WriteCommand(u"\\tsrowd");
  if (const int32_t parent = StyleNumberOf(style.Parent(), numbers); parent >= 0)
    b.WriteCommand(u"\\sbasedon", parent);
  if (style.Primary()) b.WriteCommand(u"\\sqformat");
  std::unique_ptr<MergedCharacterProperties> characters = style.GetMergedCharacterProperties();
  characters->Merge(documentModel_->DefaultCharacterProperties());
  characters_->ExportCharacterProperties(*characters, true, false, false);
  std::unique_ptr<MergedParagraphProperties> paragraph = style.GetMergedParagraphProperties();
  paragraph->Merge(documentModel_->DefaultParagraphProperties());
  // False keeps a left alignment in the entry; only the document defaults leave it out.
  paragraphs_->ExportParagraphPropertiesCore(paragraph->Info(), false);

  RtfTableStyleTablePropertiesExporter tables(documentModel_, b, rtfExportHelper_);
  std::unique_ptr<MergedTableProperties> table = style.GetMergedTableProperties();
  table->Merge(documentModel_->GetDefaultTableProperties());
  tables.ExportTableProperties(*table, style.HasRowBandingStyleProperties(),
                               style.HasColumnBandingStyleProperties());
  std::unique_ptr<MergedTableRowProperties> row = style.GetMergedTableRowProperties();
  row->Merge(documentModel_->GetDefaultTableRowProperties());
  ExportTableStyleRowProperties(*row, style.GetTableRowProperties());
  RtfTableStyleTableCellPropertiesExporter cells(documentModel_, b, rtfExportHelper_);
  std::unique_ptr<MergedTableCellProperties> cell = style.GetMergedTableCellProperties();
  cell->Merge(documentModel_->GetDefaultTableCellProperties());
  cells.ExportTableCellProperties(*cell);
  WriteStyleName(style.StyleName());
  b.CloseGroup();
  // The base group is closed before this point, so the conditional parts become groups beside it
  // and not inside it.
  if (!style.HasConditionalStyleProperties()) return;
  style.ConditionalStyleProperties().ForEachStyle([&](TableConditionalStyle* part) {
    // A part for the whole table gets no group, as it has no condition keyword to set it apart
    // from the base group.
    if (part && part->ConditionType() != ConditionalTableStyleFormattingType::WholeTable)
      ExportTableConditionalStyle(style, *part);
  });
}

// Repeats the base entry's number and name, which is how a reader ties the part to its style; the
// condition keyword says where in the table it applies. Unlike the base group, it writes no
// parent, no primary mark and no table-wide properties.
void RtfStyleExporter::ExportTableConditionalStyle(TableStyle& style, TableConditionalStyle& part) {
  // Indexed by the ordinal of the condition type, so the order must match that enumeration:
  // ordinal 0 gives \tscswcell and ordinal 11 gives \tscfirstrow. Adding or moving a condition
  // there means changing this table too.
  static constexpr const char16_t* kConditionKeywords[] = {
      u"\\tscswcell",       u"\\tscsecell",      u"\\tscnwcell",       u"\\tscnecell",
      u"\\tscbandhorzeven", u"\\tscbandhorzodd", u"\\tscbandverteven", u"\\tscbandvertodd",
      u"\\tsclastcol",      u"\\tscfirstcol",    u"\\tsclastrow",      u"\\tscfirstrow"};
  const auto& numbers = rtfExportHelper_->TableStylesCollectionIndex();
  RtfBuilder& b = *rtfBuilder_;
  b.OpenGroup();
  b.WriteCommand(u"\\*\\ts", StyleNumberOf(&style, numbers));
  b.WriteCommand(u"\\tsrowd");
  std::unique_ptr<MergedCharacterProperties> characters = part.GetMergedCharacterProperties();
  characters->Merge(documentModel_->DefaultCharacterProperties());
  characters_->ExportCharacterProperties(*characters, true, false, false);
  std::unique_ptr<MergedParagraphProperties> paragraph = part.GetMergedParagraphProperties();
  paragraph->Merge(documentModel_->DefaultParagraphProperties());
  paragraphs_->ExportParagraphPropertiesCore(paragraph->Info(), false);
  std::unique_ptr<MergedTableRowProperties> row = part.GetMergedTableRowProperties();
  row->Merge(documentModel_->GetDefaultTableRowProperties());
  ExportTableStyleRowProperties(*row, part.GetTableRowProperties());
  RtfTableStyleTableCellPropertiesExporter cells(documentModel_, b, rtfExportHelper_);
  std::unique_ptr<MergedTableCellProperties> cell = part.GetMergedTableCellProperties();
  cell->Merge(documentModel_->GetDefaultTableCellProperties());
  cells.ExportTableCellProperties(*cell);
  const auto condition = static_cast<size_t>(part.ConditionType());
  // An ordinal beyond the table writes no keyword and does not read past its end.
  if (condition < std::size(kConditionKeywords)) b.WriteCommand(kConditionKeywords[condition]);
  WriteStyleName(style.StyleName());
  b.CloseGroup();
}

// The caller merges the defaults into `merged` first. The header and can't-split flags are read
// from `own`, so that merge does not reach them.
void RtfStyleExporter::ExportTableStyleRowProperties(const MergedTableRowProperties& merged,
                                                     const TableRowProperties& own) {
  RtfTableRowPropertiesExporter rows(documentModel_, *rtfBuilder_, rtfExportHelper_);
  const CombinedTableRowPropertiesInfo& info = merged.Info();
  rows.WriteRowAlignment(static_cast<uint8_t>(info.GeneralSettings.TableRowAlignment()));
  rows.WriteRowHeight(static_cast<uint8_t>(info.Height.Type()), info.Height.Value());
  rows.WriteRowHeader(own.Header());
  rows.WriteRowCantSplit(own.CantSplit());
  rows.WriteWidthBefore(info.WidthBefore);
  rows.WriteWidthAfter(info.WidthAfter);
  rows.WriteRowCellSpacing(info.CellSpacing);
}

// The name goes out one UTF-16 unit at a time, so a character outside the basic plane arrives as
// its two surrogates. The semicolon ends the name in RTF and is written even when the name is
// empty.
void RtfStyleExporter::WriteStyleName(const core::String& name) {
  for (char16_t c : name) rtfBuilder_->WriteChar(c);
  rtfBuilder_->WriteTextDirect(u";");
}

}  // namespace qv::wp
