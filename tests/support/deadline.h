// A time limit for a test step that could hang (a read that waits on a FIFO,
// say): when it is not over in time, the alarm's default action ends the
// test process, which fails the test instead of leaving it hanging.
#pragma once
#include <unistd.h>

namespace qvl_test {

class Deadline {
public:
    explicit Deadline(unsigned seconds) { alarm(seconds); }
    ~Deadline() { alarm(0); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
};

}  // namespace qvl_test
