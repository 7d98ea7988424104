// The data source manager driven through its entry point against the SANE "test"
// device (SANE_CONFIG_DIR points at tests/sane).
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/scan/source_dialog.h"
#include "platform/scan/source_manager.h"
#include "platform/scan/twain_memory.h"
#include "platform/ui/application.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/widget.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/scan_reference.h"

namespace qv::platform::scan {
namespace {

std::string Text(const char (&field)[34]) {
  return std::string(field, strnlen(field, sizeof field));
}

// The fixture wraps each test in a full manager session: load the library, open the manager as
// app_, run the test, close, unload. The helpers go through Call, so the origin is the same record
// each time, and the destination chooses who answers: null for the manager, an opened source's
// identity for that source.
class Dsm : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, but it still runs TearDown.
    lib_ = LoadDsmLibrary();
    ASSERT_NE(lib_, nullptr);
    std::strcpy(app_.ProductName, "Manager test");
    ASSERT_EQ(Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent_), TWRC_SUCCESS);
    // The unary plus passes a copy of Id. The records are packed to 2 bytes, so a 4-byte field may
    // not be aligned for the reference that the gtest macro takes.
    EXPECT_NE(+app_.Id, 0u);
  }
  void TearDown() override {
    // Observers set by the tests capture their locals by reference, so none may stay registered
    // once the test body has returned.
    SetSourceDialogObserver(nullptr);
    // The manager is closed before the library is freed, because Call takes its entry point from
    // lib_.
    EXPECT_EQ(Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent_), TWRC_SUCCESS);
    EXPECT_TRUE(FreeDsmLibrary(lib_));
  }

  // The triplet (dg, dat, msg) decides which record data must point to; nothing checks that match
  // at compile time.
  TW_UINT16 Call(TW_IDENTITY* dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* data) {
    return DsmEntryPoint(lib_)(&app_, dest, dg, dat, msg, data);
  }
  // Reads the reason for the last failure from whoever reported it. The record starts zeroed and
  // the call's own result is not looked at, so an unanswered request would read as TWCC_SUCCESS.
  TW_UINT16 Condition(TW_IDENTITY* dest) {
    TW_STATUS s{};
    Call(dest, DG_CONTROL, DAT_STATUS, MSG_GET, &s);
    return s.ConditionCode;
  }

  // MSG_OPENDS gets the very record that MSG_GETFIRST filled. The returned copy carries the same
  // Id and serves as the destination in later calls. The checks are not fatal, so a record comes
  // back even when opening failed.
  TW_IDENTITY OpenFirst() {
    TW_IDENTITY src{};
    EXPECT_EQ(Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &src), TWRC_SUCCESS);
    EXPECT_EQ(Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &src), TWRC_SUCCESS);
    return src;
  }
  void Close(TW_IDENTITY& src) {
    EXPECT_EQ(Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &src), TWRC_SUCCESS);
  }

  // Builds a TW_ONEVALUE by hand: two bytes of type, then four of item. Setting TWTY_UINT16 to
  // TWPT_GRAY writes 04 00 01 00 00 00, a narrow item filling the low bytes first. The container
  // stays the caller's, so it is freed here whether or not the set succeeded.
  TW_UINT16 SetOne(TW_IDENTITY& src, TW_UINT16 cap, TW_UINT16 type, uint32_t raw) {
    TW_CAPABILITY c{cap, TWON_ONEVALUE, AllocHandle(6)};
    auto* p = static_cast<uint8_t*>(LockHandle(c.hContainer));
    std::memcpy(p, &type, 2);
    std::memcpy(p + 2, &raw, 4);
    const TW_UINT16 rc = Call(&src, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &c);
    FreeHandle(c.hContainer);
    return rc;
  }
  // Reads a capability's container as raw bytes; empty on failure.
  std::vector<uint8_t> Get(TW_IDENTITY& src, TW_UINT16 cap, TW_UINT16 msg, TW_UINT16* conType) {
    // The source chooses the container type and allocates the container; the caller only reads and
    // frees it.
    TW_CAPABILITY c{cap, TWON_DONTCARE16, nullptr};
    // Returns before the handle is touched and leaves *conType as it was, so a caller that reuses
    // one variable may still see the type of an earlier answer.
    if (Call(&src, DG_CONTROL, DAT_CAPABILITY, msg, &c) != TWRC_SUCCESS) return {};
    *conType = c.ConType;
    auto* p = static_cast<uint8_t*>(LockHandle(c.hContainer));
    // Copies the whole handle, so the tests that compare sizes also check that the source
    // allocated exactly as many bytes as the container needs.
    std::vector<uint8_t> out(p, p + HandleSize(c.hContainer));
    EXPECT_TRUE(FreeHandle(c.hContainer));
    return out;
  }

  // With showUI false the source starts scanning by itself; with true it puts up its dialog first
  // and the scan waits for that.
  TW_UINT16 Enable(TW_IDENTITY& src, bool showUI) {
    TW_USERINTERFACE ui{static_cast<TW_BOOL>(showUI), TW_FALSE, nullptr};
    return Call(&src, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
  }
  TW_UINT16 Disable(TW_IDENTITY& src) {
    TW_USERINTERFACE ui{};
    return Call(&src, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
  }
  // Offers messages as the application's pump does until the source claims one; returns
  // the source's message, or MSG_NULL after 30 seconds.
  TW_UINT16 WaitForEvent(TW_IDENTITY& src) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      int message = 0;
      TW_EVENT ev{&message, MSG_NULL};
      // A claimed event that carries no message for the application does not end the wait.
      if (Call(&src, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev) == TWRC_DSEVENT &&
          ev.TWMessage != MSG_NULL)
        return ev.TWMessage;
      // The source's dialog and other queued UI work run on this thread, so the loop has to pump
      // them as well as ask the source.
      ui::ProcessEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return MSG_NULL;
  }
  // Takes over the image handle, copies the DIB out and frees it. A null handle gives an empty
  // vector, which callers use to detect a missing image.
  std::vector<uint8_t> Transfer(TW_IDENTITY& src, TW_UINT16 expect = TWRC_XFERDONE) {
    TW_HANDLE h = nullptr;
    EXPECT_EQ(Call(&src, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &h), expect);
    if (!h) return {};
    auto* p = static_cast<uint8_t*>(LockHandle(h));
    std::vector<uint8_t> dib(p, p + HandleSize(h));
    EXPECT_TRUE(FreeHandle(h));
    return dib;
  }
  // Returns what is still pending after this image: 0 ends the session's transfers, 0xFFFF means
  // more may come. MSG_RESET instead drops everything that is pending.
  TW_UINT16 EndTransfer(TW_IDENTITY& src, TW_UINT16 msg = MSG_ENDXFER) {
    TW_PENDINGXFERS pending{};
    EXPECT_EQ(Call(&src, DG_CONTROL, DAT_PENDINGXFERS, msg, &pending), TWRC_SUCCESS);
    return pending.Count;
  }
  // The test device keeps its settings for the whole process: each test starts from the
  // configured ones (grey, 50 dpi, 80 x 100 mm, flatbed).
  void Prepare(TW_IDENTITY& src, TW_UINT16 pixelType = TWPT_GRAY) {
    // A failed assertion leaves only Prepare, not the test that called it.
    ASSERT_EQ(SetOne(src, ICAP_PIXELTYPE, TWTY_UINT16, pixelType), TWRC_SUCCESS);
    const TW_FIX32 dpi = DoubleToFix32(50);
    uint32_t raw;
    // The capability item is a raw 32-bit word, so the bits of the TW_FIX32 are copied, not
    // converted: 50 becomes Whole 50, Frac 0, which is 0x00000032.
    std::memcpy(&raw, &dpi, 4);
    ASSERT_EQ(SetOne(src, ICAP_XRESOLUTION, TWTY_FIX32, raw), TWRC_SUCCESS);
    ASSERT_EQ(SetOne(src, CAP_FEEDERENABLED, TWTY_BOOL, 0), TWRC_SUCCESS);
    TW_IMAGELAYOUT layout{};
    // Frames are in inches. 80 mm is 3.1496 in, stored as Whole 3, Frac 9805; at 50 dpi that is
    // 157.48 pixels, of which a scan has 157. Left and Top stay 0.
    layout.Frame.Right = DoubleToFix32(80 / 25.4);
    layout.Frame.Bottom = DoubleToFix32(100 / 25.4);
    ASSERT_EQ(Call(&src, DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout), TWRC_SUCCESS);
  }
  // Runs one whole session without the dialog, from an open source back to an open source. It
  // expects nothing pending afterwards, so the feeder must be off.
  std::vector<uint8_t> ScanOnce(TW_IDENTITY& src) {
    EXPECT_EQ(Enable(src, false), TWRC_SUCCESS);
    EXPECT_EQ(WaitForEvent(src), MSG_XFERREADY);
    std::vector<uint8_t> dib = Transfer(src);
    EXPECT_EQ(EndTransfer(src), 0);
    EXPECT_EQ(Disable(src), TWRC_SUCCESS);
    return dib;
  }

  test::ScanWatch watch_;  // a stuck scan fails the test within a minute
  DsmLibrary* lib_ = nullptr;
  TW_IDENTITY app_{};
  void* parent_ = nullptr;
};

