// Damaged copies of files that qpdf writes (a classic table, a cross-reference stream
// with object streams, an incremental update): each opens through the rebuild with the
// original's pages and objects, as peers open them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/document_writer.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/file_parser.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

using test::LoadBytes;

// A value as text: references by number, dictionaries with sorted keys, streams with
// their decoded data; cross-reference streams read as "xref" (their data are the
// damage's target, not content).
std::string Describe(PDFBase* value, int depth = 0) {
  // An empty slot and a PDF null read differently, "none" against "null", so an object lost in the
  // rebuild does not pass for one that holds null.
  if (!value) return "none";
  // References are printed and not followed, so only directly nested containers deepen the
  // recursion; the limit of 32 bounds those, and whatever lies deeper compares as "...".
  if (depth > 32) return "...";
  switch (value->ObjectType()) {
    case PDFBaseType::Null:
      return "null";
    case PDFBaseType::Boolean:
      return static_cast<PDFBoolean*>(value)->Value() ? "true" : "false";
    case PDFBaseType::Integer:
    case PDFBaseType::Double:
      // Integers and reals take the same path, so 1 and 1.0 both read "1.000000"; differences
      // beyond the sixth decimal do not show.
      return std::to_string(static_cast<PDFNumericObject*>(value)->AsDouble());
    case PDFBaseType::Name:
      return "/" + core::U8(static_cast<PDFName*>(value)->Value());
    case PDFBaseType::String: {
      const PDFBytesArray bytes = static_cast<PDFString*>(value)->Bytes();
      return "(" + std::string(bytes.begin(), bytes.end()) + ")";
    }
    case PDFBaseType::IndirectReference:
      return std::to_string(value->Number()) + " " + std::to_string(value->Generation()) + " R";
    case PDFBaseType::Array: {
      auto* array = static_cast<PDFArray*>(value);
      std::string text = "[";
      for (int32_t i = 0; i < array->Count(); ++i)
        text += Describe(array->Elements(i), depth + 1) + " ";
      return text + "]";
    }
    case PDFBaseType::Dictionary:
    case PDFBaseType::Stream: {
      // A stream may arrive as itself or as the dictionary that belongs to it. StreamRef leads
      // from the second to the first, so both give the same text; it is null for a plain
      // dictionary.
      PDFStream* stream = value->ObjectType() == PDFBaseType::Stream
                              ? static_cast<PDFStream*>(value)
                              : static_cast<PDFDictionary*>(value)->StreamRef();
      PDFDictionary* dictionary =
          stream ? stream->Dictionary() : static_cast<PDFDictionary*>(value);
      if (!dictionary) return "stream without dictionary";
      const PDFBase* type = dictionary->GetValue(u"Type");
      if (type && type->ObjectType() == PDFBaseType::Name &&
          static_cast<const PDFName*>(type)->Value() == u"XRef")
        return "xref";
      // The map sorts the keys, so two dictionaries that differ only in the order of their entries
      // give equal text.
      std::map<std::string, std::string> entries;
      for (const auto& entry : dictionary->Entries())
        entries[core::U8(entry.Key)] = Describe(entry.Value.get(), depth + 1);
      std::string text = "<<";
      for (const auto& [key, entry] : entries) text += "/" + key + " " + entry + " ";
      text += ">>";
      if (stream) {
        // Decoded data are compared, so a stream whose bytes or filter were damaged shows up here
        // even if its dictionary reads the same.
        const PDFBytesArray data = stream->UncompressedData();
        text += "stream " + std::string(data.begin(), data.end());
      }
      return text;
    }
    default:
      return "kind " + std::to_string(static_cast<int>(value->ObjectType()));
  }
}

