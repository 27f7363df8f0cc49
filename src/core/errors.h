#pragma once

#include "dberror.h"

#include <exception>
#include <functional>

// The shared error handler: rolls back an open transaction, resets the mouse
// pointer and shows "Cannot continue this operation at this time," with the failure.
void ReportError(const DbError &error);

// The error trap around a handler that touches the database: any failure skips the
// rest of the handler and is reported. Returns false when the handler failed.
bool trapErrors(const std::function<void()> &handler);
