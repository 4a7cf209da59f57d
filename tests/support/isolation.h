#pragma once
// Keeps the tests of one binary apart when they run in one process: what a
// test changes of the process (current folder, windows it left loaded, the
// string table, installed services, the program folder) is put back or
// reported after it, so the next test starts as if it ran alone.
namespace kvtest {

// Registers the listener with GoogleTest; main() calls it once. Returns
// false when a test left an installed service behind (the binary fails).
void installTestIsolation();
bool testIsolationHeld();

} // namespace kvtest
