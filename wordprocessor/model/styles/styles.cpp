// Paragraph and character styles, their collections, links and copies.
#include "wordprocessor/model/styles/styles.h"

#include <typeinfo>

#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {
// Next styles are followed this deep when a style is copied into another document.
constexpr int32_t kMaxCopyDepth = 64;

[[noreturn]] void RaiseUsingDeletedStyle() {
  RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedStyleError));
}

template <typename T>
std::vector<T*> ChainOf(T* style) {
  std::vector<T*> chain;
  // Parents are mostly of the style's own class, told by its type without a cast.
  const std::type_info& own = typeid(*style);
  for (StyleBase* s : style->GetParentChain()) {
    if (typeid(*s) == own)
      chain.push_back(static_cast<T*>(s));
    else if (auto* typed = dynamic_cast<T*>(s))
      chain.push_back(typed);
  }
  return chain;
}

}  // namespace

IStylesContainer& GetStylesContainer(CustomDocumentModel* documentModel) {
  IStylesContainer* container = documentModel ? documentModel->StylesContainer() : nullptr;
  if (!container) container = dynamic_cast<IStylesContainer*>(documentModel);
  if (!container) RaiseInternalError();
  return *container;
}

// Paragraph properties based styles.

ParagraphPropertiesBasedStyle::ParagraphPropertiesBasedStyle(CustomDocumentModel* documentModel,
                                                             const String& styleName,
                                                             StyleBase* parent)
    : StyleBase(documentModel, styleName, parent),
      container_(&GetStylesContainer(documentModel)),
      paragraphProperties_(std::make_unique<ParagraphProperties>(this)),
      tabs_(std::make_unique<TabProperties>(this)) {}

ParagraphPropertiesBasedStyle::~ParagraphPropertiesBasedStyle() = default;

void ParagraphPropertiesBasedStyle::CreateFrameProperties() {
  if (!frameProperties_) frameProperties_ = std::make_unique<FrameProperties>(this);
}

ParagraphProperties* ParagraphPropertiesBasedStyle::GetParagraphProperties(
    RichTextUsedParagraphFormattingOption field) {
  if (Deleted()) RaiseUsingDeletedStyle();
  for (ParagraphPropertiesBasedStyle* s : ChainOf(this))
    if (s->paragraphProperties_->UseVal(field)) return s->paragraphProperties_.get();
  return nullptr;
}

std::unique_ptr<MergedParagraphProperties>
ParagraphPropertiesBasedStyle::GetMergedParagraphProperties() {
  auto merged = std::make_unique<MergedParagraphProperties>(*paragraphProperties_);
  const auto chain = ChainOf(this);
  for (size_t i = 1; i < chain.size(); ++i) merged->Merge(*chain[i]->paragraphProperties_);
  return merged;
}

std::unique_ptr<MergedFrameProperties> ParagraphPropertiesBasedStyle::GetMergedFrameProperties() {
  if (Deleted()) RaiseUsingDeletedStyle();
  if (!frameProperties_) return nullptr;
  auto merged = std::make_unique<MergedFrameProperties>(*frameProperties_);
  const auto chain = ChainOf(this);
  for (size_t i = 1; i < chain.size(); ++i) merged->Merge(chain[i]->frameProperties_.get());
  return merged;
}

std::unique_ptr<MergedParagraphProperties>
ParagraphPropertiesBasedStyle::GetMergedWithDefaultParagraphProperties() {
  std::unique_ptr<MergedParagraphProperties> merged = GetMergedParagraphProperties();
  merged->Merge(container_->DefaultParagraphProperties());
  return merged;
}

std::unique_ptr<TabFormattingInfo> ParagraphPropertiesBasedStyle::GetTabs() {
  // From the farthest ancestor down: a level with stops merges over the levels below.
  const auto chain = ChainOf(this);
  std::unique_ptr<TabFormattingInfo> tabs = chain.back()->tabs_->GetTabs();
  for (size_t i = chain.size() - 1; i-- > 0;) {
    const TabFormattingInfo& own = chain[i]->tabs_->Info();
    if (own.Count() > 0) tabs = own.Merge(*tabs);
  }
  return tabs;
}

