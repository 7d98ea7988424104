#include "reports/export/pdf/asn1.h"

#include <array>
#include <typeinfo>

#include "core/stream.h"
#include "reports/export/pdf/pdf_objects_helper.h"

namespace qv::report {

namespace {

struct KnownOID {
  std::string_view Dotted;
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

constexpr const char* kCannotCalc = "Invalid ASN.1 document. Cannot calculate length or tag.";
// Deeper nesting than any certificate or key file has; it keeps the reader off the end
// of the stack on hostile input.
constexpr int kMaxDepth = 200;

[[noreturn]] void Malformed(const char* message) {
  throw SignException(std::string_view(message));
}

size_t OctetCount(uint64_t v) {
  size_t n = 0;
  for (; v; v >>= 8) ++n;
  return n;
}

class ASN1Reader {
 public:
  explicit ASN1Reader(std::string_view in) : in_(in) {}

  // Reads one element at `pos` of the region ending at `end`. False when nothing is left;
  // `eoc` tells an end-of-contents marker (accepted only when `allowEoc`), `out` is null
  // when the element made no node.
  bool Read(size_t& pos, size_t end, bool allowEoc, bool& eoc, std::unique_ptr<ASN1Base>& out,
            int depth) {
    eoc = false;
    out.reset();
    if (pos >= end) return false;
    if (depth > kMaxDepth) Malformed("Invalid ASN.1 document. Nesting too deep.");
    const uint8_t b0 = static_cast<uint8_t>(in_[pos]);
    const uint8_t cls = b0 >> 6;
    const bool constructed = (b0 & 0x20) != 0;
    uint64_t tag = b0 & 0x1F;
    size_t i = pos + 1;
    if (tag == 0x1F) {
      if (i >= end) Malformed(kCannotCalc);
      tag = 0;
      while (i < end) {
        const uint8_t c = static_cast<uint8_t>(in_[i++]);
        tag = tag * 128 + (c & 0x7F);
        if (tag > 0xFFFFFFFFull) Malformed("Invalid ASN.1 document. Very large Tag");
        if (!(c & 0x80)) break;
      }
    }
    if (i >= end) Malformed(kCannotCalc);
    if (b0 == 0 && in_[i] == 0) {
      if (!allowEoc) Malformed("Invalid ASN.1 document. Invalid tag was found");
      pos = i + 1;
      eoc = true;
      return true;
    }
    // Universal tag 0 is the end-of-contents marker and nothing else (a high-form 0 too).
    if (cls == 0 && tag == 0) Malformed("Invalid ASN.1 document. Invalid tag was found");
    const uint8_t l0 = static_cast<uint8_t>(in_[i++]);
    const bool indefinite = l0 == 0x80;
    uint64_t len = 0;
    if (l0 < 0x80) {
      len = l0;
    } else if (l0 > 0x80 && l0 <= 0x84) {
      for (int k = 0; k < (l0 & 0x7F); ++k) {
        if (i >= end) Malformed(kCannotCalc);
        len = len * 256 + static_cast<uint8_t>(in_[i++]);
      }
    } else if (!indefinite) {
      Malformed("Invalid ASN.1 document. Very large length.");
    }
    if (!indefinite && len > end - i) {
      pos = i;  // the content is read on as the next elements
      return true;
    }
    const uint32_t tag32 = static_cast<uint32_t>(tag);
    if (constructed) {
      const bool keep = cls != 0 || tag32 == ASN1_TAG_OCTET_STRING || tag32 == ASN1_TAG_SEQUENCE ||
                        tag32 == ASN1_TAG_SET;
      if (!keep && !indefinite) {
        pos = i + static_cast<size_t>(len);  // a constructed string of another kind: skipped
        return true;
      }
      auto container = std::make_unique<ASN1Container>(tag32, cls);
      container->SetUnknowLength(indefinite);
      const size_t childEnd = indefinite ? end : i + static_cast<size_t>(len);
      size_t p = i;
      bool childEoc = false;
      std::unique_ptr<ASN1Base> child;
      while (Read(p, childEnd, indefinite, childEoc, child, depth + 1)) {
        if (childEoc) break;
        if (child && keep) container->Add(std::move(child));
      }
      pos = indefinite ? p : childEnd;
      if (keep) out = std::move(container);
      return true;
    }
    if (indefinite) Malformed(kCannotCalc);
    std::string content(in_.substr(i, static_cast<size_t>(len)));
    pos = i + static_cast<size_t>(len);
    if (cls != 0) {
      out = std::make_unique<ASN1Data>(tag32, std::move(content), cls);
    } else if (tag32 == ASN1_TAG_BOOLEAN) {
      out = ASN1Boolean::FromData(content);
    } else if (tag32 == ASN1_TAG_INTEGER) {
      out = ASN1Integer::FromData(std::move(content));
    } else if (tag32 == ASN1_TAG_NULL) {
      out = std::make_unique<ASN1Null>();
    } else if (tag32 == ASN1_TAG_OBJECT_ID) {
      out = ASN1ObjectID::FromData(std::move(content));
    } else {
      out = std::make_unique<ASN1Data>(tag32, std::move(content), cls);
    }
    return true;
  }