TEST_F(Dsm, ListsTheSaneDeviceWithItsIdentity) {
  TW_IDENTITY first{}, next{}, def{};
  ASSERT_EQ(Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &first), TWRC_SUCCESS);
  EXPECT_EQ(Text(first.ProductName), "frontend-tester");
  EXPECT_EQ(Text(first.Manufacturer), "Noname");
  EXPECT_EQ(Text(first.ProductFamily), "virtual device");
  EXPECT_EQ(Text(first.Version.Info), "test:0");
  // SupportedGroups is a bit mask; this also checks that no further group is claimed.
  EXPECT_EQ(+first.SupportedGroups, DG_CONTROL | DG_IMAGE);
  EXPECT_EQ(first.ProtocolMajor, 1);
  EXPECT_EQ(first.ProtocolMinor, 9);
  EXPECT_NE(+first.Id, 0u);
  EXPECT_NE(+first.Id, +app_.Id);
  // There is only one test device, so the second step of the enumeration already ends it.
  EXPECT_EQ(Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &next), TWRC_ENDOFLIST);
  ASSERT_EQ(Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &def), TWRC_SUCCESS);
  // The record has no padding, so memcmp covers every field, including the bytes behind the
  // terminators of the strings. These must be the same each time too.
  EXPECT_EQ(std::memcmp(&def, &first, sizeof def), 0);
  // Enumerating again gives the same record, Id included.
  TW_IDENTITY again{};
  ASSERT_EQ(Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &again), TWRC_SUCCESS);
  EXPECT_EQ(std::memcmp(&again, &first, sizeof again), 0);
}

