// The default destination's own keywords, its table, its nested-group steps and the end of
// the main story; the default character and paragraph formatting groups.
#include "wordprocessor/formats/rtf/import/rtf_default_destination.h"

#include <typeinfo>

#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"
#include "wordprocessor/formats/rtf/import/rtf_list_converter.h"
#include "wordprocessor/formats/rtf/import/rtf_list_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_note_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_small_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_style_destinations.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// The clone writes to the same piece table, so text in a braced group continues the same story.
// NestedGroupFinished relies on this: an equal piece table tells it that the story is still open.
std::unique_ptr<RichTextRtfDestinationBase> DefaultDestination::CreateClone() {
  return std::make_unique<DefaultDestination>(importer_, PieceTable());
}

namespace {

// The number after \rtf is not used; the keyword only needs an entry in the table.
void RtfKeywordHandler(RtfImporter&, int32_t, bool) {}

// Stores a font number, not a font, so the font table may come later in the input. \plain and an
// \f without a parameter look the number up when they are met. Without a parameter the number is
// 0.
void DefaultFontKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  importer.DocumentProperties().DefaultFontNumber = hasParameter ? value : 0;
}

// Like the other handlers here that open a group, it makes a new destination current and hands its
// ownership to the importer. What follows in the group is then read with that destination's
// keyword table.
void InfoKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<InfoDestination>(&importer));
}

void DefaultCharacterPropertiesKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<DefaultCharacterPropertiesDestination>(&importer));
}

void DefaultParagraphPropertiesKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<DefaultParagraphPropertiesDestination>(&importer));
}

void StyleSheetKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<StyleSheetDestination>(&importer));
}

void ListTableKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<ListTableDestination>(&importer));
}

void ListOverrideTableKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<ListOverrideTableDestination>(&importer));
}

// The break enters the text as a form feed character. It goes in without decoding, so the current
// code page has no say in what it becomes.
void PageBreakKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.ParseCharWithoutDecoding(u'\f');
}

// A column break is the character 0x0E, passed in the same way as the page break.
void ColumnBreakKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.ParseCharWithoutDecoding(u'\x0E');
}

void PageBackgroundKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<PageBackgroundDestination>(&importer));
}

// A missing parameter or one below 1 gives 720 twips, half an inch at 1440 to the inch, so
// \deftab0 does not produce tabs of zero width. The width is converted because the settings hold
// model units.
void DefaultTabKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  const int32_t twips = hasParameter && value >= 1 ? value : 720;
  importer.DocumentModel()->GetDocumentSettings().SetDefaultTabWidth(
      importer.GetUnitConverter()->TwipsToModelUnits(twips));
}

}  // namespace

const KeywordTranslatorTable& DefaultDestination::KeywordTable() {
  // The table is filled once, on the first call, and then shared by all destinations of this
  // class. The handlers get the importer as an argument and keep no state of their own, which is
  // what makes sharing possible.
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("rtf", RtfKeywordHandler);
    t.Add("deff", DefaultFontKeywordHandler);
    t.Add("info", InfoKeywordHandler);
    t.Add("stylesheet", StyleSheetKeywordHandler);
    t.Add("defchp", DefaultCharacterPropertiesKeywordHandler);
    t.Add("defpap", DefaultParagraphPropertiesKeywordHandler);
    AddCommonCharacterKeywords(t);
    AddCommonParagraphKeywords(t);
    AddCommonSymbolsAndObjectsKeywords(t);
    t.Add("page", PageBreakKeywordHandler);
    t.Add("column", ColumnBreakKeywordHandler);
    AddCommonTabKeywords(t);
    t.Add("deftab", DefaultTabKeywordHandler);
    AddDocumentProtectionKeywords(t);
    AddCommonNumberingListsKeywords(t);
    t.Add("listtable", ListTableKeywordHandler);
    t.Add("listoverridetable", ListOverrideTableKeywordHandler);
    t.Add("background", PageBackgroundKeywordHandler);
    AppendTableKeywords(t);
    AddDocumentPropertiesKeywords(t);
    AddSectionKeywords(t);
    AddFootNoteAndEndNoteKeywords(t);
    AddCommentKeywords(t);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* DefaultDestination::GetKeywordTable() const {
  return &KeywordTable();
}

void DefaultDestination::NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) {
  DestinationPieceTable::NestedGroupFinished(nestedDestination);
  // A group of this destination's own kind (formatting in braces, the commonest group) is
  // no style sheet or list table, and a story destination: no casts through the class tree.
  const bool sameKind = nestedDestination && typeid(*nestedDestination) == typeid(*this);
  // A finished style sheet needs only its completion step. It is neither a list table nor a story,
  // so the rest is skipped.
  if (!sameKind && dynamic_cast<StyleSheetDestination*>(nestedDestination)) {
    StyleSheetDestination::CompleteStyleSheet(*importer_);
    return;
  }
  RtfDocumentProperties& properties = importer_->DocumentProperties();
  if (!sameKind) {
    if (dynamic_cast<ListTableDestination*>(nestedDestination))
      properties.ListTableComplete = true;
    else if (dynamic_cast<ListOverrideTableDestination*>(nestedDestination))
      properties.ListOverrideTableComplete = true;
  }
  // The conversion needs both tables, and they may close in either order. When \listtable closes,
  // only the first flag is set and nothing happens; when \listoverridetable closes, both are set
  // and the lists are converted once. If only one of the tables occurs, this step does not run.
  if (properties.ListTableComplete && properties.ListOverrideTableComplete) {
    RtfListConverter(importer_).Convert(properties.ListTable(), properties.ListOverrideTable());
    // The flags have to be cleared, since this method runs again for later groups and would
    // otherwise convert the same tables each time.
    properties.ListTableComplete = false;
    properties.ListOverrideTableComplete = false;
    return;
  }
  // A finished story of its own (a header, a footer, a note) is completed as it closes.
  auto* nested = sameKind ? static_cast<DestinationPieceTable*>(nestedDestination)
                          : dynamic_cast<DestinationPieceTable*>(nestedDestination);
  // The comparison keeps a plain braced group from finalizing the story it is part of, which is
  // still being read. The null test covers nested destinations that write to no piece table.
  if (nested && nested->PieceTable() != PieceTable()) nested->FinalizePieceTableCreation();
}

