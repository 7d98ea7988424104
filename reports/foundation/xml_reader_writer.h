// The report engine's names for the XML item reader and writer of platform/storage.
#pragma once

#include "platform/storage/xml_item_reader_writer.h"

namespace qv::report::foundation {

using platform::storage::kMaxXMLDepth;
using platform::storage::ValuedXMLDocument;
using platform::storage::ValuedXMLReader;
using platform::storage::XMLReader;
using platform::storage::XMLWriter;

}  // namespace qv::report::foundation
