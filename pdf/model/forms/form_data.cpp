// Form data files.
#include "pdf/model/forms/form_data.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>

#include "core/atomic_file_stream.h"
#include "core/exception.h"
#include "core/stream.h"
#include "pdf/objects/cross_reference.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/parser.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer.h"
#include "platform/storage/xml_document.h"

namespace qv::pdf {

namespace {

// The reading functions report failures with this text: the load functions turn stream, parser and
// memory errors into a PDFException that carries it, so a caller has one message to handle.
constexpr char16_t kReadError[] =
    u"An error occurred while reading the form data from the specified stream.";
constexpr char16_t kXfdfNamespace[] = u"http://ns.adobe.com/xfdf/";
constexpr char16_t kXfdfTransitionNamespace[] = u"http://ns.adobe.com/xfdf-transition/";
// FDF kids nested deeper than this are not read.
constexpr int32_t kMaxFdfDepth = 64;

std::string Utf8(core::StringView text) {
  return core::U8(text);
}

// A field's name or value: literal when ASCII, else UTF-16BE after a byte-order mark, in hex.
class FdfTextString final : public PDFString {
 public:
  explicit FdfTextString(core::StringView text) : PDFString(core::String(text)) {}
  // An empty text counts as ASCII and becomes an empty literal string. The ASCII branch copies
  // each code unit to one byte; the other branch takes the encoded form from Bytes(). Both pass
  // through the writer's Encrypt before being written.
  void Write(PDFWriter& writer) override {
    const core::String& text = Value();
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
      const PDFBytesArray bytes(text.begin(), text.end());
      writer.WriteStringValue(writer.Encrypt(bytes));
    } else {
      writer.WriteHexadecimalString(writer.Encrypt(Bytes()));
    }
  }
};

// An FDF file's layout: "<< /Key value >>", array elements that are dictionaries side by
// side, "n 0 obj" and "endobj" on lines of their own ended by LF.
class FdfLayout final : public PDFWriterLayout {
 public:
  void BeforeKey(PDFWriter& writer, int, size_t) const override { writer.WriteSpace(); }
  void CloseDictionary(PDFWriter& writer, int, size_t) const override { writer.WriteAscii(" >>"); }
  // A space is needed only between elements that would otherwise run together, such as two
  // numbers. An element that opens with its own delimiter follows directly, which puts field
  // dictionaries side by side as ">><<".
  void BeforeElement(PDFWriter& writer, const PDFBase& element, size_t index) const override {
    if (index > 0 && !element.StartsWithDelimiter()) writer.WriteSpace();
  }
  void BeginObject(PDFWriter& writer, int32_t number) const override {
    writer.WriteAscii(cross_reference::ObjectHeader(number));
    writer.WriteAscii("\n");
  }
  void EndObject(PDFWriter& writer) const override {
    writer.WriteAscii("\n");
    writer.WriteAscii(cross_reference::kObjectEnd);
    writer.WriteAscii("\n");
  }
};

// Decodes text bytes: UTF-16 after its byte-order marks, else UTF-8 (a mark passed over).
core::String DecodeText(std::span<const uint8_t> bytes) {
  // At least two bytes are needed to tell a mark. FF FE means low byte first, so 41 00 after it
  // gives 0x41, "A"; after FE FF the same letter is 00 41.
  if (bytes.size() >= 2 &&
      ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    const bool little = bytes[0] == 0xFF;
    core::String text;
    // The bound i + 1 keeps the pair inside the data, so a single byte left at the end is dropped.
    // Surrogate pairs need no handling because code units are copied as they come.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text += static_cast<char16_t>(little ? bytes[i] | (bytes[i + 1] << 8)
                                           : (bytes[i] << 8) | bytes[i + 1]);
    return text;
  }
  size_t start = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
  return core::U16(
      std::string_view(reinterpret_cast<const char*>(bytes.data()) + start, bytes.size() - start));
}

bool IsNameStartChar(char16_t c) {
  // These are the name start characters of XML without the colon, so a converted name cannot take
  // on a namespace prefix. The range up to 0xDFFF takes in the surrogates, which lets characters
  // beyond 0xFFFF pass as their two halves.
  return (c >= u'A' && c <= u'Z') || c == u'_' || (c >= u'a' && c <= u'z') ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
         (c >= 0x3001 && c <= 0xDFFF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD);
}

