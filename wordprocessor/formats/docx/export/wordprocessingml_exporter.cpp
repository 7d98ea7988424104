// The content writer's conventions, parts, paragraphs and runs.
#include "wordprocessor/formats/docx/export/wordprocessingml_exporter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/stream.h"
#include "platform/storage/xml_stream_writer.h"
#include "platform/storage/zip_archive.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/pattern_lines.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Parts.

std::vector<uint8_t> XmlBasedDocumentModelExporter::ExportPartToMemory(const PartContent& content) {
  // The content callback runs to completion before this returns, so it can capture the caller's
  // locals by reference. The writer is flushed before the buffer is moved out, because text still
  // held in the writer would otherwise be missing from the part.
  core::MemoryStream stream;
  platform::storage::XmlStreamWriter writer(stream, {true, 0, false});
  content(writer);
  writer.Flush();
  return std::move(stream.Data());
}

// Deflates the part while the callback writes it, so the plain XML is not first collected here as
// a whole. The result only describes the entry; it reaches the archive when it is passed to
// AddPackageFile.
DeflatedPart XmlBasedDocumentModelExporter::ExportPartCompressed(const PartContent& content) {
  // Checked before the callback runs, so a missing package fails without any content having been
  // produced. The base Package() returns null, which means a derived writer must override it
  // before compressed export can work.
  if (!Package()) throw RichTextException(u"An internal error occurred");
  platform::storage::ZipDeflatingStream stream;
  {
    // The inner block limits the writer's lifetime: it is flushed and destroyed before the
    // deflating stream is finished, so no XML can arrive after the compressed data has been
    // closed.
    platform::storage::XmlStreamWriter writer(stream, {true, 0, false});
    content(writer);
    writer.Flush();
  }
  // Finish comes before the checksum, size and bytes are read, since those values have to cover
  // the complete part.
  stream.Finish();
  DeflatedPart part;
  part.Crc32 = stream.Crc32();
  part.Size = stream.UncompressedSize();
  part.Bytes = stream.TakeDeflated();
  return part;
}

namespace wordprocessingml_exporter {

// Separators are converted first, so a leading backslash is also recognised as a leading slash.
// For example, "\word\document.xml" becomes "word/document.xml". One leading slash is dropped, so
// "//a" becomes "/a", and an empty name stays empty.
core::String EntryName(core::StringView partName) {
  core::String name(partName);
  std::replace(name.begin(), name.end(), u'\\', u'/');
  if (!name.empty() && name.front() == u'/') name.erase(0, 1);
  return name;
}

}  // namespace wordprocessingml_exporter

void XmlBasedDocumentModelExporter::AddPackageFile(core::StringView partName,
                                                   const DeflatedPart& part) {
  if (!Package()) throw RichTextException(u"An internal error occurred");
  // These bytes are already deflated, so the CRC and the uncompressed size travel with them. A ZIP
  // entry records both for the original data, not for the compressed bytes.
  Package()->AddDeflatedEntry(wordprocessingml_exporter::EntryName(partName), part.Bytes,
                              part.Crc32, part.Size);
}

void XmlBasedDocumentModelExporter::AddPackageFile(core::StringView partName,
                                                   const std::vector<uint8_t>& bytes) {
  // The overload for plain bytes needs no checksum or size from the caller; it hands over the
  // uncompressed content of the part.
  if (!Package()) throw RichTextException(u"An internal error occurred");
  Package()->AddEntry(wordprocessingml_exporter::EntryName(partName), bytes);
}

// Conventions.

WordProcessingMLBaseExporter::WordProcessingMLBaseExporter(
    wp::DocumentModel* documentModel, std::shared_ptr<IExporterOptions> options)
    : XmlBasedDocumentModelExporter(documentModel, std::move(options)) {}

WordProcessingMLBaseExporter::~WordProcessingMLBaseExporter() = default;

// All elements of the main vocabulary pass through here, so the derived writer's prefix and
// namespace hooks decide how they are named. A writer must have been set with
// SetDocumentContentWriter beforehand, because the pointer starts as null and is not tested.
void WordProcessingMLBaseExporter::StartWElement(std::string_view name) {
  writer_->StartElement(WordProcessingPrefix(), name, WordProcessingNamespace());
}

// Closes the innermost open element, whatever its name. Each start must therefore be matched on
// every path, or the following content ends up nested in the wrong parent.
void WordProcessingMLBaseExporter::EndElement() {
  writer_->EndElement();
}

void WordProcessingMLBaseExporter::WriteWEmptyElement(std::string_view name) {
  StartWElement(name);
  EndElement();
}

