// The font provider: the family a font-setting command asks for and the fallbacks taken
// when it is not installed, seen through the families the editable-font cache looks up.
#include "pdf/model/font_provider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/fonts/pdf_font.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/content/text_operators.h"
#include "pdf/model/font_substitution.h"

namespace qv::pdf {
namespace {

std::vector<std::string> SearchedFamilies(const std::string& content) {
  std::vector<std::string> searched;
  PDFFontProvider provider(
      u"/nonexistent/", std::make_shared<PDFFontFamilyInfos>(std::vector<core::String>{}, nullptr),
      [&](const core::String& family) {
        searched.push_back(core::U8(family));
        return false;
      });
  if (content.empty()) {
    EXPECT_EQ(provider.GetFontData(nullptr), nullptr);
    return searched;
  }
  PDFCommandList list;
  list.Parse({reinterpret_cast<const uint8_t*>(content.data()), content.size()}, nullptr, nullptr);
  const auto* command =
      list.Count() ? dynamic_cast<PDFSetTextFontCommand*>(list.GetItem(0)) : nullptr;
  EXPECT_NE(command, nullptr) << content;
  if (command) EXPECT_EQ(provider.GetFontData(command), nullptr);
  return searched;
}

TEST(FontProvider, FamiliesAndFallbacks) {
  struct Case {
    const char* content;
    std::vector<std::string> searched;
  };
  const Case cases[] = {
      {"", {"Times New Roman"}},
      // An empty name is Times New Roman, without a fallback when that is missing.
      {"/ 12 Tf", {"Times New Roman"}},
      {"/Times#20New#20Roman#20PS 12 Tf", {"Times New Roman PS", "TimesNewRoman"}},
      {"/CourierStd 12 Tf", {"CourierStd", "Courier"}},
      {"/ArialNarrow 12 Tf", {"ArialNarrow", "Arial"}},
      {"/Garamond 12 Tf", {"Garamond", "Arial"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    EXPECT_EQ(SearchedFamilies(c.content), c.searched);
  }
}

// A font's substitute: an alias of the family lists, style and weight from its names.
TEST(FontProvider, SubstituteOfAFont) {
  PDFFontProvider provider(
      u"/nonexistent/",
      std::make_shared<PDFFontFamilyInfos>(
          std::vector<core::String>{u"Liberation Mono"}, [](const core::String& family) {
            return family == u"Courier New" ? core::String(u"Liberation Mono") : core::String();
          }));
  auto font = MakeRef<PDFType1Font>();
  font->SetBaseFont(u"Courier-BoldOblique");
  const PDFFontRegistrationData data = provider.CreateSubstituteFontData(*font);
  EXPECT_EQ(data.Name, u"Liberation Mono");
  EXPECT_EQ(data.Weight, 700);
  EXPECT_TRUE(data.Italic);
  EXPECT_EQ(data.Registrator, nullptr);
}

}  // namespace
}  // namespace qv::pdf