void ParagraphPropertiesBasedStyle::CopyProperties(ParagraphPropertiesBasedStyle& source) {
  const ParagraphFormattingBase& record = source.paragraphProperties_->Info();
  paragraphProperties_->CopyFrom(MergedParagraphProperties(*record.Info(), record.Options()));
  if (frameProperties_ && source.frameProperties_)
    frameProperties_->CopyFrom(MergedFrameProperties(*source.frameProperties_));
}

void ParagraphPropertiesBasedStyle::MergeParentProperties() {
  auto* parent = dynamic_cast<ParagraphPropertiesBasedStyle*>(StyleBase::Parent());
  if (!parent) return;
  paragraphProperties_->Merge(*parent->paragraphProperties_);
  if (frameProperties_ && parent->frameProperties_)
    frameProperties_->Merge(*parent->frameProperties_);
}

DocumentModelChangeActions ParagraphPropertiesBasedStyle::GetStyleChangeActions() const {
  return GetParagraphFormattingChangeActions(ParagraphFormattingChangeType::ParagraphStyle);
}

std::unique_ptr<IndexChangedHistoryItemCore>
ParagraphPropertiesBasedStyle::CreateParagraphPropertiesChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(MainPart(), paragraphProperties_.get());
}

void ParagraphPropertiesBasedStyle::OnParagraphPropertiesChanged() {
  // The last end of the style's own batch applies the style changes.
  BeginUpdate();
  EndUpdate();
}

// Paragraph styles.

namespace {
void ReportWholeStory(void*, ObtainAffectedRangeEventArgs& args) {
  args.SetStart(0);
  args.SetEnd(0x7FFFFFFF);
}
}  // namespace

ParagraphStyle::ParagraphStyle(CustomDocumentModel* documentModel, const String& styleName,
                               ParagraphStyle* parent)
    : ParagraphPropertiesBasedStyle(documentModel, styleName, parent),
      characterProperties_(std::make_unique<CharacterProperties>(this)) {
  characterRangeToken_ = characterProperties_->OnObtainAffectedRange.Add(&ReportWholeStory);
  paragraphRangeToken_ = GetParagraphProperties().OnObtainAffectedRange.Add(&ReportWholeStory);
}

ParagraphStyle::~ParagraphStyle() = default;

void ParagraphStyle::SetAutoUpdate(bool value) {
  if (value == autoUpdate_) return;
  DocumentModel()
      ->AddHistoryItem(std::make_unique<ParagraphStyleChangeAutoUpdatePropertyHistoryItem>(this))
      ->Execute();
}

void ParagraphStyle::SetNextParagraphStyle(ParagraphStyle* value) {
  if (value == nextParagraphStyle_) return;
  DocumentModel()
      ->AddHistoryItem(std::make_unique<ParagraphStyleChangeNextParagraphStylePropertyHistoryItem>(
          this, value, nextParagraphStyle_))
      ->Execute();
}

int32_t ParagraphStyle::GetNumberingListIndex() {
  // Mostly the style decides itself: asked for every inserted paragraph, without the chain.
  if (numberingListIndex_ >= 0 || numberingListIndex_ == -2 || !Parent())
    return numberingListIndex_;
  for (ParagraphStyle* s : ChainOf(this)) {
    const int32_t own = s->numberingListIndex_;
    if (own >= 0 || own == -2 || !s->Parent()) return own;
  }
  return -1;  // a cycle: nothing inherited
}

int32_t ParagraphStyle::GetListLevelIndex() {
  for (ParagraphStyle* s : ChainOf(this)) {
    if (s->numberingListIndex_ >= 0) return s->listLevelIndex_;
    if (s->numberingListIndex_ == -2 || !s->Parent()) return 0;
    if (s->listLevelIndex_ > 0 && s->Parent()->GetNumberingListIndex() >= 0)
      return s->listLevelIndex_;
  }
  return 0;
}

