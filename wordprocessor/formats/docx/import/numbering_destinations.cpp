// Numbering destinations, the id maps and the numbering passes.
#include "wordprocessor/formats/docx/import/numbering_destinations.h"

#include <algorithm>
#include <cstdlib>

#include "platform/storage/xml_reader.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/formats/docx/import/paragraph_destinations.h"
#include "wordprocessor/formats/docx/import/run_destinations.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// Id maps.

OpenXmlAbstractNumberingInfo& OpenXmlAbstractNumberingInfoCollection::Add(
    OpenXmlAbstractNumberingInfo info) {
  // Each record is allocated on its own, so the address that goes into byId_ stays good when
  // items_ grows and moves its elements.
  items_.push_back(std::make_unique<OpenXmlAbstractNumberingInfo>(std::move(info)));
  // The id is read back from the stored record because info has been moved from. try_emplace
  // leaves an existing key alone: of two records with the id "3" the first stays findable, though
  // both remain in items_ and are counted.
  byId_.try_emplace(items_.back()->AbstractNumberingListId, items_.back().get());
  return *items_.back();
}

// Gives null for an id that was not added; AddNumberingListInfos then skips the w:num that names
// it.
const OpenXmlAbstractNumberingInfo* OpenXmlAbstractNumberingInfoCollection::FindById(
    core::StringView id) const {
  auto it = byId_.find(core::String(id));
  return it == byId_.end() ? nullptr : it->second;
}

// Adding a record does not make it findable yet. byId_ is filled by SetListIndex once a model list
// exists, so a w:num whose abstract list is unknown stays in Items() but FindById does not return
// it.
OpenXmlNumberingListInfo& OpenXmlNumberingListInfoCollection::Add(OpenXmlNumberingListInfo info) {
  items_.push_back(std::make_unique<OpenXmlNumberingListInfo>(std::move(info)));
  return *items_.back();
}

