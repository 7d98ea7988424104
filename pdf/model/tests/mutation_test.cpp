// Bounded random mutation of PDF files: every damaged file opens or fails with an engine
// exception, and every object of what opened loads and decodes the same way; the
// sanitizers catch anything worse.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/exception.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/stream_filters.h"
#include "tests/support/byte_mutator.h"
#include "tests/support/pdf_test_model.h"

namespace qv::pdf {
namespace {

constexpr int kRoundsPerSeed = 100;

// A throw from the load itself leaves this function, so the caller counts the file as refused.
// Once the file is open, engine exceptions are caught per object and the walk goes on, while an
// exception of another kind still escapes to the caller.
void OpenAndWalk(const std::vector<uint8_t>& bytes, const std::string& password) {
  PDFDocument document;
  test::LoadBytes(document, std::string(bytes.begin(), bytes.end()), password);
  PDFDocumentRepository& repository = document.Repository();
  // The range includes the highest number, and gaps or objects that are not streams give a null
  // cast and are passed over. Calling GetObject is what loads the object, so those numbers are
  // exercised too.
  for (int32_t n = 0; n <= repository.MaxObjectNumber(); ++n) {
    try {
      if (auto* stream = dynamic_cast<PDFStream*>(repository.GetObject(n)))
        stream->UncompressedData();
    } catch (const core::Exception&) {
      // one object that fails to load or decode leaves the others readable
    }
  }
}

TEST(PdfMutations, DamagedFilesRaiseOnlyEngineExceptions) {
  struct Seed {
    std::string bytes;
    std::string password;
  };
  std::vector<Seed> seeds = {{test::LibreOfficeFixture(), ""}};
  qv::test::TempDir dir;
  // The seeds made with qpdf exist only where the tool is installed, so the total below is worked
  // out from seeds.size(): two seeds mean 200 rounds, four mean 400.
  if (test::HaveQpdf()) {
    seeds.push_back({test::QpdfVariant(dir, "streams.pdf", {"--object-streams=generate"}), ""});
    seeds.push_back({test::QpdfVariant(dir, "r4.pdf",
                                       {"--encrypt", "user", "owner", "128", "--use-aes=y", "--"}),
                     "user"});
  }
  {
    test::TestDocument document;
    document.AddPage("mutated");
    core::MemoryStream stream;
    test::TestDocumentWriter writer(&stream, document);
    writer.Write();
    seeds.push_back({std::string(stream.Data().begin(), stream.Data().end()), ""});
  }
  // The limit outlives this test, so the old value is kept here and put back after the loop. At 16
  // << 20, or 16,777,216 bytes, a damaged stream cannot grow to the usual limit in every round.
  const int64_t limit = MaxDecodedStreamSize();
  SetMaxDecodedStreamSize(16 << 20);
  // One generator with a fixed seed runs through all rounds, so the same list of seeds meets the
  // same sequence of random numbers on every run. Adding or reordering seeds changes the input of
  // those after them.
  std::mt19937 rng(20250117);
  int opened = 0;
  int refused = 0;
  for (const Seed& seed : seeds) {
    ASSERT_FALSE(seed.bytes.empty());
    const std::vector<uint8_t> original(seed.bytes.begin(), seed.bytes.end());
    for (int round = 0; round < kRoundsPerSeed; ++round) {
      const std::vector<uint8_t> input = qv::test::MutateBytes(original, rng);
      try {
        OpenAndWalk(input, seed.password);
        ++opened;
      } catch (const core::Exception&) {
        ++refused;
      } catch (const std::exception& e) {
        // A round that lands here raises neither counter, so the sum checked after the loop falls
        // short as well.
        ADD_FAILURE() << "round " << round << " threw " << e.what();
      }
    }
  }
  SetMaxDecodedStreamSize(limit);
  EXPECT_EQ(opened + refused, kRoundsPerSeed * static_cast<int>(seeds.size()));
  // Without this, a loader that refused every file would pass.
  EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace qv::pdf
