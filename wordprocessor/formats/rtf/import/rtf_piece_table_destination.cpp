// The piece-table destination: text, control symbols, pictures and the finishing of a story.
#include "wordprocessor/formats/rtf/import/rtf_piece_table_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_picture_destination.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/inline_object_runs.h"

#include <map>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include "wordprocessor/formats/rtf/common/rtf_shading_patterns.h"
#include "wordprocessor/formats/rtf/import/rtf_field_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"
#include "wordprocessor/formats/rtf/import/rtf_old_numbering_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_small_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_table_reader.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/merged_table_properties.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"

namespace qv::wp {

// Fills one story of the document model from RTF input and then finishes it. Characters pass
// through AppendWithAssociatedFonts into the piece table at the importer's current position, while
// pictures and the texts of old lists arrive through NestedGroupFinished once their own group has
// been read. FinalizePieceTableCreation then runs the closing steps in a fixed order, because the
// later ones read what the earlier ones have settled. Its last part reduces styles, paragraphs,
// runs, tables and cells to their differences from what they inherit, with caches so that equal
// cases are worked out once.
RtfImageInfo::RtfImageInfo() = default;
// Defined here and not in the header, where OfficeImageReference is only declared: the unique_ptr
// member needs the complete type to delete its object.
RtfImageInfo::~RtfImageInfo() = default;

// The story is held by a plain pointer and not owned, so it has to outlive the destination.
DestinationPieceTable::DestinationPieceTable(RtfImporter* importer,
                                             wp::PieceTable* targetPieceTable)
    : RichTextRtfDestinationBase(importer), targetPieceTable_(targetPieceTable) {}

wp::DocumentModel* DestinationPieceTable::DocumentModel() const {
  return targetPieceTable_->DocumentModel();
}

std::unique_ptr<RichTextRtfDestinationBase> DestinationPieceTable::CreateClone() {
  return std::make_unique<SkipNestedTableDestination>(importer_);
}

// ---- Text ----

namespace {

// Each class can have its own associated font at the input position; AppendWithAssociatedFonts
// matches them one to one.
enum class RtfCharacterClass : uint8_t { LowAnsi, DoubleByte, HighAnsi };

// Sorts a UTF-16 unit by value alone: 'A' (0x41) is LowAnsi, U+00E9 is HighAnsi because it lies
// between 128 and 0x1E00, and U+4E2D is DoubleByte. Both halves of a surrogate pair are above
// 0x1E00 and outside the excluded ranges, so they fall into DoubleByte together and get the same
// font.
RtfCharacterClass ClassOfCharacter(char16_t c) {
  if (c < 128) return RtfCharacterClass::LowAnsi;
  // The ranges cut out here stay HighAnsi although they lie above 0x1E00. The dash U+2014, for
  // example, falls in 0x2000-0x206F and so does not switch to the double-byte font.
  if (c >= 0x1E00 && !(c <= 0x1EF9) && !(c >= 0x2000 && c <= 0x206F) &&
      !(c >= 0x20A0 && c <= 0x20AF) && !(c >= 0x2100 && c <= 0x213A) &&
      !(c >= 0x2153 && c <= 0x2183) && !(c >= 0x2200 && c <= 0x22F1))
    return RtfCharacterClass::DoubleByte;
  return RtfCharacterClass::HighAnsi;
}

}  // namespace

void DestinationPieceTable::HandleChar(char16_t character) {
  AppendWithAssociatedFonts(core::StringView(&character, 1));
}

void DestinationPieceTable::HandleText(core::StringView text) {
  AppendWithAssociatedFonts(text);
}

void DestinationPieceTable::AppendWithAssociatedFonts(core::StringView text) {
  RtfInputPosition& position = importer_->Position();
  // Deleted text is dropped only when the import options ask for it; otherwise it goes in like any
  // other text.
  if (position.GetRtfFormattingInfo().Deleted() && importer_->Options().IgnoreDeletedText()) return;
  wp::PieceTable* pieceTable = importer_->PieceTable();
  // Without associated fonts the whole text goes in with one insertion; the loop below pays for
  // one insertion per character.
  if (!position.UsesAssociatedFonts()) {
    pieceTable->InsertTextCore(position, core::String(text), false);
    return;
  }
  CharacterFormattingBase& formatting = position.CharacterFormatting();
  for (const char16_t c : text) {
    // A copy, because SetFontName below changes the formatting this name is read from.
    const core::String current = formatting.FontName();
    const RtfCharacterClass kind = ClassOfCharacter(c);
    // Stays null when the character's class has no associated font in use; the character then
    // keeps the current font.
    const core::String* font = nullptr;
    if (position.UseDoubleByteCharactersFontName() && kind == RtfCharacterClass::DoubleByte)
      font = &position.DoubleByteCharactersFontName();
    else if (position.UseLowAnsiCharactersFontName() && kind == RtfCharacterClass::LowAnsi)
      font = &position.LowAnsiCharactersFontName();
    else if (position.UseHighAnsiCharactersFontName() && kind == RtfCharacterClass::HighAnsi)
      font = &position.HighAnsiCharactersFontName();
    if (font) formatting.SetFontName(*font);
    pieceTable->InsertTextCore(position, core::String(1, c), false);
    if (font) formatting.SetFontName(current);
  }
}

// ---- Tables of the class ----

namespace {

void EndParagraphControlCharHandler(RtfImporter& importer, char16_t&) {
  // The decoder is flushed first, so that text still pending in it lands in the paragraph that is
  // ending and not in the next one. The table reader hears of the end before the new paragraph is
  // inserted.
  importer.FlushDecoder();
  importer.TableReader().OnEndParagraph();
  importer.InsertParagraph();
}

void NonBreakingSpaceControlCharHandler(RtfImporter& importer, char16_t&) {
  importer.FlushDecoder();
  // The character is already Unicode and must not go through the decoder of the current code page.
  // The two hyphen handlers below work the same way.
  importer.ParseCharWithoutDecoding(u'\u00A0');
}

// The hyphens as the DOCX reader keeps them: one the line may not break at, and one shown
// only where it breaks the line.
void NonBreakingHyphenControlCharHandler(RtfImporter& importer, char16_t&) {
  importer.FlushDecoder();
  importer.ParseCharWithoutDecoding(u'\u2011');
}

void OptionalHyphenControlCharHandler(RtfImporter& importer, char16_t&) {
  importer.FlushDecoder();
  importer.ParseCharWithoutDecoding(u'\u00AD');
}

}  // namespace

const ControlCharTranslatorTable& DestinationPieceTable::ControlCharTable() {
  // Built on the first call and shared by all destinations afterwards; the language makes the
  // initialization of a local static thread-safe.
  static const ControlCharTranslatorTable table = [] {
    ControlCharTranslatorTable t;
    // A backslash directly before a line break ends the paragraph, just as a paragraph keyword
    // would.
    t.Add(u'\n', EndParagraphControlCharHandler);
    t.Add(u'\r', EndParagraphControlCharHandler);
    t.Add(u'\\', EscapedCharHandler);
    t.Add(u'{', EscapedCharHandler);
    t.Add(u'}', EscapedCharHandler);
    t.Add(u'~', NonBreakingSpaceControlCharHandler);
    t.Add(u'_', NonBreakingHyphenControlCharHandler);
    t.Add(u'-', OptionalHyphenControlCharHandler);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable& DestinationPieceTable::KeywordTable() {
  // One shared table, composed once from the keyword families; it must not be changed after this,
  // since each caller gets a reference to the same object.
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    AddCommonCharacterKeywords(t);
    AddCommonParagraphKeywords(t);
    AddCommonSymbolsAndObjectsKeywords(t);
    AddCommonTabKeywords(t);
    AddCommonNumberingListsKeywords(t);
    AppendTableKeywords(t);
    return t;
  }();
  return table;
}

const ControlCharTranslatorTable* DestinationPieceTable::GetControlCharTable() const {
  return &ControlCharTable();
}

const KeywordTranslatorTable* DestinationPieceTable::GetKeywordTable() const {
  return &KeywordTable();
}

ShadingPattern DestinationPieceTable::GetShadingPattern(int32_t value) {
  // The wp:: qualifier matters: without it the name would find this member and the call would
  // recurse. The same holds for GetShadingValue below.
  return wp::GetShadingPattern(value);
}

int32_t DestinationPieceTable::GetShadingValue(ShadingPattern pattern) {
  return wp::GetShadingValue(pattern);
}

WidthUnitType DestinationPieceTable::ConvertWidthUnitType(int32_t value) {
  switch (value) {
    case 1:
      return WidthUnitType::Auto;
    case 2:
      return WidthUnitType::FiftiethsOfPercent;
    case 3:
      return WidthUnitType::ModelUnits;
    default:
      return WidthUnitType::Nil;
  }
}

void DestinationPieceTable::ApplyMarginUnitType(WidthUnit& unit, int32_t value) {
  if (value == 3)
    unit.SetType(WidthUnitType::ModelUnits);
  else if (value == 0)
    unit.SetType(WidthUnitType::Nil);
}

// ---- Nested groups, fields and pictures ----

void DestinationPieceTable::NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) {
  // A group of this destination's own kind (formatting in braces, the commonest group) is
  // neither a picture nor an old list's text: no casts through the class tree for it.
  if (nestedDestination && typeid(*nestedDestination) == typeid(*this)) return;
  if (auto* picture = dynamic_cast<PictureDestination*>(nestedDestination)) {
    // A null result inserts nothing and leaves the input position where it was.
    std::unique_ptr<RtfImageInfo> image = picture->GetImageInfo();
    if (image) InsertImage(*importer_, image.get());
    return;
  }
  // The texts around an old list number at the body level go around the current old
  // list's number.
  auto* before = dynamic_cast<TextBeforeDestination*>(nestedDestination);
  // The second cast is tried only when the first has failed, so at most one of the two pointers is
  // set.
  auto* after = before ? nullptr : dynamic_cast<TextAfterDestination*>(nestedDestination);
  if (!before && !after) return;
  const RtfInputPosition& position = importer_->Position();
  const bool simple = position.CurrentOldSimpleList;
  const int32_t listIndex =
      simple ? position.CurrentOldSimpleListIndex : position.CurrentOldMultiLevelListIndex;
  // A simple old list has a single level, so its text goes to level 0 whatever level number the
  // position still holds.
  const int32_t levelIndex = simple ? 0 : position.CurrentOldListLevelNumber;
  NumberingListCollection& lists = DocumentModel()->NumberingLists();
  // The text is dropped when no valid list is current or when the level is outside 0 to 8.
  if (listIndex < 0 || listIndex >= lists.Count() || levelIndex < 0 || levelIndex > 8) return;
  ListLevelProperties& properties =
      lists.GetItem(listIndex)->Levels().GetItem(levelIndex)->GetListLevelProperties();
  // Escaped because the literal text becomes part of a format string, where some characters would
  // otherwise be read as formatting.
  const core::String text =
      EscapeDisplayFormatText(before ? before->GetValue() : after->GetValue());
  // Text before goes in front of what is there and text after goes behind it: with the format X,
  // "(" gives "(X" and ")" then gives "(X)". A further group of the same kind ends up outermost.
  properties.SetDisplayFormatString(before ? text + properties.DisplayFormatString()
                                           : properties.DisplayFormatString() + text);
}

void DestinationPieceTable::StartNewField() {
  // The record is owned by the importer's information on the story, not by the destination, and is
  // already in the list when FieldDestination is constructed.
  importer_->PieceTableInfo().Fields().push_back(std::make_unique<RtfFieldInfo>());
  importer_->SetDestination(std::make_unique<FieldDestination>(importer_, importer_->PieceTable()));
}

void DestinationPieceTable::InsertImage(RtfImporter& importer, RtfImageInfo* imageInfo) {
  // Without an image reference nothing is inserted, not even the space used below.
  if (!imageInfo || !imageInfo->Image) return;
  const DocumentCapabilitiesOptions* capabilities =
      importer.DocumentModel()->DocumentCapabilities();
  // Where pictures are not allowed a space keeps the picture's place.
  if (capabilities && !capabilities->InlinePicturesAllowed()) {
    importer.PieceTable()->InsertTextCore(importer.Position(), u" ", false);
    return;
  }
  RtfInputPosition& position = importer.Position();
  InlinePictureRun* run = importer.PieceTable()->InsertInlineImageCore(
      position.ParagraphIndex(), position.LogPosition(), *imageInfo->Image,
      static_cast<float>(imageInfo->ScaleX), static_cast<float>(imageInfo->ScaleY), false);
  // The picture run takes the character formatting in force at the input position, as text
  // inserted there would.
  run->ApplyFormatting(position, false);
  // The insertion above is given plain index values, so the position is moved on by hand. A
  // picture takes one place in the story; without this step the next content would be put at the
  // same position.
  position.SetLogPosition(position.LogPosition() + 1);
}

// ---- Finishing a story ----

void DestinationPieceTable::FixLastParagraph() {
  wp::PieceTable* pieceTable = PieceTable();
  // The piece table decides whether its last paragraph needs repair. If not, the paragraph stays
  // and receives the paragraph formatting read last.
  if (pieceTable->ShouldFixLastParagraph())
    pieceTable->FixLastParagraph();
  else
    importer_->ApplyFormattingToLastParagraph();
  pieceTable->FixTables();
}

void DestinationPieceTable::FinalizePieceTableCreation() {
  // The order matters. Tables and the last paragraph come first, so that bookmarks and permissions
  // are checked against the story in its settled shape. Styles are linked with their lists before
  // the numbering is normalized, and field marks come last because they copy run properties that
  // have already been reduced.
  importer_->TableReader().InsertTables();
  FixLastParagraph();
  if (importer_->IsContainsParagraphFrame) PieceTable()->FixParagraphFramesInTablesCore();
  CreateBookmarks();
  CreateRangePermissions();
  importer_->LinkParagraphStylesWithNumberingLists();
  NormalizeProperties();
  NormalizeFieldCodeRunsProperties();
}

void DestinationPieceTable::CreateBookmarks() {
  if (!DocumentModel()->DocumentCapabilities()->BookmarksAllowed()) return;
  wp::PieceTable* pieceTable = PieceTable();
  // The story's bookmark names, kept up to date beside the loop: a name is looked up once
  // instead of compared with every bookmark made so far. The rule is the info's: a name,
  // not yet a bookmark's (compared exactly), then the ends.
  BookmarkCollection& bookmarks = pieceTable->Bookmarks();
  std::unordered_set<core::String> names;
  // Names already in the story count as taken too, not only those added by the loop below.
  for (int32_t i = 0; i < bookmarks.Count(); ++i) names.insert(bookmarks.GetItem(i)->Name());
  for (const auto& [name, info] : importer_->Bookmarks().Items()) {
    // The class-qualified call runs the base check alone, not an override; the name rules are
    // covered by the two tests before it. Of several entries with one name, the first that passes
    // becomes the bookmark and the rest are skipped.
    if (info->Name.empty() || names.count(info->Name) > 0 ||
        !info->ImportBookmarkInfoCore::Validate(*pieceTable))
      continue;
    // The model wants a length, not an end: Start 10 and End 14 give 4.
    const Bookmark* created =
        pieceTable->CreateBookmarkCore(info->Start, info->End - info->Start, info->Name);
    // Takes the name the model has stored, so the set mirrors the collection itself.
    names.insert(created->Name());
  }
}

void DestinationPieceTable::CreateRangePermissions() {
  wp::PieceTable* pieceTable = PieceTable();
  for (const auto& [name, info] : importer_->RangePermissions().Items()) {
    // An invalid range is skipped and the others still go in.
    if (!info->Validate(*pieceTable)) continue;
    pieceTable->ApplyDocumentPermission(info->Start, info->End, info->PermissionInfo());
  }
}

namespace {

// Own and parent numbering list indexes (-1 none, -2 switched off) as one.
int32_t CombineNumberingListIndexes(int32_t own, int32_t parent) {
  // The same list as the parent's needs no value of its own: own 3 under parent 3 becomes -1,
  // inherited.
  if (own == parent) return -1;
  // No list of its own under a parent that has one must be stated, or the parent's list would show
  // through: own -1 under parent 5 becomes -2. Under a parent without a list, both -1 and -2
  // become -1.
  if (own == -1 || own == -2) return parent < 0 ? -1 : -2;
  return own;
}

}  // namespace

void DestinationPieceTable::NormalizeProperties() {
  // Styles come first, because the paragraph pass compares each paragraph's list with the list its
  // style ends up with.
  NormalizeParagraphStylesNumbering();
  NormalizeParagraphsProperties();
  NormalizeTablesProperties();
}

void DestinationPieceTable::NormalizeParagraphStylesNumbering() {
  ParagraphStyleCollection& styles = DocumentModel()->ParagraphStyles();
  for (int32_t i = 0; i < styles.Count(); ++i) {
    ParagraphStyle* style = styles.GetItem(i);
    const int32_t own = style->GetOwnNumberingListIndex();
    // The style's own index is compared with the parent's GetNumberingListIndex, not with the
    // parent's own value. A style without a parent has nothing to switch off, so its -2 becomes -1
    // and any other value stays.
    if (ParagraphStyle* parent = style->Parent())
      style->SetNumberingListIndex(
          CombineNumberingListIndexes(own, parent->GetNumberingListIndex()));
    else if (own == -2)
      style->SetNumberingListIndex(-1);
  }
}

namespace {

// The reductions computed so far: a paragraph or run that starts from the same properties
// index under the same parents gets the same result, found by its key instead of merged and
// reduced again. In a table cell the parents take in the cell's style as well (its character
// properties by the cell's conditional row and column) and the table style's normal
// properties.
struct CellParentsKey {
  // Kept apart from CellStyle, since a cell without a style is still not the same as a paragraph
  // outside tables.
  bool InCell = false;
  const TableCellStyle* CellStyle = nullptr;
  int32_t RowType = -1;     // with a cell style only
  int32_t ColumnType = -1;  // with a cell style only
  bool operator==(const CellParentsKey&) const = default;
};

// Everything that can change the reduction has to be part of the key; a missing input would hand
// one paragraph the result of another. Styles are compared by address, which is enough because the
// maps live only for one pass.
struct NormalizedParagraphKey {
  int32_t InitialIndex;
  int32_t ParagraphStyleIndex;
  int32_t OwnListLevelPropertiesIndex;
  const TableStyle* Style;
  bool InCell;
  const TableCellStyle* CellStyle;
  bool operator==(const NormalizedParagraphKey&) const = default;
};

struct NormalizedRunKey {
  // Runs of different classes do not share a result, even when all their indexes are equal.
  std::type_index RunClass;
  int32_t InitialIndex;
  int32_t CharacterStyleIndex;
  int32_t ParagraphStyleIndex;
  const TableStyle* Style;
  CellParentsKey Cell;
  bool operator==(const NormalizedRunKey&) const = default;
};

struct NormalizedKeyHash {
  // The result depends on the order of the calls, so the same two values swapped between fields
  // normally give different hashes. A field left out of a hash would only cost collisions, while
  // one left out of a key would give wrong results.
  static size_t Mix(size_t seed, size_t value) {
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
  }
  size_t operator()(const NormalizedParagraphKey& k) const {
    size_t h = std::hash<int32_t>()(k.InitialIndex);
    h = Mix(h, std::hash<int32_t>()(k.ParagraphStyleIndex));
    h = Mix(h, std::hash<int32_t>()(k.OwnListLevelPropertiesIndex));
    h = Mix(h, std::hash<const void*>()(k.Style));
    h = Mix(h, k.InCell ? 1 : 0);
    return Mix(h, std::hash<const void*>()(k.CellStyle));
  }
  size_t operator()(const NormalizedRunKey& k) const {
    size_t h = k.RunClass.hash_code();
    h = Mix(h, std::hash<int32_t>()(k.InitialIndex));
    h = Mix(h, std::hash<int32_t>()(k.CharacterStyleIndex));
    h = Mix(h, std::hash<int32_t>()(k.ParagraphStyleIndex));
    h = Mix(h, std::hash<const void*>()(k.Style));
    h = Mix(h, k.Cell.InCell ? 1 : 0);
    h = Mix(h, std::hash<const void*>()(k.Cell.CellStyle));
    h = Mix(h, std::hash<int32_t>()(k.Cell.RowType));
    return Mix(h, std::hash<int32_t>()(k.Cell.ColumnType));
  }
};

}  // namespace

void DestinationPieceTable::NormalizeParagraphsProperties() {
  wp::PieceTable* pieceTable = PieceTable();
  wp::DocumentModel* model = DocumentModel();
  std::unordered_map<NormalizedParagraphKey, int32_t, NormalizedKeyHash> paragraphResults;
  std::unordered_map<NormalizedRunKey, int32_t, NormalizedKeyHash> runResults;
  // By paragraph style, list and list level.
  std::map<std::tuple<const ParagraphStyle*, int32_t, int32_t>, std::unique_ptr<TabFormattingInfo>>
      inheritedTabs;
  auto& tableStyles = importer_->PieceTableInfo().ParagraphTableStyles();
  TableStyleCollection& modelTableStyles = model->TableStyles();
  TextRunCollection& runs = pieceTable->Runs();
  // Not reset for each paragraph: paragraphs and runs are walked side by side in story order, so
  // each paragraph goes on at the run where the one before it stopped.
  int32_t runIndex = 0;
  for (int32_t p = 0; p < pieceTable->Paragraphs().Count(); ++p) {
    auto* paragraph = static_cast<Paragraph*>(pieceTable->Paragraphs().GetItem(p));
    TableStyle* tableStyle = nullptr;
    if (auto it = tableStyles.find(p); it != tableStyles.end()) {
      // An unknown style number gives -1, and the paragraph is then treated as having no table
      // style.
      const int32_t index = importer_->GetTableStyleIndex(it->second, -1);
      if (index >= 0 && index < modelTableStyles.Count()) {
        tableStyle = modelTableStyles.GetItem(index);
        // The "Normal Table" style counts as no table style, both in the keys and in the merging.
        if (tableStyle->StyleName() == u"Normal Table") tableStyle = nullptr;
      }
    }
    // The paragraph's own values reduced against what it inherits.
    ParagraphProperties& properties = paragraph->GetParagraphProperties();
    CellParentsKey cellKey;
    // The cast gives null for a paragraph outside tables, and the key then keeps its defaults.
    if (const auto* cell = dynamic_cast<const TableCell*>(paragraph->GetCellCore())) {
      cellKey.InCell = true;
      cellKey.CellStyle = cell->GetTableCellStyle();
      if (cellKey.CellStyle) {
        cellKey.RowType = static_cast<int32_t>(cell->GetTable()->GetCellRowType(*cell));
        cellKey.ColumnType = static_cast<int32_t>(cell->GetTable()->GetCellColumnType(*cell));
      }
    }
    // Built before the reduction, since properties.Index() must be the starting index here;
    // ApplyParagraphProperties replaces it, and the new one is stored as the result.
    const NormalizedParagraphKey paragraphKey{properties.Index(),
                                              paragraph->ParagraphStyleIndex(),
                                              paragraph->GetOwnListLevelParagraphPropertiesIndex(),
                                              tableStyle,
                                              cellKey.InCell,
                                              cellKey.CellStyle};
    auto found = paragraphResults.find(paragraphKey);
    if (found != paragraphResults.end()) {
      properties.SetIndexInitial(found->second);
    } else {
      std::unique_ptr<MergedParagraphProperties> parent =
          paragraph->GetParentMergedWithTableStyleParagraphProperties(true, tableStyle);
      // A copy of the values, because the call below writes to the same properties object that
      // they come from.
      const ParagraphFormattingInfo own = *properties.Info().Info();
      importer_->ApplyParagraphProperties(properties, own, *parent, true);
      paragraphResults.emplace(paragraphKey, properties.Index());
    }
    // Paragraphs with -1 are left out on purpose: under a style with list 5 the combination would
    // turn -1 into -2 and cut them off from the style's list. Paragraphs on deeper levels keep
    // their own index, even when it equals the style's.
    if (paragraph->GetListLevelIndex() == 0 && paragraph->GetOwnNumberingListIndex() != -1) {
      ParagraphStyle* style = paragraph->GetParagraphStyle();
      const int32_t styleList = style ? style->GetNumberingListIndex() : -1;
      paragraph->SetNumberingListIndex(
          CombineNumberingListIndexes(paragraph->GetOwnNumberingListIndex(), styleList));
    }

    // Its runs against the merged character properties of their style and the paragraph.
    std::unique_ptr<MergedCharacterProperties> paragraphCharacters;
    // The merged paragraph characters are made at most once per paragraph, and not at all when
    // every run is found in the cache.
    const int32_t lastRun = paragraph->LastRunIndex();
    for (; runIndex <= lastRun && runIndex < runs.Count(); ++runIndex) {
      TextRunBase* run = runs.GetItem(runIndex);
      CharacterProperties& characters = run->GetCharacterProperties();
      // Like the paragraph key, this has to be taken before the run's properties are reduced.
      const NormalizedRunKey runKey{
          std::type_index(typeid(*run)),    characters.Index(), run->CharacterStyleIndex(),
          paragraph->ParagraphStyleIndex(), tableStyle,         cellKey};
      auto result = runResults.find(runKey);
      if (result != runResults.end()) {
        characters.SetIndexInitial(result->second);
        continue;
      }
      if (!paragraphCharacters)
        paragraphCharacters = paragraph->GetMergedCharacterProperties(true, tableStyle);
      std::unique_ptr<MergedCharacterProperties> parent;
      if (CharacterStyle* style = run->GetCharacterStyle()) {
        // A merged object of this run's own, so the Merge that follows leaves paragraphCharacters
        // untouched for the next runs.
        parent = style->GetMergedCharacterProperties();
        parent->Merge(*paragraphCharacters);
      } else {
        // Copied for the same reason: paragraphCharacters is shared by the remaining runs of the
        // paragraph.
        parent = std::make_unique<MergedCharacterProperties>(*paragraphCharacters);
      }
      const CharacterFormattingInfo own = *characters.Info().Info();
      importer_->ApplyCharacterProperties(characters, own, *parent, true);
      runResults.emplace(runKey, characters.Index());
    }

    // Its own tab stops against the inherited ones: those of its style and list level,
    // worked out once for each.
    const bool inList = paragraph->IsInList();
    // The lookup adds an empty pointer for a new key and yields a reference to it, so the
    // assignment below fills the map itself. Outside lists both numbers are -1.
    std::unique_ptr<TabFormattingInfo>& parentTabs = inheritedTabs[{
        paragraph->GetParagraphStyle(), inList ? paragraph->GetNumberingListIndex() : -1,
        inList ? paragraph->GetListLevelIndex() : -1}];
    if (!parentTabs) {
      parentTabs = paragraph->GetParentTabs();
      // An empty set replaces a null one, so that null in the map means only "not worked out yet".
      if (!parentTabs) parentTabs = std::make_unique<TabFormattingInfo>();
    }
    // With no inherited tabs there is nothing to reduce, and the paragraph's own tabs stay. They
    // also stay when NormalizeTabs returns null.
    if (parentTabs->Count() > 0) {
      if (std::unique_ptr<TabFormattingInfo> ownTabs = paragraph->GetOwnTabs()) {
        if (std::unique_ptr<TabFormattingInfo> normalized = ownTabs->NormalizeTabs(*parentTabs))
          paragraph->SetOwnTabs(*normalized);
      }
    }
  }
}

namespace {

// A cell's own values and what it inherits them from: cells of equal keys reduce to equal
// values, so that each key is merged and reduced once.
struct NormalizedCellKey {
  const TableCellStyle* CellStyle;
  const TableStyle* Style;
  // The row and column types depend here on the table style, not on the cell style as in
  // CellParentsKey.
  int32_t RowType;     // with a table style only
  int32_t ColumnType;  // with a table style only
  // The indexes of the cell's properties before the reduction, not after it.
  TableCellPropertiesIndexes Own;
  bool operator==(const NormalizedCellKey&) const = default;
};

struct NormalizedCellKeyHash {
  size_t operator()(const NormalizedCellKey& k) const {
    size_t h = std::hash<const void*>()(k.CellStyle);
    h = NormalizedKeyHash::Mix(h, std::hash<const void*>()(k.Style));
    h = NormalizedKeyHash::Mix(h, std::hash<int32_t>()(k.RowType));
    h = NormalizedKeyHash::Mix(h, std::hash<int32_t>()(k.ColumnType));
    for (const int32_t index : k.Own) h = NormalizedKeyHash::Mix(h, std::hash<int32_t>()(index));
    return h;
  }
};

}  // namespace

void DestinationPieceTable::NormalizeTablesProperties() {
  wp::PieceTable* pieceTable = PieceTable();
  TableCollection& tables = pieceTable->Tables();
  // Shared by all tables of the story; the styles in the key keep cells of differently styled
  // tables apart.
  std::unordered_map<NormalizedCellKey, TableCellPropertiesIndexes, NormalizedCellKeyHash>
      cellResults;
  for (int32_t t = 0; t < tables.Count(); ++t) {
    Table& table = *tables.Items(t);
    RtfImporter::ApplyTableProperties(table.GetTableProperties(),
                                      *table.GetParentMergedTableProperties());
    for (int32_t r = 0; r < table.Rows().Count(); ++r) {
      TableRow& row = *table.Rows().Items(r);
      // The row does not listen to its own properties while they are rewritten. Both ways out
      // subscribe again, so an exception does not leave the row cut off from later changes.
      row.UnsubscribeRowPropertiesEvents();
      try {
        RtfImporter::ApplyTableRowProperties(row.Properties(),
                                             *row.GetParentMergedTableRowProperties());
      } catch (...) {
        row.SubscribeRowPropertiesEvents();
        throw;
      }
      row.SubscribeRowPropertiesEvents();
      for (int32_t c = 0; c < row.Cells().Count(); ++c) {
        TableCell& cell = *row.Cells().Items(c);
        TableCellProperties& properties = cell.Properties();
        // The types start at -1 and are worked out only when there is a table style, so cells
        // without one share results whatever their place in the table.
        NormalizedCellKey key{cell.GetTableCellStyle(), table.GetTableStyle(), -1, -1,
                              IndexesOfCellProperties(properties)};
        if (key.Style) {
          key.RowType = static_cast<int32_t>(table.GetCellRowType(cell));
          key.ColumnType = static_cast<int32_t>(table.GetCellColumnType(cell));
        }
        const auto found = cellResults.find(key);
        if (found != cellResults.end()) {
          SetCellPropertiesIndexes(properties, found->second);
          continue;
        }
        RtfImporter::ApplyTableCellProperties(properties,
                                              *cell.GetParentMergedTableCellProperties());
        // The key still holds the old indexes, while the stored value holds those the reduction
        // has just produced.
        cellResults.emplace(key, IndexesOfCellProperties(properties));
      }
    }
  }
  // Runs again after FixLastParagraph has done so, because table, row and cell properties have
  // changed since then.
  pieceTable->FixTables();
}

void DestinationPieceTable::NormalizeFieldCodeRunsProperties() {
  wp::PieceTable* pieceTable = PieceTable();
  TextRunCollection& runs = pieceTable->Runs();
  FieldCollectionBase& fields = pieceTable->Fields();
  for (int32_t f = 0; f < fields.Count(); ++f) {
    Field* field = fields.GetItem(f);
    // The run indexes of the marks around the field code. With start 4 and end 9 the loop looks at
    // runs 5 to 8; with nothing between the marks they keep their own formatting.
    const int32_t start = field->Code().Start();
    const int32_t end = field->Code().End();
    for (int32_t r = start + 1; r < end; ++r) {
      TextRunBase* run = runs.GetItem(r);
      // Marks of nested fields are passed over, since their own formatting may not have been
      // settled yet. If run 5 is such a mark and run 6 is text, runs 4 and 9 take their formatting
      // from run 6.
      if (dynamic_cast<FieldCodeRunBase*>(run) || dynamic_cast<FieldResultEndRun*>(run)) continue;
      for (const int32_t mark : {start, end}) {
        TextRunBase* markRun = runs.GetItem(mark);
        markRun->GetCharacterProperties().CopyFrom(run->GetCharacterProperties());
        // The style has to go along with the properties, which by now hold only the differences
        // from it; either one alone would give the mark a different look.
        markRun->SetCharacterStyleIndex(run->CharacterStyleIndex());
      }
      // Only the first suitable run counts, so later formatting inside the field code has no
      // effect on the marks.
      break;
    }
  }
}

}  // namespace qv::wp
