// The list-table and list-override-table groups, their entries and their levels.
#include "wordprocessor/formats/rtf/import/rtf_list_destinations.h"

#include "wordprocessor/formats/rtf/common/rtf_numbering_formats.h"
#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"
#include "wordprocessor/formats/rtf/import/rtf_list_records.h"
#include "wordprocessor/formats/rtf/import/rtf_piece_table_destination.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

// The level of the current \listlevel group; null outside one.
RtfListLevel* CurrentListLevel(RtfImporter& importer) {
  // Handlers get no destination argument, so they find their target through the importer's current
  // destination. The cast gives null for a different type, which lets a stray level keyword fall
  // through without effect.
  auto* destination = dynamic_cast<ListLevelDestination*>(importer.Destination());
  return destination ? destination->Level() : nullptr;
}

// The pointer refers to properties inside the level, so it is valid only as long as the level
// itself.
ListLevelProperties* CurrentLevelProperties(RtfImporter& importer) {
  RtfListLevel* level = CurrentListLevel(importer);
  return level ? &level->GetListLevelProperties() : nullptr;
}

// On a fresh level \levelstartat5 gives 5. A missing or negative number leaves the start of 1 that
// the RtfListLevel constructor sets.
void LevelStartAtKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // The model's levels count from 0 up.
  if (ListLevelProperties* p = CurrentLevelProperties(importer); p && hasParameter && value >= 0)
    p->SetStart(value);
}

// Registering a keyword with this handler makes it a known one: the lookup succeeds and the model
// stays unchanged.
void IgnoredListKeywordHandler(RtfImporter&, int32_t, bool) {}

// Serves both \levelnfc and \levelnfcn, so when a level has both, the one read last with a known
// number decides.
void LevelNumberingFormatKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  ListLevelProperties* p = CurrentLevelProperties(importer);
  RichTextNumberingFormat format;
  // The format has no initial value and holds one only after RtfNumberingFormatOf returns true, so
  // the lookup must stay in the condition ahead of SetFormat.
  if (p && hasParameter && RtfNumberingFormatOf(value, format)) p->SetFormat(format);
}

// Serves \leveljc and \leveljcn alike; a number outside 0 to 2 keeps the alignment set so far.
void LevelAlignmentKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  ListLevelProperties* p = CurrentLevelProperties(importer);
  // Left, centre and right are the alignments a number has.
  if (!p || !hasParameter || value < 0 || value > 2) return;
  // The cast needs the enum's values 0, 1 and 2 to stay in the RTF order of left, centre and
  // right.
  p->SetAlignment(static_cast<ListNumberAlignment>(value));
}

// A bare \levelold and \levelold1 set the flag, while \levelold0 leaves it as it is and does not
// clear it.
void LevelOldKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (ListLevelProperties* p = CurrentLevelProperties(importer); p && (!hasParameter || value))
    p->SetLegacy(true);
}

// The parameter is in twips, 1440 to the inch, so 360 is a quarter inch before conversion. It is
// stored whether or not \levelold was read, so the order of the two keywords does not matter.
void LevelIndentKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (ListLevelProperties* p = CurrentLevelProperties(importer); p && hasParameter)
    p->SetLegacyIndent(importer.GetUnitConverter()->TwipsToModelUnits(value));
}

void LevelSpaceKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (ListLevelProperties* p = CurrentLevelProperties(importer); p && hasParameter)
    p->SetLegacySpace(importer.GetUnitConverter()->TwipsToModelUnits(value));
}

// Only opens the reader for the text. The string reaches the level when the group ends, in
// ListLevelDestination::NestedGroupFinished.
void LevelTextKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<ListLevelTextDestination>(&importer));
}

void LevelNumbersKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<ListLevelNumbersDestination>(&importer));
}

// Without a parameter the tab set by the level's constructor stays.
void LevelFollowKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  ListLevelProperties* p = CurrentLevelProperties(importer);
  if (!p || !hasParameter) return;
  // 0 gives a tab and 1 a space; any other number gives the null character, which stands for no
  // separator.
  p->SetSeparator(value == 0 ? u'\t' : value == 1 ? u' ' : u'\0');
}

// Unlike \levelold, a bare keyword changes nothing here, and an explicit 0 switches the setting
// off.
void LevelLegalKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (ListLevelProperties* p = CurrentLevelProperties(importer); p && hasParameter)
    p->SetConvertPreviousLevelNumberingToDecimal(value != 0);
}

void LevelNoRestartKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (ListLevelProperties* p = CurrentLevelProperties(importer); p && hasParameter)
    p->SetSuppressRestart(value != 0);
}

// The mere presence of the keyword counts: its number is not looked at, so a 0 sets the flag too.
void LevelPictureNoSizeKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (ListLevelProperties* p = CurrentLevelProperties(importer)) p->SetSuppressBulletResize(true);
}

// Translates the file's style number into the model's style index. The style must already be in
// the map when the level is read; a number not found there leaves the level's style index
// untouched.
void LevelParagraphStyleKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  RtfListLevel* level = CurrentListLevel(importer);
  if (!level) return;
  const auto& styles = importer.ParagraphStyleCollectionIndex();
  if (auto it = styles.find(value); it != styles.end()) level->SetParagraphStyleIndex(it->second);
}

// Acts on the \leveltext group, not on the level. The id waits in that destination and is copied
// to the level together with the text.
void LevelTemplateIdKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (auto* text = dynamic_cast<ListLevelTextDestination*>(importer.Destination()))
    text->LevelTemplateId = hasParameter ? value : 0;
}

// ---- \lfolevel ----

RtfListOverrideLevel* CurrentOverrideLevel(RtfImporter& importer) {
  // The raw pointer is for use within one handler call; ownership stays with the shared pointers
  // of the destination, its clones and the override entry.
  auto* destination = dynamic_cast<ListOverrideLevelDestination*>(importer.Destination());
  return destination ? destination->OverrideLevel().get() : nullptr;
}

// Its presence alone sets the flag; the parameter is not read.
void ListOverrideFormatKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (RtfListOverrideLevel* level = CurrentOverrideLevel(importer)) level->OverrideFormat = true;
}

void ListOverrideStartAtKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (RtfListOverrideLevel* level = CurrentOverrideLevel(importer)) level->OverrideStartAt = true;
}

// Keeps the number in the override and not in a level. Negative values are stored as well, and the
// value is kept independently of OverrideStartAt, so a reader has to look at both fields.
void OverrideLevelStartAtKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (RtfListOverrideLevel* level = CurrentOverrideLevel(importer); level && hasParameter)
    level->StartAt = value;
}

void OverrideListLevelKeywordHandler(RtfImporter& importer, int32_t, bool) {
  // The override level has to be fetched before SetDestination, because afterwards the current
  // destination is the new level group and the cast would give null.
  RtfListOverrideLevel* overrideLevel = CurrentOverrideLevel(importer);
  auto destination = std::make_unique<ListLevelDestination>(&importer);
  // The destination's constructor has already put the level among the importer's pending levels.
  // The override only points to it, and since ListOverrideLevelDestination takes no finished level
  // out, it stays with the importer. This line must also precede the move below, which empties the
  // local pointer.
  if (overrideLevel) overrideLevel->Level = destination->Level();
  importer.SetDestination(std::move(destination));
}

// ---- \listtable ----

RtfNumberingList* CurrentList(RtfImporter& importer) {
  // Null outside the list table and also inside it until the first \list has been read, so
  // handlers for entry keywords must test it.
  auto* destination = dynamic_cast<ListTableDestination*>(importer.Destination());
  return destination ? destination->CurrentList() : nullptr;
}

// \list opens no destination of its own. It appends a record and makes it the current one, and the
// entry's other keywords then go through the same table destination.
void ListEntryKeywordHandler(RtfImporter& importer, int32_t, bool) {
  auto* destination = dynamic_cast<ListTableDestination*>(importer.Destination());
  if (!destination) return;
  auto& table = importer.DocumentProperties().ListTable();
  table.push_back(std::make_unique<RtfNumberingList>());
  // The table owns the record through a unique pointer, so this address stays valid when later
  // entries make the vector grow.
  destination->SetCurrentList(table.back().get());
}

// Stores the number by which \listoverride entries name this definition.
void ListIdKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (RtfNumberingList* list = CurrentList(importer); list && hasParameter) list->ID = value;
}

void ListStyleIdKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (RtfNumberingList* list = CurrentList(importer); list && hasParameter)
    list->ParentStyleID = value;
}

// Only \listhybrid sets a type. \listsimple goes to the ignoring handler, so such a list keeps
// Unknown.
void ListHybridKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (RtfNumberingList* list = CurrentList(importer))
    list->NumberingListType = RtfNumberingListType::Hybrid;
}

