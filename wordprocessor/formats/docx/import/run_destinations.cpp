// Run properties and run content.
#include "wordprocessor/formats/docx/import/run_destinations.h"

#include <algorithm>
#include <string>

#include "platform/storage/xml_reader.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/import/field_destinations.h"
#include "wordprocessor/formats/docx/import/note_destinations.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/formats/docx/import/picture_destinations.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/pattern_lines.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace run_destinations {

// Turns the elements inside a run and its rPr into calls on the document model. Handler tables map
// an element name to a function that either creates a destination for the element or inserts text
// at once. The state they share is the importer's Position: property readers write into its
// character formatting, and text, breaks, tabs and symbols are then inserted with that position.
// Order therefore matters: a run first resets the position's character properties, rPr then fills
// them, and content read afterwards picks them up. The cast here is unchecked, so these
// destinations may only run under a WordProcessingMLBaseImporter.
WordProcessingMLBaseImporter& WordOf(RichTextDestinationAndXmlBasedImporter& importer) {
  return static_cast<WordProcessingMLBaseImporter&>(importer);
}

// Handlers call this while the rPr destination is still on top of the importer's stack, before the
// leaf they create takes its place. The cast is unchecked, so a table using it must belong to a
// class derived from RunPropertiesBaseDestination.
ICharacterProperties* PropertiesOnTop(RichTextDestinationAndXmlBasedImporter& importer) {
  return &static_cast<RunPropertiesBaseDestination*>(importer.PeekDestination())
              ->CharacterProperties();
}

// A leaf of rPr that reads its element when it opens.
template <void (*Read)(WordProcessingMLBaseImporter&, XmlReader&, ICharacterProperties&)>
class CharacterPropertyDestination : public CharacterFormattingLeafElementDestination {
 public:
  using CharacterFormattingLeafElementDestination::CharacterFormattingLeafElementDestination;
  // The reader function is a template argument, so one class serves every simple property and
  // calls it directly, with no stored pointer.
  void ProcessElementOpen(XmlReader& reader) override {
    Read(WordImporter(), reader, CharacterProperties());
  }
};

// Each instantiation is a plain function with the signature the handler table expects, so a new
// property needs just a Read function and a table row.
template <void (*Read)(WordProcessingMLBaseImporter&, XmlReader&, ICharacterProperties&)>
Destination* NewPropertyDestination(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new CharacterPropertyDestination<Read>(&importer, PropertiesOnTop(importer));
}

// Both values count as "no background yet", which lets shading replace them in ReadShading.
bool IsEmptyColor(uint32_t color) {
  return color == 0 || color == 0x00FFFFFFu;
}

void ReadBold(WordProcessingMLBaseImporter& i, XmlReader& r, ICharacterProperties& p) {
  p.SetFontBold(i.GetWpSTOnOffValue(r, u"val"));
}
void ReadItalic(WordProcessingMLBaseImporter& i, XmlReader& r, ICharacterProperties& p) {
  p.SetFontItalic(i.GetWpSTOnOffValue(r, u"val"));
}
void ReadAllCaps(WordProcessingMLBaseImporter& i, XmlReader& r, ICharacterProperties& p) {
  p.SetAllCaps(i.GetWpSTOnOffValue(r, u"val"));
}
void ReadHidden(WordProcessingMLBaseImporter& i, XmlReader& r, ICharacterProperties& p) {
  p.SetHidden(i.GetWpSTOnOffValue(r, u"val"));
}
void ReadNoProof(WordProcessingMLBaseImporter& i, XmlReader& r, ICharacterProperties& p) {
  p.SetNoProof(i.GetWpSTOnOffValue(r, u"val"));
}
void ReadStrike(WordProcessingMLBaseImporter& i, XmlReader& r, ICharacterProperties& p) {
  p.SetFontStrikeoutType(i.GetWpSTOnOffValue(r, u"val") ? RichTextStrikeoutType::Single
                                                        : RichTextStrikeoutType::None);
}
void ReadDoubleStrike(WordProcessingMLBaseImporter& i, XmlReader& r, ICharacterProperties& p) {
  p.SetFontStrikeoutType(i.GetWpSTOnOffValue(r, u"val") ? RichTextStrikeoutType::Double
                                                        : RichTextStrikeoutType::None);
}

