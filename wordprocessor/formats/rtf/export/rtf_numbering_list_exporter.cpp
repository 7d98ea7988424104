// The list table and list-override table entries, and the level text of a display format.
#include "wordprocessor/formats/rtf/export/rtf_numbering_list_exporter.h"

#include <unordered_map>
#include <unordered_set>

#include "wordprocessor/formats/rtf/common/rtf_numbering_formats.h"
#include "wordprocessor/formats/rtf/export/rtf_builder.h"
#include "wordprocessor/formats/rtf/export/rtf_content_exporter.h"
#include "wordprocessor/formats/rtf/export/rtf_export_helper.h"
#include "wordprocessor/formats/rtf/export/rtf_properties_exporter.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

// "\'hh" with lower-case digits (more digits for a value above 255).
core::String HexEscape(int32_t value) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  core::String digits;
  auto v = static_cast<uint32_t>(value);
  // The loop body runs before the test, so 0 still yields a digit and becomes 00 after padding. 37
  // gives \'25, and 300 gives three digits, \'12c.
  do {
    digits.insert(digits.begin(), kDigits[v & 0xF]);
    v >>= 4;
  } while (v != 0);
  if (digits.size() < 2) digits.insert(digits.begin(), u'0');
  return u"\\'" + digits;
}

int32_t DecimalDigits(int32_t value) {
  int32_t digits = 1;
  // Widened to 64 bits before the sign is turned, because the smallest 32-bit value has no
  // positive counterpart in 32 bits.
  for (int64_t v = value < 0 ? -int64_t{value} : value; v >= 10; v /= 10) ++digits;
  return digits;
}

}  // namespace

// The exporter works in a builder of its own, so list entries can be put together without touching
// the document body. It keeps a reference to the content exporter, which must outlive it.
RtfNumberingListExporter::RtfNumberingListExporter(RtfContentExporter& exporter)
    : exporter_(exporter), builder_(RtfContentExporter::CreateRtfBuilder(exporter.Options())) {
  // Both property exporters are bound to this same builder, so what they write lands inside the
  // level group that is open at that moment. They can only be made once the builder exists.
  characters_ = std::make_unique<RtfCharacterPropertiesExporter>(
      exporter.DocumentModel(), exporter.Options(), *builder_, exporter.ExportHelperPtr());
  paragraphs_ = std::make_unique<RtfParagraphPropertiesExporter>(
      exporter.DocumentModel(), *builder_, exporter.ExportHelperPtr());
}

// Defined here and not in the header, where the types behind the unique_ptr members are only
// declared and could not be destroyed.
RtfNumberingListExporter::~RtfNumberingListExporter() = default;

// The three steps share the builder, which is cleared before each entry, and leave their finished
// strings in the export helper. A range reaching outside the collection is cut to it: start -1
// with count 3 exports lists 0 and 1.
void RtfNumberingListExporter::Export(const NumberingListCollection& lists, int32_t startIndex,
                                      int32_t count) {
  if (lists.Count() == 0) return;
  const int32_t end = std::min(lists.Count(), startIndex + count);
  std::vector<AbstractNumberingList*> abstractLists;
  std::unordered_set<const AbstractNumberingList*> seen;
  for (int32_t i = std::max(0, startIndex); i < end; ++i) {
    AbstractNumberingList* abstract = lists.GetItem(i)->GetAbstractNumberingList();
    // The set only answers whether a definition was met before; the vector keeps the order of
    // first use, which the set would lose.
    if (abstract && seen.insert(abstract).second) abstractLists.push_back(abstract);
  }
  ExportNumberingListTable(abstractLists);
  // Has to run before the override table: it fills instanceDefinitionIds_, from which each
  // override takes the id it names. In the other order the restarted lists would still point to
  // the shared definition.
  ExportInstanceDefinitions(lists, startIndex, count);
  ExportListOverrideTable(lists, startIndex, count);
}

