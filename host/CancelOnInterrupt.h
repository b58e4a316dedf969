#pragma once
// Ctrl+C in the host: what the database runs now (or else the next statement)
// fails with ORA-01013 and the command ends with that message, its work
// undone; a second Ctrl+C before the first is taken ends the process as
// Ctrl+C always does.
namespace host {

void CancelOnInterrupt();

}  // namespace host
