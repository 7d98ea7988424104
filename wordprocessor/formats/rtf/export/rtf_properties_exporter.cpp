/*
 * Turns the model's formatting values into RTF control words for borders, widths, characters and
 * paragraphs. The base class converts units and writes the parts that are shared, while colours,
 * fonts and style numbers are looked up through the export helper. Values that match RTF's own
 * defaults are mostly left out, unless a paragraph has to cancel something that its style or the
 * document defaults put in the header. For that the paragraph exporter merges the formatting,
 * works out which header values are in play and then writes the words. It keeps the last merge and
 * the last written text, so the order of its steps and the contents of its key matter.
 */
#include "wordprocessor/formats/rtf/export/rtf_properties_exporter.h"

#include <cmath>
#include <optional>
#include <vector>

#include "platform/text/case_mapping.h"
#include "platform/text/code_pages.h"
#include "wordprocessor/formats/rtf/common/rtf_art_border_styles.h"
#include "wordprocessor/formats/rtf/export/rtf_builder.h"
#include "wordprocessor/formats/rtf/export/rtf_export_helper.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

// The keywords of the border line styles 0 to 26 (Thick, 3, has none).
constexpr const char16_t* kRtfBorderStyleKeywords[] = {
    u"\\brdrnil",      u"\\brdrnone",   u"\\brdrs",          nullptr,           u"\\brdrdb",
    u"\\brdrdot",      u"\\brdrdash",   u"\\brdrdashd",      u"\\brdrdashdd",   u"\\brdrtriple",
    u"\\brdrthtnsg",   u"\\brdrtnthsg", u"\\brdrtnthtnsg",   u"\\brdrthtnmg",   u"\\brdrtnthmg",
    u"\\brdrtnthtnmg", u"\\brdrthtnlg", u"\\brdrtnthlg",     u"\\brdrtnthtnlg", u"\\brdrwavy",
    u"\\brdrwavydb",   u"\\brdrdashsm", u"\\brdrdashdotstr", u"\\brdremboss",   u"\\brdrengrave",
    u"\\brdroutset",   u"\\brdrinset"};

// The keywords of the underline types by ordinal (None has none; DashSmallGap is \ul).
constexpr const char16_t* kRtfUnderlineKeywords[] = {
    nullptr,        u"\\ul",         u"\\uld",       u"\\uldash",     u"\\uldashd", u"\\uldashdd",
    u"\\uldb",      u"\\ulhwave",    u"\\ulldash",   u"\\ulth",       u"\\ulthd",   u"\\ulthdash",
    u"\\ulthdashd", u"\\ulthdashdd", u"\\ulthldash", u"\\ululdbwave", u"\\ulwave",  u"\\ul"};

// The Windows charset a font is registered with: the symbol fonts' own, else the one of the
// export's code page.
int32_t RtfFontCharset(const core::String& fontName, int32_t codePage) {
  // Folding the case makes the comparison ignore how the name is typed, so the names below must
  // stay in lower case. The prefix test also takes in names such as Wingdings 2. Charset 2 is the
  // Windows symbol charset.
  const core::String folded = platform::text::FoldCase(fontName);
  if (folded == u"symbol" || folded.starts_with(u"wingdings") || folded == u"webdings" ||
      folded == u"marlett")
    return 2;
  return platform::text::CharsetFromCodePage(codePage);
}

}  // namespace

// The document model must not be null, as its unit converter is fetched here. The builder is kept
// by reference and has to outlive the exporter.
RtfPropertiesExporter::RtfPropertiesExporter(wp::DocumentModel* documentModel,
                                             RtfBuilder& rtfBuilder,
                                             std::shared_ptr<IRtfExportHelper> rtfExportHelper)
    : documentModel_(documentModel),
      rtfBuilder_(rtfBuilder),
      rtfExportHelper_(std::move(rtfExportHelper)),
      unitConverter_(documentModel->GetUnitConverter()) {}

RtfPropertiesExporter::~RtfPropertiesExporter() = default;

int32_t RtfPropertiesExporter::ToTwips(int32_t value) const {
  return unitConverter_->ModelUnitsToTwips(value);
}

// The border that others are measured against: WriteBorderProperties leaves out a width, offset,
// colour or frame setting equal to this one's.
const BorderInfo& RtfPropertiesExporter::DefaultBorder() {
  static const BorderInfo kDefault(BorderLineStyle::Nil, 0xFF000000, 0);
  return kDefault;
}

