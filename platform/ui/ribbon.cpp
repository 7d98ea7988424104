// Ribbons and backstage views, composed of panels, buttons and page stacks.
#include "platform/ui/ribbon.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QShortcut>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

#include "platform/ui/qt_bridge.h"
#include "platform/ui/suite_style.h"

namespace qv::platform::ui {

namespace {
// Composes a ribbon from a header row of buttons over a page stack, and a backstage view from a
// column of buttons beside one. A tab or sheet is a button and a page added together, so its index
// in the list is also its page's index in the stack; activating it switches the page and checks
// its button alone. Groups dock large controls and columns of small buttons on a tab's page.
// Adding, renaming, showing or hiding a tab rebuilds the Alt keys, as does showing the ribbon.
constexpr uint32_t kRibbonColor = 0xF3F3F3;
constexpr uint32_t kBackstageColor = 0x2B579A;
constexpr char kAccessKeyName[] = "qvRibbonAccessKey";
constexpr int kSmallButtonHeight = 22;
constexpr int kSmallButtonsPerColumn = 3;
constexpr int kGroupCaptionHeight = 18;

// Gives the ribbon its Alt keys anew when it is shown: the hosts change the captions of
// the application button and the tabs while it is hidden.
class RibbonShowFilter : public QObject {
 public:
  RibbonShowFilter(Ribbon* ribbon, QObject* parent) : QObject(parent), ribbon_(ribbon) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ribbon_->UpdateAccessKeys();
    return false;
  }

 private:
  Ribbon* ribbon_;
};

// The first letter or digit of `caption` that is not in `taken`; 0 for none.
char16_t FreeAccessKey(const String& caption, const std::vector<char16_t>& taken) {
  for (char16_t c : caption) {
    const QChar q = QChar(c).toUpper();
    // Spaces, punctuation and letters beyond ASCII are passed over; the rest compare in upper
    // case, as the keys are stored.
    if (!q.isLetterOrNumber() || q.unicode() > 0x7F) continue;
    if (std::find(taken.begin(), taken.end(), q.unicode()) == taken.end()) return q.unicode();
  }
  return 0;
}
}  // namespace

// ---- RibbonGroup ----

RibbonGroup::RibbonGroup(Container& tabPage, StringView caption) : caption_(caption) {
  SetStyleRole(panel_, StyleRole::RibbonGroup);
  panel_.SetParent(tabPage, Align::Left);
  panel_.SetPadding(4, 2, 6, 0);
  captionRow_.SetParent(panel_, Align::Bottom);
  captionRow_.SetHeight(kGroupCaptionHeight);
  SetStyleRole(caption_, StyleRole::RibbonGroupCaption);
  caption_.SetParent(captionRow_, Align::Client);
  caption_.SetAlignment(TextAlign::Center);
  content_.SetParent(panel_, Align::Client);
  content_.SetSpacing(2);
}

// Made on the first call, so a group whose launcher is not asked for shows none; later calls
// return the same button.
Button& RibbonGroup::Launcher() {
  if (!launcher_) {
    // A picture alone: the caption (the dialog's name) shows in the tooltip.
    launcher_ = std::make_unique<Button>();
    SetStyleRole(*launcher_, StyleRole::RibbonButton);
    launcher_->SetFlat(true);
    if (auto* tool = qobject_cast<QToolButton*>(NativeWidget(*launcher_)))
      tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
    launcher_->SetImageSize(12);
    launcher_->SetIconName(u"view-more-horizontal");
    launcher_->SetParent(captionRow_, Align::Right);
    launcher_->SetWidth(kGroupCaptionHeight);
  }
  return *launcher_;
}

void RibbonGroup::Add(Widget& control) {
  // A button is restyled as a large one, picture above caption; other controls are only docked.
  if (auto* button = dynamic_cast<Button*>(&control)) {
    SetStyleRole(*button, StyleRole::RibbonButton);
    button->SetFlat(true);
    button->SetImageAbove(true);
    buttons_.push_back(button);
  }
  control.SetParent(content_, Align::Left);
  // Ends the current column, so a small button added next starts a new one after this control.
  inColumn_ = 0;
}

void RibbonGroup::AddSmall(Button& button, bool pictureOnly) {
  // A column opens for the first small button and when the last one is full: seven buttons in a
  // row make columns of 3, 3 and 1.
  if (inColumn_ == 0 || inColumn_ == kSmallButtonsPerColumn) {
    columns_.push_back(std::make_unique<Container>());
    columns_.back()->SetParent(content_, Align::Left);
    inColumn_ = 0;
  }
  SetStyleRole(button, StyleRole::RibbonButton);
  button.SetFlat(true);
  button.SetImageAbove(false);
  button.SetParent(*columns_.back(), Align::Top);
  button.SetHeight(kSmallButtonHeight);
  if (pictureOnly) {
    if (auto* tool = qobject_cast<QToolButton*>(NativeWidget(button)))
      tool->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button.SetWidth(kSmallButtonHeight + 4);
  }
  buttons_.push_back(&button);
  ++inColumn_;
}