void ReadForeColor(WordProcessingMLBaseImporter& i, XmlReader& r, ICharacterProperties& p) {
  std::string_view value;
  i.ReadAttributeUtf8(r, u"val", value);
  // "auto" stores 0 explicitly, which replaces a colour set before.
  if (value == "auto") {
    p.SetForeColor(0);
    return;
  }
  // An absent val gives 0, as does the fallback handed to ParseColor. A result of 0 stores
  // nothing, so the colour in force stays.
  const uint32_t color = value.empty() ? 0 : i.ParseColor(core::U16(value), 0);
  if (color != 0) p.SetForeColor(color);
}

// A name the table doesn't know, or one that maps to 0, leaves the background alone.
void ReadHighlight(WordProcessingMLBaseImporter& i, XmlReader& r, ICharacterProperties& p) {
  uint32_t color = 0;
  if (HighlightColorTable().TryGetKey(i.ReadAttribute(r, u"val"), color) && color != 0)
    p.SetBackColor(color);
}

// Highlight and shading share the background colour. ReadHighlight overwrites it, while shading
// fills it only when it is empty, so a highlight with a non-empty colour wins whichever element
// comes first.
void ReadShading(WordProcessingMLBaseImporter& i, XmlReader& r, ICharacterProperties& p) {
  const uint32_t fill = i.GetWpSTColorValue(r, u"fill");
  if (fill == 0) return;
  std::string_view pattern;
  i.ReadAttributeUtf8(r, u"val", pattern);
  // Only a plain fill can be shown as a background colour. With a pattern such as "pct25" the
  // whole element is skipped, fill included.
  if (!pattern.empty() && pattern != "nil" && pattern != "clear") return;
  if (IsEmptyColor(p.BackColor())) p.SetBackColor(fill);
}

void ReadUnderline(WordProcessingMLBaseImporter& i, XmlReader& r, ICharacterProperties& p) {
  std::string_view value;
  i.ReadAttributeUtf8(r, u"val", value);
  // A missing val means no underline, whereas an unknown one falls back to a single line further
  // down.
  if (value.empty()) {
    p.SetFontUnderlineType(RichTextUnderlineType::None);
  } else if (value == "words") {
    // "words" is not a line style of its own: it becomes a single line plus the flag that leaves
    // out the spaces between words.
    p.SetFontUnderlineType(RichTextUnderlineType::Single);
    p.SetUnderlineWordsOnly(true);
  } else {
    p.SetFontUnderlineType(
        UnderlineTypeTable().GetKeyByStringDef(value, RichTextUnderlineType::Single));
  }
  // The colour is read whatever the line style was; 0 means none was given and keeps the present
  // one.
  const uint32_t color = i.GetWpSTColorValue(r, u"color");
  if (color != 0) p.SetUnderlineColor(color);
}

void ReadFontSize(WordProcessingMLBaseImporter& i, XmlReader& r, ICharacterProperties& p) {
  // The value is in half-points and is stored undivided: val="24" becomes a double size of 24,
  // which is 12 points. The default of -1 makes a missing val fail the check below, as 0 and
  // negative sizes do.
  const int32_t size = i.GetWpSTIntegerValue(r, u"val", -1);
  if (size >= 1) p.SetDoubleFontSize(size);
}

// A val other than these three leaves the script as it was, rather than resetting it to normal.
void ReadScript(WordProcessingMLBaseImporter& i, XmlReader& r, ICharacterProperties& p) {
  std::string_view value;
  i.ReadAttributeUtf8(r, u"val", value);
  if (value == "baseline")
    p.SetScript(CharacterFormattingScript::Normal);
  else if (value == "subscript")
    p.SetScript(CharacterFormattingScript::Subscript);
  else if (value == "superscript")
    p.SetScript(CharacterFormattingScript::Superscript);
}

}  // namespace run_destinations

namespace rund = run_destinations;

// Run properties.