// A record returned here has its ListIndex set, which is why the style passes use the index
// without testing for -1. Until AddNumberingListInfos has run, the answer is null for any id.
const OpenXmlNumberingListInfo* OpenXmlNumberingListInfoCollection::FindById(int32_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

// The record has to be one this collection owns, since byId_ keeps its address. If two records
// share the id 5 and only the second found its abstract list, 5 leads to the second.
void OpenXmlNumberingListInfoCollection::SetListIndex(OpenXmlNumberingListInfo& info,
                                                      int32_t listIndex) {
  info.ListIndex = listIndex;
  // Lists are made in record order, so the first record of an id with a list comes first.
  byId_.try_emplace(info.Id, &info);
}

// Level overrides.

OpenXmlListLevelOverride::OpenXmlListLevelOverride(DocumentModel* documentModel)
    : documentModel_(documentModel) {}

// Defined in this file because the header only declares OverrideListLevel, and the unique_ptr
// needs the complete type to delete its level.
OpenXmlListLevelOverride::~OpenXmlListLevelOverride() = default;

// Serves both places a start override can land: the override's own level and the referring level
// of a list made in AddNumberingListInfos. The flag is set through whichever of the two types the
// level has; the new start goes through the common base.
void OpenXmlListLevelOverride::ApplyStartOverride(AbstractListLevel& level) const {
  // Without a w:startOverride newStart_ still holds its initial 0, which must not reach the level
  // as if it had been read.
  if (!overrideStart_) return;
  if (auto* own = dynamic_cast<OverrideListLevel*>(&level)) own->SetOverrideStart(true);
  if (auto* reference = dynamic_cast<NumberingListReferenceLevel*>(&level))
    reference->SetOverrideStart(true);
  level.SetNewStart(newStart_);
}

// w:startOverride and w:lvl may come in either order. If the level exists already it takes the
// start at once; otherwise the value waits until GetOverrideListLevel or GetOverrideListLevelCore
// applies it.
void OpenXmlListLevelOverride::SetNewStart(int32_t value) {
  newStart_ = value;
  overrideStart_ = true;
  if (level_) ApplyStartOverride(*level_);
}

// Repeated calls give the same object, so the elements of one w:lvl all write into one level. The
// reference belongs to this override until GetOverrideListLevelCore hands the level over.
OverrideListLevel& OpenXmlListLevelOverride::GetOverrideListLevel() {
  if (!level_) {
    level_ = std::make_unique<OverrideListLevel>(documentModel_);
    ApplyStartOverride(*level_);
  }
  return *level_;
}

std::unique_ptr<AbstractListLevel> OpenXmlListLevelOverride::GetOverrideListLevelCore(
    AbstractListLevel& level) {
  // The move leaves level_ null, so a second call would take the other branch and change the
  // referring level instead. Call this once for each override.
  if (level_) return std::move(level_);
  ApplyStartOverride(level);
  return nullptr;
}

// Walks the text once, copying ordinary characters and rewriting each percent sign: "%1.%2)"
// becomes "%0:s.%1:s)", and "50%" becomes "50%%".
core::String ConvertFormatString(core::StringView levelText) {
  core::String result;
  // A placeholder grows by two characters, "%1" to "%0:s", so the 8 extra leave room for four of
  // them before the string has to grow.
  result.reserve(levelText.size() + 8);
  for (size_t i = 0; i < levelText.size(); ++i) {
    const char16_t c = levelText[i];
    if (c != u'%') {
      result += c;
      continue;
    }
    // Only one digit belongs to a placeholder: "%12" becomes "%0:s2", the 2 being copied as plain
    // text.
    if (i + 1 < levelText.size() && levelText[i + 1] >= u'0' && levelText[i + 1] <= u'9') {
      const int digit = levelText[i + 1] - u'0';
      result += u'%';
      // Levels count from 1 in the text and from 0 in the display format, so "%3" gives "%2:s".
      // Zero is kept apart because subtracting 1 would give the character before '0'.
      result += static_cast<char16_t>(u'0' + (digit == 0 ? 0 : digit - 1));
      result += u":s";
      // Steps over the digit, which would otherwise be copied again as text.
      ++i;
    } else {
      // The display format reads "%" as the start of a placeholder.
      result += u"%%";
    }
  }
  return result;
}

namespace numbering_destinations {

// Marks an integer attribute that was not there. ReadUniqueId passes it as the default and
// NumberingListDestination compares its id with it, so a missing value can be told from a real 0.
constexpr int32_t kUnset = DestinationAndXmlBasedImporter::kUnsetInteger;

// The cast is unchecked: these destinations may be used only with an importer derived from
// WordProcessingMLBaseImporter.
WordProcessingMLBaseImporter& WordOf(RichTextDestinationAndXmlBasedImporter& importer) {
  return static_cast<WordProcessingMLBaseImporter&>(importer);
}

// For w:nsid and w:tplc, whose values are hexadecimal text: "1F" reads as 31.
NumberStyles::Styles HexStyles() {
  using S = NumberStyles::Style;
  return {S::AllowLeadingWhite, S::AllowTrailingWhite, S::AllowHexSpecifier};
}

// What the level elements write into: the level and its index.
class NumberingLevelBaseDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override { return LevelTable(); }
  // Kept apart from HandlerTable() so that a derived class can build a larger table on these rows.
  static const ElementHandlerTable& LevelTable();
  // The level is held differently by the two derived classes: one owns it, the other has the
  // override make it on demand. The child handlers ask through this method and so work for both.
  virtual AbstractListLevel& Level() = 0;
  virtual int32_t LevelIndex() const = 0;
};

// A child handler runs while the level's destination is still on top of the stack, before the
// child it returns takes that place. The unchecked cast depends on this, so call it only from
// handlers in a level table.
NumberingLevelBaseDestination& LevelOnTop(RichTextDestinationAndXmlBasedImporter& importer) {
  return *static_cast<NumberingLevelBaseDestination*>(importer.PeekDestination());
}

// The reading function is a template argument, so a new leaf element needs just a function and a
// table row, not a class of its own.
template <void (*Read)(WordProcessingMLBaseImporter&, XmlReader&, NumberingLevelBaseDestination&)>
class LevelLeafDestination : public LeafElementDestination {
 public:
  LevelLeafDestination(RichTextDestinationAndXmlBasedImporter* importer,
                       NumberingLevelBaseDestination* level)
      : LeafElementDestination(importer), level_(level) {}
  void ProcessElementOpen(XmlReader& reader) override {
    Read(WordOf(*Importer()), reader, *level_);
  }

 private:
  // Not owned: it is the destination of the enclosing level, which is still open while its leaf
  // element is read.
  NumberingLevelBaseDestination* level_;
};

template <void (*Read)(WordProcessingMLBaseImporter&, XmlReader&, NumberingLevelBaseDestination&)>
Destination* NewLevelLeaf(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new LevelLeafDestination<Read>(&importer, &LevelOnTop(importer));
}

// A missing value counts as 0 and a negative one is raised to 0, so the level never starts below
// zero.
void ReadStart(WordProcessingMLBaseImporter& i, XmlReader& r, NumberingLevelBaseDestination& d) {
  d.Level().GetListLevelProperties().SetStart(std::max(0, i.GetWpSTIntegerValue(r, u"val", 0)));
}

// A missing or unknown format counts as Decimal. The result is then fitted to the model's
// capabilities: if just one of simple and bulleted numbering is allowed, the plain format of the
// other kind is exchanged for it.
void ReadNumberingFormat(WordProcessingMLBaseImporter& i, XmlReader& r,
                         NumberingLevelBaseDestination& d) {
  RichTextNumberingFormat format = NumberingFormatTable().GetKeyByStringDef(
      i.ReadAttribute(r, u"val"), RichTextNumberingFormat::Decimal);
  wp::DocumentModel* model = i.DocumentModel();
  const bool simple = model->IsSimpleNumberingAllowed();
  const bool bulleted = model->IsBulletedNumberingAllowed();
  // The two conditions exclude each other, so a format is not changed there and back. If both
  // kinds are allowed, or neither, the format read is kept.
  if (simple && !bulleted && format == RichTextNumberingFormat::Bullet)
    format = RichTextNumberingFormat::Decimal;
  if (bulleted && !simple && format == RichTextNumberingFormat::Decimal)
    format = RichTextNumberingFormat::Bullet;
  d.Level().GetListLevelProperties().SetFormat(format);
}

void ReadLevelText(WordProcessingMLBaseImporter& i, XmlReader& r,
                   NumberingLevelBaseDestination& d) {
  core::String text = i.ReadAttribute(r, u"val");
  wp::DocumentModel* model = i.DocumentModel();
  // Comparing the converted text with the original, below, is how a placeholder is detected: "%1."
  // turns into "%0:s." and differs, while "o" comes back unchanged.
  const bool bulleted = model->IsBulletedNumberingAllowed();
  // A text without a placeholder is a bullet: numbered where bullets are not allowed.
  if (!bulleted && ConvertFormatString(text) == text) text = u"%1.";
  // If bullets are the only numbering allowed, the text read is given up altogether for U+00B7,
  // which goes with the Symbol font set on the level.
  if (bulleted && !model->IsSimpleNumberingAllowed()) {
    text = u"\u00B7";
    d.Level().GetCharacterProperties().SetFontName(u"Symbol");
  }
  // Conversion comes last, so the replacement "%1." is still in the file's notation at this point
  // and is stored as "%0:s.".
  d.Level().GetListLevelProperties().SetDisplayFormatString(ConvertFormatString(text));
}

void ReadAlignment(WordProcessingMLBaseImporter& i, XmlReader& r,
                   NumberingLevelBaseDestination& d) {
  d.Level().GetListLevelProperties().SetAlignment(ListNumberAlignmentTable().GetKeyByStringDef(
      i.ReadAttribute(r, u"val"), ListNumberAlignment::Left));
}

void ReadSuffix(WordProcessingMLBaseImporter& i, XmlReader& r, NumberingLevelBaseDestination& d) {
  // The result of the lookup is not tested: the tab set here is the separator that remains for a
  // missing or unknown value.
  char16_t separator = u'\t';
  LevelSuffixTable().TryGetKey(i.ReadAttribute(r, u"val"), separator);
  d.Level().GetListLevelProperties().SetSeparator(separator);
}

void ReadRestart(WordProcessingMLBaseImporter& i, XmlReader& r, NumberingLevelBaseDestination& d) {
  // Holds the value to 1 to 9, the one-based numbers of the nine levels.
  const int32_t restart = std::clamp(i.GetWpSTIntegerValue(r, u"val", 1), 1, 9);
  // On the level of index 2 a value of 1 gives 2 - 1 + 1 = 2, and a value of 2 gives 1. The
  // level's index therefore has to be known before its children are read.
  d.Level().GetListLevelProperties().SetRelativeRestartLevel(d.LevelIndex() - restart + 1);
}

void ReadLegal(WordProcessingMLBaseImporter& i, XmlReader& r, NumberingLevelBaseDestination& d) {
  d.Level().GetListLevelProperties().SetConvertPreviousLevelNumberingToDecimal(
      i.GetWpSTOnOffValue(r, u"val"));
}

void ReadLegacy(WordProcessingMLBaseImporter& i, XmlReader& r, NumberingLevelBaseDestination& d) {
  ListLevelProperties& properties = d.Level().GetListLevelProperties();
  properties.SetLegacy(true);
  DocumentModelUnitConverter* converter = i.GetUnitConverter();
  // Both legacy distances are in twips in the file and are stored in the model's units; a missing
  // one counts as 0.
  properties.SetLegacySpace(
      converter->TwipsToModelUnits(i.GetWpSTIntegerValue(r, u"legacySpace", 0)));
  properties.SetLegacyIndent(
      converter->TwipsToModelUnits(i.GetWpSTIntegerValue(r, u"legacyIndent", 0)));
}

void ReadParagraphStyle(WordProcessingMLBaseImporter& i, XmlReader& r,
                        NumberingLevelBaseDestination& d) {
  // Needs the paragraph style infos, so the styles part has to be read before the numbering part.
  // An unknown id gives -1 and the level stays without a style.
  const int32_t index = i.LookupParagraphStyleIndex(i.ReadAttribute(r, u"val"));
  if (index < 0) return;
  if (auto* level = dynamic_cast<ListLevel*>(&d.Level())) level->SetParagraphStyleIndex(index);
}

// The level's pPr: read into a holder over the level's values, copied back with the tab
// stops read when there are any.
class ListLevelParagraphPropertiesDestination : public ParagraphPropertiesBaseDestination {
 public:
  // The base takes plain pointers to objects that this class owns. Bases are initialised before
  // members, so holder.get() and tabs.get() run before the two are moved from.
  ListLevelParagraphPropertiesDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                          AbstractListLevel* level,
                                          std::unique_ptr<ParagraphFormattingBase> holder,
                                          std::unique_ptr<TabFormattingInfo> tabs)
      : ParagraphPropertiesBaseDestination(importer, holder.get(), tabs.get()),
        level_(level),
        holder_(std::move(holder)),
        tabs_(std::move(tabs)) {}
  // Numbering properties inside a level's own pPr have no effect: these getters answer -1 and the
  // setters drop the value.
  int32_t GetNumberingId() const override { return -1; }
  void SetNumberingId(int32_t) override {}
  int32_t GetListLevelIndex() const override { return -1; }
  void SetListLevelIndex(int32_t) override {}
  void ProcessElementClose(XmlReader&) override {
    // The holder began as a clone of the level's values, so what pPr did not mention is written
    // back unchanged.
    level_->GetParagraphProperties().CopyFrom(*holder_);
    if (tabs_->Count() > 0) level_->Tabs().SetTabs(*tabs_);
  }

 private:
  AbstractListLevel* level_;
  std::unique_ptr<ParagraphFormattingBase> holder_;
  std::unique_ptr<TabFormattingInfo> tabs_;
};

