// Bounded random mutation of valid metafiles: every mutated input is either refused with
// MetafileException or read, measured, converted and written back without a fault.
#include <gtest/gtest.h>

#include <random>

#include "platform/graphics/metafile.h"
#include "platform/graphics/tests/metafile_samples.h"

namespace qv::platform::graphics {
namespace {

// Damages copies of valid metafiles and feeds them to the readers. Mutate makes one to four random
// changes in place, Exercise loads the result and, if accepted, runs it through conversion and
// writing, and RunMutations repeats this from a fixed seed and counts both outcomes.
void Mutate(std::vector<uint8_t>& d, std::mt19937& rng) {
  static constexpr uint32_t kInteresting[] = {
      0, 1, 3, 8, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x80000005, 0x2000, 100, 108};
  const int ops = 1 + static_cast<int>(rng() % 4);
  // Truncation can leave the buffer empty, and the modulo by its size would then divide by zero,
  // so the loop stops there.
  for (int i = 0; i < ops && !d.empty(); ++i) {
    const size_t at = rng() % d.size();
    switch (rng() % 6) {
      case 0:
        d[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:
        d[at] = static_cast<uint8_t>(rng());
        break;
      case 2:
      case 3: {
        const uint32_t v = kInteresting[rng() % std::size(kInteresting)];
        // Record fields start at even offsets, so the value is written from one, low byte first:
        // at = 7 becomes 6. Near the end the bytes that no longer fit are dropped.
        const size_t aligned = at & ~size_t{1};
        for (size_t k = 0; k < 4 && aligned + k < d.size(); ++k)
          d[aligned + k] = static_cast<uint8_t>(v >> (8 * k));
        break;
      }
      case 4:
        d.resize(at);
        break;
      default: {
        const size_t len = std::min<size_t>(rng() % 64, d.size() - at);
        // The slice is copied out first because inserting a vector's own range into itself is not
        // allowed. It has at most 63 bytes and is cut at the end of the data.
        const std::vector<uint8_t> slice(d.begin() + static_cast<std::ptrdiff_t>(at),
                                         d.begin() + static_cast<std::ptrdiff_t>(at + len));
        d.insert(d.begin() + static_cast<std::ptrdiff_t>(rng() % d.size()), slice.begin(),
                 slice.end());
        break;
      }
    }
  }
}

// Returns false when the reader refused the bytes.
bool Exercise(const std::vector<uint8_t>& data) {
  std::optional<Metafile> picture;
  try {
    // Only the load may refuse. The calls after the try block are outside it, so a
    // MetafileException from them fails the test instead of counting as a refusal.
    picture = Metafile::Load(data);
  } catch (const MetafileException&) {
    return false;
  }
  // Whatever was read measures, converts and writes back into readable bytes.
  (void)picture->Bounds();
  (void)picture->PhysicalDimension();
  (void)picture->PixelSize();
  const EmfMetafile emf = picture->ToEmf();
  const WmfMetafile wmf = picture->ToWmf();
  (void)EmfMetafile::Read(emf.Write());
  (void)WmfMetafile::ReadBits(wmf.WriteBits());
  (void)ConvertEmfToWmf(emf, MapMode::Text, true);
  (void)Metafile::Load(picture->Save());
  return true;
}

void RunMutations(const std::vector<std::vector<uint8_t>>& seeds, uint32_t seed) {
  // The generator's sequence is fixed by the standard, so a failure comes back on the next run
  // with the same seed.
  std::mt19937 rng(seed);
  int accepted = 0;
  int refused = 0;
  for (int i = 0; i < 3000; ++i) {
    // Starts from a fresh copy of a seed each time, taking them in turn, so that damage does not
    // pile up.
    std::vector<uint8_t> data = seeds[static_cast<size_t>(i) % seeds.size()];
    Mutate(data, rng);
    (Exercise(data) ? accepted : refused)++;
  }
  // Both outcomes must occur: if nothing were accepted, the conversions would go untested, and if
  // nothing were refused, the changes would hardly be reaching the parser's checks.
  EXPECT_GT(accepted, 0);
  EXPECT_GT(refused, 0);
}

TEST(MetafileMutation, EmfReaderSurvivesMutatedInputs) {
  RunMutations({test::SampleEmf(12, 9).Write(), ConvertWmfToEmf(test::SampleWmf()).Write()}, 1);
}

TEST(MetafileMutation, WmfReaderSurvivesMutatedInputs) {
  // The same sample is used with and without a placeable header, and a converted EMF adds a third
  // kind of seed.
  WmfMetafile placeable = test::SampleWmf();
  placeable.SetPlaceable(WmfPlaceableHeader{{0, 0, 300, 150}, 96});
  RunMutations({test::SampleWmf().WriteBits(), placeable.Write(),
                ConvertEmfToWmf(test::SampleEmf(6, 5)).WriteBits()},
               2);
}

}  // namespace
}  // namespace qv::platform::graphics
