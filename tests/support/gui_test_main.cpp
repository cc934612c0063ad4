// The main of tests with real windows, run as the plain test application.
#include "gui_test_run.h"

int main(int argc, char** argv) { return qvl_test::RunGuiTests(argc, argv); }