// The name is stored in the current list only when this group ends, by
// ListTableDestination::NestedGroupFinished.
void ListStyleNameKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<ListStyleNameDestination>(&importer));
}

void ListNameKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<ListNameDestination>(&importer));
}

void ListLevelEntryKeywordHandler(RtfImporter& importer, int32_t, bool) {
  CharacterFormattingBase& characters = importer.Position().CharacterFormatting();
  // The options tell which character attributes count as set. BeforePopRtfState copies this
  // formatting into the level, so without the reset, attributes set by the surrounding groups
  // would reach the level as if it had set them itself.
  characters.SetOptions(CharacterFormattingOptions::EmptyOptions());
  importer.SetDestination(std::make_unique<ListLevelDestination>(&importer));
}

// ---- \listoverridetable ----

RtfNumberingListOverride* CurrentOverride(RtfImporter& importer) {
  // Null until the first \listoverride of the table, in the same way as CurrentList.
  auto* destination = dynamic_cast<ListOverrideTableDestination*>(importer.Destination());
  return destination ? destination->CurrentOverride() : nullptr;
}

void ListOverrideEntryKeywordHandler(RtfImporter& importer, int32_t, bool) {
  auto* destination = dynamic_cast<ListOverrideTableDestination*>(importer.Destination());
  if (!destination) return;
  auto& table = importer.DocumentProperties().ListOverrideTable();
  table.push_back(std::make_unique<RtfNumberingListOverride>());
  // The record lives behind a unique pointer in the table, so the destination can keep its plain
  // address while the table grows.
  destination->SetCurrentOverride(table.back().get());
}

// The same keyword that gives a definition its own number in the list table is a reference here;
// the entry's own number comes from \ls.
void OverrideListIdKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (RtfNumberingListOverride* entry = CurrentOverride(importer); entry && hasParameter)
    entry->ListId = value;
}

void OverrideIdKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (RtfNumberingListOverride* entry = CurrentOverride(importer); entry && hasParameter)
    entry->ID = value;
}

void ListOverrideLevelKeywordHandler(RtfImporter& importer, int32_t, bool) {
  RtfNumberingListOverride* entry = CurrentOverride(importer);
  auto destination = std::make_unique<ListOverrideLevelDestination>(&importer);
  // The entry and the destination share one override level. It is appended still empty, and the
  // keywords that follow in the group fill it in place. Entries keep reading order, so the third
  // \lfolevel lands at index 2.
  if (entry) entry->Levels.push_back(destination->OverrideLevel());
  importer.SetDestination(std::move(destination));
}

}  // namespace

// ---- ListLevelDestination ----

ListLevelDestination::ListLevelDestination(RtfImporter* importer)
    : RichTextRtfDestinationBase(importer) {
  // The address is taken before the unique pointer moves into the pending levels. The move changes
  // the owner and not the object, so level_ stays valid until the level's owner destroys it.
  auto level = std::make_unique<RtfListLevel>(importer->DocumentModel());
  level_ = level.get();
  importer->RtfLevels().push_back(std::move(level));
}

// Used for clones. It adds nothing to the pending levels, so a nested group does not create a
// second level.
ListLevelDestination::ListLevelDestination(RtfImporter* importer, RtfListLevel* level)
    : RichTextRtfDestinationBase(importer), level_(level) {}

// Groups nested in \listlevel get a destination on the same level, so their keywords change that
// level too.
std::unique_ptr<RichTextRtfDestinationBase> ListLevelDestination::CreateClone() {
  return std::make_unique<ListLevelDestination>(importer_, level_);
}

