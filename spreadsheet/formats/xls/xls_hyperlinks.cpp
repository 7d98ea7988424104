// BIFF8 hyperlink objects and their monikers.
#include "spreadsheet/formats/xls/xls_hyperlinks.h"

#include <algorithm>
#include <array>

#include "platform/text/encoding.h"
#include "spreadsheet/formats/xls/xls_record_writer.h"
#include "spreadsheet/model/formats_repository.h"
#include "spreadsheet/model/hyperlinks.h"

namespace qv::sheet {

namespace {

using XlsGuid = std::array<uint8_t, 16>;

// {79EAC9D0-BAF9-11CE-8C82-00AA004BA90B}: the hyperlink object.
constexpr XlsGuid kXlsHyperlinkClass = {0xD0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                        0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
// {79EAC9E0-BAF9-11CE-8C82-00AA004BA90B}
constexpr XlsGuid kXlsUrlMoniker = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                    0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
// {00000303-0000-0000-C000-000000000046}
constexpr XlsGuid kXlsFileMoniker = {0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// {00000304-0000-0000-C000-000000000046}
constexpr XlsGuid kXlsItemMoniker = {0x04, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// {F4815879-1D3B-487F-AF2C-825DC4852763}: the serial GUID of URL monikers.
constexpr XlsGuid kXlsUrlSerial = {0x79, 0x58, 0x81, 0xF4, 0x3B, 0x1D, 0x7F, 0x48,
                                   0xAF, 0x2C, 0x82, 0x5D, 0xC4, 0x85, 0x27, 0x63};
constexpr uint32_t kXlsUriFlags = 0xABA5;

// The GUID arrays already hold the stored byte order, the first three fields little-endian and the
// last eight bytes as printed, so the block goes out with no swapping.
void XlsWriteGuid(XLSWriter& w, const XlsGuid& g) {
  w.WriteBlock(g.data(), g.size());
}

// A hyperlink string: its count of UTF-16 characters with the terminator, then them.
void XlsWriteHyperlinkString(XLSWriter& w, core::StringView text) {
  // The count is in UTF-16 units, not bytes: "abc" writes 4 and then 8 bytes, and an empty text
  // still writes a count of 1 and its terminator.
  w.WriteInteger(int32_t(text.size() + 1));
  for (char16_t c : text) w.WriteWord(c);
  w.WriteWord(0);
}

// Reads little-endian fields from the front of the caller's span. The span is held by reference,
// so each read also moves the caller's view forward. All reads go through Take, which throws
// before moving anything when too few bytes are left.
class XlsObjectReader {
 public:
  explicit XlsObjectReader(std::span<const uint8_t>& data) : data_(data) {}
  std::span<const uint8_t> Take(size_t count) {
    if (data_.size() < count)
      throw SpreadSheetReaderError(u"The hyperlink record ends inside its data.");
    std::span<const uint8_t> part = data_.first(count);
    data_ = data_.subspan(count);
    return part;
  }
  uint16_t U16() {
    const auto b = Take(2);
    return uint16_t(b[0] | (b[1] << 8));
  }
  uint32_t U32() {
    const auto b = Take(4);
    // Each byte is widened before its shift, as a top byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
  }
  XlsGuid Guid() {
    XlsGuid g;
    const auto b = Take(16);
    std::copy(b.begin(), b.end(), g.begin());
    return g;
  }
  // A hyperlink string: the count with the terminator, checked against the bytes left.
  core::String HyperlinkString() {
    const uint32_t count = U32();
    // A count of 0 has no terminator after it, so nothing more is consumed.
    if (count == 0) return {};
    // The product is taken in 64 bits: a count of 0x80000000 doubled in 32 bits would wrap to 0
    // and pass the check.
    if (uint64_t(count) * 2 > data_.size())
      throw SpreadSheetReaderError(u"The hyperlink record ends inside a text.");
    core::String text = Utf16(size_t(count) * 2);
    if (!text.empty() && text.back() == 0) text.pop_back();
    return text;
  }
  core::String Utf16(size_t bytes) {
    // An odd size is rounded down, so 7 takes 6 bytes and the last one stays in the span. Callers
    // that must land exactly on the next field skip it themselves.
    const auto b = Take(bytes & ~size_t{1});
    core::String text;
    text.reserve(b.size() / 2);
    for (size_t i = 0; i + 1 < b.size(); i += 2) text.push_back(char16_t(b[i] | (b[i + 1] << 8)));
    return text;
  }
  size_t Left() const { return data_.size(); }

 private:
  std::span<const uint8_t>& data_;
};

core::String XlsCutAtZero(core::String text) {
  const size_t zero = text.find(u'\0');
  if (zero != core::String::npos) text.resize(zero);
  return text;
}

}  // namespace

// Returns the scheme in lower case without its colon, or an empty string when the text does not
// start with one. Write uses it to tell a URL from a file path.
core::String BIFFHyperlinkHelper::UrlScheme(core::StringView text) {
  const size_t colon = text.find(u':');
  // A colon at index 1 is a drive letter, so "C:\a.xls" has no scheme and is written as a file.
  if (colon == core::StringView::npos || colon < 2) return {};
  core::String scheme;
  for (size_t i = 0; i < colon; ++i) {
    char16_t c = text[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
    // The first character must be a letter; digits, plus, minus and dot count only after it.
    // Anything else, such as a space or a slash before the colon, means there is no scheme.
    if (!letter && (i == 0 || !other)) return {};
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    scheme.push_back(c);
  }
  return scheme;
}

// Writes the fields in the order Read takes them: class, version, flags, display text, then either
// a location or a moniker. The flags must match what follows, since Read finds each part by them
// alone.
void BIFFHyperlinkHelper::Write(XLSWriter& w, const SpreadSheetHyperlink& hyperlink) {
  XlsWriteGuid(w, kXlsHyperlinkClass);
  w.WriteInteger(2);
  const bool display =
      HasValue(hyperlink.AssignedValues(), SpreadSheetHyperlinkAssignedValue::havDisplayText);
  const bool location = hyperlink.ValueType() == SpreadSheetHyperlinkValueType::hvtReference;
  uint32_t flags = location ? kHasLocation : kHasMoniker;
  if (display) flags |= kHasDisplayName | kSiteGaveDisplayName;
  w.WriteInteger(int32_t(flags));
  if (display) XlsWriteHyperlinkString(w, hyperlink.DisplayText());
  core::String value = hyperlink.Value();
  if (location) {
    // The stored location has no leading equals sign; Read puts it back.
    if (!value.empty() && value[0] == u'=') value.erase(0, 1);
    XlsWriteHyperlinkString(w, value);
    return;
  }
  // Every scheme but "file:" is a URL (so "https:" opens); a path is a file.
  const core::String scheme = UrlScheme(value);
  const bool url = hyperlink.ValueType() == SpreadSheetHyperlinkValueType::hvtEMail ||
                   (!scheme.empty() && scheme != u"file");
  if (url) {
    XlsWriteGuid(w, kXlsUrlMoniker);
    // The size covers the text, its 2-byte terminator, the 16-byte serial GUID and two 4-byte
    // integers, hence 26 over the text. An 8-character URL gives 42.
    w.WriteInteger(int32_t(value.size() * 2 + 26));
    for (char16_t c : value) w.WriteWord(c);
    w.WriteWord(0);
    XlsWriteGuid(w, kXlsUrlSerial);
    w.WriteInteger(0);
    w.WriteInteger(int32_t(kXlsUriFlags));
    return;
  }
  // A file: the path in the ANSI code page, and whole in UTF-16 after it.
  XlsWriteGuid(w, kXlsFileMoniker);
  // The count of parent folders is 0 because any "..\" stays in the path text itself.
  w.WriteWord(0);
  const std::vector<uint8_t> ansi = platform::text::Encoding::GetEncoding(1252).GetBytes(value);
  w.WriteInteger(int32_t(ansi.size() + 1));
  w.WriteBlock(ansi.data(), ansi.size());
  w.WriteByte(0);
  w.WriteWord(0xFFFF);
  w.WriteWord(0xDEAD);
  const uint8_t reserved[20] = {};
  w.WriteBlock(reserved, sizeof reserved);
  // The outer size adds the 4-byte inner size and the 2-byte key to the text. For "C:\a" these are
  // 14 and 8. Unlike the other strings here, this one has no terminator.
  w.WriteInteger(int32_t(6 + 2 * value.size()));
  w.WriteInteger(int32_t(2 * value.size()));
  w.WriteWord(3);
  for (char16_t c : value) w.WriteWord(c);
}

// Parses one hyperlink object and leaves the span just after the parts it read. The option bits
// decide which parts are present, so each must be consumed in this order even if its content is
// not kept.
BIFFHyperlinkObject BIFFHyperlinkHelper::Read(std::span<const uint8_t>& data) {
  XlsObjectReader r(data);
  BIFFHyperlinkObject out;
  r.Guid();
  r.U32();  // the stream version
  out.Options = r.U32();
  if (out.Options & kHasDisplayName) {
    // Kept apart from the text so that an empty display text differs from none.
    out.HasDisplayText = true;
    out.DisplayText = r.HyperlinkString();
  }
  if (out.Options & kHasFrameName) out.FrameText = r.HyperlinkString();
  if (out.Options & kHasMoniker) {
    if (out.Options & kMonikerSavedAsString) {
      out.Target = r.HyperlinkString();
    } else {
      const XlsGuid moniker = r.Guid();
      if (moniker == kXlsUrlMoniker) {
        const uint32_t bytes = r.U32();
        if (bytes > r.Left()) throw SpreadSheetReaderError(u"The URL moniker exceeds its record.");
        // This consumes the whole counted block, including any serial data after the text. For an
        // 8-character URL from Write, 42 bytes become 21 units and the zero is found at index 8.
        core::String url = r.Utf16(bytes);
        const size_t zero = url.find(u'\0');
        const size_t textLength = zero == core::String::npos ? url.size() : zero;
        // The serial GUID, version and flags, when the count leaves room for them, lie
        // inside it after the text's terminator.
        out.Target = url.substr(0, textLength);
        // Takes the odd byte that Utf16 left behind.
        if (bytes & 1) r.Take(1);
      } else if (moniker == kXlsFileMoniker) {
        const uint16_t parents = r.U16();
        const uint32_t length = r.U32();
        if (length > r.Left())
          throw SpreadSheetReaderError(u"The file moniker exceeds its record.");
        const auto ansi = r.Take(length);
        core::String path =
            XlsCutAtZero(platform::text::Encoding::GetEncoding(1252).GetString(ansi));
        r.U16();  // end server
        r.U16();  // version
        r.Take(20);
        const uint32_t unicodeSize = r.U32();
        if (unicodeSize > 0) {
          if (unicodeSize > r.Left() || unicodeSize < 6)
            throw SpreadSheetReaderError(u"The file moniker exceeds its record.");
          const uint32_t bytes = r.U32();
          r.U16();  // the key
          // The subtraction cannot wrap, as sizes under 6 were refused above.
          if (bytes > unicodeSize - 6)
            throw SpreadSheetReaderError(u"The file moniker exceeds its record.");
          path = r.Utf16(bytes);  // the whole path, where the ANSI one lost characters
          // Skips whatever the outer size holds beyond the text. With an outer size of 17 and 11
          // text bytes, Utf16 takes 10 and this takes the last 1.
          r.Take(unicodeSize - 6 - (bytes & ~uint32_t{1}));
        }
        core::String target;
        // Two parents and "a.xls" give "..\..\a.xls". The cap of 256 bounds the text, as the
        // 16-bit count can reach 65535.
        for (uint16_t i = 0; i < parents && i < 256; ++i) target += u"..\\";
        out.Target = target + path;
      } else if (moniker == kXlsItemMoniker) {
        // Both length-prefixed parts are skipped, only to reach the fields after the moniker.
        for (int part = 0; part < 2; ++part) {
          const uint32_t length = r.U32();
          if (length > r.Left())
            throw SpreadSheetReaderError(u"The item moniker exceeds its record.");
          r.Take(length);
        }
      } else {
        return out;  // an unknown moniker: what follows cannot be found
      }
    }
  }
  if (out.Options & kHasLocation) {
    core::String location = r.HyperlinkString();
    // "Sheet1!A1" becomes "=Sheet1!A1", and an empty location becomes a lone "=".
    if (location.empty() || location[0] != u'=') location.insert(0, u"=");
    out.Target = location;
  }
  // The GUID and the creation time are not kept, but skipping them moves the caller's span past
  // the object.
  if (out.Options & kHasGUID) r.Take(16);
  if (out.Options & kHasCreationTime) r.Take(8);
  return out;
}

}  // namespace qv::sheet