// Where each object of a file ends, as the file's own cross-reference data place it
// (an object in an object stream ends with its stream); -1 for numbers without data.
std::map<int32_t, int64_t> ObjectEnds(const std::string& bytes) {
  PDFDocument document;
  LoadBytes(document, bytes);
  PDFDocumentRepository& repository = document.Repository();
  // Two kinds of entry are kept apart: slots give an object's own byte offset, elements give the
  // number of the object stream that holds it. Numbers in neither map get no end at all.
  std::map<int32_t, int64_t> slots;
  std::map<int32_t, int32_t> elements;
  for (int32_t n = 1; n <= repository.MaxObjectNumber(); ++n) {
    const auto* entry = dynamic_cast<const PDFBase*>(repository.Entry(n));
    if (!entry) continue;
    if (entry->ObjectType() == PDFBaseType::StreamElement)
      elements[n] = entry->Number();
    else if (const auto* slot = dynamic_cast<const PDFReference*>(entry); slot && slot->IsSlot())
      slots[n] = slot->Offset();
  }
  std::map<int32_t, int64_t> ends;
  // Finds the end by searching for the keyword from the object's offset on and returns the
  // position just past it. With an offset of 100 and "endobj" found at 140 the end is 146. An
  // object without a slot, or without the keyword after it, gives -1.
  const auto endOf = [&](int32_t number, const char* keyword) -> int64_t {
    const auto it = slots.find(number);
    if (it == slots.end()) return -1;
    const size_t at = bytes.find(keyword, static_cast<size_t>(it->second));
    return at == std::string::npos ? -1 : static_cast<int64_t>(at + strlen(keyword));
  };
  for (const auto& [number, offset] : slots) ends[number] = endOf(number, "endobj");
  // This looks up the containing stream's offset in slots, not the element's own number, so all
  // the elements of one stream share the same end.
  for (const auto& [number, stream] : elements) ends[number] = endOf(stream, "endstream");
  return ends;
}

// Every object of the original (as its own tables give it) that is also whole in the
// copy's first `kept` bytes reads the same in the copy.
void ExpectObjectsOfTheOriginal(const std::string& original, const std::string& copy,
                                const std::string& label, int64_t kept = -1) {
  // Both documents stay loaded through the whole comparison, since the objects described below
  // belong to their repositories.
  PDFDocument expected;
  LoadBytes(expected, original);
  PDFDocument actual;
  // A failed ASSERT leaves only this helper; the calling test goes on with its next damage, which
  // is why each message carries the label.
  ASSERT_NO_THROW(LoadBytes(actual, copy)) << label;
  EXPECT_EQ(actual.PageCount(), expected.PageCount()) << label;
  const std::map<int32_t, int64_t> ends = ObjectEnds(original);
  int32_t compared = 0;
  for (const auto& [number, end] : ends) {
    // An end equal to kept still counts as whole, because the end lies one past the keyword's last
    // character. With the default of -1 for kept just the objects without a known end are skipped.
    if (end < 0 || (kept >= 0 && end > kept)) continue;
    const std::string want = Describe(expected.Repository().GetObject(number));
    if (want == "xref") continue;
    EXPECT_EQ(Describe(actual.Repository().GetObject(number)), want)
        << label << ": object " << number;
    ++compared;
  }
  // Skipped objects make no noise, so this demands at least six real comparisons; otherwise a copy
  // in which nothing qualified would pass.
  EXPECT_GT(compared, 5) << label;
}

// --- Damage ----------------------------------------------------------------------------

size_t Find(const std::string& bytes, const std::string& what, bool last = true) {
  // The last occurrence is the default because in a file with updates the newest section stands at
  // the end. A missing text records a failure and yields 0, since a function that returns a value
  // cannot use ASSERT; callers then work on from position 0.
  const size_t at = last ? bytes.rfind(what) : bytes.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  return at == std::string::npos ? 0 : at;
}

// The last cross-reference section: a table from "xref" to "trailer", or a stream's
// data from "stream" to "endstream".
std::pair<size_t, size_t> LastSection(const std::string& bytes) {
  const size_t startxref = Find(bytes, "startxref");
  // The ten characters are the nine of "startxref" and one line end. Twenty more are ample for the
  // number, and stoul stops at the first character that is not a digit.
  const size_t offset = std::stoul(bytes.substr(startxref + 10, 20));
  if (bytes.compare(offset, 4, "xref") == 0) return {offset, bytes.find("trailer", offset)};
  // Eight steps over the six letters of "stream" and two characters more. After a single-character
  // line end the range therefore starts one byte into the data, which does not matter for
  // overwriting it.
  const size_t data = bytes.find("stream", offset) + 8;
  return {data, bytes.find("endstream", data)};
}

// Fills the half-open range from "from" up to, not including, "to" in its own copy of the bytes.
// The length stays the same, so the offsets of everything else remain true; "from" must not exceed
// "to", nor "to" the size.
std::string Overwrite(std::string bytes, size_t from, size_t to, char with) {
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(to), with);
  return bytes;
}

