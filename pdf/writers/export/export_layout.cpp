// The export writer's layout and the values that carry its forms.
#include "pdf/writers/export/export_layout.h"

#include "pdf/objects/cross_reference.h"
#include "pdf/writers/export/pdf_writer.h"
#include "pdf/writers/export/value_format.h"

namespace qv::pdf {

namespace {

// Writes through the export layout, whose frames follow the value; any other layout
// writes the value as it would write a plain one.
class PSPDFLayoutFrame {
 public:
  // Enter has one overload for dictionaries and one for arrays, so the type of the value picks the
  // kind of frame. The cast gives null for any other layout, and then both ends of this guard do
  // nothing.
  template <typename T>
  PSPDFLayoutFrame(PDFWriter& writer, const T& value)
      : layout_(dynamic_cast<const PSPDFLayout*>(&writer.Layout())) {
    if (layout_) layout_->Enter(value);
  }
  // The pop sits in a destructor so that the enclosing value's frame is on top again however the
  // writing ends, an exception included.
  ~PSPDFLayoutFrame() {
    if (layout_) layout_->Leave();
  }
  // A copy would call Leave a second time for one Enter and pop the frame of the enclosing value.
  PSPDFLayoutFrame(const PSPDFLayoutFrame&) = delete;
  PSPDFLayoutFrame& operator=(const PSPDFLayoutFrame&) = delete;

