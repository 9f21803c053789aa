#pragma once

#include <memory>

#include "app/core/components/view.h"
#include "app/core/l10n/app_localizations.h"
#include "app/features/sync/presentation/sync_service.h"

namespace vimo {

// The main screen's line "Tracking on laptop since 09:30" while another
// device tracks; hidden while none does. Lets a person who left the other
// machine running see it (and stop it there).
std::unique_ptr<View> trackingElsewhereLine(const SyncService& sync, const AppLocalizations& texts);

}  // namespace vimo
