// The content writer's style sheet, numbering definitions and document settings.
#include <algorithm>

#include "core/variant.h"
#include "platform/storage/xml_stream_writer.h"
#include "platform/storage/xml_values.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/export/wordprocessingml_exporter.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"

namespace qv::wp {

namespace wordprocessingml_styles {

// Finds a style's position by comparing pointers, not names, and gives -1 for a null style or one
// outside the collection. Callers turn the position into a style id, so -1 means that the
// reference is left out.
template <typename Collection>
int32_t IndexIn(const Collection& styles, const StyleBase* style) {
  if (!style) return -1;
  for (int32_t i = 0; i < styles.Count(); ++i)
    if (styles.GetItem(i) == style) return i;
  return -1;
}

// The model's display format ("%0:s" for the first level's number, "%%" for a percent sign)
// with "%1" to "%9" in place of the level placeholders.
core::String LevelText(core::StringView format) {
  core::String result;
  result.reserve(format.size());
  for (size_t i = 0; i < format.size(); ++i) {
    const char16_t c = format[i];
    // An ordinary character, or a percent sign at the very end with nothing after it, is copied as
    // it is.
    if (c != u'%' || i + 1 >= format.size()) {
      result += c;
      continue;
    }
    // An escaped percent sign shrinks to one character. The extra step over the second sign keeps
    // it from being read as the start of a placeholder.
    if (format[i + 1] == u'%') {
      result += u'%';
      ++i;
      continue;
    }
    // From here j runs ahead over the placeholder while i stays on its percent sign, so that the
    // whole span can still be copied if it proves not to be a level.
    size_t j = i + 1;
    int32_t number = 0;
    bool digits = false;
    // The bound on number ends the scan after at most three significant digits, so a long digit
    // string cannot overflow the integer.
    while (j < format.size() && format[j] >= u'0' && format[j] <= u'9' && number < 100) {
      number = number * 10 + (format[j] - u'0');
      digits = true;
      ++j;
    }
    if (digits && j < format.size() && format[j] == u':') ++j;
    if (j < format.size() && (format[j] == u's' || format[j] == u'd')) ++j;
    // Level numbers run from 0 to 8. Anything else, such as "%s" or "%12:s", is copied unchanged,
    // including the part that j has passed.
    if (!digits || number > 8) {
      result += format.substr(i, j - i);
    } else {
      result += u'%';
      // Model levels count from 0 and the written ones from 1: "%0:s.%1:s" becomes "%1.%2".
      result += static_cast<char16_t>(u'1' + number);
    }
    // Leaves i on the last consumed character, because the loop's own increment moves past it. For
    // "%0:s" at position 0, j is 4 and i becomes 3.
    i = j - 1;
  }
  return result;
}

}  // namespace wordprocessingml_styles

// Opens the style element and leaves it open: the caller adds the remaining children and closes
// it. The name is written first because the format expects it ahead of basedOn, next and the rest.
void WordProcessingMLBaseExporter::WriteStyleBegin(const StyleBase& style, std::string_view type,
                                                   std::string_view, int32_t index,
                                                   bool canBeDefault) {
  StartWElement("style");
  WriteWAttributeAscii("type", type);
  const char kind = type == "paragraph"   ? 'P'
                    : type == "character" ? 'C'
                    : type == "table"     ? 'T'
                                          : 'N';
  // The id is built from a kind letter and the collection index, not from the style's name.
  // References elsewhere call StyleId with the same letter and index, so the two must stay in
  // step.
  WriteWAttributeAscii("styleId", StyleId(kind, index));
  // The first style of a collection is its default; numbering styles pass false and so are not
  // marked.
  if (canBeDefault && index == 0) WriteWAttributeAscii("default", "1");
  WriteStyleName(style.StyleName());
}

// Writes the document defaults first and then the four style collections. Index order matters
// little to a reader, since styles refer to each other by id, but the defaults have to come before
// the styles in this part.
void WordProcessingMLBaseExporter::WriteStyles() {
  wp::DocumentModel& model = *DocumentModel();
  StartWElement("styles");
  StartWElement("docDefaults");
  StartWElement("rPrDefault");
  StartWElement("rPr");
  WriteRunPropertiesContent(model.DefaultCharacterProperties(), 0);
  EndElement();
  EndElement();
  StartWElement("pPrDefault");
  StartWElement("pPr");
  ParagraphPropertiesItems items;
  items.SkipEmptyBorders = true;
  WriteParagraphPropertiesContent(model.DefaultParagraphProperties(), items);
  EndElement();
  EndElement();
  EndElement();
  for (int32_t i = 0; i < model.ParagraphStyles().Count(); ++i) WriteParagraphStyle(i);
  for (int32_t i = 0; i < model.CharacterStyles().Count(); ++i) WriteCharacterStyle(i);
  for (int32_t i = 0; i < model.TableStyles().Count(); ++i) WriteTableStyle(i);
  for (int32_t i = 0; i < model.NumberingListStyles().Count(); ++i) WriteNumberingListStyle(i);
  EndElement();
}

void WordProcessingMLBaseExporter::WriteParagraphStyle(int32_t index) {
  using wordprocessingml_styles::IndexIn;
  wp::DocumentModel& model = *DocumentModel();
  auto& style = *static_cast<ParagraphStyle*>(model.ParagraphStyles().GetItem(index));
  // A deleted style is skipped but keeps its place in the collection, so the ids of the styles
  // after it do not shift.
  if (style.Deleted()) return;
  WriteStyleBegin(style, "paragraph", "P", index, true);
  // The format fixes the order of a style's children: basedOn, next, link, autoRedefine, hidden,
  // semiHidden, qFormat, then the paragraph and run properties. New elements have to be slotted
  // into that order.
  const int32_t parent = IndexIn(model.ParagraphStyles(), style.Parent());
  if (parent >= 0) WriteValueElementAscii("basedOn", StyleId('P', parent));
  const int32_t next = IndexIn(model.ParagraphStyles(), style.NextParagraphStyle());
  if (next >= 0) WriteValueElementAscii("next", StyleId('P', next));
  // The link crosses collections, so the character style's index is looked up there and gets the
  // letter C. WriteCharacterStyle writes the opposite direction with P.
  const int32_t link =
      style.HasLinkedStyle() ? IndexIn(model.CharacterStyles(), style.GetLinkedStyle()) : -1;
  if (link >= 0) WriteValueElementAscii("link", StyleId('C', link));
  if (style.AutoUpdate()) WriteValueElementAscii("autoRedefine", "1");
  if (style.Hidden()) WriteWEmptyElement("hidden");
  if (style.Semihidden()) WriteWEmptyElement("semiHidden");
  if (style.Primary()) WriteWEmptyElement("qFormat");
  StartWElement("pPr");
  ParagraphPropertiesItems items;
  const int32_t ownList = style.GetOwnNumberingListIndex();
  const int32_t effectiveList = style.GetNumberingListIndex();
  // The effective index is tested as well as the style's own. With an own index of -1 and an
  // effective index of 3 the callback is still set, and it passes on the own value -1, not 3.
  if (ownList >= 0 || ownList == -2 || effectiveList >= 0 || effectiveList == -2)
    items.Numbering = [&] { WriteStyleNumbering(ownList, style.GetOwnListLevelIndex()); };
  // Owns the tab list, while items holds just a bare pointer to it, so it must live until the
  // paragraph properties are written.
  const std::unique_ptr<TabFormattingInfo> tabs = style.Tabs().GetTabs();
  items.Tabs = tabs.get();
  WriteParagraphPropertiesContent(style.GetParagraphProperties(), items);
  EndElement();
  WriteRunProperties(style.GetCharacterProperties(), 0);
  EndElement();
}

void WordProcessingMLBaseExporter::WriteCharacterStyle(int32_t index) {
  using wordprocessingml_styles::IndexIn;
  wp::DocumentModel& model = *DocumentModel();
  auto& style = *static_cast<CharacterStyle*>(model.CharacterStyles().GetItem(index));
  // As with paragraph styles, skipping leaves a gap in the ids instead of renumbering the styles
  // that follow.
  if (style.Deleted()) return;
  WriteStyleBegin(style, "character", "C", index, true);
  const int32_t parent = IndexIn(model.CharacterStyles(), style.Parent());
  if (parent >= 0) WriteValueElementAscii("basedOn", StyleId('C', parent));
  // Looks the partner up among the paragraph styles, hence the letter P in the id below.
  const int32_t link =
      style.GetHasLinkedStyle() ? IndexIn(model.ParagraphStyles(), style.GetLinkedStyle()) : -1;
  if (link >= 0) WriteValueElementAscii("link", StyleId('P', link));
  if (style.Hidden()) WriteWEmptyElement("hidden");
  if (style.Semihidden()) WriteWEmptyElement("semiHidden");
  if (style.Primary()) WriteWEmptyElement("qFormat");
  WriteRunProperties(style.GetCharacterProperties(), 0);
  EndElement();
}

void WordProcessingMLBaseExporter::WriteTableStyle(int32_t index) {
  using wordprocessingml_styles::IndexIn;
  wp::DocumentModel& model = *DocumentModel();
  TableStyle& style = *model.TableStyles().GetItem(index);
  if (style.Deleted()) return;
  WriteStyleBegin(style, "table", "T", index, true);
  const int32_t parent = IndexIn(model.TableStyles(), style.Parent());
  if (parent >= 0) WriteValueElementAscii("basedOn", StyleId('T', parent));
  if (style.Hidden()) WriteWEmptyElement("hidden");
  if (style.Semihidden()) WriteWEmptyElement("semiHidden");
  if (style.Primary()) WriteWEmptyElement("qFormat");
  // Shared by the style itself and its conditional parts. Both kinds of properties are written
  // just when they hold something, so a conditional part does not gain empty pPr or rPr elements.
  auto paragraphAndRun = [&](ParagraphProperties& paragraph, TabProperties& tabProperties,
                             CharacterProperties& character) {
    const std::unique_ptr<TabFormattingInfo> tabs = tabProperties.GetTabs();
    // Tabs live outside the paragraph properties, so a style that sets nothing but tabs needs the
    // second test to get its pPr.
    if (ParagraphPropertiesSetAnything(paragraph) || (tabs && tabs->Count() > 0)) {
      StartWElement("pPr");
      ParagraphPropertiesItems items;
      items.Tabs = tabs.get();
      WriteParagraphPropertiesContent(paragraph, items);
      EndElement();
    }
    // The options value is the mask of character properties that are set; zero means there is
    // nothing to write.
    if (character.Info().Options().Value != 0) WriteRunProperties(character, 0);
  };
  paragraphAndRun(style.GetParagraphProperties(), style.Tabs(), style.GetCharacterProperties());
  StartWElement("tblPr");
  // The flag leaves the table layout out of the style's own properties. The row call below
  // likewise omits the widths before and after, and the cell call omits the borders.
  WriteTableProperties(style.GetTableProperties(), false);
  EndElement();
  WriteTableRowProperties(style.GetTableRowProperties(), true);
  WriteTableCellProperties(style.GetTableCellProperties(), false, 1, false);
  if (style.HasConditionalStyleProperties()) {
    // Walks the enumeration by number up to and including WholeTable, so an enumerator placed
    // after WholeTable would not be exported.
    for (int t = 0; t <= static_cast<int>(ConditionalTableStyleFormattingType::WholeTable); ++t) {
      const auto type = static_cast<ConditionalTableStyleFormattingType>(t);
      TableConditionalStyle* conditional = style.ConditionalStyleProperties().GetItem(type);
      // A condition the style does not define has no entry and gets no tblStylePr.
      if (!conditional) continue;
      StartWElement("tblStylePr");
      WriteWAttribute("type", ValueForm(ConditionalTableStyleTypeTable().WriterValue(type)));
      // Same order as for the style itself: paragraph, run, table, row, cell. The closing
      // EndElement ends tblStylePr; the style element stays open for the next condition.
      paragraphAndRun(conditional->GetParagraphProperties(), conditional->Tabs(),
                      conditional->GetCharacterProperties());
      StartWElement("tblPr");
      WriteTableProperties(conditional->GetTableProperties(), true);
      EndElement();
      WriteTableRowProperties(conditional->GetTableRowProperties(), false);
      WriteTableCellProperties(conditional->GetTableCellProperties(), true, 1, false);
      EndElement();
    }
  }
  EndElement();
}

void WordProcessingMLBaseExporter::WriteNumberingListStyle(int32_t index) {
  NumberingListStyle& style = *DocumentModel()->NumberingListStyles().GetItem(index);
  if (style.Deleted()) return;
  // Passes false for the default mark, so even the numbering style at index 0 is written without
  // it.
  WriteStyleBegin(style, "numbering", "N", index, false);
  if (style.Hidden()) WriteWEmptyElement("hidden");
  if (style.Semihidden()) WriteWEmptyElement("semiHidden");
  if (style.Primary()) WriteWEmptyElement("qFormat");
  if (style.NumberingListIndex() >= 0) {
    StartWElement("pPr");
    StartWElement("numPr");
    // List ids are the list index plus one, as in WriteNumbering: index 0 is written as 1. The
    // value 0 is unavailable because in this format it means no numbering.
    WriteIntValueElement("numId", style.NumberingListIndex() + 1);
    EndElement();
    EndElement();
  }
  EndElement();
}

// Writes the abstract definitions first and then the lists that refer to them, the order the
// format requires. Abstract ids are plain indexes from 0, while list ids start at 1.
void WordProcessingMLBaseExporter::WriteNumbering() {
  wp::DocumentModel& model = *DocumentModel();
  StartWElement("numbering");
  const AbstractNumberingListCollection& abstracts = model.AbstractNumberingLists();
  for (int32_t i = 0; i < abstracts.Count(); ++i) {
    AbstractNumberingList& list = *abstracts.GetItem(i);
    StartWElement("abstractNum");
    WriteWAttribute("abstractNumId", static_cast<int64_t>(i));
    WriteValueElementAscii("nsid", Hex8(static_cast<uint32_t>(list.Id())));
    WriteValueElement(
        "multiLevelType",
        ValueForm(NumberingTypeTable().WriterValue(NumberingListHelper::GetListType(list))));
    // A list that defines a numbering style writes styleLink and its levels. One that merely
    // refers to such a style writes numStyleLink and no levels, since they come from the style's
    // own list. If both indexes are set, the first wins.
    if (list.StyleLinkIndex() >= 0) {
      WriteValueElementAscii("tmpl", Hex8(static_cast<uint32_t>(list.TemplateCode())));
      WriteValueElementAscii("styleLink", StyleId('N', list.StyleLinkIndex()));
    } else if (list.NumberingStyleReferenceIndex() >= 0) {
      WriteValueElementAscii("tmpl", Hex8(static_cast<uint32_t>(list.TemplateCode())));
      WriteValueElementAscii("numStyleLink", StyleId('N', list.NumberingStyleReferenceIndex()));
    }
    // The levels the list defines: a definition that stops after its first level stays so.
    if (list.StyleLinkIndex() >= 0 || list.NumberingStyleReferenceIndex() < 0)
      for (int32_t l = 0; l < std::min(list.OwnLevels().Count(), list.OwnDefinedLevelCount()); ++l)
        WriteLevel(*list.OwnLevels().GetItem(l), l, true);
    EndElement();
  }
  const NumberingListCollection& lists = model.NumberingLists();
  for (int32_t i = 0; i < lists.Count(); ++i) {
    NumberingList& list = *lists.GetItem(i);
    StartWElement("num");
    WriteWAttribute("numId", static_cast<int64_t>(i + 1));
    // The abstract list's index goes out without adding one, because it has to equal the
    // abstractNumId written above.
    WriteIntValueElement("abstractNumId", list.AbstractNumberingListIndex());
    for (int32_t l = 0; l < list.OwnLevels().Count(); ++l) {
      AbstractListLevel& level = *list.OwnLevels().GetItem(l);
      auto* overrideLevel = dynamic_cast<OverrideListLevel*>(&level);
      // A level that neither restarts its count nor replaces the definition is inherited from the
      // abstract list, so it gets no override element.
      if (!level.OverrideStart() && !overrideLevel) continue;
      StartWElement("lvlOverride");
      WriteWAttribute("ilvl", static_cast<int64_t>(l));
      // The two parts are independent: a level may carry a new start, a whole replacement
      // definition, or both, with the start first.
      if (level.OverrideStart()) WriteIntValueElement("startOverride", level.NewStart());
      if (overrideLevel) WriteLevel(*overrideLevel, l, false);
      EndElement();
    }
    EndElement();
  }
  EndElement();
}

// Writes one level for an abstract list (plainLevel true) or for an override in a list (false).
// The index counts from 0 and goes out as ilvl. The children follow the order the format fixes,
// from start through lvlText and lvlJc to the properties.
void WordProcessingMLBaseExporter::WriteLevel(AbstractListLevel& level, int32_t index,
                                              bool plainLevel) {
  const ListLevelProperties& p = level.GetListLevelProperties();
  StartWElement("lvl");
  WriteWAttribute("ilvl", static_cast<int64_t>(index));
  if (p.TemplateCode() != 0)
    WriteWAttributeAscii("tplc", Hex8(static_cast<uint32_t>(p.TemplateCode())));
  WriteIntValueElement("start", p.Start());
  WriteValueElement("numFmt", ValueForm(NumberingFormatTable().WriterValue(p.Format())));
  // Suppression takes precedence and is written as 0, which stands for no restart at all.
  // Otherwise the relative distance is taken off the level's index: index 3 with a distance of 1
  // gives 2. A distance of 0 writes nothing and leaves the reader's default.
  if (p.SuppressRestart())
    WriteValueElementAscii("lvlRestart", "0");
  else if (p.RelativeRestartLevel() != 0)
    WriteIntValueElement("lvlRestart", index - p.RelativeRestartLevel());
  // Only a level of an abstract list names its paragraph style; an override leaves the element
  // out.
  if (plainLevel) {
    const int32_t styleIndex = level.FormattingLevel().ParagraphStyleIndex();
    // The stored index may be negative or past the end of the style collection, and an id made
    // from it would point at no style.
    if (styleIndex >= 0 && styleIndex < DocumentModel()->ParagraphStyles().Count())
      WriteValueElementAscii("pStyle", StyleId('P', styleIndex));
  }
  if (p.ConvertPreviousLevelNumberingToDecimal()) WriteValueElementAscii("isLgl", "1");
  WriteValueElement("suff", ValueForm(LevelSuffixTable().WriterValue(p.Separator(), u'\0')));
  WriteValueElement("lvlText", wordprocessingml_styles::LevelText(p.DisplayFormatString()));
  if (p.Legacy()) {
    StartWElement("legacy");
    WriteWAttributeAscii("legacy", "1");
    WriteWAttribute("legacyIndent", static_cast<int64_t>(p.LegacyIndent()));
    WriteWAttribute("legacySpace", static_cast<int64_t>(p.LegacySpace()));
    EndElement();
  }
  WriteValueElement("lvlJc", ValueForm(ListNumberAlignmentTable().WriterValue(p.Alignment())));
  StartWElement("pPr");
  ParagraphPropertiesItems items;
  // Kept in a local because items stores a bare pointer that is read during the call below.
  const std::unique_ptr<TabFormattingInfo> tabs = level.Tabs().GetTabs();
  items.Tabs = tabs.get();
  items.TabsLast = true;
  WriteParagraphPropertiesContent(level.GetParagraphProperties(), items);
  EndElement();
  WriteRunProperties(level.GetCharacterProperties(), 0);
  EndElement();
}

// Writes the children of the settings element and leaves the element itself to the caller. Their
// sequence is the one the format prescribes, so a new setting has to go in at its proper place,
// not at the end.
void WordProcessingMLBaseExporter::WriteSettingsContent() {
  wp::DocumentModel& model = *DocumentModel();
  const DocumentSettings& settings = model.GetDocumentSettings();
  WriteOnOffElement("displayBackgroundShape", settings.DisplayBackgroundShape());
  const DocumentProtectionProperties& protection = model.ProtectionProperties();
  // Protection that is configured but not enforced leaves no trace in the output.
  if (protection.EnforceProtection()) {
    StartWElement("documentProtection");
    WriteWAttributeAscii("enforcement", "1");
    // Read-only is the one protection type that gets an edit attribute; for other types the
    // element has just the enforcement mark and whatever the hash call adds.
    if (protection.ProtectionType() == DocumentProtectionType::ReadOnly)
      WriteWAttributeAscii("edit", "readOnly");
    // Has to run while documentProtection is still open, since what it adds belongs to that
    // element.
    WriteDocumentProtectionHash();
    EndElement();
  }
  WriteIntValueElement("defaultTabStop", settings.DefaultTabWidth());
  WriteOnOffElement("autoHyphenation", settings.HyphenateDocument());
  WriteOnOffElement("evenAndOddHeaders", settings.DifferentOddAndEvenPages());
  const DocumentVariableCollection& variables = model.Variables();
  // The test avoids an empty docVars element when the document has no variables.
  if (variables.GetCount() > 0) {
    StartWElement("docVars");
    for (const core::String& name : variables.GetVariableNames()) {
      StartWElement("docVar");
      WriteWAttribute("name", name);
      // A variable can hold different kinds of value, so it is turned into text first and then
      // encoded. The name above is written without that encoding.
      WriteWAttribute("val", platform::storage::XmlConvert::EncodeName(
                                 core::VariantToText(variables.GetItem(name))));
      EndElement();
    }
    EndElement();
  }
  WriteWEmptyElement("clrSchemeMapping");
}

}  // namespace qv::wp
