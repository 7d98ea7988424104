// The style sheet: paragraph, character and table styles from their entries, and the links
// and next styles once the group has closed.
#include "wordprocessor/formats/rtf/import/rtf_style_destinations.h"

#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"
#include "wordprocessor/formats/rtf/import/rtf_table_reader.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/merged_table_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"

namespace qv::wp {

namespace {

// Turns style sheet entries into model styles. A paragraph entry is finished by the enclosing
// sheet destination when its group ends, while \cs and \ts swap in destinations that finish their
// own style before the state is popped. Keywords leave numbers and formatting in the importer's
// input position, and the finishing code reads them back from there. Importer maps lead from RTF
// style numbers to collection indexes. A parent must already be in its map when an entry finishes,
// whereas links and next styles wait for CompleteStyleSheet.
constexpr char16_t kDefaultParagraphFont[] = u"Default Paragraph Font";
constexpr char16_t kNormalTable[] = u"Normal Table";

bool IsBlank(char16_t c) {
  return c <= u' ';
}

// Control characters count as blanks here, line breaks included. Text of blanks alone gives an
// empty string.
core::String Trim(core::StringView text) {
  size_t start = 0;
  size_t end = text.size();
  while (start < end && IsBlank(text[start])) ++start;
  while (end > start && IsBlank(text[end - 1])) --end;
  return core::String(text.substr(start, end - start));
}

// ---- Keywords of the entries ----

void ParagraphStyleNumberKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  importer.Position().EditParagraphFormattingInfo().StyleIndex = value;
}

void ParagraphBasedOnKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  importer.Position().EditParagraphFormattingInfo().ParentStyleIndex = value;
}

void NextStyleKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  importer.Position().EditParagraphFormattingInfo().NextStyle = value;
}

void StyleLinkKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  importer.Position().EditParagraphFormattingInfo().StyleLink = value;
}

void StyleListOverrideKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  importer.Position().EditParagraphFormattingInfo().NumberingListIndex = value;
}

void StyleListLevelKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  importer.Position().EditParagraphFormattingInfo().ListLevelIndex = value;
}

// The flag belongs to the destination rather than to the input position, so the handler has to
// find out which of the three entry kinds is current. With another destination the keyword has no
// effect.
void QFormatKeywordHandler(RtfImporter& importer, int32_t, bool) {
  RichTextRtfDestinationBase* destination = importer.Destination();
  if (auto* entry = dynamic_cast<StyleSheetDestination*>(destination))
    entry->SetQFormat(true);
  else if (auto* character = dynamic_cast<DestinationCharacterStyle*>(destination))
    character->SetQFormat(true);
  else if (auto* table = dynamic_cast<DestinationTableStyle*>(destination))
    table->SetQFormat(true);
}

// Replaces the destination in the middle of the group: from here on the name and keywords go to
// the character style entry, and the sheet no longer sees a paragraph entry when the group ends.
void CharacterStyleEntryKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  importer.SetDestination(std::make_unique<DestinationCharacterStyle>(&importer, value));
}

void TableStyleEntryKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  importer.SetDestination(std::make_unique<DestinationTableStyle>(&importer, value));
}

// The based-on number of a character or table style entry.
void FormattingBasedOnKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  // Kept in the formatting info, where the character and table entries look for it; paragraph
  // entries take their parent from the paragraph formatting info instead.
  importer.Position().GetRtfFormattingInfo().SetParentStyleIndex(value);
}

// The region is a template argument, so each \tsc keyword gets a handler of its own with the usual
// signature and needs no parameter value.
template <ConditionalTableStyleFormattingType Region>
void RegionKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (auto* table = dynamic_cast<DestinationTableStyle*>(importer.Destination()))
    table->SetRegion(Region);
}

}  // namespace

// ---- Names ----

