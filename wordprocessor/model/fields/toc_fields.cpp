// TC and TOC fields and the table of contents' options.
#include "wordprocessor/model/fields/toc_fields.h"

#include <algorithm>
#include <utility>

#include "core/variant.h"
#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/fields/bookmark_resolution_service.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/fields/toc_generator.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/split_text.h"

namespace qv::wp {

namespace {

constexpr int32_t kHighestOutlineLevel = 9;

std::vector<int32_t> AllOutlineLevels() {
  std::vector<int32_t> levels;
  for (int32_t level = 1; level <= kHighestOutlineLevel; ++level) levels.push_back(level);
  return levels;
}

// The levels of the switch's value; the fallback when the switch has no readable value.
std::vector<int32_t> LevelsOr(const std::optional<core::String>& value,
                              std::vector<int32_t> fallback) {
  if (value)
    if (std::optional<std::vector<int32_t>> levels = TocGeneratorOptions::ParseLevels(*value))
      return std::move(*levels);
  return fallback;
}

}  // namespace

// TC.

std::unique_ptr<CalculatedFieldBase> TocEntryField::CreateField() {
  return std::make_unique<TocEntryField>();
}

const FieldSwitchSet& TocEntryField::GetSwitchesWithArgument() const {
  static const FieldSwitchSet* const switches =
      new FieldSwitchSet(CreateSwitchesWithArgument({u"f", u"l"}));
  return *switches;
}

void TocEntryField::Initialize(PieceTable* pieceTable,
                               std::unique_ptr<InstructionCollection> instructions) {
  CalculatedFieldBase::Initialize(pieceTable, std::move(instructions));
  const InstructionCollection& switches = *Switches();
  text_ = switches.GetArgumentAsString(0);
  textInterval_ = switches.GetArgumentAsDocumentInterval(0);
  id_ = switches.GetString(u"f");
  level_ = 1;
  if (const std::optional<core::String> level = switches.GetString(u"l"))
    if (!core::TryStrToInt(*level, level_)) level_ = 0;
  omitPageNumber_ = switches.GetBool(u"n");
}

CalculatedFieldValuePtr TocEntryField::GetCalculatedValueCore(PieceTable* /*sourcePieceTable*/,
                                                              MailMergeDataMode /*mode*/,
                                                              Field& /*field*/) {
  return CalculatedFieldValuePtr(new CalculatedFieldValue(core::Variant(u"")));
}

// Options.

std::optional<std::vector<int32_t>> TocGeneratorOptions::ParseLevels(const core::String& value) {
  const std::vector<core::String> parts = SplitAt(value, u'-');
  int32_t first = 0;
  int32_t last = 0;
  if (parts.size() != 2 || !core::TryStrToInt(parts[0], first) ||
      !core::TryStrToInt(parts[1], last) || last < first)
    return std::nullopt;
  std::vector<int32_t> levels;
  for (int32_t level = first; level <= std::min(last, kHighestOutlineLevel); ++level)
    levels.push_back(level);
  return levels;
}

std::vector<StyleOutlineLevelInfo> TocGeneratorOptions::ParseStyles(const core::String& value) {
  const std::vector<core::String> parts = SplitAt(value, u',');
  std::vector<StyleOutlineLevelInfo> styles;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    const core::String name = core::Trim(parts[i]);
    int32_t level = 0;
    if (!name.empty() && core::TryStrToInt(core::Trim(parts[i + 1]), level) && level >= 0 &&
        level <= kHighestOutlineLevel)
      styles.emplace_back(name, level);
  }
  return styles;
}

// TOC.

TocField::TocField() : options_(std::make_unique<TocGeneratorOptions>()) {}

TocField::~TocField() {
  Reset();
}

std::unique_ptr<CalculatedFieldBase> TocField::CreateField() {
  return std::make_unique<TocField>();
}

const FieldSwitchSet& TocField::GetSwitchesWithArgument() const {
  // \a is read with its argument and not used.
  static const FieldSwitchSet* const switches = new FieldSwitchSet(CreateSwitchesWithArgument(
      {u"o", u"n", u"t", u"l", u"f", u"a", u"b", u"c", u"d", u"p", u"s"}));
  return *switches;
}

bool TocField::CanUseSwitchWithoutArgument(core::StringView fieldSwitch) const {
  return fieldSwitch == u"\\n";
}