// Writes the unit's type and then its value. Nil writes nothing, and a zero value is left out
// unless forceValue asks for it, in which case the reader sees an explicit 0.
void RtfPropertiesExporter::WriteWidthUnit(const WidthUnitInfo& unit, core::StringView typeKeyword,
                                           core::StringView valueKeyword, bool forceValue) {
  if (unit.Type() == WidthUnitType::Nil) return;
  // The enumerator's number goes into the file as it is, so renumbering WidthUnitType would change
  // the meaning of the output.
  rtfBuilder_.WriteCommand(typeKeyword, static_cast<int32_t>(unit.Type()));
  if (unit.Value() == 0 && !forceValue) return;
  // Lengths in model units become twips; the value of any other type is no length and passes
  // through unconverted.
  const int32_t value =
      unit.Type() == WidthUnitType::ModelUnits ? ToTwips(unit.Value()) : unit.Value();
  rtfBuilder_.WriteCommand(valueKeyword, value);
}

void RtfPropertiesExporter::WriteMarginUnit(const WidthUnitInfo& unit, core::StringView typeKeyword,
                                            core::StringView valueKeyword) {
  // RTF margins know only "none" and twips: automatic and percentage margins, which DOCX
  // files carry, are left out rather than stopping the export.
  if (unit.Type() != WidthUnitType::Nil && unit.Type() != WidthUnitType::ModelUnits) return;
  WriteWidthUnit(unit, typeKeyword, valueKeyword);
}

// A zero margin in model units still counts as set, since it can override another margin. Nil with
// value 0 is the one combination that counts as unset.
bool RtfPropertiesExporter::ShouldExportMarginUnit(const WidthUnitInfo& unit) {
  return unit.Type() != WidthUnitType::Nil || unit.Value() != 0;
}

// In RTF a bare toggle word means on and the same word with 0 means off, as in \b and \b0.
void RtfPropertiesExporter::WriteBoolCommand(core::StringView keyword, bool value) {
  if (value)
    rtfBuilder_.WriteCommand(keyword);
  else
    rtfBuilder_.WriteCommand(keyword, 0);
}

void RtfPropertiesExporter::WriteBorderLineStyle(BorderLineStyle style) {
  // The enumerator is the index into the keyword table, so the two must keep the same order. A
  // value past the table's end is looked up as an art border.
  const auto ordinal = static_cast<size_t>(style);
  if (ordinal < std::size(kRtfBorderStyleKeywords)) {
    if (const char16_t* keyword = kRtfBorderStyleKeywords[ordinal])
      rtfBuilder_.WriteCommand(keyword);
    // Returns even when the style has no keyword, so Thick writes nothing and is not taken for an
    // art border.
    return;
  }
  // A number of 0 or less means that there is no art border for the style, and no word is written.
  if (const int32_t number = GetArtBorderNumber(style); number > 0)
    rtfBuilder_.WriteCommand(u"\\brdrart", number);
}

// Widths from 256 twips up are written as half the width plus \brdrth, which doubles the line. 300
// twips give \brdrw150\brdrth; 600 would give 300, is capped at 255 and so shows as 510.
void RtfPropertiesExporter::WriteBorderWidth(int32_t width) {
  const int32_t twips = ToTwips(width);
  if (twips < 256) {
    rtfBuilder_.WriteCommand(u"\\brdrw", twips);
  } else {
    rtfBuilder_.WriteCommand(u"\\brdrw", std::min(twips / 2, 255));
    rtfBuilder_.WriteCommand(u"\\brdrth");
  }
}

void RtfPropertiesExporter::WriteBorderProperties(const BorderInfo& border) {
  const BorderInfo& defaults = DefaultBorder();
  WriteBorderLineStyle(border.Style());
  // A Nil border has no line, so its width, colour and other details are not written after the
  // style.
  if (border.Style() == BorderLineStyle::Nil) return;
  if (border.Width() != defaults.Width()) WriteBorderWidth(border.Width());
  if (border.Offset() != defaults.Offset())
    rtfBuilder_.WriteCommand(u"\\brsp", ToTwips(border.Offset()));
  // Colour 0 stands for no colour of its own here and, like the default, gets no \brdrcf.
  if (border.Color() != defaults.Color() && border.Color() != 0)
    rtfBuilder_.WriteCommand(u"\\brdrcf", rtfExportHelper_->GetColorIndex(border.Color()));
  if (border.Frame() != defaults.Frame()) rtfBuilder_.WriteCommand(u"\\brdrframe");
  if (border.Shadow()) rtfBuilder_.WriteCommand(u"\\brdrsh");
}

// Character properties.

RtfCharacterPropertiesExporter::RtfCharacterPropertiesExporter(
    wp::DocumentModel* documentModel, const RtfDocumentExporterOptions& options,
    RtfBuilder& rtfBuilder, std::shared_ptr<IRtfExportHelper> rtfExportHelper)
    : RtfPropertiesExporter(documentModel, rtfBuilder, std::move(rtfExportHelper)),
      options_(options) {}