void WordProcessingMLBaseExporter::WriteValueElement(std::string_view name,
                                                     core::StringView value) {
  StartWElement(name);
  WriteWAttribute("val", value);
  EndElement();
}

void WordProcessingMLBaseExporter::WriteValueElementAscii(std::string_view name,
                                                          std::string_view value) {
  StartWElement(name);
  WriteWAttributeAscii("val", value);
  EndElement();
}

void WordProcessingMLBaseExporter::WriteIntValueElement(std::string_view name, int64_t value) {
  StartWElement(name);
  WriteWAttribute("val", value);
  EndElement();
}

// The text for true and false comes from the derived writer's BoolText hook, so the spelling of
// booleans can differ between vocabularies. Writing an explicit false matters: it lets direct
// formatting switch off something a style switches on.
void WordProcessingMLBaseExporter::WriteOnOffElement(std::string_view name, bool value) {
  WriteValueElementAscii(name, BoolText(value));
}

// Relies on the WordprocessingML rule that an on/off element without a val attribute means on.
// False is written as a literal "0" here and does not go through BoolText.
void WordProcessingMLBaseExporter::WriteFlagElement(std::string_view name, bool value) {
  if (value)
    WriteWEmptyElement(name);
  else
    WriteValueElementAscii(name, "0");
}

void WordProcessingMLBaseExporter::WriteWAttribute(std::string_view name, core::StringView value) {
  writer_->WriteAttribute(WordProcessingPrefix(), name, WordProcessingNamespace(), value);
}

void WordProcessingMLBaseExporter::WriteWAttributeAscii(std::string_view name,
                                                        std::string_view value) {
  writer_->WriteAttributeAscii(WordProcessingPrefix(), name, WordProcessingNamespace(), value);
}

// Callers cast narrower integers to int64_t: a plain int converts equally well to int64_t and to
// bool, so the call would be ambiguous between the overloads.
void WordProcessingMLBaseExporter::WriteWAttribute(std::string_view name, int64_t value) {
  // The longest int64_t text has 20 characters, a minus sign and 19 digits, so the conversion
  // cannot run out of room. std::to_chars adds no terminator, which is why the length is taken
  // from the returned pointer.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  WriteWAttributeAscii(name, std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
}

// Beware of passing a string literal to WriteWAttribute: a pointer converts to bool by a standard
// conversion, which wins over building a string view. Use WriteWAttributeAscii for literals.
void WordProcessingMLBaseExporter::WriteWAttribute(std::string_view name, bool value) {
  WriteWAttributeAscii(name, BoolText(value));
}

// Writes an attribute without prefix or namespace, for names that do not belong to the main
// vocabulary.
void WordProcessingMLBaseExporter::WritePlainAttribute(std::string_view name,
                                                       core::StringView value) {
  writer_->WriteAttribute(name, value);
}

void WordProcessingMLBaseExporter::WritePlainAttributeAscii(std::string_view name,
                                                            std::string_view value) {
  writer_->WriteAttributeAscii(name, value);
}

std::string WordProcessingMLBaseExporter::ColorText(uint32_t color) {
  // Zero is tested on the whole 32-bit value, while the digits below use only the low 24 bits. So
  // 0 gives "auto", but 0xFF000000 gives "000000".
  if (color == 0) return "auto";
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text(6, '0');
  // Fills the text from the right, four bits at a time: 0x00FF8000 yields "FF8000". Bits above the
  // lowest 24 never reach the output.
  for (int i = 0; i < 6; ++i) text[5 - i] = kDigits[(color >> (4 * i)) & 0xF];
  return text;
}

// Keeps leading zeros so the result is always eight digits, for example 0x1A2B becomes "00001A2B".
// Unlike ColorText, zero has no special form.
std::string WordProcessingMLBaseExporter::Hex8(uint32_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  for (int i = 0; i < 8; ++i) text[7 - i] = kDigits[(value >> (4 * i)) & 0xF];
  return text;
}

// The kind letter keeps ids of different style families apart when their indexes coincide:
// paragraph style 3 is "P3" and character style 3 is "C3". References and style definitions must
// build their ids the same way to match.
std::string WordProcessingMLBaseExporter::StyleId(char kind, int32_t index) {
  return kind + std::to_string(index);
}

// The counter is raised before use, so the first id is "image1". It belongs to this exporter and
// is not reset here, which keeps ids distinct across the parts it writes.
core::String WordProcessingMLBaseExporter::NextImageId() {
  return u"image" + core::U16(std::to_string(++imageCounter_));
}