core::String StyleSheetDestination::ExtractStyleName(core::StringView text) {
  // Returns the first piece that is not blank. "Heading 1,h1" gives "Heading 1", and ", ,Title"
  // gives "Title" after two empty pieces. Text with no such piece gives an empty string.
  size_t i = 0;
  while (i <= text.size()) {
    // One piece: blanks at its start skipped, up to a comma outside quotes or a line break.
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    const size_t start = i;
    // Holds the open quote character, or 0 outside quotes. Separators inside quotes do not end the
    // piece, and the quotes stay in the result: "A,B",C gives "A,B" with its quotes. A quote left
    // open runs to the end of the text.
    char16_t quote = 0;
    while (i < text.size()) {
      const char16_t c = text[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == u'"' || c == u'\'') {
        quote = c;
      } else if (c == u',' || c == u'\r' || c == u'\n') {
        break;
      }
      ++i;
    }
    core::String piece = Trim(text.substr(start, i - start));
    if (!piece.empty()) return piece;
    // Steps over the separator. At the end of the text this takes i past size(), which ends the
    // outer loop.
    ++i;
  }
  return {};
}

// ---- Paragraph-style entries ----

StyleSheetDestination::StyleSheetDestination(RtfImporter* importer, core::String styleName)
    : DestinationPieceTable(importer, importer->PieceTable()), styleName_(std::move(styleName)) {}

std::unique_ptr<RichTextRtfDestinationBase> StyleSheetDestination::CreateClone() {
  // The clone starts with the name text read so far, but the primary-style flag is not handed on.
  return std::make_unique<StyleSheetDestination>(importer_, styleName_);
}

const KeywordTranslatorTable& StyleSheetDestination::KeywordTable() {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    AddParagraphPropertiesKeywords(t);
    AddCharacterPropertiesKeywords(t);
    AddCommonTabKeywords(t);
    // Replace runs after the shared keyword sets so that these handlers win over any of the same
    // name. Inside an entry the numbers describe the style being defined and are only recorded in
    // the paragraph formatting info.
    t.Replace("s", ParagraphStyleNumberKeywordHandler);
    t.Replace("sbasedon", ParagraphBasedOnKeywordHandler);
    t.Replace("snext", NextStyleKeywordHandler);
    t.Replace("slink", StyleLinkKeywordHandler);
    t.Replace("sqformat", QFormatKeywordHandler);
    t.Replace("ls", StyleListOverrideKeywordHandler);
    t.Replace("ilvl", StyleListLevelKeywordHandler);
    t.Replace("cs", CharacterStyleEntryKeywordHandler);
    t.Replace("ts", TableStyleEntryKeywordHandler);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* StyleSheetDestination::GetKeywordTable() const {
  return &KeywordTable();
}

void StyleSheetDestination::HandleChar(char16_t character) {
  // The semicolon that ends an entry is not part of its name.
  if (character != u';') styleName_ += character;
}

void StyleSheetDestination::NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) {
  // Character and table entries fail this cast, since they have already built their style in
  // BeforePopRtfState.
  if (auto* entry = dynamic_cast<StyleSheetDestination*>(nestedDestination))
    FinishParagraphStyle(*entry);
}

