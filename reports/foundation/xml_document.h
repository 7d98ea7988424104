// The report engine's names for the XML item tree of platform/storage.
#pragma once

#include "platform/storage/xml_items.h"

namespace qv::report::foundation {

using core::String;
using core::StringView;

using platform::storage::InvalidXMLException;
using platform::storage::XMLDocument;
using platform::storage::XMLItem;
using platform::storage::XMLStoreLookup;
using platform::storage::XMLStoreRef;

}  // namespace qv::report::foundation
