// Reading and writing the ASN.1 tree: lengths, tags, typed nodes and the reader's errors.
#include "reports/export/pdf/asn1.h"

#include <gtest/gtest.h>

#include "reports/export/pdf/pdf_objects_helper.h"

namespace qv::report {
namespace {

std::string Bytes(std::initializer_list<int> octets) {
  std::string s;
  for (const int o : octets) s += static_cast<char>(o);
  return s;
}

std::string ErrorOf(const std::string& bytes) {
  try {
    ASN1Document doc;
    doc.LoadFromBytes(bytes);
  } catch (const SignException& e) {
    return core::U8(e.Message());
  }
  return "";
}

TEST(ASN1Test, IndefiniteAndDefiniteContainersRoundTrip) {
  const std::string indefinite = Bytes({0x30, 0x80, 0x02, 0x01, 0x05, 0x00, 0x00});
  ASN1Document doc;
  doc.LoadFromBytes(indefinite);
  ASSERT_EQ(doc.Count(), 1);
  auto* seq = AsContainer(doc.GetItems(0));
  ASSERT_NE(seq, nullptr);
  EXPECT_TRUE(seq->UnknowLength());
  ASSERT_EQ(seq->Count(), 1);
  EXPECT_EQ(AsInteger(seq->GetItems(0))->Value(), 5);
  EXPECT_EQ(seq->ToAnsi(), indefinite);
  EXPECT_TRUE(seq->CreateCopy()->IsEqual(*seq));

  doc.LoadFromBytes(Bytes({0x30, 0x02, 0x04, 0x00}));
  auto* octets = AsData(AsContainer(doc.GetItems(0))->GetItems(0));
  ASSERT_NE(octets, nullptr);
  EXPECT_TRUE(octets->IsTag(ASN1_TAG_OCTET_STRING));
  EXPECT_TRUE(octets->Data().empty());

  // A declared length past the input leaves no container: its children come out on top.
  doc.LoadFromBytes(Bytes({0x30, 0x10, 0x02, 0x01, 0x01, 0x05, 0x00}));
  ASSERT_EQ(doc.Count(), 2);
  EXPECT_EQ(AsInteger(doc.GetItems(0))->Value(), 1);
  EXPECT_TRUE(doc.GetItems(1)->IsTag(ASN1_TAG_NULL));

  // A constructed BIT STRING makes no node; a context-specific one does.
  doc.LoadFromBytes(Bytes({0x23, 0x02, 0xFF, 0xFF, 0xA3, 0x02, 0x05, 0x00}));
  ASSERT_EQ(doc.Count(), 1);
  EXPECT_TRUE(doc.GetItems(0)->IsClass(ASN1_CLASS_CONTEXT));

  // Lengths of 200 and 300 and a high tag number.
  ASN1Data d200(ASN1_TAG_OCTET_STRING, std::string(200, 'x'));
  EXPECT_EQ(d200.ToAnsi().substr(0, 3), Bytes({0x04, 0x81, 0xC8}));
  ASN1Data d300(ASN1_TAG_OCTET_STRING, std::string(300, 'x'));
  EXPECT_EQ(d300.ToAnsi().substr(0, 4), Bytes({0x04, 0x82, 0x01, 0x2C}));
  ASN1Data high(200, "z", ASN1_CLASS_CONTEXT);
  const std::string highBytes = high.ToAnsi();
  EXPECT_EQ(highBytes, Bytes({0x9F, 0x81, 0x48, 0x01, 'z'}));
  auto back = ReadASN1Object(highBytes);
  EXPECT_EQ(back->Tag(), 200u);
  EXPECT_TRUE(back->IsEqual(high));
}

TEST(ASN1Test, TypedNodes) {
  const struct {
    std::string content;
    int64_t value;
  } ints[] = {{Bytes({0x00, 0xFF}), 255}, {Bytes({0xFF, 0x7F}), -129}, {"", 0}};
  for (const auto& c : ints) EXPECT_EQ(ASN1Integer::FromData(c.content)->Value(), c.value);
  EXPECT_TRUE(ASN1Integer::FromData(std::string(9, '\x01'))->IsOver64Bit());
  EXPECT_EQ(ASN1Integer(128).ToAnsi(), Bytes({0x02, 0x02, 0x00, 0x80}));
  EXPECT_EQ(ASN1Integer(-1).ToAnsi(), Bytes({0x02, 0x01, 0xFF}));
  EXPECT_EQ(ASN1Integer(0).ToAnsi(), Bytes({0x02, 0x01, 0x00}));

  auto boolean = ReadASN1Object(Bytes({0x01, 0x01, 0x01}));
  EXPECT_EQ(boolean->ToAnsi(), Bytes({0x01, 0x01, 0xFF}));
  EXPECT_THROW(ASN1Integer(1).SetData("x"), SignException);

  // sha256WithRSAEncryption is not in the table, yet written back unchanged.
  const std::string unknown =
      Bytes({0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x0B});
  auto oid = ReadASN1Object(unknown);
  EXPECT_EQ(AsObjectID(oid.get())->GetOIDName(), OIDName::OID_undef);
  EXPECT_EQ(oid->ToAnsi(), unknown);
  EXPECT_EQ(
      AsObjectID(ReadASN1Object(ASN1ObjectID(OIDName::OID_sha256).ToAnsi()).get())->GetOIDName(),
      OIDName::OID_sha256);
  EXPECT_EQ(ASN1ObjectID(OIDName::OID_undef).ToAnsi(), Bytes({0x06, 0x01, 0x00}));

  EXPECT_EQ(ASN1Data(ASN1_TAG_UTF8STRING, "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD").DataToWide(),
            u"Иван");
  EXPECT_EQ(ASN1Data(19, "Ivan").DataToWide(), u"Ivan");
  // Same content, different kinds are not equal.
  EXPECT_FALSE(ASN1Data(ASN1_TAG_INTEGER, "\x01").IsEqual(*ASN1Integer::FromData("\x01")));
}

TEST(ASN1Test, MalformedInputRaisesItsMessage) {
  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {Bytes({0x30, 0x02, 0x00, 0x00}), "Invalid ASN.1 document. Invalid tag was found"},
      {Bytes({0x1F, 0x00, 0x00}), "Invalid ASN.1 document. Invalid tag was found"},
      {Bytes({0x04, 0x85, 1, 1, 1, 1, 1}), "Invalid ASN.1 document. Very large length."},
      {Bytes({0x1F, 0x90, 0x80, 0x80, 0x80, 0x80, 0x00, 0x00}),
       "Invalid ASN.1 document. Very large Tag"},
      {Bytes({0x04}), "Invalid ASN.1 document. Cannot calculate length or tag."},
      {Bytes({0x1F}), "Invalid ASN.1 document. Cannot calculate length or tag."},
      {Bytes({0x04, 0x82, 0x01}), "Invalid ASN.1 document. Cannot calculate length or tag."},
      {Bytes({0x04, 0x80, 0x00, 0x00}), "Invalid ASN.1 document. Cannot calculate length or tag."},
      {Bytes({0x01, 0x02, 0x00, 0x00}),
       "Invalid ASN.1 document. Tag Boolean length not equal to 1"},
      {[] {
         std::string deep;
         for (int i = 0; i < 1000; ++i) deep += "\x30\x80";
         return deep;
       }(),
       "Invalid ASN.1 document. Nesting too deep."},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.bytes), c.message) << AnsiToHex(c.bytes);
  // Nodes read before the error stay in the document.
  ASN1Document doc;
  EXPECT_THROW(doc.LoadFromBytes(Bytes({0x05, 0x00, 0x00, 0x00})), SignException);
  EXPECT_EQ(doc.Count(), 1);
}

}  // namespace
}  // namespace qv::report
