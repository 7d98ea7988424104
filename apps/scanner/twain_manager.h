// The TWAIN acquisition session of the scanner: the application identity, the sources
// the data source manager lists, and the manager that loads the manager, pumps its
// messages while a source is enabled, fetches each image by native transfer and hands it
// over as a bitmap, then rebuilds itself so the next scan starts clean.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "core/strings.h"
#include "platform/scan/twain.h"
#include "platform/ui/message_window.h"

namespace qv::platform::imaging {
class Bitmap;
}
namespace qv::platform::scan {
struct DsmLibrary;
}
namespace qv::platform::ui {
class Timer;
}

namespace qv::apps::scanner {

using core::String;
using core::StringView;
namespace scan = platform::scan;

enum class TwainTransferMode { ttmFile, ttmNative, ttmMemory };
enum class CapabilityRet {
  crSuccess,
  crUnsupported,
  crBadOperation,
  crDependencyError,
  crLowMemory,
  crInvalidState,
  crInvalidContainer
};
enum class RetrieveCap { rcGet, rcGetCurrent, rcGetDefault, rcReset };
enum class TwainUnit { tuInches, tuCentimeters, tuPicas, tuPoints, tuTwips, tuPixels, tuUnknown };
enum class TwainPixelFlavor { tpfChocolate, tpfVanilla, tpfUnknown };
enum class TwainOrientation { torPortrait, torLandscape };
enum class TwainPaperSize { tpsA4, tpsA5, tpsB4, tpsB5, tpsB6, tpsUSLetter, tpsUSLegal };
enum class TwainAutoSize { tasNone, tasAuto, tasCurrent };
enum class TwainPixelType {
  tbdBw,
  tbdGray,
  tbdRgb,
  tbdPalette,
  tbdCmy,
  tbdCmyk,
  tbdYuv,
  tbdYuvk,
  tbdCieXYZ,
  tbdUnknown,
  tbdUnknown1,
  tbdUnknown2,
  tbdBgr
};
enum class TwainFormat {
  tfTIFF,
  tfPict,
  tfBMP,
  tfXBM,
  tfJPEG,
  tfFPX,
  tfTIFFMulti,
  tfPNG,
  tfSPIFF,
  tfEXIF,
  tfUnknown
};
enum class TwainGroup { tgControl, tgImage, tgAudio };
using TwainGroups = std::set<TwainGroup>;

// Values travel as texts: integers in decimal, FIX32 as Whole + Frac / 65536 with a
// point, strings as themselves.
using GetCapabilityList = std::vector<String>;
using SetCapabilityList = std::vector<String>;

class CustomTwainManager;

// One TW_IDENTITY record (the Structure) with typed access to its fields.
class TwainIdentity {
 public:
  // All bytes zero, then the application defaults: user locale, country 1, version 1.0
  // "Application name", protocol 1.9, control and image groups, "Application
  // manufacturer", "App product family", "App product name".
  TwainIdentity();
  virtual ~TwainIdentity() = default;

  scan::TW_IDENTITY& Structure() { return structure_; }
  const scan::TW_IDENTITY& Structure() const { return structure_; }
  // Copies the whole record from another identity.
  void Assign(const TwainIdentity& source) { structure_ = source.structure_; }

  // The texts are UTF-8 of at most 32 bytes in their fields; setting clears the field
  // first and never splits a character.
  String VersionInfo() const;
  void SetVersionInfo(StringView text);
  String Manufacturer() const;
  void SetManufacturer(StringView text);
  String ProductFamily() const;
  void SetProductFamily(StringView text);
  String ProductName() const;
  void SetProductName(StringView text);
  uint16_t MajorVersion() const { return structure_.Version.MajorNum; }
  void SetMajorVersion(uint16_t v) { structure_.Version.MajorNum = v; }
  uint16_t MinorVersion() const { return structure_.Version.MinorNum; }
  void SetMinorVersion(uint16_t v) { structure_.Version.MinorNum = v; }
  uint16_t CountryCode() const { return structure_.Version.Country; }
  void SetCountryCode(uint16_t v) { structure_.Version.Country = v; }
  // A signed language number; a negative one is stored as 0xFFFF, the user's locale.
  int8_t Language() const;
  void SetLanguage(int8_t language);
  // Writing always includes the control group.
  TwainGroups Groups() const;
  void SetGroups(const TwainGroups& groups);

 private:
  scan::TW_IDENTITY structure_;
};

// One data source as the manager listed it.
class TwainSource : public TwainIdentity {
 public:
  explicit TwainSource(CustomTwainManager* owner);
  // Closes the source when it is open.
  ~TwainSource() override;