// A list that restarts a level gets a definition of its own, its levels as the list shows
// them: LibreOffice reads no start from an override, and both it and Word then count the
// list on its own, from its start, as the model does from the restart on. Not so when
// paragraphs of another list over the same definition follow it (LibreOffice gives the
// first item of a list starting at a value a list of its own, the next items the plain
// one): they continue its numbers, which only the shared definition keeps.
void RtfNumberingListExporter::ExportInstanceDefinitions(const NumberingListCollection& lists,
                                                         int32_t startIndex, int32_t count) {
  const int32_t end = std::min(lists.Count(), startIndex + count);
  std::unordered_set<const NumberingList*> restarting;
  for (int32_t i = std::max(0, startIndex); i < end; ++i)
    if (RestartsALevel(*lists.GetItem(i))) restarting.insert(lists.GetItem(i));
  if (restarting.empty()) return;
  for (const NumberingList* list : ListsContinuedByOthers(lists, restarting))
    restarting.erase(list);

  // Ids are gathered from all abstract lists of the model, not just those of the range, so a new
  // id cannot coincide with one of them. With 1, 2 and 4 taken, the new definitions get 3 and then
  // 5.
  std::unordered_set<int32_t> usedIds;
  const AbstractNumberingListCollection& abstracts =
      exporter_.DocumentModel()->AbstractNumberingLists();
  for (int32_t i = 0; i < abstracts.Count(); ++i) usedIds.insert(abstracts.GetItem(i)->GetId());
  int32_t nextId = 1;
  for (int32_t i = std::max(0, startIndex); i < end; ++i) {
    NumberingList& list = *lists.GetItem(i);
    AbstractNumberingList* abstract = list.GetAbstractNumberingList();
    // Lists without a definition are passed over, as are those whose definition has the id -2, for
    // which ExportAbstractNumberingList writes no entry either.
    if (!abstract || abstract->Id() == -2 || restarting.count(&list) == 0) continue;
    while (usedIds.count(nextId) != 0) ++nextId;
    usedIds.insert(nextId);
    instanceDefinitionIds_[&list] = nextId;
    builder_->Clear();
    ExportInstanceDefinition(list, *abstract, nextId);
  }
}

// The restarting lists after whose first paragraph in the main story a paragraph of another
// list over the same definition comes.
std::vector<const NumberingList*> RtfNumberingListExporter::ListsContinuedByOthers(
    const NumberingListCollection& lists,
    const std::unordered_set<const NumberingList*>& restarting) {
  // May name a list more than once, which does no harm as the caller only erases by it.
  std::vector<const NumberingList*> continued;
  // Per definition, the restarting lists met and not yet continued by another.
  std::unordered_map<const AbstractNumberingList*, std::vector<const NumberingList*>> open;
  const SimpleParagraphCollection& paragraphs =
      exporter_.DocumentModel()->MainPieceTable()->Paragraphs();
  for (int32_t p = 0; p < paragraphs.Count(); ++p) {
    const int32_t index = paragraphs.GetItem(p)->GetNumberingListIndex();
    // Paragraphs whose index names no list of the collection neither continue a list nor interrupt
    // one.
    if (index < 0 || index >= lists.Count()) continue;
    const NumberingList* list = lists.GetItem(index);
    std::vector<const NumberingList*>& met = open[list->GetAbstractNumberingList()];
    bool known = false;
    for (const NumberingList* earlier : met) {
      if (earlier == list)
        known = true;
      else
        continued.push_back(earlier);
    }
    // After each paragraph only its own list can remain open. With A and B both restarting over
    // one definition and paragraphs A, A, B, the second A keeps A open and B then marks A as
    // continued. B stays open, and keeps its own definition unless another list follows.
    met.clear();
    if (known || restarting.count(list) != 0) met.push_back(list);
  }
  return continued;
}

