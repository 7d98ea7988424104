// The old place of platform/ui/services/common_dialogs.h, kept while work in
// progress still names it; include that header instead.
#pragma once

#include "platform/ui/services/common_dialogs.h"