// Closes the story in a fixed order: section formatting, then the last paragraph, then the tables.
// The tables come last because the step before may remove a paragraph.
void DefaultDestination::FixLastParagraph() {
  importer_->ApplySectionFormatting(true);
  wp::PieceTable* pieceTable = PieceTable();
  // The last paragraph stays when the options forbid its removal or the piece table sees no need
  // for it. It then still has to receive the formatting read for it, as no paragraph mark follows
  // to apply it.
  if (importer_->Options().SuppressLastParagraphDelete() || !pieceTable->ShouldFixLastParagraph()) {
    importer_->ApplyFormattingToLastParagraph();
    // Where paragraphs are not allowed, the run of the last space is taken out here. The other
    // branch does this inside the piece table's FixLastParagraph.
    if (!DocumentModel()->DocumentCapabilities()->ParagraphsAllowed())
      pieceTable->UnsafeRemoveLastSpaceSymbolRun();
  } else {
    // Removes the surplus paragraph, and a space that stood in for a refused mark.
    pieceTable->FixLastParagraph();
  }
  pieceTable->FixTables();
}

// ---- \defchp and \defpap ----

DefaultCharacterPropertiesDestination::DefaultCharacterPropertiesDestination(RtfImporter* importer)
    : DestinationPieceTable(importer, importer->PieceTable()) {
  // The group starts from 20 half points, which is 10 points. An \fs inside the group replaces
  // this, so 10 points becomes the default only when the group gives no size.
  importer->Position().CharacterFormatting().SetDoubleFontSize(20);
}

const KeywordTranslatorTable& DefaultCharacterPropertiesDestination::KeywordTable() {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    AddCharacterPropertiesKeywords(t);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* DefaultCharacterPropertiesDestination::GetKeywordTable() const {
  return &KeywordTable();
}

// Has to run before the state is popped, because the formatting gathered in the group lives in the
// current position and goes away with it. The defaults as they stand serve as the parent, and the
// gathered values are then applied to those same defaults.
void DefaultCharacterPropertiesDestination::BeforePopRtfState() {
  CharacterProperties& defaults = DocumentModel()->DefaultCharacterProperties();
  const CharacterFormattingBase& current = defaults.Info();
  MergedCharacterProperties parent(*current.Info(), current.Options());
  importer_->ApplyCharacterProperties(defaults, *importer_->Position().CharacterFormatting().Info(),
                                      parent, false);
}

// Sets no starting values, unlike the character group above, so the paragraph formatting begins as
// the position has it.
DefaultParagraphPropertiesDestination::DefaultParagraphPropertiesDestination(RtfImporter* importer)
    : DestinationPieceTable(importer, importer->PieceTable()) {}

const KeywordTranslatorTable& DefaultParagraphPropertiesDestination::KeywordTable() {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    AddParagraphPropertiesKeywords(t);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* DefaultParagraphPropertiesDestination::GetKeywordTable() const {
  return &KeywordTable();
}

// Copies the group's paragraph formatting to the document defaults while the position still holds
// it, in the same way as the character group.
void DefaultParagraphPropertiesDestination::BeforePopRtfState() {
  ParagraphProperties& defaults = DocumentModel()->DefaultParagraphProperties();
  const ParagraphFormattingBase& current = defaults.Info();
  MergedParagraphProperties parent(*current.Info(), current.Options());
  RtfParagraphFormattingInfo& info = importer_->Position().EditParagraphFormattingInfo();
  // Line spacing is worked out on the gathered info first, as the next call passes that info on to
  // the defaults.
  importer_->ApplyLineSpacing(info);
  importer_->ApplyParagraphProperties(defaults, info, parent, false);
}

}  // namespace qv::wp