const ElementHandlerTable& NumberingLevelBaseDestination::LevelTable() {
  static const ElementHandlerTable table{
      {"isLgl", NewLevelLeaf<ReadLegal>},
      {"lvlJc", NewLevelLeaf<ReadAlignment>},
      {"lvlRestart", NewLevelLeaf<ReadRestart>},
      {"lvlText", NewLevelLeaf<ReadLevelText>},
      {"start", NewLevelLeaf<ReadStart>},
      {"suff", NewLevelLeaf<ReadSuffix>},
      {"numFmt", NewLevelLeaf<ReadNumberingFormat>},
      {"pPr",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         AbstractListLevel& level = LevelOnTop(importer).Level();
         return new ListLevelParagraphPropertiesDestination(
             &importer, &level, CloneAs(level.GetParagraphProperties().Info()),
             std::make_unique<TabFormattingInfo>());
       }},
      {"rPr",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         // Run properties are written straight into the level, without the holder and the copying
         // back that pPr uses.
         return new RunPropertiesBaseDestination(
             &importer, &LevelOnTop(importer).Level().GetCharacterProperties());
       }},
      {"legacy", NewLevelLeaf<ReadLegacy>},
  };
  return table;
}

// A level of an abstract definition.
class NumberingLevelDestination : public NumberingLevelBaseDestination {
 public:
  NumberingLevelDestination(RichTextDestinationAndXmlBasedImporter* importer,
                            AbstractNumberingList* list)
      : NumberingLevelBaseDestination(importer), list_(list) {}
  const ElementHandlerTable& HandlerTable() const override {
    // Adds w:pStyle to the shared rows. The level inside a w:lvlOverride uses the shared table as
    // it is and so has no handler for that element.
    static const ElementHandlerTable table(LevelTable(),
                                           {{"pStyle", NewLevelLeaf<ReadParagraphStyle>}});
    return table;
  }
  // Valid only from ProcessElementOpen, which makes the level, until ProcessElementClose moves it
  // into the list.
  AbstractListLevel& Level() override { return *level_; }
  int32_t LevelIndex() const override { return levelIndex_; }
  void ProcessElementOpen(XmlReader& reader) override {
    WordProcessingMLBaseImporter& importer = WordOf(*Importer());
    // A w:lvl without an index counts as level 0. The index is not range-checked until the close,
    // so the children are read in any case.
    levelIndex_ = importer.GetWpSTIntegerValue(reader, u"ilvl", 0);
    level_ = std::make_unique<ListLevel>(list_->DocumentModel());
    level_->GetListLevelProperties().SetTemplateCode(
        importer.GetWpSTIntegerValue(reader, u"tplc", 0, HexStyles()));
  }
  void ProcessElementClose(XmlReader&) override {
    // A level outside 0 to 8 is dropped with all that was read into it. So is a level of a list
    // that refers to a numbering style, provided w:numStyleLink was read before the level closes.
    if (levelIndex_ < 0 || levelIndex_ > 8 || list_->NumberingStyleReferenceIndex() >= 0) return;
    list_->SetLevel(levelIndex_, std::move(level_));
    // The count is one more than the highest index stored: levels 0 and 2 give 3, in whichever
    // order they come.
    list_->SetDefinedLevelCount(std::max(list_->OwnDefinedLevelCount(), levelIndex_ + 1));
  }