const ElementHandlerTable& RunPropertiesBaseDestination::BaseTable() {
  // Built once, on first use, and shared by the property destinations that extend it. It holds no
  // rStyle row because a style reference is handled by the derived class.
  static const ElementHandlerTable table{
      {"b", rund::NewPropertyDestination<rund::ReadBold>},
      {"i", rund::NewPropertyDestination<rund::ReadItalic>},
      {"caps", rund::NewPropertyDestination<rund::ReadAllCaps>},
      {"vanish", rund::NewPropertyDestination<rund::ReadHidden>},
      {"color", rund::NewPropertyDestination<rund::ReadForeColor>},
      {"highlight", rund::NewPropertyDestination<rund::ReadHighlight>},
      {"shd", rund::NewPropertyDestination<rund::ReadShading>},
      {"strike", rund::NewPropertyDestination<rund::ReadStrike>},
      {"dstrike", rund::NewPropertyDestination<rund::ReadDoubleStrike>},
      {"u", rund::NewPropertyDestination<rund::ReadUnderline>},
      {"sz", rund::NewPropertyDestination<rund::ReadFontSize>},
      {"vertAlign", rund::NewPropertyDestination<rund::ReadScript>},
      {"rFonts",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new FontNameDestination(&importer, rund::PropertiesOnTop(importer));
       }},
      {"lang", NewDestination<EmptyDestination>},
      {"noProof", rund::NewPropertyDestination<rund::ReadNoProof>},
  };
  return table;
}

// The base class gets a pointer to the position's own formatting, not to a copy, so each property
// read takes effect for the text that follows. The style index goes back to 0 here so that an rPr
// without rStyle does not keep an earlier style.
RunPropertiesDestination::RunPropertiesDestination(RichTextDestinationAndXmlBasedImporter* importer)
    : RunPropertiesBaseDestination(importer, &importer->Position().CharacterFormatting()) {
  importer->Position().SetCharacterStyleIndex(0);
}

const ElementHandlerTable& RunPropertiesDestination::HandlerTable() const {
  // Copies the common rows and adds the style reference, which writes to the position and not to
  // the character properties.
  static const ElementHandlerTable table(
      BaseTable(), {{"rStyle", NewDestination<RunStyleReferenceDestination>}});
  return table;
}

WordProcessingMLBaseImporter& CharacterFormattingLeafElementDestination::WordImporter() const {
  return rund::WordOf(*Importer());
}

// When no name is found the font is left unset, so the run does not override it.
void FontNameDestination::ProcessElementOpen(XmlReader& reader) {
  const core::String name = ReadFontName(reader);
  if (!name.empty()) CharacterProperties().SetFontName(name);
}

core::String FontNameDestination::ReadFontName(XmlReader& reader) {
  // A theme font stands before the name beside it; without a theme part (or a face there)
  // the name counts.
  const OpenXmlThemeFonts& theme = WordImporter().ThemeFonts();
  // Resolves one slot, theme attribute first. For example, asciiTheme with no matching face and
  // ascii="Arial" gives "Arial"; if the theme does resolve, "Arial" is ignored.
  const auto slot = [&](core::StringView themeAttribute, core::StringView nameAttribute) {
    if (!theme.Empty())
      if (core::String face = theme.Resolve(Importer()->ReadAttribute(reader, themeAttribute));
          !face.empty())
        return face;
    return Importer()->ReadAttribute(reader, nameAttribute);
  };
  // The ascii slot decides and hAnsi is asked only when it yields nothing. The model takes a
  // single font name here, so the other slots are not read.
  core::String name = slot(u"asciiTheme", u"ascii");
  if (name.empty()) name = slot(u"hAnsiTheme", u"hAnsi");
  return name;
}

// ProcessElementOpen calls this override, so for defaults the name is never empty and a font is
// always set.
core::String DefaultFontNameDestination::ReadFontName(XmlReader& reader) {
  core::String name = FontNameDestination::ReadFontName(reader);
  return name.empty() ? core::String(u"Calibri") : name;
}