// ---- RibbonTab ----

namespace {
// A tab's caption on its button: an ampersand ("Header & Footer Tools") shows as itself.
String TabButtonText(StringView caption) {
  String text;
  for (char16_t c : caption) {
    text += c;
    // Qt reads a single ampersand as the mark of a mnemonic and a double one as the character.
    if (c == u'&') text += c;
  }
  return text;
}

// The active tab's caption is drawn bold (the suite's style sheet): its button is as wide as
// the bold caption with the sheet's padding of 12 pixels a side, whichever tab is active.
void FitTabButtonToBoldCaption(Button& button, StringView caption) {
  QWidget* w = NativeWidget(button);
  if (!w) return;
  QFont bold = w->font();
  bold.setBold(true);
  // A caption 50 pixels wide in bold gives 50 + 24 + 4 = 78. It is measured with its ampersands
  // single, as it appears.
  w->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(ToQString(caption)) + 2 * 12 + 4);
}
}  // namespace

// The button joins the header and the page joins the stack in one step, which keeps tab and page
// indexes equal.
RibbonTab::RibbonTab(Container& header, PageControl& pages, StringView caption)
    : caption_(caption), button_(TabButtonText(caption)) {
  button_.SetHint(caption);
  FitTabButtonToBoldCaption(button_, caption);
  SetStyleRole(button_, StyleRole::RibbonTab);
  button_.SetParent(header, Align::Left);
  button_.SetFlat(true);
  button_.SetCheckable(true);
  page_.SetPadding(2);
  page_.SetSpacing(3);
  pages.AddPage(page_);
}

void RibbonTab::SetCaption(StringView caption) {
  caption_ = String(caption);
  button_.SetCaption(TabButtonText(caption));
  button_.SetHint(caption);
  FitTabButtonToBoldCaption(button_, caption);
  // Lets the ribbon choose the Alt keys anew from the new caption; the callback is unset until
  // AddTab has stored the tab.
  if (onCaptionChanged_) onCaptionChanged_();
}

RibbonGroup& RibbonTab::AddGroup(StringView caption) {
  // Held by pointer, so references returned earlier stay valid as the list grows.
  groups_.push_back(std::make_unique<RibbonGroup>(page_, caption));
  return *groups_.back();
}

// ---- Ribbon ----

Ribbon::Ribbon() : applicationButton_(u"File") {
  SetColor(kRibbonColor);
  if (QWidget* w = NativeWidget(*this)) {
    // A window narrower than the active tab's groups cuts them off rather than growing.
    w->setMinimumWidth(1);
    w->setProperty(kShortcutScopeProperty, true);
    w->installEventFilter(new RibbonShowFilter(this, w));
  }
  SetStyleRole(header_, StyleRole::RibbonHeader);
  header_.SetParent(*this, Align::Top);
  header_.SetHeight(28);
  header_.SetSpacing(2);
  SetStyleRole(applicationButton_, StyleRole::RibbonApplicationButton);
  applicationButton_.SetParent(header_, Align::Left);
  applicationButton_.SetWidth(64);
  pages_.SetParent(*this, Align::Top);
  pages_.SetHeight(100);
}

Ribbon::~Ribbon() {
  // The tabs' pages leave the page stack before it goes.
  tabs_.clear();
}

RibbonTab& Ribbon::AddTab(StringView caption) {
  tabs_.push_back(std::make_unique<RibbonTab>(header_, pages_, caption));
  const int index = static_cast<int>(tabs_.size()) - 1;
  // The captured index stays right because tabs are only appended; hiding one keeps its place.
  tabs_.back()->TabButton().OnClick = [this, index] { SetActiveTab(index); };
  tabs_.back()->onCaptionChanged_ = [this] { UpdateAccessKeys(); };
  if (index == 0) SetActiveTab(0);
  UpdateAccessKeys();
  return *tabs_.back();
}

char16_t Ribbon::AccessKey(int tab) const {
  // The application button is -1 in slot 0, and tab 0 is in slot 1.
  const size_t at = static_cast<size_t>(tab + 1);
  return tab >= -1 && at < accessKeys_.size() ? accessKeys_[at] : 0;
}