  int Index() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  TwainTransferMode TransferMode() const { return transferMode_; }
  void SetTransferMode(TwainTransferMode mode) { transferMode_ = mode; }
  bool ShowUI() const { return showUI_; }
  void SetShowUI(bool show) { showUI_ = show; }
  bool Modal() const { return modal_; }
  void SetModal(bool modal) { modal_ = modal; }
  CustomTwainManager* Owner() const { return owner_; }
  scan::TW_IDENTITY& SourceIdentity() { return Structure(); }

  bool Loaded() const { return loaded_; }
  void SetLoaded(bool loaded);
  bool LoadSource();
  bool UnloadSource();
  bool Enabled() const { return enabled_; }
  // Uses the source's own ShowUI and Modal.
  void SetEnabled(bool enabled);
  bool EnableSource(bool showUI, bool modal);
  bool DisableSource();

  // Offers a window message to the source; true when it was the source's. May rebuild
  // the whole session, which destroys this object: the caller touches it no more.
  bool ProcessMessage(const platform::ui::WindowMessage& message);
  // The condition code of the last failure; 0 unless loaded.
  uint16_t GetReturnStatus();
  // Transfers pending while enabled; 32767 when it cannot be asked.
  int PendingXfers();

  // Generic container access.
  CapabilityRet GetCapabilityRec(uint16_t capability, scan::TW_HANDLE& handle, RetrieveCap mode,
                                 uint16_t& container);
  CapabilityRet GetOneValue(uint16_t capability, uint16_t& itemType, String& value,
                            RetrieveCap mode = RetrieveCap::rcGet, scan::TW_HANDLE memHandle = {});
  CapabilityRet GetRangeValue(uint16_t capability, uint16_t& itemType, String& min, String& max,
                              String& step, String& def, String& current,
                              scan::TW_HANDLE memHandle = {});
  CapabilityRet GetEnumerationValue(uint16_t capability, uint16_t& itemType,
                                    GetCapabilityList& list, int& current, int& def,
                                    RetrieveCap mode = RetrieveCap::rcGet,
                                    scan::TW_HANDLE memHandle = {});
  CapabilityRet GetArrayValue(uint16_t capability, uint16_t& itemType, GetCapabilityList& list,
                              scan::TW_HANDLE memHandle = {});
  CapabilityRet SetOneValue(uint16_t capability, uint16_t itemType, const void* value);
  CapabilityRet SetRangeValue(uint16_t capability, uint16_t itemType, int32_t min, int32_t max,
                              int32_t step, int32_t current);
  CapabilityRet SetEnumerationValue(uint16_t capability, uint16_t itemType, int32_t currentIndex,
                                    const SetCapabilityList& list);
  CapabilityRet SetArrayValue(uint16_t capability, uint16_t itemType,
                              const SetCapabilityList& list);

  // Typed capabilities.
  CapabilityRet SetCapXferCount(int16_t count);
  CapabilityRet GetCapXferCount(int16_t& count, RetrieveCap mode = RetrieveCap::rcGetCurrent);
  CapabilityRet SetICapUnits(TwainUnit unit);
  CapabilityRet GetICapUnits(TwainUnit& current, std::set<TwainUnit>& supported,
                             RetrieveCap mode = RetrieveCap::rcGet);
  CapabilityRet SetIPixelType(TwainPixelType type);
  CapabilityRet GetIPixelType(TwainPixelType& current, std::set<TwainPixelType>& supported,
                              RetrieveCap mode = RetrieveCap::rcGet);
  CapabilityRet SetIPixelFlavor(TwainPixelFlavor flavor);
  CapabilityRet GetIPixelFlavor(TwainPixelFlavor& current, std::set<TwainPixelFlavor>& supported,
                                RetrieveCap mode = RetrieveCap::rcGet);
  CapabilityRet SetIBitDepth(uint16_t depth);
  CapabilityRet GetIBitDepth(uint16_t& current, std::vector<uint16_t>& list,
                             RetrieveCap mode = RetrieveCap::rcGet);
  CapabilityRet SetIXResolution(double dpi);
  CapabilityRet SetIYResolution(double dpi);
  CapabilityRet GetIXResolution(double& current, std::vector<double>& list,
                                RetrieveCap mode = RetrieveCap::rcGet);
  CapabilityRet GetIYResolution(double& current, std::vector<double>& list,
                                RetrieveCap mode = RetrieveCap::rcGet);
  CapabilityRet GetIPhysicalWidth(double& value, RetrieveCap mode = RetrieveCap::rcGetCurrent);
  CapabilityRet GetIPhysicalHeight(double& value, RetrieveCap mode = RetrieveCap::rcGetCurrent);
  CapabilityRet GetUIControllable(bool& value);
  CapabilityRet GetFeederLoaded(bool& value);
  CapabilityRet GetFeederEnabled(bool& value);
  CapabilityRet SetFeederEnabled(uint16_t value);
  CapabilityRet GetAutofeed(bool& value);
  CapabilityRet SetAutoFeed(uint16_t value);
  CapabilityRet SetAutoBorderDetection(bool value);
  CapabilityRet SetAutoDeskew(bool value);
  CapabilityRet SetAutoRotate(bool value);
  CapabilityRet SetAutoSize(TwainAutoSize value);
  CapabilityRet SetOrientation(TwainOrientation value);
  CapabilityRet SetPaperSize(TwainPaperSize value);
  CapabilityRet SetUndefinedImageSize(bool value);
  CapabilityRet SetIndicators(bool value);
  CapabilityRet SetImagelayoutFrame(double left, double top, double right, double bottom);