 private:
  AbstractNumberingList* list_;
  int32_t levelIndex_ = 0;
  std::unique_ptr<AbstractListLevel> level_;
};

// w:abstractNum.
class AbstractNumberingListDestination : public ElementDestination {
 public:
  explicit AbstractNumberingListDestination(RichTextDestinationAndXmlBasedImporter* importer)
      : ElementDestination(importer),
        list_(std::make_unique<AbstractNumberingList>(importer->DocumentModel())) {
    // The levels the definition gives count; one without any (a numbering style's) keeps all.
    list_->SetDefinedLevelCount(0);
  }
  // For use while the children are read; list_ is null once ProcessElementClose has given the list
  // to the model.
  AbstractNumberingList& List() const { return *list_; }
  const ElementHandlerTable& HandlerTable() const override;
  void ProcessElementOpen(XmlReader& reader) override {
    id_ = Importer()->ReadAttribute(reader, u"abstractNumId");
  }
  void ProcessElementClose(XmlReader&) override {
    // No w:num could name a list without an id, so it is destroyed with this destination.
    if (id_.empty()) return;
    // Nine stands for the full set of levels, 0 to 8.
    if (list_->OwnDefinedLevelCount() == 0) list_->SetDefinedLevelCount(9);
    wp::DocumentModel* model = DocumentModel();
    // Taken before the list is added, so it is the position the list is about to get: with 2 lists
    // in the model, the new one has index 2.
    const int32_t index = model->AbstractNumberingLists().Count();
    model->AbstractNumberingLists().Add(std::move(list_));
    WordOf(*Importer()).AbstractListInfos().Add(OpenXmlAbstractNumberingInfo{id_, index});
  }