// The number after the last "startxref" replaced, zero-padded to the same length.
std::string WithStartxref(std::string bytes, const std::function<size_t(size_t)>& change) {
  const size_t digits = Find(bytes, "startxref") + 10;
  // The width of the old number, which the new one must keep so that nothing behind it moves.
  const size_t length = bytes.find_first_not_of("0123456789", digits) - digits;
  std::string value = std::to_string(change(std::stoul(bytes.substr(digits, length))));
  // For example 1000 changed by v / 2 + 3 becomes 503 and is written "0503". A value with more
  // digits than the old one is not shortened, so a change passed in here should not enlarge the
  // number.
  value = std::string(length > value.size() ? length - value.size() : 0, '0') + value;
  return bytes.replace(digits, length, value);
}

// The parenthesis and the brackets are left open and bytes outside ASCII follow, so the rebuild
// has to get past text that does not tokenize cleanly. The whole is 180 bytes long.
const std::string kJunk =
    std::string("\x01\xff garbage 17 (unbalanced <<[ ") + std::string(150, '\x9c');

// One way to damage a file: Name goes into the failure messages, Apply takes the intact bytes and
// returns a changed copy, so one original serves every case.
struct DamageCase {
  const char* Name;
  std::function<std::string(const std::string&)> Apply;
};

// The tests below pick cases by position, [0] for the lost "startxref" and [2] for the zeroed
// section, so new cases belong at the end of the list.
std::vector<DamageCase> Damages() {
  return {
      {"startxref removed",
       [](const std::string& b) {
         // Only the nine letters of the last keyword turn to blanks; the number after them and the
         // file's length stay. In the incremental file the first revision's "startxref" is still
         // there.
         return Overwrite(b, Find(b, "startxref"), Find(b, "startxref") + 9, ' ');
       }},
      {"startxref to a wrong offset",
       [](const std::string& b) { return WithStartxref(b, [](size_t v) { return v / 2 + 3; }); }},
      {"section overwritten with zeros",
       [](const std::string& b) {
         const auto [from, to] = LastSection(b);
         // Starting four bytes in leaves a table's "xref" keyword standing, so the offset still
         // leads to something that looks like a section but has no entries. In a cross-reference
         // stream the first four bytes of the range survive instead.
         return Overwrite(b, from + 4, to - 1, '\0');
       }},
      {"section keyword destroyed",
       [](const std::string& b) {
         const auto [from, to] = LastSection(b);
         if (b.compare(from, 4, "xref") == 0) return Overwrite(b, from, from + 4, '#');
         // A cross-reference stream no longer says what it is.
         std::string copy = b;
         // Both names have five characters, so no offset changes; only the section's type is lost.
         copy.replace(Find(copy, "/XRef"), 5, "/Junk");
         return copy;
       }},
      {"entries shifted",
       [](const std::string& b) {
         std::string copy = b;
         // Six bytes go in behind the first object, so every later object lies six bytes further
         // on than the tables say, and "startxref" misses its section by the same six.
         return copy.insert(Find(copy, "endobj", false) + 6, "\n\n\n   ");
       }},
      {"trailer cut off",
       [](const std::string& b) {
         const size_t trailer = b.rfind("trailer");
         // A "trailer" after the last " obj" is the file's real one, and the cut falls right
         // before it. In a file that ends in a cross-reference stream there is no such keyword,
         // and the cut is made at that stream's object header instead.
         if (trailer != std::string::npos && trailer > b.rfind(" obj")) return b.substr(0, trailer);
         return b.substr(0, b.rfind(" 0 obj"));  // the cross-reference stream and after
       }},
      {"garbage after the first section",
       [](const std::string& b) {
         std::string copy = b;
         // Six characters pass "%%EOF" and its line end; min covers a file that stops without one.
         // In the incremental file the junk lands between the two revisions, so all the offsets of
         // the update are off by its length.
         return copy.insert(std::min(Find(copy, "%%EOF", false) + 6, copy.size()), kJunk);
       }},
  };
}

