// The actions that the windows' events run. Each is handed what it acts on:
// the window whose event runs it, and the window set for the one action that
// opens another window.
#pragma once

#include "window_builder.h"
#include "window_definitions.h"

namespace vantrelle {

// Runs the action `action` names for `window`; nothing for ActionId::None.
// The program gives it to its WindowSet as the handler of every event.
void RunAction(ActionId action, const WindowView& window, WindowSet& windows);

}  // namespace vantrelle