bool IsNameChar(char16_t c) {
  // Digits, the hyphen and the dot are allowed inside a name but not at its start, which is why
  // the first character has a test of its own.
  return IsNameStartChar(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

// Splits a line at tabs outside double quotes; doubled quotes stay doubled.
std::vector<core::String> SplitColumns(core::StringView line) {
  // Columns keep their surrounding quotes, so ReadText can still tell a quoted value from a plain
  // one. For example, the text "x""y" followed by a tab and z gives two columns, the first still
  // with all its quotes.
  std::vector<core::String> columns;
  core::String current;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char16_t c = line[i];
    // A quote opens a quoted column only as its first character; later in a plain column it is
    // ordinary text.
    if (c == u'"' && !quoted && current.empty()) {
      quoted = true;
    } else if (c == u'"' && quoted) {
      // Two quotes inside a quoted column stand for one and do not end it. One is appended here
      // and the other at the end of the loop body, and the extra step keeps the second from being
      // taken for the closing quote.
      if (i + 1 < line.size() && line[i + 1] == u'"') {
        current += c;
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == u'\t' && !quoted) {
      columns.push_back(std::move(current));
      current.clear();
      // Skips the append at the end of the loop body, so the separating tab does not become part
      // of the next column.
      continue;
    }
    current += c;
  }
  // A tab ends a column, so a line closed by a tab adds no extra one: a, tab, b, tab gives two
  // columns. Empty columns between tabs are kept, which keeps names and values aligned by index.
  if (!current.empty()) columns.push_back(std::move(current));
  return columns;
}

}  // namespace

core::StringView PDFFormDataFormatExtension(PDFFormDataFormat format) {
  switch (format) {
    case PDFFormDataFormat::dfFDF:
      return u"fdf";
    case PDFFormDataFormat::dfXFDF:
      // The result for XFDF is the three-letter spelling, while PDFFormDataFormatOfFileName
      // accepts both spellings.
      return u"xfd";
    case PDFFormDataFormat::dfXML:
      return u"xml";
    case PDFFormDataFormat::dfTXT:
      break;
  }
  return u"txt";
}

PDFFormDataFormat PDFFormDataFormatOfFileName(core::StringView fileName) {
  const size_t slash = fileName.find_last_of(u"/\\");
  const size_t dot = fileName.rfind(u'.');
  core::String extension;
  // The dot must come after the last path separator. In "forms.v2/data" the dot is at 5 and the
  // slash at 8, so there is no extension and the result is the text format.
  if (dot != core::StringView::npos && (slash == core::StringView::npos || dot > slash))
    for (char16_t c : fileName.substr(dot + 1))
      extension += c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  if (extension == u"xml") return PDFFormDataFormat::dfXML;
  // ISO 19444-1 names "xfdf"; "xfd" is the older spelling.
  if (extension == u"xfd" || extension == u"xfdf") return PDFFormDataFormat::dfXFDF;
  if (extension == u"fdf") return PDFFormDataFormat::dfFDF;
  // An unknown or missing extension is not an error; it selects the text format.
  return PDFFormDataFormat::dfTXT;
}

// Makes an XML element name from a field name by dropping spaces and replacing characters XML does
// not allow. "1st Name" becomes "_stName". Different names can give the same result, so WriteXML
// also stores the full name whenever the two differ.
core::String PDFFormDataElementName(core::StringView fullName) {
  core::String name;
  for (char16_t c : fullName) {
    if (c == u' ') continue;
    // The test on the result, not on the position in the input, makes the first character that is
    // not a space follow the stricter start rule. A name of spaces alone leaves the result empty
    // and ends up as "_".
    name += name.empty() ? (IsNameStartChar(c) ? c : u'_') : (IsNameChar(c) ? c : u'_');
  }
  return name.empty() ? core::String(u"_") : name;
}

// --- Values ------------------------------------------------------------------------------

const std::vector<core::String>& PDFFormDataValue::GetValues() {
  return values_;
}

void PDFFormDataValue::SetValues(std::vector<core::String> values) {
  values_ = std::move(values);
}

const std::vector<core::String>& PDFFormDataFieldValue::GetValues() {
  // The list is read afresh from the field at each call, so it follows edits made elsewhere. The
  // returned reference is to this object's own copy, which the next call overwrites.
  values_ = field_->GetEditValue().ValueList();
  return values_;
}

void PDFFormDataFieldValue::SetValues(std::vector<core::String> values) {
  values_ = std::move(values);
  // The field takes one text, so the lines are joined first. It goes through the export setter,
  // which also changes a read-only field. The next GetValues reads back what the field really
  // holds, even if it refused or altered the text.
  field_->SetExportEditValue(PDFFormData::PrepareValue(values_));
}

void PDFFormDataFieldValue::Reset() {
  values_.clear();
  field_->ResetEditValue();
}

// --- Tree --------------------------------------------------------------------------------

PDFFormData::PDFFormData() : value_(std::make_unique<PDFFormDataValue>()) {}

PDFFormData::PDFFormData(PDFInteractiveFormField* field)
    : value_(std::make_unique<PDFFormDataFieldValue>(field)) {}

PDFFormData::~PDFFormData() = default;

// Joins the lines with CR LF and trims the whole, so empty lines at either end vanish while those
// in the middle stay: an empty line, "a" and another empty line give just "a".
core::String PDFFormData::PrepareValue(const std::vector<core::String>& lines) {
  core::String text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += u"\r\n";
    text += lines[i];
  }
  return TrimFormValue(text);
}

