// The font data storage: kept data, the purge past 32 queued fonts, fonts leaving when
// destroyed or deleted, registrations that outlive the purge while a renderer holds them,
// and every operation safe beside Add on other threads.
#include "pdf/fonts/font_data_storage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "pdf/fonts/font_registrator.h"
#include "pdf/fonts/pdf_font.h"

namespace qv::pdf {
namespace {

std::atomic<int> liveStorageRegistrators{0};

// Registers every font under its base font name and counts the registrators alive.
class CountingStorageRegistrator : public PDFFontCustomRegistrator {
 public:
  using PDFFontCustomRegistrator::PDFFontCustomRegistrator;
  ~CountingStorageRegistrator() override { --liveStorageRegistrators; }
  core::String RegisterFontProgram() override {
    return font_.BaseFont().starts_with(u"Sub") ? core::String() : font_.BaseFont();
  }
  void Unregister() override {}
};

class CountingFontDataStorage : public PDFFontDataStorage {
 public:
  CountingFontDataStorage() : PDFFontDataStorage(u"/nonexistent/", nullptr) {}

 protected:
  std::unique_ptr<PDFFontCustomRegistrator> CreateRegistrator(const PDFCustomFont& font) override {
    ++liveStorageRegistrators;
    return std::make_unique<CountingStorageRegistrator>(font, nullptr);
  }
};

std::vector<Ref<PDFCustomFont>> StorageFonts(int count, const char16_t* prefix = u"Font") {
  std::vector<Ref<PDFCustomFont>> fonts;
  for (int i = 0; i < count; ++i) {
    auto font = MakeRef<PDFTrueTypeFont>();
    font->SetBaseFont(prefix + core::U16(std::to_string(i)));
    font->SetNumber(i + 1);
    fonts.push_back(font);
  }
  return fonts;
}

TEST(FontDataStorage, KeepsDataAndPurgesPastThirtyTwoFonts) {
  {
    CountingFontDataStorage storage;
    std::vector<Ref<PDFCustomFont>> fonts = StorageFonts(34);
    const PDFFontRegistrationPtr first = storage.Add(*fonts[0]);
    EXPECT_EQ(first->Data.Name, u"Font0");
    EXPECT_EQ(first->Data.Registrator, first->Registrator.get());
    EXPECT_EQ(storage.Add(*fonts[0]), first);
    for (int i = 1; i < 33; ++i) storage.Add(*fonts[i]);
    EXPECT_EQ(storage.Count(), 33u);
    EXPECT_EQ(storage.Add(*fonts[5]), storage.Add(*fonts[5]));
    EXPECT_EQ(storage.TryGetValue(6), fonts[5].get());
    // The 34th font empties the storage first; the data handed out before stay usable.
    storage.Add(*fonts[33]);
    EXPECT_EQ(storage.Count(), 1u);
    EXPECT_EQ(storage.TryGetValue(1), nullptr);
    EXPECT_EQ(storage.TryGetValue(34), fonts[33].get());
    EXPECT_EQ(first->Data.Name, u"Font0");
    EXPECT_EQ(liveStorageRegistrators.load(), 2);
    // Added again, a purged font is registered anew.
    EXPECT_NE(storage.Add(*fonts[0]), first);

    // Deleted and destroyed fonts leave; an unknown one changes nothing.
    storage.Delete(*fonts[0]);
    EXPECT_EQ(storage.TryGetValue(1), nullptr);
    storage.Delete(*fonts[0]);
    fonts[33] = nullptr;
    EXPECT_EQ(storage.Count(), 0u);
    EXPECT_EQ(storage.TryGetValue(34), nullptr);
  }
  // Fonts outliving the storage no longer tell it of their end.
  EXPECT_EQ(liveStorageRegistrators.load(), 0);
}

TEST(FontDataStorage, DataWithoutARegisteredProgram) {
  auto substitute = MakeRef<PDFTrueTypeFont>();
  substitute->SetBaseFont(u"SubArial");
  auto type3 = MakeRef<PDFType3Font>();
  type3->SetBaseFont(u"Glyphs");
  CountingFontDataStorage counting;
  const PDFFontRegistrationPtr data = counting.Add(*substitute);
  // Nothing registered: the registrator is freed at once, the font's own names stay.
  EXPECT_EQ(data->Registrator, nullptr);
  EXPECT_EQ(data->Data.Name, u"SubArial");
  EXPECT_EQ(liveStorageRegistrators.load(), 0);
  // A Type 3 font has no program to register.
  PDFFontDataStorage storage(u"/nonexistent/", nullptr);
  const PDFFontRegistrationPtr glyphs = storage.Add(*type3);
  EXPECT_TRUE(glyphs->Data.IsType3Font);
  EXPECT_EQ(glyphs->Data.Name, u"Glyphs");
  EXPECT_EQ(glyphs->Registrator, nullptr);
}

// Renderers add and use fonts while others delete, look up, clear and destroy them: the
// sanitizers see no use of freed registrations.
TEST(FontDataStorage, OperationsOnSeveralThreads) {
  CountingFontDataStorage storage;
  std::vector<Ref<PDFCustomFont>> fonts = StorageFonts(40);
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        const PDFFontRegistrationPtr data = storage.Add(*fonts[(i * 7 + t) % 40]);
        EXPECT_FALSE(data->Data.Name.empty());
      }
    });
  threads.emplace_back([&] {
    for (int i = 0; i < 2000; ++i) {
      storage.Delete(*fonts[i % 40]);
      storage.TryGetValue(i % 41);
      if (i % 500 == 0) storage.Clear();
    }
  });
  for (std::thread& thread : threads) thread.join();
  // A font destroyed while held leaves the storage.
  auto passing = MakeRef<PDFTrueTypeFont>();
  passing->SetBaseFont(u"Passing");
  passing->SetNumber(99);
  storage.Add(*passing);
  passing = nullptr;
  EXPECT_EQ(storage.TryGetValue(99), nullptr);
}

}  // namespace
}  // namespace qv::pdf
