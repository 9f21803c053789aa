#pragma once

#include <nlohmann/json.hpp>

#include "app/features/time_tracking/domain/session_words.h"

namespace vimo {

// A session's note and tags as its records carry them: "note" (text) and
// "tags" (an array of text), each left out when empty, as a project a
// session has not is left out.
void addWords(nlohmann::json& fields, const SessionWords& words);

// What a record from the folder says of them, checked as words typed here
// are: control characters become spaces, a note over the length a note may
// have is left out (the session keeps its times), and of the tags only
// those that could be typed here, each once, at most as many as a session
// may have.
SessionWords wordsOfRecord(const nlohmann::json& fields);

}  // namespace vimo