// The index is applied through ApplyStyleIndex, so a derived class decides where the style goes.
// An unknown id (negative index), or a document that does not allow character styles, leaves the
// current style in place.
void RunStyleReferenceBaseDestination::ProcessElementOpen(XmlReader& reader) {
  const core::String id = Importer()->ReadAttribute(reader, u"val");
  const int32_t index = Importer()->LookupCharacterStyleIndex(id);
  if (index >= 0 && DocumentModel()->DocumentCapabilities()->CharacterStyleAllowed())
    ApplyStyleIndex(index);
}

void RunStyleReferenceDestination::ApplyStyleIndex(int32_t styleIndex) {
  Importer()->Position().SetCharacterStyleIndex(styleIndex);
}

// Runs.

RunDestination::RunDestination(RichTextDestinationAndXmlBasedImporter* importer)
    : ElementDestination(importer) {
  // Without this, a run that has no rPr would carry on with the formatting of the run before it.
  importer->ResetPositionCharacterProperties();
}

namespace run_destinations {

// The importer creates the run destination itself, so a derived importer can supply its own kind.
Destination* NewRun(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return WordOf(importer).CreateRunDestination();
}

Destination* NewRunProperties(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  // The formatting must be cleared before the destination is created, since the leaves under it
  // write only the properties present in the XML. Anything left over would otherwise look like
  // part of this rPr.
  importer.DocumentModel()->ResetCharacterFormatting(importer.Position().CharacterFormatting());
  return new RunPropertiesDestination(&importer);
}

// A hyphen where the line may not break, and one shown only where it breaks the line.
Destination* InsertNoBreakHyphen(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  importer.PieceTable()->InsertTextCore(importer.Position(), u"\u2011", false);
  // The character is inserted straight from the handler. No destination is returned because the
  // element has no content to read.
  return nullptr;
}

Destination* InsertSoftHyphen(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  importer.PieceTable()->InsertTextCore(importer.Position(), u"\u00AD", false);
  return nullptr;
}

// ruby: the base text is read as the run's own runs; the guide text above it (rt) has no
// place in the document and is left out.
class RubyBaseDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  // Accepts runs directly or inside tracked insertions, deletions and moves; a move target is
  // treated as an insertion and a move source as a deletion.
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{
        {"r", NewRun},
        {"ins", NewInsertedRevisionDestination},
        {"moveTo", NewInsertedRevisionDestination},
        {"del", NewDeletedRevisionDestination},
        {"moveFrom", NewDeletedRevisionDestination},
    };
    return table;
  }
};

class RubyDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override {
    // rubyBase is the one child with a handler, which is how the guide text stays out.
    static const ElementHandlerTable table{{"rubyBase", NewDestination<RubyBaseDestination>}};
    return table;
  }
};

}  // namespace run_destinations

const ElementHandlerTable& RunDestination::HandlerTable() const {
  // Text and fields, breaks, pictures and note references are all siblings here, and each inserts
  // at the shared position, so document order is kept by reading order alone.
  static const ElementHandlerTable table{
      {"r", rund::NewRun},
      {"rPr", rund::NewRunProperties},
      {"t", NewDestination<TextDestination>},
      {"instrText", CreateInstructionTextDestination},
      {"noBreakHyphen", rund::InsertNoBreakHyphen},
      {"softHyphen", rund::InsertSoftHyphen},
      {"cr", NewDestination<CarriageReturnDestination>},
      {"br", NewDestination<RunBreakDestination>},
      {"tab", NewDestination<RunTabDestination>},
      {"pict", CreateInlinePictureDestination},
      {"object", CreateInlineObjectDestination},
      {"fldChar", CreateFieldCharDestination},
      {"drawing", CreateDrawingDestination},
      {"footnoteReference", CreateFootNoteReferenceDestination},
      {"endnoteReference", CreateEndNoteReferenceDestination},
      {"footnoteRef", CreateFootNoteSelfReferenceDestination},
      {"endnoteRef", CreateEndNoteSelfReferenceDestination},
      {"commentReference", NewDestination<EmptyDestination>},
      {"spr", NewDestination<SeparatorDestination>},
      {"sym", NewDestination<SymbolDestination>},
      {"ruby", NewDestination<rund::RubyDestination>},
  };
  return table;
}