 private:
  std::string_view in_;
};

}  // namespace

std::string_view OIDDottedText(OIDName name) {
  return kKnownOIDs[static_cast<size_t>(name)].Dotted;
}

std::string_view OIDOctets(OIDName name) {
  return kKnownOIDs[static_cast<size_t>(name)].Octets;
}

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

std::string ASN1Base::LengthToAnsi() const {
  const size_t size = DataSize();
  if (size < 128) return std::string(1, static_cast<char>(size));
  const size_t n = OctetCount(size);
  std::string s(1, static_cast<char>(0x80 | n));
  for (size_t k = n; k-- > 0;) s += static_cast<char>((size >> (8 * k)) & 0xFF);
  return s;
}

void ASN1Base::AppendTo(std::string& out) const {
  const uint8_t first = static_cast<uint8_t>((class_ << 6) | ConstructedBit());
  if (tag_ < 31) {
    out += static_cast<char>(first | tag_);
  } else {
    out += static_cast<char>(first | 0x1F);
    size_t groups = 0;
    for (uint32_t t = tag_; t; t >>= 7) ++groups;
    for (size_t k = groups; k-- > 0;) {
      const uint8_t g = (tag_ >> (7 * k)) & 0x7F;
      out += static_cast<char>(k ? g | 0x80 : g);
    }
  }
  out += LengthToAnsi();
  if (const auto* container = dynamic_cast<const ASN1Container*>(this)) {
    for (int32_t k = 0; k < container->Count(); ++k) container->GetItems(k)->AppendTo(out);
    if (container->UnknowLength()) out.append(2, '\0');
  } else {
    out += DataToAnsi();
  }
}

std::string ASN1Base::ToAnsi() const {
  std::string out;
  out.reserve(IdentifierSize() + LengthSize() + DataSize());
  AppendTo(out);
  return out;
}

bool ASN1Base::IsEqual(const ASN1Base& other) const {
  return typeid(*this) == typeid(other) && class_ == other.class_ && tag_ == other.tag_;
}

std::unique_ptr<ASN1Container> ASN1Container::CreateSEQUENCE(uint8_t asn1Class) {
  return std::make_unique<ASN1Container>(ASN1_TAG_SEQUENCE, asn1Class);
}

std::unique_ptr<ASN1Container> ASN1Container::CreateSET() {
  return std::make_unique<ASN1Container>(ASN1_TAG_SET, ASN1_CLASS_UNIVERSAL);
}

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

size_t ASN1Container::DataSize() const {
  size_t size = unknowLength_ ? 2 : 0;
  for (const auto& child : list_)
    size += child->IdentifierSize() + child->LengthSize() + child->DataSize();
  return size;
}

std::string ASN1Container::LengthToAnsi() const {
  return unknowLength_ ? std::string(1, '\x80') : ASN1Base::LengthToAnsi();
}

std::string ASN1Container::DataToAnsi() const {
  std::string out;
  for (const auto& child : list_) child->AppendTo(out);
  if (unknowLength_) out.append(2, '\0');
  return out;
}

std::unique_ptr<ASN1Base> ASN1Container::CreateCopy() const {
  auto copy = std::make_unique<ASN1Container>(Tag(), ASN1Class());
  copy->unknowLength_ = unknowLength_;
  for (const auto& child : list_) copy->Add(child->CreateCopy());
  return copy;
}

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

core::String ASN1UTF8ToWide(std::string_view s) {
  return core::U16(s);
}

core::String ASN1Data::DataToWide() const {
  if (IsTag(ASN1_TAG_UTF8STRING)) return ASN1UTF8ToWide(data_);
  core::String s;
  s.reserve(data_.size());
  for (const char c : data_) s += static_cast<char16_t>(static_cast<uint8_t>(c));
  return s;
}

void ASN1ImmutableData::SetData(std::string) {
  throw SignException(std::string_view("Cannot change ASN.1 value for this class"));
}

ASN1Boolean::ASN1Boolean(bool value)
    : ASN1ImmutableData(ASN1_TAG_BOOLEAN, std::string(1, value ? '\xFF' : '\0')), value_(value) {}

std::unique_ptr<ASN1Boolean> ASN1Boolean::FromData(std::string_view data) {
  if (data.size() != 1) Malformed("Invalid ASN.1 document. Tag Boolean length not equal to 1");
  return std::make_unique<ASN1Boolean>(data[0] != 0);
}

std::unique_ptr<ASN1Base> ASN1Boolean::CreateCopy() const {
  return std::make_unique<ASN1Boolean>(value_);
}

namespace {

std::string ShortestTwosComplement(int64_t value) {
  std::string bytes(8, '\0');
  for (int k = 0; k < 8; ++k)
    bytes[static_cast<size_t>(k)] =
        static_cast<char>((static_cast<uint64_t>(value) >> (8 * (7 - k))) & 0xFF);
  size_t start = 0;
  while (bytes.size() - start >= 2) {
    const uint8_t a = static_cast<uint8_t>(bytes[start]),
                  b = static_cast<uint8_t>(bytes[start + 1]);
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

ASN1Integer::ASN1Integer(std::string data, int)
    : ASN1ImmutableData(ASN1_TAG_INTEGER, std::move(data)) {
  if (data_.size() > 8) {
    isOver64Bit_ = true;
    return;
  }
  uint64_t v = (!data_.empty() && (static_cast<uint8_t>(data_[0]) & 0x80)) ? ~uint64_t{0} : 0;
  for (const char c : data_) v = (v << 8) | static_cast<uint8_t>(c);
  value_ = static_cast<int64_t>(v);
}

std::unique_ptr<ASN1Integer> ASN1Integer::FromData(std::string data) {
  return std::unique_ptr<ASN1Integer>(new ASN1Integer(std::move(data), 0));
}

std::unique_ptr<ASN1Base> ASN1Integer::CreateCopy() const {
  return FromData(data_);
}

ASN1ObjectID::ASN1ObjectID(OIDName name)
    : ASN1ImmutableData(ASN1_TAG_OBJECT_ID, std::string(OIDOctets(name))), oidName_(name) {}

ASN1ObjectID::ASN1ObjectID(std::string data, int)
    : ASN1ImmutableData(ASN1_TAG_OBJECT_ID, std::move(data)) {
  for (size_t k = 0; k < kKnownOIDs.size(); ++k) {
    if (kKnownOIDs[k].Octets == data_) {
      oidName_ = static_cast<OIDName>(k);
      break;
    }
  }
}

std::unique_ptr<ASN1ObjectID> ASN1ObjectID::FromData(std::string data) {
  return std::unique_ptr<ASN1ObjectID>(new ASN1ObjectID(std::move(data), 0));
}

std::unique_ptr<ASN1Base> ASN1ObjectID::CreateCopy() const {
  return FromData(data_);
}

void ASN1Document::LoadFromStream(core::Stream& stream) {
  const int64_t start = stream.Position();
  const std::vector<uint8_t> bytes = stream.ReadToEnd();
  stream.SetPosition(start);
  LoadFromBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void ASN1Document::LoadFromBytes(std::string_view bytes) {
  Clear();
  ASN1Reader reader(bytes);
  size_t pos = 0;
  bool eoc = false;
  std::unique_ptr<ASN1Base> node;
  while (reader.Read(pos, bytes.size(), false, eoc, node, 0))
    if (node) Add(std::move(node));
}

ASN1Base* ASN1Document::Add(std::unique_ptr<ASN1Base> node) {
  list_.push_back(std::move(node));
  return list_.back().get();
}

ASN1Base* ASN1Document::GetItems(int32_t index) const {
  return index >= 0 && index < Count() ? list_[static_cast<size_t>(index)].get() : nullptr;
}

std::unique_ptr<ASN1Base> ReadASN1Object(std::string_view bytes, size_t offset) {
  ASN1Reader reader(bytes);
  size_t pos = offset;
  bool eoc = false;
  std::unique_ptr<ASN1Base> node;
  reader.Read(pos, bytes.size(), false, eoc, node, 0);
  return node;
}

}  // namespace qv::report
