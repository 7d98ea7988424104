// The report engine's names for the attribute-text codecs of platform/storage.
#pragma once

#include "platform/storage/xml_item_codecs.h"

namespace qv::report::foundation {

using core::String;
using core::StringView;

using platform::storage::XMLBoolToText;
using platform::storage::XMLDateTimeToText;
using platform::storage::XMLEscape;
using platform::storage::XMLFloatToText;
using platform::storage::XMLFormatSettings;
using platform::storage::XMLFormatSettingsRecord;
using platform::storage::XMLNeedsEscape;
using platform::storage::XMLSameName;
using platform::storage::XMLTextToBool;
using platform::storage::XMLTextToDateTime;
using platform::storage::XMLTextToFloat;
using platform::storage::XMLUnescape;
using platform::storage::XMLValueToText;

}  // namespace qv::report::foundation