// Writes the words that text runs and paragraph marks have in common, without colours. Flags are
// written when they are on; an off flag writes nothing, so it does not cancel formatting already
// in force at that point. The two check arguments limit the font and the size to properties that
// set them explicitly.
void RtfCharacterPropertiesExporter::ExportCharacterPropertiesCore(
    const MergedCharacterProperties& properties, bool checkSizeUsage, bool checkFontUsage) {
  using Option = RichTextUsedCharacterFormattingOption;
  const CharacterFormattingInfo& info = properties.Info();
  RtfBuilder& builder = Builder();
  if (info.NoProof()) builder.WriteCommand(u"\\noproof");
  if (info.AllCaps()) builder.WriteCommand(u"\\caps");
  if (info.Hidden()) builder.WriteCommand(u"\\v");
  if (info.FontBold()) builder.WriteCommand(u"\\b");
  if (info.FontItalic()) builder.WriteCommand(u"\\i");
  switch (info.FontStrikeoutType()) {
    case RichTextStrikeoutType::Single:
      builder.WriteCommand(u"\\strike");
      break;
    case RichTextStrikeoutType::Double:
      builder.WriteCommand(u"\\striked1");
      break;
    default:
      break;
  }
  switch (info.Script()) {
    case CharacterFormattingScript::Subscript:
      builder.WriteCommand(u"\\sub");
      break;
    case CharacterFormattingScript::Superscript:
      builder.WriteCommand(u"\\super");
      break;
    default:
      break;
  }
  const RichTextUnderlineType underline = info.FontUnderlineType();
  if (info.UnderlineWordsOnly() && underline == RichTextUnderlineType::Single) {
    builder.WriteCommand(u"\\ulw");
  } else if (underline != RichTextUnderlineType::None) {
    const auto ordinal = static_cast<size_t>(underline);
    // The enumerator indexes the table; one outside it, or one without a keyword, is skipped.
    if (ordinal < std::size(kRtfUnderlineKeywords) && kRtfUnderlineKeywords[ordinal])
      builder.WriteCommand(kRtfUnderlineKeywords[ordinal]);
  }
  if (!checkFontUsage || properties.Options().GetValue(Option::UseFontName))
    WriteFont(info.FontName(), info.DoubleFontSize());
  if (!checkSizeUsage || properties.Options().GetValue(Option::UseDoubleFontSize)) {
    // The size is in half points, and 24 (12 points) is what RTF assumes without \fs, so that size
    // needs no word.
    if (info.DoubleFontSize() != 24) builder.WriteCommand(u"\\fs", info.DoubleFontSize());
  }
}

void RtfCharacterPropertiesExporter::WriteFont(const core::String& fontName,
                                               int32_t /*doubleFontSize*/) {
  IRtfExportHelper& helper = ExportHelper();
  const int32_t index = helper.GetFontNameIndex(fontName);
  // The default font applies without \f. Returning here also means that this method adds no
  // charset entry for it.
  if (index == helper.DefaultFontIndex()) return;
  Builder().WriteCommand(u"\\f", index);
  // The charset is noted under the font's index at its first use; later uses keep that entry.
  auto& charsets = helper.FontCharsetTable();
  if (!charsets.contains(index))
    charsets.emplace(index, RtfFontCharset(fontName, Builder().CodePage()));
}

void RtfCharacterPropertiesExporter::ExportCharacterProperties(
    const MergedCharacterProperties& properties, bool skipZeroColor, bool checkSizeUsage,
    bool checkFontUsage) {
  // Font, size and flags come first, then the colours. These depend on the helper's colour
  // indices, where index 0 is RTF's automatic colour.
  ExportCharacterPropertiesCore(properties, checkSizeUsage, checkFontUsage);
  const CharacterFormattingInfo& info = properties.Info();
  IRtfExportHelper& helper = ExportHelper();
  AlphaColor foreColor = info.ForeColor();
  // Fully transparent white is treated like 0, the automatic colour, rather than being blended
  // into a real white.
  if (foreColor == 0x00FFFFFF) foreColor = 0;
  // RTF's colour table has no alpha, so a colour is blended with white before its index is looked
  // up.
  const int32_t foreIndex =
      foreColor == 0 ? 0 : helper.GetColorIndex(RtfExportHelper::BlendWithWhite(foreColor));
  // With skipZeroColor the automatic colour writes nothing; without it \cf0 is written, which
  // cancels a colour set earlier.
  if (!skipZeroColor || foreIndex != 0) Builder().WriteCommand(u"\\cf", foreIndex);
  if (!IsRtfNoColor(info.BackColor())) WriteBackColor(info.BackColor());
  if (!IsRtfNoColor(info.UnderlineColor()))
    Builder().WriteCommand(
        u"\\ulc", helper.GetColorIndex(RtfExportHelper::BlendWithWhite(info.UnderlineColor())));
}

