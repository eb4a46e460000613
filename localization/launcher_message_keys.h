// The keys of the launcher's messages: what a dictionary must hold for the
// launcher to show its own text rather than "<<missing loc key>>".
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace qarn {

#define QARN_MESSAGE_KEY_PREFIX(text) inline constexpr const char* kMessageKeyPrefix = text;
#define QARN_WORKFLOW_MESSAGE_KEY(key)
#define QARN_DEFAULT_MESSAGE_KEY(key) inline constexpr const char* kDefaultMessageKey = key;
#include "localization/launcher_message_keys.inc"
#undef QARN_MESSAGE_KEY_PREFIX
#undef QARN_WORKFLOW_MESSAGE_KEY
#undef QARN_DEFAULT_MESSAGE_KEY

// The keys chosen by workflow name, in the order they are tested.
inline constexpr const char* kWorkflowMessageKeys[] = {
#define QARN_MESSAGE_KEY_PREFIX(text)
#define QARN_WORKFLOW_MESSAGE_KEY(key) key,
#define QARN_DEFAULT_MESSAGE_KEY(key)
#include "localization/launcher_message_keys.inc"
#undef QARN_MESSAGE_KEY_PREFIX
#undef QARN_WORKFLOW_MESSAGE_KEY
#undef QARN_DEFAULT_MESSAGE_KEY
};

// Every key the launcher may ask for: the workflow keys, then the default.
inline constexpr const char* kLauncherMessageKeys[] = {
#define QARN_MESSAGE_KEY_PREFIX(text)
#define QARN_WORKFLOW_MESSAGE_KEY(key) key,
#define QARN_DEFAULT_MESSAGE_KEY(key) key,
#include "localization/launcher_message_keys.inc"
#undef QARN_MESSAGE_KEY_PREFIX
#undef QARN_WORKFLOW_MESSAGE_KEY
#undef QARN_DEFAULT_MESSAGE_KEY
};

inline constexpr std::size_t kLauncherMessageKeyCount = std::size(kLauncherMessageKeys);

// The dictionary key of a message key: the prefix in front of it.
inline std::string FullMessageKey(const char* key) { return std::string(kMessageKeyPrefix) + key; }

}  // namespace qarn
