#pragma once

namespace tunelot {

// Gives the calling thread a table of open files of its own, where the system has them.
// Threads that share one table take turns at its lock on every open and close, which
// costs a thread that opens many files, such as a size reader, a quarter of its speed when
// another thread does the same. Only for threads that share no file with other threads
// afterwards: a file it opens from then on is open in this thread alone.
void UseOwnFileTable();

}  // namespace tunelot