void TocField::Initialize(PieceTable* pieceTable,
                          std::unique_ptr<InstructionCollection> instructions) {
  CalculatedFieldBase::Initialize(pieceTable, std::move(instructions));
  const InstructionCollection& switches = *Switches();
  TocGeneratorOptions& options = *options_;
  options.SetPageNumberSeparator(switches.GetString(u"p"));
  options.SetUseParagraphOutlineLevel(switches.GetBool(u"u"));
  options.SetCreateHyperlinks(switches.GetBool(u"h"));
  options.SetHeaderLevels(LevelsOr(switches.GetString(u"o"), AllOutlineLevels()));
  options.SetBookmarkName(switches.GetString(u"b"));
  if (!switches.GetBool(u"n"))
    options.SetNoPageNumberLevels({});
  else if (const std::optional<core::String> value = switches.GetString(u"n"))
    options.SetNoPageNumberLevels(LevelsOr(value, AllOutlineLevels()));
  else
    options.SetNoPageNumberLevels(AllOutlineLevels());
  if (const std::optional<core::String> styles = switches.GetString(u"t"))
    options.SetAdditionalStyles(TocGeneratorOptions::ParseStyles(*styles));
  options.SetEntriesLevels(LevelsOr(switches.GetString(u"l"), {}));
  if (!options.EntriesLevels().empty()) {
    options.SetHeaderLevels({});
    options.SetAdditionalStyles({});
  }
  options.SetEntriesGroupId(switches.GetString(u"f"));
  if (options.EntriesGroupId() && !options.EntriesGroupId()->empty()) {
    options.SetHeaderLevels({});
    options.SetAdditionalStyles({});
  }
  options.SetSequenceId(switches.GetString(u"c"));
  if (options.SequenceId() && !options.SequenceId()->empty()) {
    options.SetHeaderLevels({});
    options.SetAdditionalStyles({});
    options.SetEntriesGroupId(std::nullopt);
  }
  options.SetPrefixedSequenceId(switches.GetString(u"s"));
  options.SetDelimiter(switches.GetString(u"d"));
}

int32_t TocField::GetRightTabPosition(PieceTable* sourcePieceTable, const Field& field) {
  DocumentModel& model = *sourcePieceTable->DocumentModel();
  int32_t sectionIndex = 0;
  if (sourcePieceTable->IsMain())
    sectionIndex = std::max(
        0, model.FindSectionIndex(sourcePieceTable->GetRunLogPosition(field.FirstRunIndex())));
  if (model.Sections()->Count() == 0) return 0;
  const auto& section = static_cast<const Section&>(*model.Sections()->Items(sectionIndex));
  return section.Page().Width() - section.Margins().Left() - section.Margins().Right();
}

void TocField::Reset() {
  if (targetModel_ && targetUpdateOpen_) targetModel_->EndUpdate();
  targetUpdateOpen_ = false;
  targetModel_.reset();
  documentLayoutService_.reset();
  fieldsToUpdate_.clear();
}

void TocField::BeforeCalculateFields(PieceTable* sourcePieceTable, Field& field) {
  Reset();
  DocumentModel& source = *sourcePieceTable->DocumentModel();
  targetModel_ = source.GetFieldResultModel();
  {
    TocGenerator generator(&source, GetRightTabPosition(sourcePieceTable, field), options_.get(),
                           targetModel_.get());
    generator.Export();
  }
  documentLayoutService_ = source.GetService<IDocumentLayoutService>();
  if (!documentLayoutService_) return;
  // The entries' PAGEREF fields find the bookmarks of the source, which lie in its main
  // story, and their pages in the source's layout.
  targetModel_->RemoveService<IBookmarkResolutionService>();
  targetModel_->AddService<IBookmarkResolutionService>(std::make_shared<BookmarkResolutionService>(
      static_cast<PieceTable*>(source.MainPieceTable())));
  targetModel_->RemoveService<IDocumentLayoutService>();
  targetModel_->AddService<IDocumentLayoutService>(documentLayoutService_);
  targetModel_->BeginUpdate();
  targetUpdateOpen_ = true;
  auto* target = static_cast<PieceTable*>(targetModel_->MainPieceTable());
  fieldsToUpdate_ = FieldUpdater::GetFieldsToUpdate(target->Fields(), nullptr);
  for (Field* entryField : fieldsToUpdate_)
    target->GetFieldUpdater().PrepareFieldAndNestedFields(*entryField,
                                                          UpdateFieldOperationType::Normal);
}

CalculatedFieldValuePtr TocField::GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                         MailMergeDataMode mailMergeDataMode,
                                                         Field& field) {
  if (!targetModel_) BeforeCalculateFields(sourcePieceTable, field);
  CalculatedFieldValuePtr value;
  try {
    if (documentLayoutService_) {
      auto* target = static_cast<PieceTable*>(targetModel_->MainPieceTable());
      auto removeServices = [this] {
        targetModel_->RemoveService<IBookmarkResolutionService>();
        targetModel_->RemoveService<IDocumentLayoutService>();
      };
      try {
        for (Field* entryField : fieldsToUpdate_)
          target->GetFieldUpdater().UpdateField(*entryField, mailMergeDataMode,
                                                UpdateFieldOperationType::Normal);
      } catch (...) {
        removeServices();
        throw;
      }
      removeServices();
    }
    if (targetUpdateOpen_) targetModel_->EndUpdate();
    targetUpdateOpen_ = false;
    value.reset(new CalculatedFieldValue(std::move(targetModel_)));
  } catch (...) {
    Reset();
    throw;
  }
  Reset();
  return value;
}

}  // namespace qv::wp