// Pairs a pixel type and the bit depth its DIB must have with the scanimage options that should
// give the same picture.
struct ModeCase {
  const char* name;
  TW_UINT16 pixelType;
  int bitCount;
  std::vector<std::string> scanimageOptions;
};

TEST_F(Dsm, ScannedPixelsEqualWhatScanimageSaves) {
  // The device has no line-art mode of its own, so black and white is its grey mode at a depth of
  // one bit, and the reference asks for exactly that.
  const ModeCase cases[] = {
      {"Color", TWPT_RGB, 24, {"--mode", "Color", "--depth", "8"}},
      {"Gray", TWPT_GRAY, 8, {"--mode", "Gray", "--depth", "8"}},
      {"Lineart", TWPT_BW, 1, {"--mode", "Gray", "--depth", "1"}},
  };
  TW_IDENTITY src = OpenFirst();
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(src, c.pixelType);
    const std::vector<uint8_t> dib = ScanOnce(src);
    ASSERT_GT(dib.size(), 40u);
    // A DIB starts with a 40-byte BITMAPINFOHEADER whose bit count is the 16-bit field at offset
    // 14. Its low byte is enough for 1, 8 and 24.
    EXPECT_EQ(dib[14], c.bitCount);
    test::RgbImage got;
    ASSERT_TRUE(test::DecodeDib(dib, got));
    EXPECT_EQ(got.Width, 157);  // 80 mm at 50 dpi
    // 100 mm at 50 dpi is 196.85 lines; the incomplete one is dropped.
    EXPECT_EQ(got.Height, 196);
    if (!test::HasScanimage()) continue;  // the comparison needs the SANE frontend
    test::RgbImage want;
    std::string error;
    ASSERT_TRUE(test::ScanimageReference("test:0", c.scanimageOptions, want, error)) << error;
    EXPECT_EQ(got.Width, want.Width);
    EXPECT_EQ(got.Height, want.Height);
    EXPECT_TRUE(got.Pixels == want.Pixels);
  }
  Close(src);
}