// A name set in the model wins unchanged, and the number is then ignored. Otherwise base text
// "Picture" and number 3 give "Picture 3". Uniqueness depends on the number the caller supplies.
core::String WordProcessingMLBaseExporter::NextShapeName(const core::String& name,
                                                         core::StringView baseText,
                                                         int32_t number) {
  if (!name.empty()) return name;
  return core::String(baseText) + u" " + core::U16(std::to_string(number));
}

bool WordProcessingMLBaseExporter::InMainStory() const {
  // Compares identity, not content: the walk is in the main story only while its current piece
  // table is the document's main one.
  return PieceTable() == DocumentModel()->MainPieceTable();
}

// Paragraphs.

namespace wordprocessingml_exporter {

using PO = RichTextUsedParagraphFormattingOption;

// A deleted tab that is not a default one counts too, because WriteTabs has to write it as a
// "clear" entry to cancel an inherited tab.
bool HasNonDefaultTab(const TabFormattingInfo& tabs) {
  for (const TabInfo& tab : tabs.List())
    if (!tab.IsDefault) return true;
  return false;
}

// Gives the number for the line attribute. For the proportional types, 240 stands for one line, so
// a multiple of 1.15 becomes 276. Other types carry a measured distance, which is only rounded to
// a whole number.
int32_t LineValue(RichTextParagraphLineSpacing type, float spacing) {
  using L = RichTextParagraphLineSpacing;
  switch (type) {
    case L::Single:
      return 240;
    case L::Sesquialteral:
      return 360;
    case L::Double:
      return 480;
    case L::Multiple:
      return static_cast<int32_t>(std::nearbyint(spacing * 240.0));
    default:
      return static_cast<int32_t>(std::nearbyint(spacing));
  }
}

}  // namespace wordprocessingml_exporter

// Tests the mask of used options, not the values, so a property explicitly set to false or zero
// still counts as set.
bool WordProcessingMLBaseExporter::ParagraphPropertiesSetAnything(
    const ParagraphProperties& properties) const {
  return properties.Info().Options().Value != 0;
}

// Everything is decided before the paragraph element is opened, since the properties element must
// come first inside it and should be written only when something needs it. The runs follow through
// the base class walk.
int32_t WordProcessingMLBaseExporter::ExportParagraph(SimpleParagraph& simple) {
  auto& paragraph = static_cast<Paragraph&>(simple);
  const ParagraphProperties& own = paragraph.GetParagraphProperties();
  // The last run of the paragraph stands for the paragraph mark. Its character formatting goes
  // into the paragraph properties, apart from the formatting written with the visible runs.
  const TextRunBase& mark =
      *static_cast<const TextRunBase*>(PieceTable()->Runs().GetItem(paragraph.LastRunIndex()));
  const bool markProperties =
      ShouldWriteRunProperties(mark.GetCharacterProperties(), mark.CharacterStyleIndex());
  const std::unique_ptr<TabFormattingInfo> tabs = paragraph.GetOwnTabs();
  const int32_t listIndex = paragraph.GetOwnNumberingListIndex();
  // An index of 0 or more names a list, and -2 means numbering is explicitly switched off, which
  // must be written as well. Other negative values, such as -1, write nothing, so a style's
  // numbering remains in force.
  const bool numbering = (listIndex >= 0 || listIndex == -2) && paragraph.ShouldExportNumbering();
  Section* section = CurrentSection();
  auto* capabilities = DocumentModel()->DocumentCapabilities();
  // WordprocessingML stores a section's properties in its last paragraph, except for the final
  // section, whose properties belong to the body. With paragraphs 0 to 4 and sections ending at 2
  // and 4, only paragraph 2 carries them. Stories other than the main one never do, and absent
  // capabilities count as sections allowed.
  const bool endsSection = InMainStory() && section &&
                           section->LastParagraphIndex() == paragraph.Index() &&
                           paragraph.Index() != PieceTable()->Paragraphs().Count() - 1 &&
                           (!capabilities || capabilities->SectionsAllowed());
  const bool divId = DocumentModel()->GetWebSettings().IsBodyMarginsSet();

  StartWElement("p");
  if (ParagraphPropertiesSetAnything(own) || paragraph.ParagraphStyleIndex() >= 1 ||
      markProperties || numbering || endsSection || paragraph.HasFrameProperties() ||
      wordprocessingml_exporter::HasNonDefaultTab(*tabs)) {
    // The children follow the schema's sequence: style first, then the shared properties, divId,
    // the mark's run properties and finally the section. Consumers may reject or ignore elements
    // that are out of order.
    StartWElement("pPr");
    if (paragraph.ParagraphStyleIndex() >= 1)
      WriteValueElementAscii("pStyle", StyleId('P', paragraph.ParagraphStyleIndex()));
    ParagraphPropertiesItems items;
    items.Frame = paragraph.GetFrameProperties();
    // The callback captures the paragraph by reference and is run inside
    // WriteParagraphPropertiesContent, at numbering's place in the sequence. It must not be kept
    // beyond this call.
    if (numbering) items.Numbering = [&] { WriteParagraphNumbering(paragraph); };
    // A borrowed pointer: the owning unique_ptr above lives until the end of the method, so it
    // outlasts the write.
    items.Tabs = tabs.get();
    WriteParagraphPropertiesContent(own, items);
    if (divId) WriteIntValueElement("divId", WebSettingsDivId());
    if (markProperties)
      WriteRunProperties(mark.GetCharacterProperties(), mark.CharacterStyleIndex());
    if (endsSection) WriteSectionProperties(*section);
    EndElement();
  }
  // The base walk writes the paragraph's runs into the still open element. Its return value is
  // passed on untouched, because the walk uses it to continue.
  const int32_t result = DocumentModelExporter::ExportParagraph(paragraph);
  EndElement();
  return result;
}