// Tells which alternative content a run can read. Either the 2010 shape namespace or the literal
// text "pic" is accepted, ignoring ASCII case.
bool RunDestination::IsChoiceNamespaceSupported(core::StringView namespaceUri) {
  return core::AsciiEqualsIgnoreCase(namespaceUri, OpenXmlNamespaces::WordProcessingShape2010()) ||
         core::AsciiEqualsIgnoreCase(namespaceUri, u"pic");
}

// Text.

void TextDestination::ProcessElementOpen(XmlReader& reader) {
  // By local name and the XML namespace, compared in place (no copy of the value).
  std::string_view value;
  // Must be known before ProcessText runs. An absent attribute, or any value but "preserve", means
  // that white space at both ends is trimmed.
  preserveSpace_ =
      reader.GetAttributeUtf8("space", "http://www.w3.org/XML/1998/namespace", value) &&
      value == "preserve";
}

// Trims if asked, then maps control characters to what the model stores. With preserved space
// "a\r\nb" becomes a, U+000B, b: one line break. Without it, " a\tb " becomes "a b".
core::String TextDestination::PrepareText(core::StringView text, bool preserveSpace) {
  if (!preserveSpace) {
    auto isEnd = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    size_t begin = 0, end = text.size();
    while (begin < end && isEnd(text[begin])) ++begin;
    while (end > begin && isEnd(text[end - 1])) --end;
    // For text that is all white space begin reaches end, so the result is empty and nothing gets
    // inserted.
    text = text.substr(begin, end - begin);
  }
  core::String result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    switch (c) {
      case u'\t':
        result += preserveSpace ? u'\t' : u' ';
        break;
      case u'\n':
        // Without preserved space a line feed is only layout in the XML, so it counts as a space.
        // Otherwise it falls through and is treated like a carriage return.
        if (!preserveSpace) {
          result += u' ';
          break;
        }
        [[fallthrough]];
      case u'\r':
        result += u'\u000B';
        // A pair of different characters, CR LF or LF CR, is one line break, so its second half is
        // skipped. Two equal ones, such as LF LF, stay two breaks.
        if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') &&
            text[i + 1] != c)
          ++i;
        break;
      // U+001E becomes an ordinary hyphen and U+001F is dropped, so neither control character
      // reaches the document.
      case u'\u001E':
        result += u'-';
        break;
      case u'\u001F':
        break;
      default:
        result += c;
    }
  }
  return result;
}

namespace run_destinations {

// Whether PrepareText would change the text: a character it replaces or drops, or (without
// preserved space) white space at either end.
bool NeedsPreparing(core::StringView text, bool preserveSpace) {
  // This early return also guards front() and back(), which must not be called on empty text.
  if (text.empty()) return false;
  auto isEnd = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  if (!preserveSpace && (isEnd(text.front()) || isEnd(text.back()))) return true;
  // Keep this list in step with the switch in PrepareText: a character handled there but missing
  // here would go into the document unchanged. A preserved tab also answers true, though
  // PrepareText then returns the text as it was.
  for (const char16_t c : text)
    if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\u001E' || c == u'\u001F') return true;
  return false;
}

}  // namespace run_destinations

bool TextDestination::ProcessText(XmlReader& reader) {
  const std::string_view utf8 = reader.ValueUtf8();
  // The buffer belongs to the importer and is reused from text to text to save allocations. Its
  // old content is overwritten below, so nothing may rely on it after this call.
  core::String& text = Importer()->TextBuffer();
  if (std::all_of(utf8.begin(), utf8.end(),
                  [](char c) { return static_cast<uint8_t>(c) < 0x80; })) {
    // Widened in place: assigning a range of another character type would build a
    // temporary string for every text.
    text.resize(utf8.size());
    // Valid because each byte below 0x80 is exactly one UTF-16 unit of the same value, so the
    // sizes match.
    std::copy(utf8.begin(), utf8.end(), text.begin());
  } else {
    text = core::U16(utf8);
  }
  // Most text needs no change and skips the extra string. PrepareText builds its result completely
  // before the assignment, so reading from the same buffer it replaces does no harm.
  if (rund::NeedsPreparing(text, preserveSpace_)) text = PrepareText(text, preserveSpace_);
  if (!text.empty()) PieceTable()->InsertTextCore(Importer()->Position(), text, false);
  return true;
}

