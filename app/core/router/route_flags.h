#pragma once

// Process-wide flags read by the route middlewares. Both start false and are never set back.
namespace RouteFlags {

// Set when ForceRedirectToLoadApp has redirected once, and by the menu's profile entry.
inline bool redirectedOnce = false;
// Set when the first route after loading is chosen, on sign-in, on sign-out and on every
// connectivity event.
inline bool appLoaded = false;

}  // namespace RouteFlags