// Both words take the same colour index, and the compatibility option chooses between them. In the
// mode Both, a reader that knows one of the two still finds the colour.
void RtfCharacterPropertiesExporter::WriteBackColor(AlphaColor color) {
  const int32_t index = ExportHelper().GetColorIndex(RtfExportHelper::BlendWithWhite(color));
  switch (options_.Compatibility().BackColorExportMode()) {
    case RtfRunBackColorExportMode::Chcbpat:
      Builder().WriteCommand(u"\\chcbpat", index);
      break;
    case RtfRunBackColorExportMode::Highlight:
      Builder().WriteCommand(u"\\highlight", index);
      break;
    case RtfRunBackColorExportMode::Both:
      Builder().WriteCommand(u"\\highlight", index);
      Builder().WriteCommand(u"\\chcbpat", index);
      break;
  }
}

void RtfCharacterPropertiesExporter::ExportParagraphMarkProperties(
    const MergedCharacterProperties& properties) {
  // Both checks are off, so font and size are considered even if the mark does not set them
  // itself. WriteFont still leaves out the default font, and size 24 is still left out.
  ExportCharacterPropertiesCore(properties, false, false);
  const AlphaColor foreColor = properties.Info().ForeColor();
  if (foreColor != 0)
    Builder().WriteCommand(
        u"\\cf", ExportHelper().GetColorIndex(RtfExportHelper::BlendWithWhite(foreColor)));
}

// Paragraph properties.

void RtfParagraphPropertiesExporter::ExportParagraphProperties(Paragraph& paragraph,
                                                               int32_t tableNestingLevel) {
  // The list and style words come first and are written afresh for each paragraph. They are not
  // part of the text reused below, because paragraphs with the same merged formatting need not
  // share them.
  RtfBuilder& builder = Builder();
  wp::DocumentModel* model = DocumentModel();
  const int32_t listIndex = paragraph.GetNumberingListIndex();
  // A level without a number is still written: the paragraph counts in its list.
  if (paragraph.HasListLevel() && paragraph.ShouldExportNumbering() && listIndex >= 0 &&
      listIndex < model->NumberingLists().Count()) {
    builder.WriteCommand(u"\\ilvl", paragraph.GetListLevelIndex());
    // \ls takes the list's Id, not its index in the collection. The range check above has to come
    // first, as GetItem is called with that index.
    builder.WriteCommand(u"\\ls", model->NumberingLists().GetItem(listIndex)->Id());
  } else if (paragraph.GetOwnNumberingListIndex() == -2) {
    // Numbering switched off here, over the style's list: list 0, which no override holds.
    builder.WriteCommand(u"\\ls", 0);
  }
  // Style 0 is what RTF applies without \s. A style that has no number in the export gets no \s
  // either, and ValuesOfHeader then reckons with style 0 in its place.
  if (paragraph.ParagraphStyleIndex() != 0) {
    const auto& styles = ExportHelper().ParagraphStylesCollectionIndex();
    auto it = styles.find(paragraph.GetParagraphStyle()->StyleName());
    if (it != styles.end()) builder.WriteCommand(u"\\s", it->second);
  }
  // Must run before the members it fills are used: mergedFormatting_, mergedTabs_ and
  // mergedOverHeader_. The reference taken next stays good until the next call replaces the
  // formatting.
  UpdateMergedFormatting(paragraph);
  const ParagraphFormattingInfo& properties = *mergedFormatting_;
  // A document without capability settings counts as allowing tables.
  auto* capabilities = model->DocumentCapabilities();
  const bool tablesAllowed = !capabilities || capabilities->TablesAllowed();
  const auto frame = paragraph.GetMergedFrameProperties();
  // The rest is control words made from the merged formatting, the tabs that come with it, the
  // frame and the nesting alone: a paragraph like the last one without a frame (consecutive
  // paragraphs mostly are) writes what that one wrote, with the same row count.
  if (!frame && writtenTail_ && writtenTail_->formatting == mergedFormatting_ &&
      writtenTail_->tableNestingLevel == tableNestingLevel &&
      writtenTail_->tablesAllowed == tablesAllowed) {
    // The formatting was compared by pointer, not by value. That works because
    // UpdateMergedFormatting keeps the same object for as long as the key stays the same.
    builder.WriteWrittenCommands(writtenTail_->text, writtenTail_->rowLength);
    return;
  }
  // Marks where the reusable text begins. Anything that varies between paragraphs of equal
  // formatting has to be written before this point, or it would be repeated for the next
  // paragraph.
  const int32_t start = builder.RtfContent().Length();
  const int32_t row = builder.RowLength();
  WriteParagraphBorders(properties);
  if (frame) WriteFrameProperties(*frame);
  WriteAlignment(properties.Alignment());
  if (tablesAllowed) {
    // Level 1 needs \intbl alone, as RTF then assumes a depth of 1; level 2 gives \intbl\itap2.
    if (tableNestingLevel > 0) builder.WriteCommand(u"\\intbl");
    if (tableNestingLevel > 1) builder.WriteCommand(u"\\itap", tableNestingLevel);
  }
  WriteParagraphIndents(properties, mergedOverHeader_);
  WriteParagraphFlagsAndSpacing(properties, mergedOverHeader_);
  WriteTabs(*mergedTabs_);
  // Text with frame words in it is not kept, since the frame is not among the values compared
  // above. The tail remembered earlier stays and can still serve a later paragraph.
  if (frame) return;
  const int32_t end = builder.RtfContent().Length();
  // The tail shares ownership of its formatting, so that object's address cannot be reused by a
  // newer one and the pointer test cannot match by accident.
  writtenTail_ =
      WrittenTail{mergedFormatting_, tableNestingLevel, tablesAllowed,
                  builder.RtfContent().ToString(start, end - start), builder.RowLength() - row};
}

