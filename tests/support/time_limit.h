// The time limit of a test program, seen from inside: ctest stops a program that runs past
// its TIMEOUT without saying what it was doing, so a program started with
// QV_TEST_TIME_LIMIT (seconds, the same limit; qv_add_test sets both) stops itself shortly
// before, printing the case that was running, how long it had run and the stacks of its
// threads, and aborts.
#pragma once

namespace qv::test {

// Arms the limit when QV_TEST_TIME_LIMIT is set; without it nothing happens. Call once, from
// the thread that runs the cases (its stack is printed first).
void ArmTimeLimit();

// Names the case now running (a test's full name, a replayed input); nullptr when it ended,
// after which the limit names it as the last one finished. Call from the thread that armed.
void NoteRunningCase(const char* name);

// ArmTimeLimit with a GoogleTest listener that notes every test as it starts and ends; for
// the mains of the test programs.
void ArmTimeLimitForGoogleTest();

}  // namespace qv::test
