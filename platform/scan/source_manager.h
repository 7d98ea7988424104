// The TWAIN data source manager of this system, over SANE, in the process: binding it
// (the library load of other platforms), its entry point, and what tests replace.
//
// The sources are the SANE devices present when an application asks for the first
// source (DAT_IDENTITY / MSG_GETFIRST enumerates anew each time). A source's identity
// texts come from the SANE device record, as UTF-8 of at most 32 bytes cut at a
// character boundary: ProductName is the model ("frontend-tester"; a second device of
// the same model gets " (2)" and so on), Manufacturer the vendor, ProductFamily the
// device type, and the version Info the SANE device name ("test:0").
#pragma once

#include "platform/scan/twain.h"

namespace qv::platform::scan {

// The bound manager; opaque.
struct DsmLibrary;

// Binds the data source manager, initialising SANE on the first bind in the process.
// Null when SANE cannot be initialised. Every successful bind needs one FreeDsmLibrary.
DsmLibrary* LoadDsmLibrary();
// The entry point of a bound manager (DSM_Entry); null for a null library.
DSMENTRYPROC DsmEntryPoint(const DsmLibrary* library);
// Releases one bind; false for a null library. SANE stays initialised until the process
// ends, so binding again is cheap.
bool FreeDsmLibrary(DsmLibrary* library);

// The entry point itself, for callers that hold a bind.
TW_UINT16 DSM_Entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 dg, TW_UINT16 dat,
                    TW_UINT16 msg, TW_MEMREF data);

// For tests: while set, LoadDsmLibrary fails as if SANE could not be initialised.
void SetDsmLoadFailure(bool fail);
// For tests: while set (non-null), bound libraries answer with this entry point instead of
// the SANE manager.
void SetDsmEntryOverride(DSMENTRYPROC entry);

}  // namespace qv::platform::scan
