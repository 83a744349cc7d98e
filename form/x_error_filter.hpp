#pragma once
// The window library wakes its waiting event loop by sending an event to the form's window on a
// second connection. When the window has just been closed, that event can reach the server after
// the window is gone, and X's default error handler then ends the whole program with status 1.

namespace form {

// Installs, once, an X error handler that lets that one error pass (BadWindow on SendEvent) and
// hands every other error to the handler that was in place. Call before the window library
// starts, so that its own handler passes errors on to this one.
void passStaleWakeups();

}  // namespace form