void WordProcessingMLBaseExporter::WriteParagraphNumbering(const SimpleParagraph& paragraph) {
  const int32_t listIndex = paragraph.GetOwnNumberingListIndex();
  StartWElement("numPr");
  WriteIntValueElement("ilvl", paragraph.GetOwnListLevelIndex());
  // List ids are one higher than list indexes, so index 0 is written as 1. That leaves 0 free for
  // its WordprocessingML meaning, no numbering, which is what -2 turns into and which cancels
  // numbering from a style.
  WriteIntValueElement("numId", listIndex == -2 ? 0 : listIndex + 1);
  EndElement();
}

// Writes the properties that are marked as used, each at its place in the schema's sequence, so a
// new property has to be inserted at the right position and not appended. The caller opens and
// closes the surrounding element, which lets paragraphs, styles and list levels share this code.
void WordProcessingMLBaseExporter::WriteParagraphPropertiesContent(
    const ParagraphProperties& p, const ParagraphPropertiesItems& items) {
  using wordprocessingml_exporter::PO;
  if (p.UseKeepWithNext()) WriteOnOffElement("keepNext", p.KeepWithNext());
  if (p.UseKeepLinesTogether()) WriteOnOffElement("keepLines", p.KeepLinesTogether());
  // An explicit "no page break" is written too: it overrides a style's page break.
  if (p.UsePageBreakBefore()) WriteOnOffElement("pageBreakBefore", p.PageBreakBefore());
  if (items.Frame) WriteFrameProperties(*items.Frame);
  if (p.UseWidowOrphanControl()) WriteOnOffElement("widowControl", p.WidowOrphanControl());
  if (items.Numbering) items.Numbering();
  if (p.UseSuppressLineNumbers()) WriteOnOffElement("suppressLineNumbers", p.SuppressLineNumbers());
  if (p.UseTopBorder() || p.UseLeftBorder() || p.UseBottomBorder() || p.UseRightBorder()) {
    // With skipping on, a border without style and width is treated as unset. With it off, the
    // same border is written, so that it can override one inherited from a style.
    const bool skip = items.SkipEmptyBorders;
    auto empty = [&](const BorderInfo& b) {
      return skip && b.Style() == BorderLineStyle::None && b.Width() == 0;
    };
    // Worked out before the group is opened, so that no empty border group is written when all the
    // used borders are skipped. The test must stay in step with the one in WriteBorder.
    const bool any = (p.UseTopBorder() && !empty(p.TopBorder())) ||
                     (p.UseLeftBorder() && !empty(p.LeftBorder())) ||
                     (p.UseBottomBorder() && !empty(p.BottomBorder())) ||
                     (p.UseRightBorder() && !empty(p.RightBorder()));
    if (any) {
      StartWElement("pBdr");
      if (p.UseTopBorder()) WriteBorder("top", p.TopBorder(), skip);
      if (p.UseLeftBorder()) WriteBorder("left", p.LeftBorder(), skip);
      if (p.UseBottomBorder()) WriteBorder("bottom", p.BottomBorder(), skip);
      if (p.UseRightBorder()) WriteBorder("right", p.RightBorder(), skip);
      EndElement();
    }
  }
  if (p.UseBackColor()) {
    StartWElement("shd");
    // The "clear" pattern draws nothing over the background, so the fill attribute alone gives the
    // paragraph its colour.
    WriteWAttributeAscii("val", "clear");
    WriteWAttributeAscii("fill", ColorText(p.BackColor()));
    EndElement();
  }
  // Tabs normally go here; TabsLast moves them behind the outline level for callers that ask for
  // it. The two tests exclude each other, so the tabs are written at most once.
  if (items.Tabs && !items.TabsLast) WriteTabs(*items.Tabs);
  if (p.UseSuppressHyphenation()) WriteOnOffElement("suppressAutoHyphens", p.SuppressHyphenation());
  // All spacing values share one element, so it is opened if at least one is used, and each
  // attribute is then added by its own flag. Unset values stay absent and can still be inherited.
  if (p.UseSpacingBefore() || p.UseSpacingAfter() || p.UseLineSpacing() ||
      p.UseBeforeAutoSpacing() || p.UseAfterAutoSpacing()) {
    StartWElement("spacing");
    if (p.UseLineSpacing()) {
      WriteWAttribute("lineRule", ValueForm(LineSpacingTable().WriterValue(p.LineSpacingType())));
      WriteWAttribute("line", static_cast<int64_t>(wordprocessingml_exporter::LineValue(
                                  p.LineSpacingType(), p.LineSpacing())));
    }
    if (p.UseSpacingBefore()) WriteWAttribute("before", static_cast<int64_t>(p.SpacingBefore()));
    if (p.UseSpacingAfter()) WriteWAttribute("after", static_cast<int64_t>(p.SpacingAfter()));
    if (p.UseBeforeAutoSpacing()) WriteWAttribute("beforeAutospacing", p.BeforeAutoSpacing());
    if (p.UseAfterAutoSpacing()) WriteWAttribute("afterAutospacing", p.AfterAutoSpacing());
    EndElement();
  }
  if (p.UseFirstLineIndent() || p.UseLeftIndent() || p.UseRightIndent()) {
    StartWElement("ind");
    if (p.UseFirstLineIndent()) {
      using F = RichTextParagraphFirstLineIndent;
      // The model keeps the distance and its direction apart, and the direction selects the
      // attribute: 360 with Hanging becomes hanging="360". None still writes a zero, so that an
      // indent from a style is overridden.
      switch (p.FirstLineIndentType()) {
        case F::None:
          WriteWAttributeAscii("firstLine", "0");
          break;
        case F::Indented:
          WriteWAttribute("firstLine", static_cast<int64_t>(p.FirstLineIndent()));
          break;
        case F::Hanging:
          WriteWAttribute("hanging", static_cast<int64_t>(p.FirstLineIndent()));
          break;
      }
    }
    if (p.UseLeftIndent()) WriteWAttribute("left", static_cast<int64_t>(p.LeftIndent()));
    if (p.UseRightIndent()) WriteWAttribute("right", static_cast<int64_t>(p.RightIndent()));
    EndElement();
  }
  if (p.UseContextualSpacing()) WriteOnOffElement("contextualSpacing", p.ContextualSpacing());
  if (p.UseAlignment())
    WriteValueElement("jc", ValueForm(ParagraphAlignmentTable().WriterValue(p.Alignment())));
  // The model counts outline levels from 1 while the file counts from 0, so level 1 is written as
  // 0 and level 9 as 8. Level 0 and values outside the range write nothing.
  if (p.UseOutlineLevel() && p.OutlineLevel() >= 1 && p.OutlineLevel() <= 9)
    WriteIntValueElement("outlineLvl", p.OutlineLevel() - 1);
  if (items.Tabs && items.TabsLast) WriteTabs(*items.Tabs);
}