// The entry supplies only its name and primary flag. Numbers and formatting come from the current
// input position, so this must run while that still holds what the entry's keywords set.
void StyleSheetDestination::FinishParagraphStyle(StyleSheetDestination& entry) {
  RtfImporter& importer = *importer_;
  wp::DocumentModel& model = *importer.DocumentModel();
  RtfInputPosition& position = importer.Position();
  RtfParagraphFormattingInfo& info = position.EditParagraphFormattingInfo();
  ParagraphStyleCollection& styles = model.ParagraphStyles();
  std::unordered_map<int32_t, int32_t>& indexes = importer.ParagraphStyleCollectionIndex();
  // Number 0 is never a duplicate, because it stands for the style already at index 0 of the
  // collection. Any other number counts once it has been registered, and the first entry for it is
  // the one kept.
  const bool duplicate = info.StyleIndex != 0 && indexes.contains(info.StyleIndex);

  std::unique_ptr<ParagraphStyle> created;
  // Entry 0 changes the existing first style in place; other entries fill a new style that created
  // owns until it is added to the collection.
  ParagraphStyle* style = styles.GetItem(0);
  if (info.StyleIndex != 0) {
    created = std::make_unique<ParagraphStyle>(&model, core::String());
    style = created.get();
  }
  const core::String name = ExtractStyleName(entry.styleName_);
  // An entry without a usable name leaves the style's name as it was, which matters for the
  // existing style 0.
  if (!name.empty()) style->SetStyleName(name);
  // Only the RTF numbers are noted here, as the character style may come later in the sheet.
  // Negative means that no link was given.
  if (info.StyleLink >= 0)
    importer.LinkParagraphStyleIndexToCharacterStyleIndex().emplace(info.StyleIndex,
                                                                    info.StyleLink);
  if (info.NextStyle >= 0)
    importer.NextParagraphStyleIndexTable()[info.StyleIndex] = info.NextStyle;

  // A duplicate's formatting would go to a style that is discarded.
  if (!duplicate) {
    // The parent's merged character properties are the base against which the entry's collected
    // formatting is applied.
    std::unique_ptr<MergedCharacterProperties> characters =
        importer.GetStyleMergedParagraphCharacterProperties(-1, info.ParentStyleIndex);
    importer.ApplyParagraphProperties(style->GetParagraphProperties(), info.ParentStyleIndex, info);
    importer.ApplyCharacterProperties(style->GetCharacterProperties(),
                                      *position.CharacterFormatting().Info(), *characters, true);
    importer.ApplyTabs(style->Tabs(), info.ParentStyleIndex, info.Tabs());
    if (const ParagraphFrameFormattingInfo* frame = position.ParagraphFrameFormattingInfo()) {
      // Frame properties are created only for an entry that has frame formatting, and must exist
      // before they are dereferenced on the next line.
      style->CreateFrameProperties();
      importer.ApplyParagraphFrameFormatting(*style->GetFrameProperties(), *frame);
    }
  }
  style->SetPrimary(entry.qFormat_);
  qFormat_ = false;

  int32_t styleIndex = 0;
  if (info.StyleIndex == 0 || duplicate) {
    // Leaving here destroys the unused style still held by created, and keeps the number mapped to
    // the first one.
    if (duplicate) return;
  } else {
    // The collection takes over the object, so style remains a valid pointer below although
    // created is now empty.
    styleIndex = styles.Add(created.release());
    // The lookup comes before this entry registers its own number, so a style based on itself
    // finds no parent here. A parent listed later in the sheet is not found either, and the style
    // then keeps its default parent.
    auto parent = indexes.find(info.ParentStyleIndex);
    if (parent != indexes.end() && style->IsParentValid(styles.GetItem(parent->second)))
      style->SetParent(styles.GetItem(parent->second));
    indexes[info.StyleIndex] = styleIndex;
  }
  // The key is the index in the collection, not the RTF number: if \s15 was added at index 3, its
  // list is stored under 3. Entry 0 uses index 0.
  if (info.NumberingListIndex >= 0)
    importer.ParagraphStyleListOverrideIndexMap().emplace(
        styleIndex,
        std::make_unique<RtfNumberingListInfo>(info.NumberingListIndex, info.ListLevelIndex));
}

// Must run after the last entry, because a link or next style may name an entry further down the
// sheet. Both maps hold RTF numbers, which are translated to collection indexes here.
void StyleSheetDestination::CompleteStyleSheet(RtfImporter& importer) {
  wp::DocumentModel& model = *importer.DocumentModel();
  const std::unordered_map<int32_t, int32_t>& paragraphs = importer.ParagraphStyleCollectionIndex();
  const std::unordered_map<int32_t, int32_t>& characters = importer.CharacterStyleCollectionIndex();
  for (const auto& [paragraph, character] :
       importer.LinkParagraphStyleIndexToCharacterStyleIndex()) {
    auto p = paragraphs.find(paragraph);
    auto c = characters.find(character);
    // A link needs both ends; if either number was never registered, the pair is passed over.
    if (p == paragraphs.end() || c == characters.end()) continue;
    model.GetStyleLinkManager().CreateLinkCore(model.ParagraphStyles().GetItem(p->second),
                                               model.CharacterStyles().GetItem(c->second));
  }
  for (const auto& [paragraph, next] : importer.NextParagraphStyleIndexTable()) {
    auto p = paragraphs.find(paragraph);
    auto n = paragraphs.find(next);
    // The same holds for next styles: an unknown number leaves the style's next style untouched.
    if (p == paragraphs.end() || n == paragraphs.end()) continue;
    model.ParagraphStyles().GetItem(p->second)->SetNextParagraphStyle(
        model.ParagraphStyles().GetItem(n->second));
  }
}