// One level with an overridden start is enough, whatever its depth.
bool RtfNumberingListExporter::RestartsALevel(const NumberingList& list) {
  const ListLevelCollection& levels = list.Levels();
  for (int32_t i = 0; i < levels.Count(); ++i)
    if (levels.GetItem(i)->OverrideStart()) return true;
  return false;
}

// Expects a cleared builder and a new id. The entry has the shape of a shared definition's, but
// its formatting and its starts may come from different level objects.
void RtfNumberingListExporter::ExportInstanceDefinition(NumberingList& list,
                                                        AbstractNumberingList& abstract,
                                                        int32_t id) {
  RtfBuilder& b = *builder_;
  // The list's levels decide how many are written; a level beyond the end of the shared definition
  // is taken from the list itself.
  const ListLevelCollection& own = list.Levels();
  const ListLevelCollection& shared = abstract.Levels();
  // The list's own override levels, the definition's levels elsewhere.
  std::vector<AbstractListLevel*> levels;
  for (int32_t i = 0; i < own.Count(); ++i) {
    AbstractListLevel* level = own.GetItem(i);
    levels.push_back(
        dynamic_cast<OverrideListLevel*>(level) || i >= shared.Count() ? level : shared.GetItem(i));
  }
  b.OpenGroup();
  b.WriteCommand(u"\\list");
  b.WriteCommand(u"\\listtemplateid", -1);
  for (AbstractListLevel* level : levels) {
    if (level->GetListLevelProperties().TemplateCode() != 0) {
      b.WriteCommand(u"\\listhybrid");
      break;
    }
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    // The restart is read from the list's own level even where the formatting comes from the
    // definition. A shared level starting at 1 that the list restarts at 5 is written with
    // \levelstartat5.
    AbstractListLevel& level = *own.GetItem(static_cast<int32_t>(i));
    ExportListLevel(*levels[i], level.OverrideStart()
                                    ? level.NewStart()
                                    : levels[i]->GetListLevelProperties().Start());
  }
  b.OpenGroup();
  b.WriteCommand(u"\\listname");
  // The semicolon ends the name, so this group stands for an empty one.
  b.WriteTextDirect(u";");
  b.CloseGroup();
  b.WriteCommand(u"\\listid", id);
  b.CloseGroup();
  // Stored under the new id, the same one that the \listid of this list's override will carry.
  exporter_.ExportHelper().ListCollection().emplace(id, b.RtfContent().ToString());
}

// Clearing before each entry matters because an entry is stored as the builder's whole content;
// without it each one would repeat those before it.
void RtfNumberingListExporter::ExportNumberingListTable(
    const std::vector<AbstractNumberingList*>& abstractLists) {
  for (AbstractNumberingList* list : abstractLists) {
    builder_->Clear();
    ExportAbstractNumberingList(*list);
  }
}

void RtfNumberingListExporter::ExportListOverrideTable(const NumberingListCollection& lists,
                                                       int32_t startIndex, int32_t count) {
  const int32_t end = std::min(lists.Count(), startIndex + count);
  for (int32_t i = std::max(0, startIndex); i < end; ++i) {
    builder_->Clear();
    ExportListOverride(*lists.GetItem(i));
  }
}