// Writes a single element with attributes only; unused ones are left out. The text tables below
// are indexed by the enum's numeric value, so their order must follow the enum declarations, and
// the remainder keeps a non-negative value inside the table.
void WordProcessingMLBaseExporter::WriteFrameProperties(const FrameProperties& f) {
  StartWElement("framePr");
  if (f.UseDropCap() && f.GetDropCap() != DropCapLocation::None) {
    static constexpr std::string_view kDropCaps[] = {"none", "drop", "margin"};
    WriteWAttributeAscii("dropCap", kDropCaps[static_cast<int>(f.GetDropCap()) % 3]);
  }
  // A height of zero lines is left out even when it is marked as used.
  if (f.UseDropCapVerticalHeightInLines() && f.GetDropCapVerticalHeightInLines() > 0)
    WriteWAttribute("lines", static_cast<int64_t>(f.GetDropCapVerticalHeightInLines()));
  if (f.UseWidth()) WriteWAttribute("w", static_cast<int64_t>(f.GetWidth()));
  if (f.UseHeight()) WriteWAttribute("h", static_cast<int64_t>(f.GetHeight()));
  if (f.UseHorizontalRule()) {
    static constexpr std::string_view kRules[] = {"auto", "atLeast", "exact"};
    WriteWAttributeAscii("hRule", kRules[static_cast<int>(f.GetHorizontalRule()) % 3]);
  }
  if (f.UseVerticalPadding())
    WriteWAttribute("vSpace", static_cast<int64_t>(f.GetVerticalPadding()));
  if (f.UseHorizontalPadding())
    WriteWAttribute("hSpace", static_cast<int64_t>(f.GetHorizontalPadding()));
  if (f.UseTextWrapType()) {
    static constexpr std::string_view kWraps[] = {"auto",      "around",  "none",
                                                  "notBeside", "through", "tight"};
    WriteWAttributeAscii("wrap", kWraps[static_cast<int>(f.GetTextWrapType()) % 6]);
  }
  if (f.UseVerticalPositionType()) {
    static constexpr std::string_view kAnchors[] = {"page", "text", "margin"};
    WriteWAttributeAscii("vAnchor", kAnchors[static_cast<int>(f.GetVerticalPositionType()) % 3]);
  }
  if (f.UseHorizontalPositionType()) {
    static constexpr std::string_view kAnchors[] = {"page", "text", "margin"};
    WriteWAttributeAscii("hAnchor", kAnchors[static_cast<int>(f.GetHorizontalPositionType()) % 3]);
  }
  if (f.UseX()) WriteWAttribute("x", static_cast<int64_t>(f.GetX()));
  // None has no text of its own here: the attribute is omitted and the position is then described
  // by x alone. The vertical alignment below works the same way with y.
  if (f.UseHorizontalPositionAlignment() &&
      f.GetHorizontalPositionAlignment() != ParagraphFrameHorizontalPositionAlignment::None) {
    static constexpr std::string_view kAlign[] = {"",      "left",   "center",
                                                  "right", "inside", "outside"};
    WriteWAttributeAscii("xAlign",
                         kAlign[static_cast<int>(f.GetHorizontalPositionAlignment()) % 6]);
  }
  if (f.UseY()) WriteWAttribute("y", static_cast<int64_t>(f.GetY()));
  if (f.UseVerticalPositionAlignment() &&
      f.GetVerticalPositionAlignment() != ParagraphFrameVerticalPositionAlignment::None) {
    static constexpr std::string_view kAlign[] = {"",       "top",    "center", "bottom",
                                                  "inline", "inside", "outside"};
    WriteWAttributeAscii("yAlign", kAlign[static_cast<int>(f.GetVerticalPositionAlignment()) % 7]);
  }
  EndElement();
}