void CarriageReturnDestination::ProcessElementOpen(XmlReader&) {
  ImportInputPosition& position = Importer()->Position();
  // The cast gives null when the options are of another kind; the break then stays a line break,
  // as with LineBreakSubstitute::None.
  const auto* options = dynamic_cast<const DocumentImporterOptions*>(Importer()->Options());
  const LineBreakSubstitute substitute =
      options ? options->GetLineBreakSubstitute() : LineBreakSubstitute::None;
  if (substitute == LineBreakSubstitute::Paragraph)
    PieceTable()->InsertParagraphCore(position);
  else
    PieceTable()->InsertTextCore(
        position, substitute == LineBreakSubstitute::Space ? u" " : u"\u000B", false);
}

void RunBreakDestination::ProcessElementOpen(XmlReader& reader) {
  // The line break is the preset for a missing or unknown type, which is why the result of
  // TryGetKey is not checked.
  char16_t character = u'\u000B';
  BreakTypeTable().TryGetKey(Importer()->ReadAttribute(reader, u"type"), character);
  PieceTable()->InsertTextCore(Importer()->Position(), core::String(1, character), false);
}

void RunTabDestination::ProcessElementOpen(XmlReader&) {
  // Where the document does not allow tabs a space stands in, so the words on either side remain
  // apart.
  const bool allowed = DocumentModel()->DocumentCapabilities()->TabSymbolAllowed();
  PieceTable()->InsertTextCore(Importer()->Position(), allowed ? u"\t" : u" ", false);
}

// Inserts one character in the symbol's own font, then puts the run's font back so that later text
// in the same run is not affected.
void SymbolDestination::ProcessElementOpen(XmlReader& reader) {
  RichTextDestinationAndXmlBasedImporter& importer = *Importer();
  const core::String font = importer.ReadAttribute(reader, u"font");
  const core::String code = core::Trim(importer.ReadAttribute(reader, u"char"));
  // The code means little without its font, so if either is missing nothing is inserted.
  if (font.empty() || code.empty()) return;
  using S = NumberStyles::Style;
  int32_t value = 0;
  // char holds hexadecimal digits: "F0B7" gives 61623. The upper limit of 0xFFFF ensures that the
  // cast to a single UTF-16 unit below loses nothing.
  if (!DestinationAndXmlBasedImporter::TryParseIntegerValue(
          code, {S::AllowLeadingWhite, S::AllowTrailingWhite, S::AllowHexSpecifier}, value) ||
      value < 0 || value > 0xFFFF)
    return;
  ImportInputPosition& position = importer.Position();
  CharacterFormattingBase& formatting = position.CharacterFormatting();
  // Whether the run set a font itself has to be noted before SetFontName changes it; the name
  // alone would not tell.
  const bool hadFont = formatting.UseVal(RichTextUsedCharacterFormattingOption::UseFontName);
  const core::String previous = hadFont ? formatting.FontName() : core::String();
  formatting.SetFontName(font);
  PieceTable()->InsertTextCore(position, core::String(1, static_cast<char16_t>(value)), false);
  // Clearing the use flag returns a run without its own font to the inherited one. A run that had
  // a font gets it back on the next line, after the reset, because the opposite order would clear
  // the flag again.
  formatting.ResetUse(
      CharacterFormattingOptions::Mask(RichTextUsedCharacterFormattingOption::UseFontName));
  if (hadFont) formatting.SetFontName(previous);
}

// The separator goes in as a run of its own kind and not as a text character, so it does not pass
// through InsertTextCore.
void SeparatorDestination::ProcessElementOpen(XmlReader&) {
  PieceTable()->InsertSeparatorTextRunCore(Importer()->Position());
}

}  // namespace qv::wp