// Merges a paragraph's formatting again when something it is derived from differs from the
// previous paragraph. The key collects these inputs: the story, the cell, and the indices of
// properties, tabs, style and list. An input added to the merge must be added to the key too, or a
// paragraph would be written with its predecessor's formatting.
void RtfParagraphPropertiesExporter::UpdateMergedFormatting(Paragraph& paragraph) {
  MergeKey key;
  key.story = paragraph.PieceTable();
  key.cell = paragraph.GetCellCore();
  key.propertiesIndex = paragraph.GetParagraphProperties().Index();
  key.tabsIndex = paragraph.Tabs().Index();
  key.styleIndex = paragraph.ParagraphStyleIndex();
  key.ownListIndex = paragraph.GetOwnNumberingListIndex();
  key.listIndex = paragraph.GetNumberingListIndex();
  key.levelIndex = paragraph.GetListLevelIndex();
  // Before the first merge there is no formatting, and the key must not be trusted to say
  // otherwise.
  if (mergedFormatting_ && key == mergedKey_) return;
  // A new object is made even if its values equal the old ones, so a changed key also ends the
  // reuse of the written text.
  mergedFormatting_ =
      std::make_shared<const ParagraphFormattingInfo>(paragraph.MergedParagraphFormatting());
  mergedTabs_ = paragraph.GetTabs();
  mergedOverHeader_ = ValuesOfHeader(paragraph);
  mergedKey_ = key;
}

// Returns one bit for each value that the header may set to something other than its default. The
// paragraph then writes that value even when it is zero or off. If the style indents by 720 twips
// and the paragraph by 0, kLeftIndent is set and \li0\lin0 is written; without it the reader would
// keep 720.
uint32_t RtfParagraphPropertiesExporter::ValuesOfHeader(Paragraph& paragraph) const {
  wp::DocumentModel& model = *DocumentModel();
  ParagraphStyle* style = paragraph.GetParagraphStyle();
  // A style without a number is not referred to by the paragraph, so its values cannot reach the
  // reader. Style 0 takes its place.
  const auto& numbers = ExportHelper().ParagraphStylesCollectionIndex();
  if (paragraph.ParagraphStyleIndex() != 0 && style && !numbers.contains(style->StyleName()))
    style = nullptr;
  if (!style && model.ParagraphStyles().Count() > 0)
    style = static_cast<ParagraphStyle*>(model.ParagraphStyles().GetItem(0));
  // What the style entry is written from (its own values, its values over the defaults, its
  // spacing as held) and the document defaults.
  const MergedParagraphProperties defaults(model.DefaultParagraphProperties());
  // The list holds pointers into defaults, own and overDefaults, so all three are declared outside
  // the branch and live until the loop is done.
  std::vector<const ParagraphFormattingInfo*> sources{&defaults.Info()};
  std::unique_ptr<MergedParagraphProperties> own;
  std::optional<MergedParagraphProperties> overDefaults;
  if (style) {
    own = style->GetMergedParagraphProperties();
    overDefaults.emplace(*own);
    overDefaults->Merge(model.DefaultParagraphProperties());
    sources.insert(sources.end(), {&own->Info(), &overDefaults->Info(),
                                   &style->GetParagraphProperties().Values()});
  }
  // Set from the start, so widow control is stated explicitly whatever the header holds.
  uint32_t values = kWidowOrphanControl;
  // The bits of all sources are joined. One bit too many costs a redundant word, while a missing
  // one would let a header value show through.
  for (const ParagraphFormattingInfo* source : sources) {
    const ParagraphFormattingInfo& p = *source;
    // An indent amount has no effect while its type is None, so both are tested.
    if (p.FirstLineIndentType() != RichTextParagraphFirstLineIndent::None &&
        p.FirstLineIndent() != 0)
      values |= kFirstLineIndent;
    if (p.LeftIndent() != 0) values |= kLeftIndent;
    if (p.RightIndent() != 0) values |= kRightIndent;
    if (p.SpacingBefore() != 0) values |= kSpacingBefore;
    if (p.SpacingAfter() != 0) values |= kSpacingAfter;
    if (p.LineSpacingType() != RichTextParagraphLineSpacing::Single) values |= kLineSpacing;
    if (p.BeforeAutoSpacing()) values |= kBeforeAutoSpacing;
    if (p.AfterAutoSpacing()) values |= kAfterAutoSpacing;
    if (p.PageBreakBefore()) values |= kPageBreakBefore;
    if (p.KeepWithNext()) values |= kKeepWithNext;
    if (p.KeepLinesTogether()) values |= kKeepLinesTogether;
  }
  return values;
}