std::unique_ptr<MergedCharacterProperties> ParagraphStyle::GetMergedCharacterProperties() {
  auto merged = std::make_unique<MergedCharacterProperties>(*characterProperties_);
  const auto chain = ChainOf(this);
  for (size_t i = 1; i < chain.size(); ++i) merged->Merge(*chain[i]->characterProperties_);
  return merged;
}

std::unique_ptr<MergedCharacterProperties>
ParagraphStyle::GetMergedWithDefaultCharacterProperties() {
  std::unique_ptr<MergedCharacterProperties> merged = GetMergedCharacterProperties();
  merged->Merge(Container().DefaultCharacterProperties());
  return merged;
}

std::unique_ptr<TabFormattingInfo> ParagraphStyle::GetTabs() {
  const auto chain = ChainOf(this);
  std::unique_ptr<TabFormattingInfo> tabs = chain.back()->Tabs().GetTabs();
  for (size_t i = chain.size() - 1; i-- > 0;) tabs = chain[i]->Tabs().Info().Merge(*tabs);
  return tabs;
}

bool ParagraphStyle::HasLinkedStyle() const {
  return Container().GetStyleLinkManager().HasLinkedCharacterStyle(this);
}

CharacterStyle* ParagraphStyle::GetLinkedStyle() const {
  return Container().GetStyleLinkManager().GetLinkedCharacterStyle(this);
}

void ParagraphStyle::CopyProperties(ParagraphPropertiesBasedStyle& source) {
  ParagraphPropertiesBasedStyle::CopyProperties(source);
  if (auto* s = dynamic_cast<ParagraphStyle*>(&source)) {
    const CharacterFormattingBase& record = s->characterProperties_->Info();
    characterProperties_->CopyFrom(MergedCharacterProperties(*record.Info(), record.Options()));
  }
}

void ParagraphStyle::MergeParentProperties() {
  if (auto* parent = Parent()) GetParagraphProperties().Merge(parent->GetParagraphProperties());
}

int32_t ParagraphStyle::Copy(CustomDocumentModel* target) {
  int32_t index = -1;
  InModelBatch(target, [&] { index = CopyWithDepth(target, 0); });
  return index;
}

int32_t ParagraphStyle::CopyWithDepth(CustomDocumentModel* target, int32_t depth) {
  ParagraphStyleCollection& styles = GetStylesContainer(target).ParagraphStyles();
  const int32_t existing = styles.GetStyleIndexByName(StyleName());
  if (existing >= 0) return existing;
  // The parents iteratively, from the farthest one; each copy gets the previous one.
  const auto chain = ChainOf(this);
  ParagraphStyle* parentCopy = nullptr;
  int32_t index = -1;
  for (size_t i = chain.size(); i-- > 0;) {
    ParagraphStyle* source = chain[i];
    index = styles.GetStyleIndexByName(source->StyleName());
    if (index < 0) {
      auto copy = std::make_unique<ParagraphStyle>(target, source->StyleName(), parentCopy);
      ParagraphStyle* s = copy.get();
      // CopyTo has copied the properties and then evened out the defaults; copying
      // them again afterwards would undo that.
      s->SetBeingCopied(true);
      source->CopyTo(*s);
      s->SetBeingCopied(false);
      index = styles.AddNewStyle(copy.release());
      if (source->nextParagraphStyle_ && depth < kMaxCopyDepth)
        s->SetNextParagraphStyle(
            styles.GetItem(source->nextParagraphStyle_->CopyWithDepth(target, depth + 1)));
    }
    parentCopy = styles.GetItem(index);
  }
  return index;
}

