/*
 * Turns a tree of nodes into its encoded bytes: identifier octets, length octets, then content.
 * Lengths come before content, so sizes are computed first by recursion through the children, and
 * the writer then appends everything to one string. The size methods and the writing methods must
 * therefore agree to the octet. Containers own their children, leaf nodes hold their content
 * octets ready made, and elements encoded elsewhere are split into header and content so that they
 * fit the same scheme. Copying and comparing follow the same tree.
 */
#include "reports/export/pdf/asn1.h"

#include <array>
#include <typeinfo>

#include "reports/export/pdf/pdf_objects_helper.h"

namespace qv::report {

namespace {

// One row of the identifier table, holding the readable form and the octets that go into the
// encoding. The two are written out separately and nothing here derives one from the other, so a
// new row needs both to match.
struct KnownOID {
  std::string_view Dotted;
  // Base-128 content without tag or length. The first two arcs share one octet, 1.2 giving 40 * 1
  // + 2 = 0x2A, and a larger arc takes several octets with the high bit set on all but the last:
  // 840 = 6 * 128 + 72 gives 86 48. The rows pass an explicit length because a view built from a
  // plain literal would stop at a zero octet.
  std::string_view Octets;
};

// In the order of OIDName.
constexpr std::array<KnownOID, 45> kKnownOIDs = {{
    {"", std::string_view("\x00", 1)},
    {"1.2.840.113549.1.1.1", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x01\x01", 9)},
    {"1.2.840.113549.1.7.1", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x07\x01", 9)},
    {"1.2.840.113549.1.7.2", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x07\x02", 9)},
    {"1.2.840.113549.1.7.3", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x07\x03", 9)},
    {"1.2.840.113549.1.7.4", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x07\x04", 9)},
    {"1.2.840.113549.1.7.5", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x07\x05", 9)},
    {"1.2.840.113549.1.7.6", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x07\x06", 9)},
    {"1.2.840.113549.1.9.1", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x09\x01", 9)},
    {"1.2.840.113549.1.9.3", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x09\x03", 9)},
    {"1.2.840.113549.1.9.4", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x09\x04", 9)},
    {"1.2.840.113549.1.9.20", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x09\x14", 9)},
    {"1.2.840.113549.1.9.21", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x09\x15", 9)},
    {"1.2.840.113549.1.9.22.1", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x09\x16\x01", 10)},
    {"1.2.840.113549.1.12.1.1", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x0c\x01\x01", 10)},
    {"1.2.840.113549.1.12.1.2", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x0c\x01\x02", 10)},
    {"1.2.840.113549.1.12.1.3", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x0c\x01\x03", 10)},
    {"1.2.840.113549.1.12.1.4", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x0c\x01\x04", 10)},
    {"1.2.840.113549.1.12.1.5", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x0c\x01\x05", 10)},
    {"1.2.840.113549.1.12.1.6", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x0c\x01\x06", 10)},
    {"1.2.840.113549.1.12.10.1.1",
     std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x0c\x0a\x01\x01", 11)},
    {"1.2.840.113549.1.12.10.1.2",
     std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x0c\x0a\x01\x02", 11)},
    {"1.2.840.113549.1.12.10.1.3",
     std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x0c\x0a\x01\x03", 11)},
    {"1.2.840.113549.1.12.10.1.4",
     std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x0c\x0a\x01\x04", 11)},
    {"1.2.840.113549.1.12.10.1.5",
     std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x0c\x0a\x01\x05", 11)},
    {"1.2.840.113549.1.12.10.1.6",
     std::string_view("\x2a\x86\x48\x86\xf7\x0d\x01\x0c\x0a\x01\x06", 11)},
    {"1.2.840.113549.2.5", std::string_view("\x2a\x86\x48\x86\xf7\x0d\x02\x05", 8)},
    {"1.3.14.3.2.26", std::string_view("\x2b\x0e\x03\x02\x1a", 5)},
    {"2.5.4.3", std::string_view("\x55\x04\x03", 3)},
    {"2.5.4.4", std::string_view("\x55\x04\x04", 3)},
    {"2.5.4.5", std::string_view("\x55\x04\x05", 3)},
    {"2.5.4.6", std::string_view("\x55\x04\x06", 3)},
    {"2.5.4.7", std::string_view("\x55\x04\x07", 3)},
    {"2.5.4.8", std::string_view("\x55\x04\x08", 3)},
    {"2.5.4.9", std::string_view("\x55\x04\x09", 3)},
    {"2.5.4.10", std::string_view("\x55\x04\x0a", 3)},
    {"2.5.4.11", std::string_view("\x55\x04\x0b", 3)},
    {"2.5.4.12", std::string_view("\x55\x04\x0c", 3)},
    {"2.5.4.17", std::string_view("\x55\x04\x11", 3)},
    {"2.5.4.42", std::string_view("\x55\x04\x2a", 3)},
    {"2.5.4.43", std::string_view("\x55\x04\x2b", 3)},
    {"2.5.4.44", std::string_view("\x55\x04\x2c", 3)},
    {"2.5.4.46", std::string_view("\x55\x04\x2e", 3)},
    {"2.5.4.65", std::string_view("\x55\x04\x41", 3)},
    {"2.16.840.1.101.3.4.2.1", std::string_view("\x60\x86\x48\x01\x65\x03\x04\x02\x01", 9)},
}};

// Octets needed for v without leading zeros; 0 gives 0. The callers ask only for sizes of 128 and
// more, so the long length form gets at least one octet.
size_t OctetCount(uint64_t v) {
  size_t n = 0;
  for (; v; v >>= 8) ++n;
  return n;
}

}  // namespace

// The enumerator's value is the row index, so an identifier inserted into the enum needs its row
// at the same position in the table.
std::string_view OIDDottedText(OIDName name) {
  return kKnownOIDs[static_cast<size_t>(name)].Dotted;
}

std::string_view OIDOctets(OIDName name) {
  return kKnownOIDs[static_cast<size_t>(name)].Octets;
}

// Must count exactly what AppendTo writes for the identifier: one octet for tags below 31,
// otherwise a lead octet plus one per seven bits of the tag. Tag 201 takes 1 + 2 = 3.
size_t ASN1Base::IdentifierSize() const {
  if (tag_ < 31) return 1;
  size_t n = 1;
  for (uint32_t t = tag_; t; t >>= 7) ++n;
  return n;
}

size_t ASN1Base::LengthSize() const {
  const size_t size = DataSize();
  return size < 128 ? 1 : 1 + OctetCount(size);
}

// Sizes below 128 are their own single octet. Larger ones get 0x80 plus the octet count, then the
// size with its high octet first: 300 = 0x012C gives 82 01 2C.
std::string ASN1Base::LengthToAnsi() const {
  const size_t size = DataSize();
  if (size < 128) return std::string(1, static_cast<char>(size));
  const size_t n = OctetCount(size);
  std::string s(1, static_cast<char>(0x80 | n));
  for (size_t k = n; k-- > 0;) s += static_cast<char>((size >> (8 * k)) & 0xFF);
  return s;
}

void ASN1Base::AppendTo(std::string& out) const {
  // The class fills the top two bits and the constructed bit is 0x20, so a context-class container
  // with tag 0 starts with A0.
  const uint8_t first = static_cast<uint8_t>((class_ << 6) | ConstructedBit());
  if (tag_ < 31) {
    out += static_cast<char>(first | tag_);
  } else {
    // Five one bits in the tag field announce that the tag number follows in seven-bit groups.
    out += static_cast<char>(first | 0x1F);
    size_t groups = 0;
    for (uint32_t t = tag_; t; t >>= 7) ++groups;
    for (size_t k = groups; k-- > 0;) {
      const uint8_t g = (tag_ >> (7 * k)) & 0x7F;
      // Every group but the last carries the continuation bit: tag 201 = 1 * 128 + 73 gives 81 49.
      out += static_cast<char>(k ? g | 0x80 : g);
    }
  }
  out += LengthToAnsi();
  // Children are appended straight to the output, which spares a temporary string for each nesting
  // level. This path bypasses the container's DataToAnsi, so the two must keep producing the same
  // bytes, the closing zeros included.
  if (const auto* container = dynamic_cast<const ASN1Container*>(this)) {
    for (int32_t k = 0; k < container->Count(); ++k) container->GetItems(k)->AppendTo(out);
    if (container->UnknowLength()) out.append(2, '\0');
  } else {
    out += DataToAnsi();
  }
}

std::string ASN1Base::ToAnsi() const {
  std::string out;
  // The sizes already cover the whole subtree, so the string is allocated once.
  out.reserve(IdentifierSize() + LengthSize() + DataSize());
  AppendTo(out);
  return out;
}

// The dynamic types must match, not just the tags: an ASN1Encoded that holds an integer is unequal
// to an ASN1Integer with the same bytes. The overrides rely on this check before they cast the
// other node to their own type.
bool ASN1Base::IsEqual(const ASN1Base& other) const {
  return typeid(*this) == typeid(other) && class_ == other.class_ && tag_ == other.tag_;
}

std::unique_ptr<ASN1Container> ASN1Container::CreateSEQUENCE(uint8_t asn1Class) {
  return std::make_unique<ASN1Container>(ASN1_TAG_SEQUENCE, asn1Class);
}

std::unique_ptr<ASN1Container> ASN1Container::CreateSET() {
  return std::make_unique<ASN1Container>(ASN1_TAG_SET, ASN1_CLASS_UNIVERSAL);
}

// The returned pointer stays valid while the container lives, since growth of the list moves the
// owning pointers and not the nodes.
ASN1Base* ASN1Container::Add(std::unique_ptr<ASN1Base> node) {
  list_.push_back(std::move(node));
  return list_.back().get();
}

ASN1Base* ASN1Container::GetItems(int32_t index) const {
  return index >= 0 && index < Count() ? list_[static_cast<size_t>(index)].get() : nullptr;
}

size_t ASN1Container::LengthSize() const {
  return unknowLength_ ? 1 : ASN1Base::LengthSize();
}

// Sums the full encodings of the children, headers included. With unknown length the two closing
// zero octets count as content, so an enclosing container of definite length comes out right.
size_t ASN1Container::DataSize() const {
  size_t size = unknowLength_ ? 2 : 0;
  for (const auto& child : list_)
    size += child->IdentifierSize() + child->LengthSize() + child->DataSize();
  return size;
}

std::string ASN1Container::LengthToAnsi() const {
  // 0x80 alone announces a length left open; the content then ends at two zero octets.
  return unknowLength_ ? std::string(1, '\x80') : ASN1Base::LengthToAnsi();
}

std::string ASN1Container::DataToAnsi() const {
  std::string out;
  for (const auto& child : list_) child->AppendTo(out);
  if (unknowLength_) out.append(2, '\0');
  return out;
}

// A deep copy: children are cloned recursively and the copy shares no node with the source.
std::unique_ptr<ASN1Base> ASN1Container::CreateCopy() const {
  auto copy = std::make_unique<ASN1Container>(Tag(), ASN1Class());
  copy->unknowLength_ = unknowLength_;
  for (const auto& child : list_) copy->Add(child->CreateCopy());
  return copy;
}

// Order matters, as children are compared pairwise by position. The unknown-length setting takes
// no part in the comparison.
bool ASN1Container::IsEqual(const ASN1Base& other) const {
  if (!ASN1Base::IsEqual(other)) return false;
  const auto& o = static_cast<const ASN1Container&>(other);
  if (o.Count() != Count()) return false;
  for (size_t k = 0; k < list_.size(); ++k)
    if (!list_[k]->IsEqual(*o.list_[k])) return false;
  return true;
}

std::unique_ptr<ASN1Base> ASN1Data::CreateCopy() const {
  return std::make_unique<ASN1Data>(Tag(), data_, ASN1Class());
}

bool ASN1Data::IsEqual(const ASN1Base& other) const {
  return ASN1Base::IsEqual(other) && static_cast<const ASN1Data&>(other).data_ == data_;
}

// The subclasses keep a decoded value beside the octets, and refusing changes keeps the two in
// step.
void ASN1ImmutableData::SetData(std::string) {
  throw SignException(std::string_view("Cannot change ASN.1 value for this class"));
}

// True is written as FF, the one octet DER allows for it.
ASN1Boolean::ASN1Boolean(bool value)
    : ASN1ImmutableData(ASN1_TAG_BOOLEAN, std::string(1, value ? '\xFF' : '\0')), value_(value) {}

std::unique_ptr<ASN1Base> ASN1Boolean::CreateCopy() const {
  return std::make_unique<ASN1Boolean>(value_);
}

namespace {

// Lays the value out as eight big-endian octets, then drops leading ones that only repeat the
// sign.
std::string ShortestTwosComplement(int64_t value) {
  std::string bytes(8, '\0');
  for (int k = 0; k < 8; ++k)
    bytes[static_cast<size_t>(k)] =
        static_cast<char>((static_cast<uint64_t>(value) >> (8 * (7 - k))) & 0xFF);
  size_t start = 0;
  while (bytes.size() - start >= 2) {
    const uint8_t a = static_cast<uint8_t>(bytes[start]),
                  b = static_cast<uint8_t>(bytes[start + 1]);
    // A leading 00 or FF may go only if the next octet's top bit still shows the same sign. So 128
    // stays 00 80, while -128 shrinks to 80. The loop needs two octets left, which keeps a single
    // 00 for zero.
    if ((a == 0x00 && b < 0x80) || (a == 0xFF && b >= 0x80))
      ++start;
    else
      break;
  }
  return bytes.substr(start);
}

}  // namespace

ASN1Integer::ASN1Integer(int64_t value)
    : ASN1ImmutableData(ASN1_TAG_INTEGER, ShortestTwosComplement(value)), value_(value) {}

// Keeps the octets as given, without shortening them. Beyond eight octets only the flag is set and
// Value() stays 0, so callers should ask IsOver64Bit() first.
ASN1Integer::ASN1Integer(std::string data, int)
    : ASN1ImmutableData(ASN1_TAG_INTEGER, std::move(data)) {
  if (data_.size() > 8) {
    isOver64Bit_ = true;
    return;
  }
  // Starting from all ones extends the sign of a negative number shorter than eight octets: FF 7F
  // becomes -129. Empty data gives 0.
  uint64_t v = (!data_.empty() && (static_cast<uint8_t>(data_[0]) & 0x80)) ? ~uint64_t{0} : 0;
  for (const char c : data_) v = (v << 8) | static_cast<uint8_t>(c);
  value_ = static_cast<int64_t>(v);
}

std::unique_ptr<ASN1Integer> ASN1Integer::FromData(std::string data) {
  return std::unique_ptr<ASN1Integer>(new ASN1Integer(std::move(data), 0));
}

// Copies from the octets and not from the value, so numbers over 64 bits and their exact form
// survive.
std::unique_ptr<ASN1Base> ASN1Integer::CreateCopy() const {
  return FromData(data_);
}

ASN1ObjectID::ASN1ObjectID(OIDName name)
    : ASN1ImmutableData(ASN1_TAG_OBJECT_ID, std::string(OIDOctets(name))), oidName_(name) {}

std::unique_ptr<ASN1Base> ASN1ObjectID::CreateCopy() const {
  return std::make_unique<ASN1ObjectID>(oidName_);
}

ASN1Encoded::ASN1Encoded(uint32_t tag, uint8_t asn1Class, bool constructed, std::string content)
    : ASN1Base(tag, asn1Class), constructed_(constructed), content_(std::move(content)) {}

// Splits the element into tag, class, constructed bit and content. For example 30 03 02 01 05
// gives tag 16, class 0, constructed, with content 02 01 05; the content is not parsed further.
std::unique_ptr<ASN1Encoded> ASN1Encoded::FromDer(const std::vector<uint8_t>& der) {
  // One identifier octet (tags below 31) and a definite length of up to four octets.
  if (der.size() < 2 || (der[0] & 0x1F) == 0x1F)
    throw SignException(std::string_view("The encoded element cannot be taken over"));
  size_t at = 2;
  size_t length = der[1];
  if (der[1] & 0x80) {
    const size_t octets = der[1] & 0x7F;
    // Zero octets here would mean an open length, which has no size to check. The test against the
    // input size must precede the loop below, which reads that many octets.
    if (octets == 0 || octets > 4 || der.size() < 2 + octets)
      throw SignException(std::string_view("The encoded element cannot be taken over"));
    length = 0;
    for (size_t k = 0; k < octets; ++k) length = length << 8 | der[at++];
  }
  // The length must reach exactly to the end, so both truncated input and trailing bytes are
  // refused.
  if (der.size() - at != length)
    throw SignException(std::string_view("The encoded element cannot be taken over"));
  // The length octets are not stored. They are rebuilt from the content size on writing, which for
  // DER, where lengths take their shortest form, yields the same octets.
  return std::unique_ptr<ASN1Encoded>(
      new ASN1Encoded(der[0] & 0x1F, static_cast<uint8_t>(der[0] >> 6), (der[0] & 0x20) != 0,
                      std::string(der.begin() + static_cast<ptrdiff_t>(at), der.end())));
}

std::unique_ptr<ASN1Base> ASN1Encoded::CreateCopy() const {
  return std::unique_ptr<ASN1Encoded>(new ASN1Encoded(Tag(), ASN1Class(), constructed_, content_));
}

bool ASN1Encoded::IsEqual(const ASN1Base& other) const {
  if (!ASN1Base::IsEqual(other)) return false;
  const auto& o = static_cast<const ASN1Encoded&>(other);
  return o.constructed_ == constructed_ && o.content_ == content_;
}

}  // namespace qv::report