 private:
  friend class CustomTwainManager;
  uint16_t Call(uint32_t dg, uint16_t dat, uint16_t msg, void* data);
  CapabilityRet ResultOfFailure();
  CapabilityRet SetContainer(uint16_t capability, uint16_t conType, scan::TW_HANDLE handle);
  CapabilityRet SetBool(uint16_t capability, bool value);
  CapabilityRet SetUint16(uint16_t capability, uint16_t value);
  CapabilityRet GetBool(uint16_t capability, bool& value);
  CapabilityRet GetResolution(uint16_t capability, double& current, std::vector<double>& list,
                              RetrieveCap mode);
  // Runs the native transfer loop after MSG_XFERREADY.
  void TransferImages();
  // Turns the packed DIB of a native transfer into a bitmap and hands it over.
  void DeliverNativeImage(scan::TW_HANDLE handle, bool& canceled);

  int index_ = 0;
  TwainTransferMode transferMode_ = TwainTransferMode::ttmNative;
  bool showUI_ = true;
  bool modal_ = true;
  bool enabled_ = false;
  bool loaded_ = false;
  CustomTwainManager* owner_;
};

// Event shapes (the TOn... types of the session); the sender is the manager.
using TwainSourceNotify = std::function<void(CustomTwainManager& sender, int index)>;
using TwainTransferComplete =
    std::function<void(CustomTwainManager& sender, int index, bool canceled)>;
using TwainError = std::function<void(CustomTwainManager& sender, int index, uint16_t errorCode,
                                      uint16_t additional)>;
using TwainSourceFileTransfer =
    std::function<void(CustomTwainManager& sender, int index, scan::TW_STR255& fileName,
                       TwainFormat format, bool& cancel)>;
using TwainAcquire = std::function<void(CustomTwainManager& sender, int index,
                                        const platform::imaging::Bitmap& image, bool& cancel)>;
using TwainAcquireProgress =
    std::function<void(CustomTwainManager& sender, int index,
                       const platform::imaging::Bitmap& image, int32_t current, int32_t total)>;

// The session: owns the application identity and the listed sources. The window-bound
// parts (message timer and hook, parent window, select-source dialog, image event) are
// the derived class's.
class CustomTwainManager {
 public:
  virtual ~CustomTwainManager();
  CustomTwainManager(const CustomTwainManager&) = delete;
  CustomTwainManager& operator=(const CustomTwainManager&) = delete;

  TwainSourceNotify OnSourceDisable;
  TwainSourceNotify OnAcquireCancel;
  TwainSourceNotify OnSourceSetupFileXfer;
  TwainSourceFileTransfer OnSourceFileTransfer;
  TwainError OnAcquireError;
  TwainTransferComplete OnTransferComplete;

  bool LoadLibrary();
  bool UnloadLibrary();
  bool LibraryLoaded() const { return libraryLoaded_; }
  void SetLibraryLoaded(bool loaded);
  bool LoadSourceManager();
  bool UnloadSourceManager(bool forced);
  bool SourceManagerLoaded() const { return sourceManagerLoaded_; }
  // Opens or closes the manager, only while the library is loaded.
  void SetSourceManagerLoaded(bool loaded);

  bool EnumerateDevices();
  void ClearDeviceList();
  int SourceCount();
  // 0 to count-1, or -1 for the manager's default source; null otherwise.
  TwainSource* Source(int index);
  int SelectedSourceIndex() const { return selectedSourceIndex_; }
  void SetSelectedSourceIndex(int index) { selectedSourceIndex_ = index; }
  TwainSource* SelectedSource();
  int SelectSource();