 private:
  std::unique_ptr<AbstractNumberingList> list_;
  core::String id_;
};

AbstractNumberingListDestination& AbstractOnTop(RichTextDestinationAndXmlBasedImporter& importer) {
  return *static_cast<AbstractNumberingListDestination*>(importer.PeekDestination());
}

template <void (*Read)(WordProcessingMLBaseImporter&, XmlReader&, AbstractNumberingList&)>
class AbstractLeafDestination : public LeafElementDestination {
 public:
  AbstractLeafDestination(RichTextDestinationAndXmlBasedImporter* importer,
                          AbstractNumberingList* list)
      : LeafElementDestination(importer), list_(list) {}
  void ProcessElementOpen(XmlReader& reader) override { Read(WordOf(*Importer()), reader, *list_); }

 private:
  AbstractNumberingList* list_;
};

template <void (*Read)(WordProcessingMLBaseImporter&, XmlReader&, AbstractNumberingList&)>
Destination* NewAbstractLeaf(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  // As with the level's leaves, the element's owner must still be on top of the stack here.
  return new AbstractLeafDestination<Read>(&importer, &AbstractOnTop(importer).List());
}

void ReadUniqueId(WordProcessingMLBaseImporter& i, XmlReader& r, AbstractNumberingList& list) {
  const int32_t id = i.GetWpSTIntegerValue(r, u"val", kUnset, HexStyles());
  if (id == kUnset) return;
  // Keeps the id from being negative: -5 becomes 5. The absolute value of INT32_MIN does not fit
  // into int32_t, so that one case is given INT32_MAX.
  list.SetId(id == INT32_MIN ? INT32_MAX : std::abs(id));
}