void ParagraphStyle::CopyTo(ParagraphStyle& s) {
  const ParagraphFormattingBase& paragraph = GetParagraphProperties().Info();
  s.GetParagraphProperties().CopyFrom(
      MergedParagraphProperties(*paragraph.Info(), paragraph.Options()));
  if (FrameProperties* frame = GetFrameProperties()) {
    s.CreateFrameProperties();
    s.GetFrameProperties()->CopyFrom(MergedFrameProperties(*frame));
  }
  const CharacterFormattingBase& character = characterProperties_->Info();
  s.characterProperties_->CopyFrom(
      MergedCharacterProperties(*character.Info(), character.Options()));
  s.SetAutoUpdate(autoUpdate_);
  s.Tabs().SetTabs(Tabs().Info());
  s.SetStyleName(StyleName());
  if (numberingListIndex_ >= 0)
    s.SetNumberingListIndex(
        Container().GetNumberingListIndex(s.DocumentModel(), numberingListIndex_, 0x7FFFFFFF));
  if (listLevelIndex_ >= 0) s.SetNumberingListLevelIndex(listLevelIndex_);
  ParagraphProperties::ApplyPropertiesDiff(s.GetParagraphProperties(),
                                           s.GetMergedWithDefaultParagraphProperties()->Info(),
                                           GetMergedWithDefaultParagraphProperties()->Info());
  CharacterProperties::ApplyPropertiesDiff(*s.characterProperties_,
                                           s.GetMergedWithDefaultCharacterProperties()->Info(),
                                           GetMergedWithDefaultCharacterProperties()->Info());
}

std::unique_ptr<IndexChangedHistoryItemCore>
ParagraphStyle::CreateCharacterPropertiesChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(MainPart(), characterProperties_.get());
}

void ParagraphStyle::OnCharacterPropertiesChanged() {
  BeginUpdate();
  EndUpdate();
  if (CharacterStyle* linked = GetLinkedStyle())
    linked->GetCharacterProperties().CopyFrom(
        static_cast<const UndoableIndexBasedObject<CharacterFormattingBase>&>(
            *characterProperties_));
}

// Character styles.

CharacterStyle::CharacterStyle(CustomDocumentModel* documentModel, const String& styleName,
                               CharacterStyle* parent)
    : StyleBase(documentModel, styleName, parent),
      container_(&GetStylesContainer(documentModel)),
      characterProperties_(std::make_unique<CharacterProperties>(this)) {}

CharacterStyle::~CharacterStyle() = default;

std::unique_ptr<MergedCharacterProperties> CharacterStyle::GetMergedCharacterProperties() {
  auto merged = std::make_unique<MergedCharacterProperties>(*characterProperties_);
  const auto chain = ChainOf(this);
  for (size_t i = 1; i < chain.size(); ++i) merged->Merge(*chain[i]->characterProperties_);
  return merged;
}

std::unique_ptr<MergedCharacterProperties>
CharacterStyle::GetMergedWithDefaultCharacterProperties() {
  std::unique_ptr<MergedCharacterProperties> merged = GetMergedCharacterProperties();
  merged->Merge(container_->DefaultCharacterProperties());
  return merged;
}

bool CharacterStyle::GetHasLinkedStyle() const {
  return container_->GetStyleLinkManager().HasLinkedParagraphStyle(this);
}

ParagraphStyle* CharacterStyle::GetLinkedStyle() const {
  return container_->GetStyleLinkManager().GetLinkedParagraphStyle(this);
}

void CharacterStyle::CopyProperties(CharacterStyle& source) {
  const CharacterFormattingBase& record = source.characterProperties_->Info();
  characterProperties_->CopyFrom(MergedCharacterProperties(*record.Info(), record.Options()));
}

void CharacterStyle::MergeParentProperties() {
  if (CharacterStyle* parent = Parent()) characterProperties_->Merge(*parent->characterProperties_);
}

DocumentModelChangeActions CharacterStyle::GetStyleChangeActions() const {
  return GetParagraphFormattingChangeActions(ParagraphFormattingChangeType::ParagraphStyle);
}