// Writes borders, alignment, indents, flags and spacing from bare values, without list, style,
// table, frame or tab words. With checkDefaultAlignment set, left alignment is left out, as RTF
// assumes it.
void RtfParagraphPropertiesExporter::ExportParagraphPropertiesCore(
    const ParagraphFormattingInfo& properties, bool checkDefaultAlignment) {
  WriteParagraphBorders(properties);
  if (!checkDefaultAlignment || properties.Alignment() != RichTextParagraphAlignment::Left)
    WriteAlignment(properties.Alignment());
  WriteParagraphIndents(properties);
  WriteParagraphFlagsAndSpacing(properties);
}

void RtfParagraphPropertiesExporter::WriteParagraphBorders(
    const ParagraphFormattingInfo& properties) {
  const auto side = [this](const BorderInfo& border, core::StringView keyword) {
    // None skips the side altogether. Nil does not: it writes the side's word and \brdrnil, which
    // states that the side has no border.
    if (border.Style() != BorderLineStyle::None) WriteParagraphBorder(border, keyword);
  };
  side(properties.TopBorder(), u"\\brdrt");
  side(properties.LeftBorder(), u"\\brdrl");
  side(properties.BottomBorder(), u"\\brdrb");
  side(properties.RightBorder(), u"\\brdrr");
}

void RtfParagraphPropertiesExporter::WriteParagraphBorder(const BorderInfo& border,
                                                          core::StringView sideKeyword) {
  // The side comes first because the border words that follow apply to the side named last.
  Builder().WriteCommand(sideKeyword);
  WriteBorderProperties(border);
}

void RtfParagraphPropertiesExporter::WriteAlignment(RichTextParagraphAlignment alignment) {
  switch (alignment) {
    case RichTextParagraphAlignment::Left:
      Builder().WriteCommand(u"\\ql");
      break;
    case RichTextParagraphAlignment::Right:
      Builder().WriteCommand(u"\\qr");
      break;
    case RichTextParagraphAlignment::Center:
      Builder().WriteCommand(u"\\qc");
      break;
    case RichTextParagraphAlignment::Justify:
      Builder().WriteCommand(u"\\qj");
      break;
  }
}

void RtfParagraphPropertiesExporter::WriteParagraphIndents(
    const ParagraphFormattingInfo& properties, uint32_t overHeader) {
  RtfBuilder& builder = Builder();
  // RTF has one signed value for both kinds: indented by 360 twips gives \fi360, hanging by 360
  // gives \fi-360, and None leaves 0.
  int32_t firstLine = 0;
  if (properties.FirstLineIndentType() == RichTextParagraphFirstLineIndent::Indented)
    firstLine = ToTwips(properties.FirstLineIndent());
  else if (properties.FirstLineIndentType() == RichTextParagraphFirstLineIndent::Hanging)
    firstLine = -ToTwips(properties.FirstLineIndent());
  if (firstLine != 0 || (overHeader & kFirstLineIndent)) builder.WriteCommand(u"\\fi", firstLine);
  if (const int32_t left = ToTwips(properties.LeftIndent());
      left != 0 || (overHeader & kLeftIndent)) {
    // The older and the newer word carry the same number, so a reader gets the same indent from
    // either. The right indent is paired in the same way.
    builder.WriteCommand(u"\\li", left);
    builder.WriteCommand(u"\\lin", left);
  }
  if (const int32_t right = ToTwips(properties.RightIndent());
      right != 0 || (overHeader & kRightIndent)) {
    builder.WriteCommand(u"\\ri", right);
    builder.WriteCommand(u"\\rin", right);
  }
}