PDFFormData* PDFFormData::FindItem(core::StringView key) const {
  // The whole key is tried before it is split, so an item whose own name contains a dot is found
  // under that name ahead of any path.
  if (const auto it = index_.find(core::String(key)); it != index_.end())
    return items_[it->second].get();
  const size_t dot = key.find(u'.');
  if (dot == core::StringView::npos) return nullptr;
  // Only the first dot splits. "a.b.c" looks for "a" here and then hands "b.c" to that item, which
  // again tries the whole rest first. A missing step gives null and, unlike GetItem, creates
  // nothing.
  PDFFormData* first = FindItem(key.substr(0, dot));
  return first ? first->FindItem(key.substr(dot + 1)) : nullptr;
}

PDFFormData& PDFFormData::GetItem(core::StringView key) {
  if (const auto it = index_.find(core::String(key)); it != index_.end())
    return *items_[it->second];
  const size_t dot = key.find(u'.');
  if (dot == core::StringView::npos) {
    auto item = std::make_unique<PDFFormData>();
    // The reference stays valid after the move because the item lives on the heap and only its
    // owning pointer changes hands. Later growth of the list does not move the item either.
    PDFFormData& added = *item;
    SetItem(key, std::move(item));
    return added;
  }
  // Missing parents are made on the way, so asking for "a.b" in an empty tree creates "a" and,
  // inside it, "b". The readers rely on this to build the tree from full names.
  return GetItem(key.substr(0, dot)).GetItem(key.substr(dot + 1));
}

// Stores, replaces or, when given null, removes a direct child. The key is taken as one name and
// not split at dots. The index must map each name to its position in the item list after every
// change, since both lookups go through it.
void PDFFormData::SetItem(core::StringView key, std::unique_ptr<PDFFormData> item) {
  const core::String name(key);
  const auto it = index_.find(name);
  if (!item) {
    if (it == index_.end()) return;
    const size_t at = it->second;
    items_.erase(items_.begin() + static_cast<long>(at));
    index_.erase(it);
    // Erasing moves the later items down by one, so their positions must follow. With three items,
    // removing the one at 1 turns the index entry 2 into 1; without this, lookups would reach the
    // wrong item or run past the end.
    for (auto& [k, i] : index_)
      if (i > at) --i;
    return;
  }
  // The item's own name must match its key, because Walk, Assign and the writers use the name and
  // not the index.
  item->name_ = name;
  if (it != index_.end()) {
    // A replacement keeps its place in the order of writing. The old item is destroyed here, so
    // references to it that GetItem or FindItem gave out end with it.
    items_[it->second] = std::move(item);
    return;
  }
  // The size before the append is the position the new item will get, so the index entry has to be
  // made first.
  index_.emplace(name, items_.size());
  items_.push_back(std::move(item));
}

void PDFFormData::SetValue(core::StringView text) {
  value_->SetValues(SplitFormValueLines(text));
}

void PDFFormData::AddValue(core::StringView value) {
  // Works on a copy because SetValues replaces the whole list. On a field this sends all the lines
  // again, joined into one text.
  std::vector<core::String> values = value_->GetValues();
  values.emplace_back(value);
  value_->SetValues(std::move(values));
}

void PDFFormData::Assign(const PDFFormData& data) {
  // Nothing is copied between items of different names, and that also stops the descent. Children
  // are matched by name, and one that exists only in the source is ignored, so the tree keeps its
  // shape and form fields are never added from data.
  if (data.name_ != name_) return;
  SetValue(data.GetValue());
  for (const auto& child : data.items_)
    if (const auto it = index_.find(child->name_); it != index_.end())
      items_[it->second]->Assign(*child);
}

