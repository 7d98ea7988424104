// The TWAIN session against a scripted data source manager (for the edge cases of the
// protocol) and against the SANE test device through the real manager.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "apps/scanner/select_source_form.h"
#include "apps/scanner/twain_manager.h"
#include "platform/imaging/bitmap.h"
#include "platform/scan/source_manager.h"
#include "platform/scan/twain_memory.h"
#include "platform/ui/application.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/widget.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/scan_reference.h"

namespace qv::apps::scanner {
namespace {

using namespace platform::scan;

// ----------------------------------------------------------------------------------------
// A scripted manager: lists `sources`, answers the triplets as configured and logs them.

struct Script {
  // GETFIRST and GETNEXT hand these records out in order, and GETDEFAULT answers one of them.
  std::vector<TW_IDENTITY> sources;
  // Index of the record the next GETNEXT hands out; GETFIRST puts it back to 0.
  size_t cursor = 0;
  int defaultIndex = 0;         // GETDEFAULT answers this source
  bool defaultDiffers = false;  // ... with one byte changed
  TW_UINT16 enableResult = TWRC_SUCCESS;
  int images = 1;              // images the source has ready
  // The number is reported as it stands and is not counted down: with images = 5 and pendingAfter
  // = 4, each ENDXFER answers 4 until the images are used up, then 0.
  TW_UINT16 pendingAfter = 0;  // count ENDXFER reports while images remain
  std::vector<uint8_t> dib;    // what a native transfer hands over
  // Set by ENABLEDS and cleared by the first PROCESSEVENT after it, so one enable leads to one
  // MSG_XFERREADY.
  bool xferReady = false;
  TW_UINT16 status = TWCC_SUCCESS;
  // Type and raw value of the one-value container that CAPGET builds. The raw value fills four
  // bytes after the type, whatever the type's own size.
  uint16_t oneValueType = TWTY_BOOL;
  uint32_t oneValueRaw = 1;
  std::vector<std::string> log;
  // The key is "capability/container type" in decimal: "4376/5" is capability 0x1118 sent as
  // TWON_ONEVALUE.
  std::map<std::string, std::vector<uint8_t>> sets;  // containers received with MSG_SET
  TW_IDENTITY opener{};                              // the application identity at OPENDSM
};

// The entry point is a plain function without a context argument, so it finds the script of the
// running test here.
Script* gScript = nullptr;

// Labels a triplet by its data argument type and message; the data group is not looked at. Reading
// a capability with GET or GETCURRENT gives the same label, and a pair not in the table becomes
// "OTHER".
std::string Name(TW_UINT16 dat, TW_UINT16 msg) {
  static const std::map<std::pair<int, int>, std::string> names = {
      {{DAT_PARENT, MSG_OPENDSM}, "OPENDSM"},
      {{DAT_PARENT, MSG_CLOSEDSM}, "CLOSEDSM"},
      {{DAT_IDENTITY, MSG_GETFIRST}, "GETFIRST"},
      {{DAT_IDENTITY, MSG_GETNEXT}, "GETNEXT"},
      {{DAT_IDENTITY, MSG_GETDEFAULT}, "GETDEFAULT"},
      {{DAT_IDENTITY, MSG_OPENDS}, "OPENDS"},
      {{DAT_IDENTITY, MSG_CLOSEDS}, "CLOSEDS"},
      {{DAT_USERINTERFACE, MSG_ENABLEDS}, "ENABLEDS"},
      {{DAT_USERINTERFACE, MSG_DISABLEDS}, "DISABLEDS"},
      {{DAT_EVENT, MSG_PROCESSEVENT}, "PROCESSEVENT"},
      {{DAT_IMAGENATIVEXFER, MSG_GET}, "NATIVEXFER"},
      {{DAT_PENDINGXFERS, MSG_ENDXFER}, "ENDXFER"},
      {{DAT_PENDINGXFERS, MSG_RESET}, "RESET"},
      {{DAT_STATUS, MSG_GET}, "STATUS"},
      {{DAT_CAPABILITY, MSG_SET}, "CAPSET"},
      {{DAT_CAPABILITY, MSG_GET}, "CAPGET"},
      {{DAT_CAPABILITY, MSG_GETCURRENT}, "CAPGET"}};
  auto it = names.find({dat, msg});
  return it == names.end() ? "OTHER" : it->second;
}

// Plays the data source manager and the source at once: each call is logged by its label and
// answered from the script. Calls without a branch of their own, such as OPENDS, DISABLEDS or
// RESET, fall through to plain success with their data untouched.
TW_UINT16 ScriptedEntry(TW_IDENTITY* origin, TW_IDENTITY*, TW_UINT32, TW_UINT16 dat, TW_UINT16 msg,
                        TW_MEMREF data) {
  Script& s = *gScript;
  const std::string name = Name(dat, msg);
  // How many window messages pass while nothing is ready depends on timing, so those PROCESSEVENT
  // calls stay out of the log and the order of the others can be compared exactly.
  if (name != "PROCESSEVENT" || s.xferReady) s.log.push_back(name);
  if (name == "OPENDSM") {
    // Written into the caller's own identity record, which is how the application learns its id.
    origin->Id = 77;
    s.opener = *origin;
    return TWRC_SUCCESS;
  }
  if (name == "GETFIRST") s.cursor = 0;
  if (name == "GETFIRST" || name == "GETNEXT") {
    // With twelve sources, GETFIRST and eleven GETNEXT calls deliver records, and the twelfth
    // GETNEXT ends the list.
    if (s.cursor >= s.sources.size()) return TWRC_ENDOFLIST;
    *static_cast<TW_IDENTITY*>(data) = s.sources[s.cursor++];
    return TWRC_SUCCESS;
  }
  if (name == "GETDEFAULT") {
    auto* id = static_cast<TW_IDENTITY*>(data);
    *id = s.sources[static_cast<size_t>(s.defaultIndex)];
    // Byte 20 lies behind the terminator of "family", so the text reads the same and just a
    // comparison of the whole record sees the difference.
    if (s.defaultDiffers) id->ProductFamily[20] ^= 1;
    return TWRC_SUCCESS;
  }
  if (name == "ENABLEDS") {
    // Set whatever enableResult says, so a source that answers TWRC_CHECKSTATUS announces its
    // image too.
    s.xferReady = true;
    return s.enableResult;
  }
  if (name == "PROCESSEVENT") {
    auto* ev = static_cast<TW_EVENT*>(data);
    if (!s.xferReady) return TWRC_NOTDSEVENT;
    // Cleared before answering: the messages that follow are then ordinary ones and start no
    // second transfer.
    s.xferReady = false;
    ev->TWMessage = MSG_XFERREADY;
    return TWRC_DSEVENT;
  }
  if (name == "NATIVEXFER") {
    // The block passes to the receiver, which has to free it, as with a native transfer from a
    // real source.
    TW_HANDLE h = AllocHandle(s.dib.size());
    std::memcpy(LockHandle(h), s.dib.data(), s.dib.size());
    *static_cast<TW_HANDLE*>(data) = h;
    // Counted down at the transfer, so the ENDXFER that follows sees what remains: 5 becomes 4 and
    // more is reported, 1 becomes 0 and the loop on the other side ends.
    --s.images;
    return TWRC_XFERDONE;
  }
  if (name == "ENDXFER") {
    static_cast<TW_PENDINGXFERS*>(data)->Count = s.images > 0 ? s.pendingAfter : 0;
    return TWRC_SUCCESS;
  }
  if (name == "STATUS") {
    static_cast<TW_STATUS*>(data)->ConditionCode = s.status;
    return TWRC_SUCCESS;
  }
  if (name == "CAPSET") {
    auto* cap = static_cast<TW_CAPABILITY*>(data);
    auto* p = static_cast<uint8_t*>(LockHandle(cap->hContainer));
    // The bytes are copied because the sender frees its container as soon as this call returns.
    s.sets[std::to_string(cap->Cap) + "/" + std::to_string(cap->ConType)] =
        std::vector<uint8_t>(p, p + HandleSize(cap->hContainer));
    return TWRC_SUCCESS;
  }
  if (name == "CAPGET") {
    auto* cap = static_cast<TW_CAPABILITY*>(data);
    if (cap->Cap == ICAP_ORIENTATION) {
      // The reason is left for the STATUS call with which the session follows a failure.
      s.status = TWCC_CAPUNSUPPORTED;
      return TWRC_FAILURE;
    }
    cap->ConType = TWON_ONEVALUE;
    // Two bytes of item type and four bytes of value, the smallest one-value container.
    cap->hContainer = AllocHandle(6);
    auto* p = static_cast<uint8_t*>(LockHandle(cap->hContainer));
    std::memcpy(p, &s.oneValueType, 2);
    std::memcpy(p + 2, &s.oneValueRaw, 4);
    return TWRC_SUCCESS;
  }
  return TWRC_SUCCESS;
}

// A 2 x 1 bottom-up 24-bit DIB: a red pixel, a blue pixel.
std::vector<uint8_t> TinyDib(int32_t width = 2, int32_t height = 1) {
  // A 40-byte header and one row: two pixels of three bytes are 6, padded to 8. The block keeps
  // this size whatever width and height are passed, which lets a test claim more rows than are
  // there.
  std::vector<uint8_t> d(40 + 8, 0);
  d[0] = 40;
  std::memcpy(&d[4], &width, 4);
  std::memcpy(&d[8], &height, 4);
  d[12] = 1;
  d[14] = 24;
  // Pixels are stored blue, green, red: offset 2 is the red byte of the first pixel, offset 3 the
  // blue byte of the second.
  d[40 + 2] = 255;  // red: B, G, R
  d[40 + 3] = 255;  // blue
  return d;
}

class ScriptedSession : public ::testing::Test {
 protected:
  // The script is in place before the override, since each call through the override dereferences
  // gScript.
  void SetUp() override {
    gScript = &script_;
    SetDsmEntryOverride(&ScriptedEntry);
    for (int i = 0; i < 12; ++i) {
      TW_IDENTITY id{};
      id.Id = 100 + i;
      const std::string name = "Source " + std::to_string(i);
      // Each record differs in Id and ProductName, so a byte comparison can match just one of
      // them.
      std::strcpy(id.ProductName, name.c_str());
      std::strcpy(id.ProductFamily, "family");
      script_.sources.push_back(id);
    }
    script_.dib = TinyDib();
  }
  // The managers are locals of the test bodies and are gone by now, so their closing calls still
  // reached the script.
  void TearDown() override {
    SetDsmEntryOverride(nullptr);
    gScript = nullptr;
  }
  // Pumps until the scripted source has been disabled (the session rebuilt) or 10 s pass.
  void PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Running out of time is not reported here; the expectations after the call fail instead.
    while (!done() && std::chrono::steady_clock::now() < end) {
      platform::ui::ProcessEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  int Count(const std::string& name) {
    return static_cast<int>(std::count(script_.log.begin(), script_.log.end(), name));
  }
  Script script_;
};

TEST_F(ScriptedSession, OpensTheManagerWithTheApplicationIdentityAndListsEverySource) {
  TwainManager m;
  ASSERT_TRUE(m.LoadLibrary());
  // Has an effect only once the library is loaded, so LoadLibrary comes first in each test.
  m.SetSourceManagerLoaded(true);
  ASSERT_TRUE(m.SourceManagerLoaded());
  // The identity texts arrive as 8-bit zero-terminated strings.
  EXPECT_STREQ(script_.opener.ProductName, "App product name");
  EXPECT_STREQ(script_.opener.Manufacturer, "Application manufacturer");
  EXPECT_STREQ(script_.opener.ProductFamily, "App product family");
  EXPECT_STREQ(script_.opener.Version.Info, "Application name");
  // The unary plus makes a temporary value, so the macro does not bind a reference to a field of
  // the TWAIN structure.
  EXPECT_EQ(+script_.opener.Version.Language, 0xFFFF);
  // DG_CONTROL (1) and DG_IMAGE (2).
  EXPECT_EQ(+script_.opener.SupportedGroups, 3u);
  EXPECT_EQ(+m.AppIdentity()->Id, 77u);  // written back by the manager
  // More than ten sources: all listed, all addressable, indexed in order.
  ASSERT_EQ(m.SourceCount(), 12);
  EXPECT_EQ(m.Source(11)->ProductName(), u"Source 11");
  EXPECT_EQ(m.Source(11)->Index(), 11);
  // Past the end, and below -1, the one negative index with a meaning: it asks for the default
  // source.
  EXPECT_EQ(m.Source(12), nullptr);
  EXPECT_EQ(m.Source(-2), nullptr);
  EXPECT_EQ(Count("GETFIRST"), 1);
  EXPECT_EQ(Count("GETNEXT"), 12);  // the last one answers the end of the list
  m.SourceCount();
  EXPECT_EQ(Count("GETFIRST"), 1);  // enumerated once per load
  // The default source is the listed one whose record matches byte for byte.
  script_.defaultIndex = 3;
  EXPECT_EQ(m.Source(-1), m.Source(3));
  script_.defaultDiffers = true;
  EXPECT_EQ(m.Source(-1), nullptr);
  m.SetSelectedSourceIndex(12);
  EXPECT_EQ(m.SelectedSource(), nullptr);
  m.SetSelectedSourceIndex(2);
  EXPECT_EQ(m.SelectedSource(), m.Source(2));
}

TEST_F(ScriptedSession, MessagesReachTwainOnlyWhileASourceIsOpen) {
  TwainManager m;
  ASSERT_TRUE(m.LoadLibrary());
  m.SetSourceManagerLoaded(true);
  ASSERT_GT(m.SourceCount(), 0);
  platform::ui::ApplicationMessageWindow().SendMessage(platform::ui::WM_USER, 0, 0);
  EXPECT_EQ(Count("PROCESSEVENT"), 0);
  // Checkstatus from the enable counts as enabled; the timer then pumps the messages.
  script_.enableResult = TWRC_CHECKSTATUS;
  TwainSource* s = m.Source(0);
  s->SetLoaded(true);
  s->SetShowUI(false);
  // No messages are pumped after this, so the announced transfer does not start and s stays valid
  // for the checks.
  s->SetEnabled(true);
  EXPECT_TRUE(s->Enabled());
  EXPECT_TRUE(m.MessageTimerEnabled());
}

TEST_F(ScriptedSession, OneImagePerScanWhenTheHandlerCancels) {
  TwainManager m;
  int images = 0;
  std::vector<bool> completes;
  platform::imaging::Bitmap got;
  // The bitmap lives just for the duration of the call, hence the copy into got.
  m.OnTwainAcquire = [&](CustomTwainManager&, int index, const platform::imaging::Bitmap& image,
                         bool& cancel) {
    EXPECT_EQ(index, 4);
    got = image;
    ++images;
    // Travels back by reference into the transfer loop, which then resets the pending sheets
    // instead of fetching them.
    cancel = true;
  };
  m.OnTransferComplete = [&](CustomTwainManager&, int, bool canceled) {
    completes.push_back(canceled);
  };
  ASSERT_TRUE(m.LoadLibrary());
  m.SetSourceManagerLoaded(true);
  script_.images = 5;  // a feeder with more sheets
  script_.pendingAfter = 4;
  m.SetSelectedSourceIndex(4);
  // Not to be used after PumpUntil: the finished transfer rebuilds the session and destroys this
  // object.
  TwainSource* s = m.SelectedSource();
  ASSERT_NE(s, nullptr);
  s->SetLoaded(true);
  s->SetShowUI(false);
  s->SetEnabled(true);
  // The completion handler and the rebuild run within the same ProcessEvents call, so the new
  // session stands when this returns.
  PumpUntil([&] { return !completes.empty(); });
  ASSERT_EQ(completes.size(), 1u);
  EXPECT_TRUE(completes[0]);
  EXPECT_EQ(images, 1);
  ASSERT_EQ(got.Width(), 2);
  EXPECT_EQ(got.Pixel(0, 0), platform::imaging::MakeArgb(255, 0, 0));
  EXPECT_EQ(got.Pixel(1, 0), platform::imaging::MakeArgb(0, 0, 255));
  // ENDXFER, then RESET of the pending sheets, and no second transfer.
  std::vector<std::string> tail;
  // STATUS and CAPSET calls are no part of the order under test.
  for (const std::string& e : script_.log)
    if (e != "STATUS" && e != "CAPSET") tail.push_back(e);
  // Only the end of the log is compared, as opening and listing come before it. ENDXFER reports 4
  // pending, the canceled flag turns that into RESET, and the last three entries are the rebuild.
  const std::vector<std::string> expected = {"PROCESSEVENT", "NATIVEXFER", "ENDXFER",  "RESET",
                                             "DISABLEDS",    "CLOSEDS",    "CLOSEDSM", "OPENDSM"};
  ASSERT_GE(tail.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(tail.end() - static_cast<long>(expected.size()), tail.end()),
            expected);
  // The session was rebuilt: the list comes anew on next use, the selection stays.
  EXPECT_EQ(m.SelectedSourceIndex(), 4);
  // Asking for the selected source after a rebuild lists the sources again, which adds one
  // GETFIRST.
  const int firsts = Count("GETFIRST");
  ASSERT_NE(m.SelectedSource(), nullptr);
  EXPECT_EQ(Count("GETFIRST"), firsts + 1);
  EXPECT_FALSE(m.MessageTimerEnabled());
}

TEST_F(ScriptedSession, ImagesTheBlockCannotHoldAreRefusedWithAMessage) {
  test::MessageDialogRecorder presenter;
  // Answers each message box, so the transfer goes on without a user.
  presenter.Result = platform::ui::ModalResult::OK;
  TwainManager m;
  int images = 0;
  m.OnTwainAcquire = [&](CustomTwainManager&, int, const platform::imaging::Bitmap&, bool&) {
    ++images;
  };
  // At 8 bytes a row the header asks for 800 bytes of pixels, and the block has 8.
  std::vector<uint8_t> truncated = TinyDib(2, 100);  // 100 rows claimed, one present
  std::vector<uint8_t> hugePalette = TinyDib();
  // With 8 bits per pixel the color count at offset 32 matters: 0x10000000 entries of four bytes
  // would be 1 GiB, claimed by a block of 48 bytes.
  hugePalette[14] = 8;
  const uint32_t colors = 0x10000000;
  std::memcpy(&hugePalette[32], &colors, 4);
  std::vector<uint8_t> badHeader = TinyDib();
  // One byte less than the smallest header of this layout.
  badHeader[0] = 39;
  for (const std::vector<uint8_t>& dib : {TinyDib(0, 0), truncated, hugePalette, badHeader}) {
    script_.dib = dib;
    // The transfer of the round before used the image up.
    script_.images = 1;
    ASSERT_TRUE(m.LoadLibrary());
    m.SetSourceManagerLoaded(true);
    // Fetched anew in each round, because the rebuild after a transfer destroys the sources.
    TwainSource* s = m.Source(0);
    s->SetLoaded(true);
    s->SetShowUI(false);
    const size_t before = presenter.Requests.size();
    s->SetEnabled(true);
    PumpUntil([&] { return presenter.Requests.size() > before; });
  }
  EXPECT_EQ(images, 0);
  ASSERT_EQ(presenter.Requests.size(), 4u);
  EXPECT_NE(core::U8(presenter.Requests[0].message).find("0 x 0"), std::string::npos);
}

TEST_F(ScriptedSession, CapabilityContainersAreLaidOutAsTheStandardGivesThem) {
  TwainManager m;
  ASSERT_TRUE(m.LoadLibrary());
  m.SetSourceManagerLoaded(true);
  TwainSource* s = m.Source(0);
  EXPECT_EQ(s->SetCapXferCount(-1), CapabilityRet::crInvalidState);  // not open yet
  s->SetLoaded(true);
  ASSERT_EQ(s->SetCapXferCount(-1), CapabilityRet::crSuccess);
  // Type 4 is UINT16, and -1 is stored as FF FF. The item is filled up to four bytes.
  EXPECT_EQ(script_.sets["1/5"], (std::vector<uint8_t>{4, 0, 0xFF, 0xFF, 0, 0}));
  ASSERT_EQ(s->SetIXResolution(72.25), CapabilityRet::crSuccess);
  // Type 7 is FIX32: whole part 72, then the fraction 0.25 * 65536 = 16384 = 0x4000, low byte
  // first.
  EXPECT_EQ(script_.sets["4376/5"], (std::vector<uint8_t>{7, 0, 72, 0, 0x00, 0x40}));
  ASSERT_EQ(s->SetAutoDeskew(true), CapabilityRet::crSuccess);
  EXPECT_EQ(script_.sets["4433/5"], (std::vector<uint8_t>{6, 0, 0xFF, 0xFF, 0, 0}));
  ASSERT_EQ(s->SetRangeValue(0x1118, TWTY_UINT16, 1, 600, 1, 300), CapabilityRet::crSuccess);
  // Type, then five slots of four bytes: minimum 1, maximum 600 (0x258), step 1, default 0,
  // current 300 (0x12C); 22 bytes together.
  EXPECT_EQ(script_.sets["4376/6"], (std::vector<uint8_t>{4, 0, 1, 0, 0, 0, 0x58, 2,    0, 0, 1,
                                                          0, 0, 0, 0, 0, 0, 0,    0x2C, 1, 0, 0}));
  ASSERT_EQ(s->SetEnumerationValue(ICAP_PIXELTYPE, TWTY_UINT16, 1, {u"0", u"2"}),
            CapabilityRet::crSuccess);
  // Type, item count 2, current index 1 and default index 0 make 14 bytes; the two UINT16 items 0
  // and 2 follow.
  EXPECT_EQ(script_.sets["257/4"],
            (std::vector<uint8_t>{4, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0}));
  ASSERT_EQ(s->SetArrayValue(ICAP_XRESOLUTION, TWTY_FIX32, {u"1.5"}), CapabilityRet::crSuccess);
  // An array has no indexes, so the items start after 6 bytes; 1.5 is whole part 1 and fraction
  // 0x8000.
  EXPECT_EQ(script_.sets["4376/3"], (std::vector<uint8_t>{7, 0, 1, 0, 0, 0, 1, 0, 0, 0x80}));

  // Reading: a BOOL is true for any value but 0; FIX32 reads as Whole + Frac / 65536.
  bool on = false;
  for (uint32_t raw : {1u, 0xFFFFu, 2u}) {
    script_.oneValueRaw = raw;
    ASSERT_EQ(s->GetUIControllable(on), CapabilityRet::crSuccess);
    EXPECT_TRUE(on);
  }
  script_.oneValueRaw = 0;
  s->GetUIControllable(on);
  EXPECT_FALSE(on);
  script_.oneValueType = TWTY_FIX32;
  // The whole part sits in the low 16 bits and the fraction in the high ones: 8 + 0x4000 / 65536 =
  // 8.25.
  script_.oneValueRaw = 8 | (0x4000u << 16);
  double width = 0;
  ASSERT_EQ(s->GetIPhysicalWidth(width), CapabilityRet::crSuccess);
  EXPECT_DOUBLE_EQ(width, 8.25);
  uint16_t type = 0;
  String text;
  ASSERT_EQ(s->GetOneValue(ICAP_PHYSICALWIDTH, type, text), CapabilityRet::crSuccess);
  EXPECT_EQ(text, u"8.25");
  EXPECT_EQ(s->GetUIControllable(on), CapabilityRet::crUnsupported);  // not a BOOL item
  // A one-value container where an enumeration is expected, and an unsupported cap.
  TwainUnit unit;
  std::set<TwainUnit> units;
  EXPECT_EQ(s->GetICapUnits(unit, units), CapabilityRet::crInvalidContainer);
  script_.status = TWCC_CAPUNSUPPORTED;
  // The failed read is followed by a STATUS call, whose condition code is translated into this
  // result.
  EXPECT_EQ(s->GetOneValue(ICAP_ORIENTATION, type, text), CapabilityRet::crUnsupported);
}

TEST_F(ScriptedSession, TheSelectSourceDialogListsTheSourcesAndGivesTheChoice) {
  TwainManager m;
  ASSERT_TRUE(m.LoadLibrary());
  m.SetSourceManagerLoaded(true);
  m.SetSelectedSourceIndex(5);
  // SelectSource returns when the dialog closes, so the checks and the click are queued beforehand
  // and run while it is open.
  platform::ui::PostToUiThread([] {
    FormSelectSource* f = FormSelectSource::Active();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), u"Select source");
    EXPECT_EQ(f->Width(), 300);
    EXPECT_EQ(f->Height(), 200);
    ASSERT_EQ(f->LBSources.Count(), 12);
    EXPECT_EQ(f->LBSources.Item(11), u"Source 11");
    EXPECT_EQ(f->LBSources.ItemIndex(), 5);  // the selection, within the list
    EXPECT_EQ(f->BtnOK.Caption(), u"&OK");
    EXPECT_EQ(f->BtnCancel.Caption(), u"&Cancel");
    // Cancel 6 pixels from the right edge, OK 6 pixels left of it, both centred.
    EXPECT_EQ(f->PnlBottom.Height(), 41);
    const platform::ui::Rect ok = f->BtnOK.Bounds(), cancel = f->BtnCancel.Bounds();
    EXPECT_EQ(cancel.Left + cancel.Width + 6, f->PnlBottom.Width());
    EXPECT_EQ(ok.Left + ok.Width + 6, cancel.Left);
    EXPECT_EQ(ok.Top, (41 - ok.Height) / 2);
    f->LBSources.SetItemIndex(7);
    f->BtnOK.Click();
  });
  EXPECT_EQ(m.SelectSource(), 7);
  EXPECT_EQ(m.SelectedSourceIndex(), 7);
  EXPECT_EQ(m.SelectedSource()->ProductName(), u"Source 7");