void WordProcessingMLBaseExporter::WriteTabs(const TabFormattingInfo& tabs) {
  // Returning early avoids an empty tabs element when the list is empty or holds only default
  // tabs. Callers can therefore pass a list without checking it.
  if (!wordprocessingml_exporter::HasNonDefaultTab(tabs)) return;
  StartWElement("tabs");
  for (const TabInfo& tab : tabs.List()) {
    if (tab.IsDefault) continue;
    StartWElement("tab");
    // A deleted tab is written as "clear" at its position, which removes the tab that a style
    // defines there. Its alignment is not used in that case.
    if (tab.Deleted)
      WriteWAttributeAscii("val", "clear");
    else
      WriteWAttribute("val", ValueForm(TabAlignmentTable().WriterValue(tab.Alignment)));
    // Positions beyond the limits are pulled back to them, so 40000 is written as 31680, and
    // negative positions down to -31680 are kept.
    WriteWAttribute("pos", static_cast<int64_t>(std::clamp(tab.Position, -31680, 31680)));
    WriteWAttribute("leader", ValueForm(TabLeaderTable().WriterValue(tab.Leader)));
    EndElement();
  }
  EndElement();
}

// The name is the side's element name, so one method serves all sides. Skipping needs both no
// style and zero width; a border without style but with a width is still written.
void WordProcessingMLBaseExporter::WriteBorder(std::string_view name, const BorderInfo& border,
                                               bool skipEmpty) {
  if (skipEmpty && border.Style() == BorderLineStyle::None && border.Width() == 0) return;
  StartWElement(name);
  WriteWAttribute("val", ValueForm(BorderLineStyleTable().WriterValue(border.Style())));
  // Model widths and spacing are twips: eighths of a point and points, truncated.
  WriteWAttribute("sz", static_cast<int64_t>(border.Width() * 8 / 20));
  // Integer division drops the remainder: an offset of 30 twips is written as 1 point, and
  // anything below 20 as 0.
  WriteWAttribute("space", static_cast<int64_t>(border.Offset() / 20));
  WriteWAttribute("shadow", border.Shadow());
  WriteWAttribute("frame", border.Frame());
  WriteWAttributeAscii("color", ColorText(border.Color()));
  EndElement();
}

// Runs.