void Ribbon::UpdateAccessKeys() {
  QWidget* w = NativeWidget(*this);
  if (!w) return;
  // Shortcuts left from the last round would make the same keys ambiguous, and Qt then does not
  // send `activated`. The name limits the search to those made here.
  for (QShortcut* old : w->findChildren<QShortcut*>(QLatin1String(kAccessKeyName))) delete old;
  accessKeys_.clear();
  auto bind = [&](Button& button, std::function<void()> run, bool shown = true) {
    // The keys given so far are the taken ones, so earlier buttons win: after "File" takes F,
    // "Home" gets H and "Format" gets O. A hidden tab stores 0, which keeps the slots in step with
    // the tabs.
    const char16_t key = shown ? FreeAccessKey(button.Caption(), accessKeys_) : 0;
    accessKeys_.push_back(key);
    if (key == 0) {
      button.SetShortcut({}, false);
      return;
    }
    const String keys = u"Alt+" + String(1, key);
    button.SetShortcut(keys, false);  // shown in the tooltip; the ribbon answers it
    auto* shortcut = new QShortcut(QKeySequence(ToQString(keys)), w);
    shortcut->setObjectName(QLatin1String(kAccessKeyName));
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, w, std::move(run));
  };
  bind(applicationButton_, [this] { applicationButton_.Click(); });
  for (size_t i = 0; i < tabs_.size(); ++i) {
    Button& button = tabs_[i]->TabButton();
    bind(
        button,
        [this, i, &button] {
          SetActiveTab(static_cast<int>(i));
          button.SetFocus();
        },
        tabs_[i]->visible_);
  }
}

bool Ribbon::TabVisible(int index) const {
  // Tells the tab's flag, not whether it is on screen. An index out of range gives false, which is
  // the range check SetActiveTab relies on.
  return index >= 0 && index < static_cast<int>(tabs_.size()) && tabs_[index]->visible_;
}

void Ribbon::SetTabVisible(int index, bool visible) {
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
  RibbonTab& tab = *tabs_[index];
  if (tab.visible_ == visible) return;
  tab.visible_ = visible;
  tab.button_.SetVisible(visible);
  // The flag is already cleared, so the search cannot pick this tab again: hiding active tab 0 of
  // three visible ones activates 1. With no visible tab left, the active page stays as it was.
  if (!visible && ActiveTab() == index) {
    for (size_t i = 0; i < tabs_.size(); ++i)
      if (tabs_[i]->visible_) {
        SetActiveTab(static_cast<int>(i));
        break;
      }
  }
  UpdateAccessKeys();
}

void Ribbon::SetActiveTab(int index) {
  if (!TabVisible(index)) return;
  const bool changed = index != pages_.ActivePageIndex();
  pages_.SetActivePageIndex(index);
  // Runs even for the tab already active, as a click toggles a checkable button and could leave it
  // unchecked.
  for (size_t i = 0; i < tabs_.size(); ++i)
    tabs_[i]->TabButton().SetChecked(static_cast<int>(i) == index);
  if (changed && OnActiveTabChanged) OnActiveTabChanged();
}

void Ribbon::SetShowTabGroups(bool show) {
  showTabGroups_ = show;
  pages_.SetVisible(show);
}

// ---- BackstageView ----

BackstageView::BackstageView() : back_(u"<") {
  column_.SetParent(*this, Align::Left);
  column_.SetWidth(170);
  column_.SetColor(kBackstageColor);
  column_.SetPadding(4);
  column_.SetSpacing(4);
  SetStyleRole(back_, StyleRole::BackstageButton);
  back_.SetParent(column_, Align::Top);
  back_.SetFlat(true);
  back_.OnClick = [this] {
    // A copy, so the handler may replace OnBack while it runs.
    if (auto handler = OnBack) handler();
  };
  pages_.SetParent(*this, Align::Client);
}

BackstageView::~BackstageView() {
  // As in the ribbon, the pages go before the stack that shows them.
  sheets_.clear();
}

Container& BackstageView::AddSheet(StringView caption) {
  // Entries are held by pointer, so the returned page keeps its address when more sheets are
  // added.
  sheets_.push_back(std::make_unique<SheetEntry>());
  SheetEntry& e = *sheets_.back();
  e.button.SetCaption(caption);
  SetStyleRole(e.button, StyleRole::BackstageButton);
  e.button.SetParent(column_, Align::Top);
  e.button.SetFlat(true);
  e.button.SetCheckable(true);
  e.page.SetPadding(12);
  pages_.AddPage(e.page);
  const int index = static_cast<int>(sheets_.size()) - 1;
  e.button.OnClick = [this, index] { SetActiveSheetIndex(index); };
  if (index == 0) SetActiveSheetIndex(0);
  return e.page;
}

void BackstageView::SetSheetCaption(size_t index, StringView caption) {
  // at() throws for an index out of range, where SetActiveSheetIndex ignores it.
  sheets_.at(index)->button.SetCaption(caption);
}

void BackstageView::SetActiveSheetIndex(int index) {
  if (index < 0 || index >= static_cast<int>(sheets_.size())) return;
  pages_.SetActivePageIndex(index);
  // Leaves one button checked, also after a click on the active sheet has toggled it.
  for (size_t i = 0; i < sheets_.size(); ++i)
    sheets_[i]->button.SetChecked(static_cast<int>(i) == index);
}

}  // namespace qv::platform::ui