  platform::ui::PostToUiThread([] { FormSelectSource::Active()->BtnCancel.Click(); });
  // Canceling also replaces the earlier selection, since SelectSource stores whatever the dialog
  // gives.
  EXPECT_EQ(m.SelectSource(), -1);
  platform::ui::PostToUiThread([] { FormSelectSource::Active()->LBSources.DoubleClickItem(2); });
  EXPECT_EQ(m.SelectSource(), 2);
  // An index outside the list leaves item 0 selected.
  m.SetSelectedSourceIndex(40);
  platform::ui::PostToUiThread([] {
    EXPECT_EQ(FormSelectSource::Active()->LBSources.ItemIndex(), 0);
    FormSelectSource::Active()->BtnOK.Click();
  });
  EXPECT_EQ(m.SelectSource(), 0);
}

TEST_F(ScriptedSession, LoadingFailsWithoutTheManager) {
  // The switch is not tied to a manager object, so it is turned back at the end for the tests that
  // follow.
  SetDsmLoadFailure(true);
  TwainManager m;
  EXPECT_FALSE(m.LoadLibrary());
  EXPECT_FALSE(m.LibraryLoaded());
  m.SetSourceManagerLoaded(true);
  EXPECT_FALSE(m.SourceManagerLoaded());
  EXPECT_EQ(m.SourceCount(), 0);
  EXPECT_EQ(m.SelectedSource(), nullptr);
  // Returns before a dialog is shown, so nothing has to close one here.
  EXPECT_EQ(m.SelectSource(), -1);
  SetDsmLoadFailure(false);
}

TEST(TwainIdentityFields, TextsAndGroups) {
  TwainIdentity id;
  EXPECT_EQ(id.ProductName(), u"App product name");
  // The language field holds 0xFFFF; its low byte read as a signed number is -1.
  EXPECT_EQ(id.Language(), -1);
  EXPECT_EQ(id.CountryCode(), 1);
  EXPECT_EQ(id.MajorVersion(), 1);
  EXPECT_EQ(id.Groups(), (TwainGroups{TwainGroup::tgControl, TwainGroup::tgImage}));
  id.SetGroups({TwainGroup::tgAudio});
  // Control (1) and audio (4); the image bit is gone because SetGroups replaces the set.
  EXPECT_EQ(+id.Structure().SupportedGroups, 5u);  // control is always written
  id.SetLanguage(13);
  EXPECT_EQ(+id.Structure().Version.Language, 13);
  // At most 32 bytes, never splitting a character, the rest of the field cleared.
  id.SetProductName(u"A product name that is much longer than the field");
  EXPECT_EQ(id.ProductName(), u"A product name that is much long");
  // These are 34 bytes in UTF-8; the cut at 32 falls between two characters and leaves 16 of them.
  id.SetProductName(u"ččččččččččččččččč");  // 17 two-byte characters
  EXPECT_EQ(id.ProductName(), u"čččččččččččččččč");
  EXPECT_EQ(id.Structure().ProductName[32], 0);
  EXPECT_EQ(id.Structure().ProductName[33], 0);
  TwainIdentity copy;
  copy.Assign(id);
  EXPECT_EQ(std::memcmp(&copy.Structure(), &id.Structure(), sizeof(TW_IDENTITY)), 0);
}

// ----------------------------------------------------------------------------------------
// The SANE test device through the real manager (SANE_CONFIG_DIR points at tests/sane).

test::RgbImage ToRgb(const platform::imaging::Bitmap& b) {
  test::RgbImage out;
  out.Width = b.Width();
  out.Height = b.Height();
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const platform::imaging::Argb c = b.Pixel(x, y);
      out.Pixels.push_back(static_cast<uint8_t>(c >> 16));
      out.Pixels.push_back(static_cast<uint8_t>(c >> 8));
      out.Pixels.push_back(static_cast<uint8_t>(c));
    }
  return out;
}