bool WordProcessingMLBaseExporter::ShouldWriteRunProperties(const CharacterProperties& c,
                                                            int32_t styleIndex) const {
  const uint16_t mask = c.Info().Options().Value;
  using O = RichTextUsedCharacterFormattingOption;
  // Lists the options that WriteRunPropertiesContent can write. When a property is added there,
  // its bit must be added here too; otherwise a run that sets only that property loses it.
  const uint16_t listed =
      static_cast<uint16_t>(CharacterFormattingOptions::Mask(O::UseFontName) |
                            CharacterFormattingOptions::Mask(O::UseDoubleFontSize) |
                            CharacterFormattingOptions::Mask(O::UseFontBold) |
                            CharacterFormattingOptions::Mask(O::UseFontItalic) |
                            CharacterFormattingOptions::Mask(O::UseFontUnderlineType) |
                            CharacterFormattingOptions::Mask(O::UseUnderlineWordsOnly) |
                            CharacterFormattingOptions::Mask(O::UseFontStrikeoutType) |
                            CharacterFormattingOptions::Mask(O::UseAllCaps) |
                            CharacterFormattingOptions::Mask(O::UseForeColor) |
                            CharacterFormattingOptions::Mask(O::UseScript) |
                            CharacterFormattingOptions::Mask(O::UseBackColor) |
                            CharacterFormattingOptions::Mask(O::UseHidden) |
                            CharacterFormattingOptions::Mask(O::UseNoProof));
  // Underline colour is tested outside the mask because a used colour of 0 writes nothing and must
  // not cause a properties element on its own. A character style index of 0 is likewise treated as
  // no style.
  return (mask & listed) != 0 || (c.UseUnderlineColor() && c.UnderlineColor() != 0) ||
         styleIndex >= 1;
}

// Writes the element unconditionally; callers decide with ShouldWriteRunProperties first, as
// WriteRunPropertiesOf does.
void WordProcessingMLBaseExporter::WriteRunProperties(const CharacterProperties& properties,
                                                      int32_t styleIndex) {
  StartWElement("rPr");
  WriteRunPropertiesContent(properties, styleIndex);
  EndElement();
}

void WordProcessingMLBaseExporter::WriteRunPropertiesOf(const TextRunBase& run) {
  if (ShouldWriteRunProperties(run.GetCharacterProperties(), run.CharacterStyleIndex()))
    WriteRunProperties(run.GetCharacterProperties(), run.CharacterStyleIndex());
}

// The order of the children follows the schema's sequence for run properties, from the style
// reference to the vertical alignment. Keep it when adding a property.
void WordProcessingMLBaseExporter::WriteRunPropertiesContent(const CharacterProperties& c,
                                                             int32_t styleIndex) {
  if (styleIndex >= 1) WriteValueElementAscii("rStyle", StyleId('C', styleIndex));
  if (c.UseFontName()) {
    // The name passes through the FontName hook once, so a derived writer can substitute it, and
    // the same result serves both character ranges.
    const core::String name = FontName(c.FontName());
    StartWElement("rFonts");
    WriteWAttribute("ascii", name);
    WriteWAttribute("hAnsi", name);
    EndElement();
  }
  if (c.UseFontBold()) WriteOnOffElement("b", c.FontBold());
  if (c.UseFontItalic()) WriteOnOffElement("i", c.FontItalic());
  if (c.UseAllCaps()) WriteOnOffElement("caps", c.AllCaps());
  // One model value is spread over two elements: Double uses dstrike, while Single and no
  // strikeout use strike with "1" or "0". The explicit "0" cancels a single strikeout from a
  // style.
  if (c.UseFontStrikeoutType()) {
    if (c.FontStrikeoutType() == RichTextStrikeoutType::Double)
      WriteValueElementAscii("dstrike", "1");
    else
      WriteValueElementAscii("strike",
                             c.FontStrikeoutType() == RichTextStrikeoutType::Single ? "1" : "0");
  }
  if (c.UseNoProof()) WriteOnOffElement("noProof", c.NoProof());
  if (c.UseHidden()) WriteOnOffElement("vanish", c.Hidden());
  if (c.UseForeColor()) WriteValueElementAscii("color", ColorText(c.ForeColor()));
  // The file's unit is half points, so the doubled size is written as it is: 22 means 11 points,
  // and half sizes stay exact.
  if (c.UseDoubleFontSize()) WriteIntValueElement("sz", c.DoubleFontSize());
  const bool underlineColor = c.UseUnderlineColor() && c.UnderlineColor() != 0;
  if (c.UseFontUnderlineType() || c.UseUnderlineWordsOnly() || underlineColor) {
    StartWElement("u");
    // "Words only" has a form of its own only for a single underline. With another type, a double
    // one for example, that type is written and the words-only flag is not expressed.
    if (c.UseUnderlineWordsOnly() && c.UnderlineWordsOnly() && c.UseFontUnderlineType() &&
        c.FontUnderlineType() == RichTextUnderlineType::Single)
      WriteWAttributeAscii("val", "words");
    else if (c.UseFontUnderlineType())
      WriteWAttribute("val", ValueForm(UnderlineTypeTable().WriterValue(c.FontUnderlineType())));
    if (underlineColor) WriteWAttributeAscii("color", ColorText(c.UnderlineColor()));
    EndElement();
  }
  // White, 0x00FFFFFF, counts as no background and is left out. Zero is written as "nil" shading,
  // which cancels a background from a style; other colours become a plain fill.
  if (c.UseBackColor() && c.BackColor() != 0x00FFFFFFu) {
    StartWElement("shd");
    if (c.BackColor() == 0) {
      WriteWAttributeAscii("val", "nil");
      WriteWAttributeAscii("fill", "auto");
    } else {
      WriteWAttributeAscii("val", "clear");
      WriteWAttributeAscii("fill", ColorText(c.BackColor()));
    }
    EndElement();
  }
  if (c.UseScript()) {
    static constexpr std::string_view kScripts[] = {"baseline", "subscript", "superscript"};
    WriteValueElementAscii("vertAlign", kScripts[static_cast<int>(c.Script()) % 3]);
  }
}