int32_t CharacterStyle::Copy(CustomDocumentModel* target) {
  CharacterStyleCollection& styles = GetStylesContainer(target).CharacterStyles();
  const int32_t existing = styles.GetStyleIndexByName(StyleName());
  if (existing >= 0) return existing;
  int32_t index = -1;
  InModelBatch(target, [&] {
    const auto chain = ChainOf(this);
    CharacterStyle* parentCopy = nullptr;
    for (size_t i = chain.size(); i-- > 0;) {
      CharacterStyle* source = chain[i];
      index = styles.GetStyleIndexByName(source->StyleName());
      if (index < 0) {
        auto copy = std::make_unique<CharacterStyle>(target, source->StyleName(), parentCopy);
        copy->SetBeingCopied(true);
        copy->CopyProperties(*source);
        CharacterProperties::ApplyPropertiesDiff(
            *copy->characterProperties_, copy->GetMergedWithDefaultCharacterProperties()->Info(),
            source->GetMergedWithDefaultCharacterProperties()->Info());
        copy->SetBeingCopied(false);
        index = styles.AddNewStyle(copy.release());
      }
      parentCopy = styles.GetItem(index);
    }
  });
  return index;
}

std::unique_ptr<IndexChangedHistoryItemCore>
CharacterStyle::CreateCharacterPropertiesChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(MainPart(), characterProperties_.get());
}

void CharacterStyle::OnCharacterPropertiesChanged() {
  BeginUpdate();
  EndUpdate();
  if (ParagraphStyle* linked = GetLinkedStyle())
    linked->GetCharacterProperties().CopyFrom(
        static_cast<const UndoableIndexBasedObject<CharacterFormattingBase>&>(
            *characterProperties_));
}

// Collections.

ParagraphStyleCollection::ParagraphStyleCollection(CustomDocumentModel* documentModel)
    : StyleCollectionBase(documentModel) {
  AddDefaultStyle();
}

std::unique_ptr<StyleBase> ParagraphStyleCollection::CreateDefaultStyle() {
  return std::make_unique<ParagraphStyle>(DocumentModel(), u"Normal");
}

namespace {
String Numbered(StringView pattern, int32_t level) {
  return core::Format(pattern, {core::IntToStr(level)});
}
}  // namespace

int32_t ParagraphStyleCollection::GetHeadingParagraphStyle(int32_t level) {
  CustomDocumentModel* model = DocumentModel();
  int32_t index = -1;
  InModelBatch(model, [&] {
    const String name = Numbered(u"Heading %d", level);
    index = GetStyleIndexByName(name);
    if (index < 0) {
      auto style = std::make_unique<ParagraphStyle>(model, name, GetDefaultItem());
      ParagraphProperties& p = style->GetParagraphProperties();
      p.SetOutlineLevel(level);
      p.SetSpacingAfter(0);
      p.SetSpacingBefore(model->GetUnitConverter()->PointsToModelUnits(level == 1 ? 24 : 10));
      static constexpr struct {
        int32_t size;
        bool bold, italic;
        AlphaColor color;
      } kLevels[9] = {
          {28, true, false, 0xFF365F91}, {26, true, false, 0xFF4F81BD},
          {0, true, false, 0xFF4F81BD},  {0, true, true, 0xFF4F81BD},
          {0, false, false, 0xFF243F60}, {0, false, true, 0xFF243F60},
          {0, false, true, 0xFF404040},  {20, false, false, 0xFF404040},
          {20, false, true, 0xFF404040},
      };
      if (level >= 1 && level <= 9) {
        const auto& v = kLevels[level - 1];
        CharacterProperties& c = style->GetCharacterProperties();
        if (v.size) c.SetDoubleFontSize(v.size);
        if (v.bold) c.SetFontBold(true);
        if (v.italic) c.SetFontItalic(true);
        c.SetForeColor(v.color);
      }
      style->SetNextParagraphStyle(GetDefaultItem());
      index = Add(style.release());
    }
    ParagraphStyle* paragraphStyle = GetItem(index);
    CharacterStyleCollection& characters = GetStylesContainer(model).CharacterStyles();
    const String charName = Numbered(u"Heading %d Char", level);
    int32_t charIndex = characters.GetStyleIndexByName(charName);
    if (charIndex < 0) {
      auto style = std::make_unique<CharacterStyle>(model, charName, characters.GetDefaultItem());
      style->SetHidden(true);
      charIndex = characters.Add(style.release());
    }
    CharacterStyle* characterStyle = characters.GetItem(charIndex);
    StyleLinkManager& links = GetStylesContainer(model).GetStyleLinkManager();
    if (!links.HasLinkedCharacterStyle(paragraphStyle) &&
        !links.HasLinkedParagraphStyle(characterStyle))
      links.CreateLink(paragraphStyle, characterStyle);
  });
  return index;
}