// Relies on the caller for a cleared builder. The order inside the entry is the levels, the name,
// the id and last the tie to a list style.
void RtfNumberingListExporter::ExportAbstractNumberingList(AbstractNumberingList& list) {
  const int32_t id = list.Id();
  if (id == -2) return;
  RtfBuilder& b = *builder_;
  b.OpenGroup();
  b.WriteCommand(u"\\list");
  b.WriteCommand(u"\\listtemplateid", -1);
  const ListLevelCollection& levels = list.Levels();
  for (int32_t i = 0; i < levels.Count(); ++i) {
    // One level with a template code marks the whole list as hybrid, and the word is written once,
    // before the first level.
    if (levels.GetItem(i)->GetListLevelProperties().TemplateCode() != 0) {
      b.WriteCommand(u"\\listhybrid");
      break;
    }
  }
  ExportListLevels(levels);
  b.OpenGroup();
  b.WriteCommand(u"\\listname");
  b.WriteTextDirect(u";");
  b.CloseGroup();
  b.WriteCommand(u"\\listid", id);
  // A list that defines a style names it; otherwise one that refers to a style gives the id of the
  // definition behind that style. The link wins if both are there, and a reference that leads to
  // no list writes nothing.
  if (NumberingListStyle* style = list.StyleLink()) {
    b.OpenGroup();
    b.WriteCommand(u"\\*\\liststylename");
    // A name from an opened document may hold "}" or "\": it is escaped like style names.
    b.WriteText(style->StyleName());
    b.CloseGroup();
  } else if (NumberingListStyle* reference = list.NumberingStyleReference()) {
    if (NumberingList* referenced = reference->GetNumberingList())
      if (AbstractNumberingList* abstract = referenced->GetAbstractNumberingList())
        b.WriteCommand(u"\\liststyleid", abstract->Id());
  }
  b.CloseGroup();
  exporter_.ExportHelper().ListCollection().emplace(id, b.RtfContent().ToString());
}

void RtfNumberingListExporter::ExportListLevels(const ListLevelCollection& levels) {
  for (int32_t i = 0; i < levels.Count(); ++i) {
    AbstractListLevel& level = *levels.GetItem(i);
    ExportListLevel(level, level.GetListLevelProperties().Start());
  }
}

// Shared by definitions and overrides. The start is a parameter because a restarted list needs
// another one than the level's properties hold; the rest comes from the level.
void RtfNumberingListExporter::ExportListLevel(AbstractListLevel& level, int32_t start) {
  using O = RichTextUsedCharacterFormattingOption;
  wp::DocumentModel& model = *exporter_.DocumentModel();
  RtfBuilder& b = *builder_;
  const ListLevelProperties& properties = level.GetListLevelProperties();
  const DocumentModelUnitConverter& units = *model.GetUnitConverter();
  b.OpenGroup();
  b.WriteCommand(u"\\listlevel");
  // A negative index would be no valid \levelnfc, so it becomes 0, which RTF reads as Arabic
  // numerals.
  const int32_t format = std::max(0, RtfNumberingFormatsIndexOf(properties.Format()));
  b.WriteCommand(u"\\levelnfc", format);
  b.WriteCommand(u"\\levelnfcn", format);
  const auto alignment = static_cast<int32_t>(properties.Alignment());
  b.WriteCommand(u"\\leveljc", alignment);
  b.WriteCommand(u"\\leveljcn", alignment);
  const char16_t separator = properties.Separator();
  // What follows the number: 0 for a tab, 1 for a space, 2 for nothing. Other separators also end
  // as 2.
  b.WriteCommand(u"\\levelfollow", separator == u'\t' ? 0 : separator == u' ' ? 1 : 2);
  b.WriteCommand(u"\\levelstartat", start);
  if (properties.Legacy()) {
    b.WriteCommand(u"\\levelold");
    b.WriteCommand(u"\\levelspace", units.ModelUnitsToTwips(properties.LegacySpace()));
    b.WriteCommand(u"\\levelindent", units.ModelUnitsToTwips(properties.LegacyIndent()));
  }
  ExportListLevelText(properties.DisplayFormatString(), properties.TemplateCode());
  b.WriteCommand(u"\\levellegal", properties.ConvertPreviousLevelNumberingToDecimal() ? 1 : 0);
  b.WriteCommand(u"\\levelnorestart", properties.SuppressRestart() ? 1 : 0);

  CharacterProperties& own = level.GetCharacterProperties();
  MergedCharacterProperties characters(own);
  characters.Merge(model.DefaultCharacterProperties());
  // Done after the merge, so that a font size or name taken from the document defaults is not
  // marked as the level's own.
  characters.Options().SetValue(O::UseDoubleFontSize, own.UseDoubleFontSize());
  characters.Options().SetValue(O::UseFontName, own.UseFontName());
  characters_->ExportCharacterProperties(characters, true, true, true);

  if (auto* full = dynamic_cast<ListLevel*>(&level)) {
    const int32_t styleIndex = full->ParagraphStyleIndex();
    ParagraphStyleCollection& styles = model.ParagraphStyles();
    // A level may be tied to no paragraph style, or hold an index outside the collection. The
    // style number is then looked up by name among the numbers of this export, and a style without
    // one writes no \s.
    if (styleIndex >= 0 && styleIndex < styles.Count()) {
      const auto& numbers = exporter_.ExportHelper().ParagraphStylesCollectionIndex();
      if (auto it = numbers.find(styles.GetItem(styleIndex)->StyleName()); it != numbers.end())
        b.WriteCommand(u"\\s", it->second);
    }
  }
  MergedParagraphProperties paragraph(level.GetParagraphProperties());
  paragraph.Merge(model.DefaultParagraphProperties());
  paragraphs_->WriteParagraphIndents(paragraph.Info());
  b.CloseGroup();
}