void RtfParagraphPropertiesExporter::WriteParagraphFlagsAndSpacing(
    const ParagraphFormattingInfo& properties, uint32_t overHeader) {
  RtfBuilder& builder = Builder();
  // On is written as 1. Off is written as 0 when the header may have the flag on, and otherwise
  // not at all: a paragraph that drops its style's keep-with-next gets \keepn0.
  const auto flag = [&builder, overHeader](bool value, uint32_t kind, core::StringView keyword) {
    if (value || (overHeader & kind)) builder.WriteCommand(keyword, value ? 1 : 0);
  };
  // The model's flag suppresses hyphenation while RTF's word permits it, hence the 0 when the flag
  // is set.
  if (properties.SuppressHyphenation()) builder.WriteCommand(u"\\hyphpar", 0);
  if (properties.SuppressLineNumbers()) builder.WriteCommand(u"\\noline");
  if (properties.ContextualSpacing()) builder.WriteCommand(u"\\contextualspace");
  flag(properties.PageBreakBefore(), kPageBreakBefore, u"\\pagebb");
  flag(properties.BeforeAutoSpacing(), kBeforeAutoSpacing, u"\\sbauto");
  flag(properties.AfterAutoSpacing(), kAfterAutoSpacing, u"\\saauto");
  flag(properties.KeepWithNext(), kKeepWithNext, u"\\keepn");
  flag(properties.KeepLinesTogether(), kKeepLinesTogether, u"\\keep");
  if (!properties.WidowOrphanControl())
    builder.WriteCommand(u"\\nowidctlpar");
  else if (overHeader & kWidowOrphanControl)
    builder.WriteCommand(u"\\widctlpar");
  // The model counts outline levels from 1 and RTF from 0, so level 1 becomes \outlinelevel0 and
  // level 9 \outlinelevel8. Values outside that range, such as 0, write nothing.
  if (const int32_t level = properties.OutlineLevel(); level >= 1 && level <= 9)
    builder.WriteCommand(u"\\outlinelevel", level - 1);
  if (!IsRtfNoColor(properties.BackColor()))
    builder.WriteCommand(u"\\cbpat", ExportHelper().GetColorIndex(properties.BackColor()));
  // Single lines over a header's other spacing: \sl0, which RTF reads as single lines.
  if (properties.LineSpacingType() == RichTextParagraphLineSpacing::Single &&
      (overHeader & kLineSpacing))
    builder.WriteCommand(u"\\sl", 0);
  else
    WriteLineSpacing(properties.LineSpacingType(), properties.LineSpacing());
  if (properties.SpacingBefore() != 0 || (overHeader & kSpacingBefore))
    builder.WriteCommand(u"\\sb", ToTwips(properties.SpacingBefore()));
  if (properties.SpacingAfter() != 0 || (overHeader & kSpacingAfter))
    builder.WriteCommand(u"\\sa", ToTwips(properties.SpacingAfter()));
}

// With \slmult1 the number in \sl counts 240ths of a single line: 360 is one and a half lines, 480
// two. With \slmult0 it is a height in twips, where a positive number is a minimum and a negative
// one an exact height.
void RtfParagraphPropertiesExporter::WriteLineSpacing(RichTextParagraphLineSpacing type,
                                                      float value) {
  RtfBuilder& builder = Builder();
  int32_t spacing = 0;
  int32_t multiple = 1;
  switch (type) {
    case RichTextParagraphLineSpacing::Single:
      // Nothing is written for single lines; the caller writes \sl0 itself when the header has
      // other spacing.
      return;
    case RichTextParagraphLineSpacing::Sesquialteral:
      spacing = 360;
      break;
    case RichTextParagraphLineSpacing::Double:
      spacing = 480;
      break;
    case RichTextParagraphLineSpacing::Multiple:
      // Rounded: the value is held in single precision (\sl276 reads as 1.15, 275.99999).
      spacing = static_cast<int32_t>(std::lround(static_cast<double>(value) * 240.0));
      break;
    case RichTextParagraphLineSpacing::Exactly:
      // The sign is what marks the height as exact: 240 twips become \sl-240\slmult0. The fraction
      // of the value is dropped before the conversion.
      spacing = -ToTwips(static_cast<int32_t>(value));
      multiple = 0;
      break;
    case RichTextParagraphLineSpacing::AtLeast:
      spacing = ToTwips(static_cast<int32_t>(value));
      multiple = 0;
      break;
    default:
      return;
  }
  builder.WriteCommand(u"\\sl", spacing);
  builder.WriteCommand(u"\\slmult", multiple);
}