// The classic copy with an update appended: a new information dictionary and a page
// tree whose "Count" is unchanged but which carries a new key.
std::string WithIncrementalUpdate(const std::string& classic) {
  PDFDocument document;
  LoadBytes(document, classic);
  // One past the highest number in use, so the new information dictionary replaces nothing. If the
  // highest is 12, it becomes object 13 and the trailer's Size 14.
  const int32_t size = document.Repository().MaxObjectNumber() + 1;
  const int32_t pages = document.CatalogDictionary()->GetValue(u"Pages")->Number();
  // Where the original's own section starts; it becomes "Prev" so that the objects the update does
  // not touch are still found.
  const size_t previous = std::stoul(classic.substr(classic.rfind("startxref") + 10));
  std::string update = classic;
  // Each offset is taken as the size just before the object is appended, so it is exactly the byte
  // where the object begins. Appending anything between the two lines would falsify the table.
  const size_t pagesAt = update.size();
  // Reusing the page tree's number makes this object supersede the old one. Describe writes an
  // array of references as "[3 0 R 4 0 R ]", which is valid PDF syntax, so the Kids can be pasted
  // in as they are.
  update += std::to_string(pages) + " 0 obj\n<< /Type /Pages /Count " +
            std::to_string(document.PageCount()) + " /Kids " +
            Describe(document.CatalogDictionary()->GetDictionary(u"Pages")->GetValue(u"Kids")) +
            " /Updated true >>\nendobj\n";
  const size_t infoAt = update.size();
  update += std::to_string(size) + " 0 obj\n<< /Title (Updated) >>\nendobj\n";
  const size_t xref = update.size();
  // The two changed objects need not have neighbouring numbers, so each gets a subsection of its
  // own with a single entry.
  update += "xref\n" + std::to_string(pages) + " 1\n" + test::TableEntry(pagesAt, 0, 'n') +
            std::to_string(size) + " 1\n" + test::TableEntry(infoAt, 0, 'n') +
            "trailer\n<< /Size " + std::to_string(size + 1) + " /Root " +
            std::to_string(document.RootObjectNumber()) + " 0 R /Info " + std::to_string(size) +
            " 0 R /Prev " + std::to_string(previous) + " >>\nstartxref\n" + std::to_string(xref) +
            "\n%%EOF\n";
  return update;
}

struct Fixtures {
  std::string Classic;
  std::string Streams;
  std::string Incremental;
};

// Builds the files once per test run, on first use, and hands out the same ones after that. The
// result is null if qpdf is not there or gave no classic file; the tests then report the missing
// peer.
const Fixtures* MakeFixtures() {
  static const Fixtures fixtures = [] {
    Fixtures made;
    if (!test::HaveQpdf()) return made;
    // The directory goes away when the lambda returns, which is fine because the files' bytes have
    // been read into the strings by then.
    qv::test::TempDir dir;
    made.Classic = test::QpdfVariant(dir, "classic.pdf", {"--object-streams=disable"});
    made.Streams = test::QpdfVariant(dir, "streams.pdf", {"--object-streams=generate"});
    if (!made.Classic.empty()) made.Incremental = WithIncrementalUpdate(made.Classic);
    return made;
  }();
  return fixtures.Classic.empty() ? nullptr : &fixtures;
}

// The pairs point into the fixtures and copy nothing, so they are valid only as long as those
// live; the static in MakeFixtures sees to that.
std::vector<std::pair<std::string, const std::string*>> Originals(const Fixtures& f) {
  return {{"classic", &f.Classic}, {"streams", &f.Streams}, {"incremental", &f.Incremental}};
}

// Three originals times seven damages make 21 combinations, each compared object by object.
TEST(DamagedFiles, OpenWithThePagesAndObjectsOfTheOriginal) {
  const Fixtures* fixtures = MakeFixtures();
  if (!fixtures) QV_PEER_MISSING() << "qpdf is not installed";
  for (const auto& [name, original] : Originals(*fixtures))
    for (const DamageCase& damage : Damages())
      ExpectObjectsOfTheOriginal(*original, damage.Apply(*original), name + ", " + damage.Name);

  // The update's own objects are what the rebuilt incremental file shows.
  const std::string incremental = Damages()[2].Apply(fixtures->Incremental);
  PDFDocument document;
  LoadBytes(document, incremental);
  ASSERT_TRUE(document.Information());
  EXPECT_EQ(Describe(document.Information()->GetValue(u"Title")), "(Updated)");

  // A "Prev" that leads back to its own section.
  const std::string& update = fixtures->Incremental;
  // The update's own section offset, which the lines below write into its trailer as "Prev";
  // following it without remembering visited sections would not end.
  const size_t xref = std::stoul(update.substr(update.rfind("startxref") + 10));
  std::string loop = update;
  const size_t prev = loop.rfind("/Prev ") + 6;
  // The number ends at the blank before ">>". The replacement may have more digits, but the text
  // that then moves lies behind the table, so "startxref" and all entries still hold.
  const size_t length = loop.find(' ', prev) - prev;
  loop.replace(prev, length, std::to_string(xref));
  ExpectObjectsOfTheOriginal(update, loop, "incremental, Prev loop");
}