void PDFFormData::Reset() {
  value_->Reset();
  for (const auto& item : items_) item->Reset();
}

// Lists the items below this one level by level, without this item itself. A tree of "a" with a
// child "b", then "c", gives "a", "c", "a.b". Parents come before their children and are listed
// too. The pointers hold only while the tree is unchanged.
std::vector<std::pair<core::String, const PDFFormData*>> PDFFormData::Walk() const {
  std::vector<std::pair<core::String, const PDFFormData*>> visited;
  std::deque<std::pair<core::String, const PDFFormData*>> pending;
  for (const auto& item : items_) pending.emplace_back(item->name_, item.get());
  while (!pending.empty()) {
    // The pair is copied out, since pop_front destroys the queue's element while its name is still
    // needed to build the children's names.
    auto [name, item] = pending.front();
    pending.pop_front();
    visited.emplace_back(name, item);
    for (const auto& child : item->items_)
      pending.emplace_back(name.empty() ? child->name_ : name + u"." + child->name_, child.get());
  }
  return visited;
}

// --- Reading -----------------------------------------------------------------------------

void PDFFormData::LoadFromFile(const core::String& fileName) {
  std::vector<uint8_t> bytes;
  try {
    core::FileStream file(fileName, core::FileMode::OpenRead);
    bytes = file.ReadToEnd();
  } catch (const core::Exception&) {
    throw PDFException(kReadError);
  }
  core::MemoryStream stream(std::move(bytes));
  // The format is judged by the content here; the extension of the file name plays no part in
  // loading.
  LoadFromStream(stream);
}

void PDFFormData::LoadFromStream(core::Stream& stream) {
  std::vector<uint8_t> bytes;
  try {
    bytes = stream.ReadToEnd();
  } catch (const core::Exception&) {
    throw PDFException(kReadError);
  }
  size_t start = 0;
  // A UTF-8 mark is skipped only for the look at the start. The bytes are passed on with it, and
  // the reader of the chosen format deals with it.
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
  std::string head(reinterpret_cast<const char*>(bytes.data()) + start,
                   std::min<size_t>(bytes.size() - start, 50));
  for (char& c : head) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  PDFFormDataFormat format = PDFFormDataFormat::dfTXT;
  // Compares the start without regard to ASCII case. XFDF also opens with an XML declaration and
  // needs no test of its own, as ReadXML takes both kinds. Anything else, including XML without a
  // declaration, is read as text.
  if (head.rfind("%fdf-", 0) == 0)
    format = PDFFormDataFormat::dfFDF;
  else if (head.rfind("<?xml", 0) == 0)
    format = PDFFormDataFormat::dfXML;
  LoadBytes(bytes, format);
}

void PDFFormData::LoadFromStream(core::Stream& stream, PDFFormDataFormat format) {
  std::vector<uint8_t> bytes;
  try {
    bytes = stream.ReadToEnd();
  } catch (const core::Exception&) {
    throw PDFException(kReadError);
  }
  // The caller's format is used without a look at the content, so data of another kind fails or is
  // read as the format named.
  LoadBytes(bytes, format);
}

// Runs the reader and folds its failures into the one read error. There is no rollback: items
// stored before an exception keep their new values.
void PDFFormData::LoadBytes(std::span<const uint8_t> bytes, PDFFormDataFormat format) {
  try {
    switch (format) {
      case PDFFormDataFormat::dfFDF:
        ReadFDF(bytes);
        break;
      case PDFFormDataFormat::dfXFDF:
      case PDFFormDataFormat::dfXML:
        ReadXML(bytes);
        break;
      case PDFFormDataFormat::dfTXT:
        ReadText(bytes);
        break;
    }
  } catch (const PDFException& e) {
    if (e.Message() == kReadError) throw;
    throw PDFException(kReadError);
  } catch (const core::Exception&) {
    throw PDFException(kReadError);
  } catch (const std::bad_alloc&) {
    throw PDFException(kReadError);
  }
}

