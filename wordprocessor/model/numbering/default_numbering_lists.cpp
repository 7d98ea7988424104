// The default numbered, bulleted and multilevel lists.
#include "wordprocessor/model/numbering/default_numbering_lists.h"

#include <algorithm>
#include <array>
#include <memory>

#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace default_numbering_lists {

// Builds three ready-made lists of nine levels and can place them in a fresh template document.
// Each level is created on its own, filled inside initialisation brackets and then put into an
// abstract list. Only the finished abstract list is added to the model, followed by the numbering
// list that refers to it by index. Indents start as document units and pass through the unit
// converter, while the tab width is used as given.
constexpr std::array<const char16_t*, 2> kBulletTexts = {u"\x00B7", u"o"};
// Left indents by level in document units. The steps are uneven (90, 90, 105 and so on, with 120
// at the end), so they can't be computed from the level.
constexpr std::array<int32_t, 9> kMultilevelLeftIndents = {75,  165, 255, 360, 465,
                                                           570, 675, 780, 900};

// Runs `edit` inside the object's initialisation bracket (no history), closed also when it
// fails.
template <typename Properties, typename Edit>
void InInit(Properties& properties, Edit edit) {
  properties.BeginInit();
  try {
    edit(properties);
  } catch (...) {
    // Closes the bracket before rethrowing, so a failed edit doesn't leave the properties in
    // initialisation.
    properties.EndInit();
    throw;
  }
  properties.EndInit();
}

// Both amounts are in model units already. The hanging amount moves the first line to the left of
// the left indent.
void SetParagraphIndents(ListLevel& level, int32_t leftIndent, int32_t firstLineIndent) {
  InInit(level.GetParagraphProperties(), [&](ParagraphProperties& properties) {
    properties.SetLeftIndent(leftIndent);
    properties.SetFirstLineIndentType(RichTextParagraphFirstLineIndent::Hanging);
    properties.SetFirstLineIndent(firstLineIndent);
  });
}

// The list added undoably with a numbering list of nine levels over it.
void AddList(DocumentModel* model, std::unique_ptr<AbstractNumberingList> list) {
  // Must come first: Count() - 1 below is read after this call and counts on the new list being
  // last. With two lists before, the count becomes 3 and the index is 2.
  model->AddAbstractNumberingListUsingHistory(std::move(list));
  model->AddNumberingListUsingHistory(
      std::make_unique<NumberingList>(model, 9, model->AbstractNumberingLists().Count() - 1));
}

// Levels count from zero, so level 2 gives "%2:s.".
String LevelPlaceholder(int32_t level) {
  return u"%" + core::IntToStr(level) + u":s.";
}

}  // namespace default_numbering_lists

void DefaultNumberingListHelper::InsertNumberingLists(
    DocumentModel* documentModel, const IDocumentModelUnitConverter& unitConverter,
    int32_t defaultTabWidth) {
  InsertDefaultSimpleNumberingList(documentModel, unitConverter, defaultTabWidth);
  InsertDefaultBulletNumberingList(documentModel, unitConverter, defaultTabWidth);
  InsertDefaultMultilevelNumberingList(documentModel, unitConverter);
}

void DefaultNumberingListHelper::InsertDefaultSimpleNumberingList(
    DocumentModel* documentModel, const IDocumentModelUnitConverter& unitConverter,
    int32_t defaultTabWidth) {
  using namespace default_numbering_lists;
  auto list = std::make_unique<AbstractNumberingList>(documentModel);
  for (int32_t i = 0; i < 9; ++i) {
    auto level = std::make_unique<ListLevel>(documentModel);
    // Level 0 gets 150 and level 8 gets 1350. The whole product is converted at once, so rounding
    // in the conversion can't add up from level to level.
    SetParagraphIndents(*level, unitConverter.DocumentsToModelUnits(150 * (i + 1)),
                        defaultTabWidth / 2);
    InInit(level->GetListLevelProperties(), [&](ListLevelProperties& properties) {
      // Each level shows its own number alone, unlike the multilevel list.
      properties.SetDisplayFormatString(LevelPlaceholder(i));
      properties.SetTemplateCode(NumberingListHelper::GenerateNewTemplateCode(documentModel));
    });
    list->SetLevel(i, std::move(level));
  }
  AddList(documentModel, std::move(list));
}

void DefaultNumberingListHelper::InsertDefaultBulletNumberingList(
    DocumentModel* documentModel, const IDocumentModelUnitConverter& unitConverter,
    int32_t defaultTabWidth) {
  using namespace default_numbering_lists;
  auto list = std::make_unique<AbstractNumberingList>(documentModel);
  for (int32_t i = 0; i < 9; ++i) {
    auto level = std::make_unique<ListLevel>(documentModel);
    SetParagraphIndents(*level, unitConverter.DocumentsToModelUnits(150 * (i + 1)),
                        defaultTabWidth / 2);
    InInit(level->GetCharacterProperties(),
           [](CharacterProperties& properties) { properties.SetFontName(u"Symbol"); });
    InInit(level->GetListLevelProperties(), [&](ListLevelProperties& properties) {
      // Even levels take the dot and odd levels the "o".
      properties.SetDisplayFormatString(kBulletTexts[static_cast<size_t>(i % 2)]);
      properties.SetTemplateCode(NumberingListHelper::GenerateNewTemplateCode(documentModel));
    });
    level->GetListLevelProperties().SetFormat(RichTextNumberingFormat::Bullet);
    list->SetLevel(i, std::move(level));
  }
  AddList(documentModel, std::move(list));
}

void DefaultNumberingListHelper::InsertDefaultMultilevelNumberingList(
    DocumentModel* documentModel, const IDocumentModelUnitConverter& unitConverter) {
  using namespace default_numbering_lists;
  auto list = std::make_unique<AbstractNumberingList>(documentModel);
  // Kept outside the loop because it grows: level 0 has "%0:s." and level 2 has "%0:s.%1:s.%2:s.".
  String displayFormat;
  for (int32_t i = 0; i < 9; ++i) {
    auto level = std::make_unique<ListLevel>(documentModel);
    const int32_t leftIndent =
        unitConverter.DocumentsToModelUnits(kMultilevelLeftIndents[std::min<size_t>(i, 8)]);
    // The hanging amount is what remains beyond i steps of 75, so numbers start at even steps
    // although the text indents are uneven. In document units, level 2 has 255 - 150 = 105 and its
    // number starts at 150.
    SetParagraphIndents(*level, leftIndent,
                        leftIndent - i * unitConverter.DocumentsToModelUnits(75));
    displayFormat += LevelPlaceholder(i);
    InInit(level->GetListLevelProperties(), [&](ListLevelProperties& properties) {
      properties.SetDisplayFormatString(displayFormat);
    });
    list->SetLevel(i, std::move(level));
  }
  AddList(documentModel, std::move(list));
}

std::unique_ptr<DocumentModel> DefaultNumberingListHelper::CreateTemplateDocument(
    const DocumentModel& source) {
  std::unique_ptr<DocumentModel> model = DocumentModel::CreateNew();
  model->BeginSetContent();
  try {
    // The converter and tab width come from the source, so the indents are in the source's units.
    InsertNumberingLists(model.get(), *source.GetUnitConverter(),
                         source.GetDocumentSettings().DefaultTabWidth());
  } catch (...) {
    // Leaves set-content mode before the error goes on; the unique_ptr then frees the unfinished
    // document.
    model->EndSetContent(DocumentModelChangeType::None, false);
    throw;
  }
  model->EndSetContent(DocumentModelChangeType::None, false);
  return model;
}

}  // namespace qv::wp