TEST_F(Dsm, CapabilitiesFollowTheDeviceOptions) {
  TW_IDENTITY src = OpenFirst();
  Prepare(src);
  TW_UINT16 con = 0;

  std::vector<uint8_t> types = Get(src, ICAP_PIXELTYPE, MSG_GET, &con);
  ASSERT_EQ(con, TWON_ENUMERATION);
  ASSERT_EQ(types.size(), 14u + 3 * 2);  // BW (grey at one bit), GRAY, RGB
  // Offsets follow TW_ENUMERATION: the low byte of NumItems is at 2, that of CurrentIndex at 6,
  // and the 2-byte items start at 14, so the third is at 18.
  EXPECT_EQ(types[2], 3);
  EXPECT_EQ(types[6], 1);  // current index: grey
  EXPECT_EQ(types[14], TWPT_BW);
  EXPECT_EQ(types[18], TWPT_RGB);

  std::vector<uint8_t> res = Get(src, ICAP_XRESOLUTION, MSG_GET, &con);
  ASSERT_EQ(con, TWON_RANGE);
  ASSERT_EQ(res.size(), 22u);
  TW_FIX32 v[5];
  // Behind the 2-byte type come five values in the order minimum, maximum, step, default, current.
  // Copying them out avoids reading them at an unaligned address.
  std::memcpy(v, res.data() + 2, sizeof v);
  EXPECT_DOUBLE_EQ(Fix32ToDouble(v[0]), 1);
  EXPECT_DOUBLE_EQ(Fix32ToDouble(v[1]), 1200);
  EXPECT_DOUBLE_EQ(Fix32ToDouble(v[2]), 1);
  EXPECT_DOUBLE_EQ(Fix32ToDouble(v[4]), 50);
  uint32_t raw75;
  const TW_FIX32 f75 = DoubleToFix32(75);
  std::memcpy(&raw75, &f75, 4);
  EXPECT_EQ(SetOne(src, ICAP_XRESOLUTION, TWTY_FIX32, raw75), TWRC_SUCCESS);
  res = Get(src, ICAP_YRESOLUTION, MSG_GETCURRENT, &con);  // one option serves both axes
  ASSERT_EQ(con, TWON_ONEVALUE);
  // A one-value container holds a single item, so only v[0] is refreshed; the other elements still
  // hold the range read before.
  std::memcpy(v, res.data() + 2, 4);
  EXPECT_DOUBLE_EQ(Fix32ToDouble(v[0]), 75);
  // MSG_RESET both restores the resolution and answers with the resulting range, whose current
  // value is 50 again. The pixel counts of the B6 scan below depend on that.
  res = Get(src, ICAP_XRESOLUTION, MSG_RESET, &con);
  std::memcpy(v, res.data() + 2, sizeof v);
  EXPECT_DOUBLE_EQ(Fix32ToDouble(v[4]), 50);

  // The test device's area is 200 mm square: B6 fits, A4 does not.
  std::vector<uint8_t> sizes = Get(src, ICAP_SUPPORTEDSIZES, MSG_GET, &con);
  ASSERT_EQ(con, TWON_ENUMERATION);
  std::vector<uint16_t> codes;
  // Items are 16-bit little-endian, so each code is put together from two bytes.
  for (size_t i = 14; i + 1 < sizes.size(); i += 2) codes.push_back(sizes[i] | (sizes[i + 1] << 8));
  EXPECT_NE(std::find(codes.begin(), codes.end(), TWSS_B6), codes.end());
  EXPECT_EQ(std::find(codes.begin(), codes.end(), TWSS_A4), codes.end());
  EXPECT_EQ(SetOne(src, ICAP_SUPPORTEDSIZES, TWTY_UINT16, TWSS_A4), TWRC_FAILURE);
  EXPECT_EQ(Condition(&src), TWCC_BADVALUE);
  ASSERT_EQ(SetOne(src, ICAP_SUPPORTEDSIZES, TWTY_UINT16, TWSS_B6), TWRC_SUCCESS);
  // Choosing a paper size must show up in the frame: B6 is 125 x 176 mm. The tolerance of 1e-4 in
  // leaves room for the 1/65536 steps of TW_FIX32.
  TW_IMAGELAYOUT layout{};
  ASSERT_EQ(Call(&src, DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout), TWRC_SUCCESS);
  EXPECT_NEAR(Fix32ToDouble(layout.Frame.Right), 125 / 25.4, 1e-4);
  EXPECT_NEAR(Fix32ToDouble(layout.Frame.Bottom), 176 / 25.4, 1e-4);
  std::vector<uint8_t> dib = ScanOnce(src);
  test::RgbImage img;
  ASSERT_TRUE(test::DecodeDib(dib, img));
  EXPECT_EQ(img.Width, 246);  // 125 mm at 50 dpi
  // 176 mm at 50 dpi is 346.46 lines.
  EXPECT_EQ(img.Height, 346);

  std::vector<uint8_t> width = Get(src, ICAP_PHYSICALWIDTH, MSG_GETCURRENT, &con);
  ASSERT_EQ(width.size(), 6u);
  std::memcpy(v, width.data() + 2, 4);
  EXPECT_NEAR(Fix32ToDouble(v[0]), 200 / 25.4, 1e-4);

  std::vector<uint8_t> ui = Get(src, CAP_UICONTROLLABLE, MSG_GET, &con);
  ASSERT_EQ(ui.size(), 6u);
  EXPECT_EQ(ui[0], TWTY_BOOL);
  // Any non-zero 16-bit value counts as true, so both bytes are looked at.
  EXPECT_NE(ui[2] | ui[3], 0);
  std::vector<uint8_t> count = Get(src, CAP_XFERCOUNT, MSG_GET, &con);
  EXPECT_EQ(count[0], TWTY_INT16);
  EXPECT_EQ(count[2] | (count[3] << 8), 0xFFFF);  // -1: as many as there are
  // The count is reported as TWTY_INT16, yet the same bits sent as TWTY_UINT16 must be accepted.
  EXPECT_EQ(SetOne(src, CAP_XFERCOUNT, TWTY_UINT16, 0xFFFF), TWRC_SUCCESS);

  // What the device has no option for is not supported.
  EXPECT_TRUE(Get(src, ICAP_ORIENTATION, MSG_GET, &con).empty());
  EXPECT_EQ(Condition(&src), TWCC_CAPUNSUPPORTED);
  // Containers from the application are checked before they are read.
  TW_CAPABILITY bad{ICAP_XRESOLUTION, TWON_ONEVALUE, AllocHandle(3)};
  uint16_t fix = TWTY_FIX32;
  // The 3-byte container has room for the type but only one of the four bytes a TW_FIX32 item
  // needs.
  std::memcpy(LockHandle(bad.hContainer), &fix, 2);
  EXPECT_EQ(Call(&src, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &bad), TWRC_FAILURE);
  FreeHandle(bad.hContainer);
  // The record still names the handle just freed, so this call checks that the source recognises a
  // handle that is no longer valid instead of reading through it.
  EXPECT_EQ(Call(&src, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &bad), TWRC_FAILURE);
  EXPECT_EQ(Condition(&src), TWCC_BADVALUE);
  // Capabilities are set in state 4 only.
  ASSERT_EQ(Enable(src, true), TWRC_SUCCESS);
  // The dialog is up now, so the source is enabled and refuses a change that it accepts while
  // merely open.
  EXPECT_EQ(SetOne(src, ICAP_PIXELTYPE, TWTY_UINT16, TWPT_RGB), TWRC_FAILURE);
  EXPECT_EQ(Condition(&src), TWCC_SEQERROR);
  EXPECT_EQ(Disable(src), TWRC_SUCCESS);
  Close(src);
}

