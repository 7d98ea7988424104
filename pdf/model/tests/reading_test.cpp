/*
 * Loads PDF files with PDFDocument and checks what it reads against independent tools. A test
 * produces a file's bytes with qpdf or Ghostscript, loads them, and lets the helpers run qpdf or
 * pdfinfo on a file on disk, parse the printed result and compare it with the repository's
 * objects. The object comparison gathers its differences in one string, so a single run reports
 * them together. Cross-reference entries have to be compared before the objects, because loading
 * an object resolves its entry.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>

#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/reader_object_stream.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/file_parser.h"
#include "tests/support/pdf_test_files.h"
#include "tests/support/peers.h"

namespace qv::pdf {
namespace {

using test::DataFile;
using test::HaveQpdf;
using test::LoadBytes;
using test::QpdfVariant;

// Collects 6 bits per character and emits the oldest 8 whenever that many wait. For "TWFu", T (19)
// and W (22) give 19 * 64 + 22 = 1238 with 12 bits waiting; shifted right by 4 that is 77, 'M',
// and 4 bits stay for the next byte.
std::vector<uint8_t> Base64(std::string_view text) {
  static const std::string kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const size_t v = kAlphabet.find(c);
    // Skips the '=' padding and line breaks too. Bits that don't fill a byte at the end are
    // dropped: "TQ==" leaves 4 over after its one byte.
    if (v == std::string::npos) continue;
    // Emitted bits are never cleared. At most 12 bits wait at a time, so 32 are enough; older ones
    // shift out at the top, and the cast to uint8_t cuts off what lies above the wanted byte.
    bits = (bits << 6) | uint32_t(v);
    count += 6;
    if (count >= 8) {
      out.push_back(uint8_t(bits >> (count - 8)));
      count -= 8;
    }
  }
  return out;
}

// Turns each pair of digits into a byte, so "00ff" gives 0 and 255. An odd last digit is ignored,
// and std::stoi throws if a pair doesn't start with a number.
std::vector<uint8_t> Hex(std::string_view text) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < text.size(); i += 2)
    out.push_back(uint8_t(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
  return out;
}

// Compares a value as qpdf's JSON gives it with the value read here; differences go to
// `errors` with their path.
void CompareValue(const rapidjson::Value& json, const PDFBase* value, const std::string& path,
                  std::string& errors, bool streamDictionary = false) {
  // Appending instead of asserting lets the comparison go on, so one run shows the differences of
  // many objects.
  auto fail = [&](const std::string& what) { errors += path + ": " + what + "\n"; };
  if (json.IsNull()) {
    // A JSON null accepts both an absent value and an explicit Null object.
    if (value && value->ObjectType() != PDFBaseType::Null) fail("expected null");
    return;
  }
  // From here on value is not null, which the branches below rely on when they call its methods.
  if (!value) return fail("missing");
  if (json.IsBool()) {
    const auto* boolean = dynamic_cast<const PDFBoolean*>(value);
    if (!boolean || boolean->Value() != json.GetBool()) fail("boolean");
  } else if (json.IsNumber()) {
    const auto* number = dynamic_cast<const PDFNumericObject*>(value);
    // The tolerance is relative above 1 and absolute below: 612 may be off by 0.612, 0.5 by 0.001.
    if (!number || std::fabs(number->AsDouble() - json.GetDouble()) >
                       1e-3 * std::max(1.0, std::fabs(json.GetDouble())))
      fail("number " + std::to_string(json.GetDouble()));
  } else if (json.IsString()) {
    // The length is passed because a JSON string may contain NUL characters.
    const std::string text(json.GetString(), json.GetStringLength());
    static const std::regex reference("^(\\d+) (\\d+) R$");
    std::smatch match;
    // qpdf's JSON writes references, names and strings all as JSON strings. A PDF string carries a
    // "u:" or "b:" prefix, so one whose text is "5 0 R" can't be taken for a reference.
    if (std::regex_match(text, match, reference)) {
      // References are compared by number and generation and not followed. This also keeps the
      // recursion finite, since pages and their parents refer to each other.
      if (value->ObjectType() != PDFBaseType::IndirectReference ||
          value->Number() != std::stoi(match[1]) || value->Generation() != std::stoi(match[2]))
        fail("reference " + text);
    } else if (text.rfind("/", 0) == 0) {
      // A name that qpdf writes with a '#' is checked for its type only; others are compared
      // without the leading slash.
      const auto* name = dynamic_cast<const PDFName*>(value);
      if (!name || value->ObjectType() != PDFBaseType::Name)
        fail("name " + text);
      else if (text.find('#') == std::string::npos && core::U8(name->Value()) != text.substr(1))
        fail("name " + text + " read as " + core::U8(name->Value()));
    } else if (text.rfind("u:", 0) == 0 || text.rfind("b:", 0) == 0) {
      const auto* string = dynamic_cast<const PDFString*>(value);
      if (!string || value->ObjectType() != PDFBaseType::String) return fail("string " + text);
      // After "b:" come hex digits, compared with the raw bytes; after "u:" comes UTF-8 text,
      // compared with the decoded text.
      if (text[0] == 'b' ? string->Bytes() != Hex(text.substr(2))
                         : core::U8(string->Text()) != text.substr(2))
        fail("string " + text);
    }
  } else if (json.IsArray()) {
    const auto* array = dynamic_cast<const PDFArray*>(value);
    // Differing counts end the comparison here, so the loop below never asks for an element past
    // the array's end.
    if (!array || array->Count() != static_cast<int32_t>(json.Size())) return fail("array");
    for (rapidjson::SizeType i = 0; i < json.Size(); ++i)
      CompareValue(json[i], array->Elements(int32_t(i)), path + "[" + std::to_string(i) + "]",
                   errors);
  } else if (json.IsObject()) {
    const auto* dictionary = dynamic_cast<const PDFDictionary*>(value);
    if (!dictionary) return fail("dictionary");
    int32_t keys = 0;
    for (auto it = json.MemberBegin(); it != json.MemberEnd(); ++it) {
      // Drops the slash that starts each key in the JSON: "/Type" is looked up as "Type".
      const std::string key(it->name.GetString() + 1, it->name.GetStringLength() - 1);
      ++keys;
      CompareValue(it->value, dictionary->GetValue(core::U16(key)), path + "/" + key, errors);
    }
    // The loop above finds keys missing here; this count finds extra ones. If qpdf lists two and
    // the dictionary has a third, the result is "keys 3 against 2". Null entries don't count, as
    // PDF treats them as absent.
    int32_t ours = 0;
    for (const auto& entry : dictionary->Entries()) {
      // qpdf leaves out the entries of a stream that describe its data as stored.
      if (streamDictionary && !json.HasMember(("/" + core::U8(entry.Key)).c_str()) &&
          (entry.Key == u"Length" || entry.Key == u"Filter" || entry.Key == u"DecodeParms"))
        continue;
      if (entry.Value && entry.Value->ObjectType() != PDFBaseType::Null) ++ours;
    }
    if (ours != keys) fail("keys " + std::to_string(ours) + " against " + std::to_string(keys));
  }
}

// Runs whatever program argv names, pdfinfo included. The exit status is not passed on, so callers
// judge a run by its output alone.
std::string QpdfOutput(const std::vector<std::string>& argv) {
  std::string output;
  qv::test::RunProgram(argv, output);
  return output;
}

// Every object qpdf lists: its value, and a stream's dictionary and decoded data.
void CompareAllObjects(PDFDocument& document, const std::string& path, const std::string& password,
                       const std::string& label) {
  // Stream data arrives as base64 inside the JSON, with general filters such as Flate already
  // undone, so it can be compared with UncompressedData().
  std::vector<std::string> argv = {"qpdf", "--json=2", "--json-stream-data=inline",
                                   "--decode-level=generalized"};
  if (!password.empty()) argv.push_back("--password=" + password);
  argv.push_back(path);
  const std::string json = QpdfOutput(argv);
  rapidjson::Document parsed;
  parsed.Parse(json.c_str(), json.size());
  ASSERT_FALSE(parsed.HasParseError()) << label;
  // In version 2 of the format "qpdf" is an array: a header first, then the map of objects.
  const rapidjson::Value& objects = parsed["qpdf"][1];
  std::string errors;
  int streams = 0;
  int compared = 0;
  for (auto it = objects.MemberBegin(); it != objects.MemberEnd(); ++it) {
    const std::string key = it->name.GetString();
    // Passes over keys that aren't objects, such as the trailer.
    if (key.rfind("obj:", 0) != 0) continue;
    // std::stoi stops at the space, so "obj:12 0 R" gives 12.
    const int number = std::stoi(key.substr(4));
    PDFBase* value = document.Repository().GetObject(number);
    // An object stream is wrapped in a reader object; its underlying stream is what qpdf lists.
    if (value && value->ObjectType() == PDFBaseType::ObjectStream)
      value = static_cast<PDFReaderObjectStream*>(value)->Stream();
    ++compared;
    if (it->value.HasMember("stream")) {
      const rapidjson::Value& stream = it->value["stream"];
      auto* ours = dynamic_cast<PDFStream*>(value);
      // A null value fails the cast as well, so an object that didn't load is reported here.
      if (!ours) {
        errors += key + ": no stream\n";
        continue;
      }
      ++streams;
      CompareValue(stream["dict"], ours->Dictionary(), key, errors, true);
      const std::vector<uint8_t> expected = Base64(stream["data"].GetString());
      if (ours->UncompressedData() != expected) errors += key + ": stream data\n";
    } else {
      CompareValue(it->value["value"], value, key, errors);
    }
  }
  EXPECT_EQ(errors, "") << label;
  // The lower bounds keep an empty or truncated listing from passing as a match.
  EXPECT_GT(compared, 20) << label;
  EXPECT_GT(streams, 5) << label;
}

// The entries qpdf lists in the cross-reference data, as the repository holds them
// before they are resolved.
void CompareEntries(PDFDocument& document, const std::string& path, const std::string& password,
                    const std::string& label) {
  std::vector<std::string> argv = {"qpdf", "--show-xref"};
  if (!password.empty()) argv.push_back("--password=" + password);
  argv.push_back(path);
  std::istringstream lines(QpdfOutput(argv));
  // Matches lines such as "12/0: uncompressed; offset = 3456".
  static const std::regex uncompressed("^(\\d+)/(\\d+): uncompressed; offset = (\\d+)");
  static const std::regex compressed("^(\\d+)/(\\d+): compressed; stream = (\\d+), index = (\\d+)");
  std::string line;
  int entries = 0;
  while (std::getline(lines, line)) {
    std::smatch m;
    PDFReferencedObject* entry = nullptr;
    if (std::regex_search(line, m, uncompressed)) {
      ++entries;
      entry = document.Repository().Entry(std::stoi(m[1]));
      // Only an entry that is still an unresolved slot has an offset to compare. For one already
      // loaded, for example while the pages were counted, its presence is all that is checked.
      if (const auto* slot = dynamic_cast<const PDFReference*>(entry);
          slot && slot->ObjectType() == PDFBaseType::IndirectReference && slot->IsSlot())
        EXPECT_EQ(slot->Offset(), std::stoll(m[3])) << label << " " << line;
      else
        EXPECT_TRUE(entry) << label << " " << line;
    } else if (std::regex_search(line, m, compressed)) {
      ++entries;
      entry = document.Repository().Entry(std::stoi(m[1]));
      if (const auto* element = dynamic_cast<const PDFStreamElement*>(entry)) {
        // Number() is here the number of the object stream that holds the element, not the
        // element's own.
        EXPECT_EQ(element->Number(), std::stoi(m[3])) << label << " " << line;
        EXPECT_EQ(element->Index(), std::stoi(m[4])) << label << " " << line;
      } else {
        ADD_FAILURE() << label << " " << line;
      }
    }
  }
  EXPECT_GT(entries, 20) << label;
}

// The page count pdfinfo gives, with the password as user password or else as owner
// password.
int PopplerPageCount(const std::string& path, const std::string& password) {
  static const std::regex pages("Pages:\\s+(\\d+)");
  for (const char* option : {"-upw", "-opw"}) {
    std::vector<std::string> argv = {"pdfinfo"};
    if (!password.empty()) argv.insert(argv.end(), {option, password});
    argv.push_back(path);
    std::smatch m;
    const std::string info = QpdfOutput(argv);
    if (std::regex_search(info, m, pages)) return std::stoi(m[1]);
  }
  // No document has -1 pages, so a failed pdfinfo run can't match by chance.
  return -1;
}

TEST(PeerFiles, EveryObjectOfTheFixtureAndItsQpdfVariantsReadsAsQpdfReadsIt) {
  if (!HaveQpdf()) QV_PEER_MISSING() << "qpdf is not installed";
  qv::test::TempDir dir;
  // Empty arguments stand for the fixture as it is. The algorithm is looked at only where
  // encrypted is true, so the plain variants leave it at {}.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* password;
    PDFEncryptionAlgorithmType algorithm;
    bool encrypted;
  } variants[] = {
      {"plain.pdf", {}, "", {}, false},
      {"streams.pdf", {"--object-streams=generate"}, "", {}, false},
      {"linear.pdf", {"--linearize"}, "", {}, false},
      {"r2.pdf",
       {"--allow-weak-crypto", "--encrypt", "user", "owner", "40", "--"},
       "user",
       PDFEncryptionAlgorithmType::RC40Bit,
       true},
      {"r3.pdf",
       {"--allow-weak-crypto", "--encrypt", "user", "owner", "128", "--use-aes=n", "--"},
       "user",
       PDFEncryptionAlgorithmType::RC128Bit,
       true},
      {"r4.pdf",
       {"--encrypt", "user", "owner", "128", "--use-aes=y", "--"},
       "user",
       PDFEncryptionAlgorithmType::AES,
       true},
      {"r5.pdf",
       {"--encrypt", "user", "owner", "256", "--force-R5", "--"},
       "user",
       PDFEncryptionAlgorithmType::AES,
       true},
      {"r6.pdf",
       {"--encrypt", "user", "owner", "256", "--"},
       "user",
       PDFEncryptionAlgorithmType::AES,
       true},
      {"r6-streams.pdf",
       {"--object-streams=generate", "--encrypt", "user", "owner", "256", "--"},
       "owner",
       PDFEncryptionAlgorithmType::AES,
       true},
  };
  for (const auto& v : variants) {
    const std::string bytes =
        v.arguments.empty() ? test::LibreOfficeFixture() : QpdfVariant(dir, v.name, v.arguments);
    ASSERT_FALSE(bytes.empty()) << v.name;
    // The tools read from disk the very bytes loaded below, so offsets and object numbers refer to
    // the same file.
    const std::string path = core::U8(dir.Write(core::U16(v.name), bytes));
    PDFDocument document;
    LoadBytes(document, bytes, v.password);
    EXPECT_EQ(document.PageCount(), PopplerPageCount(path, v.password)) << v.name;
    EXPECT_EQ(document.PageCount(), 3) << v.name;
    // Has to stop the test on a mismatch, because the next check dereferences EncryptionInfo().
    ASSERT_EQ(document.EncryptionInfo() != nullptr, v.encrypted) << v.name;
    if (v.encrypted) {
      EXPECT_EQ(document.EncryptionInfo()->GetType(), v.algorithm) << v.name;
    }
    ASSERT_TRUE(document.Information()) << v.name;
    EXPECT_EQ(document.Information()->GetTextString(u"Title"), u"QV sample") << v.name;
    // Must precede CompareAllObjects, which loads every listed object; the entries would then no
    // longer show their offsets and indexes.
    CompareEntries(document, path, v.password, v.name);
    CompareAllObjects(document, path, v.password, v.name);
  }
}

TEST(PeerFiles, OwnerAndWrongPasswords) {
  if (!HaveQpdf()) QV_PEER_MISSING() << "qpdf is not installed";
  qv::test::TempDir dir;
  const std::string r3 = QpdfVariant(dir, "r3.pdf",
                                     {"--allow-weak-crypto", "--encrypt", "user", "owner", "128",
                                      "--use-aes=n", "--print=none", "--"});
  const std::string r6 =
      QpdfVariant(dir, "r6.pdf", {"--encrypt", "user", "owner", "256", "--print=none", "--"});
  ASSERT_FALSE(r3.empty());
  ASSERT_FALSE(r6.empty());
  // The user password keeps the permissions; the owner password of a revision 3 file
  // lifts them, that of an AES-256 file does not.
  const struct {
    const std::string* file;
    const char* password;
    bool printing;
  } cases[] = {
      {&r3, "user", false}, {&r3, "owner", true}, {&r6, "user", false}, {&r6, "owner", false}};
  for (const auto& c : cases) {
    PDFDocument document;
    LoadBytes(document, *c.file, c.password);
    EXPECT_EQ(document.PageCount(), 3) << c.password;
    EXPECT_EQ(document.AllowPrinting(), c.printing) << c.password;
    // The files are made with --print=none, which withholds printing alone, so extraction stays
    // allowed under either password.
    EXPECT_TRUE(document.AllowContentExtraction());
    EXPECT_TRUE(document.SecurityOptions().Enabled);
  }
  // A wrong password is asked three times, then the load fails and the document is
  // cleared.
  for (const std::string* file : {&r3, &r6}) {
    PDFDocument document;
    int asked = 0;
    document.OnGetPassword = [&](const void*, core::String& password) {
      ++asked;
      password = u"wrong";
      // Returning true submits the password, so each wrong answer counts as one attempt.
      return true;
    };
    core::MemoryStream stream(file->data(), file->size());
    try {
      document.LoadFromStream(stream);
      // Reached only if loading didn't throw. An exception of another type isn't caught here and
      // fails the test through gtest.
      ADD_FAILURE() << "a wrong password opened the file";
    } catch (const PDFEncryptionException& e) {
      EXPECT_STREQ(e.what(), "The password you supplied is not correct.");
    }
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(document.PageCount(), 0);
    EXPECT_EQ(document.EncryptionInfo(), nullptr);
  }
}

TEST(PeerFiles, GhostscriptOutputReads) {
  if (qv::test::FindProgram("ps2pdf").empty()) QV_PEER_MISSING() << "ghostscript is not installed";
  qv::test::TempDir dir;
  const core::String ps = dir.Write(u"in.ps",
                                    "%!PS\n/Helvetica findfont 20 scalefont setfont\n"
                                    "72 700 moveto (First page) show showpage\n"
                                    "72 700 moveto (Second page) show showpage\n");
  const std::string out = core::U8(dir.File(u"out.pdf"));
  std::string log;
  // The PostScript calls showpage twice, hence the two pages expected below.
  ASSERT_EQ(qv::test::RunProgram({"ps2pdf", core::U8(ps), out}, log), 0) << log;
  PDFDocument document;
  document.LoadFromFile(core::U16(out));
  EXPECT_EQ(document.PageCount(), 2);
  EXPECT_EQ(document.PageCount(), PopplerPageCount(out, ""));
  // Every object the cross-reference data list loads.
  for (int32_t n = 1; n <= document.Repository().MaxObjectNumber(); ++n) {
    PDFBase* object = document.Repository().GetObject(n);
    // The data itself is not compared: the call makes the filters run, and an exception from
    // decoding would fail the test. A null object fails the cast and is passed over.
    if (auto* stream = dynamic_cast<PDFStream*>(object)) stream->UncompressedData();
  }
}

}  // namespace
}  // namespace qv::pdf