const KeywordTranslatorTable& ListLevelDestination::KeywordTable() {
  // Built once, on the first call, and then shared by all level destinations; the handlers keep no
  // state and find their target through the importer.
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("levelstartat", LevelStartAtKeywordHandler);
    t.Add("lvltentative", IgnoredListKeywordHandler);
    t.Add("levelnfc", LevelNumberingFormatKeywordHandler);
    t.Add("levelnfcn", LevelNumberingFormatKeywordHandler);
    t.Add("leveljc", LevelAlignmentKeywordHandler);
    t.Add("leveljcn", LevelAlignmentKeywordHandler);
    t.Add("levelold", LevelOldKeywordHandler);
    t.Add("levelprev", IgnoredListKeywordHandler);
    t.Add("levelprevspace", IgnoredListKeywordHandler);
    t.Add("levelindent", LevelIndentKeywordHandler);
    t.Add("levelspace", LevelSpaceKeywordHandler);
    t.Add("leveltext", LevelTextKeywordHandler);
    t.Add("levelnumbers", LevelNumbersKeywordHandler);
    t.Add("levelfollow", LevelFollowKeywordHandler);
    t.Add("levellegal", LevelLegalKeywordHandler);
    t.Add("levelnorestart", LevelNoRestartKeywordHandler);
    t.Add("levelpicture", IgnoredListKeywordHandler);
    t.Add("levelpicturenosize", LevelPictureNoSizeKeywordHandler);
    t.Add("s", LevelParagraphStyleKeywordHandler);
    // Paragraph and character keywords may stand directly in the level group. Their effect gathers
    // in the input position, from which BeforePopRtfState takes it.
    DestinationPieceTable::AddParagraphPropertiesKeywords(t);
    DestinationPieceTable::AddCharacterPropertiesKeywords(t);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* ListLevelDestination::GetKeywordTable() const {
  return &KeywordTable();
}

bool ListLevelDestination::HandleKeyword(std::string_view keyword, int32_t parameterValue,
                                         bool hasParameter) {
  const KeywordHandler handler = KeywordTable().Find(keyword);
  // False tells the caller that the keyword was not taken.
  if (!handler) return false;
  // The handler may install another destination, as \leveltext does, so no member is used after
  // this call.
  handler(*importer_, parameterValue, hasParameter);
  return true;
}

// Has to run while the group's state is still current, since it reads the formatting gathered in
// the input position, which belongs to that state.
void ListLevelDestination::BeforePopRtfState() {
  RtfImporter& importer = *importer_;
  RtfInputPosition& position = importer.Position();
  RtfParagraphFormattingInfo& paragraph = position.EditParagraphFormattingInfo();
  // Line spacing is worked out into the paragraph info first, because the next step transfers that
  // same info to the level.
  importer.ApplyLineSpacing(paragraph);
  // The document's default paragraph properties go along as the base against which the group's
  // formatting is applied to the level.
  MergedParagraphProperties defaults;
  defaults.Merge(importer.DocumentModel()->DefaultParagraphProperties());
  importer.ApplyParagraphProperties(level_->GetParagraphProperties(), paragraph, defaults, true);
  level_->GetCharacterProperties().CopyFrom(position.CharacterFormatting());
}

// Collects the results of the nested string groups; any other kind of nested group is passed over.
void ListLevelDestination::NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) {
  if (auto* text = dynamic_cast<ListLevelTextDestination*>(nestedDestination)) {
    // The text is kept raw, with its length as the first character. CreateDisplayFormatString
    // counts on that when it skips the first position.
    level_->Text = text->GetValue();
    // The template code is written together with the text, so a text group without
    // \leveltemplateid sets it to 0.
    level_->GetListLevelProperties().SetTemplateCode(text->LevelTemplateId);
  } else if (auto* numbers = dynamic_cast<ListLevelNumbersDestination*>(nestedDestination)) {
    level_->Number = numbers->GetValue();
  }
}

// ---- Text and numbers ----