class SaneSession : public ::testing::Test {
 protected:
  test::ScanWatch watch_;  // a stuck scan fails the test within a minute
  // One scan of the selected source without its dialog; the bitmap delivered.
  bool Scan(TwainManager& m, platform::imaging::Bitmap& out,
            const std::function<void(TwainSource&)>& setUp = {}) {
    bool complete = false;
    int images = 0;
    m.OnTwainAcquire = [&](CustomTwainManager&, int, const platform::imaging::Bitmap& image,
                           bool& cancel) {
      out = image;
      ++images;
      cancel = true;  // one image per scan command
    };
    m.OnTransferComplete = [&](CustomTwainManager&, int, bool) { complete = true; };
    // After an earlier scan this lists the sources of the rebuilt session; a pointer kept from
    // before would be stale.
    TwainSource* s = m.SelectedSource();
    if (!s) return false;
    s->SetLoaded(true);
    // Capabilities can be set just between loading and enabling here: the setters refuse a source
    // that is not loaded, and enabling starts the scan.
    if (setUp) setUp(*s);
    s->SetShowUI(false);
    s->SetEnabled(true);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!complete && std::chrono::steady_clock::now() < end) {
      platform::ui::ProcessEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A second image would mean that the cancel of the first one was not followed.
    return complete && images == 1;
  }
};

