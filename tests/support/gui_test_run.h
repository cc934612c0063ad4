// Runs a process's tests with real windows: starts the toolkit once (unless
// only listing tests), with an active event loop, then runs them; a toolkit
// assertion fails the test that made it. The GUI test main runs it with a
// plain application; tests of another application object hand in their own.
#pragma once
#include <functional>

class wxApp;

namespace qvl_test {

struct GuiTestRun {
    // The application to run as; null makes the plain test application.
    // Called only when tests run, after the test flags were read.
    std::function<wxApp*()> makeApp;
    // Runs after the tests, while the toolkit still lives.
    std::function<void()> beforeExit;
};

int RunGuiTests(int argc, char** argv, const GuiTestRun& run = {});

}  // namespace qvl_test
