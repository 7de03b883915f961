#pragma once

#include <QString>

/// Sets the C number format libmpv requires; call it on the main thread once the application
/// object exists (its constructor sets the user's locale).
void setMpvLocale();
/// Opens libmpv and checks that it can make and initialise a player; `error` says why not. Safe
/// to run on another thread than the user interface's.
bool initMpvLibrary(QString *error);
/// Keeps the C heap from growing with the number of threads that ever allocated: libmpv runs
/// several per player. Call it first in main(), before any thread exists.
void limitHeapArenas();
/// Gives the C heap's free pages back to the system a moment after the last call: players leave
/// much of it free in the middle of the heaps, where glibc keeps it. Call it on the main thread.
void releaseFreedHeapSoon();