TEST_F(Dsm, FeederGivesOnePagePerTransferUntilItIsEmpty) {
  TW_IDENTITY src = OpenFirst();
  Prepare(src);
  TW_UINT16 con = 0;
  std::vector<uint8_t> feeder = Get(src, CAP_FEEDERENABLED, MSG_GETCURRENT, &con);
  ASSERT_EQ(feeder.size(), 6u);
  EXPECT_EQ(feeder[2], 0);
  ASSERT_EQ(SetOne(src, CAP_FEEDERENABLED, TWTY_BOOL, 0xFFFF), TWRC_SUCCESS);  // any non-zero

  // One page, then the application stops: the pending sheets are reset.
  ASSERT_EQ(Enable(src, false), TWRC_SUCCESS);
  ASSERT_EQ(WaitForEvent(src), MSG_XFERREADY);
  EXPECT_FALSE(Transfer(src).empty());
  EXPECT_EQ(EndTransfer(src), 0xFFFF);  // the feeder cannot tell how many remain
  // Without the reset the source would still count on further pages; afterwards nothing is pending
  // and it can be disabled.
  EXPECT_EQ(EndTransfer(src, MSG_RESET), 0);
  EXPECT_EQ(Disable(src), TWRC_SUCCESS);

  // Taking everything: the test feeder holds ten sheets; the first went above.
  ASSERT_EQ(Enable(src, false), TWRC_SUCCESS);
  ASSERT_EQ(WaitForEvent(src), MSG_XFERREADY);
  int pages = 0;
  // The loop can end in two ways: a transfer finds no sheet and returns TWRC_CANCEL, or a finished
  // transfer reports nothing pending. Only delivered pages are counted.
  for (;;) {
    TW_HANDLE h = nullptr;
    const TW_UINT16 rc = Call(&src, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &h);
    if (rc != TWRC_XFERDONE) {
      EXPECT_EQ(rc, TWRC_CANCEL);  // the feeder ran empty
      // A cancelled transfer has to be ended like a finished one, and then nothing is pending.
      EXPECT_EQ(EndTransfer(src), 0);
      break;
    }
    ++pages;
    FreeHandle(h);
    if (EndTransfer(src) == 0) break;
  }
  // Ten sheets less the one taken in the first session.
  EXPECT_EQ(pages, 9);
  EXPECT_EQ(Disable(src), TWRC_SUCCESS);
  Close(src);
}