 private:
  const PSPDFLayout* layout_;
};

core::String NameBytes(std::string_view name) {
  // Only one slash goes: "/F1" and "F1" both give F1, while "/" alone gives an empty name.
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  core::String bytes(name.size(), u'\0');
  // The cast to uint8_t comes first because a plain char may be signed: byte 0xC3 must become
  // U+00C3, not U+FFC3. A UTF-8 letter of two bytes thus becomes two characters of the name.
  for (size_t i = 0; i < name.size(); ++i) bytes[i] = static_cast<uint8_t>(name[i]);
  return bytes;
}

}  // namespace

PDFName* PSPDFMakeName(std::string_view name) {
  return new PDFName(NameBytes(name));
}

// --- Dictionaries and arrays -----------------------------------------------------------

void PSPDFDictionary::AddEntry(core::StringView key, PDFBase* value, PSPDFEntryEnd end,
                               bool joined) {
  // Whether Add appended or replaced shows only in the count, so it is taken before the call. With
  // keys A, B, C, adding D gives index 3, and adding B again leaves the count at 3 and the search
  // finds index 1.
  const int32_t before = Count();
  Add(key, value);
  // A new key comes last; a key added again keeps its place and takes the new spacing.
  size_t index = static_cast<size_t>(Count()) - 1;
  if (Count() == before) {
    index = 0;
    for (const auto& entry : Entries()) {
      if (entry.Key == key) break;
      ++index;
    }
  }
  // Entries that went in through the base class's Add have no spacing of their own. Growing the
  // vector fills their slots with the defaults, a line end and no joining, so the indexes keep
  // matching the order of the entries.
  if (spacing_.size() <= index) spacing_.resize(index + 1);
  spacing_[index] = {end, joined};
}

void PSPDFDictionary::AddNameEntry(core::StringView key, std::string_view name, bool joined) {
  AddEntry(key, PSPDFMakeName(name), PSPDFEntryEnd::LineEnd, joined);
}

void PSPDFDictionary::AddIntegerEntry(core::StringView key, int64_t value, PSPDFEntryEnd end) {
  AddEntry(key, new PDFInteger(value), end);
}

void PSPDFDictionary::AddReferenceEntry(core::StringView key, int32_t number) {
  AddEntry(key, new PDFReference(number, 0));
}

PSPDFEntryEnd PSPDFDictionary::EntryEnd(size_t index) const {
  // The vector may be shorter than the dictionary, or empty, when entries were added without
  // spacing. Those read as a line end here and as not joined in Joined.
  return index < spacing_.size() ? spacing_[index].End : PSPDFEntryEnd::LineEnd;
}

bool PSPDFDictionary::Joined(size_t index) const {
  return index < spacing_.size() && spacing_[index].Joined;
}

void PSPDFDictionary::Write(PDFWriter& writer) {
  // The frame must be on the stack before the base class starts, since it calls back into the
  // layout, which finds the style and spacing in the top frame.
  PSPDFLayoutFrame frame(writer, *this);
  PDFDictionary::Write(writer);
}

void PSPDFArray::AddNameElement(std::string_view name) {
  Add(PSPDFMakeName(name));
}

void PSPDFArray::AddIntegerElement(int64_t value) {
  Add(new PDFInteger(value));
}

void PSPDFArray::Write(PDFWriter& writer) {
  PSPDFLayoutFrame frame(writer, *this);
  PDFArray::Write(writer);
}

// --- Strings ---------------------------------------------------------------------------

PSPDFTextString::PSPDFTextString(core::StringView text, bool hex) : hex_(hex) {
  if (text.empty()) return;
  if (!hex) {
    // The literal form holds one byte per Windows-1252 character. Encryption and the string's
    // delimiters are left to Write.
    const std::string ansi = PSPDFToAnsi(text);
    bytes_.assign(ansi.begin(), ansi.end());
    return;
  }
  // Two bytes of mark plus two for each UTF-16 unit: "A" becomes FE FF 00 41. A surrogate pair is
  // two units and goes out as four bytes, high unit first.
  bytes_.reserve(2 + text.size() * 2);
  bytes_.push_back(0xFE);
  bytes_.push_back(0xFF);
  for (char16_t c : text) {
    bytes_.push_back(static_cast<uint8_t>(c >> 8));
    bytes_.push_back(static_cast<uint8_t>(c & 0xFF));
  }
}

void PSPDFTextString::Write(PDFWriter& writer) {
  // An empty text is "()" in either form.
  if (bytes_.empty()) {
    writer.WriteStringValue({});
    return;
  }
  // Encryption works on the raw bytes before they are put in literal or hexadecimal form, so the
  // delimiters and hex digits themselves stay plain.
  const PDFBytesArray data = writer.Encrypt(bytes_);
  if (hex_)
    writer.WriteHexadecimalString(data);
  else
    writer.WriteStringValue(data);
}

// --- Layout ----------------------------------------------------------------------------

void PSPDFLayout::Enter(const PSPDFDictionary& dictionary) const {
  // A frame holds either a dictionary or an array, never both, and the other pointer is null. The
  // Top methods rely on this to tell what is being written.
  frames_.push_back({&dictionary, nullptr, 0});
}

void PSPDFLayout::Enter(const PSPDFArray& array) const {
  frames_.push_back({nullptr, &array, 0});
}

void PSPDFLayout::Leave() const {
  // Popping an empty stack is undefined, so each Leave needs its own Enter before it.
  // PSPDFLayoutFrame keeps the two paired.
  frames_.pop_back();
}

const PSPDFDictionary* PSPDFLayout::TopDictionary() const {
  // Null inside an array as well as outside any frame. The callers then fall back to the Compact
  // form.
  return frames_.empty() ? nullptr : frames_.back().Dictionary;
}

PSPDFArrayStyle PSPDFLayout::TopArrayStyle() const {
  return frames_.empty() || !frames_.back().Array ? PSPDFArrayStyle::Plain
                                                  : frames_.back().Array->Style();
}

void PSPDFLayout::WriteEntryEnd(PDFWriter& writer, PSPDFEntryEnd end) const {
  if (end == PSPDFEntryEnd::LineEnd)
    writer.WriteLineFeed();
  else if (end == PSPDFEntryEnd::Space)
    writer.WriteSpace();
}

// For Lines the first line feed is written here, which is why BeforeKey adds nothing before key 0.
// An empty Lines dictionary still gets this line feed.
void PSPDFLayout::OpenDictionary(PDFWriter& writer, int, size_t) const {
  writer.WriteOpenDictionary();
  const PSPDFDictionary* d = TopDictionary();
  if (d && d->Style() == PSPDFDictionaryStyle::Lines) writer.WriteLineFeed();
}

void PSPDFLayout::BeforeKey(PDFWriter& writer, int, size_t index) const {
  const PSPDFDictionary* d = TopDictionary();
  // BeforeValue is not told the index, so it is kept in the frame. Each nested dictionary has a
  // frame of its own, so writing one leaves the index of its parent alone.
  if (d) frames_.back().Index = index;
  const PSPDFDictionaryStyle style = d ? d->Style() : PSPDFDictionaryStyle::Compact;
  // Spaced puts a space before every key, the first included. Lines writes the end of the previous
  // entry at this point, because an entry's end depends on its own spacing and not on that of the
  // key that follows.
  if (style == PSPDFDictionaryStyle::Spaced)
    writer.WriteSpace();
  else if (index > 0 && style == PSPDFDictionaryStyle::Lines)
    WriteEntryEnd(writer, d->EntryEnd(index - 1));
  else if (index > 0)
    writer.WriteSpace();
}

// This runs while the parent's frame is still on top, as the value enters its own frame only in
// its Write. The style of a nested dictionary is therefore read from the value itself.
void PSPDFLayout::BeforeValue(PDFWriter& writer, const PDFBase& value, int) const {
  const PSPDFDictionary* d = TopDictionary();
  if (d && d->Joined(frames_.back().Index)) return;
  // A nested dictionary of lines starts on a line of its own.
  const auto* nested = dynamic_cast<const PSPDFDictionary*>(&value);
  if (nested && nested->Style() == PSPDFDictionaryStyle::Lines)
    writer.WriteLineFeed();
  else
    writer.WriteSpace();
}

void PSPDFLayout::CloseDictionary(PDFWriter& writer, int, size_t count) const {
  const PSPDFDictionary* d = TopDictionary();
  const PSPDFDictionaryStyle style = d ? d->Style() : PSPDFDictionaryStyle::Compact;
  if (style == PSPDFDictionaryStyle::Spaced) writer.WriteSpace();
  // The last entry has no following key to write its end, so it is written here: with None the
  // ">>" follows the value directly. The count check also keeps count - 1 from wrapping round on
  // an empty dictionary.
  if (style == PSPDFDictionaryStyle::Lines && count > 0)
    WriteEntryEnd(writer, d->EntryEnd(count - 1));
  writer.WriteAscii(">>");
}

void PSPDFLayout::OpenArray(PDFWriter& writer, size_t) const {
  writer.WriteOpenBracket();
}

void PSPDFLayout::BeforeElement(PDFWriter& writer, const PDFBase&, size_t index) const {
  switch (TopArrayStyle()) {
    case PSPDFArrayStyle::Plain:
    case PSPDFArrayStyle::Trailing:
      if (index > 0) writer.WriteSpace();
      break;
    case PSPDFArrayStyle::Pairs:
      // Even indexes start a pair and odd ones complete it. Elements 0 to 3 give a line feed, a, a
      // space, b, a line feed, c, a space, d, and CloseArray adds the last line feed before the
      // bracket.
      if (index % 2)
        writer.WriteSpace();
      else
        writer.WriteLineFeed();
      break;
    case PSPDFArrayStyle::JoinedPairs:
      // Nothing separates one pair from the next, so this style needs a second element that ends
      // in its own delimiter, such as the "]" of a nested array. Two numbers side by side would
      // run together.
      if (index % 2) writer.WriteSpace();
      break;
  }
}

void PSPDFLayout::CloseArray(PDFWriter& writer, size_t count) const {
  const PSPDFArrayStyle style = TopArrayStyle();
  if (style == PSPDFArrayStyle::Trailing && count > 0) writer.WriteSpace();
  if (style == PSPDFArrayStyle::Pairs) writer.WriteLineFeed();
  writer.WriteCloseBracket();
}

void PSPDFLayout::WriteReal(PDFWriter& writer, double value) const {
  std::string text;
  PSPDFAppendFloat(text, value);
  writer.WriteAscii(text);
}

// The end word stands on its own line and an empty line follows it. These are CR LF pairs written
// out as text, apart from the line feeds used inside dictionaries.
void PSPDFLayout::EndObject(PDFWriter& writer) const {
  writer.WriteAscii("\r\n");
  writer.WriteAscii(cross_reference::kObjectEnd);
  writer.WriteAscii("\r\n\r\n");
}

}  // namespace qv::pdf