namespace {

size_t Find(std::span<const uint8_t> bytes, std::string_view what, size_t from) {
  // A text longer than the data, or an empty one, counts as not found. A start position past the
  // end gives the same result.
  if (what.empty() || bytes.size() < what.size()) return std::string_view::npos;
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return view.find(what, from);
}

bool IsSpace(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0;
}

// The indirect objects from the position up to the end, by number.
std::map<int32_t, Ref<PDFBase>> ReadFdfObjects(std::span<const uint8_t> bytes, size_t position,
                                               size_t end) {
  std::map<int32_t, Ref<PDFBase>> objects;
  // Each round skips white space and comments, then reads one object. Between the header line and
  // the trailer nothing else may stand.
  while (position < end) {
    while (position < end && IsSpace(bytes[position])) ++position;
    if (position < end && bytes[position] == '%') {
      while (position < end && bytes[position] != '\r' && bytes[position] != '\n') ++position;
      continue;
    }
    if (position >= end) break;
    int64_t number = 0;
    size_t p = position;
    while (p < end && bytes[p] >= '0' && bytes[p] <= '9' && number < (1 << 30))
      number = number * 10 + (bytes[p++] - '0');
    // The search starts after the object number, so the generation number is passed over unread.
    // In "1 0 obj" the digits end at 1, the keyword is found at 4 and the content begins at 7.
    const size_t obj = Find(bytes, "obj", p);
    const size_t objectEnd =
        obj == std::string_view::npos ? obj : Find(bytes, cross_reference::kObjectEnd, obj + 3);
    // An object needs a leading number and both keywords before the trailer; otherwise reading
    // stops with an exception.
    if (p == position || obj == std::string_view::npos || obj >= end ||
        objectEnd == std::string_view::npos || objectEnd > end)
      PDFUtils::Abort();
    Ref<PDFStructureParser> parser = MakeRef<PDFStructureParser>(nullptr);
    Ref<PDFBase> value = parser->ReadObject(bytes.subspan(obj + 3, objectEnd - obj - 3), 0);
    // A later object with the same number replaces the earlier one. One without a value is not
    // stored, so a reference to it resolves to null.
    if (value) objects[static_cast<int32_t>(number)] = value;
    position = objectEnd + cross_reference::kObjectEnd.size();
  }
  return objects;
}

}  // namespace

// Finds the objects between the header and the trailer, then follows Root, FDF and Fields and
// stores each field's value under its full name. The structure is checked before the first item is
// touched, so a file that fails a check changes nothing.
void PDFFormData::ReadFDF(std::span<const uint8_t> bytes) {
  size_t position = 0;
  while (position < bytes.size() && bytes[position] != '\r' && bytes[position] != '\n') ++position;
  const size_t trailer = Find(bytes, "trailer", position);
  if (trailer == std::string_view::npos) throw PDFException(kReadError);
  const std::map<int32_t, Ref<PDFBase>> objects = ReadFdfObjects(bytes, position, trailer);
  size_t eof = Find(bytes, "%%EOF", trailer);
  // A missing end marker is accepted; the trailer then runs to the end of the data.
  if (eof == std::string_view::npos) eof = bytes.size();
  Ref<PDFStructureParser> parser = MakeRef<PDFStructureParser>(nullptr);
  Ref<PDFDictionary> dictionary =
      parser->ReadDictionary(bytes.subspan(trailer + 7, eof - trailer - 7));
  // Follows a reference one step through the objects read above. An unknown number gives null,
  // which the type checks that follow reject. Direct values pass through unchanged.
  const auto resolve = [&](PDFBase* value) -> PDFBase* {
    if (value && value->ObjectType() == PDFBaseType::IndirectReference) {
      const auto it = objects.find(value->Number());
      return it == objects.end() ? nullptr : it->second.get();
    }
    return value;
  };
  PDFBase* rootReference = dictionary ? dictionary->GetValue(u"Root") : nullptr;
  if (!rootReference || rootReference->ObjectType() != PDFBaseType::IndirectReference)
    throw PDFException(kReadError);
  PDFBase* root = resolve(rootReference);
  if (!root || root->ObjectType() != PDFBaseType::Dictionary) throw PDFException(kReadError);
  PDFBase* fdf = resolve(static_cast<PDFDictionary*>(root)->GetValue(u"FDF"));
  if (!fdf || fdf->ObjectType() != PDFBaseType::Dictionary) throw PDFException(kReadError);
  PDFBase* fields = resolve(static_cast<PDFDictionary*>(fdf)->GetValue(u"Fields"));
  if (!fields || fields->ObjectType() != PDFBaseType::Array) throw PDFException(kReadError);

  // Reads a string or a name as text and reports through ok whether it was either. The flag is
  // needed because an empty string is a valid value and must differ from none.
  const auto text = [](PDFBase* value, bool& ok) -> core::String {
    ok = value &&
         (value->ObjectType() == PDFBaseType::String || value->ObjectType() == PDFBaseType::Name);
    if (!ok) return {};
    if (value->ObjectType() == PDFBaseType::Name) return static_cast<PDFString*>(value)->Value();
    return static_cast<PDFString*>(value)->Text();
  };
  // A std::function, since the lambda has to call itself by name. It captures by reference and is
  // used only during this call.
  std::function<void(PDFArray&, const core::String&, int32_t)> readFields =
      [&](PDFArray& array, const core::String& parent, int32_t depth) {
        if (depth > kMaxFdfDepth) return;
        for (int32_t i = 0; i < array.Count(); ++i) {
          PDFBase* element = array.Elements(i);
          if (!element || element->ObjectType() != PDFBaseType::Dictionary) continue;
          auto& field = *static_cast<PDFDictionary*>(element);
          bool ok = false;
          core::String name = text(field.GetValue(u"T"), ok);
          // Builds the full name from the top: "city" under "address" becomes "address.city".
          // Top-level fields have an empty parent and get no leading dot.
          if (!parent.empty()) name = parent + u"." + name;
          PDFBase* value = field.GetValue(u"V");
          PDFBase* kids = field.GetValue(u"Kids");
          // The value is looked at before the kids, and kids are read only when there is no usable
          // value. An array keeps its entries as separate values, leaving out those that are not
          // text, while a single text is split into lines by SetValue.
          if (value && value->ObjectType() == PDFBaseType::Array) {
            std::vector<core::String> values;
            auto* list = static_cast<PDFArray*>(value);
            for (int32_t j = 0; j < list->Count(); ++j) {
              core::String entry = text(list->Elements(j), ok);
              if (ok) values.push_back(std::move(entry));
            }
            GetItem(name).SetValues(std::move(values));
          } else if (core::String single = text(value, ok); ok) {
            GetItem(name).SetValue(single);
          } else if (kids && kids->ObjectType() == PDFBaseType::Array) {
            readFields(*static_cast<PDFArray*>(kids), name, depth + 1);
          }
        }
      };
  readFields(*static_cast<PDFArray*>(fields), {}, 0);
}