TEST_F(Dsm, OwnDialogScansWithTheChosenOptionsOrCloses) {
  TW_IDENTITY src = OpenFirst();
  Prepare(src);
  std::vector<std::string> names;
  // The observer plays the user: it gets the dialog, changes an option and presses a button. It
  // has to be set before the source is enabled.
  SetSourceDialogObserver([&](SourceDialog& d) {
    names = d.OptionNames();
    EXPECT_TRUE(d.SetOption("mode", "Color"));
    d.Scan();
  });
  ASSERT_EQ(Enable(src, true), TWRC_SUCCESS);
  ASSERT_EQ(WaitForEvent(src), MSG_XFERREADY);
  std::vector<uint8_t> dib = Transfer(src);
  ASSERT_GT(dib.size(), 40u);
  // Prepare chose grey at 8 bits, so 24 bits shows that the option chosen in the dialog reached
  // the scan.
  EXPECT_EQ(dib[14], 24);
  EXPECT_NE(std::find(names.begin(), names.end(), "resolution"), names.end());
  EXPECT_EQ(EndTransfer(src), 0);
  EXPECT_EQ(Disable(src), TWRC_SUCCESS);

  // Cancelling only asks the application to close the source; the application still has to disable
  // it.
  SetSourceDialogObserver([](SourceDialog& d) { d.Cancel(); });
  ASSERT_EQ(Enable(src, true), TWRC_SUCCESS);
  EXPECT_EQ(WaitForEvent(src), MSG_CLOSEDSREQ);
  EXPECT_EQ(Disable(src), TWRC_SUCCESS);
  Close(src);
}

