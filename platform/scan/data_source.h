// One opened data source: a SANE device driven through the TWAIN states 4 to 7, with
// its capabilities, its own dialog and the worker thread that reads the image.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/scan/sane_device.h"
#include "platform/scan/twain.h"

namespace qv::platform::scan {

class SourceDialog;

// Owned by the manager's application session that opened it; lives on the UI thread.
class DataSource {
 public:
  DataSource(const TW_IDENTITY& identity, std::unique_ptr<sane::Device> device);
  ~DataSource();
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  const TW_IDENTITY& Identity() const { return identity_; }
  const std::string& DeviceName() const { return device_->Name(); }
  // 4 open, 5 enabled, 6 transfer ready, 7 transferring.
  int State() const { return state_; }

  // One triplet addressed to this source.
  TW_UINT16 Entry(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);

 private:
  struct Acquisition;

  TW_UINT16 Fail(TW_UINT16 condition) {
    condition_ = condition;
    return TWRC_FAILURE;
  }
  TW_UINT16 UserInterface(TW_UINT16 msg, TW_USERINTERFACE* ui);
  TW_UINT16 ProcessEvent(TW_EVENT* event);
  TW_UINT16 NativeTransfer(TW_HANDLE* handle);
  TW_UINT16 PendingTransfers(TW_UINT16 msg, TW_PENDINGXFERS* pending);
  TW_UINT16 Capability(TW_UINT16 msg, TW_CAPABILITY* cap);
  TW_UINT16 ImageLayout(TW_UINT16 msg, TW_IMAGELAYOUT* layout);

  // Capabilities (capabilities.cpp).
  TW_UINT16 GetCapability(TW_UINT16 msg, TW_CAPABILITY* cap);
  TW_UINT16 SetCapability(TW_CAPABILITY* cap);
  TW_UINT16 ResetCapability(TW_CAPABILITY* cap);
  bool AcquisitionRunning() const { return acquisition_ != nullptr; }
  void RememberDefaults();

  // Acquisition on the worker thread.
  void StartAcquisition();
  // Cancels a running acquisition and waits for the worker.
  void StopAcquisition();
  // Ends the device's batch of pages.
  void EndBatch();
  // Reports a failed scan to the user.
  void ShowScanError(const std::string& text);
  void Disable();
  void CloseDialog();

  TW_IDENTITY identity_;
  std::unique_ptr<sane::Device> device_;
  int state_ = 4;
  TW_UINT16 condition_ = TWCC_SUCCESS;
  bool inEvent_ = false;  // a message box of this source is up

  // Session state of states 5 to 7.
  bool showUI_ = false;
  bool closeRequested_ = false;
  bool batchOpen_ = false;  // the device has started a batch that EndBatch ends
  bool noMorePages_ = false;
  int transfersDone_ = 0;
  TW_UINT16 pending_ = 0;
  std::vector<uint8_t> image_;  // the packed DIB ready for transfer
  std::unique_ptr<Acquisition> acquisition_;
  std::unique_ptr<SourceDialog> dialog_;

  // Capability state.
  TW_INT16 xferCount_ = -1;
  TW_UINT16 supportedSize_ = TWSS_NONE;
  struct Defaults {
    bool haveResolution = false, haveXResolution = false, haveYResolution = false;
    double resolution = 0, xResolution = 0, yResolution = 0;
    std::string mode, source;
    bool haveDepth = false;
    double depth = 0;
    bool haveGeometry = false;
    double tlX = 0, tlY = 0, brX = 0, brY = 0;
  } defaults_;
};

}  // namespace qv::platform::scan