TEST(DamagedFiles, CutShortTheyOpenWithEveryObjectThatSurvivesWhole) {
  const Fixtures* fixtures = MakeFixtures();
  if (!fixtures) QV_PEER_MISSING() << "qpdf is not installed";
  for (const auto& [name, original] : Originals(*fixtures)) {
    // A file of 2000 bytes keeps its first 1800. The cut takes the end of the file with its last
    // "startxref", and may split an object, which ObjectEnds then excludes.
    const size_t kept = original->size() * 9 / 10;
    ExpectObjectsOfTheOriginal(*original, original->substr(0, kept), name + ", last tenth cut",
                               static_cast<int64_t>(kept));
  }
  // Nothing of PDF at all stays refused.
  PDFDocument document;
  // Written out instead of EXPECT_THROW because the message is checked too; ADD_FAILURE catches
  // the case in which nothing is thrown.
  try {
    LoadBytes(document, "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n" + kJunk + "\ntrailer\n<< /Size 3 >>\n");
    ADD_FAILURE() << "loaded";
  } catch (const PDFException& e) {
    EXPECT_STREQ(e.what(), "The document format is not recognized as valid PDF.");
  }
}

TEST(DamagedFiles, NoTrailerLeftTheLastWholeCatalogServes) {
  const Fixtures* fixtures = MakeFixtures();
  if (!fixtures) QV_PEER_MISSING() << "qpdf is not installed";
  for (const auto& [name, original] : Originals(*fixtures)) {
    // Every "trailer" keyword and every cross-reference stream's type gone.
    std::string copy = *original;
    // The replacement has the same length and no longer matches, so the search can go on from the
    // same position, and all offsets remain as they were.
    for (size_t at = copy.find("trailer"); at != std::string::npos; at = copy.find("trailer", at))
      copy.replace(at, 7, "#######");
    for (size_t at = copy.find("/XRef"); at != std::string::npos; at = copy.find("/XRef", at))
      copy.replace(at, 5, "/Junk");
    ExpectObjectsOfTheOriginal(*original, copy, name + ", no trailer");
    PDFDocument document;
    LoadBytes(document, copy);
    // The information dictionary and the identifier are reached only through a trailer. The
    // catalog can be recognized among the objects themselves, so the pages are found but these two
    // are not.
    EXPECT_FALSE(document.Information()) << name;
    EXPECT_TRUE(document.ID()[0].empty()) << name;
  }
}

TEST(DamagedFiles, EncryptedFilesWithoutTheirTrailerStayRefused) {
  if (!test::HaveQpdf()) QV_PEER_MISSING() << "qpdf is not installed";
  qv::test::TempDir dir;
  // Object streams are disabled to get a classic file, whose "trailer" keyword the second half of
  // the test can cut at.
  const std::string aes = test::QpdfVariant(
      dir, "aes.pdf",
      {"--object-streams=disable", "--encrypt", "", "owner", "128", "--use-aes=y", "--"});
  ASSERT_FALSE(aes.empty());
  // With the trailer's "startxref" lost the rebuild still decrypts.
  {
    PDFDocument document;
    // Only the keyword "startxref" is blanked; the trailer dictionary with its encryption entries
    // is still in the file for the rebuild to find.
    LoadBytes(document, Damages()[0].Apply(aes));
    EXPECT_EQ(document.PageCount(), 3);
    EXPECT_TRUE(document.EncryptionInfo());
  }
  // Without any trailer the security handler's dictionary names no identifier: refused.
  std::string copy = aes.substr(0, aes.rfind("trailer"));
  PDFDocument document;
  try {
    LoadBytes(document, copy);
    ADD_FAILURE() << "loaded";
  } catch (const PDFException& e) {
    EXPECT_STREQ(e.what(), "The document format is not recognized as valid PDF.");
  }
}

// --- Peers -----------------------------------------------------------------------------

