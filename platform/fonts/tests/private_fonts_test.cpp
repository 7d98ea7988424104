// The private font registry: programs from memory found by their names, removal (twice is
// harmless), and registrations and lookups from several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/fonts/private_fonts.h"
#include "tests/support/peers.h"

namespace qv::platform::fonts {
namespace {

// A file that can't be opened gives an empty vector, since the stream iterator then equals the end
// iterator at once; the test below takes empty as "font not installed".
std::vector<uint8_t> PrivateFontsRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PrivateFonts, RegisteredFoundAndRemoved) {
  const std::vector<uint8_t> program =
      PrivateFontsRead("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
  if (program.empty()) QV_PEER_MISSING() << "fonts-liberation is not installed";
  // Programs that are refused, empty ones and missing files included, come back as handle 0, so 0
  // can't stand for a registration.
  EXPECT_EQ(AddPrivateFontFromMemory(u"Broken", {1, 2, 3, 4}), 0u);
  EXPECT_EQ(AddPrivateFontFromMemory(u"Empty", {}), 0u);
  EXPECT_EQ(AddPrivateFontFromFiles("/nonexistent.pfb", "/nonexistent.pfm"), 0u);
  const PrivateFontHandle first = AddPrivateFontFromMemory(u"PrivateA", program);
  ASSERT_NE(first, 0u);
  // This shared pointer is held across the removal below, which is what the last glyph count
  // relies on.
  const std::shared_ptr<const PrivateFont> font = FindPrivateFont(u"PrivateA");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->FamilyName(), "Liberation Sans");
  EXPECT_GT(font->GlyphCount(), 100);
  EXPECT_EQ(font->UnitsPerEm(), 2048);
  EXPECT_GT(font->GlyphAdvance(font->GlyphIndexOfName("A")), 0);
  EXPECT_FALSE(FindPrivateFont(u"PrivateB"));
  EXPECT_TRUE(RemovePrivateFont(first));
  EXPECT_FALSE(RemovePrivateFont(first));
  EXPECT_FALSE(RemovePrivateFont(987654321));
  EXPECT_FALSE(FindPrivateFont(u"PrivateA"));
  // A face found before its removal stays usable while it is held.
  EXPECT_GT(font->GlyphCount(), 100);

  std::atomic<int> found{0};
  std::vector<std::thread> threads;
  // The loop variable is captured by copy, as it changes while the threads run; the rest is shared
  // by reference and outlives them through the joins.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        // Names run from ThreadA to ThreadD, one for each thread, so a removal in one can't take
        // away the face another is about to look up.
        const core::String name = u"Thread" + core::String(1, static_cast<char16_t>(u'A' + t));
        const PrivateFontHandle handle = AddPrivateFontFromMemory(name, program);
        if (FindPrivateFont(name)) ++found;
        RemovePrivateFont(handle);
      }
    });
  for (std::thread& thread : threads) thread.join();
  // 4 threads times 10 rounds, each lookup made between its own add and remove.
  EXPECT_EQ(found.load(), 40);
}

}  // namespace
}  // namespace qv::platform::fonts