void PDFFormData::ReadXML(std::span<const uint8_t> bytes) {
  std::unique_ptr<platform::storage::XmlDocument> document =
      platform::storage::XmlDocument::Parse(bytes, u"form data");
  platform::storage::XmlElement fields;
  // Accepts a "fields" element at the top, as WriteXML makes, or one inside "xfdf", as WriteXFDF
  // makes. Without either, the function returns and the tree stays as it was, with no error.
  for (const platform::storage::XmlElement& top : document->TopLevelElements()) {
    if (top.Name() == u"fields") fields = top;
    if (top.Name() == u"xfdf") fields = top.Child(u"fields");
    if (fields) break;
  }
  if (!fields) return;
  for (const platform::storage::XmlElement& element : fields.Children()) {
    // The order matters: XFDF gives the name as an attribute, WriteXML keeps the true name in
    // xfdf:original when the element name had to be altered, and the element's own name is the
    // last resort.
    core::String name = element.Attribute(u"name");
    if (name.empty()) name = element.Attribute(u"xfdf:original");
    if (name.empty()) name = element.Name();
    const std::vector<platform::storage::XmlElement> values = element.Children();
    PDFFormData& item = GetItem(name);
    if (values.empty()) {
      // An element without child elements carries its value as its own text. With no text either,
      // the item is set to an empty value.
      item.SetValue(element.Text());
    } else if (values.size() == 1) {
      item.SetValue(values[0].Text());
    } else {
      std::vector<core::String> list = item.GetValues();
      for (const platform::storage::XmlElement& value : values) list.push_back(value.Text());
      item.SetValues(std::move(list));
    }
  }
}