void WordProcessingMLBaseExporter::ExportTextRun(TextRun& run) {
  // Run properties must precede the text inside the run, so they are written first.
  StartWElement("r");
  WriteRunPropertiesOf(run);
  WriteText(run.Text());
  EndElement();
}

// Splits the text at characters that WordprocessingML expresses as elements. For "a", tab, "b" it
// writes a text element, a tab element and a second text element, all in the run the caller has
// opened.
void WordProcessingMLBaseExporter::WriteText(core::StringView text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c != u'\t' && c != 0x0B && c != 0x0C && c != 0x0E && c != 0x00AD && c != 0x2011) continue;
    // The stretch before the special character may be empty, as between two tabs in a row;
    // WriteTextElement then writes nothing.
    WriteTextElement(text.substr(start, i - start));
    if (c == u'\t') {
      WriteWEmptyElement("tab");
    } else if (c == 0x00AD) {
      WriteWEmptyElement("softHyphen");
    } else if (c == 0x2011) {
      WriteWEmptyElement("noBreakHyphen");
    } else {
      StartWElement("br");
      // The break characters 0x0B, 0x0C and 0x0E end up here, and the character itself is the key
      // for the type text.
      WriteWAttribute("type", ValueForm(BreakTypeTable().WriterValue(c, u'\x0B')));
      EndElement();
    }
    start = i + 1;
  }
  // Writes what follows the last special character. If the text ends with one, start equals the
  // length, for which substr is valid and returns an empty view.
  WriteTextElement(text.substr(start));
}

void WordProcessingMLBaseExporter::WriteTextElement(core::StringView text) {
  // Control characters below 0x20 are removed, as most of them are not allowed in XML 1.0. Tabs
  // and breaks have already been turned into elements by WriteText.
  core::String clean;
  clean.reserve(text.size());
  for (char16_t c : text)
    if (c >= 0x20) clean += c;
  if (clean.empty()) return;
  // Inside a field code the same characters are an instruction and not visible text, so the
  // element name depends on the current field nesting depth.
  StartWElement(fieldCodeDepth_ > 0 ? "instrText" : "t");
  // XML readers may trim or collapse spaces, so text with a leading, trailing or double space is
  // marked to be preserved. "a b" needs no mark, "a " does. The early return above guarantees that
  // front and back exist.
  if (clean.front() == u' ' || clean.back() == u' ' || clean.find(u"  ") != core::String::npos)
    writer_->WriteAttributeAscii("xml", "space", "http://www.w3.org/XML/1998/namespace",
                                 "preserve");
  writer_->WriteText(clean);
  EndElement();
}

void WordProcessingMLBaseExporter::ExportInlinePictureRun(InlinePictureRun& run) {
  StartWElement("r");
  WriteRunPropertiesOf(run);
  // The picture markup is left to the derived writer; the base hook writes nothing, which leaves a
  // run with at most its properties.
  WritePicture(run);
  EndElement();
}

// A hook, so that a derived writer can change how style names are stored; by default the name is
// written unchanged.
void WordProcessingMLBaseExporter::WriteStyleName(const core::String& name) {
  WriteValueElement("name", name);
}

}  // namespace qv::wp
