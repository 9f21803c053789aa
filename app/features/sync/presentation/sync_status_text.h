#pragma once

#include <string>

#include "app/core/l10n/app_localizations.h"
#include "app/core/time/local_date_time.h"
#include "app/features/sync/domain/sync_setup.h"
#include "app/features/sync/presentation/sync_controller.h"

namespace vimo {

// "just now", "2 minutes ago", "3 hours ago", "4 days ago".
std::string agoText(Duration ago, const AppLocalizations& texts);

// The settings' line under the sync rows: why nothing can be synced, or what
// was last received and from which device, then any device whose data could
// not be read or that writes a newer format, one a line.
std::string syncStatusText(const SyncSetup& setup, const SyncStatus& status, LocalDateTime now,
                           const AppLocalizations& texts);

// Why a folder or a name was not taken, for the person who gave it.
std::string syncRefusalText(SyncSetupRefusal why, const std::string& folder,
                            const AppLocalizations& texts);

// "Tracking on laptop since 09:30" for each other device tracking now, one a
// line; empty when none does.
std::string trackingElsewhereText(const SyncStatus& status, const AppLocalizations& texts);

}  // namespace vimo