// ---- Character-style entries ----

DestinationCharacterStyle::DestinationCharacterStyle(RtfImporter* importer, int32_t rtfStyleIndex)
    : DestinationPieceTable(importer, importer->PieceTable()) {
  // The number is kept in the input position rather than in a member, and BeforePopRtfState reads
  // it back from there.
  importer->Position().SetCharacterStyleIndex(rtfStyleIndex);
}

const KeywordTranslatorTable& DestinationCharacterStyle::KeywordTable() {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    AddCharacterPropertiesKeywords(t);
    t.Replace("sbasedon", FormattingBasedOnKeywordHandler);
    t.Replace("slink", StyleLinkKeywordHandler);
    t.Replace("sqformat", QFormatKeywordHandler);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* DestinationCharacterStyle::GetKeywordTable() const {
  return &KeywordTable();
}

void DestinationCharacterStyle::HandleChar(char16_t character) {
  if (character != u';') styleName_ += character;
}

// Runs before the pop because the number, the formatting and the parent all sit in the input
// position of the group that is closing.
void DestinationCharacterStyle::BeforePopRtfState() {
  RtfImporter& importer = *importer_;
  wp::DocumentModel& model = *importer.DocumentModel();
  RtfInputPosition& position = importer.Position();
  const int32_t number = position.CharacterStyleIndex();
  const core::String name = StyleSheetDestination::ExtractStyleName(styleName_);
  std::unordered_map<int32_t, int32_t>& indexes = importer.CharacterStyleCollectionIndex();
  // The first entry for a number wins; a later one changes neither the style nor the links.
  if (indexes.contains(number)) return;
  CharacterStyleCollection& styles = model.CharacterStyles();
  // Goes by name and may return a style that already exists, so two RTF numbers can lead to the
  // same index.
  const int32_t index = importer.GetOrCreateCharacterStyle(name);
  indexes[number] = index;
  CharacterStyle& style = *styles.GetItem(index);
  style.SetPrimary(qFormat_);
  const RtfParagraphFormattingInfo& paragraph = position.ParagraphFormattingInfo();
  // The pair is stored as paragraph number, then character number, the same way round as in
  // FinishParagraphStyle. Either side's \slink is therefore enough: \cs16 with \slink1 records 1
  // and 16.
  if (paragraph.StyleLink >= 0)
    importer.LinkParagraphStyleIndexToCharacterStyleIndex().emplace(paragraph.StyleLink, number);

  const CharacterFormattingBase& collected = position.CharacterFormatting();
  const int32_t parentNumber = position.GetRtfFormattingInfo().ParentStyleIndex();
  // The default character style is not measured against a parent. Its font, size and colour are
  // taken over directly, and only if the model lets appearance properties be applied.
  if (name != kDefaultParagraphFont) {
    std::unique_ptr<MergedCharacterProperties> parent =
        importer.GetStyleMergedCharacterProperties(parentNumber);
    importer.ApplyCharacterProperties(style.GetCharacterProperties(), *collected.Info(), *parent,
                                      true);
  } else if (model.ShouldApplyAppearanceProperties()) {
    CharacterProperties& properties = style.GetCharacterProperties();
    // Groups the changes into one update; only values that differ are written.
    properties.BeginUpdate();
    if (properties.FontName() != collected.FontName()) properties.SetFontName(collected.FontName());
    if (properties.DoubleFontSize() != collected.DoubleFontSize())
      properties.SetDoubleFontSize(collected.DoubleFontSize());
    // Without a colour table read before the style sheet the colour stays as it is.
    const RtfColorCollection& colors = importer.DocumentProperties().Colors();
    if (collected.ForeColor() != properties.ForeColor())
      properties.SetForeColor(collected.ForeColor());
    else if (colors.Count() > 0)
      properties.SetForeColor(colors.GetRtfColorById(0));
    properties.EndUpdate();
  }
  auto parent = indexes.find(parentNumber);
  if (parent != indexes.end() && style.IsParentValid(styles.GetItem(parent->second)))
    style.SetParent(styles.GetItem(parent->second));
}

// ---- Table-style entries ----

DestinationTableStyle::DestinationTableStyle(RtfImporter* importer, int32_t rtfStyleIndex)
    : DestinationPieceTable(importer, importer->PieceTable()),
      region_(ConditionalTableStyleFormattingType::WholeTable),
      rtfStyleIndex_(rtfStyleIndex) {
  // A table entry starts with no character option marked as set. A region passes on this state
  // with whatever its keywords added, while the whole-table entry marks all options before it
  // applies them.
  SetCharacterFormattingOptions(false);
}

std::unique_ptr<RichTextRtfDestinationBase> DestinationTableStyle::CreateClone() {
  return std::make_unique<DestinationTableStyle>(importer_,
                                                 importer_->Position().CharacterStyleIndex());
}

const KeywordTranslatorTable& DestinationTableStyle::KeywordTable() {
  using R = ConditionalTableStyleFormattingType;
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("sbasedon", FormattingBasedOnKeywordHandler);
    t.Add("sqformat", QFormatKeywordHandler);
    t.Add("tscfirstrow", RegionKeywordHandler<R::FirstRow>);
    t.Add("tsclastrow", RegionKeywordHandler<R::LastRow>);
    t.Add("tscfirstcol", RegionKeywordHandler<R::FirstColumn>);
    t.Add("tsclastcol", RegionKeywordHandler<R::LastColumn>);
    t.Add("tscbandhorzodd", RegionKeywordHandler<R::OddRowBanding>);
    t.Add("tscbandhorzeven", RegionKeywordHandler<R::EvenRowBanding>);
    t.Add("tscbandvertodd", RegionKeywordHandler<R::OddColumnBanding>);
    t.Add("tscbandverteven", RegionKeywordHandler<R::EvenColumnBanding>);
    t.Add("tscnwcell", RegionKeywordHandler<R::TopLeftCell>);
    t.Add("tscnecell", RegionKeywordHandler<R::TopRightCell>);
    t.Add("tscswcell", RegionKeywordHandler<R::BottomLeftCell>);
    t.Add("tscsecell", RegionKeywordHandler<R::BottomRightCell>);
    AddCharacterPropertiesKeywords(t);
    AddParagraphPropertiesKeywords(t);
    AppendTablePropertiesKeywords(t);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* DestinationTableStyle::GetKeywordTable() const {
  return &KeywordTable();
}

void DestinationTableStyle::HandleChar(char16_t character) {
  if (character != u';') styleName_ += character;
}

void DestinationTableStyle::SetCharacterFormattingOptions(bool allSet) {
  CharacterFormattingBase& formatting = importer_->Position().CharacterFormatting();
  formatting.SetOptions(allSet ? CharacterFormattingOptions::AllOptions()
                               : CharacterFormattingOptions::EmptyOptions());
}

// One style number may come in several entries: one for the whole table, which creates the style,
// and others that each format a region of it. Both kinds follow the same steps and differ in where
// the properties go and what they are measured against.
void DestinationTableStyle::BeforePopRtfState() {
  RtfImporter& importer = *importer_;
  wp::DocumentModel& model = *importer.DocumentModel();
  RtfInputPosition& position = importer.Position();
  TableStyleCollection& styles = model.TableStyles();
  std::unordered_map<int32_t, int32_t>& indexes = importer.TableStyleCollectionIndex();
  // Only trimmed, not split as the other entries' names are, so a comma stays part of a table
  // style's name.
  const core::String name = Trim(styleName_);
  const int32_t parentNumber = position.GetRtfFormattingInfo().ParentStyleIndex();
  const bool whole = region_ == ConditionalTableStyleFormattingType::WholeTable;

  TableStyle* style = nullptr;
  TableConditionalStyle* region = nullptr;
  if (whole) {
    SetCharacterFormattingOptions(true);
    // The first whole-table entry for a number is kept. The options above are set even when the
    // entry is a repeat.
    if (indexes.contains(rtfStyleIndex_)) return;
    const int32_t index = importer.GetOrCreateTableStyle(name);
    indexes[rtfStyleIndex_] = index;
    style = styles.GetItem(index);
    style->SetPrimary(qFormat_);
  } else {
    auto mapped = indexes.find(rtfStyleIndex_);
    // A region needs its style to exist, so an entry that comes before the whole-table one is
    // dropped.
    if (mapped == indexes.end()) return;
    region = &styles.GetItem(mapped->second)->ConditionalStyleProperties().GetStyleSafe(region_);
  }
  auto parent = indexes.find(parentNumber);
  // For "Normal Table" all formatting is passed over; registering the style and setting its
  // primary flag have already happened.
  if (name != kNormalTable) {
    // The style whose merged values serve as the base: the registered parent, or style 0 if there
    // is none. A region asks its conditional style's Parent() and falls back to style 0 in the
    // same way.
    TableStyle* base = nullptr;
    if (whole)
      base = parent != indexes.end() ? styles.GetItem(parent->second) : styles.GetItem(0);
    else
      base = region->Parent() ? region->Parent() : styles.GetItem(0);

    CharacterProperties& characters =
        whole ? style->GetCharacterProperties() : region->GetCharacterProperties();
    std::unique_ptr<MergedParagraphProperties> baseParagraph;
    std::unique_ptr<MergedTableRowProperties> baseRow;
    std::unique_ptr<MergedTableCellProperties> baseCell;
    if (whole) {
      std::unique_ptr<MergedCharacterProperties> baseCharacters =
          base->GetMergedCharacterProperties();
      // Merging the model defaults after the base lets them fill in what the base chain leaves
      // unset.
      baseCharacters->Merge(model.DefaultCharacterProperties());
      importer.ApplyCharacterProperties(characters, *position.CharacterFormatting().Info(),
                                        *baseCharacters, true);
      baseParagraph = base->GetMergedParagraphProperties();
      baseParagraph->Merge(model.DefaultParagraphProperties());
      baseRow = base->GetMergedWithDefaultTableRowProperties();
      baseCell = base->GetMergedWithDefaultTableCellProperties();
    } else {
      // A region takes the collected formatting as it stands, option marks included, so that it
      // carries its own settings without a comparison with the base.
      characters.ReplaceInfo(position.CharacterFormatting(), characters.BatchUpdateChangeActions());
      // The overloads with a region take the base's values for that same region, not those for its
      // whole table.
      baseParagraph = base->GetMergedParagraphProperties(region_);
      baseRow = base->GetMergedTableRowProperties(region_);
      baseCell = base->GetMergedTableCellProperties(region_);
    }
    std::unique_ptr<MergedTableProperties> baseTable = base->GetMergedWithDefaultTableProperties();

    RtfParagraphFormattingInfo& paragraph = position.EditParagraphFormattingInfo();
    // Has to come first, because the paragraph properties are then applied from this same info.
    importer.ApplyLineSpacing(paragraph);
    importer.ApplyParagraphProperties(
        whole ? style->GetParagraphProperties() : region->GetParagraphProperties(), paragraph,
        *baseParagraph, true);
    RtfTableReader& reader = importer.TableReader();
    // The reader holds the table, row and cell properties gathered from the entry's keywords. Each
    // set is adjusted against its base inside the reader and only then copied to the style or
    // region, so the two steps cannot change places.
    RtfImporter::ApplyTableProperties(reader.TableProperties(), *baseTable);
    (whole ? style->GetTableProperties() : region->GetTableProperties())
        .CopyFrom(reader.TableProperties());
    RtfImporter::ApplyTableRowProperties(reader.RowProperties(), *baseRow);
    (whole ? style->GetTableRowProperties() : region->GetTableRowProperties())
        .CopyFrom(reader.RowProperties());
    RtfImporter::ApplyTableCellProperties(reader.CellProperties(), *baseCell);
    (whole ? style->GetTableCellProperties() : region->GetTableCellProperties())
        .CopyFrom(reader.CellProperties());
  }
  // Regions belong to their table style and get no parent here. The check covers "Normal Table" as
  // well, since it lies outside the formatting branch.
  if (whole && parent != indexes.end() && style->IsParentValid(styles.GetItem(parent->second)))
    style->SetParent(styles.GetItem(parent->second));
}

}  // namespace qv::wp