TEST_F(Dsm, ReadsFramesOfEveryShapeTheDeviceSends) {
  // Three frames (one per colour), and a hand scanner that does not know its height.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"three-pass", {"--mode", "Color", "--three-pass=yes"}},
      {"hand-scanner", {"--mode", "Color", "--hand-scanner=yes"}},
  };
  TW_IDENTITY src = OpenFirst();
  Prepare(src, TWPT_RGB);
  for (const auto& entry : cases) {
    // Plain references instead of a structured binding, because the lambda below uses option and
    // C++17 does not let a lambda capture structured bindings.
    const std::string& option = entry.first;
    const std::vector<std::string>& reference = entry.second;
    SCOPED_TRACE(option);
    SetSourceDialogObserver([&](SourceDialog& d) {
      // The device remembers options between scans, so all shapes are switched off before the
      // wanted one is switched on; otherwise the second case would scan with both.
      for (const auto& [other, unused] : cases) EXPECT_TRUE(d.SetOption(other, "no"));
      EXPECT_TRUE(d.SetOption(option, "yes"));
      d.Scan();
    });
    ASSERT_EQ(Enable(src, true), TWRC_SUCCESS);
    ASSERT_EQ(WaitForEvent(src), MSG_XFERREADY);
    test::RgbImage got;
    ASSERT_TRUE(test::DecodeDib(Transfer(src), got));
    EndTransfer(src);
    Disable(src);
    if (!test::HasScanimage()) continue;
    test::RgbImage want;
    std::string error;
    ASSERT_TRUE(test::ScanimageReference("test:0", reference, want, error)) << error;
    EXPECT_EQ(got.Width, want.Width);
    EXPECT_EQ(got.Height, want.Height);
    EXPECT_TRUE(got.Pixels == want.Pixels);
  }
  // A last visit to the dialog only switches the options off again, so that later tests in this
  // process do not inherit them.
  SetSourceDialogObserver([&](SourceDialog& d) {
    for (const auto& [other, unused] : cases) EXPECT_TRUE(d.SetOption(other, "no"));
    d.Cancel();
  });
  ASSERT_EQ(Enable(src, true), TWRC_SUCCESS);
  EXPECT_EQ(WaitForEvent(src), MSG_CLOSEDSREQ);
  Disable(src);
  Close(src);
}

TEST_F(Dsm, AFailedScanIsReportedAndEndsTheSession) {
  // Records requests for message boxes and answers them with OK, so that the reported error can be
  // inspected.
  test::MessageDialogRecorder presenter;
  presenter.Result = ui::ModalResult::OK;
  TW_IDENTITY src = OpenFirst();
  Prepare(src);
  SetSourceDialogObserver([](SourceDialog& d) {
    EXPECT_TRUE(d.SetOption("read-return-value", "SANE_STATUS_IO_ERROR"));
    d.Scan();
  });
  ASSERT_EQ(Enable(src, true), TWRC_SUCCESS);
  // With its dialog up the source reports the error and lets the user try again.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // WaitForEvent does not fit here, as the awaited sign is a message box and not an event from the
  // source. The loop pumps in the same way and checks that no image is ever announced.
  while (presenter.Requests.empty() && std::chrono::steady_clock::now() < end) {
    int message = 0;
    TW_EVENT ev{&message, MSG_NULL};
    Call(&src, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev);
    EXPECT_NE(ev.TWMessage, MSG_XFERREADY);
    ui::ProcessEvents();
  }
  ASSERT_EQ(presenter.Requests.size(), 1u);
  EXPECT_NE(core::U8(presenter.Requests[0].message).find("Error during device I/O"),
            std::string::npos);
  EXPECT_EQ(Disable(src), TWRC_SUCCESS);
  // The simulated read error is a device option and would outlive this test, so it is set back to
  // its default.
  SetSourceDialogObserver([](SourceDialog& d) {
    EXPECT_TRUE(d.SetOption("read-return-value", "Default"));
    d.Cancel();
  });
  ASSERT_EQ(Enable(src, true), TWRC_SUCCESS);
  EXPECT_EQ(WaitForEvent(src), MSG_CLOSEDSREQ);
  EXPECT_EQ(Disable(src), TWRC_SUCCESS);
  Close(src);
}