int PeerPageCount(const std::string& path) {
  // Returns -1 both when pdfinfo fails and when its output has no "Pages:" line, so the caller has
  // one value for "no opinion". The blanks after the colon are skipped by stoi.
  std::string output;
  if (qv::test::RunProgram({"pdfinfo", path}, output) != 0) return -1;
  const size_t pages = output.find("Pages:");
  return pages == std::string::npos ? -1 : std::stoi(output.substr(pages + 6));
}

TEST(DamagedFiles, PageCountsAsPopplerGivesThem) {
  const Fixtures* fixtures = MakeFixtures();
  if (!fixtures) QV_PEER_MISSING() << "qpdf is not installed";
  if (qv::test::FindProgram("pdfinfo").empty()) QV_PEER_MISSING() << "pdfinfo is not installed";
  qv::test::TempDir dir;
  // Label and bytes of each copy, eight for every original: the seven damages and the cut.
  std::vector<std::pair<std::string, std::string>> copies;
  for (const auto& [name, original] : Originals(*fixtures)) {
    for (const DamageCase& damage : Damages())
      copies.emplace_back(name + ", " + damage.Name, damage.Apply(*original));
    copies.emplace_back(name + ", last tenth cut", original->substr(0, original->size() * 9 / 10));
  }
  for (size_t i = 0; i < copies.size(); ++i) {
    const auto& [label, bytes] = copies[i];
    // The index keeps the file names distinct; the label serves only the messages.
    const std::string path = core::U8(dir.File(core::U16("copy" + std::to_string(i) + ".pdf")));
    PDFUtils::SaveToFile(core::U16(path),
                         std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    PDFDocument document;
    ASSERT_NO_THROW(LoadBytes(document, bytes)) << label;
    // Poppler refuses some of them (cut short, no trailer); those open here (above).
    const int peer = PeerPageCount(path);
    // A peer that refuses a copy is no evidence either way, so just the counts it does give are
    // compared.
    if (peer >= 0) {
      EXPECT_EQ(document.PageCount(), peer) << label;
    }
  }
}

// A loaded object written again: its references lead to the copies of the objects they
// name, made on first use.
class LoadedObjectCopy : public PDFObject {
 public:
  using Copies = std::map<int32_t, Ref<LoadedObjectCopy>>;
  // The source repository and the map are held by reference and must outlive every copy; the value
  // is held by a Ref and stays alive by itself.
  LoadedObjectCopy(PDFObject* parent, PDFDocumentRepository& source, Copies& copies, PDFBase* value)
      : PDFObject(parent), source_(source), copies_(copies), value_(value) {}

  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override { return Copy(helper, value_.get()); }

 private:
  PDFObject* CopyOf(int32_t number) {
    // The map makes one copy per source number, so two references to an object lead to the same
    // copy and cycles such as a page and its Parent come to an end. The entry is taken by
    // reference so that the assignment below fills it.
    Ref<LoadedObjectCopy>& copy = copies_[number];
    if (!copy) {
      PDFBase* value = source_.GetObject(number);
      if (!value) return nullptr;
      // Creating the copy does not yet descend into its value; that happens in CreateValue, so a
      // long chain of references does not become deep recursion here.
      copy = MakeRef<LoadedObjectCopy>(parent_, source_, copies_, value);
    }
    return copy.get();
  }

  Ref<PDFBase> Copy(PDFWriterHelper& helper, PDFBase* value) {
    if (!value) return MakeRef<PDFNull>();
    switch (value->ObjectType()) {
      case PDFBaseType::IndirectReference: {
        // The number is the one given in the new file, not the source's. A target that does not
        // exist comes back as a negative number and is written as null.
        const int32_t number = helper.RegisterIndirectObject(CopyOf(value->Number()));
        if (number < 0) return MakeRef<PDFNull>();
        return MakeRef<PDFReference>(number, 0);
      }
      case PDFBaseType::Array: {
        auto* array = static_cast<PDFArray*>(value);
        Ref<PDFWriterArray> copy = helper.CreateArray();
        for (int32_t i = 0; i < array->Count(); ++i)
          copy->Add(Copy(helper, array->Elements(i)).get());
        return copy;
      }
      case PDFBaseType::Dictionary:
      case PDFBaseType::Stream: {
        PDFStream* stream = value->ObjectType() == PDFBaseType::Stream
                                ? static_cast<PDFStream*>(value)
                                : static_cast<PDFDictionary*>(value)->StreamRef();
        PDFDictionary* dictionary =
            stream ? stream->Dictionary() : static_cast<PDFDictionary*>(value);
        Ref<PDFWriterDictionary> copy = helper.CreateDictionary();
        // A stream's old Length is left out, as it belongs to the source's bytes; a plain
        // dictionary may have a key of that name and keeps it.
        for (const auto& entry : dictionary->Entries())
          if (!stream || entry.Key != u"Length")
            copy->Add(entry.Key, Copy(helper, entry.Value.get()).get());
        if (stream) {
          // The entries copied above include any Filter, so the bytes taken are Data and not the
          // decoded ones that Describe reads.
          const PDFBytesArray data = stream->Data();
          copy->SetStreamData(data, false, true);
        }
        return copy;
      }
      default:
        // Numbers, names, strings and the like contain no references, so the loaded object itself
        // is shared instead of cloned.
        return Ref<PDFBase>(value);
    }
  }

  PDFDocumentRepository& source_;
  Copies& copies_;
  Ref<PDFBase> value_;
};

class LoadedDocumentWriter : public PDFDocumentCustomWriter {
 public:
  LoadedDocumentWriter(core::Stream* stream, PDFObject* catalog)
      : PDFDocumentCustomWriter(stream, nullptr), catalog_(catalog) {}

 protected:
  void WriteHeader() override { WriteStandardHeader(u"1.7"); }
  // Only the catalog is registered by hand; everything else joins when Copy meets a reference to
  // it, so objects the catalog does not lead to are not written.
  void RegisterRootObjects() override { RegisterObject(catalog_); }
  void FillTrailer(PDFWriterDictionary& trailer) override {
    // Size counts the free entry for object 0 as well: ten written objects give 11.
    trailer.Add(u"Size", WriteObjectList().Count() + 1);
    trailer.AddReference(u"Root", catalog_);
  }

 private:
  PDFObject* catalog_;
};

TEST(DamagedFiles, ARebuiltDocumentSavedReopensWithoutTheRebuild) {
  const Fixtures* fixtures = MakeFixtures();
  if (!fixtures) QV_PEER_MISSING() << "qpdf is not installed";
  PDFDocument rebuilt;
  // Zeroing the section forces the rebuild, and the file with object streams makes the copies come
  // from compressed objects too.
  LoadBytes(rebuilt, Damages()[2].Apply(fixtures->Streams));
  ASSERT_EQ(rebuilt.PageCount(), 3);

  auto target = MakeRef<PDFDocumentRepository>();
  // Declared before the catalog's copy because that copy keeps a reference to it.
  LoadedObjectCopy::Copies copies;
  auto catalog = MakeRef<LoadedObjectCopy>(target->Parent(), rebuilt.Repository(), copies,
                                           rebuilt.CatalogDictionary());
  core::MemoryStream stream;
  {
    LoadedDocumentWriter writer(&stream, catalog.get());
    writer.Write();
  }
  const std::string saved(stream.Data().begin(), stream.Data().end());

  // The saved file's own skeleton leads to its catalog.
  {
    const std::vector<uint8_t> file(saved.begin(), saved.end());
    auto repository = MakeRef<PDFDocumentRepository>(file);
    // The parser is driven directly because a document would fall back on the rebuild and so hide
    // a wrong offset. The version is read first, then the offset, then the trailer found there.
    PDFDocumentParser& parser = repository->Parser();
    parser.ReadVersion();
    const Ref<PDFDictionary> trailer = parser.ReadTrailer(parser.ReadCrossReferencesOffset());
    ASSERT_TRUE(trailer);
    const PDFDictionary* root = repository->GetDictionary(trailer->GetValue(u"Root")->Number());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetDictionary(u"Pages")->GetInteger(u"Count", 0), 3);
  }
  PDFDocument reopened;
  LoadBytes(reopened, saved);
  EXPECT_EQ(reopened.PageCount(), 3);

  qv::test::TempDir dir;
  const std::string path = core::U8(dir.File(u"saved.pdf"));
  PDFUtils::SaveToFile(core::U16(path),
                       std::span(reinterpret_cast<const uint8_t*>(saved.data()), saved.size()));
  std::string log;
  // The exit code 0 means that qpdf found neither errors nor warnings; it uses other codes for
  // both.
  EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", path}, log), 0) << log;
}

}  // namespace
}  // namespace qv::pdf