void ReadMultiLevelType(WordProcessingMLBaseImporter& i, XmlReader& r,
                        AbstractNumberingList& list) {
  const RichTextNumberingType type = NumberingTypeTable().GetKeyByStringDef(
      i.ReadAttribute(r, u"val"), RichTextNumberingType::Simple);
  // A missing or unknown type has become Simple above, so it makes the list hybrid as well; a
  // multilevel list is left as it is.
  if (type != RichTextNumberingType::MultiLevel) NumberingListHelper::SetHybridListType(list);
}

void ReadNumberingStyleLink(WordProcessingMLBaseImporter& i, XmlReader& r,
                            AbstractNumberingList& list) {
  // An unknown style id leaves the reference unset. Once it is set, NumberingLevelDestination
  // stores no further levels in this list.
  if (const OpenXmlStyleInfo* info =
          i.NumberingStyleInfos().LookupStyleById(i.ReadAttribute(r, u"val")))
    list.SetNumberingStyleReferenceIndex(info->StyleIndex);
}

const ElementHandlerTable& AbstractNumberingListDestination::HandlerTable() const {
  // w:styleLink is not read here: LinkNumberingStyleInfos sets that link later from the style's
  // side.
  static const ElementHandlerTable table{
      {"lvl",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new NumberingLevelDestination(&importer, &AbstractOnTop(importer).List());
       }},
      {"multiLevelType", NewAbstractLeaf<ReadMultiLevelType>},
      {"name", NewDestination<EmptyDestination>},
      {"nsid", NewAbstractLeaf<ReadUniqueId>},
      {"numStyleLink", NewAbstractLeaf<ReadNumberingStyleLink>},
      {"styleLink",
       [](RichTextDestinationAndXmlBasedImporter&, XmlReader&) -> Destination* { return nullptr; }},
      {"tmpl",
       [](RichTextDestinationAndXmlBasedImporter&, XmlReader&) -> Destination* { return nullptr; }},
  };
  return table;
}

