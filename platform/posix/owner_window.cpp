/*
 * Initialises the owner's handle from the object's own address.
 */
#include "platform/owner_window.h"

namespace platform {

OwnerWindow::OwnerWindow() : handle_(this) {}
OwnerWindow::~OwnerWindow() = default;

}  // namespace platform
