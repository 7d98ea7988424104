// The main window: creation, title bar, show sequence, resizing and the close query.
#include "shell/office_form.h"

#include <random>

#include "core/exception.h"
#include "platform/threading/ui_thread.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/paths.h"
#include "shell/base_settings.h"
#include "shell/connector_factories.h"
#include "shell/data_root.h"
#include "shell/file_explorer.h"
#include "shell/main_window_rules.h"
#include "shell/shell_resources.h"

namespace qv::shell {

using platform::ui::Align;
using platform::ui::WindowState;

namespace {
constexpr int32_t kTitleBarColor = 0xdee3ea;
constexpr int kTitleBarHeight = 38;

int RandomBelowTen() {
  static std::mt19937 gen{std::random_device{}()};
  return static_cast<int>(std::uniform_int_distribution<int>(0, 9)(gen));
}
}  // namespace

std::span<const uint8_t> OfficeLanguageTable() {
  return FindShellResource("OFFICE_LANG_XML");
}

FormQVOffice::FormQVOffice(const ConnectorFactories& apps, std::vector<String> arguments)
    : apps_(apps), arguments_(std::move(arguments)) {
  SetCaption(u"QV OFFICE");
  OnShow = [this] { FormShow(); };
  OnResize = [this] { FormResize(); };
  OnCloseQuery = [this] { return FormCloseQuery(); };
  OnHitTest = [this](int x, int y) {
    return HitTestBorder(x, y, Width(), Height(), ResizeBorderZone(96),
                         State() == WindowState::Maximized);
  };
  FormCreate();
}

FormQVOffice::~FormQVOffice() {
  platform::threading::RemoveUiThreadWork(this);
  // The explorer and the documents go before the controls that hold them.
  FFileExplorerForm.reset();
  FDesigner.reset();
}

void FormQVOffice::FormCreate() {
  SetSize(
      InitialWidth(platform::ui::PrimaryScreenRect().Width, kLargestInitialWidth, RandomBelowTen()),
      InitialHeight(platform::ui::PrimaryWorkArea().Height, kLargestInitialHeight,
                    RandomBelowTen()));
  SetBorderless(true);
  CenterOnScreen();

  Images.AddGlyph(0x3c4a5c, u"H");
  const struct {
    uint32_t rgb;
    const char16_t* letters;
  } glyphs[] = {{0x2b579a, u"D"},  {0x217346, u"S"},  {0xc4302b, u"P"}, {0x5c6b7a, u"Sc"},
                {0xd87b0f, u"C"},  {0x7b3fa0, u"Pr"}, {0x0f8a8a, u"W"}, {0x3a6ea5, u"ZV"},
                {0x8a5a2b, u"RV"}, {0xa0522d, u"RD"}};
  for (const auto& g : glyphs) Images.AddGlyph(g.rgb, g.letters);
  TitleButtonImages.AddSymbol(platform::ui::ImageList::Symbol::Minimize);
  TitleButtonImages.AddSymbol(platform::ui::ImageList::Symbol::Restore);
  TitleButtonImages.AddSymbol(platform::ui::ImageList::Symbol::Maximize);
  TitleButtonImages.AddSymbol(platform::ui::ImageList::Symbol::Close);

  JvPanelMain.SetParent(*this, Align::Client);
  JvPanelMain.SetBorder(true);
  CreateTitleBar();
  PageControl.SetParent(JvPanelMain, Align::Client);
  PageControl.AddPage(TabSheetHome);
  CreateHomePage();

  ChromeTabs.SetActiveTabIndex(0);
  PageControl.SetActivePageIndex(0);
  PageControlFiles.SetActivePageIndex(0);
  InitOfficeDesigner();
  CreateMenus();
  if (!arguments_.empty()) {
    FDoOpenFileFromParam = true;
    FDesigner->SetFileName(arguments_.front());
  } else {
    FDoOpenFileFromParam = false;
  }
  LayoutToolbar();
  PanelSettings.Hide();
}

void FormQVOffice::CreateTitleBar() {
  PanelTitleBar.SetParent(JvPanelMain, Align::Top);
  PanelTitleBar.SetHeight(kTitleBarHeight);
  PanelTitleBar.SetColor(kTitleBarColor);
  PanelTitleBar.SetPadding(6, 0, 0, 0);
  PanelTitleBar.OnMouseDown = [this](platform::ui::MouseButton button, int, int) {
    if (button == platform::ui::MouseButton::Left) DragWindow();
  };
  PanelTitleBar.OnDblClick = [this] { RestoreButtonClick(); };

  LabelTitle.SetParent(PanelTitleBar, Align::Left);
  LabelTitle.SetBold(true);
  LabelTitle.SetWidth(92);
  LabelTitle.SetTextColor(0x3c4a5c);
  int image = 0;
  for (platform::ui::Button* b : {&ButtonFormMin, &ButtonFormRestore, &qcButtonClose}) {
    b->SetFlat(true);
    b->SetFocusable(false);  // pressed by the mouse only: keys belong to the documents
    b->SetWidth(46);
    b->SetImage(&TitleButtonImages, image == 2 ? 3 : image);
    ++image;
  }
  qcButtonClose.SetParent(PanelTitleBar, Align::Right);
  ButtonFormRestore.SetParent(PanelTitleBar, Align::Right);
  ButtonFormMin.SetParent(PanelTitleBar, Align::Right);
  ButtonFormRestore.SetImage(&TitleButtonImages, 2);
  ButtonFormMin.OnClick = [this] { SetState(WindowState::Minimized); };
  ButtonFormRestore.OnClick = [this] { RestoreButtonClick(); };
  qcButtonClose.OnClick = [this] { Close(); };

  ChromeTabs.SetParent(PanelTitleBar, Align::Client);
  ChromeTabs.SetImages(&Images);
  platform::ui::TabStripTab& home = ChromeTabs.Add();
  home.SetImageIndex(0);
  home.SetHideCloseButton(true);
  home.SetCaption(u"Home");
  ChromeTabs.OnActiveTabChanged = [this](int index) {
    if (FDesigner) Helper().ActiveTabChanged(index);
  };
  ChromeTabs.OnButtonCloseTabClick = [this](int index, bool& close) {
    if (FDesigner) Helper().CloseTabClick(index, close);
  };
  ChromeTabs.OnStartTabDrag = [this](int index, bool& allow) {
    if (FDesigner) Helper().StartTabDrag(index, allow);
  };
  ChromeTabs.OnEndTabDrag = [this](int index) {
    if (FDesigner) Helper().EndTabDrag(index);
  };
  ChromeTabs.OnButtonAddClick = [this] { PopupMenuNew.PopupAtCursor(); };
  // The keys of tabbed windows: Ctrl+W and Ctrl+F4 close the document shown (as its close
  // button does), Ctrl+Tab and Ctrl+Shift+Tab go to the next and the previous tab.
  for (const char16_t* keys : {u"Ctrl+W", u"Ctrl+F4"})
    AddShortcut(keys, [this] {
      const int index = ChromeTabs.ActiveTabIndex();
      if (index > 0) ChromeTabs.UserClickClose(index);
    });
  const auto step = [this](int by) {
    const int n = ChromeTabs.Count();
    if (n > 1) ChromeTabs.SetActiveTabIndex(((ChromeTabs.ActiveTabIndex() + by) % n + n) % n);
  };
  AddShortcut(u"Ctrl+Tab", [step] { step(1); });
  for (const char16_t* keys : {u"Ctrl+Shift+Tab", u"Ctrl+Shift+Backtab"})
    AddShortcut(keys, [step] { step(-1); });
}

void FormQVOffice::InitOfficeDesigner() {
  const String base = ShellDataBase();
  FDesigner = std::make_unique<OfficeFormDesigner>(this);
  FDesigner->SetRootPath(platform::ui::ProgramFolder());
  FDesigner->SetLocalAppDataRootPath(base + u"/" + u"version " + core::IntToStr(kDataVersion));
  OfficeFormDesignerHelper& helper = FDesigner->Helper();
  helper.ChromeTabs = &ChromeTabs;
  helper.PageControl = &PageControl;
  helper.OnHomeTabActivated = [this] { RefreshFileList(); };
  helper.SetFactories(&apps_);
  helper.InitApps();
  // The data of the previous version is taken over once; a failure leaves the program
  // with whatever the data root holds.
  PrepareDataRoot(base);
}

void FormQVOffice::LoadShellSettings() {
  // The settings file is read leniently (core::IniFile); what cannot be read keeps its
  // default, and nothing here stops the window from coming up.
  try {
    FDesigner->LoadSettings();
  } catch (const std::exception&) {
    FDesigner->Settings().LanguageCode = u"eng";
  }
}

void FormQVOffice::SaveShellSettings() {
  FDesigner->SaveSettings();
}

void FormQVOffice::FormShow() {
  LoadShellSettings();
  ApplyLanguage();
  FDesigner->SetModified(false);
  EnableAppActions();
  if (EmbeddedIn()) {
    // Embedded by an outside host: the host's window owns these.
    ButtonFormMin.Hide();
    ButtonFormRestore.Hide();
    qcButtonClose.Hide();
  }
  if (FDoOpenFileFromParam) {
    // The files open once the window is up, so that what they ask or say (a password, a
    // damaged file) comes over it.
    platform::threading::PostToUiThread(this, [this] {
      if (!FDoOpenFileFromParam) return;
      FDoOpenFileFromParam = false;
      // Every file named on the command line gets a tab of its own, in the order given.
      OpenFileFromHome(FDesigner->FileName());
      for (size_t i = 1; i < arguments_.size(); ++i) OpenFileFromHome(arguments_[i]);
      FDesigner->SetModified(false);
    });
  }
}

void FormQVOffice::DragWindow() {
  StartSystemMove();
}

void FormQVOffice::FitToWorkAreaIfMaximized() {
  FitToWorkArea();
}

void FormQVOffice::RestoreButtonClick() {
  if (State() == WindowState::Maximized) {
    SetState(WindowState::Normal);
  } else {
    SetState(WindowState::Maximized);
    FitToWorkAreaIfMaximized();
  }
}

void FormQVOffice::FormResize() {
  const bool maximized = State() == WindowState::Maximized;
  ButtonFormRestore.SetImage(&TitleButtonImages, maximized ? 1 : 2);
  JvPanelMain.SetBorder(!maximized);
  FitToWorkAreaIfMaximized();
  LayoutToolbar();
}

void FormQVOffice::LayoutToolbar() {
  // The aligned panels follow the window by themselves; the logo panel spans the
  // toolbar's width as a Top panel of the same parent.
  PanelLogo.SetAlign(Align::Top);
  PanelToolbar.SetAlign(Align::Top);
}

bool FormQVOffice::FormCloseQuery() {
  return !FDesigner || Helper().CloseAllTabs();
}

}  // namespace qv::shell