// Works in two passes: braces are doubled first, then the text is read from left to right. For
// "%0:s.%1:s" the text is \'00.\'01, the length 3 and the positions \'01\'03.
RtfLevelText RtfNumberingListExporter::BuildLevelText(core::StringView displayFormat) {
  core::String format;
  format.reserve(displayFormat.size());
  for (char16_t c : displayFormat) {
    format += c;
    // A doubled brace meets the pair test below, which turns it into one escaped character: a
    // single "{" gives \'7b and counts as 1. A raw brace would open or close an RTF group.
    if (c == u'{' || c == u'}') format += c;
  }
  RtfLevelText result;
  const size_t n = format.size();
  size_t i = 0;
  while (i < n) {
    const char16_t c = format[i];
    const char16_t next = i + 1 < n ? format[i + 1] : 0;
    if ((c == u'%' || c == u'{' || c == u'}') && next == c) {
      result.Text += HexEscape(c);
      ++result.TextLength;
      i += 2;
      continue;
    }
    // A raw backslash would start a control word. The escape \'5c takes four characters in the
    // file but counts as one in the length.
    if (c == u'\\') {
      result.Text += HexEscape(c);
      ++result.TextLength;
      ++i;
      continue;
    }
    if (c != u'%') {
      result.Text += c;
      ++result.TextLength;
      ++i;
      continue;
    }
    // The placeholder ends at the first "s" or ":" after the percent sign, and its number starts
    // at the first digit before that.
    size_t delimiter = i + 1;
    while (delimiter < n && format[delimiter] != u's' && format[delimiter] != u':') ++delimiter;
    size_t digits = i + 1;
    while (digits < delimiter && (format[digits] < u'0' || format[digits] > u'9')) ++digits;
    int64_t level = 0;
    bool valid = delimiter < n && digits < delimiter;
    for (size_t d = digits; valid && d < delimiter; ++d) {
      // The size is tested before the next digit is added, so the value cannot pass 2559 and stays
      // far from overflow, however long the run of digits.
      if (format[d] < u'0' || format[d] > u'9' || level > 255)
        valid = false;
      else
        level = level * 10 + (format[d] - u'0');
    }
    if (!valid) {
      // A "%" that starts no placeholder is kept as a percent sign rather than failing the
      // whole export.
      result.Text += HexEscape(u'%');
      ++result.TextLength;
      // Only the percent sign is consumed; the characters after it are read again as ordinary
      // text.
      ++i;
      continue;
    }
    const auto value = static_cast<int32_t>(level);
    result.Text += HexEscape(value);
    result.TextLength += DecimalDigits(value);
    // Positions count from 1, so the length is taken after the placeholder has been added: one at
    // the very start gets \'01.
    result.Number += HexEscape(result.TextLength);
    i = delimiter + 1;
    // With ":" as the delimiter the "s" behind it is skipped too. At the end of the text this may
    // step past it, which the loop condition allows for.
    if (format[delimiter] == u':') ++i;
  }
  return result;
}