void PDFFormData::ReadText(std::span<const uint8_t> bytes) {
  const core::String text = DecodeText(bytes);
  size_t lineEnd = 0;
  while (lineEnd < text.size() && text[lineEnd] != u'\r' && text[lineEnd] != u'\n') ++lineEnd;
  const core::String namesLine = text.substr(0, lineEnd);
  size_t rest = lineEnd;
  if (rest < text.size() && text[rest] == u'\r') ++rest;
  if (rest < text.size() && text[rest] == u'\n') ++rest;
  // All the rest is taken, not just one line, because a quoted value may contain line breaks. Only
  // the breaks at the very end are removed.
  core::String valuesLine = text.substr(rest);
  while (!valuesLine.empty() && (valuesLine.back() == u'\r' || valuesLine.back() == u'\n'))
    valuesLine.pop_back();
  if (namesLine.empty() || valuesLine.empty()) return;
  const std::vector<core::String> names = SplitColumns(namesLine);
  const std::vector<core::String> values = SplitColumns(valuesLine);
  for (size_t i = 0; i < names.size(); ++i) {
    // A column without a name is skipped, but its index still counts, so the following names keep
    // their own values.
    if (names[i].empty()) continue;
    // When there are fewer values than names, the remaining items are set to an empty value and do
    // not keep their old one.
    const core::String value = i < values.size() ? values[i] : core::String();
    PDFFormData& item = GetItem(names[i]);
    if (!value.empty() && value[0] == u'"') {
      // Takes off the outer quotes. A lone quote has no closing partner, and the size test keeps
      // the length from wrapping below zero.
      core::String inner = value.size() >= 2 ? value.substr(1, value.size() - 2) : core::String();
      core::String unquoted;
      // Turns each doubled quote back into one by copying the first and stepping over the second,
      // so b""c becomes b"c.
      for (size_t j = 0; j < inner.size(); ++j) {
        unquoted += inner[j];
        if (inner[j] == u'"' && j + 1 < inner.size() && inner[j + 1] == u'"') ++j;
      }
      std::vector<core::String> parts;
      size_t start = 0;
      // Each CR LF separates two values, as WriteText joins them. For "a", CR LF, "b" the break is
      // at 1, the next part starts at 3, and the last part is added after the loop.
      for (size_t at = unquoted.find(u"\r\n"); at != core::String::npos;
           at = unquoted.find(u"\r\n", start)) {
        parts.push_back(unquoted.substr(start, at - start));
        start = at + 2;
      }
      parts.push_back(unquoted.substr(start));
      item.SetValues(std::move(parts));
    } else {
      item.SetValue(value);
    }
  }
}

// --- Writing -----------------------------------------------------------------------------

void PDFFormData::SaveToFile(const core::String& fileName) const {
  const PDFFormDataFormat format = PDFFormDataFormatOfFileName(fileName);
  core::AtomicFileStream file(fileName);
  SaveToStream(file, format);
  // Commit comes last, so an exception while building or writing the data skips it.
  file.Commit();
}