// w:num and its overrides.
class NumberingListDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  // The children keep this address and fill the record in place until it is moved out on close.
  OpenXmlNumberingListInfo& ListInfo() { return info_; }
  const ElementHandlerTable& HandlerTable() const override;
  void ProcessElementOpen(XmlReader& reader) override {
    info_.Id = Importer()->GetWpSTIntegerValue(reader, u"numId");
  }
  void ProcessElementClose(XmlReader&) override {
    // A w:num lacking its own id or that of its abstract list leads nowhere and is dropped.
    if (info_.AbstractNumberingListId.empty() || info_.Id == kUnset) return;
    // The pointers in LevelOverrides move along with the record; the overrides themselves stay
    // with the importer's garbage list.
    WordOf(*Importer()).ListInfos().Add(std::move(info_));
  }

 private:
  OpenXmlNumberingListInfo info_;
};

NumberingListDestination& ListOnTop(RichTextDestinationAndXmlBasedImporter& importer) {
  return *static_cast<NumberingListDestination*>(importer.PeekDestination());
}

// The id is kept as text and later matched as text with that of w:abstractNum, so "01" and "1" are
// different lists.
class AbstractNumberingListReferenceDestination : public LeafElementDestination {
 public:
  AbstractNumberingListReferenceDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                            OpenXmlNumberingListInfo* info)
      : LeafElementDestination(importer), info_(info) {}
  void ProcessElementOpen(XmlReader& reader) override {
    info_->AbstractNumberingListId = Importer()->ReadAttribute(reader, u"val");
  }

 private:
  OpenXmlNumberingListInfo* info_;
};

// Writes into the level held by the override, so a start override and the elements of w:lvl meet
// in one object. Nothing is needed on close: the level waits there until AddNumberingListInfos
// collects it.
class ListLevelOverrideLevelDestination : public NumberingLevelBaseDestination {
 public:
  ListLevelOverrideLevelDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                    OpenXmlListLevelOverride* levelOverride)
      : NumberingLevelBaseDestination(importer), override_(levelOverride) {}
  AbstractListLevel& Level() override { return override_->GetOverrideListLevel(); }
  // The index is that of the enclosing w:lvlOverride; the one on the inner w:lvl is not read.
  int32_t LevelIndex() const override { return override_->LevelIndex; }
  void ProcessElementOpen(XmlReader& reader) override {
    // Asking for the level here makes it even for a w:lvl without children, which then still
    // replaces the list's level.
    Level().GetListLevelProperties().SetTemplateCode(
        Importer()->GetWpSTIntegerValue(reader, u"tplc", 0, HexStyles()));
  }

 private:
  OpenXmlListLevelOverride* override_;
};

class ListLevelOverrideDestination : public ElementDestination {
 public:
  ListLevelOverrideDestination(RichTextDestinationAndXmlBasedImporter* importer,
                               OpenXmlNumberingListInfo* info)
      : ElementDestination(importer),
        info_(info),
        override_(importer->AddToGarbageCollector(
            std::make_unique<OpenXmlListLevelOverride>(importer->DocumentModel()))) {}
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{
        {"lvl",
         [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
           auto& owner = *static_cast<ListLevelOverrideDestination*>(importer.PeekDestination());
           owner.overrideRead_ = true;
           return new ListLevelOverrideLevelDestination(&importer, owner.override_);
         }},
        {"startOverride",
         [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader& reader) -> Destination* {
           auto& owner = *static_cast<ListLevelOverrideDestination*>(importer.PeekDestination());
           owner.overrideRead_ = true;
           // One attribute is all there is to read, so the handler does it itself and returns no
           // destination.
           owner.override_->SetNewStart(importer.GetWpSTIntegerValue(reader, u"val", 0));
           return nullptr;
         }},
    };
    return table;
  }
  void ProcessElementOpen(XmlReader& reader) override {
    override_->LevelIndex = Importer()->GetWpSTIntegerValue(reader, u"ilvl");
  }
  void ProcessElementClose(XmlReader&) override {
    // An override with neither child, or with an index outside 0 to 8, is not recorded.
    // AddNumberingListInfos relies on this when it indexes the nine levels without a test.
    if (override_->LevelIndex >= 0 && override_->LevelIndex <= 8 && overrideRead_)
      info_->LevelOverrides.push_back(override_);
  }

 private:
  OpenXmlNumberingListInfo* info_;
  // Owned by the importer's garbage list, because the w:num record still points to it after this
  // destination is gone.
  OpenXmlListLevelOverride* override_;
  bool overrideRead_ = false;
};

