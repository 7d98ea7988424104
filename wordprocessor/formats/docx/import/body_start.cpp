// The start of a long document's main part, and its read through the DOCX reader.
#include "wordprocessor/formats/docx/import/body_start.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "core/stream.h"
#include "platform/storage/xml_reader.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

namespace body_start {

constexpr std::string_view kWordProcessingMain =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

bool IsBlank(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The end of the start tag that begins at `at`, and whether it closes itself (`.../>`).
bool SelfClosing(std::string_view bytes, size_t at) {
  const size_t close = bytes.find('>', at);
  return close != std::string_view::npos && close > at && bytes[close - 1] == '/';
}

// What the part's end shows of the body's final section properties: where they start, that
// the body has none (its last child is a block), or nothing certain (a comment or another
// prefix at the end, properties farther back than a section's reach, damage), in which
// case the start is not worth reading without them.
struct FinalSection {
  enum class Kind { At, None, Unknown };
  Kind Found = Kind::Unknown;
  size_t Start = 0;
};

// The body's direct children that end it without being its section properties.
bool IsBlockName(std::string_view local) {
  return local == "p" || local == "tbl" || local == "sdt" || local == "customXml" ||
         local == "altChunk";
}

// Empty markup producers write after the final section properties.
bool IsTrailingMarkupName(std::string_view local) {
  return local == "bookmarkStart" || local == "bookmarkEnd" || local == "commentRangeStart" ||
         local == "commentRangeEnd" || local == "permStart" || local == "permEnd" ||
         local == "proofErr";
}

// The start of the section properties whose end tag `</prefix:sectPr>` begins at `closeAt`,
// over the sections nested in them (a section's tracked change holds a section of its own);
// npos when that start lies farther back than a section's properties reach.
size_t SectionStartBefore(std::string_view bytes, size_t closeAt, const std::string& prefix) {
  constexpr size_t kSectionReach = size_t{1} << 20;
  const size_t floor = closeAt > kSectionReach ? closeAt - kSectionReach : 0;
  const std::string open = "<" + prefix + "sectPr";
  const std::string close = "</" + prefix + "sectPr";
  // The last tag of exactly that name (not sectPrChange) starting in [from, before); the
  // search reads no byte before `from`.
  const auto previous = [&](const std::string& tag, size_t from, size_t before) {
    if (before <= from) return std::string_view::npos;
    const std::string_view range =
        bytes.substr(from, std::min(before - from + tag.size(), bytes.size() - from));
    for (size_t at = range.rfind(tag, before - from - 1); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : range.rfind(tag, at - 1)) {
      const size_t next = from + at + tag.size();
      if (next >= bytes.size()) continue;
      const uint8_t c = static_cast<uint8_t>(bytes[next]);
      if (IsBlank(c) || c == '>' || c == '/') return from + at;
    }
    return std::string_view::npos;
  };
  int32_t depth = 1;
  size_t from = closeAt;
  for (;;) {
    const size_t o = previous(open, floor, from);
    if (o == std::string_view::npos) return std::string_view::npos;
    const size_t c = previous(close, o, from);
    if (c != std::string_view::npos) {
      ++depth;
      from = c;
      continue;
    }
    from = o;
    if (SelfClosing(bytes, o)) continue;
    if (--depth == 0) return o;
  }
}

// The body's final section properties, read back from the body's end tag at `bodyEnd` over
// the empty markup that may follow them. No '<' stands inside a tag (attribute values
// cannot hold one), so each tag starts at the last '<' before its '>'.
FinalSection FindFinalSection(std::string_view bytes, size_t bodyEnd, const std::string& prefix) {
  using Kind = FinalSection::Kind;
  size_t end = bodyEnd;
  for (;;) {
    while (end > 0 && IsBlank(static_cast<uint8_t>(bytes[end - 1]))) --end;
    if (end < 2 || bytes[end - 1] != '>') return {};
    const size_t open = bytes.rfind('<', end - 1);
    if (open == std::string_view::npos || open + 2 >= end) return {};
    const std::string_view tag = bytes.substr(open, end - open);
    // A comment, processing instruction or character data: what precedes is uncertain.
    if (tag[1] == '!' || tag[1] == '?') return {};
    const bool closing = tag[1] == '/';
    if (!closing && !tag.ends_with("/>")) return {};  // a start tag: damage
    const size_t nameStart = closing ? 2 : 1;
    size_t nameEnd = nameStart;
    while (nameEnd < tag.size() && !IsBlank(static_cast<uint8_t>(tag[nameEnd])) &&
           tag[nameEnd] != '>' && tag[nameEnd] != '/')
      ++nameEnd;
    const std::string_view name = tag.substr(nameStart, nameEnd - nameStart);
    // An end tag holds only blanks after its name: anything else is the end of a comment
    // or other markup whose start lies further back ("<!-- </w:p> -->").
    if (closing) {
      for (size_t i = nameEnd; i + 1 < tag.size(); ++i)
        if (!IsBlank(static_cast<uint8_t>(tag[i]))) return {};
    }
    // Another prefix may still name this vocabulary.
    if (!name.starts_with(prefix)) return {};
    const std::string_view local = name.substr(prefix.size());
    if (local.find(':') != std::string_view::npos) return {};
    if (local == "sectPr") {
      const size_t start = closing ? SectionStartBefore(bytes, open, prefix) : open;
      if (start == std::string_view::npos) return {};
      return {Kind::At, start};
    }
    if (!closing && IsTrailingMarkupName(local)) {
      end = open;
      continue;
    }
    if (IsBlockName(local)) return {Kind::None, 0};
    return {};
  }
}

// The part is UTF-8 (the reader's offsets are the part's own): no UTF-16 start and no
// declared encoding of another name.
bool IsUtf8Part(std::string_view bytes) {
  if (bytes.size() >= 2 &&
      (static_cast<uint8_t>(bytes[0]) == 0xFE || static_cast<uint8_t>(bytes[0]) == 0xFF ||
       bytes[0] == 0 || bytes[1] == 0))
    return false;
  size_t start = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  if (bytes.substr(start, 5) != "<?xml") return true;
  const size_t declarationEnd = bytes.find("?>", start);
  if (declarationEnd == std::string_view::npos) return false;
  const std::string_view declaration = bytes.substr(start, declarationEnd - start);
  const size_t encoding = declaration.find("encoding");
  if (encoding == std::string_view::npos) return true;
  const size_t quote = declaration.find_first_of("\"'", encoding);
  if (quote == std::string_view::npos) return false;
  std::string name;
  for (size_t i = quote + 1; i < declaration.size() && declaration[i] != declaration[quote]; ++i)
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(declaration[i])));
  return name == "utf-8" || name == "utf8";
}

}  // namespace body_start