// Scans cancelled at every moment of their start (the worker inside the backend's start
// while the UI thread disables the source) end cleanly, and the device scans again after
// them as before.
TEST_F(Dsm, ScansCancelledWhileTheyStartLeaveTheDeviceReady) {
  TW_IDENTITY src = OpenFirst();
  Prepare(src);
  const std::vector<uint8_t> first = ScanOnce(src);
  ASSERT_FALSE(first.empty());
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(Enable(src, false), TWRC_SUCCESS);
    // The delay grows from 0 to 950 microseconds in steps of 50 and runs through that range twice
    // in the 40 rounds, so that the cancel meets different points of the start.
    std::this_thread::sleep_for(std::chrono::microseconds(50 * (i % 20)));
    EXPECT_EQ(Disable(src), TWRC_SUCCESS);
  }
  // Byte-for-byte equality with the image scanned first shows that the cancelled scans left
  // neither a changed setting nor a half-read frame behind.
  EXPECT_EQ(ScanOnce(src), first);
  Close(src);
}

TEST_F(Dsm, TripletsOutOfSequenceFail) {
  TW_IDENTITY src = OpenFirst();
  TW_HANDLE h = nullptr;
  // The source is open but not enabled, so there is no image to hand over.
  EXPECT_EQ(Call(&src, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &h), TWRC_FAILURE);
  EXPECT_EQ(Condition(&src), TWCC_SEQERROR);
  EXPECT_EQ(Disable(src), TWRC_FAILURE);
  TW_PENDINGXFERS pending{};
  EXPECT_EQ(Call(&src, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_FAILURE);
  ASSERT_EQ(Enable(src, false), TWRC_SUCCESS);
  // Enabling is not repeatable: the second call fails while the first session goes on.
  EXPECT_EQ(Enable(src, false), TWRC_FAILURE);
  // Nothing is pending before the image is ready.
  EXPECT_EQ(Call(&src, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &h), TWRC_FAILURE);
  EXPECT_EQ(Disable(src), TWRC_SUCCESS);
  // A source is opened once, and a closed one is no destination.
  TW_IDENTITY twice = src;
  EXPECT_EQ(Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &twice), TWRC_FAILURE);
  Close(src);
  EXPECT_EQ(Enable(src, false), TWRC_FAILURE);
  // The closed source can no longer be asked, so the manager itself gives the reason.
  EXPECT_EQ(Condition(nullptr), TWCC_BADDEST);
  // An application that did not open the manager is refused.
  TW_IDENTITY stranger{};
  stranger.Id = 0x7FFFFFF0;
  TW_IDENTITY any{};
  // Calls the entry point directly, because Call would pass app_ as the origin, which the manager
  // knows.
  EXPECT_EQ(DSM_Entry(&stranger, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &any),
            TWRC_FAILURE);
}

// Not a fixture test, since the fixture's SetUp needs a library that loads.
TEST(DsmLoading, FailsWhenSaneCannotStart) {
  SetDsmLoadFailure(true);
  EXPECT_EQ(LoadDsmLibrary(), nullptr);
  // The forced failure stays in effect until it is cleared, and every later load would fail with
  // it.
  SetDsmLoadFailure(false);
  DsmLibrary* lib = LoadDsmLibrary();
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(DsmEntryPoint(lib), &DSM_Entry);
  EXPECT_TRUE(FreeDsmLibrary(lib));
  // A library that has already been freed is refused.
  EXPECT_FALSE(FreeDsmLibrary(lib));
}

}  // namespace
}  // namespace qv::platform::scan