const ElementHandlerTable& NumberingListDestination::HandlerTable() const {
  static const ElementHandlerTable table{
      {"abstractNumId",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new AbstractNumberingListReferenceDestination(&importer,
                                                              &ListOnTop(importer).ListInfo());
       }},
      {"lvlOverride",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new ListLevelOverrideDestination(&importer, &ListOnTop(importer).ListInfo());
       }},
  };
  return table;
}

}  // namespace numbering_destinations

namespace numd = numbering_destinations;

const ElementHandlerTable& NumberingsDestination::HandlerTable() const {
  // Abstract lists enter the model as they close, while a w:num only leaves a record. Matching
  // waits for AddNumberingListInfos, so the two kinds may come in any order within the part.
  static const ElementHandlerTable table{
      {"abstractNum", NewDestination<numd::AbstractNumberingListDestination>},
      {"num", NewDestination<numd::NumberingListDestination>},
  };
  return table;
}

// The passes.

void AddNumberingListInfos(WordProcessingMLBaseImporter& importer) {
  // Has to run before the importer's garbage list is emptied, since the override pointers of the
  // records lead into it.
  wp::DocumentModel* model = importer.DocumentModel();
  OpenXmlNumberingListInfoCollection& lists = importer.ListInfos();
  for (const auto& info : lists.Items()) {
    const OpenXmlAbstractNumberingInfo* abstract =
        importer.AbstractListInfos().FindById(info->AbstractNumberingListId);
    // The record is passed over without a list index, so paragraphs and styles that name its id
    // find no list.
    if (!abstract) continue;
    auto list = std::make_unique<NumberingList>(model, 9, abstract->AbstractNumberingIndex);
    for (OpenXmlListLevelOverride* levelOverride : info->LevelOverrides) {
      AbstractListLevel& level = *list->Levels().GetItem(levelOverride->LevelIndex);
      // An override with a level of its own replaces the list's level. With just a new start, the
      // call has already changed the level in place and gives null.
      if (std::unique_ptr<AbstractListLevel> own = levelOverride->GetOverrideListLevelCore(level))
        list->SetLevel(levelOverride->LevelIndex, std::move(own));
    }
    // The count before the list is added is the index it will get: the fifth list has index 4.
    // Nothing may add a list between these two statements.
    lists.SetListIndex(*info, model->NumberingLists().Count());
    model->AddNumberingListUsingHistory(std::move(list));
  }
}

void ApplyParagraphStyleNumberingInfos(WordProcessingMLBaseImporter& importer) {
  wp::DocumentModel* model = importer.DocumentModel();
  for (const auto& info : importer.ParagraphStyleInfos().Items()) {
    // A negative index means that the model has no style for this record.
    if (info->StyleIndex < 0) continue;
    ParagraphStyle* style = model->ParagraphStyles().GetItem(info->StyleIndex);
    // A negative id means that the style names no list, and only its level index is set. A style
    // that names an unknown list is left as it was, its level index included.
    if (info->NumberingId >= 0) {
      const OpenXmlNumberingListInfo* list = importer.ListInfos().FindById(info->NumberingId);
      if (!list) continue;
      style->SetNumberingListIndex(list->ListIndex);
    }
    style->SetNumberingListLevelIndex(info->ListLevelIndex);
  }
}

void LinkNumberingStyleInfos(WordProcessingMLBaseImporter& importer) {
  wp::DocumentModel* model = importer.DocumentModel();
  for (const auto& info : importer.NumberingStyleInfos().Items()) {
    // Finds a list only after AddNumberingListInfos has filled the id map, so this pass has to
    // come later.
    const OpenXmlNumberingListInfo* list = importer.ListInfos().FindById(info->NumberingId);
    if (!list || info->StyleIndex < 0) continue;
    model->NumberingListStyles().GetItem(info->StyleIndex)->SetNumberingListIndex(list->ListIndex);
    // The link runs both ways: the style has its list, and the abstract list behind that list is
    // told which style it defines.
    model->NumberingLists()
        .GetItem(list->ListIndex)
        ->GetAbstractNumberingList()
        ->SetStyleLinkIndex(info->StyleIndex);
  }
}

}  // namespace qv::wp
