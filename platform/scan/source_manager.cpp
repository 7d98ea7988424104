// The data source manager: binds, application sessions, the source list and the
// dispatch of triplets to the manager itself or to an open source. Runs on the UI thread.
#include "platform/scan/source_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/scan/data_source.h"
#include "platform/scan/sane_device.h"

namespace qv::platform::scan {

struct DsmLibrary {
  DSMENTRYPROC entry;
};

namespace {

// One application that opened the manager.
struct AppSession {
  TW_IDENTITY identity{};
  std::vector<TW_IDENTITY> listing;  // the sources as last enumerated
  size_t cursor = 0;
  std::vector<std::unique_ptr<DataSource>> sources;
  TW_UINT16 condition = TWCC_SUCCESS;
};

struct Manager {
  std::set<DsmLibrary*> binds;
  bool failLoads = false;
  DSMENTRYPROC override = nullptr;
  std::map<TW_UINT32, std::unique_ptr<AppSession>> apps;
  std::map<std::string, TW_UINT32> deviceIds;  // SANE device name -> source Id
  std::map<TW_UINT32, std::string> deviceNames;
  TW_UINT32 lastId = 0;
  TW_UINT16 condition = TWCC_SUCCESS;  // for calls from an application not known

  // Devices are closed at the end of the process; SANE itself is left to the process's
  // end (sane_exit would unload backends whose own leftovers then can no longer be told
  // apart from ours).
  ~Manager() { apps.clear(); }
};

Manager& M() {
  static Manager m;
  return m;
}

// The manager's state is the process's: windows may look for scanners on workers while
// another window scans, so every entry takes its turn (a source's call back into the
// manager on the same thread included).
std::recursive_mutex& ManagerMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// Copies text into an identity field: UTF-8 of at most 32 bytes, never splitting a
// character, zero-filled.
void PutText(char (&field)[34], const std::string& text) {
  std::memset(field, 0, sizeof field);
  size_t n = std::min<size_t>(text.size(), 32);
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(field, text.data(), n);
}

std::string FieldText(const char (&field)[34]) {
  return std::string(field, strnlen(field, sizeof field));
}

TW_UINT32 IdForDevice(const std::string& name) {
  Manager& m = M();
  auto it = m.deviceIds.find(name);
  if (it != m.deviceIds.end()) return it->second;
  const TW_UINT32 id = ++m.lastId;
  m.deviceIds[name] = id;
  m.deviceNames[id] = name;
  return id;
}

std::vector<TW_IDENTITY> EnumerateSources() {
  std::vector<TW_IDENTITY> out;
  std::map<std::string, int> seen;
  const int version = sane::VersionCode();
  for (const sane::DeviceInfo& d : sane::ListDevices()) {
    TW_IDENTITY id{};
    id.Id = IdForDevice(d.Name);
    id.Version.MajorNum = static_cast<TW_UINT16>((version >> 24) & 0xFF);
    id.Version.MinorNum = static_cast<TW_UINT16>((version >> 16) & 0xFF);
    id.Version.Language = 2;  // English: SANE's option texts
    id.Version.Country = TWCY_USA;
    PutText(id.Version.Info, d.Name);
    id.ProtocolMajor = TWON_PROTOCOLMAJOR;
    id.ProtocolMinor = TWON_PROTOCOLMINOR;
    id.SupportedGroups = DG_CONTROL | DG_IMAGE;
    PutText(id.Manufacturer, d.Vendor);
    PutText(id.ProductFamily, d.Type);
    // Product names tell the sources apart in a list: a repeated model gets a number.
    std::string product = d.Model.empty() ? d.Name : d.Model;
    const int n = ++seen[product];
    if (n > 1) {
      const std::string suffix = " (" + std::to_string(n) + ")";
      std::string base = product.substr(0, 32 - suffix.size());
      while (!base.empty() && base.size() < product.size() &&
             (static_cast<unsigned char>(product[base.size()]) & 0xC0) == 0x80)
        base.pop_back();
      product = base + suffix;
    }
    PutText(id.ProductName, product);
    out.push_back(id);
  }
  return out;
}

DataSource* FindOpen(AppSession& app, TW_UINT32 id) {
  for (auto& s : app.sources)
    if (s->Identity().Id == id) return s.get();
  return nullptr;
}

bool OpenedByAnyone(const std::string& deviceName) {
  for (auto& [id, app] : M().apps)
    for (auto& s : app->sources)
      if (s->DeviceName() == deviceName) return true;
  return false;
}

TW_UINT16 Fail(AppSession* app, TW_UINT16 condition) {
  (app ? app->condition : M().condition) = condition;
  return TWRC_FAILURE;
}

TW_UINT16 OpenSource(AppSession& app, TW_IDENTITY* wanted) {
  if (!wanted) return Fail(&app, TWCC_BADVALUE);
  const auto find = [&]() -> const TW_IDENTITY* {
    for (const TW_IDENTITY& s : app.listing)
      if (wanted->Id != 0 && s.Id == wanted->Id) return &s;
    if (wanted->Id == 0) {
      const std::string name = FieldText(wanted->ProductName);
      if (name.empty()) return app.listing.empty() ? nullptr : &app.listing.front();
      for (const TW_IDENTITY& s : app.listing)
        if (FieldText(s.ProductName) == name) return &s;
    }
    return nullptr;
  };
  const TW_IDENTITY* found = find();
  if (!found) {
    app.listing = EnumerateSources();
    app.cursor = app.listing.size();
    found = find();
  }
  if (!found) return Fail(&app, TWCC_NODS);
  if (FindOpen(app, found->Id)) return Fail(&app, TWCC_SEQERROR);
  const std::string device = M().deviceNames[found->Id];
  if (OpenedByAnyone(device)) return Fail(&app, TWCC_MAXCONNECTIONS);
  int status = 0;
  std::unique_ptr<sane::Device> d = sane::Device::Open(device, status);
  if (!d) {
    return Fail(&app, status == sane::kDeviceBusy     ? TWCC_MAXCONNECTIONS
                      : status == sane::kAccessDenied ? TWCC_DENIED
                                                      : TWCC_OPERATIONERROR);
  }
  *wanted = *found;
  app.sources.push_back(std::make_unique<DataSource>(*found, std::move(d)));
  return TWRC_SUCCESS;
}

TW_UINT16 CloseSource(AppSession& app, TW_IDENTITY* which) {
  if (!which) return Fail(&app, TWCC_BADVALUE);
  for (auto it = app.sources.begin(); it != app.sources.end(); ++it) {
    if ((*it)->Identity().Id == which->Id) {
      app.sources.erase(it);
      return TWRC_SUCCESS;
    }
  }
  return Fail(&app, TWCC_NODS);
}

TW_UINT16 ManagerEntry(AppSession& app, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  if (dat == DAT_PARENT && msg == MSG_CLOSEDSM) return TWRC_SUCCESS;  // handled by caller
  if (dat == DAT_STATUS && msg == MSG_GET) {
    if (!data) return Fail(&app, TWCC_BADVALUE);
    auto* status = static_cast<TW_STATUS*>(data);
    status->ConditionCode = app.condition;
    status->Reserved = 0;
    app.condition = TWCC_SUCCESS;
    return TWRC_SUCCESS;
  }
  if (dat != DAT_IDENTITY) return Fail(&app, TWCC_BADPROTOCOL);
  auto* identity = static_cast<TW_IDENTITY*>(data);
  switch (msg) {
    case MSG_GETFIRST:
      if (!identity) return Fail(&app, TWCC_BADVALUE);
      app.listing = EnumerateSources();
      app.cursor = 0;
      [[fallthrough]];
    case MSG_GETNEXT:
      if (!identity) return Fail(&app, TWCC_BADVALUE);
      if (app.cursor >= app.listing.size()) return TWRC_ENDOFLIST;
      *identity = app.listing[app.cursor++];
      return TWRC_SUCCESS;
    case MSG_GETDEFAULT:
      if (!identity) return Fail(&app, TWCC_BADVALUE);
      if (app.listing.empty()) {
        app.listing = EnumerateSources();
        app.cursor = app.listing.size();
      }
      if (app.listing.empty()) return Fail(&app, TWCC_NODS);
      *identity = app.listing.front();
      return TWRC_SUCCESS;
    case MSG_OPENDS:
      return OpenSource(app, identity);
    case MSG_CLOSEDS:
      return CloseSource(app, identity);
    default:
      return Fail(&app, TWCC_BADPROTOCOL);
  }
}

}  // namespace

DsmLibrary* LoadDsmLibrary() {
  std::lock_guard<std::recursive_mutex> lock(ManagerMutex());
  Manager& m = M();
  if (m.failLoads) return nullptr;
  if (!m.override && !sane::EnsureInitialised()) return nullptr;
  auto* lib = new DsmLibrary{m.override ? m.override : &DSM_Entry};
  m.binds.insert(lib);
  return lib;
}

DSMENTRYPROC DsmEntryPoint(const DsmLibrary* library) {
  return library ? library->entry : nullptr;
}

bool FreeDsmLibrary(DsmLibrary* library) {
  std::lock_guard<std::recursive_mutex> lock(ManagerMutex());
  Manager& m = M();
  if (!library || !m.binds.erase(library)) return false;
  delete library;
  // The last release ends every session an application left open.
  if (m.binds.empty()) m.apps.clear();
  return true;
}

void SetDsmLoadFailure(bool fail) {
  M().failLoads = fail;
}

void SetDsmEntryOverride(DSMENTRYPROC entry) {
  M().override = entry;
}

TW_UINT16 DSM_Entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 dg, TW_UINT16 dat,
                    TW_UINT16 msg, TW_MEMREF data) {
  std::lock_guard<std::recursive_mutex> lock(ManagerMutex());
  Manager& m = M();
  if (!origin) return Fail(nullptr, TWCC_BADPROTOCOL);
  auto it = m.apps.find(origin->Id);
  AppSession* app = it == m.apps.end() ? nullptr : it->second.get();

  if (!destination) {
    if (dg != DG_CONTROL) return Fail(app, TWCC_BADPROTOCOL);
    if (dat == DAT_PARENT && msg == MSG_OPENDSM) {
      if (app) return Fail(app, TWCC_SEQERROR);
      if (!data) return Fail(nullptr, TWCC_BADVALUE);
      auto session = std::make_unique<AppSession>();
      origin->Id = ++m.lastId;
      session->identity = *origin;
      m.apps[origin->Id] = std::move(session);
      return TWRC_SUCCESS;
    }
    if (!app) {
      if (dat == DAT_STATUS && msg == MSG_GET && data) {
        auto* status = static_cast<TW_STATUS*>(data);
        status->ConditionCode = m.condition;
        status->Reserved = 0;
        m.condition = TWCC_SUCCESS;
        return TWRC_SUCCESS;
      }
      return Fail(nullptr, TWCC_SEQERROR);
    }
    if (dat == DAT_PARENT && msg == MSG_CLOSEDSM) {
      // Open sources are closed with the manager.
      m.apps.erase(it);
      return TWRC_SUCCESS;
    }
    return ManagerEntry(*app, dat, msg, data);
  }

  if (!app) return Fail(nullptr, TWCC_SEQERROR);
  DataSource* source = FindOpen(*app, destination->Id);
  if (!source) return Fail(app, TWCC_BADDEST);
  return source->Entry(dg, dat, msg, data);
}

double Fix32ToDouble(TW_FIX32 value) {
  return static_cast<double>(value.Whole) + static_cast<double>(value.Frac) / 65536.0;
}

TW_FIX32 DoubleToFix32(double value) {
  if (!std::isfinite(value)) value = 0;
  const double scaled = std::clamp(std::round(value * 65536.0), -2147483648.0, 2147483647.0);
  const auto raw = static_cast<int32_t>(scaled);
  TW_FIX32 f;
  f.Whole = static_cast<TW_INT16>(raw >> 16);
  f.Frac = static_cast<TW_UINT16>(raw & 0xFFFF);
  return f;
}

}  // namespace qv::platform::scan
