#pragma once

#include <string>

#include "app/core/l10n/app_localizations.h"
#include "app/features/time_tracking/domain/earlier_start.h"

namespace vimo {

// "09:40", or "09:15:30" when the seconds matter: a person who types the
// minute a refusal names must not be refused again.
std::string clockTimeText(LocalDateTime when);

// Why a start cannot move to the time asked, for the person who asked; the
// session starts at `currentStart` now.
std::string earlierStartRefusalText(const EarlierStartRefusal& refusal, LocalDateTime currentStart,
                                    const AppLocalizations& texts);

}  // namespace vimo
