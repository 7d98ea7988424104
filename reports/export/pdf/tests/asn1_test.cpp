// Writing the ASN.1 tree: lengths, tags, typed nodes, indefinite containers and elements
// taken over in their own encoding.
#include "reports/export/pdf/asn1.h"

#include <gtest/gtest.h>

#include "reports/export/pdf/pdf_objects_helper.h"

namespace qv::report {
namespace {

// Builds the string octet by octet, so zero bytes are kept where a plain string literal would end
// at the first one.
std::string Bytes(std::initializer_list<int> octets) {
  std::string s;
  for (const int o : octets) s += static_cast<char>(o);
  return s;
}

TEST(ASN1Test, ContainersLengthsAndTags) {
  auto seq = ASN1Container::CreateSEQUENCE();
  seq->Add(std::make_unique<ASN1Integer>(5));
  EXPECT_EQ(seq->ToAnsi(), Bytes({0x30, 0x03, 0x02, 0x01, 0x05}));
  // With the length unknown the header carries 0x80 in place of 3, and two zero octets after the
  // content mark its end.
  seq->SetUnknowLength(true);
  EXPECT_EQ(seq->ToAnsi(), Bytes({0x30, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00}));
  EXPECT_TRUE(seq->CreateCopy()->IsEqual(*seq));

  // Lengths of 200 and 300 and a high tag number.
  ASN1Data d200(ASN1_TAG_OCTET_STRING, std::string(200, 'x'));
  // Lengths above 127 need the long form: 0x81 announces one length octet, and 0xC8 is 200.
  EXPECT_EQ(d200.ToAnsi().substr(0, 3), Bytes({0x04, 0x81, 0xC8}));
  ASN1Data d300(ASN1_TAG_OCTET_STRING, std::string(300, 'x'));
  // 300 is 1 * 256 + 44, hence two length octets, 0x01 and 0x2C.
  EXPECT_EQ(d300.ToAnsi().substr(0, 4), Bytes({0x04, 0x82, 0x01, 0x2C}));
  ASN1Data high(200, "z", ASN1_CLASS_CONTEXT);
  // Tag numbers from 31 up follow in base 128 after 0x9F: 200 is 1 * 128 + 72, giving 0x81 with
  // the continuation bit and then 0x48.
  EXPECT_EQ(high.ToAnsi(), Bytes({0x9F, 0x81, 0x48, 0x01, 'z'}));
  ASN1Container context(0, ASN1_CLASS_CONTEXT);
  context.Add(std::make_unique<ASN1Null>());
  // 0xA0 is the context class, 0x80, plus the constructed bit, 0x20, plus tag number 0.
  EXPECT_EQ(context.ToAnsi(), Bytes({0xA0, 0x02, 0x05, 0x00}));
}

TEST(ASN1Test, TypedNodes) {
  const struct {
    std::string content;
    int64_t value;
  } ints[] = {{Bytes({0x00, 0xFF}), 255}, {Bytes({0xFF, 0x7F}), -129}, {"", 0}};
  // Content is read as big-endian two's complement: FF 7F is 65407 - 65536 = -129, and empty
  // content counts as 0.
  for (const auto& c : ints) EXPECT_EQ(ASN1Integer::FromData(c.content)->Value(), c.value);
  EXPECT_TRUE(ASN1Integer::FromData(std::string(9, '\x01'))->IsOver64Bit());
  // The leading zero octet keeps the value positive, as 0x80 alone would mean -128.
  EXPECT_EQ(ASN1Integer(128).ToAnsi(), Bytes({0x02, 0x02, 0x00, 0x80}));
  EXPECT_EQ(ASN1Integer(-1).ToAnsi(), Bytes({0x02, 0x01, 0xFF}));
  EXPECT_EQ(ASN1Integer(0).ToAnsi(), Bytes({0x02, 0x01, 0x00}));
  EXPECT_EQ(ASN1Boolean(true).ToAnsi(), Bytes({0x01, 0x01, 0xFF}));
  EXPECT_THROW(ASN1Integer(1).SetData("x"), SignException);
  EXPECT_EQ(ASN1ObjectID(OIDName::OID_sha256).ToAnsi(),
            Bytes({0x06, 0x09, 0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01}));
  EXPECT_EQ(ASN1ObjectID(OIDName::OID_undef).ToAnsi(), Bytes({0x06, 0x01, 0x00}));
  // Same content, different kinds are not equal.
  EXPECT_FALSE(ASN1Data(ASN1_TAG_INTEGER, "\x01").IsEqual(*ASN1Integer::FromData("\x01")));
}

TEST(ASN1Test, EncodedElementsAreWrittenAsTheyCame) {
  std::vector<uint8_t> name = {0x30, 0x0D, 0x31, 0x0B, 0x30, 0x09, 0x06, 0x03,
                               0x55, 0x04, 0x03, 0x0C, 0x02, 'I',  'v'};
  // Derives the outer length from the vector, here 15 - 2 = 13, so that editing the name keeps the
  // element whole.
  name[1] = static_cast<uint8_t>(name.size() - 2);
  auto element = ASN1Encoded::FromDer(name);
  EXPECT_EQ(element->ToAnsi(), std::string(name.begin(), name.end()));
  // Inside a container its length counts as the element's own.
  auto seq = ASN1Container::CreateSEQUENCE();
  seq->Add(element->CreateCopy());
  EXPECT_EQ(seq->ToAnsi(),
            Bytes({0x30, static_cast<int>(name.size())}) + std::string(name.begin(), name.end()));
  // A long length form is taken too.
  std::vector<uint8_t> big = {0x04, 0x82, 0x01, 0x2C};
  // Four header octets and the 300 content octets they announce.
  big.resize(4 + 300, 'x');
  EXPECT_EQ(ASN1Encoded::FromDer(big)->ToAnsi(), std::string(big.begin(), big.end()));
  // Anything but one whole element is refused.
  for (const std::vector<uint8_t>& bad : std::vector<std::vector<uint8_t>>{
           {}, {0x30}, {0x30, 0x05, 0x01}, {0x1F, 0x81, 0x00}, {0x04, 0x85, 1, 1, 1, 1, 1}})
    EXPECT_THROW(ASN1Encoded::FromDer(bad), SignException);
}

}  // namespace
}  // namespace qv::report