const KeywordTranslatorTable& ListLevelTextDestination::KeywordTable() {
  // Besides the two keywords here nothing is registered for the level text: Unicode characters
  // become part of the string, and the template id goes into the field.
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("u", UnicodeCharKeywordHandler);
    t.Add("leveltemplateid", LevelTemplateIdKeywordHandler);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* ListLevelTextDestination::GetKeywordTable() const {
  return &KeywordTable();
}

std::unique_ptr<StringValueDestination> ListLevelTextDestination::CreateEmptyClone() {
  auto clone = std::make_unique<ListLevelTextDestination>(importer_);
  // The clone starts with an empty string but must inherit the id, or a group nested in \leveltext
  // would begin again at 0.
  clone->LevelTemplateId = LevelTemplateId;
  return clone;
}

std::unique_ptr<StringValueDestination> ListLevelNumbersDestination::CreateEmptyClone() {
  return std::make_unique<ListLevelNumbersDestination>(importer_);
}

// ---- ListOverrideLevelDestination ----

ListOverrideLevelDestination::ListOverrideLevelDestination(RtfImporter* importer)
    : RichTextRtfDestinationBase(importer),
      overrideLevel_(std::make_shared<RtfListOverrideLevel>()) {}

ListOverrideLevelDestination::ListOverrideLevelDestination(
    RtfImporter* importer, std::shared_ptr<RtfListOverrideLevel> overrideLevel)
    : RichTextRtfDestinationBase(importer), overrideLevel_(std::move(overrideLevel)) {}

// The clone shares the override level, so what a nested group reads ends up in the object the
// override entry already holds.
std::unique_ptr<RichTextRtfDestinationBase> ListOverrideLevelDestination::CreateClone() {
  return std::make_unique<ListOverrideLevelDestination>(importer_, overrideLevel_);
}

const KeywordTranslatorTable& ListOverrideLevelDestination::KeywordTable() {
  // \levelstartat and \listlevel have other handlers here than in the level and list tables: the
  // start goes into the override, and the level is linked to it instead of being added to a list.
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("listoverrideformat", ListOverrideFormatKeywordHandler);
    t.Add("listoverridestartat", ListOverrideStartAtKeywordHandler);
    t.Add("levelstartat", OverrideLevelStartAtKeywordHandler);
    t.Add("listlevel", OverrideListLevelKeywordHandler);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* ListOverrideLevelDestination::GetKeywordTable() const {
  return &KeywordTable();
}

// ---- ListTableDestination ----

std::unique_ptr<RichTextRtfDestinationBase> ListTableDestination::CreateClone() {
  // Hands on the current record, so that keywords and finished groups nested inside an entry still
  // find their list.
  return std::make_unique<ListTableDestination>(importer_, currentList_);
}

const KeywordTranslatorTable& ListTableDestination::KeywordTable() {
  // The table keyword \list and the keywords of an entry stand together, because an entry is read
  // by the table's own destination.
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("list", ListEntryKeywordHandler);
    t.Add("listid", ListIdKeywordHandler);
    t.Add("listtemplateid", IgnoredListKeywordHandler);
    t.Add("liststyleid", ListStyleIdKeywordHandler);
    t.Add("liststylename", ListStyleNameKeywordHandler);
    t.Add("listname", ListNameKeywordHandler);
    t.Add("listhybrid", ListHybridKeywordHandler);
    t.Add("listrestarthdn", IgnoredListKeywordHandler);
    t.Add("listsimple", IgnoredListKeywordHandler);
    t.Add("listlevel", ListLevelEntryKeywordHandler);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* ListTableDestination::GetKeywordTable() const {
  return &KeywordTable();
}

// Attaches what a nested group has read to the current list. A finished clone of this destination
// matches none of the branches and changes nothing.
void ListTableDestination::NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) {
  if (auto* level = dynamic_cast<ListLevelDestination*>(nestedDestination)) {
    // Ownership passes here from the importer's pending levels to the list. The level is taken out
    // even when no list is current; it is then destroyed at the end of this block.
    std::unique_ptr<RtfListLevel> taken = importer_->TakeRtfLevel(level->Level());
    if (taken && currentList_) currentList_->Levels.push_back(std::move(taken));
    // A level outside an entry is dropped.
  } else if (auto* name = dynamic_cast<ListNameDestination*>(nestedDestination)) {
    if (currentList_) currentList_->Name = name->GetValue();
  } else if (auto* styleName = dynamic_cast<ListStyleNameDestination*>(nestedDestination)) {
    if (currentList_) currentList_->StyleName = styleName->GetValue();
  }
}

std::unique_ptr<StringValueDestination> ListNameDestination::CreateEmptyClone() {
  return std::make_unique<ListNameDestination>(importer_);
}

std::unique_ptr<StringValueDestination> ListStyleNameDestination::CreateEmptyClone() {
  return std::make_unique<ListStyleNameDestination>(importer_);
}

// ---- ListOverrideTableDestination ----

std::unique_ptr<RichTextRtfDestinationBase> ListOverrideTableDestination::CreateClone() {
  // The clone points to the same entry, so nested groups go on filling it.
  return std::make_unique<ListOverrideTableDestination>(importer_, currentOverride_);
}

const KeywordTranslatorTable& ListOverrideTableDestination::KeywordTable() {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("listoverride", ListOverrideEntryKeywordHandler);
    t.Add("listid", OverrideListIdKeywordHandler);
    // The announced count is not needed, since levels are appended as their groups are read.
    t.Add("listoverridecount", IgnoredListKeywordHandler);
    t.Add("ls", OverrideIdKeywordHandler);
    t.Add("lfolevel", ListOverrideLevelKeywordHandler);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* ListOverrideTableDestination::GetKeywordTable() const {
  return &KeywordTable();
}

}  // namespace qv::wp