void PDFFormData::SaveToStream(core::Stream& stream, PDFFormDataFormat format) const {
  // The whole output is built in memory first, so a failure while building it leaves the stream
  // untouched.
  std::string bytes;
  switch (format) {
    case PDFFormDataFormat::dfFDF:
      bytes = WriteFDF();
      break;
    case PDFFormDataFormat::dfXFDF:
      bytes = WriteXFDF();
      break;
    case PDFFormDataFormat::dfXML:
      bytes = WriteXML();
      break;
    case PDFFormDataFormat::dfTXT:
      bytes = WriteText();
      break;
  }
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

std::string PDFFormData::WriteFDF() const {
  // Builds a field's dictionary with its children inside it. An item with children is written with
  // its kids and no value; one without them carries its value as a single text.
  std::function<Ref<PDFDictionary>(const PDFFormData&)> field = [&](const PDFFormData& item) {
    auto entry = MakeRef<PDFDictionary>();
    if (!item.name_.empty()) entry->Add(u"T", new FdfTextString(item.name_));
    if (!item.items_.empty()) {
      auto kids = MakeRef<PDFArray>();
      for (const auto& child : item.items_) kids->Add(field(*child).get());
      entry->Add(u"Kids", kids);
    } else {
      entry->Add(u"V", new FdfTextString(item.GetValue()));
    }
    return entry;
  };
  auto fdf = MakeRef<PDFDictionary>();
  if (!items_.empty()) {
    auto fields = MakeRef<PDFArray>();
    for (const auto& item : items_) fields->Add(field(*item).get());
    fdf->Add(u"Fields", fields);
  }
  auto catalog = MakeRef<PDFDictionary>();
  catalog->AddName(u"Type", u"Catalog");
  catalog->Add(u"FDF", fdf);
  auto trailer = MakeRef<PDFDictionary>();
  // The number must be the one given to BeginWriteObject below, because ReadFDF finds the catalog
  // through this reference.
  trailer->AddReference(u"Root", 1);

  core::MemoryStream out;
  {
    // Static, so the layout outlives the writer that uses it. It has to be set before the first
    // object is written.
    static const FdfLayout layout;
    PDFWriter writer(&out, false);
    writer.SetLayout(layout);
    // LoadFromStream recognises the format by the first line. The second is a comment of bytes
    // above 127, which ReadFdfObjects skips like any other comment.
    writer.WriteAscii("%FDF-1.2\n%\xE2\xE3\xCF\xD3\n");
    writer.BeginWriteObject(1);
    catalog->Write(writer);
    writer.EndWriteObject();
    writer.WriteAscii("trailer\n");
    trailer->Write(writer);
    writer.WriteAscii("\n%%EOF\n");
  }
  // The inner block has ended the writer by now, so the stream is read only after the writer is
  // finished with it.
  return std::string(out.Data().begin(), out.Data().end());
}

std::string PDFFormData::WriteXFDF() const {
  std::unique_ptr<platform::storage::XmlDocument> document =
      platform::storage::XmlDocument::Create();
  platform::storage::XmlElement root = document->CreateRoot(u"xfdf");
  root.SetAttribute(u"xmlns", kXfdfNamespace);
  platform::storage::XmlElement fields = root.AddChild(u"fields");
  // The file is a flat list: each item, parents included, gets one element with its full dotted
  // name. Reading restores the nesting because GetItem splits the name at its dots.
  for (const auto& [name, item] : Walk()) {
    platform::storage::XmlElement element = fields.AddChild(u"field");
    element.SetAttribute(u"name", name);
    for (const core::String& value : item->GetValues()) element.AddChild(u"value").SetText(value);
  }
  const std::vector<uint8_t> bytes = document->SaveRoot();
  // The declaration is put in front of the saved root by hand; LoadFromStream needs it to take the
  // data for XML.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + std::string(bytes.begin(), bytes.end()) +
         "\n";
}

std::string PDFFormData::WriteXML() const {
  std::unique_ptr<platform::storage::XmlDocument> document =
      platform::storage::XmlDocument::Create();
  platform::storage::XmlElement root = document->CreateRoot(u"fields");
  // Declares the prefix that the xfdf:original attribute below uses.
  root.SetAttribute(u"xmlns:xfdf", kXfdfTransitionNamespace);
  for (const auto& [name, item] : Walk()) {
    const core::String elementName = PDFFormDataElementName(name);
    platform::storage::XmlElement element = root.AddChild(elementName);
    // "Home Address" is written as the element HomeAddress, with the full name in this attribute.
    // When the two are equal the attribute is left out and ReadXML falls back to the element name.
    if (elementName != name) element.SetAttribute(u"xfdf:original", name);
    for (const core::String& value : item->GetValues()) element.AddChild(u"value").SetText(value);
  }
  const std::vector<uint8_t> bytes = document->SaveRoot();
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + std::string(bytes.begin(), bytes.end()) +
         "\n";
}

// Writes one line of names and one of values. Every column ends with a tab, also an empty one, so
// both lines have the same number of columns and ReadText can pair them by index.
std::string PDFFormData::WriteText() const {
  // UTF-8 with a byte-order mark.
  std::string names = "\xEF\xBB\xBF", values;
  for (const auto& [name, item] : Walk()) {
    names += Utf8(name) + "\t";
    const std::vector<core::String>& list = item->GetValues();
    const core::String single = list.empty() ? core::String() : TrimFormValue(list[0]);
    // One plain value (or none) unless a tab, a line break or a leading quote would change
    // how it reads back; quotes inside a quoted value are doubled.
    const bool plain = list.size() <= 1 && single.find_first_of(u"\t\r\n") == core::String::npos &&
                       (single.empty() || single[0] != u'"');
    if (plain) {
      values += Utf8(single) + "\t";
      continue;
    }
    // The values "a" and b"c become one quoted column: a, CR LF, b""c. The outer quotes keep tabs
    // and breaks inside the column, and ReadText splits it at CR LF into the two values again.
    core::String quoted = u"\"";
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0) quoted += u"\r\n";
      for (char16_t c : TrimFormValue(list[i])) {
        quoted += c;
        if (c == u'"') quoted += u'"';
      }
    }
    quoted += u'"';
    values += Utf8(quoted) + "\t";
  }
  return names + "\r\n" + values + "\r\n";
}

}  // namespace qv::pdf