TEST_F(SaneSession, ScansEqualScanimageAndTheNextScanFollowsTheRebuild) {
  TwainManager m;
  ASSERT_TRUE(m.LoadLibrary());
  m.SetSourceManagerLoaded(true);
  ASSERT_EQ(m.SourceCount(), 1);
  EXPECT_EQ(m.Source(0)->ProductName(), u"frontend-tester");
  m.SetSelectedSourceIndex(0);
  // Pairs a pixel type of the session with the scanimage options that give the same picture; the
  // black and white case is gray mode at a depth of 1.
  struct Case {
    const char* name;
    TwainPixelType type;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"Color", TwainPixelType::tbdRgb, {"--mode", "Color", "--depth", "8"}},
      {"Gray", TwainPixelType::tbdGray, {"--mode", "Gray", "--depth", "8"}},
      {"Lineart", TwainPixelType::tbdBw, {"--mode", "Gray", "--depth", "1"}},
  };
  // Each scan runs after the rebuild of the one before, with the selection kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::imaging::Bitmap image;
    ASSERT_TRUE(Scan(m, image, [&](TwainSource& s) {
      ASSERT_EQ(s.SetIPixelType(c.type), CapabilityRet::crSuccess);
      ASSERT_EQ(s.SetFeederEnabled(0), CapabilityRet::crSuccess);
    }));
    EXPECT_EQ(m.SelectedSourceIndex(), 0);
    EXPECT_EQ(m.SourcesLoaded(), 0);
    EXPECT_FALSE(m.MessageTimerEnabled());
    EXPECT_EQ(image.Width(), 157);
    EXPECT_EQ(image.Height(), 196);
    // Without the scanimage program the size checks above are what remains of the case.
    if (!test::HasScanimage()) continue;
    test::RgbImage want;
    std::string error;
    ASSERT_TRUE(test::ScanimageReference("test:0", c.options, want, error)) << error;
    EXPECT_TRUE(ToRgb(image) == want);
  }
}

TEST_F(SaneSession, FeederGivesOneImagePerCommand) {
  TwainManager m;
  ASSERT_TRUE(m.LoadLibrary());
  m.SetSourceManagerLoaded(true);
  m.SetSelectedSourceIndex(0);
  for (int command = 0; command < 2; ++command) {
    platform::imaging::Bitmap image;
    ASSERT_TRUE(Scan(m, image, [](TwainSource& s) {
      // The setter passes the 16-bit value on as it is, so true is given here with all bits set.
      ASSERT_EQ(s.SetFeederEnabled(0xFFFF), CapabilityRet::crSuccess);
      bool feeder = false;
      ASSERT_EQ(s.GetFeederEnabled(feeder), CapabilityRet::crSuccess);
      EXPECT_TRUE(feeder);
    }));
    EXPECT_FALSE(image.Empty());
  }
  // Back to the flatbed for the other tests of this process.
  TwainSource* s = m.SelectedSource();
  s->SetLoaded(true);
  EXPECT_EQ(s->SetFeederEnabled(0), CapabilityRet::crSuccess);
  s->SetLoaded(false);
}

}  // namespace
}  // namespace qv::apps::scanner