int32_t ParagraphStyleCollection::GetTocStyle(int32_t level) const {
  return GetStyleIndexByName(Numbered(u"TOC %d", level), true);
}

int32_t ParagraphStyleCollection::CreateTocStyle(int32_t level) {
  CustomDocumentModel* model = DocumentModel();
  int32_t index = -1;
  InModelBatch(model, [&] {
    auto style =
        std::make_unique<ParagraphStyle>(model, Numbered(u"TOC %d", level), GetDefaultItem());
    ParagraphStyle* s = style.get();
    index = Add(style.release());
    ParagraphProperties& p = s->GetParagraphProperties();
    p.SetOutlineLevel(0);
    p.SetSpacingAfter(model->GetUnitConverter()->PointsToModelUnits(5));
    p.SetLeftIndent((level - 1) * 221);
  });
  return index;
}

void ParagraphStyleCollection::RemoveStyleUsages(StyleBase* style) {
  StyleCollectionBase::RemoveStyleUsages(style);
  for (int32_t i = 0; i < Count(); ++i)
    if (GetItem(i)->NextParagraphStyle() == style) GetItem(i)->SetNextParagraphStyle(nullptr);
}

void ParagraphStyleCollection::RemoveStyleUsagesInPieceTable(CustomPieceTable* pieceTable,
                                                             StyleBase* style) {
  const int32_t styleIndex = IndexOf(style);
  ParagraphBaseCollection& paragraphs = pieceTable->Paragraphs();
  const int32_t count = paragraphs.Count();
  for (int32_t i = 0; i < count; ++i)
    if (auto* p = dynamic_cast<IStyledParagraph*>(paragraphs.GetItemBase(i)))
      if (p->ParagraphStyleIndex() == styleIndex) p->SetParagraphStyleIndex(GetDefaultItemIndex());
}

CharacterStyleCollection::CharacterStyleCollection(CustomDocumentModel* documentModel)
    : StyleCollectionBase(documentModel) {
  AddDefaultStyle();
  AppendStyle(CreateLineNumberStyle());
  AppendStyle(CreateHyperlinkStyle());
}

std::unique_ptr<StyleBase> CharacterStyleCollection::CreateDefaultStyle() {
  auto style = std::make_unique<CharacterStyle>(DocumentModel(), u"Default Paragraph Font");
  style->SetSemihidden(true);
  return style;
}

std::unique_ptr<CharacterStyle> CharacterStyleCollection::CreateLineNumberStyle() {
  auto style = std::make_unique<CharacterStyle>(DocumentModel(), u"Line Number", GetDefaultItem());
  style->SetSemihidden(true);
  return style;
}

std::unique_ptr<CharacterStyle> CharacterStyleCollection::CreateHyperlinkStyle() {
  auto style = std::make_unique<CharacterStyle>(DocumentModel(), u"Hyperlink");
  CharacterProperties& c = style->GetCharacterProperties();
  c.BeginInit();
  c.SetForeColor(0xFF0000FF);
  c.SetFontUnderlineType(RichTextUnderlineType::Single);
  c.EndInit();
  return style;
}