namespace bst = body_start;

std::optional<std::vector<uint8_t>> CutDocumentBody(std::span<const uint8_t> part, int32_t blocks,
                                                    const core::String& sourceName) {
  using platform::storage::XmlNodeType;
  if (blocks <= 0) return std::nullopt;
  const std::string_view bytes(reinterpret_cast<const char*>(part.data()), part.size());
  if (!bst::IsUtf8Part(bytes)) return std::nullopt;
  // The start is read from the part's first bytes only: a start that does not end in them
  // is not worth showing first.
  constexpr size_t kStartReach = size_t{4} << 20;
  platform::storage::XmlReader reader(part.first(std::min(part.size(), kStartReach)), sourceName);
  // The root, then the body.
  bool inBody = false;
  std::string prefix;
  while (reader.Read()) {
    if (reader.NodeType() != XmlNodeType::Element) continue;
    // The page background's own content (its VML fill) stays in the start as written.
    if (reader.Depth() > 1) continue;
    if (reader.NamespaceUriUtf8() != bst::kWordProcessingMain) return std::nullopt;
    if (reader.Depth() == 0) {
      if (reader.LocalNameUtf8() != "document" || reader.IsEmptyElement()) return std::nullopt;
      continue;
    }
    // The page background before the body is read with the start.
    if (reader.LocalNameUtf8() == "background") continue;
    if (reader.LocalNameUtf8() != "body" || reader.IsEmptyElement()) return std::nullopt;
    const std::string qualified = core::U8(reader.Name());
    prefix = qualified.substr(0, qualified.size() - 4);
    inBody = true;
    break;
  }
  if (!inBody) return std::nullopt;
  // The body's blocks, counting complex fields open across them: the cut falls between
  // blocks where none is open, and gives up when that takes far past the count asked.
  int32_t ended = 0;
  int32_t openFields = 0;
  size_t cut = 0;
  const int32_t giveUpAt = blocks * 4;
  std::string_view type;
  while (reader.Read()) {
    const XmlNodeType node = reader.NodeType();
    if (node == XmlNodeType::Element) {
      if (reader.Depth() == 2 && cut != 0) {
        // A block after the cut: there is more to read than the start.
        if (reader.LocalNameUtf8() == "sectPr") return std::nullopt;
        break;
      }
      if (reader.LocalNameUtf8() == "fldChar" &&
          reader.GetAttributeUtf8("fldCharType", bst::kWordProcessingMain, type)) {
        if (type == "begin") ++openFields;
        if (type == "end" && openFields > 0) --openFields;
      }
      if (reader.Depth() == 2 && reader.IsEmptyElement() && reader.LocalNameUtf8() != "sectPr" &&
          ++ended >= blocks && openFields == 0)
        cut = static_cast<size_t>(reader.BytesConsumed());
    } else if (node == XmlNodeType::EndElement && reader.Depth() == 2) {
      if (++ended >= blocks && openFields == 0) cut = static_cast<size_t>(reader.BytesConsumed());
    } else if (node == XmlNodeType::EndElement && reader.Depth() == 1) {
      return std::nullopt;  // the body ended: nothing to leave out
    }
    if (cut == 0 && ended > giveUpAt) return std::nullopt;
  }
  if (cut == 0) return std::nullopt;
  // The tail: the body's final section properties (when it has them) and what follows.
  const size_t bodyEnd = bytes.rfind("</" + prefix + "body");
  if (bodyEnd == std::string_view::npos || bodyEnd < cut) return std::nullopt;
  const bst::FinalSection section = bst::FindFinalSection(bytes, bodyEnd, prefix);
  if (section.Found == bst::FinalSection::Kind::Unknown) return std::nullopt;
  const size_t tail = section.Found == bst::FinalSection::Kind::At ? section.Start : bodyEnd;
  if (tail <= cut) return std::nullopt;
  std::vector<uint8_t> result;
  result.reserve(cut + part.size() - tail);
  result.insert(result.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(cut));
  result.insert(result.end(), part.begin() + static_cast<std::ptrdiff_t>(tail), part.end());
  return result;
}

bool ImportOpenXmlBodyStart(DocumentModel& model, core::Stream& stream, int32_t blocks,
                            int64_t minimumPartBytes, const core::String& sourceUri,
                            std::shared_ptr<InflatedPackagePart>* keep) {
  // The options the whole read takes: fresh ones with the model's stored values.
  OpenXmlDocumentImporterOptions options;
  if (const DocumentImporterOptions* stored =
          model.DocumentImportOptions().GetOptions(RichTextDocumentFormat::OpenXml))
    options.CopyFrom(stored);
  options.SetSourceUri(sourceUri);
  OpenXmlImporter importer(&model, &options);
  try {
    return importer.ImportBodyStart(stream, blocks, minimumPartBytes, keep);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace qv::wp