void RtfNumberingListExporter::ExportListLevelText(const core::String& displayFormat,
                                                   int32_t templateCode) {
  RtfBuilder& b = *builder_;
  const RtfLevelText text = BuildLevelText(displayFormat);
  b.OpenGroup();
  b.WriteCommand(u"\\leveltext");
  if (templateCode != 0) b.WriteCommand(u"\\leveltemplateid", templateCode);
  // Level text opens with its length as one escaped character: "%0:s." is written as \'02\'00.;
  // and its \levelnumbers as \'01;. An empty format still writes the length \'00 and the closing
  // semicolon.
  b.WriteTextDirect(HexEscape(text.TextLength));
  b.WriteTextDirect(text.Text, true);
  b.WriteTextDirect(u";");
  b.CloseGroup();
  b.OpenGroup();
  b.WriteCommand(u"\\levelnumbers");
  b.WriteTextDirect(text.Number + u";");
  b.CloseGroup();
}

// An override counts if the list has a level object of its own there or merely a new start.
void RtfNumberingListExporter::ExportListOverride(NumberingList& list) {
  RtfBuilder& b = *builder_;
  const ListLevelCollection& levels = list.Levels();
  auto isOverride = [](AbstractListLevel* level) {
    return dynamic_cast<OverrideListLevel*>(level) != nullptr || level->OverrideStart();
  };
  // Readers take the \lfolevel groups in level order: one group for the first level alone,
  // else a group for every level, an empty one where the level follows the definition.
  int32_t last = -1;
  for (int32_t i = 0; i < levels.Count(); ++i)
    if (isOverride(levels.GetItem(i))) last = i;
  // In a list of nine levels, no override gives 0 groups, one on the first level alone gives 1,
  // and one on the third gives 9. \listoverridecount must carry the number of groups that follow.
  const int32_t groups = last < 0 ? 0 : last == 0 ? 1 : levels.Count();
  b.OpenGroup();
  b.WriteCommand(u"\\listoverride");
  AbstractNumberingList* abstract = list.GetAbstractNumberingList();
  // A list with its own definition points to that; otherwise the shared one is named, or 0 where
  // there is none.
  auto own = instanceDefinitionIds_.find(&list);
  b.WriteCommand(u"\\listid", own != instanceDefinitionIds_.end() ? own->second
                              : abstract                          ? abstract->Id()
                                                                  : 0);
  b.WriteCommand(u"\\listoverridecount", groups);
  ExportListOverrideId(list);
  for (int32_t i = 0; i < groups; ++i) {
    AbstractListLevel* level = levels.GetItem(i);
    b.OpenGroup();
    b.WriteCommand(u"\\lfolevel");
    if (isOverride(level)) {
      if (level->OverrideStart()) b.WriteCommand(u"\\listoverridestartat");
      if (dynamic_cast<OverrideListLevel*>(level)) {
        b.WriteCommand(u"\\listoverrideformat");
        ExportListLevel(*level, level->GetListLevelProperties().Start());
      } else {
        // A level that only restarts needs no \listlevel group, just its new start.
        b.WriteCommand(u"\\levelstartat", level->NewStart());
      }
    }
    b.CloseGroup();
  }
  b.CloseGroup();
  // Appended in list order, since overrides are told apart by their \ls number and not by the key
  // of a definition.
  exporter_.ExportHelper().ListOverrideCollection().push_back(b.RtfContent().ToString());
}

// The number by which paragraphs refer to this override, so it has to match the \ls they carry.
void RtfNumberingListExporter::ExportListOverrideId(NumberingList& list) {
  builder_->WriteCommand(u"\\ls", list.Id());
}

}  // namespace qv::wp