void RtfParagraphPropertiesExporter::WriteTabs(const TabFormattingInfo& tabs) {
  RtfBuilder& builder = Builder();
  for (const TabInfo& tab : tabs.List()) {
    // The alignment and leader words describe the tab stop that the next \tx completes, so both
    // must come before it. A left tab is RTF's default and has no word.
    switch (tab.Alignment) {
      case RichTextTabAlignmentType::Center:
        builder.WriteCommand(u"\\tqc");
        break;
      case RichTextTabAlignmentType::Right:
        builder.WriteCommand(u"\\tqr");
        break;
      case RichTextTabAlignmentType::Decimal:
        builder.WriteCommand(u"\\tqdec");
        break;
      default:
        break;
    }
    static constexpr const char16_t* kLeaders[] = {nullptr,   u"\\tldot", u"\\tlmdot", u"\\tlhyph",
                                                   u"\\tlul", u"\\tlth",  u"\\tleq"};
    // The leader's number is the index into the table, whose order must follow the enumeration.
    // Entry 0, no leader, writes nothing.
    const auto leader = static_cast<size_t>(tab.Leader);
    if (leader < std::size(kLeaders) && kLeaders[leader]) builder.WriteCommand(kLeaders[leader]);
    builder.WriteCommand(u"\\tx", ToTwips(tab.Position));
  }
}

void RtfParagraphPropertiesExporter::WriteFrameProperties(const MergedFrameProperties& frame) {
  using Mask = ParagraphFrameFormattingOptions::Mask;
  const ParagraphFrameFormattingInfo& info = frame.Info();
  // A frame value is written when its use bit is set; without the bit it stays out of the file,
  // whatever the info holds.
  const auto use = [&frame](Mask mask) { return frame.Options().GetValue(mask); };
  RtfBuilder& builder = Builder();
  if (use(Mask::UseVerticalPositionType)) {
    switch (info.VerticalPositionType()) {
      case ParagraphFrameVerticalPositionType::Page:
        builder.WriteCommand(u"\\pvpg");
        break;
      case ParagraphFrameVerticalPositionType::Paragraph:
        builder.WriteCommand(u"\\pvpara");
        break;
      case ParagraphFrameVerticalPositionType::Margin:
        builder.WriteCommand(u"\\pvmrg");
        break;
    }
  }
  if (use(Mask::UseHorizontalPositionType)) {
    switch (info.HorizontalPositionType()) {
      case ParagraphFrameHorizontalPositionType::Page:
        builder.WriteCommand(u"\\phpg");
        break;
      case ParagraphFrameHorizontalPositionType::Column:
        builder.WriteCommand(u"\\phcol");
        break;
      case ParagraphFrameHorizontalPositionType::Margin:
        builder.WriteCommand(u"\\phmrg");
        break;
    }
  }
  if (use(Mask::UseHorizontalPosition)) builder.WriteCommand(u"\\posx", info.HorizontalPosition());
  if (use(Mask::UseVerticalPosition)) builder.WriteCommand(u"\\posy", info.VerticalPosition());
  // RTF tells the height rules apart by sign: an exact height of 400 is written as \absh-400, any
  // other rule as \absh400, a minimum.
  if (use(Mask::UseHeight))
    builder.WriteCommand(u"\\absh", info.HorizontalRule() == ParagraphFrameHorizontalRule::Exact
                                        ? -info.Height()
                                        : info.Height());
  if (use(Mask::UseWidth)) builder.WriteCommand(u"\\absw", info.Width());
  // A padding of 0 is left out even when its use bit is set.
  if (use(Mask::UseHorizontalPadding) && info.HorizontalPadding() > 0)
    builder.WriteCommand(u"\\dfrmtxtx", info.HorizontalPadding());
  if (use(Mask::UseVerticalPadding) && info.VerticalPadding() > 0)
    builder.WriteCommand(u"\\dfrmtxty", info.VerticalPadding());
  if (use(Mask::UseTextWrapType)) WriteFrameTextWrapType(frame);
  // \dropcapt1 sets the drop cap in the text, \dropcapt2 in the margin.
  if (use(Mask::UseDropCap) && info.DropCap() != DropCapLocation::None)
    builder.WriteCommand(u"\\dropcapt", info.DropCap() == DropCapLocation::Margin ? 2 : 1);
  if (use(Mask::UseDropCapVerticalHeightInLines) && info.DropCapVerticalHeightInLines() > 0)
    builder.WriteCommand(u"\\dropcapli", info.DropCapVerticalHeightInLines());
}

void RtfParagraphPropertiesExporter::WriteFrameTextWrapType(const MergedFrameProperties& frame) {
  static constexpr const char16_t* kWraps[] = {nullptr,     u"\\wraparound",  u"\\overlay",
                                               u"\\nowrap", u"\\wrapthrough", u"\\wraptight"};
  // The wrap type indexes the table. Entry 0 has no word and leaves the wrapping to the reader's
  // default.
  const auto wrap = static_cast<size_t>(frame.Info().TextWrapType());
  if (wrap < std::size(kWraps) && kWraps[wrap]) Builder().WriteCommand(kWraps[wrap]);
}

}  // namespace qv::wp