  TwainIdentity& Info() { return *info_; }
  void SetInfo(const TwainIdentity& info) { info_->Assign(info); }
  scan::TW_IDENTITY* AppIdentity() { return appInfo_; }

  int SourcesLoaded() const { return sourcesLoaded_; }
  bool HasEnumerated() const { return hasEnumerated_; }
  TwainTransferMode TransferMode() const { return transferMode_; }
  void SetTransferMode(TwainTransferMode mode) { transferMode_ = mode; }
  bool IsConsoleApplication() const { return isConsoleApplication_; }
  platform::ui::WindowHandle VirtualWindow() const { return virtualWindow_; }

 protected:
  // SelectedSourceIndex := -1; the derived constructor then runs DoCreate.
  CustomTwainManager();
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void EnableMessageTimer() = 0;
  virtual void DisableMessageTimer() = 0;
  virtual int ShowSelectSourceDialog() = 0;
  virtual platform::ui::WindowHandle GetParentWindow() = 0;
  virtual void DoTwainAcquire(int index, bool& canceled,
                              const platform::imaging::Bitmap& image) = 0;
  virtual void DoAcquireProgress(int index, const platform::imaging::Bitmap& image, int32_t current,
                                 int32_t total) = 0;

  // Closes and reopens library and manager after a transfer or a close request.
  void RebuildSession();
  const std::vector<std::unique_ptr<TwainSource>>& DeviceList() const { return deviceList_; }
  void SetVirtualWindow(platform::ui::WindowHandle window) { virtualWindow_ = window; }
  // The derived class's destructor has run DoDestroy.
  bool destroyed_ = false;

 private:
  friend class TwainSource;
  uint16_t Call(scan::TW_IDENTITY* dest, uint32_t dg, uint16_t dat, uint16_t msg, void* data);

  int sourcesLoaded_ = 0;
  int selectedSourceIndex_ = -1;
  std::vector<std::unique_ptr<TwainSource>> deviceList_;
  std::unique_ptr<TwainIdentity> info_;
  scan::TW_IDENTITY* appInfo_ = nullptr;
  scan::DsmLibrary* handle_ = nullptr;
  bool hasEnumerated_ = false;
  scan::DSMENTRYPROC twainProc_ = nullptr;
  TwainTransferMode transferMode_ = TwainTransferMode::ttmNative;
  bool libraryLoaded_ = false;
  bool sourceManagerLoaded_ = false;
  bool isConsoleApplication_ = false;
  platform::ui::WindowHandle virtualWindow_ = 0;
};

// The session bound to the application: a 100 ms message timer and a hook on the
// application's hidden message window pump the source's messages while it is enabled.
class TwainManager : public CustomTwainManager {
 public:
  TwainManager();
  ~TwainManager() override;

  TwainAcquire OnTwainAcquire;
  TwainAcquireProgress OnAcquireProgress;

  // The message timer, for tests.
  bool MessageTimerEnabled() const;

 protected:
  void DoCreate() override;
  void DoDestroy() override;
  void EnableMessageTimer() override;
  void DisableMessageTimer() override;
  int ShowSelectSourceDialog() override;
  platform::ui::WindowHandle GetParentWindow() override;
  void DoTwainAcquire(int index, bool& canceled, const platform::imaging::Bitmap& image) override;
  void DoAcquireProgress(int index, const platform::imaging::Bitmap& image, int32_t current,
                         int32_t total) override;

 private:
  bool HookMessage(platform::ui::WindowMessage& message);

  std::unique_ptr<platform::ui::Timer> messagesTimer_;
  platform::ui::MessageWindow::HookToken hook_ = 0;
};

// TWAIN values of the enumerations, and back (unknown values map to the Unknown member
// where there is one).
uint16_t TwainValue(TwainUnit v);
uint16_t TwainValue(TwainPixelType v);
uint16_t TwainValue(TwainPixelFlavor v);
uint16_t TwainValue(TwainOrientation v);
uint16_t TwainValue(TwainPaperSize v);
uint16_t TwainValue(TwainAutoSize v);
TwainUnit TwainUnitOf(int32_t value);
TwainPixelType TwainPixelTypeOf(int32_t value);
TwainPixelFlavor TwainPixelFlavorOf(int32_t value);
// Size in bytes of a TWAIN item type; 0 for an unknown type.
size_t TwainItemSize(uint16_t itemType);
// A FIX32 as text: Whole + Frac / 65536 in decimal with a point, whatever the locale.
String Fix32ToText(scan::TW_FIX32 value);

}  // namespace qv::apps::scanner