void CharacterStyleCollection::RemoveStyleUsagesInPieceTable(CustomPieceTable* pieceTable,
                                                             StyleBase* style) {
  const int32_t styleIndex = IndexOf(style);
  RunCollection& runs = pieceTable->Runs();
  const int32_t count = runs.Count();
  for (int32_t i = 0; i < count; ++i)
    if (auto* r = dynamic_cast<IStyledRun*>(runs.Items(i)))
      if (r->CharacterStyleIndex() == styleIndex) r->SetCharacterStyleIndex(GetDefaultItemIndex());
}

// Links.

void StyleLinkManager::CreateLink(ParagraphStyle* p, CharacterStyle* c) {
  if (HasLinkedCharacterStyle(p) || HasLinkedParagraphStyle(c)) return;
  if (p->Deleted() || c->Deleted())
    RaiseInvalidOperation(GetResString(sqeRichTextExceptionErrorLinkDeletedStyle));
  InModelBatch(documentModel_, [&] {
    DocumentHistory* history = documentModel_->History();
    history->BeginTransaction();
    try {
      c->GetCharacterProperties().CopyFrom(
          static_cast<const UndoableIndexBasedObject<CharacterFormattingBase>&>(
              p->GetCharacterProperties()));
      documentModel_->AddHistoryItem(std::make_unique<CreateStyleLinkHistoryItem>(this, p, c))
          ->Execute();
    } catch (...) {
      history->EndTransaction();
      throw;
    }
    history->EndTransaction();
  });
}

void StyleLinkManager::CreateLinkCore(ParagraphStyle* p, CharacterStyle* c) {
  if (CharacterStyle* old = GetLinkedCharacterStyle(p)) characterToParagraph_.erase(old);
  if (ParagraphStyle* old = GetLinkedParagraphStyle(c)) paragraphToCharacter_.erase(old);
  paragraphToCharacter_[p] = c;
  characterToParagraph_[c] = p;
}

void StyleLinkManager::DeleteLinkCore(ParagraphStyle* p, CharacterStyle* c) {
  paragraphToCharacter_.erase(p);
  characterToParagraph_.erase(c);
}

void StyleLinkManager::DeleteLink(CharacterStyle* c) {
  ParagraphStyle* p = GetLinkedParagraphStyle(c);
  if (!p) RaiseArgumentExceptionText(u"CharacterStyle", c ? c->StyleName() : String(u"nil"));
  DeleteLinkCore(p, c);
}

void StyleLinkManager::DeleteLink(ParagraphStyle* p) {
  CharacterStyle* c = GetLinkedCharacterStyle(p);
  if (!c) RaiseArgumentExceptionText(u"ParagraphStyle", p ? p->StyleName() : String(u"nil"));
  DeleteLinkCore(p, c);
}

ParagraphStyle* StyleLinkManager::GetLinkedParagraphStyle(const CharacterStyle* style) const {
  const auto it = characterToParagraph_.find(style);
  return it == characterToParagraph_.end() ? nullptr : it->second;
}

CharacterStyle* StyleLinkManager::GetLinkedCharacterStyle(const ParagraphStyle* style) const {
  const auto it = paragraphToCharacter_.find(style);
  return it == paragraphToCharacter_.end() ? nullptr : it->second;
}

// Style index history items.

IStyledParagraph& ChangeParagraphStyleIndexHistoryItem::Paragraph() const {
  auto* p =
      dynamic_cast<IStyledParagraph*>(PieceTable()->Paragraphs().GetItemBase(paragraphIndex_));
  if (!p) RaiseInternalError();
  return *p;
}

IStyledRun& ChangeCharacterStyleIndexHistoryItem::Run() const {
  auto* r = dynamic_cast<IStyledRun*>(PieceTable()->Runs().Items(runIndex_));
  if (!r) RaiseInternalError();
  return *r;
}

}  // namespace qv::wp
