// The source's state machine, its events and its transfers.
#include "platform/scan/data_source.h"

#include <cstring>
#include <exception>
#include <new>

#include "platform/scan/dib_builder.h"
#include "platform/scan/sane_options.h"
#include "platform/scan/source_dialog.h"
#include "platform/scan/twain_memory.h"
#include "platform/threading/fault_report.h"
#include "platform/ui/services/message_dialog.h"

namespace qv::platform::scan {

// Drives one scanner through TWAIN states 4 to 7. Triplets come in through Entry, a worker thread
// reads one page into a packed DIB, and the calling thread collects it. Enabling the source, or
// the dialog's scan button, starts the worker; ProcessEvent polls `done`, joins the thread and
// announces the first page, NativeTransfer hands it over, and MSG_ENDXFER chooses between a
// further page and state 5. The worker writes its results into its Acquisition and leaves the
// session fields alone, so these need no lock, but the thread must be joined before the results
// are read or the Acquisition is freed.
struct DataSource::Acquisition {
  std::thread thread;
  std::atomic<bool> done{false};
  // Written by the worker before `done`; read after joining it.
  int status = sane::kGood;
  // Stays empty when the device itself reports the error; ProcessEvent then shows the text for
  // `status` instead.
  std::string message;
  std::vector<uint8_t> dib;
};

namespace {

// Reads one image (all its frames) from a device whose batch may already be open.
void ReadImage(sane::Device* device, double dpiX, double dpiY, int& status, std::string& message,
               std::vector<uint8_t>& dib) {
  DibBuilder builder;
  std::vector<uint8_t> buffer(64 * 1024);
  // One pass per frame: a scanner that sends red, green and blue separately needs three starts for
  // one image, and LastFrame ends the loop.
  for (;;) {
    status = device->Start();
    if (status != sane::kGood) return;
    sane::Parameters p;
    status = device->GetParameters(p);
    if (status != sane::kGood) return;
    if (!builder.BeginFrame(p)) {
      status = sane::kInvalid;
      message = builder.Error();
      return;
    }
    for (;;) {
      int length = 0;
      status = device->Read(buffer.data(), static_cast<int>(buffer.size()), length);
      // End of file closes this frame, not the image; whether another frame follows is decided by
      // LastFrame below.
      if (status == sane::kEof) break;
      if (status != sane::kGood) return;
      if (length > 0 && !builder.Append(buffer.data(), static_cast<size_t>(length))) {
        status = sane::kNoMem;
        message = builder.Error();
        return;
      }
    }
    if (p.LastFrame) break;
  }
  dib = builder.Build(dpiX, dpiY);
  if (dib.empty()) {
    status = sane::kInvalid;
    message = builder.Error();
    return;
  }
  // The last read left kEof here, which callers would take for a failure.
  status = sane::kGood;
}

}  // namespace

DataSource::DataSource(const TW_IDENTITY& identity, std::unique_ptr<sane::Device> device)
    : identity_(identity), device_(std::move(device)) {
  RememberDefaults();
}

DataSource::~DataSource() {
  // A std::thread destroyed while joinable terminates the process, so a running scan is stopped
  // and joined here, while device_ still exists for the worker.
  Disable();
}

TW_UINT16 DataSource::Entry(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  if (dg == DG_CONTROL) {
    switch (dat) {
      case DAT_USERINTERFACE:
        return UserInterface(msg, static_cast<TW_USERINTERFACE*>(data));
      case DAT_EVENT:
        if (msg != MSG_PROCESSEVENT) return Fail(TWCC_BADPROTOCOL);
        return ProcessEvent(static_cast<TW_EVENT*>(data));
      case DAT_PENDINGXFERS:
        return PendingTransfers(msg, static_cast<TW_PENDINGXFERS*>(data));
      case DAT_CAPABILITY:
        return Capability(msg, static_cast<TW_CAPABILITY*>(data));
      case DAT_STATUS: {
        if (msg != MSG_GET || !data) return Fail(TWCC_BADPROTOCOL);
        auto* status = static_cast<TW_STATUS*>(data);
        status->ConditionCode = condition_;
        status->Reserved = 0;
        // Reading the condition clears it: after a failure the first query gives its code, and a
        // second one gives TWCC_SUCCESS.
        condition_ = TWCC_SUCCESS;
        return TWRC_SUCCESS;
      }
      default:
        return Fail(TWCC_BADPROTOCOL);
    }
  }
  if (dg == DG_IMAGE) {
    if (dat == DAT_IMAGENATIVEXFER && msg == MSG_GET)
      return NativeTransfer(static_cast<TW_HANDLE*>(data));
    if (dat == DAT_IMAGELAYOUT) return ImageLayout(msg, static_cast<TW_IMAGELAYOUT*>(data));
  }
  return Fail(TWCC_BADPROTOCOL);
}

TW_UINT16 DataSource::UserInterface(TW_UINT16 msg, TW_USERINTERFACE* ui) {
  if (!ui) return Fail(TWCC_BADVALUE);
  if (msg == MSG_ENABLEDS) {
    if (state_ != 4) return Fail(TWCC_SEQERROR);
    showUI_ = ui->ShowUI != 0;
    closeRequested_ = false;
    noMorePages_ = false;
    transfersDone_ = 0;
    pending_ = 0;
    image_.clear();
    state_ = 5;
    if (showUI_) {
      SourceDialog::Callbacks callbacks;
      callbacks.OnScan = [this] {
        // One scan at a time: a press is ignored while an acquisition is held or once a page is
        // ready. After a failed scan acquisition_ is null again, so the user can retry.
        if (state_ != 5 || acquisition_) return;
        dialog_->SetBusy(true);
        StartAcquisition();
      };
      callbacks.OnCancel = [this] {
        // Only a flag is set, as the application must learn of it through ProcessEvent. The source
        // stays enabled until MSG_DISABLEDS arrives.
        if (state_ == 5) closeRequested_ = true;
      };
      dialog_ = SourceDialog::Create(*device_, identity_.ProductName, ui->hParent, ui->ModalUI != 0,
                                     std::move(callbacks));
    } else {
      StartAcquisition();
    }
    return TWRC_SUCCESS;
  }
  if (msg == MSG_DISABLEDS) {
    // Accepted from every enabled state, so an application that stops in the middle of
    // a transfer still gets its source back.
    if (state_ < 5) return Fail(TWCC_SEQERROR);
    Disable();
    return TWRC_SUCCESS;
  }
  return Fail(TWCC_BADPROTOCOL);
}

TW_UINT16 DataSource::ProcessEvent(TW_EVENT* event) {
  if (!event) return Fail(TWCC_BADVALUE);
  event->TWMessage = MSG_NULL;
  // Just state 5 has news to deliver; from state 6 on, the application drives the transfers
  // itself. inEvent_ turns away calls that arrive while the error box is up.
  if (inEvent_ || state_ != 5) return TWRC_NOTDSEVENT;
  if (closeRequested_) {
    closeRequested_ = false;
    event->TWMessage = MSG_CLOSEDSREQ;
    return TWRC_DSEVENT;
  }
  // Once `done` is set the worker has nothing left to do, so the join below does not hold up the
  // event loop.
  if (!acquisition_ || !acquisition_->done.load()) return TWRC_NOTDSEVENT;
  acquisition_->thread.join();
  std::unique_ptr<Acquisition> a = std::move(acquisition_);
  if (a->status == sane::kGood) {
    image_ = std::move(a->dib);
    state_ = 6;
    pending_ = 1;
    event->TWMessage = MSG_XFERREADY;
    return TWRC_DSEVENT;
  }
  // acquisition_ was moved out above, so this only cancels the device and closes the batch, which
  // leaves it ready for another start.
  EndBatch();
  if (a->status != sane::kCancelled)
    ShowScanError(a->message.empty() ? sane::StatusText(a->status) : a->message);
  if (dialog_) {
    // The user may change the settings and try again, or close the dialog.
    dialog_->SetBusy(false);
    return TWRC_DSEVENT;
  }
  event->TWMessage = MSG_CLOSEDSREQ;
  return TWRC_DSEVENT;
}

TW_UINT16 DataSource::NativeTransfer(TW_HANDLE* handle) {
  if (!handle) return Fail(TWCC_BADVALUE);
  if (state_ != 6) return Fail(TWCC_SEQERROR);
  if (image_.empty()) {
    // A further page of the feeder: read it now. The transfer call itself waits for the
    // image, as native transfers do.
    StartAcquisition();
    acquisition_->thread.join();
    std::unique_ptr<Acquisition> a = std::move(acquisition_);
    // An empty feeder is found out only by trying. With two sheets, the third transfer ends here
    // with TWRC_CANCEL; in state 7 the application then sends MSG_ENDXFER, which sees
    // noMorePages_, reports 0 and returns to state 5.
    if (a->status == sane::kNoDocs || a->status == sane::kCancelled) {
      noMorePages_ = true;
      state_ = 7;
      return TWRC_CANCEL;
    }
    if (a->status != sane::kGood) {
      // The state stays 6, from which both MSG_ENDXFER and MSG_RESET are accepted; noMorePages_
      // makes the former end the batch.
      noMorePages_ = true;
      return Fail(a->status == sane::kJammed ? TWCC_PAPERJAM : TWCC_OPERATIONERROR);
    }
    image_ = std::move(a->dib);
  }
  TW_HANDLE h = AllocHandle(image_.size());
  void* p = LockHandle(h);
  if (!p) return Fail(TWCC_LOWMEMORY);
  std::memcpy(p, image_.data(), image_.size());
  UnlockHandle(h);
  // An empty image_ in state 6 is what tells the next call to read a further page.
  image_.clear();
  image_.shrink_to_fit();
  *handle = h;
  ++transfersDone_;
  state_ = 7;
  return TWRC_XFERDONE;
}

TW_UINT16 DataSource::PendingTransfers(TW_UINT16 msg, TW_PENDINGXFERS* pending) {
  if (!pending) return Fail(TWCC_BADVALUE);
  pending->Reserved = 0;
  switch (msg) {
    case MSG_GET:
      pending->Count = state_ >= 6 ? pending_ : 0;
      return TWRC_SUCCESS;
    case MSG_ENDXFER: {
      if (state_ != 6 && state_ != 7) return Fail(TWCC_SEQERROR);
      image_.clear();
      const bool feeder = FeederEnabled(*device_);
      // A negative xferCount_ sets no limit. With xferCount_ at 2, the first MSG_ENDXFER sees 1
      // transfer done and may go on, and the second sees 2 and stops.
      const bool limitReached = xferCount_ > 0 && transfersDone_ >= xferCount_;
      // A feeder does not know how many sheets it holds until it tries the next one.
      pending_ = (feeder && !noMorePages_ && !limitReached) ? 0xFFFF : 0;
      pending->Count = pending_;
      if (pending_ == 0) {
        EndBatch();
        state_ = 5;
      } else {
        // No scan starts here; the next NativeTransfer reads the page.
        state_ = 6;
      }
      return TWRC_SUCCESS;
    }
    case MSG_RESET:
      if (state_ != 6) return Fail(TWCC_SEQERROR);
      image_.clear();
      pending_ = 0;
      pending->Count = 0;
      EndBatch();
      state_ = 5;
      return TWRC_SUCCESS;
    default:
      return Fail(TWCC_BADPROTOCOL);
  }
}

void DataSource::StartAcquisition() {
  // Replacing an Acquisition whose thread is still joinable would terminate the process.
  StopAcquisition();
  double dpiX = 0, dpiY = 0;
  // The resolution is read before the worker starts using the device. With just the common option
  // at 300, both axes get 300; if none can be read, both stay 0.
  if (!device_->GetNumber(sane::kOptXResolution, dpiX))
    device_->GetNumber(sane::kOptResolution, dpiX);
  if (!device_->GetNumber(sane::kOptYResolution, dpiY)) dpiY = dpiX;
  acquisition_ = std::make_unique<Acquisition>();
  // Set before the worker runs, so that EndBatch cancels the device even if its first start fails.
  batchOpen_ = true;
  // From here a cancel ends this image, even one that comes before the worker's first
  // frame or between two of its frames.
  device_->BeginAcquisition();
  Acquisition* a = acquisition_.get();
  sane::Device* device = device_.get();
  // The worker holds raw pointers to the device and the Acquisition, so both must outlive it. An
  // exception leaving a thread function would end the process, hence the handlers.
  a->thread = threading::StartWorkerThread([device, a, dpiX, dpiY] {
    try {
      ReadImage(device, dpiX, dpiY, a->status, a->message, a->dib);
    } catch (const std::bad_alloc&) {
      a->status = sane::kNoMem;
      a->message = "There is not enough memory for the image.";
    } catch (const std::exception& e) {
      // The scan ends with the reason, as for a device's own error.
      a->status = sane::kInvalid;
      a->message = e.what();
    } catch (...) {
      // Whatever was thrown, the scan ends: the window waits for `done`.
      a->status = sane::kInvalid;
      a->message = "The scan stopped on an unexpected error.";
    }
    // Must stay the last access to the Acquisition, since the results have to be complete when
    // `done` is seen.
    a->done.store(true);
  });
}

void DataSource::StopAcquisition() {
  if (!acquisition_) return;
  // SANE allows cancelling from another thread; it ends a blocked read.
  if (!acquisition_->done.load()) device_->Cancel();
  acquisition_->thread.join();
  acquisition_.reset();
}

void DataSource::EndBatch() {
  if (!batchOpen_) return;
  StopAcquisition();
  // Needed after a successful page too: the batch stays open between pages until the device is
  // cancelled.
  device_->Cancel();
  batchOpen_ = false;
}

void DataSource::ShowScanError(const std::string& text) {
  // Makes ProcessEvent answer TWRC_NOTDSEVENT, so a nested call cannot announce anything under the
  // open box.
  inEvent_ = true;
  ui::MessageDlg(core::U16("The scan did not succeed: " + text), ui::MsgDlgType::Error,
                 {ui::MsgDlgBtn::OK});
  inEvent_ = false;
}

void DataSource::Disable() {
  // Works from any state and may be repeated. The worker is joined first, because it uses the
  // device that EndBatch cancels.
  StopAcquisition();
  EndBatch();
  CloseDialog();
  image_.clear();
  pending_ = 0;
  closeRequested_ = false;
  state_ = 4;
}

void DataSource::CloseDialog() {
  dialog_.reset();
}

}  // namespace qv::platform::scan
